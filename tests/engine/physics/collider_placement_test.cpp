// Colliders in a tree follow every kind of change of their placements at the
// next step: their own local moves, their parents' moves and scales, a new
// parent, a body carrying them.
#include <cmath>
#include <functional>
#include <string>

#include "engine/math/math.h"
#include "engine/physics/raycast_hit.h"
#include "tests/engine/physics/physics_fixture.h"

namespace Kelvane::Engine::PhysicsTest {
namespace {

class ColliderPlacements : public PhysicsFixture {
protected:
    // A ray along one of the box's own axes, from 40 units behind its centre,
    // meets the box's face at 40 less half its world extent on that axis:
    // wrong if its position, turn or scale were out of date.
    void expectPlacedAsItsTransform(BoxCollider& c) {
        SCOPED_TRACE(c.gameObject().name());
        const Transform& t = c.transform();
        const Vec3 centre = t.transformPoint(c.center);
        const Vec3 scale = t.lossyScale();
        const Vec3 size = c.size;
        const std::pair<Vec3, float> axes[] = {{t.forward(), std::abs(size.z * scale.z) / 2},
                                               {t.right(), std::abs(size.x * scale.x) / 2}};
        for (const auto& [axis, half] : axes) {
            std::optional<RaycastHit> hit = physics.raycast(Ray{centre - axis * 40.0f, axis}, 80);
            ASSERT_TRUE(hit);
            EXPECT_EQ(hit->collider.get(), &c);
            EXPECT_NEAR(hit->distance, 40 - half, 1e-3f);
        }
    }

    GameObject& root = world.createObject("Root");
    GameObject& other = world.createObject("Other");
    BoxCollider& arm = box("Arm", {0, 0, 10}, {1, 1, 3}, &root.transform());
    BoxCollider& hand = box("Hand", {4, 6, 10}, {2, 1, 0.5f}, &arm.transform());
    GameObject& cart = world.createObject("Cart");
    BoxCollider& seat = box("Seat", {0, -20, 5}, {3, 1, 1}, &cart.transform());
};

TEST_F(ColliderPlacements, FollowEveryKindOfChangeAtTheNextStep) {
    hand.center = {0, 0.25f, 0.5f};
    other.transform().setPosition({-10, 0, 0});
    RigidBody& body = cart.addComponent<RigidBody>();
    body.isKinematic = true;
    body.useGravity = false;
    const struct {
        const char* change;
        std::function<void()> make;
    } changes[] = {
        {"a local move",
         [&] {
             hand.transform().setLocalPosition({4, 6, 1});
         }},
        {"a local turn",
         [&] {
             hand.transform().setLocalRotation(Math::fromEuler({0, 30, 0}));
         }},
        {"the parent moved",
         [&] {
             root.transform().setPosition({1, 0, 2});
         }},
        {"the parent turned",
         [&] {
             root.transform().setRotation(Math::fromEuler({0, 40, 0}));
         }},
        {"the parent scaled",
         [&] {
             root.transform().setLocalScale({2, 1, 0.5f});
         }},
        {"parent and child in one step",
         [&] {
             arm.transform().setLocalRotation(Math::fromEuler({0, -25, 0}));
             hand.transform().setLocalPosition({-3, 6, 2});
         }},
        {"a new parent", [&] { hand.transform().setParent(&other.transform(), false); }},
        {"the new parent turned",
         [&] {
             other.transform().setRotation(Math::fromEuler({0, 70, 0}));
         }},
        {"back under the first, keeping its place", [&] { hand.transform().setParent(&arm.transform(), true); }},
        {"the body moved",
         [&] {
             cart.transform().setPosition({3, 0, 4});
         }},
        {"a member turned",
         [&] {
             seat.transform().setLocalRotation(Math::fromEuler({0, 55, 0}));
         }},
        {"a member moved and scaled",
         [&] {
             seat.transform().setLocalPosition({1, -20, 6});
             seat.transform().setLocalScale({1, 1, 2});
         }},
        {"nothing", [] {}},
    };
    frames(1);
    for (const auto& c : changes) {
        SCOPED_TRACE(c.change);
        c.make();
        frames(1);
        for (BoxCollider* collider : {&arm, &hand, &seat}) expectPlacedAsItsTransform(*collider);
    }
}

}  // namespace
}  // namespace Kelvane::Engine::PhysicsTest
