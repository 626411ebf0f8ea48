// The pick-up ray: holding the shoot button with the crosshair on a pickup or
// a branch arrow sends "Pickup" with the player, within 1000 units, to the
// struck object only when it is itself a pickup or an arrow.
#include <gtest/gtest.h>

#include "engine/physics/box_collider.h"
#include "game/flow/waypoint_arrow.h"
#include "game/targets/pickup.h"
#include "tests/game/player/weapon_rig.h"

namespace Kelvane {
namespace {

using namespace Engine;
using Testing::WeaponRig;

// Counts "Pickup" and keeps the player it came with. (Pickups below are
// spawned: in play from the start, not waiting for their waypoint.)
class PickupProbe : public Component {
    KLV_COMPONENT(PickupProbe, Component)
public:
    int received = 0;
    KLVPlayer* from = nullptr;
    void Pickup(KLVPlayer* player) {
        ++received;
        from = player;
    }
    static void describe(ClassBuilder<PickupProbe>& c) { c.handler<&PickupProbe::Pickup>("Pickup"); }
};
KLV_DEFINE_COMPONENT(PickupProbe)

class PickUp : public ::testing::Test {
protected:
    PickUp() { rig.arm({&rig.weapon("Rifle", 10)}); }

    // A box straight ahead of the camera, at the screen's centre.
    GameObject& box(std::string name, float distance, Transform* parent = nullptr) {
        GameObject& o = rig.game.object(std::move(name), parent);
        o.transform().setPosition({0, 0, distance});
        o.addComponent<BoxCollider>().size = {2, 2, 0.5f};
        return o;
    }

    WeaponRig rig;
};

TEST_F(PickUp, ReachesPickupsAndArrowsWithinAThousandUnits) {
    struct Case {
        const char* kind;
        float distance;  // of the near face
        int expected;
    };
    for (const Case& c : {Case{"pickup", 999, 1}, Case{"pickup", 1001, 0}, Case{"arrow", 999, 1},
                          Case{"arrow", 1001, 0}, Case{"plain", 10, 0}}) {
        WeaponRig level;
        level.arm({&level.weapon("Rifle", 10)});
        GameObject& o = level.game.object("Thing");
        o.transform().setPosition({0, 0, c.distance + 0.25f});
        o.addComponent<BoxCollider>().size = {2, 2, 0.5f};
        if (std::string_view(c.kind) == "pickup") o.addComponent<KLVPickup>().isSpawned = true;
        if (std::string_view(c.kind) == "arrow") o.addComponent<KLVWaypointArrow>();
        auto& probe = o.addComponent<PickupProbe>();
        level.start();
        level.controller->PickUpItem(level.player);
        EXPECT_EQ(probe.received, c.expected) << c.kind << " at " << c.distance;
        if (c.expected) {
            EXPECT_EQ(probe.from, level.player);
        }
    }
}

TEST(PickUpAncestors, OnlyTheStruckObjectCountsButItsAncestorsHearIt) {
    // {pickup on the holder, pickup on the struck child} -> "Pickup" heard by {holder, child}
    struct Case {
        bool holderIsPickup, partIsPickup;
        int holderHears, partHears;
    };
    for (const Case& c : {Case{true, false, 0, 0}, Case{false, true, 1, 1}}) {
        WeaponRig level;
        level.arm({&level.weapon("Rifle", 10)});
        GameObject& holder = level.game.object("Holder");
        if (c.holderIsPickup) holder.addComponent<KLVPickup>().isSpawned = true;
        auto& holderProbe = holder.addComponent<PickupProbe>();
        GameObject& part = level.game.object("Part", &holder.transform());
        part.transform().setPosition({0, 0, 10});
        part.addComponent<BoxCollider>().size = {2, 2, 0.5f};
        if (c.partIsPickup) part.addComponent<KLVPickup>().isSpawned = true;
        auto& partProbe = part.addComponent<PickupProbe>();
        level.start();
        level.controller->PickUpItem(level.player);
        EXPECT_EQ(holderProbe.received, c.holderHears) << c.holderIsPickup << c.partIsPickup;
        EXPECT_EQ(partProbe.received, c.partHears) << c.holderIsPickup << c.partIsPickup;
    }
}

TEST_F(PickUp, HoldingTheShootButtonPicksUpEveryFrameEvenWithAnEmptyMagazine) {
    GameObject& o = box("Medkit", 10);
    // Collected before and shown again: it stays in sight and ignores "Pickup".
    auto& pickup = o.addComponent<KLVPickup>();
    pickup.isSpawned = true;
    pickup.isPickedup = true;
    auto& probe = o.addComponent<PickupProbe>();
    rig.start();
    rig.slot(0).ammoCount = 0;

    rig.game.press(rig.player->shootButton);
    rig.game.step(3);
    EXPECT_EQ(probe.received, 3);
    rig.game.release(rig.player->shootButton);
    rig.game.step(2);
    EXPECT_EQ(probe.received, 3);
}

}  // namespace
}  // namespace Kelvane
