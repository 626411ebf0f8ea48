// Ray queries over many colliders, where the physics world's own query tree
// does the finding: checked against the exact entry into every box, worked
// out here on its own, while colliders move, join, switch off and leave
// between casts.
#include <limits>

#include "engine/render/renderer.h"
#include "tests/engine/physics/physics_fixture.h"

namespace Kelvane::Engine::PhysicsTest {
namespace {

struct Entry {
    const Collider* collider = nullptr;
    float distance = std::numeric_limits<float>::infinity();  // −1: starts inside
    Vec3 normal{0};
};
// Bullet's ray test, which has the last word on rays that graze a shape,
// counts a ray passing within about a centimetre as a hit: rays that pass
// this close without entering are left out of the comparison.
constexpr float kGrazeBand = 0.05f;

// Where the ray enters the turned box (grown by `grow` on every side), in
// its own space; nothing when it starts inside or misses.
Entry enterBox(const BoxCollider& box, Vec3 origin, Vec3 direction, float grow = 0) {
    const Transform& t = box.transform();
    const Quat toLocal = glm::inverse(t.rotation());
    const Vec3 o = toLocal * (origin - t.position()), d = toLocal * direction;
    const Vec3 half = box.size * 0.5f + Vec3(grow);
    if (std::abs(o.x) <= half.x && std::abs(o.y) <= half.y && std::abs(o.z) <= half.z) return {nullptr, -1.0f, Vec3(0)};
    float near = -std::numeric_limits<float>::infinity(), far = std::numeric_limits<float>::infinity();
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
        if (d[i] == 0) {
            if (std::abs(o[i]) > half[i]) return {};
            continue;
        }
        float a = (-half[i] - o[i]) / d[i], b = (half[i] - o[i]) / d[i];
        if (a > b) std::swap(a, b);
        if (a > near) near = a, axis = i;
        far = std::min(far, b);
    }
    if (axis < 0 || near > far || near < 0) return {};
    Vec3 n(0);
    n[axis] = d[axis] > 0 ? -1.0f : 1.0f;
    return {&box, near, t.rotation() * n};
}

class RayQueries : public PhysicsFixture {
protected:
    float uniform(float lo, float hi) { return world.random().range(lo, hi); }

    BoxCollider& turnedBox() {
        BoxCollider& b = box("Box", {uniform(-20, 20), uniform(-20, 20), uniform(-20, 20)},
                             {uniform(0.3f, 3), uniform(0.3f, 3), uniform(0.3f, 3)});
        b.transform().setEulerAngles({uniform(0, 360), uniform(0, 360), uniform(0, 360)});
        boxes.push_back(&b);
        return b;
    }

    // Rays from all over the field in every direction: each finds the
    // nearest entry over every enabled box, and nothing else.
    void expectNearestEntries(int rays) {
        int hits = 0;
        for (int r = 0; r < rays; ++r) {
            const Vec3 origin{uniform(-25, 25), uniform(-25, 25), uniform(-25, 25)};
            const Vec3 direction = glm::normalize(Vec3{uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)});
            Entry expected;
            bool grazes = false;
            for (const BoxCollider* b : boxes) {
                if (!b->isActiveAndEnabled()) continue;
                const Entry e = enterBox(*b, origin, direction);
                const Entry near = enterBox(*b, origin, direction, kGrazeBand);
                if (e.distance < 0) continue;  // starts inside: never hit
                if (near.distance < 0 || (near.collider && near.distance < 30 && !e.collider)) grazes = true;
                if (e.collider && e.distance < expected.distance) expected = e;
            }
            if (grazes) continue;
            if (expected.distance > 30) expected = {};
            auto hit = physics.raycast(Ray{origin, direction}, 30);
            ASSERT_EQ(hit.has_value(), expected.collider != nullptr) << "ray " << r;
            if (!hit) continue;
            ++hits;
            ASSERT_EQ(hit->collider.get(), expected.collider) << "ray " << r;
            EXPECT_NEAR(hit->distance, expected.distance, 1e-3f) << "ray " << r;
            expectNear(hit->normal, expected.normal, 1e-3f);
        }
        EXPECT_GT(hits, rays / 10);  // the field is dense enough to be a test
    }

    std::vector<BoxCollider*> boxes;
};

TEST_F(RayQueries, FindTheNearestEntryAmongManyBoxesAsTheyMoveJoinSwitchOffAndLeave) {
    for (int i = 0; i < 400; ++i) turnedBox();
    expectNearestEntries(300);
    // Between casts, without a step: moved, new, switched off, back on.
    for (int i = 0; i < 60; ++i) {
        Transform& t = boxes[static_cast<std::size_t>(i) * 5]->transform();
        t.setPosition({uniform(-20, 20), uniform(-20, 20), uniform(-20, 20)});
        t.setEulerAngles({uniform(0, 360), 0, uniform(0, 360)});
    }
    for (int i = 0; i < 80; ++i) turnedBox();
    for (int i = 0; i < 40; ++i) boxes[static_cast<std::size_t>(i) * 7 + 1]->setEnabled(false);
    for (int i = 0; i < 10; ++i) boxes[static_cast<std::size_t>(i) * 14 + 1]->setEnabled(true);
    expectNearestEntries(300);
    // Destroyed ones are gone after the frame; a parent carries its boxes.
    for (int i = 0; i < 50; ++i) {
        world.destroy(boxes.back()->gameObject());
        boxes.pop_back();
    }
    frames(1);
    GameObject& holder = world.createObject("Holder");
    for (int i = 0; i < 30; ++i) boxes[static_cast<std::size_t>(i) * 3]->transform().setParent(&holder.transform());
    holder.transform().setPosition({1.5f, -2, 0.5f});
    holder.transform().setEulerAngles({0, 30, 0});
    expectNearestEntries(300);
}

struct FaceRay {
    Vec3 origin;
    bool hits;
};
class RayAlongAFace : public PhysicsFixture, public ::testing::WithParamInterface<FaceRay> {};

// A ray lying in the plane of a box's side meets the box at its front face;
// a little further out it passes by.
TEST_P(RayAlongAFace, MeetsTheFrontFaceOrPassesBy) {
    for (int i = 0; i < 50; ++i) box("Far", {float(i) * 3 + 100, 0, 0});  // enough boxes for a tree
    box("Target", {0, 0, 10});
    auto hit = castForward(GetParam().origin);
    ASSERT_EQ(hit.has_value(), GetParam().hits);
    if (!hit) return;
    EXPECT_NEAR(hit->distance, 9.5f, 1e-4f);
    expectNear(hit->normal, {0, 0, -1});
}
INSTANTIATE_TEST_SUITE_P(Planes, RayAlongAFace,
                         ::testing::Values(FaceRay{{0.5f, 0, 0}, true}, FaceRay{{-0.5f, 0.5f, 0}, true},
                                           FaceRay{{0, -0.5f, 0}, true}, FaceRay{{0.6f, 0, 0}, false},
                                           FaceRay{{0, 0.56f, 0}, false}));

TEST_F(RayQueries, FindAFallingBodysCollidersWhereTheStepsLeftThem) {
    for (int i = 0; i < 50; ++i) box("Far", {float(i) * 3 + 100, 0, 0});
    GameObject& crate = world.createObject("Crate");
    crate.transform().setPosition({0, 10, 10});
    crate.addComponent<RigidBody>();
    BoxCollider& shell = box("Shell", {0, 10, 10}, {1, 1, 1}, &crate.transform());
    EXPECT_EQ(castForward({0, 10, 0})->collider.get(), &shell);
    frames(60);
    const float y = crate.transform().position().y;
    ASSERT_LT(y, 5.0f);
    EXPECT_FALSE(castForward({0, 10, 0}));
    auto hit = castForward({0, y, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider.get(), &shell);
    EXPECT_NEAR(hit->distance, 9.5f, 1e-3f);
}

// A box moved from one tree into another that held no colliders is followed
// there: by its own move, and by the moves of its new ancestors.
TEST_F(RayQueries, FollowABoxIntoATreeWithoutColliders) {
    for (int i = 0; i < 50; ++i) box("Far", {float(i) * 3 + 100, 0, 0});
    GameObject& oldRoot = world.createObject("OldRoot");
    GameObject& newRoot = world.createObject("NewRoot");
    GameObject& arm = world.createObject("Arm", &newRoot.transform());
    BoxCollider& target = box("Target", {0, 0, 10}, {1, 1, 1}, &oldRoot.transform());
    EXPECT_TRUE(castForward({0, 0, 0}));
    frames(1);
    target.transform().setParent(&arm.transform(), false);  // local (0, 0, 10) under the arm
    newRoot.transform().setPosition({0, 4, 0});
    auto hit = castForward({0, 4, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider.get(), &target);
    frames(1);
    arm.transform().setLocalPosition({0, 0, 5});
    EXPECT_NEAR(castForward({0, 4, 0})->distance, 14.5f, 1e-4f);
    oldRoot.transform().setPosition({0, 9, 9});  // no longer its tree
    EXPECT_NEAR(castForward({0, 4, 0})->distance, 14.5f, 1e-4f);
}

// A mesh collider without a mesh of its own follows the renderers that come
// and go on its object, and a copy follows its own.
TEST_F(RayQueries, AMeshColliderFollowsTheRenderersOfItsObject) {
    GameObject& crate = world.createObject("Crate");
    crate.transform().setPosition({0, 0, 10});
    crate.addComponent<MeshCollider>();
    frames(1);
    EXPECT_FALSE(castForward({0, 0, 0}));
    Renderer& first = crate.addComponent<Renderer>();
    first.mesh = "cube";
    frames(1);
    EXPECT_NEAR(castForward({0, 0, 0})->distance, 9.5f, 1e-4f);
    GameObject& copy = world.instantiate(crate, {0, 3, 10}, Quat{1, 0, 0, 0});
    world.destroy(first);
    frames(2);
    EXPECT_FALSE(castForward({0, 0, 0}));
    EXPECT_NEAR(castForward({0, 3, 0})->distance, 9.5f, 1e-4f);
    ASSERT_EQ(copy.getComponent<MeshCollider>()->triangles(), copy.getComponent<Renderer>()->sourceTriangles());
    crate.addComponent<Renderer>().mesh = "sphere";
    frames(1);
    EXPECT_NEAR(castForward({0, 0, 0})->distance, 9.5f, 1e-2f);
}

// After everything left (a scene unloaded), what joins next is found by rays
// and by triggers as before.
TEST_F(RayQueries, WorkAsBeforeOnceTheWorldWasEmptied) {
    BoxCollider& first = box("First", {0, 0, 10});
    frames(1);
    world.destroy(first.gameObject());
    frames(1);
    ASSERT_EQ(physics.colliderCount(), 0u);
    BoxCollider& wall = box("Wall", {0, 0, 20});
    BoxCollider& zone = box("Zone", {0, 5, 0}, {4, 4, 4});
    zone.isTrigger = true;
    auto& probe = zone.gameObject().addComponent<TriggerProbe>();
    EXPECT_EQ(castForward({0, 0, 0})->collider.get(), &wall);
    ball("Visitor", {0, 5, 0});
    frames(1);
    ASSERT_EQ(probe.entered.size(), 1u);
    EXPECT_EQ(probe.entered[0]->gameObject().name(), "Visitor");
}

}  // namespace
}  // namespace Kelvane::Engine::PhysicsTest
