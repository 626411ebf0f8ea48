/*
 * Checks single and all-hits raycasts against small scenes that each test builds in a fresh world.
 * A test places colliders, often casts at once without a step, and compares the collider, point,
 * normal and distance with values worked out by hand from the shapes. Frames are run only where
 * the outcome depends on them: destruction, edited shape properties and the logged mesh report.
 * The last tests follow the hit record itself, as a message to a parent object and after its
 * collider is gone.
 */
#include <cmath>

#include "engine/physics/raycast_hit.h"
#include "engine/render/renderer.h"
#include "tests/engine/physics/physics_fixture.h"

namespace Kelvane::Engine::PhysicsTest {
namespace {

using Raycast = PhysicsFixture;

TEST_F(Raycast, HitsTheNearerOfTwoBoxesAtItsFace) {
    BoxCollider& far = box("Far", {0, 0, 10});  // made first: order must not decide
    BoxCollider& near = box("Near", {0, 0, 5});
    // Off the axis on purpose, so the hit point's x and y are checked as well as its z. The near
    // face is at 5 - 0.5 = 4.5.
    auto hit = physics.raycast(Ray{{0.2f, -0.1f, 0}, {0, 0, 1}}, 100);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider.get(), &near);
    expectNear(hit->point, {0.2f, -0.1f, 4.5f});
    expectNear(hit->normal, {0, 0, -1});
    EXPECT_NEAR(hit->distance, 4.5f, 1e-4f);
    EXPECT_EQ(hit->gameObject(), &near.gameObject());
    EXPECT_NE(hit->collider.get(), &far);
}

// The face is the z of the box's front side; the box's middle lies half a unit behind it. With a
// reach of 1000, a face at 999 is found and one at 1001 is not.
struct ReachCase {
    float face;
    bool hits;
};
class RaycastReach : public PhysicsFixture, public ::testing::WithParamInterface<ReachCase> {};

TEST_P(RaycastReach, FindsOnlyWhatLiesWithinTheMaximumDistance) {
    box("Target", {0, 0, GetParam().face + 0.5f});
    auto hit = castForward({0, 0, 0}, 1000);
    ASSERT_EQ(hit.has_value(), GetParam().hits);
    if (hit) {
        // Looser than the default: floats just below 1000 are about 6e-5 apart, so 1e-4 would
        // allow barely one step of rounding.
        EXPECT_NEAR(hit->distance, GetParam().face, 1e-3f);
    }
}

INSTANTIATE_TEST_SUITE_P(Faces, RaycastReach, ::testing::Values(ReachCase{999, true}, ReachCase{1001, false}));

// Exact points and normals on turned, scaled and offset shapes.
struct ShapeCase {
    const char* name;
    Ray ray;
    Vec3 point;
    Vec3 normal;
};

// All four shapes stand in one row along z, covering 9 to 11, 28 to 32, 48.5 to 51.5 and 67 to 69.
// Each ray starts in a gap or comes from the side, so that its own shape is the first it meets;
// moving a shape or an origin can put another one in the way.
class RaycastShapes : public PhysicsFixture, public ::testing::WithParamInterface<ShapeCase> {
protected:
    void SetUp() override {
        // A ball of radius 0.5 scaled by 2, at z 10.
        GameObject& ballObject = world.createObject("Ball");
        ballObject.transform().setPosition({0, 0, 10});
        ballObject.transform().setLocalScale({2, 2, 2});
        ballObject.addComponent<SphereCollider>();
        // A box 4 long in x, turned 90 degrees about y, so 4 long in z, at z 30.
        BoxCollider& turned = box("Turned", {0, 0, 30}, {4, 1, 1});
        // The half length of 2 now points along z, which puts the front face at 28, and the sides
        // stand at x -0.5 and 0.5.
        turned.transform().setEulerAngles({0, 90, 0});
        // A capsule lying along z, 3 long, at z 50.
        GameObject& capsuleObject = world.createObject("Capsule");
        capsuleObject.transform().setPosition({0, 0, 50});
        auto& capsule = capsuleObject.addComponent<CapsuleCollider>();
        // Direction 2 is the z axis. The height includes the round ends, so the tip is at 50 - 1.5
        // = 48.5.
        capsule.direction = 2;
        capsule.height = 3;
        // A box offset by its center under a scaled parent, at z 70 - 2.
        GameObject& parent = world.createObject("Parent");
        parent.transform().setPosition({0, 0, 70});
        parent.transform().setLocalScale({2, 2, 2});
        BoxCollider& offset = box("Offset", {0, 0, 70}, {1, 1, 1}, &parent.transform());
        // The center is in local units, so the parent's scale of 2 turns -1 into -2 and the box's
        // middle is at z 68. The box itself is 2 wide in the world, so its front face is at 67.
        offset.center = {0, 0, -1};
    }
};

TEST_P(RaycastShapes, GiveTheExactPointAndNormal) {
    auto hit = physics.raycast(GetParam().ray, 1000);
    ASSERT_TRUE(hit) << GetParam().name;
    expectNear(hit->point, GetParam().point);
    expectNear(hit->normal, GetParam().normal);
    EXPECT_NEAR(hit->distance, glm::length(GetParam().point - GetParam().ray.origin), 1e-4f);
}

// Half the chord of a unit ball cut at height 0.5: sqrt(1 - 0.25), about 0.866. The ray meets the
// scaled ball that far in front of its middle, and the normal there is (0, 0.5, -0.866).
const float kRoot3 = std::sqrt(0.75f);
INSTANTIATE_TEST_SUITE_P(
    Shapes, RaycastShapes,
    ::testing::Values(
        ShapeCase{"scaled ball, off centre", {{0, 0.5f, 0}, {0, 0, 1}}, {0, 0.5f, 10 - kRoot3}, {0, 0.5f, -kRoot3}},
        ShapeCase{"turned box", {{0, 0, 20}, {0, 0, 1}}, {0, 0, 28}, {0, 0, -1}},
        ShapeCase{"turned box from the side", {{-5, 0.2f, 31}, {1, 0, 0}}, {-0.5f, 0.2f, 31}, {-1, 0, 0}},
        ShapeCase{"capsule tip", {{0, 0, 40}, {0, 0, 1}}, {0, 0, 48.5f}, {0, 0, -1}},
        ShapeCase{"capsule side", {{0, 5, 50.7f}, {0, -1, 0}}, {0, 0.5f, 50.7f}, {0, 1, 0}},
        ShapeCase{"offset box under a scaled parent", {{0, 0, 60}, {0, 0, 1}}, {0, 0, 67}, {0, 0, -1}}),
    [](const auto& testCase) { return "Case" + std::to_string(testCase.index); });

// The trigger stands in front of the wall, so the same line gives a different collider depending
// on the TriggerHits argument.
TEST_F(Raycast, SkipsTriggersUnlessAsked) {
    BoxCollider& trigger = box("Trigger", {0, 0, 5});
    trigger.isTrigger = true;
    BoxCollider& wall = box("Wall", {0, 0, 10});
    EXPECT_EQ(castForward({0, 0, 0})->collider.get(), &wall);
    EXPECT_EQ(physics.raycast(Ray{{0, 0, 0}, {0, 0, 1}}, 100, TriggerHits::Collide)->collider.get(), &trigger);
}

TEST_F(Raycast, IgnoresTheColliderItStartsIn) {
    box("Around", {0, 0, 0}, {4, 4, 4});
    BoxCollider& ahead = box("Ahead", {0, 0, 10});
    auto hit = castForward({0, 0, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider.get(), &ahead);
}

TEST_F(Raycast, AllHitsComeNearestFirstOncePerColliderWithinTheDistance) {
    BoxCollider& c = box("C", {0, 0, 30});
    BoxCollider& a = box("A", {0, 0, 10});
    BoxCollider& b = box("B", {0, 0, 20});
    box("Beyond", {0, 0, 40});
    auto hits = physics.raycastAll(Ray{{0, 0, 0}, {0, 0, 1}}, 35);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].collider.get(), &a);
    EXPECT_EQ(hits[1].collider.get(), &b);
    EXPECT_EQ(hits[2].collider.get(), &c);
    EXPECT_NEAR(hits[2].distance, 29.5f, 1e-4f);
}

TEST_F(Raycast, SeesObjectsWhereTheyAreNowWithoutAStep) {
    BoxCollider& target = box("Target", {0, 0, 10});
    target.transform().setPosition({0, 5, 10});
    EXPECT_FALSE(castForward({0, 0, 0}));
    EXPECT_TRUE(castForward({0, 5, 0}));
    // Moving an ancestor moves it too.
    GameObject& holder = world.createObject("Holder");
    // Keeps the world position (0, 5, 10), so moving the holder down by 5 brings the box back to
    // (0, 0, 10).
    target.transform().setParent(&holder.transform(), true);
    holder.transform().setPosition({0, -5, 0});
    auto hit = castForward({0, 0, 0});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.z, 9.5f, 1e-4f);
}

TEST_F(Raycast, DisabledInactiveAndDestroyedCollidersAreNotHit) {
    BoxCollider& target = box("Target", {0, 0, 10});
    target.setEnabled(false);
    EXPECT_FALSE(castForward({0, 0, 0}));
    target.setEnabled(true);
    EXPECT_TRUE(castForward({0, 0, 0}));
    target.gameObject().setActive(false);
    EXPECT_FALSE(castForward({0, 0, 0}));
    target.gameObject().setActive(true);
    // Switching off and on twice must leave one entry for the collider, not several.
    EXPECT_EQ(physics.colliderCount(), 1u);
    world.destroy(target.gameObject());
    frames(1);
    EXPECT_FALSE(castForward({0, 0, 0}));
    EXPECT_EQ(physics.colliderCount(), 0u);
}

// The first frame runs with the old size, so the later ones must pick up a change to an existing
// shape. A depth of 5 puts the front face at 10 - 2.5 = 7.5.
TEST_F(Raycast, ReadsShapeChangesAtTheNextStep) {
    BoxCollider& target = box("Target", {0, 0, 10});
    frames(1);
    target.size = {1, 1, 5};
    frames(1);
    EXPECT_NEAR(castForward({0, 0, 0})->distance, 7.5f, 1e-4f);
    target.isTrigger = true;
    frames(1);
    EXPECT_FALSE(castForward({0, 0, 0}));
}

// Uses a world of its own because the fixture's already has its physics before a test body can add
// a collider.
TEST_F(Raycast, CollidersActiveBeforeThePhysicsWorldJoinIt) {
    World other;
    GameObject& o = other.createObject("Early");
    o.transform().setPosition({0, 0, 10});
    o.addComponent<BoxCollider>();
    PhysicsWorld late(other);
    EXPECT_EQ(late.colliderCount(), 1u);
    EXPECT_TRUE(late.raycast(Ray{{0, 0, 0}, {0, 0, 1}}));
}

struct BadRay {
    Ray ray;
    float maxDistance;
};
// The last two inputs aim straight at the box with a valid ray, so only the negative or NaN
// distance can keep them from hitting it.
class RaycastBadInput : public PhysicsFixture, public ::testing::WithParamInterface<BadRay> {};

TEST_P(RaycastBadInput, FindsNothing) {
    box("Target", {0, 0, 10});
    EXPECT_FALSE(physics.raycast(GetParam().ray, GetParam().maxDistance));
    EXPECT_TRUE(physics.raycastAll(GetParam().ray, GetParam().maxDistance).empty());
}

INSTANTIATE_TEST_SUITE_P(Inputs, RaycastBadInput,
                         ::testing::Values(BadRay{{{0, 0, 0}, {0, 0, 0}}, 100}, BadRay{{{NAN, 0, 0}, {0, 0, 1}}, 100},
                                           BadRay{{{0, 0, 0}, {0, INFINITY, 1}}, 100},
                                           BadRay{{{0, 0, 0}, {0, 0, 1}}, -1}, BadRay{{{0, 0, 0}, {0, 0, 1}}, NAN}));

TEST_F(Raycast, AnUnnormalisedDirectionStillMeasuresInWorldUnits) {
    box("Target", {0, 0, 10});
    // The limit sits just above the face at 9.5. Measured in multiples of the direction, the
    // distance would come out as 9.5 / 7, about 1.36.
    auto hit = physics.raycast(Ray{{0, 0, 0}, {0, 0, 7}}, 9.6f);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 9.5f, 1e-4f);
}

TEST_F(Raycast, NamesTheChildColliderOfARigidBodyThatWasHit) {
    GameObject& enemy = world.createObject("Enemy");
    auto& body = enemy.addComponent<RigidBody>();
    body.isKinematic = true;
    BoxCollider& torso = box("Torso", {0, 0, 10}, {1, 2, 1}, &enemy.transform());
    // Spans y 1.25 to 1.75, clear of the torso, which ends at y 1. Each ray can therefore meet
    // only one of the two, though both belong to the body on their parent.
    BoxCollider& head = box("Head", {0, 1.5f, 10}, {0.5f, 0.5f, 0.5f}, &enemy.transform());
    auto headHit = castForward({0, 1.5f, 0});
    ASSERT_TRUE(headHit);
    EXPECT_EQ(headHit->collider.get(), &head);
    EXPECT_EQ(headHit->rigidBody(), &body);
    expectNear(headHit->point, {0, 1.5f, 9.75f});
    auto torsoHit = castForward({0, 0, 0});
    ASSERT_TRUE(torsoHit);
    EXPECT_EQ(torsoHit->collider.get(), &torso);
}

TEST_F(Raycast, MeshCollidersAreHitFromEitherSideFacingTheRay) {
    GameObject& floor = world.createObject("Floor");
    floor.transform().setLocalScale({2, 1, 2});
    floor.addComponent<MeshCollider>().mesh = "plane";  // 20 x 20 once scaled
    // Near a corner, inside the half width of 10, so it hits only if the scale reached the
    // triangles; the last ray, at x 11, passes just outside.
    auto down = physics.raycast(Ray{{9, 5, -9}, {0, -1, 0}});
    ASSERT_TRUE(down);
    expectNear(down->point, {9, 0, -9});
    expectNear(down->normal, {0, 1, 0});
    // From below, the normal is turned over to point back at the ray's origin side.
    auto up = physics.raycast(Ray{{1, -3, 1}, {0, 1, 0}});
    ASSERT_TRUE(up);
    expectNear(up->normal, {0, -1, 0});
    EXPECT_FALSE(physics.raycast(Ray{{11, 5, 0}, {0, -1, 0}}));
}

TEST_F(Raycast, AMeshColliderTakesTheRenderersMeshOrReportsWhyItHasNone) {
    GameObject& crate = world.createObject("Crate");
    crate.transform().setPosition({0, 0, 10});
    crate.addComponent<Renderer>().mesh = "cube";
    crate.addComponent<MeshCollider>();
    auto hit = castForward({0, 0, 0});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 9.5f, 1e-4f);

    GameObject& rock = world.createObject("Rock");
    rock.addComponent<MeshCollider>().mesh = "boulder";
    // The report is looked for after a frame has run, not straight after the mesh name is set.
    frames(1);
    EXPECT_TRUE(world.log().contains("MeshCollider of \"Rock\": it has no triangles"));
}

// Receives the hit record by name, as the game's "HitObject" handlers do.
class HitReceiver : public Component {
    KLV_COMPONENT(HitReceiver, Component)
public:
    Vec3 point{0};
    Collider* collider = nullptr;
    // Copies the point and keeps a plain pointer, which, unlike the record's own reference, does
    // not turn null when the collider is destroyed.
    void HitObject(const RaycastHit& hit) {
        point = hit.point;
        collider = hit.collider.get();
    }
    // This string must match the name given to sendMessageUpwards, or the message finds no
    // handler.
    static void describe(ClassBuilder<HitReceiver>& c) { c.handler<&HitReceiver::HitObject>("HitObject"); }
};
KLV_DEFINE_COMPONENT(HitReceiver)

TEST_F(Raycast, TheHitRecordTravelsWithAMessageToHandlersAbove) {
    GameObject& enemy = world.createObject("Enemy");
    auto& receiver = enemy.addComponent<HitReceiver>();
    BoxCollider& head = box("Head", {0, 0, 10}, {1, 1, 1}, &enemy.transform());
    auto hit = castForward({0, 0, 0});
    ASSERT_TRUE(hit);
    // Sent from the head, which has no handler of its own, so the one call counted is the
    // receiver's on the parent.
    EXPECT_EQ(hit->gameObject()->sendMessageUpwards(Name("HitObject"), MessageArg::record(*hit)), 1);
    EXPECT_EQ(receiver.collider, &head);
    expectNear(receiver.point, {0, 0, 9.5f});
}

TEST_F(Raycast, AHitRecordNoLongerNamesADestroyedCollider) {
    BoxCollider& target = box("Target", {0, 0, 10});
    auto hit = castForward({0, 0, 0});
    ASSERT_TRUE(hit);
    world.destroy(target.gameObject());
    frames(1);
    // The record was taken before the destruction and still reads as null, so code that keeps a
    // hit across frames must check it before use.
    EXPECT_EQ(hit->collider.get(), nullptr);
    EXPECT_EQ(hit->gameObject(), nullptr);
}

}  // namespace
}  // namespace Kelvane::Engine::PhysicsTest
