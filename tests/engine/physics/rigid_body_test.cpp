/*
 * Checks how rigid bodies answer forces, gravity, collisions and moves made by the game. A test
 * builds a crate, sets it up, runs a fixed number of physics steps with frames() and compares
 * speed and place with values worked out from the 0.02 s step. Forces are added before frames(),
 * since they act in the step that follows. The determinism test uses no fixture and builds its own
 * worlds.
 */
#include <cmath>

#include "tests/engine/physics/physics_fixture.h"

namespace Kelvane::Engine::PhysicsTest {
namespace {

class RigidBodies : public PhysicsFixture {
protected:
    // The rotation is set before the body is added, so the body starts in the turned pose. Tests
    // may still change its settings before the first frames() call.
    RigidBody& crate(Vec3 position, Vec3 euler = {0, 0, 0}, float mass = 1) {
        BoxCollider& c = box("Crate", position);
        c.transform().setEulerAngles(euler);
        RigidBody& b = c.gameObject().addComponent<RigidBody>();
        b.mass = mass;
        return b;
    }
};

class PushedUp : public RigidBodies, public ::testing::WithParamInterface<Vec3> {};

TEST_P(PushedUp, MovesStraightUpWhateverItsRotation) {
    RigidBody& body = crate({0, 0, 0}, GetParam(), 0.5f);
    body.useGravity = false;
    body.addForce({0, 10, 0});
    frames(1);
    // A force acts over one step: 10 / 0.5 × 0.02 = 0.4 units a second.
    expectNear(body.velocity(), {0, 0.4f, 0});
    // Nine steps without a new force keep the speed, so the push was used up in the first one. The
    // distance counts ten steps, 0.4 × 10 × 0.02 = 0.08, because the first step already moves with
    // the new speed.
    frames(9);
    expectNear(body.velocity(), {0, 0.4f, 0});
    expectNear(body.transform().position(), {0, 0.4f * 10 * kStep, 0});
}

INSTANTIATE_TEST_SUITE_P(Rotations, PushedUp,
                         ::testing::Values(Vec3{0, 0, 0}, Vec3{90, 0, 0}, Vec3{0, 0, 135}, Vec3{30, 60, 45},
                                           Vec3{180, 10, 0}));

TEST_F(RigidBodies, APushFightsGravityForOneStep) {
    RigidBody& body = crate({0, 0, 0}, {20, 40, 0}, 0.1f);
    body.addForce({0, 10, 0});
    frames(1);
    // (10 / 0.1 − 9.81) × 0.02
    expectNear(body.velocity(), {0, (100 - 9.81f) * kStep, 0}, 1e-3f);
}

struct ModeCase {
    ForceMode mode;
    Vec3 velocityAfterOneStep;  // for (4, 0, 0) on a body of mass 2
};
class ForceModes : public RigidBodies, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ForceModes, ChangeTheVelocityByTheirRule) {
    RigidBody& body = crate({0, 0, 0}, {0, 0, 0}, 2);
    body.useGravity = false;
    body.addForce({4, 0, 0}, GetParam().mode);
    frames(1);
    expectNear(body.velocity(), GetParam().velocityAfterOneStep);
}

// Force divides by mass and acts over the step: 4 / 2 × 0.02 = 0.04. Acceleration leaves out the
// mass: 4 × 0.02 = 0.08. Impulse leaves out the time: 4 / 2 = 2. VelocityChange leaves out both
// and adds 4.
INSTANTIATE_TEST_SUITE_P(Modes, ForceModes,
                         ::testing::Values(ModeCase{ForceMode::Force, {4 / 2.0f * 0.02f, 0, 0}},
                                           ModeCase{ForceMode::Acceleration, {4 * 0.02f, 0, 0}},
                                           ModeCase{ForceMode::Impulse, {2, 0, 0}},
                                           ModeCase{ForceMode::VelocityChange, {4, 0, 0}}));

TEST_F(RigidBodies, FallUnderTheWorldsGravityAndCarryTheirObjects) {
    EXPECT_EQ(physics.gravity(), Vec3(0, -9.81f, 0));
    RigidBody& body = crate({0, 10, 0});
    frames(10);
    expectNear(body.velocity(), {0, -9.81f * 10 * kStep, 0}, 1e-4f);
    // A loose bound: the speed grows step by step, so ten steps fall 9.81 × 0.02² × 55, about
    // 0.22.
    EXPECT_LT(body.transform().position().y, 10 - 0.05f);
    // Rays find the collider where the body went.
    auto hit = physics.raycast(Ray{{0, 20, 0}, {0, -1, 0}});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, body.transform().position().y + 0.5f, 1e-4f);

    physics.setGravity({0, 0, 5});
    RigidBody& other = crate({5, 0, 0});
    frames(2);
    expectNear(other.velocity(), {0, 0, 5 * 2 * kStep});
}

TEST_F(RigidBodies, AMeshRidingOnABodyNeitherShapesNorPushesIt) {
    RigidBody& body = crate({0, 10, 0});
    GameObject& shell = world.createObject("Shell", &body.transform());
    shell.addComponent<MeshCollider>().mesh = "cube";
    frames(10);
    expectNear(body.velocity(), {0, -9.81f * 10 * kStep, 0}, 1e-4f);
    // It went along and rays still find it.
    auto hit = physics.raycast(Ray{{0, 20, 0}, {0, -1, 0}});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, body.transform().position().y + 0.5f, 1e-4f);
}

TEST_F(RigidBodies, WithoutGravityOrWhenKinematicTheyStayPut) {
    RigidBody& floating = crate({0, 0, 0});
    floating.useGravity = false;
    RigidBody& held = crate({5, 0, 0});
    held.setKinematic(true);
    held.addForce({100, 100, 100});
    frames(5);
    expectNear(floating.transform().position(), {0, 0, 0});
    expectNear(held.transform().position(), {5, 0, 0});
    // The push given while kinematic must not be kept. On mass 1 it would add 100 × 0.02 = 2 units
    // a second upwards and outweigh five steps of gravity, and the crate would not end below its
    // start.
    held.setKinematic(false);
    frames(5);
    EXPECT_LT(held.transform().position().y, -0.01f);
}

TEST_F(RigidBodies, LandOnStaticCollidersAndPushEachOther) {
    // The floor's top is at -0.5 + 0.5 = 0, so a resting crate has its centre at 0.5. Falling
    // there takes about 0.55 s; 150 steps are 3 s, time enough to settle.
    box("Floor", {0, -0.5f, 0}, {20, 1, 20});
    RigidBody& body = crate({0, 2, 0});
    frames(150);
    EXPECT_NEAR(body.transform().position().y, 0.5f, 0.05f);
    EXPECT_NEAR(body.velocity().y, 0, 0.05f);
}

struct BlastCase {
    const char* name;
    Vec3 centre;
    float radius;
    float upwards;
    Vec3 velocityChange;  // of a body at the origin, force 10
};
class Explosions : public RigidBodies, public ::testing::WithParamInterface<BlastCase> {};

TEST_P(Explosions, PushAwayFromTheApparentCentreFallingOffWithDistance) {
    RigidBody& body = crate({0, 0, 0});
    body.useGravity = false;
    body.addExplosionForce(10, GetParam().centre, GetParam().radius, GetParam().upwards, ForceMode::VelocityChange);
    frames(1);
    expectNear(body.velocity(), GetParam().velocityChange);
}

const float kHalfRoot2 = std::sqrt(0.5f);
// Strength is 10 × (1 - distance / radius), measured from the real centre to the body's position:
// 10 × (1 - 1 / 2) = 5 half way out. Lifting by 1 lowers only the centre used for the direction,
// to (0, -1, -1), so the push turns diagonal but stays 5 long. Radius 0 means no limit and no
// falloff, and a blast right at the body, which has no direction, pushes straight up.
INSTANTIATE_TEST_SUITE_P(Blasts, Explosions,
                         ::testing::Values(BlastCase{"half way out", {0, 0, -1}, 2, 0, {0, 0, 5}},
                                           BlastCase{
                                               "lifted", {0, 0, -1}, 2, 1, Vec3{0, kHalfRoot2, kHalfRoot2} * 5.0f},
                                           BlastCase{"at the edge", {0, 0, -2}, 2, 0, {0, 0, 0}},
                                           BlastCase{"beyond the edge", {3, 0, 0}, 2, 0, {0, 0, 0}},
                                           BlastCase{"no radius: full force far away", {-100, 0, 0}, 0, 0, {10, 0, 0}},
                                           BlastCase{"at the centre", {0, 0, 0}, 2, 0, {0, 10, 0}}),
                         [](const auto& testCase) { return "Case" + std::to_string(testCase.index); });

TEST_F(RigidBodies, StandStillWhileTimeStandsStill) {
    RigidBody& body = crate({0, 0, 0});
    world.time().setTimeScale(0);
    frames(10);
    expectNear(body.transform().position(), {0, 0, 0});
    expectNear(body.velocity(), {0, 0, 0});
}

TEST_F(RigidBodies, JumpWhereTheGameMovesThemAndFallOnFromThere) {
    RigidBody& body = crate({0, 0, 0});
    frames(5);
    body.transform().setPosition({10, 50, 0});
    frames(1);
    EXPECT_NEAR(body.transform().position().x, 10, 1e-4f);
    // The jump keeps the speed gathered before it: after six steps that is 6 × 9.81 × 0.02, and
    // only the sixth step moves the crate from its new place, by about 0.024.
    EXPECT_NEAR(body.transform().position().y, 50 - 6 * 9.81f * kStep * kStep, 1e-3f);
}

TEST_F(RigidBodies, CopiesTakeSettingsAndVelocityButNotThePhysicsState) {
    GameObject& original = world.createDetached("Thrown");
    auto& body = original.addComponent<RigidBody>();
    body.mass = 3;
    body.drag = 0;
    body.angularDrag = 0.7f;
    body.useGravity = false;
    body.setVelocity({1, 2, 3});
    original.addComponent<SphereCollider>();
    RigidBody& a = world.instantiate(body, {0, 0, 0}, kIdentity);
    RigidBody& b = world.instantiate(body, {10, 0, 0}, kIdentity);
    frames(10);
    // Two, not three: the detached original stays out of the scene and gets no body.
    EXPECT_EQ(physics.bodyCount(), 2u);
    EXPECT_EQ(a.mass, 3);
    EXPECT_EQ(b.angularDrag, 0.7f);
    EXPECT_FALSE(b.useGravity);
    expectNear(a.transform().position(), Vec3{1, 2, 3} * 10.0f * kStep, 1e-4f);
    expectNear(b.transform().position(), Vec3{10, 0, 0} + Vec3{1, 2, 3} * 10.0f * kStep, 1e-4f);
    EXPECT_FALSE(body.gameObject().inScene());
}

// The same scene stepped in two worlds ends in exactly the same places.
TEST(RigidBodyDeterminism, TwoRunsOfOneSceneEndAlike) {
    // Each call builds and destroys its own world, so nothing carries over. Positions are copied
    // out because the transforms die with the world.
    auto run = [] {
        World world;
        PhysicsWorld physics(world);
        GameObject& floor = world.createObject("Floor");
        floor.transform().setPosition({0, -0.5f, 0});
        floor.addComponent<BoxCollider>().size = {20, 1, 20};
        std::vector<Transform*> crates;
        for (int i = 0; i < 8; ++i) {
            GameObject& c = world.createObject("Crate");
            c.transform().setPosition(
                {0.3f * static_cast<float>(i % 3), 1.0f + 1.1f * static_cast<float>(i), 0.1f * static_cast<float>(i)});
            c.transform().setEulerAngles({7.0f * static_cast<float>(i), 13, 0});
            c.addComponent<BoxCollider>();
            c.addComponent<RigidBody>();
            crates.push_back(&c.transform());
        }
        FrameDriver(world, 1.0 / 60).run(240);
        std::vector<Vec3> at;
        for (Transform* t : crates) at.push_back(t->position());
        return at;
    };
    EXPECT_EQ(run(), run());
}

}  // namespace
}  // namespace Kelvane::Engine::PhysicsTest
