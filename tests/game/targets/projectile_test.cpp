// Projectiles: the flight along their own axes with gravity on the upward
// speed, the test against the player (body or head, cover, the victim of two
// players, the hurt window) and the swept line of every other projectile with
// the messages of an instant shot.
#include <gtest/gtest.h>

#include "engine/physics/box_collider.h"
#include "engine/ui/image.h"
#include "game/player/weapon.h"
#include "game/targets/destroyable.h"
#include "game/targets/projectile.h"
#include "tests/game/fixture/level_rig.h"
#include "tests/game/targets/message_recorder.h"

namespace Kelvane {
namespace {

using namespace Engine;
using Testing::GameWorld;
using Testing::MessageRecorder;

// Tests add their projectiles and targets first and then call game.start() themselves, so fields
// such as the speed range are in place before the first frame.
class Projectile : public ::testing::Test, protected Testing::LevelRig {
protected:
    Projectile() {
        controller->startDelay = 0;
        player->hurtTime = 0;
        // The hurt overlay sits under the game canvas by this name and carries an image; the tests
        // that build their own world for the hurt effect repeat the same setup.
        overlay = &game.uiPath(addGameCanvas(), "HurtEffect");
        overlay->gameObject().addComponent<Image>();
        spark = &game.prefab("Spark");
    }

    // A projectile in the scene at `from`, turned by `euler`, at a fixed
    // speed, leaving a spark where it ends.
    KLVProjectile& shot(Vec3 from, Vec3 euler, float speed) {
        GameObject& o = game.object("Shot");
        o.transform().setPosition(from);
        o.transform().setEulerAngles(euler);
        auto& p = o.addComponent<KLVProjectile>();
        // Equal ends leave the draw one possible result, so a test can work out the position in
        // every frame.
        p.speedRange = {speed, speed};
        p.hitEffect = spark;
        return p;
    }
    // Aimed at player 1, as an enemy's attack launches it.
    KLVProjectile& atPlayer(Vec3 from, float speed, int damage = 2) {
        KLVProjectile& p = shot(from, {0, 0, 0}, speed);
        // The shooter stays unset, which makes this an enemy's projectile with its own damage.
        p.currentTarget = &player->transform();
        p.damage = damage;
        return p;
    }
    BoxCollider& box(std::string name, Vec3 at, Vec3 size, Transform* parent = nullptr) {
        GameObject& o = game.object(std::move(name), parent);
        // A world position, even under a parent: a box at (0, 0, 10) below an enemy at (0, 0, 10)
        // lies at the enemy's own centre, not at z = 20.
        o.transform().setPosition(at);
        auto& collider = o.addComponent<BoxCollider>();
        collider.size = size;
        return collider;
    }
    KLVWeapon& arm(float damage) {
        KLVWeapon& w = game.prefab("Rifle").addComponent<KLVWeapon>();
        w.damage = damage;
        // Replaces the player's whole weapon list, leaving this one weapon.
        player->weapons = {Ref<KLVWeapon>(&w)};
        return w;
    }
    // Counts the projectiles that ended with their effect. One that is still flying, or that
    // missed, adds nothing.
    int sparks() {
        int n = 0;
        for (GameObject* root : game.world().rootObjects()) n += root->name() == "Spark(Clone)";
        return n;
    }
    bool hurtShown() const { return overlay->gameObject().activeSelf(); }

    Transform* overlay = nullptr;
    GameObject* spark = nullptr;
};

TEST_F(Projectile, FliesAlongItsOwnAxesAndGravityBendsOnlyTheUpwardSpeed) {
    // Straight: turned to face +X, no arc.
    KLVProjectile& straight = shot({0, 0, 0}, {0, 90, 0}, 30);
    // Arc: facing +Z, thrown up at 5 with full gravity.
    KLVProjectile& arc = shot({0, 0, 100}, {0, 0, 0}, 10);
    arc.throwUpwards = 5;
    arc.gravityModifier = 1;
    game.start();

    float highest = 0;
    int risingFrames = 0;
    for (int frame = 1; frame <= 120; ++frame) {
        const float arcBefore = arc.transform().position().y;
        game.step();
        const float t = frame * game.frameTime();
        const Vec3 s = straight.transform().position();
        EXPECT_NEAR(s.x, 30 * t, 1e-3f) << "frame " << frame;
        EXPECT_NEAR(s.y, 0, 1e-5f);
        EXPECT_NEAR(s.z, 0, 1e-4f);
        EXPECT_NEAR(arc.transform().position().z, 100 + 10 * t, 1e-3f);
        // The field itself is the current upward speed, and gravity lowers it as the flight goes
        // on: after one second it is 5 - 9.81 = -4.81.
        EXPECT_NEAR(arc.throwUpwards, 5 - 9.81f * t, 1e-3f);
        const float y = arc.transform().position().y;
        if (y > arcBefore) ++risingFrames;
        highest = std::max(highest, y);
    }
    EXPECT_EQ(straight.speed, 30);
    // Rising for about 5 / 9.81 s, up to about 5² / (2 × 9.81), then falling.
    EXPECT_NEAR(risingFrames, 31, 1);
    // The exact height is about 1.27. Moving frame by frame can miss it by about half a frame at 5
    // units a second, 0.04, which the tolerance of 0.05 covers.
    EXPECT_NEAR(highest, 25 / (2 * 9.81f), 0.05f);
    EXPECT_LT(arc.transform().position().y, 0);
}

TEST_F(Projectile, TheSpeedIsDrawnOnceFromItsRange) {
    KLVProjectile& p = shot({0, 0, 0}, {0, 0, 0}, 0);
    // Replaces the fixed speed of 0 before the start, when no speed has been drawn yet.
    p.speedRange = {10, 20};
    game.start();
    game.step();
    const float drawn = p.speed;
    EXPECT_GE(drawn, 10);
    EXPECT_LE(drawn, 20);
    game.step(10);
    // Compared exactly: a new draw in one of the ten later frames would almost surely give another
    // number.
    EXPECT_EQ(p.speed, drawn);
    // One frame and then ten more, all at the drawn speed, make eleven.
    EXPECT_NEAR(p.transform().position().z, 11 * game.frameTime() * drawn, 1e-3f);
}

// The victim of an enemy's projectile: the healthier of two players, player
// 2 on a tie; inside the hurt window nobody loses health but the blow shows.
TEST_F(Projectile, AProjectileReachingThePlayerHurtsTheVictimAndShowsTheHurtEffect) {
    struct Case {
        const char* what;
        int playerHealth;
        int secondHealth;  // -1: one player
        float hurtTimeCount;
        int playerAfter, secondAfter;
    };
    for (const Case c :
         {Case{"one player", 5, -1, 0, 3, -1}, Case{"a tie goes to player 2", 5, 5, 0, 5, 3},
          Case{"the healthier first player", 5, 4, 0, 3, 4}, Case{"inside the hurt window", 5, -1, 0.5f, 5, -1}}) {
        SCOPED_TRACE(c.what);
        GameWorld local;
        KLVGameController& gc = local.controller();
        gc.startDelay = 0;
        KLVPlayer& first = local.player();
        first.hurtTime = 0;
        first.health = c.playerHealth;
        gc.playerObject = &first;
        KLVPlayer* second = nullptr;
        // With -1 the controller gets no second player, and the choice of a victim has one
        // candidate.
        if (c.secondHealth >= 0) {
            second = &local.player("Player2");
            second->health = c.secondHealth;
            gc.player2Object = second;
        }
        Transform& canvas = local.canvas("GameCanvas");
        gc.gameCanvas = &canvas;
        Transform& hurt = local.uiPath(canvas, "HurtEffect");
        hurt.gameObject().addComponent<Image>();
        GameObject& o = local.object("Shot");
        o.transform().setPosition({0, 0, -5});
        auto& p = o.addComponent<KLVProjectile>();
        p.speedRange = {60, 60};  // one unit a frame
        p.damage = 2;
        p.currentTarget = &first.transform();
        // The reference turns false once the object is destroyed, so the test can ask about the
        // projectile after it is gone.
        const Ref<GameObject> flying(&o);
        local.start();
        local.step();
        // Set after the first frame. The five frames that follow last about 0.08 s, far less than
        // the 0.5 s of the window case, so the window is still open at the hit.
        first.hurtTimeCount = c.hurtTimeCount;

        // Together with the first frame this makes four units, from z = -5 to -1, which is still
        // outside the hit distance of 0.5. The fifth frame reaches the player at 0.
        local.step(3);
        EXPECT_FALSE(hurt.gameObject().activeSelf()) << "still on its way";
        local.step(2);
        EXPECT_EQ(first.health, c.playerAfter);
        if (second) {
            EXPECT_EQ(second->health, c.secondAfter);
        }
        // Expected in every case, also inside the hurt window, where no health is lost.
        EXPECT_TRUE(hurt.gameObject().activeSelf());
        EXPECT_FALSE(flying) << "destroyed in the frame it hits";
    }
}

TEST_F(Projectile, TheHeadCountsAsMuchAsTheBodyButOnlyFramePositionsAreTested) {
    // The head is two units above the body, so the projectile flying at that height stays well
    // outside the body's hit distance and can hit through the head alone.
    Transform& head = game.object("Head", &player->transform()).transform();
    head.setLocalPosition({0, 2, 0});
    player->playerHead = &head;
    KLVProjectile& atHead = atPlayer({0, 2, -5}, 60);
    // Two units a frame: at -1 and then at 1, never within 0.5 of the body.
    KLVProjectile& past = atPlayer({0, 0, -5}, 120);
    // Taken before the frames run, since the projectile itself may be gone afterwards.
    const Ref<GameObject> passing(&past.gameObject());
    const Ref<GameObject> toHead(&atHead.gameObject());
    game.start();
    game.step(6);
    EXPECT_FALSE(toHead);
    // One blow of 2 from 10. If the second projectile had hit as well, this would be 6.
    EXPECT_EQ(player->health, 8);
    ASSERT_TRUE(passing) << "a path through the hit sphere between two frames misses";
    // Six frames of two units lead from -5 to 7, past the player.
    EXPECT_GT(past.transform().position().z, 5);
    // Comes from the hit on the head; the projectile that missed left none.
    EXPECT_EQ(sparks(), 1);
}

TEST_F(Projectile, WhileThePlayerHidesAnEnemyProjectileStrikesTheCoverInstead) {
    struct Case {
        float coverHealth;
        bool coverStands;
    };
    for (const Case c : {Case{10, true}, Case{2, false}}) {
        GameWorld local;
        KLVGameController& gc = local.controller();
        gc.startDelay = 0;
        KLVPlayer& hider = local.player();
        gc.playerObject = &hider;
        GameObject& crate = local.object("Crate");
        // The crate stands in the flight path, one unit before the player, yet the projectile is
        // expected to end at the player's position.
        crate.transform().setPosition({0, 0, -1});
        crate.addComponent<BoxCollider>();
        auto& cover = crate.addComponent<KLVDestroyable>();
        cover.health = c.coverHealth;
        cover.hitEffect = &local.prefab("Splinters");
        // With attaching off the effect becomes a root object, which is where the loop below looks
        // for it.
        cover.attachHitEffect = false;
        GameObject& o = local.object("Shot");
        o.transform().setPosition({0, 0, -5});
        auto& p = o.addComponent<KLVProjectile>();
        p.speedRange = {60, 60};
        p.damage = 2;
        p.currentTarget = &hider.transform();
        local.start();
        hider.hidingObject = &cover;

        // Five frames of one unit take the projectile from -5 to the player at 0.
        local.step(5);
        EXPECT_EQ(hider.health, 10) << "the player behind cover is not hurt";
        EXPECT_EQ(cover.health, c.coverHealth - 2);
        // A damage of 2 leaves the first cover at 8 and standing, and brings the second from 2 to
        // 0, which makes it inactive.
        EXPECT_EQ(crate.activeSelf(), c.coverStands);
        int splinters = 0;
        for (GameObject* root : local.world().rootObjects()) {
            if (root->name() != "Splinters(Clone)") continue;
            ++splinters;
            // The origin is where the player is; the crate's own position is z = -1.
            EXPECT_EQ(root->transform().position(), (Vec3{0, 0, 0})) << "the cover's effect where the projectile ended";
        }
        EXPECT_EQ(splinters, 1);
    }
}

TEST_F(Projectile, APlayersProjectileSendsTheMessagesOfAShotWithTheWeaponsDamageTimesTheArea) {
    arm(3);
    GameObject& enemy = game.object("Enemy");
    enemy.transform().setPosition({0, 0, 10});
    // Sits on the same object as the destroyable, so both get the messages: the recorder shows
    // what was sent and the destroyable shows the effect.
    auto& recorder = enemy.addComponent<MessageRecorder>();
    auto& d = enemy.addComponent<KLVDestroyable>();
    d.health = 100;
    BoxCollider& headBox = box("Head", {0, 0, 10}, {1, 1, 1}, &enemy.transform());
    Types::DamageArea head;
    head.hitArea = &headBox;
    // The two multipliers differ so that a mix-up shows: 2 scales the damage, 3 is passed on in
    // its own message.
    head.damageMultiplier = 2;
    head.bonusMultiplier = 3;
    d.damageAreas = {head};
    KLVProjectile& p = shot({0, 0, 0}, {0, 0, 0}, 120);
    p.currentTarget = &headBox.transform();
    p.shotByPlayer = player;
    p.damage = 1;  // the weapon's damage counts, not this
    game.start();
    // At two units a frame the projectile goes from 8 to 10 in the fifth frame and so meets the
    // box, whose near face is at 9.5. The sixth frame is to spare.
    game.step(6);

    const std::vector<std::string> expected{"HitObject", "SetHitter", "SetBonusMultiplier", "ChangeHealth"};
    // Compares order as well as content: the hitter and the bonus multiplier must arrive before
    // the health change.
    EXPECT_EQ(recorder.names(), expected);
    ASSERT_EQ(recorder.entries.size(), 4u);
    EXPECT_EQ(recorder.entries[0].subject, &headBox);
    EXPECT_EQ(recorder.entries[1].subject, player);
    EXPECT_EQ(recorder.entries[2].number, 3);
    // The weapon's 3 times the area's 2, sent as a negative change, which takes the health from
    // 100 to 94. The projectile's own 1 would have given -2.
    EXPECT_EQ(recorder.entries[3].number, -6);
    EXPECT_EQ(d.health, 94);
    EXPECT_EQ(player->hitCount, 1);
    EXPECT_EQ(sparks(), 1);
}

TEST_F(Projectile, AFastProjectileIsCaughtByAThinWallThroughItsSweptLine) {
    box("Wall", {0, 0, 8}, {4, 4, 0.05f});
    // In one frame it goes from z = 3 to 13, while the wall fills about 7.975 to 8.025. Neither
    // end touches the wall, so a test of positions alone would miss it.
    KLVProjectile& p = shot({0, 0, 3}, {0, 0, 0}, 600);  // ten units a frame
    const Ref<GameObject> flying(&p.gameObject());
    game.start();
    game.step();
    EXPECT_FALSE(flying);
    ASSERT_EQ(sparks(), 1);
    for (GameObject* root : game.world().rootObjects()) {
        if (root->name() == "Spark(Clone)") {
            // The effect appears at the end of the frame's move, not at the wall at 8.
            EXPECT_NEAR(root->transform().position().z, 13, 1e-3f);
        }
    }
    EXPECT_EQ(player->hitCount, 0) << "a wall has no damage areas";
}

// A kill is a kill: the shooter is recorded before the damage, so a first
// hit that kills pays the bonus; a projectile with no shooter deals its own
// damage and records nobody.
TEST_F(Projectile, AKillingFirstHitPaysTheBonusAndAProjectileWithoutShooterDealsItsOwnDamage) {
    arm(3);
    struct Target {
        KLVDestroyable* destroyable;
        KLVProjectile* projectile;
    };
    // Builds a target and its projectile in a lane of their own at x. The lanes are 5 apart and
    // the boxes 1 wide, so neither projectile can meet the other's target.
    auto target = [&](std::string name, float x, float health, bool byPlayer) {
        BoxCollider& body = box(std::move(name), {x, 0, 10}, {1, 1, 1});
        auto& d = body.gameObject().addComponent<KLVDestroyable>();
        d.health = health;
        d.bonus = 100;
        KLVProjectile& p = shot({x, 0, 0}, {0, 0, 0}, 120);
        p.currentTarget = &body.transform();
        p.damage = 4;
        if (byPlayer) p.shotByPlayer = player;
        return Target{&d, &p};
    };
    // The weapon's damage of 3 is just enough for a health of 3, so the very first hit kills.
    const Target killed = target("Killed", 0, 3, true);
    const Target hurt = target("Hurt", 5, 10, false);
    game.start();
    game.step(6);

    EXPECT_TRUE(killed.destroyable->isDead);
    EXPECT_EQ(player->score, 100);
    // 10 less the projectile's own 4. The weapon's 3 would have left 7.
    EXPECT_EQ(hurt.destroyable->health, 6);
    EXPECT_FALSE(hurt.destroyable->hitByPlayer);
    EXPECT_EQ(player->hitCount, 1) << "only the player's own projectile counts a hit";
}

}  // namespace
}  // namespace Kelvane
