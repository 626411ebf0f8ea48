// The ammunition grid: one slot per round of the selected weapon, slots cloned
// from "Ammo" when the grid is too small and never destroyed, the cell size
// from the icon's picture, and the magazine shown after a reload.
#include <gtest/gtest.h>

#include "engine/ui/grid_layout.h"
#include "engine/ui/image.h"
#include "tests/game/player/weapon_rig.h"

namespace Kelvane {
namespace {

using namespace Engine;
using Testing::WeaponRig;

class AmmoDisplay : public ::testing::Test {
protected:
    const AssetRef<Sprite>& iconOf(int slot) {
        return rig.ammoSlot(slot).find("AmmoIcon")->gameObject().getComponent<Image>()->sprite();
    }
    Vec2 cellSize() { return rig.ammoGrid->gameObject().getComponent<GridLayoutGroup>()->cellSize(); }

    WeaponRig rig;
};

TEST_F(AmmoDisplay, TheGridGrowsFromTenToTwelveSlotsAndKeepsThemWhenShrinkingToSix) {
    KLVWeapon& rifle = rig.weapon("Rifle", 10, 16, 24);
    KLVWeapon& minigun = rig.weapon("Minigun", 12, 10, 30);
    KLVWeapon& shotgun = rig.weapon("Shotgun", 6, 20, 20);
    rig.arm({&rifle, &minigun, &shotgun});
    Transform& ammo = *rig.ammoGrid->find("Ammo");
    ammo.setLocalScale({2, 2, 1});
    rig.start();
    ASSERT_EQ(rig.ammoGrid->childCount(), 10);
    EXPECT_EQ(cellSize(), (Vec2{16, 24}));

    rig.player->SetWeapon(1);
    ASSERT_EQ(rig.ammoGrid->childCount(), 12);
    EXPECT_EQ(rig.activeAmmoSlots(), 12);
    EXPECT_EQ(cellSize(), (Vec2{10, 30}));
    for (int i = 0; i < 12; ++i) EXPECT_EQ(iconOf(i), minigun.ammoIcon) << i;
    for (int i = 10; i < 12; ++i) {
        EXPECT_EQ(rig.ammoSlot(i).position(), ammo.position()) << i;
        EXPECT_EQ(rig.ammoSlot(i).localScale(), (Vec3{2, 2, 1})) << i;
    }

    rig.player->SetWeapon(2);
    ASSERT_EQ(rig.ammoGrid->childCount(), 12);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(rig.ammoSlot(i).gameObject().activeSelf(), i < 6) << i;
    for (int i = 0; i < 6; ++i) EXPECT_EQ(iconOf(i), shotgun.ammoIcon) << i;
    EXPECT_EQ(cellSize(), (Vec2{20, 20}));
}

TEST_F(AmmoDisplay, ReloadWithoutRefillShowsTheRoundsLeftAndReplaysTheirIcons) {
    KLVWeapon& rifle = rig.weapon("Rifle", 10);
    rig.arm({&rifle});
    rig.start();
    rig.slot(0).ammoCount = 4;
    rig.player->SetWeapon(0);
    rig.player->Reload(false);

    for (int i = 0; i < 10; ++i) EXPECT_EQ(rig.ammoSlot(i).gameObject().activeSelf(), i < 4) << i;
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(rig.iconPlays(i, "AmmoReload")) << i;
}

// A weapon without clips hides each spent round's icon (see the shooting
// tests), so a reload must show the filled rounds again by itself.
TEST_F(AmmoDisplay, WithoutAReloadAnimationTheFilledSlotsAreShownAtOnce) {
    KLVWeapon& rifle = rig.weapon("Rifle", 10);
    rifle.ammoReloadAnimation = nullptr;
    rig.arm({&rifle});
    rig.start();
    rig.slot(0).ammoCount = 4;
    rig.ammoSlot(1).gameObject().setActive(false);
    rig.player->Reload(false);

    for (int i = 0; i < 10; ++i) EXPECT_EQ(rig.ammoSlot(i).gameObject().activeSelf(), i < 4) << i;
    EXPECT_FALSE(rig.iconPlays(0, "AmmoReload"));
}

}  // namespace
}  // namespace Kelvane
