// Selecting weapons: template and copy, the next usable weapon, reloading and
// the reload button, weapon pickups.
#include <gtest/gtest.h>

#include <vector>

#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "tests/game/player/weapon_rig.h"

namespace Kelvane {
namespace {

using namespace Engine;
using Testing::WeaponRig;

// The object must carry an Image; the rig adds one to the crosshair and to both inventory icons.
const AssetRef<Sprite>& spriteOf(Transform& at) { return at.gameObject().getComponent<Image>()->sprite(); }

// The test framework builds a new fixture for each test, so slots, magazines and recorded plays do
// not carry over.
class WeaponSelection : public ::testing::Test {
protected:
    WeaponRig rig;
};

TEST_F(WeaponSelection, FirstSelectionClonesTheTemplateIntoAFullCopyAndShowsItsPictures) {
    KLVWeapon& rifle = rig.weapon("Rifle", 10);
    rig.arm({&rifle});
    rig.start();

    KLVWeapon& copy = rig.slot(0);
    // The slot held the template itself after arm(); starting the level selects slot 0 and swaps
    // in the copy.
    EXPECT_NE(&copy, &rifle);
    EXPECT_EQ(copy.gameObject().name(), "Rifle(Clone)");
    EXPECT_TRUE(copy.isCopy());
    EXPECT_EQ(copy.transform().parent(), nullptr);
    EXPECT_EQ(copy.ammoCount, 10);
    EXPECT_EQ(spriteOf(*rig.crosshair), rifle.crosshair);
    EXPECT_EQ(spriteOf(*rig.interface->find("InventoryWeapons/Icon")), rifle.ammoIcon);
    EXPECT_EQ(spriteOf(*rig.interface->find("Player2InventoryWeapons/Icon")), rifle.ammoIcon);

    // A count below the full 10 makes a second cloning visible, because a new copy would start
    // with 10 again.
    copy.ammoCount = 3;
    rig.player->SetWeapon(0);  // a copy is selected again, never cloned again
    EXPECT_EQ(&rig.slot(0), &copy);
    EXPECT_EQ(copy.ammoCount, 3);
}

TEST_F(WeaponSelection, TwoPlayersCarryingOneTemplateGetSeparateMagazines) {
    KLVWeapon& rifle = rig.weapon("Rifle", 10);
    KLVPlayer& second = rig.game.player("Player2");
    rig.controller->player2Object = &second;
    rig.arm({&rifle});
    // arm() fills the slots of the first player, so the second player's list is set here, with the
    // same template.
    second.weapons = {Ref<KLVWeapon>(&rifle)};
    rig.start();

    // If both slots held one object, the 1 written below would also be read through the second
    // player.
    ASSERT_NE(&rig.slot(0), second.weapons[0].get());
    rig.slot(0).ammoCount = 1;
    EXPECT_EQ(second.weapons[0]->ammoCount, 10);
}

struct NextWeaponCase {
    const char* what;
    std::vector<int> ammoLeft;  // per slot; -1 leaves the slot empty
    int selected;
    int expected;
};

class NextWeaponChoice : public ::testing::TestWithParam<NextWeaponCase> {};

// The search runs forward from the selected slot to the last one and then gives up in favour of
// slot 0. With {8, 0, 5} and slot 0 selected, slot 1 has no rounds and slot 2 is taken. With {8,
// 4, 6, 0} and slot 2 selected, slot 3 is empty, so the result is 0 and not slot 1, which still
// has 4 rounds.
TEST_P(NextWeaponChoice, SelectsTheNextSlotWithAmmunitionOrFallsBackToTheDefault) {
    const NextWeaponCase& c = GetParam();
    WeaponRig rig;
    for (std::size_t i = 0; i < c.ammoLeft.size(); ++i) {
        if (c.ammoLeft[i] < 0) {
            // An empty reference keeps the place, so the later slots keep the indices the table
            // names.
            rig.player->weapons.emplace_back();
        } else {
            KLVWeapon* w = &rig.weapon("Weapon" + std::to_string(i), 8);
            rig.arm({w});
        }
    }
    rig.start();
    rig.player->SetWeapon(c.selected);
    // The counts are written after SetWeapon because a first selection makes a copy with a full
    // magazine, which would replace an earlier value. Empty slots are passed over, since slot()
    // dereferences what it finds.
    for (std::size_t i = 0; i < c.ammoLeft.size(); ++i)
        if (c.ammoLeft[i] >= 0) rig.slot(static_cast<int>(i)).ammoCount = c.ammoLeft[i];

    rig.player->NextWeapon();
    EXPECT_EQ(rig.player->weaponIndex, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Slots, NextWeaponChoice,
                         ::testing::Values(NextWeaponCase{"an empty special is skipped", {8, 0, 5}, 0, 2},
                                           NextWeaponCase{"past the last slot back to the default", {8, 0, 5}, 2, 0},
                                           NextWeaponCase{"an empty slot is skipped", {8, -1, 5}, 0, 2},
                                           NextWeaponCase{"the default even when empty", {0, 3, 0}, 1, 0},
                                           NextWeaponCase{"no second pass over the earlier slots", {8, 4, 6, 0}, 2, 0},
                                           NextWeaponCase{
                                               "a special with ammunition follows a special", {8, 4, 6}, 1, 2}));

TEST_F(WeaponSelection, NextWeaponShowsTheKeptMagazineOfTheNewSelectionWithItsReload) {
    KLVWeapon& rifle = rig.weapon("Rifle", 10);
    KLVWeapon& shotgun = rig.weapon("Shotgun", 8);
    rig.arm({&rifle, &shotgun});
    rig.start();

    rig.player->NextWeapon();
    // Slot 1 has just been selected and so holds a copy; the 3 belongs to that copy and has to
    // survive being put away.
    rig.slot(1).ammoCount = 3;
    rig.player->NextWeapon();
    // Slot 1 was the last one, so the selection went round to the rifle with its untouched 10
    // rounds.
    EXPECT_EQ(rig.activeAmmoSlots(), 10);
    // Selecting weapons has already played reload sounds; clearing them lets the count below cover
    // one switch.
    rig.clearPlays();

    rig.player->NextWeapon();
    EXPECT_EQ(rig.player->weaponIndex, 1);
    EXPECT_EQ(rig.slot(1).ammoCount, 3);
    EXPECT_EQ(rig.activeAmmoSlots(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(rig.iconPlays(i, "AmmoReload")) << i;
    EXPECT_EQ(rig.plays(shotgun.soundReload), 1);
}

TEST_F(WeaponSelection, WithOneSlotNextWeaponChangesAndPlaysNothing) {
    KLVWeapon& rifle = rig.weapon("Rifle", 10);
    rig.arm({&rifle});
    rig.start();
    KLVWeapon* copy = &rig.slot(0);
    copy->ammoCount = 4;
    // A fresh selection would start this count again and refresh the magazine, so both values
    // reveal a selection that should not happen.
    copy->fireRateCount = 0.5f;
    rig.clearPlays();

    rig.player->NextWeapon();
    EXPECT_EQ(rig.player->weaponIndex, 0);
    EXPECT_EQ(&rig.slot(0), copy);
    EXPECT_EQ(copy->fireRateCount, 0.5f);
    EXPECT_EQ(rig.plays(rifle.soundReload), 0);
}

TEST_F(WeaponSelection, ReloadingAnEmptySpecialPutsItAwayForTheDefaultWithoutRefilling) {
    KLVWeapon& rifle = rig.weapon("Rifle", 10);
    KLVWeapon& launcher = rig.weapon("Launcher", 4);
    KLVWeapon& shotgun = rig.weapon("Shotgun", 8);
    rig.arm({&rifle, &launcher, &shotgun});
    rig.start();
    rig.player->SetWeapon(2);
    rig.slot(2).ammoCount = 0;
    // The default is emptied too: if Reload(true) went on to refill it after the switch, its count
    // would be 10 and not 0, and the reload button would be hidden.
    rig.slot(0).ammoCount = 0;

    rig.player->Reload(true);
    EXPECT_EQ(rig.player->weaponIndex, 0);
    EXPECT_EQ(rig.slot(0).ammoCount, 0);
    EXPECT_EQ(rig.slot(2).ammoCount, 0);
    EXPECT_TRUE(rig.reloadButtonShown());
}

TEST_F(WeaponSelection, AnEmptyDefaultShowsTheReloadButtonUntilReloaded) {
    KLVWeapon& rifle = rig.weapon("Rifle", 6);
    rig.arm({&rifle});
    rig.start();
    EXPECT_FALSE(rig.reloadButtonShown());
    rig.slot(0).ammoCount = 0;
    // The argument decides whether rounds are added: false just brings the display up to date with
    // the count of 0, while true, further down, refills the magazine to 6.
    rig.player->Reload(false);
    EXPECT_TRUE(rig.reloadButtonShown());
    EXPECT_EQ(rig.activeAmmoSlots(), 0);
    rig.clearPlays();

    rig.player->Reload(true);
    EXPECT_EQ(rig.slot(0).ammoCount, 6);
    EXPECT_FALSE(rig.reloadButtonShown());
    EXPECT_EQ(rig.plays(rifle.soundReload), 1);
    EXPECT_EQ(rig.activeAmmoSlots(), 6);
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(rig.iconPlays(i, "AmmoReload")) << i;
}

TEST_F(WeaponSelection, WithoutAGameCanvasTheReloadButtonStaysHidden) {
    KLVWeapon& rifle = rig.weapon("Rifle", 6);
    rig.arm({&rifle});
    rig.start();
    // The level starts with its canvas and loses it afterwards, so the start itself runs as usual.
    rig.controller->gameCanvas = nullptr;
    rig.slot(0).ammoCount = 0;
    // The button is switched on by hand so that the result shows Reload(false) hiding it. An empty
    // default would otherwise bring the button up.
    rig.player->reloadObject->gameObject().setActive(true);
    rig.player->Reload(false);
    EXPECT_FALSE(rig.reloadButtonShown());
}

TEST_F(WeaponSelection, PickingUpAWeaponFillsAndSelectsANeverSelectedSlotAsACopy) {
    KLVWeapon& rifle = rig.weapon("Rifle", 10);
    KLVWeapon& launcher = rig.weapon("Launcher", 4);
    KLVWeapon& shotgun = rig.weapon("Shotgun", 7);
    rig.arm({&rifle, &launcher, &shotgun});
    KLVWeapon& pickup = rig.weapon("ShotgunPickup", 7);
    // A pickup finds its slot through the ammo icon, not the name: sharing the shotgun's picture
    // is what leads it to slot 2.
    pickup.ammoIcon = shotgun.ammoIcon;
    rig.start();
    // A leftover count on the template must not reach the copy, which is expected to start with 7
    // rounds.
    shotgun.ammoCount = 2;
    rig.clearPlays();

    // Sent by name, as an object in the scene would do it; other tests here call PickupWeapon
    // directly.
    rig.player->gameObject().sendMessage(Name("PickupWeapon"), MessageArg::of(&pickup));
    EXPECT_EQ(rig.player->weaponIndex, 2);
    EXPECT_NE(&rig.slot(2), &shotgun);
    EXPECT_TRUE(rig.slot(2).isCopy());
    EXPECT_EQ(rig.slot(2).ammoCount, 7);
    EXPECT_EQ(rig.activeAmmoSlots(), 7);
    EXPECT_EQ(rig.plays(shotgun.soundReload), 1);
}

// A fresh selection waits out its fire rate, however the weapon was chosen.
struct SwitchCase {
    const char* what;
    // A plain function pointer is enough because the lambdas in the table capture nothing and get
    // the rig and the pickup as arguments.
    void (*switchWeapon)(WeaponRig& rig, KLVWeapon& pickup);
    int selected;
    // The test framework finds this function by argument lookup and prints the case's name instead
    // of its raw bytes.
    friend void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.what; }
};

class SwitchWaitsTheFireRate : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(SwitchWaitsTheFireRate, NoShotUntilTheNewSelectionHasCountedItsFireRate) {
    WeaponRig rig;
    KLVWeapon& rifle = rig.weapon("Rifle", 10);
    KLVWeapon& shotgun = rig.weapon("Shotgun", 8);
    rifle.fireRate = shotgun.fireRate = 0.5f;
    rig.arm({&rifle, &shotgun});
    KLVWeapon& pickup = rig.weapon("ShotgunPickup", 8);
    pickup.ammoIcon = shotgun.ammoIcon;
    rig.start();
    // Both copies made and ready to fire; the default is selected.
    rig.player->NextWeapon();
    // One second is twice the fire rate of 0.5, so the shotgun's count is full before it is put
    // away.
    rig.game.stepSeconds(1);
    rig.player->NextWeapon();
    rig.game.stepSeconds(1);
    // Without a full count beforehand, the wait measured below could be left over from earlier
    // instead of coming from the switch.
    ASSERT_GE(rig.slot(1).fireRateCount, 0.5f);
    auto shoot = [&] { rig.controller->Shoot(rig.player); };

    GetParam().switchWeapon(rig, pickup);
    ASSERT_EQ(rig.player->weaponIndex, GetParam().selected);
    shoot();
    // The first attempt comes in the same frame as the switch, when no time has been counted yet.
    EXPECT_EQ(rig.player->shotCount, 0);
    int frames = 0;
    // The limit of 100 frames ends the loop if no shot comes at all.
    while (rig.player->shotCount == 0 && frames < 100) {
        rig.game.step();
        ++frames;
        shoot();
    }
    const float waited = static_cast<float>(frames) * rig.game.frameTime();
    // The small allowance absorbs float rounding in the product; the upper bound grants two
    // frames, because time passes in whole frames.
    EXPECT_GE(waited, 0.5f - 1e-4f);
    EXPECT_LE(waited, 0.5f + 2 * rig.game.frameTime());
}

INSTANTIATE_TEST_SUITE_P(
    Switches, SwitchWaitsTheFireRate,
    ::testing::Values(SwitchCase{"next weapon", [](WeaponRig& rig, KLVWeapon&) { rig.player->NextWeapon(); }, 1},
                      SwitchCase{"weapon pickup", [](WeaponRig& rig, KLVWeapon& p) { rig.player->PickupWeapon(&p); },
                                 1},
                      SwitchCase{"next weapon round to the default",
                                 [](WeaponRig& rig, KLVWeapon&) {
                                     // Goes to the shotgun, lets it become ready, then returns to
                                     // the rifle, whose own count must start again.
                                     rig.player->NextWeapon();
                                     rig.game.stepSeconds(1);
                                     rig.player->NextWeapon();
                                 },
                                 0}));

TEST_F(WeaponSelection, APickupMatchingNoSlotIsIgnored) {
    KLVWeapon& rifle = rig.weapon("Rifle", 10);
    rig.arm({&rifle});
    // The rig gives this template an icon of its own, so no slot matches it.
    KLVWeapon& stranger = rig.weapon("Stranger", 3);
    rig.start();
    // One round of ten makes an unwanted refill visible.
    rig.slot(0).ammoCount = 1;
    rig.clearPlays();

    rig.player->PickupWeapon(&stranger);
    EXPECT_EQ(rig.slot(0).ammoCount, 1);
    EXPECT_EQ(rig.plays(rifle.soundReload), 0);
}

TEST_F(WeaponSelection, TheScrollWheelSwitchesOnlyTheFirstPlayersWeapon) {
    KLVPlayer& second = rig.game.player("Player2");
    rig.controller->player2Object = &second;
    KLVWeapon& rifle = rig.weapon("Rifle", 10);
    KLVWeapon& shotgun = rig.weapon("Shotgun", 8);
    rig.arm({&rifle, &shotgun});
    // Both players carry two loaded weapons, so the second player's index would move as well if
    // the wheel reached that player.
    second.weapons = {Ref<KLVWeapon>(&rifle), Ref<KLVWeapon>(&shotgun)};
    rig.start();

    // The event waits in the input queue until the next step handles it.
    rig.game.input().post(InputEvent::wheel(1));
    rig.game.step();
    EXPECT_EQ(rig.player->weaponIndex, 1);
    EXPECT_EQ(second.weaponIndex, 0);
}

}  // namespace
}  // namespace Kelvane
