// Pickups: hidden until shown, collected once by the pick-up ray, a weapon
// handed to the player's slots, other items stored or, with no free slot,
// used at once with the health going to the weaker of two players; the
// bonus, the pickup effect and facing the camera.
#include <gtest/gtest.h>

#include <string>

#include "engine/physics/box_collider.h"
#include "engine/render/camera.h"
#include "engine/ui/sprite.h"
#include "game/targets/destroyable.h"
#include "game/targets/pickup.h"
#include "tests/game/fixture/game_world.h"
#include "tests/game/player/weapon_rig.h"

namespace Kelvane {
namespace {

using namespace Engine;
using Testing::GameWorld;
using Testing::WeaponRig;

// Each comparison adds 0 or 1. Objects with a parent are not looked at, so a clone attached to
// something else would not be counted.
int rootsNamed(World& world, std::string_view name) {
    int n = 0;
    for (GameObject* root : world.rootObjects()) n += root->name() == name;
    return n;
}

class Pickups : public ::testing::Test {
protected:
    // Arms a first weapon but does not start the rig: a test first sets up its pickup and item
    // slots and then calls rig.start() itself.
    Pickups() { rig.arm({&rig.weapon("Rifle", 10)}); }

    // A spawned pickup straight ahead of the camera, in the crosshair.
    KLVPickup& inSight(std::string name = "Medkit") {
        GameObject& o = rig.game.object(std::move(name));
        o.transform().setPosition({0, 0, 10});
        o.addComponent<BoxCollider>();
        KLVPickup& p = o.addComponent<KLVPickup>();
        // Without this flag the pickup would be hidden at the start, as the visibility test below
        // shows for its waiting one.
        p.isSpawned = true;
        p.itemIcon = Sprite::create(8, 8);
        return p;
    }

    WeaponRig rig;
};

TEST_F(Pickups, HoldingTheShootButtonOnOneCollectsItOnce) {
    KLVPickup& medkit = inSight();
    medkit.healthPickup = 3;
    medkit.bonus = 50;
    medkit.pickupEffect = &rig.game.prefab("Sparkle");
    // Three empty slots. With none free the medkit would be used at once, and health would go from
    // 4 to 7 instead of staying at 4.
    rig.player->items.resize(3);
    rig.start();
    rig.player->health = 4;

    rig.game.press(rig.player->shootButton);
    // The button stays down for four frames, so a pickup that paid in more than one of them would
    // bring the score above 50.
    rig.game.step(4);
    // Stored, not used: no health yet, the bonus paid once, one effect.
    EXPECT_TRUE(medkit.isPickedup);
    EXPECT_FALSE(medkit.gameObject().activeSelf());
    EXPECT_EQ(rig.player->items[0].get(), &medkit);
    // A second collection would have filled this next free slot.
    EXPECT_EQ(rig.player->items[1].get(), nullptr);
    EXPECT_EQ(rig.player->itemIndex, 0);
    EXPECT_EQ(rig.player->health, 4);
    EXPECT_EQ(rig.player->score, 50);
    EXPECT_EQ(rootsNamed(rig.game.world(), "Sparkle(Clone)"), 1);

    // Collected for good, even when shown again.
    medkit.gameObject().setActive(true);
    // Calls the pickup directly, without the ray, so that its own collected state is what must
    // refuse: score and slots stay as they were.
    medkit.Pickup(rig.player);
    EXPECT_EQ(rig.player->score, 50);
    EXPECT_EQ(rig.player->items[1].get(), nullptr);
}

TEST_F(Pickups, WithAFullInventoryTheItemIsUsedAtOnceAndTheFirstSlotSelected) {
    KLVPickup& medkit = inSight();
    medkit.healthPickup = 3;
    medkit.bonus = 5;
    // Fills the list with three held items, which leaves no free slot for the medkit.
    for (char c : {'A', 'B', 'C'}) {
        KLVPickup& held = rig.game.prefab(std::string(1, c)).addComponent<KLVPickup>();
        rig.player->items.emplace_back(&held);
    }
    rig.start();
    // Starts away from 0, so that the change of selection to the first slot can be seen.
    rig.player->itemIndex = 2;
    rig.player->health = 4;
    medkit.Pickup(rig.player);
    // The 3 of the medkit are added to 4 at once.
    EXPECT_EQ(rig.player->health, 7);
    EXPECT_EQ(rig.player->itemIndex, 0);
    EXPECT_EQ(rig.player->score, 5);
    for (const auto& slot : rig.player->items) EXPECT_NE(slot.get(), &medkit);
}

TEST_F(Pickups, AThrowableMetByAFullInventoryIsThrownFromThePlayer) {
    KLVPickup& grenade = inSight("GrenadeBox");
    grenade.throwablePickup = &rig.game.prefab("Grenade");
    rig.player->transform().setPosition({2, 0, 0});
    rig.start();  // no item slots at all
    grenade.Pickup(rig.player);
    ASSERT_EQ(rootsNamed(rig.game.world(), "Grenade(Clone)"), 1);
    // With no slots at all there is nothing to select and the index is -1, unlike the full
    // inventory above, where it becomes 0.
    EXPECT_EQ(rig.player->itemIndex, -1);
}

TEST_F(Pickups, AWeaponGoesToTheWeaponSlotsNeverToTheInventoryAndStillPays) {
    KLVWeapon& shotgun = rig.weapon("Shotgun", 4);
    // The fixture's rifle holds slot 0, so the shotgun is read as slot 1 below.
    rig.arm({&shotgun});
    KLVPickup& crate = inSight("ShotgunCrate");
    crate.weaponPickup = &shotgun;
    crate.healthPickup = 2;  // ignored beside a weapon
    crate.bonus = 20;
    rig.player->items.resize(2);
    rig.start();
    // Emptied so that the refill shows: the count returns to 4, the number the shotgun was made
    // with.
    rig.slot(1).ammoCount = 0;
    rig.player->health = 5;

    crate.Pickup(rig.player);
    EXPECT_EQ(rig.player->weaponIndex, 1);
    EXPECT_EQ(rig.slot(1).ammoCount, 4);
    // Both item slots were free, so the crate stayed out by choice and not for lack of room.
    EXPECT_EQ(rig.player->items[0].get(), nullptr);
    EXPECT_EQ(rig.player->itemIndex, -1);
    EXPECT_EQ(rig.player->health, 5);
    EXPECT_EQ(rig.player->score, 20);
    EXPECT_FALSE(crate.gameObject().activeSelf());
}

// Each case uses a medkit of 3 in a fresh world. With player 1 collecting at 5 and player 2 at 4,
// player 2 has less and goes to 7. At 5 and 5 the collector keeps it and goes to 8.
TEST(PickupHealth, GoesToTheSecondPlayerOnlyWhenItHasLessThanTheCollector) {
    struct Case {
        int collector;  // 1 or 2
        int health1, health2;
        int after1, after2;
    };
    const Case cases[] = {
        {1, 5, 4, 5, 7}, {1, 5, 5, 8, 5}, {1, 5, 6, 8, 6},  // collected by player 1
        {2, 5, 4, 8, 4}, {2, 4, 6, 7, 6},                   // by player 2: always player 1
    };
    for (const Case& c : cases) {
        GameWorld game;
        KLVGameController& controller = game.controller();
        controller.startDelay = 0;
        KLVPlayer& one = game.player("Player1");
        KLVPlayer& two = game.player("Player2");
        controller.playerObject = &one;
        controller.player2Object = &two;
        GameObject& o = game.object("Medkit");
        KLVPickup& medkit = o.addComponent<KLVPickup>();
        medkit.isSpawned = true;
        medkit.healthPickup = 3;
        game.start();
        game.step();
        // Set after the start and the first frame, right before the pickup, so that the table's
        // numbers are the ones it compares.
        one.health = c.health1;
        two.health = c.health2;
        medkit.Pickup(c.collector == 1 ? &one : &two);  // no item slots: used at once
        EXPECT_EQ(one.health, c.after1) << "collector " << c.collector << " at " << c.health1 << "/" << c.health2;
        EXPECT_EQ(two.health, c.after2) << "collector " << c.collector << " at " << c.health1 << "/" << c.health2;
    }
}

TEST(PickupVisibility, HiddenUntilShownUnlessSpawnedAndShownByADrop) {
    GameWorld game;
    KLVPickup& spawned = game.object("Spawned").addComponent<KLVPickup>();
    spawned.isSpawned = true;
    KLVPickup& waiting = game.object("Waiting").addComponent<KLVPickup>();
    GameObject& drop = game.prefab("Drop");
    // The prefab's pickup is not marked as spawned, so the clone is active at the end because the
    // drop shows it.
    drop.addComponent<KLVPickup>();
    GameObject& box = game.object("Box");
    box.addComponent<BoxCollider>();
    KLVDestroyable& target = box.addComponent<KLVDestroyable>();
    target.itemDrops = {&drop};
    // A chance of 1 makes the drop certain, which the exact count at the end relies on.
    target.dropChance = 1;
    game.start();
    game.step();
    EXPECT_TRUE(spawned.gameObject().activeSelf());
    EXPECT_FALSE(waiting.gameObject().activeSelf());

    target.ChangeHealth(-10);
    game.step();
    int shown = 0;
    for (KLVPickup* p : game.world().findObjectsOfType<KLVPickup>())
        shown += p->gameObject().name() == "Drop(Clone)" && !p->isPickedup;
    EXPECT_EQ(shown, 1);
}

TEST(PickupFacing, TurnsToTheCameraOnlyWhenAsked) {
    for (bool look : {true, false}) {
        GameWorld game;
        GameObject& eye = game.object("Camera");
        eye.setTag("MainCamera");
        eye.addComponent<Camera>();
        eye.transform().setPosition({0, 0, 0});
        GameObject& o = game.object("Medkit");
        o.transform().setPosition({5, 0, 5});
        KLVPickup& p = o.addComponent<KLVPickup>();
        p.isSpawned = true;
        p.lookAtCamera = look;
        game.start();
        game.step(2);
        const Vec3 forward = o.transform().forward();
        // From (5, 0, 5) the camera at the origin lies along (-1, 0, -1), about -0.707 on each of
        // the two axes once normalized. Without the option the object keeps its unrotated forward,
        // +Z.
        const Vec3 expected = look ? glm::normalize(Vec3{-1, 0, -1}) : Vec3{0, 0, 1};
        EXPECT_NEAR(forward.x, expected.x, 1e-4f) << look;
        EXPECT_NEAR(forward.z, expected.z, 1e-4f) << look;
        // Holds in both runs, so the transform is stored whether or not the pickup turns.
        EXPECT_EQ(p.thisTransform.get(), &o.transform());
    }
}

}  // namespace
}  // namespace Kelvane
