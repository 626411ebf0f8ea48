#include "tests/engine/physics/physics_fixture.h"

namespace Kelvane::Engine::PhysicsTest {
namespace {

using Linecast = PhysicsFixture;

// A projectile flying at 100 units a second, sixty frames a second, moves
// 1.67 units a frame: no frame finds it inside a wall 0.05 thick.
TEST_F(Linecast, BetweenFramesHitsAThinWallThatAStepWouldJumpOver) {
    BoxCollider& wall = box("Wall", {0, 1, 10.8f}, {4, 4, 0.05f});
    const float speed = 100, dt = 1.0f / 60;
    Vec3 position{0, 1, 0};
    std::optional<RaycastHit> hit;
    int frame = 0;
    for (; frame < 20 && !hit; ++frame) {
        Vec3 previous = position;
        position += Vec3(0, 0, speed * dt);
        EXPECT_FALSE(position.z > 10.775f && position.z < 10.825f) << "the frame lands inside the wall";
        hit = physics.linecast(previous, position);
    }
    ASSERT_TRUE(hit);
    EXPECT_EQ(frame, 7);  // the step from 10.0 to 11.67 crosses the face at 10.775
    EXPECT_EQ(hit->collider.get(), &wall);
    expectNear(hit->point, {0, 1, 10.775f});
    expectNear(hit->normal, {0, 0, -1});
    EXPECT_NEAR(hit->distance, 10.775f - (position.z - speed * dt), 1e-4f);
}

TEST_F(Linecast, EndsAtItsEndPoint) {
    box("Wall", {0, 0, 10}, {4, 4, 0.05f});
    EXPECT_FALSE(physics.linecast({0, 0, 0}, {0, 0, 9.9f}));
    EXPECT_TRUE(physics.linecast({0, 0, 0}, {0, 0, 10}));
    EXPECT_FALSE(physics.linecast({0, 0, 5}, {0, 0, 5}));
    // Backwards it meets the other face.
    auto back = physics.linecast({0, 0, 20}, {0, 0, 0});
    ASSERT_TRUE(back);
    expectNear(back->normal, {0, 0, 1});
    EXPECT_NEAR(back->distance, 20 - 10.025f, 1e-4f);
}

// A wall moved since the last query: the current placements see it where
// it stands now, the synced ones where the last query left it, until a query
// that syncs brings them up to date.
TEST_F(Linecast, AsSyncedPlacementsAreThoseOfTheLastSyncingQuery) {
    BoxCollider& wall = box("Wall", {0, 0, 10}, {4, 4, 0.05f});
    const Vec3 from{0, 0, 0}, near{0, 0, 11}, far{0, 0, 21};
    ASSERT_TRUE(physics.linecast(from, near));
    wall.transform().setPosition({0, 0, 20});
    EXPECT_TRUE(physics.linecast(from, near, TriggerHits::Ignore, ColliderPlacements::AsSynced));
    EXPECT_FALSE(physics.linecast(from, near));
    EXPECT_TRUE(physics.linecast(from, far, TriggerHits::Ignore, ColliderPlacements::AsSynced));
    EXPECT_FALSE(physics.linecast(from, near, TriggerHits::Ignore, ColliderPlacements::AsSynced));
}

}  // namespace
}  // namespace Kelvane::Engine::PhysicsTest
