#pragma once
// A flat bounding-volume hierarchy over numbered boxes, for ray queries:
// the world bounds of every collider a ray can hit. Bullet's broadphase
// trees answer rays several times slower (two trees, a generic convex cast
// per candidate); this one is walked four or eight children at a time
// (eight with AVX2), nearest child first (as their centres lie along the
// ray's octant), so a first-hit ray stops as soon as nothing nearer can be
// found. Internal to the physics module.
//
// Boxes come and go by slot number. A moved box refits its leaf and the
// nodes above; a new one is put in under the node it enlarges least; a
// removed one leaves a hole. The tree is built again, whole, once these
// have piled up enough to spoil it.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/math/types.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif
#include <type_traits>

// An eight-wide walk compiled for AVX2 beside the baseline code, taken where
// the processor has it.
#if defined(__x86_64__) && defined(__SSE2__) && defined(__GNUC__) && !defined(__EMSCRIPTEN__)
#define KELVANE_QUERY_EIGHT_WIDE 1
#else
#define KELVANE_QUERY_EIGHT_WIDE 0
#endif

namespace Kelvane::Engine::detail {

struct Bounds {
    Vec3 lo{0, 0, 0};
    Vec3 hi{0, 0, 0};
};

class QueryTree {
public:
    static constexpr std::uint32_t kNone = ~0u;

    // A new slot for `bounds` (a number freed earlier is taken again).
    std::uint32_t insert(const Bounds& bounds);
    // Between these, new boxes wait; many at once (a scene's worth) are then
    // put in by building the tree again, once, instead of one by one.
    void beginBatch() { batching_ = true; }
    void endBatch();
    void update(std::uint32_t slot, const Bounds& bounds);
    void erase(std::uint32_t slot);
    std::size_t size() const { return live_; }
    // The number of slots handed out so far, free ones included.
    std::size_t slotCount() const { return bounds_.size(); }

    // Every live slot whose box the ray meets within [0, reach], roughly
    // nearest first. `visit(slot, reach)` returns the reach from then on
    // (the distance of the nearest hit so far, for a first-hit ray): boxes
    // that begin beyond it are skipped.
    template <class Visit>
    void cast(Vec3 origin, Vec3 direction, float reach, Visit&& visit);

    // Children per node as rays walk the tree: eight where the processor has
    // AVX2 (one pass over eight lanes; half the levels to fetch one after
    // another), four otherwise. Answers are the same either way. Trees take
    // the width in use when they next lay out their nodes.
    static bool canWalkEightWide();
    static int walkWidth();
    // For tests: pick four (or eight, where the processor can) for trees laid
    // out from now on.
    static void setWalkWidth(int width);

private:
    // The tree as it is kept: binary, one box a leaf.
    struct Node {
        Vec3 lo;
        std::uint32_t first;  // leaf: its entry in items_; inner: left child (the right one follows it)
        Vec3 hi;
        std::uint32_t count;  // 1 for a leaf, 0 for an inner node
    };
    // The tree as rays walk it: W children a node, their boxes side by side
    // so that one pass over the arrays tests them all. Each lane stands for a
    // node of the binary tree; refits write through to it. A node fills two
    // whole cache lines (four children) or four (eight).
    template <int W>
    struct alignas(64) Wide {
        static constexpr int kLaneBits = W == 4 ? 2 : 3;
        using Order = std::conditional_t<W == 4, std::uint8_t, std::uint32_t>;
        float box[6][W];         // rows: low x, y, z, high x, y, z
        std::uint32_t child[W];  // a Wide index, kLeafBit | a slot, or kNone
        // Per octant of ray directions (bit a: runs towards - on axis a), the
        // lanes farthest first by their centres along it, kLaneBits each: the
        // order children wait in, so that the nearest is looked at next.
        Order order[8];
    };
    using Wide4 = Wide<4>;
    using Wide8 = Wide<8>;
    // What the walk needs of a ray besides its reach.
    struct RaySetup {
        Vec3 origin, inverse;
        int nearRow[3], farRow[3];
        unsigned octant;
    };
    static constexpr std::uint32_t kLeafBit = 0x80000000u;
    static constexpr int kDeepest = 60;                        // beyond this the tree is built again
    static constexpr std::size_t kFetchAheadFrom = 32 * 1024;  // bytes of wide nodes

    // Builds the tree again once changes have spoilt it.
    void tidy();
    void rebuild();
    void build(std::uint32_t node, std::uint32_t* begin, std::uint32_t* end, int depth);
    void putIn(std::uint32_t slot);
    void refit(std::uint32_t node);
    void setLane(std::uint32_t node);
    template <int W>
    void setLane(Wide<W>& w, std::uint32_t k, const Node& n);
    template <int W>
    void setOrder(Wide<W>& w, const std::uint32_t* lanes, int used);
    Bounds leafBounds(const Node& leaf) const;
    void widen();
    template <int W>
    std::uint32_t widen(std::vector<Wide<W>>& wide, std::uint32_t node);
    template <class Visit>
    void walkFour(const RaySetup& ray, float reach, Visit& visit);
#if KELVANE_QUERY_EIGHT_WIDE
    template <class Visit>
    __attribute__((target("avx2"))) void walkEight(const RaySetup& ray, float reach, Visit& visit);
#endif

    std::vector<Bounds> bounds_;          // per slot
    std::vector<std::uint32_t> leafOf_;   // per slot: its leaf, or kNone
    std::vector<std::uint32_t> itemAt_;   // per slot: its entry in items_
    std::vector<std::uint8_t> used_;      // per slot
    std::vector<std::uint32_t> free_;     // slots to hand out again
    std::vector<std::uint32_t> pending_;  // live slots not in the tree yet
    std::vector<Node> nodes_;             // nodes_[0] is the root
    std::vector<std::uint32_t> parent_;   // per node
    std::vector<std::uint32_t> laneOf_;   // per node: width_ × Wide index + lane, or kNone
    std::vector<std::uint32_t> items_;    // the slot of each leaf; kNone for a hole
    std::vector<Wide4> wide_;             // wide_[0] is the root, unless the root is a leaf
    std::vector<Wide8> wide8_;            // instead of wide_ when walked eight wide
    int width_ = 4;                       // of the nodes laid out
    std::vector<Vec3> centres_;           // scratch of the build
    std::vector<std::uint8_t> binOf_;     // scratch of the build: per slot, its bin in the split at hand
    std::vector<std::uint32_t> slots_;    // scratch of the build: the live slots
    bool wideStale_ = false;
    bool batching_ = false;
    std::size_t live_ = 0;
    std::size_t built_ = 0;    // slots in the tree when it was built
    std::size_t changes_ = 0;  // inserts and holes since
    std::size_t refits_ = 0;   // moved boxes since
    int depth_ = 0;
};

namespace query_tree_detail {

// Where a ray [0, reach] enters a box, or a value above reach when it misses.
inline float enter(const Vec3& lo, const Vec3& hi, const Vec3& origin, const Vec3& inverse, float reach) {
    float a = (lo.x - origin.x) * inverse.x, b = (hi.x - origin.x) * inverse.x;
    float near = a < b ? a : b, far = a < b ? b : a;
    a = (lo.y - origin.y) * inverse.y;
    b = (hi.y - origin.y) * inverse.y;
    near = std::max(near, a < b ? a : b);
    far = std::min(far, a < b ? b : a);
    a = (lo.z - origin.z) * inverse.z;
    b = (hi.z - origin.z) * inverse.z;
    near = std::max(near, a < b ? a : b);
    far = std::min(far, a < b ? b : a);
    near = std::max(near, 0.0f);
    far = std::min(far, reach);
    return near <= far ? near : std::numeric_limits<float>::infinity();
}

// 1 / d per axis; a zero component takes a huge finite value so that a ray
// lying in a box's face plane counts as inside it, never as NaN.
inline Vec3 inverseOf(Vec3 d) {
    Vec3 inverse;
#if defined(__SSE2__)
    // Three divisions at once, each rounded as on its own.
    const __m128 v = _mm_setr_ps(d.x, d.y, d.z, 1);
    const __m128 across = _mm_cmpeq_ps(v, _mm_setzero_ps());
    const __m128 q =
        _mm_div_ps(_mm_set1_ps(1), _mm_or_ps(_mm_andnot_ps(across, v), _mm_and_ps(across, _mm_set1_ps(1))));
    alignas(16) float out[4];
    _mm_store_ps(out, _mm_or_ps(_mm_andnot_ps(across, q), _mm_and_ps(across, _mm_set1_ps(1e30f))));
    inverse = Vec3(out[0], out[1], out[2]);
#else
    for (int i = 0; i < 3; ++i) inverse[i] = d[i] != 0 ? 1.0f / d[i] : 1e30f;
#endif
    return inverse;
}

}  // namespace query_tree_detail

template <class Visit>
void QueryTree::cast(Vec3 origin, Vec3 direction, float reach, Visit&& visit) {
    using query_tree_detail::enter;
    if (wideStale_) widen();
    const Vec3 inverse = query_tree_detail::inverseOf(direction);
    auto visitSlot = [&](std::uint32_t slot) {
        const Bounds& b = bounds_[slot];
        if (enter(b.lo, b.hi, origin, inverse, reach) <= reach) reach = visit(slot, reach);
    };
    for (std::uint32_t slot : pending_) visitSlot(slot);
    if (nodes_.empty()) return;
    if (nodes_[0].count != 0) {
        if (items_[nodes_[0].first] != kNone) visitSlot(items_[nodes_[0].first]);
        return;
    }
    // Per axis the ray meets the low plane first when it runs towards +,
    // the high one otherwise: the rows of Wide::box to read, so that no
    // lane needs a min and max to order its two distances.
    RaySetup ray{origin, inverse, {}, {}, 0};
    for (int a = 0; a < 3; ++a) {
        ray.nearRow[a] = inverse[a] >= 0 ? a : a + 3;
        ray.farRow[a] = inverse[a] >= 0 ? a + 3 : a;
        ray.octant |= inverse[a] >= 0 ? 0u : 1u << a;
    }
#if KELVANE_QUERY_EIGHT_WIDE
    if (width_ == 8) {
        walkEight(ray, reach, visit);
        return;
    }
#endif
    walkFour(ray, reach, visit);
}

template <class Visit>
void QueryTree::walkFour(const RaySetup& ray, float reach, Visit& visit) {
    constexpr int kWidth = 4;
    const int* nearRow = ray.nearRow;
    const int* farRow = ray.farRow;
#if defined(__SSE2__)
    const __m128 ox = _mm_set1_ps(ray.origin.x), oy = _mm_set1_ps(ray.origin.y), oz = _mm_set1_ps(ray.origin.z);
    const __m128 ix = _mm_set1_ps(ray.inverse.x), iy = _mm_set1_ps(ray.inverse.y), iz = _mm_set1_ps(ray.inverse.z);
    const bool fetchAhead = wide_.size() * sizeof(Wide4) > kFetchAheadFrom;
#endif
    struct Waiting {
        std::uint32_t code;  // as Wide::child
        float near;
    };
    Waiting stack[(kWidth - 1) * kDeepest + kWidth + 8];
    int top = 0;
    std::uint32_t code = 0;  // what is looked at now: the root first
    for (;;) {
        if (code & kLeafBit) {  // its box is the lane's, already met
            reach = visit(code & ~kLeafBit, reach);
        } else {
            const Wide4& node = wide_[code];
#if defined(__SSE2__)
            // In a tree larger than the first-level cache the children are
            // fetched ahead (the nearest is read at once): the fetches overlap
            // with this node's tests. A leaf asks for this node again, so that
            // no branch depends on which children are leaves.
            if (fetchAhead)
                for (std::uint32_t child : node.child) {
                    const std::uint32_t leaf = 0u - (child >> 31);  // all ones for a leaf (kLeafBit)
                    const char* at = reinterpret_cast<const char*>(&wide_[(child & ~leaf) | (code & leaf)]);
                    _mm_prefetch(at, _MM_HINT_T0);
                    _mm_prefetch(at + sizeof(Wide4) - 1, _MM_HINT_T0);
                }
#endif
            alignas(16) float near[kWidth];
            unsigned hits = 0;
#if defined(__SSE2__)
            const __m128 tnx = _mm_mul_ps(_mm_sub_ps(_mm_load_ps(node.box[nearRow[0]]), ox), ix);
            const __m128 tfx = _mm_mul_ps(_mm_sub_ps(_mm_load_ps(node.box[farRow[0]]), ox), ix);
            const __m128 tny = _mm_mul_ps(_mm_sub_ps(_mm_load_ps(node.box[nearRow[1]]), oy), iy);
            const __m128 tfy = _mm_mul_ps(_mm_sub_ps(_mm_load_ps(node.box[farRow[1]]), oy), iy);
            const __m128 tnz = _mm_mul_ps(_mm_sub_ps(_mm_load_ps(node.box[nearRow[2]]), oz), iz);
            const __m128 tfz = _mm_mul_ps(_mm_sub_ps(_mm_load_ps(node.box[farRow[2]]), oz), iz);
            const __m128 in = _mm_max_ps(_mm_max_ps(tnx, tny), _mm_max_ps(tnz, _mm_setzero_ps()));
            const __m128 out = _mm_min_ps(_mm_min_ps(tfx, tfy), _mm_min_ps(tfz, _mm_set1_ps(reach)));
            hits = static_cast<unsigned>(_mm_movemask_ps(_mm_cmple_ps(in, out)));
            _mm_store_ps(near, in);
#else
            for (int k = 0; k < kWidth; ++k) {
                float in = 0, out = reach;
                for (int a = 0; a < 3; ++a) {
                    in = std::max(in, (node.box[nearRow[a]][k] - ray.origin[a]) * ray.inverse[a]);
                    out = std::min(out, (node.box[farRow[a]][k] - ray.origin[a]) * ray.inverse[a]);
                }
                near[k] = in;
                if (in <= out) hits |= 1u << k;
            }
#endif
            if (hits != 0) {
                // Every child met waits, farthest first for the ray's octant,
                // and the top one is looked at next: its code is taken from
                // the node, not read back from the stack, so that its fetch
                // need not wait for the stores. Lanes not met are written too
                // but left above the top: no branch depends on which or how
                // many were met. (With none met, the branch straight to the
                // next waiting one is cheaper on small trees.)
                const unsigned order = node.order[ray.octant];
                unsigned nearest = 0;
                for (int j = 0; j < kWidth; ++j) {
                    const unsigned k = (order >> (2 * j)) & 3u;
                    stack[top] = {node.child[k], near[k]};
                    const unsigned met = (hits >> k) & 1u;
                    nearest = met ? k : nearest;
                    top += static_cast<int>(met);
                }
                --top;
                code = node.child[nearest];
                continue;
            }
        }
        do {  // the next waiting child that begins within reach
            if (top == 0) return;
            --top;
        } while (stack[top].near > reach);
        code = stack[top].code;
    }
}

#if KELVANE_QUERY_EIGHT_WIDE
// As walkFour, eight lanes at a time. Only single roundings (no fused
// multiply-add), so every distance is the one the four-wide walk finds.
// Fetching children ahead gains nothing here: a node's four cache lines
// already come in together.
template <class Visit>
__attribute__((target("avx2"))) void QueryTree::walkEight(const RaySetup& ray, float reach, Visit& visit) {
    constexpr int kWidth = 8;
    const int* nearRow = ray.nearRow;
    const int* farRow = ray.farRow;
    const __m256 ox = _mm256_set1_ps(ray.origin.x), oy = _mm256_set1_ps(ray.origin.y),
                 oz = _mm256_set1_ps(ray.origin.z);
    const __m256 ix = _mm256_set1_ps(ray.inverse.x), iy = _mm256_set1_ps(ray.inverse.y),
                 iz = _mm256_set1_ps(ray.inverse.z);
    struct Waiting {
        std::uint32_t code;  // as Wide::child
        float near;
    };
    Waiting stack[(kWidth - 1) * kDeepest + kWidth + 8];
    int top = 0;
    std::uint32_t code = 0;  // what is looked at now: the root first
    for (;;) {
        if (code & kLeafBit) {  // its box is the lane's, already met
            reach = visit(code & ~kLeafBit, reach);
        } else {
            const Wide8& node = wide8_[code];
            const __m256 tnx = _mm256_mul_ps(_mm256_sub_ps(_mm256_load_ps(node.box[nearRow[0]]), ox), ix);
            const __m256 tfx = _mm256_mul_ps(_mm256_sub_ps(_mm256_load_ps(node.box[farRow[0]]), ox), ix);
            const __m256 tny = _mm256_mul_ps(_mm256_sub_ps(_mm256_load_ps(node.box[nearRow[1]]), oy), iy);
            const __m256 tfy = _mm256_mul_ps(_mm256_sub_ps(_mm256_load_ps(node.box[farRow[1]]), oy), iy);
            const __m256 tnz = _mm256_mul_ps(_mm256_sub_ps(_mm256_load_ps(node.box[nearRow[2]]), oz), iz);
            const __m256 tfz = _mm256_mul_ps(_mm256_sub_ps(_mm256_load_ps(node.box[farRow[2]]), oz), iz);
            const __m256 in = _mm256_max_ps(_mm256_max_ps(tnx, tny), _mm256_max_ps(tnz, _mm256_setzero_ps()));
            const __m256 out = _mm256_min_ps(_mm256_min_ps(tfx, tfy), _mm256_min_ps(tfz, _mm256_set1_ps(reach)));
            const auto hits = static_cast<unsigned>(_mm256_movemask_ps(_mm256_cmp_ps(in, out, _CMP_LE_OS)));
            if (hits != 0) {
                alignas(32) float near[kWidth];
                _mm256_store_ps(near, in);
                const unsigned order = node.order[ray.octant];
                unsigned nearest = 0;
                for (int j = 0; j < kWidth; ++j) {
                    const unsigned k = (order >> (3 * j)) & 7u;
                    stack[top] = {node.child[k], near[k]};
                    const unsigned met = (hits >> k) & 1u;
                    nearest = met ? k : nearest;
                    top += static_cast<int>(met);
                }
                --top;
                code = node.child[nearest];
                continue;
            }
        }
        do {  // the next waiting child that begins within reach
            if (top == 0) return;
            --top;
        } while (stack[top].near > reach);
        code = stack[top].code;
    }
}
#endif

}  // namespace Kelvane::Engine::detail
