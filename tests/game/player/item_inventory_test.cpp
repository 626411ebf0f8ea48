// The item slots: storing collected items in the first free slot, the
// selection rules of the next item (including the fall to no selection while
// the icon keeps its picture), using the selected item, and the frame loop's
// use-item and next-item buttons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/image.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "game/targets/pickup.h"
#include "tests/game/player/weapon_rig.h"

namespace Kelvane {
namespace {

using namespace Engine;
using Testing::WeaponRig;

// Item slots are driven through the player's PickupItem, NextItem and UseItem, and at the end
// through each player's buttons. Every item gets a sprite of its own, so the picture in the icon
// tells which item was shown last. Tests size or fill the slots before the rig's start, because
// set-up makes the first selection from them. An itemIndex of -1 means that nothing is selected;
// the icon may still be visible then, so index and icon are checked separately.
struct ItemLevel {
    ItemLevel() {
        rig.arm({&rig.weapon("Rifle", 10)});
        icon = &rig.game.uiPath(*rig.interface, "InventoryItems/Icon").gameObject().addComponent<Image>();
        icon->setRaycastTarget(false);
        slotText = &rig.game.text(*rig.interface, "InventoryItems/ButtonNext/Text", "-");
    }

    // An item template named by one letter, with its own icon.
    KLVPickup& item(char name, int health = 0) {
        // Each call makes a new template and sprite, so two items given the same letter are still
        // different objects.
        KLVPickup& p = rig.game.prefab(std::string(1, name)).addComponent<KLVPickup>();
        p.itemIcon = Sprite::create(8, 8);
        p.healthPickup = health;
        return p;
    }
    // Slots from a pattern: a letter is an item, '.' an empty slot.
    void slots(std::string_view pattern) {
        // Adds to the slots already there. An empty slot counts towards the size: "A.C" gives
        // three slots, with the middle one null.
        for (char c : pattern) rig.player->items.emplace_back(c == '.' ? nullptr : &item(c));
    }
    // A negative index turns into a huge std::size_t, for which at() throws instead of reading
    // outside the list.
    const KLVPickup* slot(int i) const { return rig.player->items.at(static_cast<std::size_t>(i)).get(); }
    bool iconShown() const { return icon->gameObject().activeSelf(); }
    // The slot must be occupied, as its item is dereferenced.
    bool iconShows(int i) const { return icon->sprite() == slot(i)->itemIcon; }

    WeaponRig rig;
    Image* icon = nullptr;
    Text* slotText = nullptr;
};

class Inventory : public ::testing::Test, public ItemLevel {};

TEST(InventorySelection, NextItemFollowsTheSlotRules) {
    struct Case {
        const char* slots;
        int atSetUp;            // the selection the player's set-up makes
        int from;               // then selected by hand
        std::vector<int> next;  // itemIndex after each NextItem
    };
    // In "A.C" the empty slot 1 is passed over, from 0 to 2, and the next call wraps to 0. In
    // ".B." no other slot holds an item, so the selection falls from 1 to -1, and the call after
    // that starts afresh and finds 1 again. With no items the index stays at -1, whether there are
    // three slots or none.
    const Case cases[] = {
        {"ABC", 0, 0, {1, 2, 0, 1}}, {".B.", 1, 1, {-1, 1, -1}},  // no wrap to slots before the old one
        {"XA.", 0, 1, {0}},          {".BC", 1, 2, {1}},          // the last slot wraps to the first occupied
        {"A.C", 0, 0, {2, 0}},       {"...", -1, -1, {-1, -1}},  {"", -1, -1, {-1}},
    };
    for (const Case& c : cases) {
        ItemLevel level;
        level.slots(c.slots);
        level.rig.start();
        KLVPlayer& player = *level.rig.player;
        ASSERT_EQ(player.itemIndex, c.atSetUp) << c.slots;
        player.itemIndex = c.from;
        // Changing the index by hand does not touch the icon, so this is still the picture chosen
        // at set-up. It is the one to expect until a call selects an item.
        AssetRef<Sprite> shown = level.icon->sprite();
        for (std::size_t step = 0; step < c.next.size(); ++step) {
            player.NextItem();
            const int now = c.next[step];
            EXPECT_EQ(player.itemIndex, now) << c.slots << " step " << step;
            if (now >= 0) {
                shown = level.slot(now)->itemIcon;
                EXPECT_TRUE(level.iconShown()) << c.slots;
                EXPECT_EQ(level.slotText->text(), std::to_string(now)) << c.slots << " step " << step;
            }
            // With no selection the icon keeps the last picture shown.
            EXPECT_EQ(level.icon->sprite(), shown) << c.slots << " step " << step;
        }
    }
}

TEST_F(Inventory, ItemsFillTheLowestFreeSlotAndAFullInventoryLeavesTheIndexAtItsSize) {
    rig.player->items.resize(3);
    rig.start();
    EXPECT_EQ(rig.player->itemIndex, -1);
    // The icon may be hidden or merely have no picture; either counts as showing nothing.
    EXPECT_FALSE(iconShown() && icon->sprite());

    KLVPickup* stored[] = {&item('A'), &item('B'), &item('C')};
    ASSERT_TRUE(rig.player->PickupItem(stored[0]));
    EXPECT_EQ(slot(0), stored[0]);
    EXPECT_EQ(rig.player->itemIndex, 0);
    EXPECT_TRUE(iconShown() && iconShows(0));
    EXPECT_EQ(slotText->text(), "0");

    rig.player->UseItem();  // frees slot 0 again
    // With slot 0 free again, B goes to 0, C to 1 and A to 2. Each pickup selects the slot it
    // filled, so the index ends at 2.
    ASSERT_TRUE(rig.player->PickupItem(stored[1]));
    ASSERT_TRUE(rig.player->PickupItem(stored[2]));
    ASSERT_TRUE(rig.player->PickupItem(stored[0]));
    EXPECT_EQ(slot(0), stored[1]);
    EXPECT_EQ(slot(2), stored[0]);
    EXPECT_EQ(rig.player->itemIndex, 2);

    EXPECT_FALSE(rig.player->PickupItem(&item('D')));
    // A failed pickup leaves the index at 3, one past the last slot, and all slots as they were.
    // NextItem has to accept that value and return to slot 0.
    EXPECT_EQ(rig.player->itemIndex, 3);
    EXPECT_EQ(slot(0), stored[1]);
    EXPECT_EQ(slot(1), stored[2]);
    EXPECT_EQ(slot(2), stored[0]);
    rig.player->NextItem();
    EXPECT_EQ(rig.player->itemIndex, 0);
}

TEST_F(Inventory, UsingTheOnlyItemHidesTheIconAndLeavesNoSelection) {
    slots("A..");
    rig.start();
    ASSERT_TRUE(iconShown());
    rig.player->UseItem();
    EXPECT_FALSE(iconShown());
    EXPECT_EQ(slot(0), nullptr);
    EXPECT_EQ(rig.player->itemIndex, -1);
}

TEST_F(Inventory, UsingWithNoSelectionOnlyHidesTheIcon) {
    slots(".B.");
    rig.start();
    rig.player->NextItem();  // falls to no selection
    ASSERT_EQ(rig.player->itemIndex, -1);
    // B's picture is still visible although nothing is selected. UseItem then hides it and must
    // leave B in its slot.
    ASSERT_TRUE(iconShown());
    rig.player->UseItem();
    EXPECT_FALSE(iconShown());
    EXPECT_NE(slot(1), nullptr);
    rig.player->NextItem();
    EXPECT_EQ(rig.player->itemIndex, 1);
    EXPECT_TRUE(iconShown() && iconShows(1));
}

TEST_F(Inventory, AHealthPackHealsOnlyThePointsRegained) {
    rig.player->items = {&item('H', 2)};
    rig.start();
    // Set after the start, one point below the full 10. A pack worth 2 can therefore give back
    // only one point, and only the last icon, index 9, may play its gain animation.
    rig.player->health = 9;
    rig.player->UseItem();
    EXPECT_EQ(rig.player->health, 10);
    Transform& grid = *rig.interface->find("HealthGrid");
    ASSERT_EQ(grid.childCount(), 10);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(Testing::isPlaying(*grid.child(i)->find("HealthIcon"), "HealthGain"), i == 9) << "icon " << i;
    }
}

TEST_F(Inventory, AnItemWithBothIsThrownFromThePlayerAndHeals) {
    GameObject& grenade = rig.game.prefab("Grenade");
    KLVPickup& both = item('G', 3);
    both.throwablePickup = &grenade;
    rig.player->items = {&both};
    rig.player->health = 5;
    // A position away from the origin, so a grenade created at the default place would be noticed.
    rig.player->transform().setPosition({1, 2, 3});
    rig.start();
    // Lowered after set-up has run with 5, so the pack's 3 points bring the health to 2 + 3 = 5.
    rig.player->health = 2;
    rig.player->UseItem();
    EXPECT_EQ(rig.player->health, 5);
    int clones = 0;
    for (GameObject* root : rig.game.world().rootObjects()) {
        // The template itself and other root objects are passed over; only instances carry the
        // "(Clone)" ending.
        if (root->name() != "Grenade(Clone)") continue;
        ++clones;
        EXPECT_EQ(root->transform().position(), (Vec3{1, 2, 3}));
    }
    EXPECT_EQ(clones, 1);
    rig.player->UseItem();  // the slot is empty now
    EXPECT_EQ(rig.player->health, 5);
}

TEST_F(Inventory, TheFrameLoopUsesAndSelectsItemsByEachPlayersButtons) {
    slots("AB");
    KLVPlayer& second = rig.game.player("Player2");
    rig.controller->player2Object = &second;
    second.items = {&item('C'), &item('D')};
    // Button names of its own keep the players apart: each tap below must change one player's
    // slots or index and leave the other's alone.
    second.useItemButton = "UseItemPlayer2";
    second.nextItemButton = "NextItemPlayer2";
    rig.start();

    rig.game.tap(rig.player->nextItemButton);
    EXPECT_EQ(rig.player->itemIndex, 1);
    EXPECT_EQ(second.itemIndex, 0);
    rig.game.tap(second.useItemButton);
    EXPECT_EQ(second.items[0].get(), nullptr);
    // Using C empties slot 0, and the selection moves on to D in slot 1.
    EXPECT_EQ(second.itemIndex, 1);
    EXPECT_NE(slot(0), nullptr);
    rig.game.tap(rig.player->useItemButton);
    EXPECT_EQ(slot(1), nullptr);
    // The first player used B in the last slot, so the selection wraps to A in slot 0.
    EXPECT_EQ(rig.player->itemIndex, 0);
    // Slot 1 is the last slot here, so the search wraps to the first occupied one, which is slot 1
    // again. In the pattern ".B." slot 1 is not the last, and there the selection falls to -1.
    rig.game.tap(second.nextItemButton);
    EXPECT_EQ(second.itemIndex, 1);  // the only item left
}

}  // namespace
}  // namespace Kelvane
