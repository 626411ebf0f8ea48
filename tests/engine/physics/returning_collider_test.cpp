// A collider switched off keeps its Bullet object and shape for its return;
// these tests check that what comes back is where, and as big as, the
// collider is now.
#include "tests/engine/physics/physics_fixture.h"

namespace Kelvane::Engine::PhysicsTest {
namespace {

class ReturningColliders : public PhysicsFixture {};

enum class SwitchOff { Component, Object, Parent };

struct ReturnCase {
    const char* name;
    SwitchOff how;
    bool onABody;      // a child of a kinematic rigid body
    Vec3 position;     // where its object stands once back
    Vec3 size;         // the box's size once back
    Vec3 scale;        // its object's scale once back
    float frontFaceZ;  // where a ray along +z from z = 0 meets it
};

class ReturningCollider : public ReturningColliders, public ::testing::WithParamInterface<ReturnCase> {};

void switchOn(Collider& c, SwitchOff how, bool on) {
    if (how == SwitchOff::Component) c.setEnabled(on);
    if (how == SwitchOff::Object) c.gameObject().setActive(on);
    if (how == SwitchOff::Parent) c.transform().parent()->gameObject().setActive(on);
}

TEST_P(ReturningCollider, IsHitWhereItNowIsWithTheShapeItNowHas) {
    const ReturnCase& c = GetParam();
    GameObject& holder = world.createObject("Holder");
    if (c.onABody) holder.addComponent<RigidBody>().isKinematic = true;
    BoxCollider& target = box("Target", {0, 0, 10}, {1, 1, 1}, &holder.transform());
    frames(1);
    ASSERT_TRUE(castForward({0, 0, 0}));
    EXPECT_NEAR(castForward({0, 0, 0})->distance, 9.5f, 1e-4f);

    switchOn(target, c.how, false);
    frames(1);
    EXPECT_FALSE(castForward({0, 0, 0}));
    target.transform().setPosition(c.position);
    target.size = c.size;
    target.transform().setLocalScale(c.scale);
    frames(1);
    EXPECT_FALSE(castForward({c.position.x, c.position.y, 0}));
    switchOn(target, c.how, true);

    for (int frame = 0; frame < 2; ++frame) {  // at once, and after a step
        auto hit = castForward({c.position.x, c.position.y, 0});
        ASSERT_TRUE(hit) << "frame " << frame;
        EXPECT_EQ(hit->collider.get(), &target);
        EXPECT_NEAR(hit->distance, c.frontFaceZ, 1e-4f) << "frame " << frame;
        // Nothing is left where it stood before.
        if (c.position.x != 0) {
            EXPECT_FALSE(castForward({0, 0, 0})) << "frame " << frame;
        }
        frames(1);
    }
    EXPECT_EQ(physics.colliderCount(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReturningCollider,
    ::testing::Values(
        ReturnCase{"Unchanged", SwitchOff::Component, false, {0, 0, 10}, {1, 1, 1}, {1, 1, 1}, 9.5f},
        ReturnCase{"Moved", SwitchOff::Object, false, {4, 0, 20}, {1, 1, 1}, {1, 1, 1}, 19.5f},
        ReturnCase{"Resized", SwitchOff::Component, false, {0, 0, 10}, {1, 1, 5}, {1, 1, 1}, 7.5f},
        ReturnCase{"Rescaled", SwitchOff::Parent, false, {0, 0, 10}, {1, 1, 1}, {1, 1, 3}, 8.5f},
        ReturnCase{"MovedAndResized", SwitchOff::Object, false, {-3, 2, 12}, {1, 1, 2}, {1, 1, 2}, 10},
        ReturnCase{"OnABodyUnchanged", SwitchOff::Component, true, {0, 0, 10}, {1, 1, 1}, {1, 1, 1}, 9.5f},
        ReturnCase{"OnABodyMovedAndResized", SwitchOff::Object, true, {4, 0, 20}, {1, 1, 3}, {1, 1, 1}, 18.5f}),
    [](const auto& param) { return std::string(param.param.name); });

// Triggers and the colliders they meet, both switched off and back on
// after moving or growing meanwhile.
TEST_F(ReturningColliders, MeetEachOtherWhereAndAsTheyNowAre) {
    BoxCollider& volume = box("Volume", {0, 0, 0}, {2, 2, 2});
    volume.isTrigger = true;
    auto& probe = volume.gameObject().addComponent<TriggerProbe>();
    SphereCollider& visitor = ball("Visitor", {10, 0, 0});
    frames(1);
    ASSERT_EQ(probe.entered.size(), 0u);

    visitor.gameObject().setActive(false);  // back inside the trigger
    visitor.transform().setPosition({0, 0, 0});
    frames(1);
    visitor.gameObject().setActive(true);
    frames(1);
    ASSERT_EQ(probe.entered.size(), 1u);
    EXPECT_EQ(probe.entered[0].get(), &visitor);

    visitor.setEnabled(false);  // back outside it
    visitor.transform().setPosition({5, 0, 0});
    visitor.setEnabled(true);
    frames(2);
    EXPECT_EQ(probe.entered.size(), 1u);

    volume.setEnabled(false);  // the trigger back, grown to reach the visitor
    volume.size = {12, 2, 2};
    frames(1);
    volume.setEnabled(true);
    frames(1);
    ASSERT_EQ(probe.entered.size(), 2u);
    EXPECT_EQ(probe.entered[1].get(), &visitor);

    volume.gameObject().setActive(false);  // the trigger back elsewhere
    volume.transform().setPosition({20, 0, 0});
    volume.gameObject().setActive(true);
    frames(2);
    EXPECT_EQ(probe.entered.size(), 2u);
    auto hit = physics.raycast(Ray{{20, 0, -10}, {0, 0, 1}}, PhysicsWorld::kInfinity, TriggerHits::Collide);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider.get(), &volume);
    EXPECT_NEAR(hit->distance, 9.0f, 1e-4f);
    EXPECT_FALSE(physics.raycast(Ray{{0, 0, -10}, {0, 0, 1}}, PhysicsWorld::kInfinity, TriggerHits::Collide));
    visitor.transform().setPosition({20, 0, 0});
    frames(1);
    ASSERT_EQ(probe.entered.size(), 3u);
    EXPECT_EQ(probe.entered[2].get(), &visitor);
}

}  // namespace
}  // namespace Kelvane::Engine::PhysicsTest
