#include "engine/physics/raycast_hit.h"
#include "tests/engine/physics/physics_fixture.h"

namespace Kelvane::Engine::PhysicsTest {
namespace {

using ColliderTree = PhysicsFixture;

// The colliders of an object tree are those of its active objects, in tree
// order; switching them off takes them all out of ray casts.
TEST_F(ColliderTree, ListsActiveDescendantsInTreeOrderAndSwitchesThemOff) {
    GameObject& enemy = world.createObject("Enemy");
    BoxCollider& body = box("Body", {0, 0, 10}, {1, 1, 1}, &enemy.transform());
    BoxCollider& head = box("Head", {0, 2, 10}, {1, 1, 1}, &enemy.transform());
    SphereCollider& hat = head.gameObject().addComponent<SphereCollider>();
    BoxCollider& hidden = box("Hidden", {0, 4, 10}, {1, 1, 1}, &enemy.transform());
    hidden.gameObject().setActive(false);

    std::vector<Collider*> all = enemy.getComponentsInChildren<Collider>();
    ASSERT_EQ(all, (std::vector<Collider*>{&body, &head, &hat}));
    for (Collider* c : all) c->setEnabled(false);
    EXPECT_FALSE(castForward({0, 0, 0}));
    EXPECT_FALSE(castForward({0, 2, 0}));
    EXPECT_EQ(physics.colliderCount(), 0u);
    head.setEnabled(true);
    EXPECT_EQ(castForward({0, 2, 0})->collider.get(), &head);
}

}  // namespace
}  // namespace Kelvane::Engine::PhysicsTest
