// The query tree against a plain scan of every box, through inserts (one by
// one and in batches), moves and removals: each ray visits exactly the boxes
// it meets, once.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <vector>

#include "engine/physics/query_tree.h"

namespace Kelvane::Engine::detail {
namespace {

struct Field {
    std::mt19937 random{11};
    QueryTree tree;
    std::map<std::uint32_t, Bounds> boxes;

    float uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); }
    Bounds someBox() {
        const Vec3 c(uniform(-20, 20), uniform(-20, 20), uniform(-20, 20));
        const Vec3 h(uniform(0.05f, 2), uniform(0.05f, 2), uniform(0.05f, 2));
        return {c - h, c + h};
    }
    void insert() {
        const Bounds b = someBox();
        boxes[tree.insert(b)] = b;
    }
    void move() {
        auto it = std::next(boxes.begin(), static_cast<long>(random() % boxes.size()));
        it->second = someBox();
        tree.update(it->first, it->second);
    }
    void erase() {
        auto it = std::next(boxes.begin(), static_cast<long>(random() % boxes.size()));
        tree.erase(it->first);
        boxes.erase(it);
    }

    static bool meets(const Bounds& b, Vec3 o, Vec3 d, float reach) {
        float near = 0, far = reach;
        for (int i = 0; i < 3; ++i) {
            if (d[i] == 0) {
                if (o[i] < b.lo[i] || o[i] > b.hi[i]) return false;
                continue;
            }
            float a = (b.lo[i] - o[i]) / d[i], c = (b.hi[i] - o[i]) / d[i];
            if (a > c) std::swap(a, c);
            near = std::max(near, a);
            far = std::min(far, c);
        }
        return near <= far;
    }

    // Every ray visits what a scan finds, once; rays along the axes lie in
    // box faces now and then.
    void expectRaysAgree(int rays) {
        for (int r = 0; r < rays; ++r) {
            const Vec3 o(uniform(-25, 25), uniform(-25, 25), uniform(-25, 25));
            Vec3 d(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1));
            if (r % 4 == 0) d = Vec3(0, 0, 0), d[r % 3] = r % 8 == 0 ? 1.0f : -1.0f;
            d = glm::normalize(d);
            const float reach = uniform(1, 60);
            std::vector<std::uint32_t> visited, expected;
            tree.cast(o, d, reach, [&](std::uint32_t slot, float sofar) {
                visited.push_back(slot);
                return sofar;
            });
            for (const auto& [slot, b] : boxes)
                if (meets(b, o, d, reach)) expected.push_back(slot);
            std::sort(visited.begin(), visited.end());
            ASSERT_EQ(visited, expected) << "ray " << r;
        }
    }
};

TEST(QueryTree, VisitsExactlyTheBoxesARayMeetsThroughInsertsMovesAndRemovals) {
    Field f;
    for (int round = 0; round < 40; ++round) {
        const int inserts = round < 10 ? 60 : 10;
        // Every other round as one batch, with moves and removals inside it.
        const bool batch = round % 2 == 1;
        if (batch) f.tree.beginBatch();
        for (int i = 0; i < inserts; ++i) f.insert();
        for (int i = 0; i < 25; ++i) f.move();
        for (int i = 0; i < 12 && !f.boxes.empty(); ++i) f.erase();
        if (batch) f.tree.endBatch();
        f.expectRaysAgree(60);
        EXPECT_EQ(f.tree.size(), f.boxes.size());
    }
    while (!f.boxes.empty()) f.erase();
    f.expectRaysAgree(5);
}

TEST(QueryTree, AFirstHitRayStopsLookingBeyondTheNearestHit) {
    Field f;
    // A row of unit boxes along x: a ray down the row that takes the first
    // box met as its hit needs no box behind it.
    for (int i = 0; i < 200; ++i) {
        const Bounds b{Vec3(i * 2.0f, -0.5f, -0.5f), Vec3(i * 2.0f + 1, 0.5f, 0.5f)};
        f.boxes[f.tree.insert(b)] = b;
    }
    std::vector<std::uint32_t> visited;
    float nearest = 1e9f;
    f.tree.cast(Vec3(-3, 0, 0), Vec3(1, 0, 0), 1000, [&](std::uint32_t slot, float reach) {
        visited.push_back(slot);
        const float enter = f.boxes[slot].lo.x + 3;
        nearest = std::min(nearest, enter);
        return std::min(reach, nearest);
    });
    ASSERT_FALSE(visited.empty());
    EXPECT_FLOAT_EQ(nearest, 3);
    EXPECT_LT(visited.size(), 8u);
}

// The walk four children a node, and eight where the processor has AVX2:
// over a tree several levels deep, through a rebuild, moves written into
// the lanes, one-by-one inserts and holes, each visits exactly the boxes
// a ray meets.
TEST(QueryTree, FourAndEightWideWalksVisitExactlyTheBoxesARayMeets) {
    const int before = QueryTree::walkWidth();
    std::vector<int> widths{4};
    if (QueryTree::canWalkEightWide()) widths.push_back(8);
    for (int width : widths) {
        SCOPED_TRACE(width);
        QueryTree::setWalkWidth(width);
        ASSERT_EQ(QueryTree::walkWidth(), width);
        Field f;
        f.tree.beginBatch();
        for (int i = 0; i < 1500; ++i) f.insert();
        f.tree.endBatch();
        f.expectRaysAgree(150);
        for (int i = 0; i < 300; ++i) f.move();
        f.expectRaysAgree(150);
        for (int i = 0; i < 40; ++i) f.insert();
        for (int i = 0; i < 60; ++i) f.erase();
        f.expectRaysAgree(150);
    }
    QueryTree::setWalkWidth(before);
    EXPECT_EQ(QueryTree::walkWidth(), before);
}

}  // namespace
}  // namespace Kelvane::Engine::detail
