// Thrown items and area damage: the one push in world axes, the damage of an
// area to destroyables whose own collider enters it (once per entry), the
// fuse, and a grenade thrown from the inventory that lands, blows up and
// clears itself away.
#include <gtest/gtest.h>

#include <string>

#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/sphere_collider.h"
#include "game/targets/area_of_effect.h"
#include "game/targets/destroyable.h"
#include "game/targets/fuse.h"
#include "game/targets/pickup.h"
#include "game/targets/throw.h"
#include "tests/game/fixture/game_world.h"

namespace Kelvane {
namespace {

using namespace Engine;
using Testing::GameWorld;

// Names must match in full, so "Grenade" does not count a "Grenade(Clone)"; the fuse and grenade
// tests rely on telling the two apart.
int rootsNamed(World& world, std::string_view name) {
    int n = 0;
    for (GameObject* root : world.rootObjects()) n += root->name() == name;
    return n;
}

// Compares each axis on its own, and the label tells which case or moment failed.
void expectNear(Vec3 actual, Vec3 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

TEST(Throw, PushesOnceInWorldAxesWhateverTheRotation) {
    // A push along the object's own axes would give another direction for the turned cases:
    // rotated by 90 degrees about X, the object's up no longer points along the world's Y.
    for (Vec3 euler : {Vec3{0, 0, 0}, Vec3{90, 0, 0}, Vec3{0, 0, 135}, Vec3{30, 60, 45}}) {
        GameWorld game;
        GameObject& o = game.object("Grenade");
        o.transform().setEulerAngles(euler);
        o.addComponent<SphereCollider>();
        RigidBody& body = o.addComponent<RigidBody>();
        body.mass = 2;
        // With gravity off, the push is the one thing that changes the velocity, so the exact
        // value can be checked.
        body.useGravity = false;
        o.addComponent<KLVThrow>();  // the default push, at start
        game.start();
        const float step = PhysicsWorld::of(game.world())->fixedTimeStep();
        game.stepSeconds(0.1);
        // (0, 10, 0) ÷ 2 kg over one step; nothing more afterwards.
        const std::string what =
            "euler " + std::to_string(euler.x) + "," + std::to_string(euler.y) + "," + std::to_string(euler.z);
        // The push acts as a force during a single physics step: 10 / 2 gives an acceleration of
        // 5, which times the step length is the speed gained.
        expectNear(body.velocity(), {0, 5 * step, 0}, what);
        game.stepSeconds(0.2);
        // The same value 0.2 s later: a force applied in further steps would have raised it.
        expectNear(body.velocity(), {0, 5 * step, 0}, what);
    }
}

TEST(Throw, WithoutThrowAtStartWaitsForACall) {
    GameWorld game;
    GameObject& o = game.object("Crate");
    o.addComponent<BoxCollider>();
    RigidBody& body = o.addComponent<RigidBody>();
    body.useGravity = false;
    KLVThrow& push = o.addComponent<KLVThrow>();
    push.throwAtStart = false;
    // With the body's default mass of 1 the expected speed is 50 times one physics step.
    push.throwPower = {50, 0, 0};
    game.start();
    game.stepSeconds(0.1);
    expectNear(body.velocity(), {0, 0, 0}, "before");
    // Reaches the component by message name, the way other objects can set off the push.
    o.sendMessage(Name("Throw"));
    game.stepSeconds(0.1);
    expectNear(body.velocity(), {50 * PhysicsWorld::of(game.world())->fixedTimeStep(), 0, 0}, "after");
}

class Area : public ::testing::Test {
protected:
    // A trigger ball of radius 2 at the origin, with the area's default damage of 10 unless a test
    // sets its own.
    Area() {
        GameObject& volume = game.object("Blast");
        volume.addComponent<SphereCollider>().radius = 2;
        volume.getComponent<SphereCollider>()->isTrigger = true;
        area = &volume.addComponent<KLVAreaOfEffect>();
    }
    // A destroyable at x, with its collider on its own object or on a child.
    KLVDestroyable& target(std::string name, float x, float health, bool colliderOnChild = false) {
        GameObject& o = game.object(std::move(name));
        o.transform().setPosition({x, 0, 0});
        // The destroyable goes on the outer object in both cases; what moves is the collider, to
        // tell an own collider from a child's.
        GameObject& holder = colliderOnChild ? game.object("Part", &o.transform()) : o;
        holder.addComponent<BoxCollider>();
        KLVDestroyable& d = o.addComponent<KLVDestroyable>();
        d.health = health;
        return d;
    }

    GameWorld game;
    KLVAreaOfEffect* area = nullptr;
};

TEST_F(Area, DamagesDestroyablesWhoseOwnColliderIsInsideOncePerEntry) {
    // With a radius of 2, the targets at 1, -1 and 0 are within reach and the one at 6 is not. The
    // one at -1 keeps its 10 because its collider belongs to a child.
    KLVDestroyable& inside = target("Inside", 1, 10);
    KLVDestroyable& byChild = target("ByChild", -1, 10, true);
    KLVDestroyable& outside = target("Outside", 6, 10);
    KLVDestroyable& sturdy = target("Sturdy", 0, 30);
    game.start();
    game.stepSeconds(0.2);
    EXPECT_TRUE(inside.isDead);
    EXPECT_EQ(inside.health, 0);
    EXPECT_EQ(byChild.health, 10);
    EXPECT_FALSE(byChild.isDead);
    EXPECT_EQ(outside.health, 10);
    // 30 less the damage of 10. It survives the first entry, so it can be used to test staying and
    // entering again.
    EXPECT_EQ(sturdy.health, 20);

    game.stepSeconds(0.5);  // staying inside does nothing more
    EXPECT_EQ(sturdy.health, 20);
    sturdy.transform().setPosition({8, 0, 0});
    // Gives the physics time to notice that the target has left. Two moves in a row with no step
    // between them would leave it inside as before, and no new entry would follow.
    game.stepSeconds(0.1);
    sturdy.transform().setPosition({0, 0, 0});
    game.stepSeconds(0.1);  // a new entry
    EXPECT_EQ(sturdy.health, 10);
}

TEST_F(Area, ABodyFallingThroughIsDamagedOnceOnTheWayIn) {
    area->damage = 3;
    KLVDestroyable& falling = target("Falling", 0, 10);
    // Lifted from the centre to 4, above the ball's top at 2, so that it starts outside and has to
    // fall in.
    falling.transform().setPosition({0, 4, 0});
    falling.gameObject().addComponent<RigidBody>();
    game.start();
    game.stepSeconds(1.5);  // in, through and out below
    // A free fall of 1.5 s covers about 11 units, so it ends near -7, well below the ball.
    EXPECT_LT(falling.transform().position().y, -3);
    // One entry costs 3 of 10, however many steps the body spends inside.
    EXPECT_EQ(falling.health, 7);
}

TEST(Fuse, BurnsDownOnceThenSetsOffItsExplosionAndRemovesItself) {
    GameWorld game;
    GameObject& bang = game.prefab("Bang");
    GameObject& o = game.object("Grenade");
    o.transform().setPosition({3, 1, 2});
    KLVFuse& fuse = o.addComponent<KLVFuse>();
    fuse.fuseTime = 1;
    fuse.explosion = &bang;
    game.start();
    // The two waits frame the fuse time of 1 s: nothing has happened at 0.9 s, and at 1.1 s the
    // explosion is there and the grenade is gone.
    game.stepSeconds(0.9);
    EXPECT_EQ(rootsNamed(game.world(), "Bang(Clone)"), 0);
    EXPECT_EQ(rootsNamed(game.world(), "Grenade"), 1);
    game.stepSeconds(0.2);
    EXPECT_EQ(rootsNamed(game.world(), "Bang(Clone)"), 1);
    EXPECT_EQ(rootsNamed(game.world(), "Grenade"), 0);
    for (GameObject* root : game.world().rootObjects())
        if (root->name() == "Bang(Clone)") expectNear(root->transform().position(), {3, 1, 2}, "blast");
    game.stepSeconds(2);
    // The explosion has no fuse and stays, so a count of one shows that no second one followed.
    EXPECT_EQ(rootsNamed(game.world(), "Bang(Clone)"), 1);
}

TEST(Grenade, ThrownFromTheInventoryItLandsBlowsUpAndClearsAway) {
    GameWorld game;
    GameObject& ground = game.object("Ground");
    // One unit thick and centred half a unit down, which puts the top of the ground at y = 0.
    ground.transform().setPosition({0, -0.5f, 0});
    ground.addComponent<BoxCollider>().size = {100, 1, 100};

    // The blast: a trigger ball that removes itself soon after.
    GameObject& blast = game.prefab("Blast");
    auto& reach = blast.addComponent<SphereCollider>();
    reach.radius = 3;
    reach.isTrigger = true;
    blast.addComponent<KLVAreaOfEffect>().damage = 10;
    // This fuse has no explosion set, so when it ends the blast is simply removed.
    blast.addComponent<KLVFuse>().fuseTime = 0.5f;
    // The grenade: a ball thrown forward and up, blowing up after a moment.
    GameObject& grenade = game.prefab("Grenade");
    grenade.addComponent<SphereCollider>().radius = 0.1f;
    RigidBody& body = grenade.addComponent<RigidBody>();
    body.mass = 0.5f;
    body.drag = 0.5f;
    // The push is given to the prefab, and the clone thrown later makes it at its own start. At
    // half a kilogram it gains twice the speed a mass of 1 would.
    grenade.addComponent<KLVThrow>().throwPower = {0, 100, 150};
    KLVFuse& fuse = grenade.addComponent<KLVFuse>();
    fuse.fuseTime = 3;
    fuse.explosion = &blast;

    KLVPickup& item = game.prefab("GrenadeItem").addComponent<KLVPickup>();
    item.throwablePickup = &grenade;
    KLVPlayer& player = game.player();
    player.transform().setPosition({0, 1.5f, 0});
    // The single item, which UseItem throws below.
    player.items = {&item};

    // Targets with their colliders on their own objects, set up out of the
    // way and placed once the grenade has landed.
    auto board = [&](std::string name) -> KLVDestroyable& {
        GameObject& o = game.object(std::move(name));
        // Far below the ground, out of reach of the flight and of the blast until the landing
        // place is known.
        o.transform().setPosition({0, -50, 0});
        o.addComponent<BoxCollider>().isTrigger = true;  // the grenade passes, the blast finds it
        return o.addComponent<KLVDestroyable>();
    };
    KLVDestroyable& near = board("Near");
    KLVDestroyable& far = board("Far");
    game.start();
    game.step();
    player.UseItem();
    // Stops shortly before the fuse of 3 s ends, so the grenade can still be found and its place
    // read.
    game.stepSeconds(2.9);
    Vec3 landed{};
    for (GameObject* root : game.world().rootObjects())
        if (root->name() == "Grenade(Clone)") landed = root->transform().position();
    // The position stays zero if no grenade was found, so this also catches a throw that never
    // happened.
    ASSERT_NE(landed, (Vec3{}));
    EXPECT_LT(landed.y, 0.3f);  // resting on the ground
    EXPECT_GT(landed.z, 3);

    // About 1.1 units from the grenade and so within the blast's radius of 3, while the other
    // board, 8 units ahead, is outside.
    near.transform().setPosition(landed + Vec3{1, 0.5f, 0});
    far.transform().setPosition(landed + Vec3{0, 0.5f, 8});
    // Brings the time since the throw to 3.2 s: the grenade has blown up at about 3 s, and the
    // blast, which lasts 0.5 s, is still there to be counted.
    game.stepSeconds(0.3);
    EXPECT_EQ(rootsNamed(game.world(), "Grenade(Clone)"), 0);
    EXPECT_EQ(rootsNamed(game.world(), "Blast(Clone)"), 1);
    EXPECT_TRUE(near.isDead);
    EXPECT_FALSE(far.isDead);
    // At about 3.8 s the blast's own fuse has run out.
    game.stepSeconds(0.6);
    EXPECT_EQ(rootsNamed(game.world(), "Blast(Clone)"), 0);
}

}  // namespace
}  // namespace Kelvane
