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

// The sync goes down only into placements known to hold colliders, and
// into those whose content changed. A collider that comes into a tree
// without colliders, in any way, is followed through the tree's later moves,
// also when the tree stands still for a while first. (The trees stand apart
// from the fixture's boxes and from each other.)
TEST_F(ColliderPlacements, ACollidersNewTreeIsFollowedThroughItsLaterMoves) {
    GameObject& rig = world.createObject("Rig");
    rig.transform().setPosition({0, 100, 0});
    GameObject& bone = world.createObject("Bone", &rig.transform());
    GameObject& tip = world.createObject("Tip", &bone.transform());
    tip.transform().setLocalPosition({0, 8, 0});
    GameObject& sleeper = world.createObject("Sleeper", &bone.transform());
    sleeper.transform().setLocalPosition({0, -8, 0});
    BoxCollider& sleeping = sleeper.addComponent<BoxCollider>();
    sleeper.setActive(false);
    GameObject& shelf = world.createObject("Shelf");
    shelf.transform().setPosition({0, 200, 0});
    GameObject& crate = world.createObject("Crate");
    crate.transform().setPosition({0, 300, 0});
    BoxCollider& ward = box("Ward", {0, 400, 0}, {1, 2, 1});
    BoxCollider* onBone = nullptr;
    float turn = 0;
    auto animate = [&](GameObject& tree, int steps) {
        for (int i = 0; i < steps; ++i) {
            turn += 7;
            tree.transform().setPosition(tree.transform().position() + Vec3{0.1f, 0, 0});
            tree.transform().setLocalRotation(Math::fromEuler({0, turn, 0}));
            if (&tree == &rig) bone.transform().setLocalRotation(Math::fromEuler({turn, 0, 0}));
            frames(1);
        }
    };
    animate(rig, 3);
    const struct {
        const char* change;
        std::function<void()> make;
        GameObject& moves;  // the tree that moves after the change
        int stillSteps;     // steps it stands still before
        std::function<BoxCollider&()> placed;
    } changes[] = {
        {"put under the tip of a moving rig", [&] { ward.transform().setParent(&tip.transform(), false); }, rig, 0,
         [&]() -> BoxCollider& { return ward; }},
        {"added to a bone", [&] { onBone = &bone.addComponent<BoxCollider>(); }, rig, 0,
         [&]() -> BoxCollider& { return *onBone; }},
        {"turned on under a bone", [&] { sleeper.setActive(true); }, rig, 0,
         [&]() -> BoxCollider& { return sleeping; }},
        {"put under a still tree that moves later", [&] { ward.transform().setParent(&shelf.transform(), false); },
         shelf, 3, [&]() -> BoxCollider& { return ward; }},
        {"put under a still tree while many colliders join",
         [&] {
             ward.transform().setParent(&crate.transform(), false);
             for (int i = 0; i < 600; ++i) box("Filler", {1000.0f + static_cast<float>(i) * 3, -50, 0});
         },
         crate, 3, [&]() -> BoxCollider& { return ward; }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.change);
        c.make();
        frames(c.stillSteps);
        animate(c.moves, 3);
        expectPlacedAsItsTransform(c.placed());
    }
}

}  // namespace
}  // namespace Kelvane::Engine::PhysicsTest
