// Shooting: the fire-rate gate, the magazine, pellets and the messages to
// what they hit, damage areas, accuracy, recoil, effects and sounds.
#include <gtest/gtest.h>

#include <set>

#include "engine/animation/animation.h"
#include "engine/audio/headless_audio_backend.h"
#include "engine/input/input.h"
#include "engine/physics/box_collider.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "game/targets/destroyable.h"
#include "game/targets/projectile.h"
#include "tests/game/player/weapon_rig.h"
#include "tests/game/targets/message_recorder.h"

namespace Kelvane {
namespace {

using namespace Engine;
using Testing::MessageRecorder;
using Testing::WeaponRig;

// Sets up a player armed with one rifle of ten rounds. Tests change the authored `rifle` before
// rig.start(), and afterwards read or alter the live weapon through weapon(). shoot() calls the
// controller directly and so bypasses the input, while the tests that press "Fire1" go through the
// whole trigger path.
class Shooting : public ::testing::Test {
protected:
    // The screen is handed to the rig at construction, which is why a derived fixture passes it
    // here instead of changing it later.
    explicit Shooting(Screen screen = {}) : rig(screen) {
        rifle = &rig.weapon("Rifle", 10);
        rig.arm({rifle});
    }

    // A box 2 units wide, `distance` ahead of the camera.
    BoxCollider& box(std::string name, float distance, Transform* parent = nullptr) {
        GameObject& o = rig.game.object(std::move(name), parent);
        // A world position for the centre of the box. With a depth of 0.5 the near face lies 0.25
        // closer: a box at 10 is struck at 9.75.
        o.transform().setPosition({0, 0, distance});
        auto& collider = o.addComponent<BoxCollider>();
        collider.size = {2, 2, 0.5f};
        return collider;
    }
    // A destroyable carrying a recorder, with one collider of its own.
    KLVDestroyable& target(float health = 100, float distance = 10) {
        // The recorder sits on the same object as the destroyable, so it sees the messages that
        // reach the target, including those passed up from its children.
        BoxCollider& body = box("Target", distance);
        recorder = &body.gameObject().addComponent<MessageRecorder>();
        auto& d = body.gameObject().addComponent<KLVDestroyable>();
        d.health = health;
        return d;
    }
    KLVWeapon& weapon() { return rig.slot(0); }
    void shoot() { rig.controller->Shoot(rig.player); }
    // Looks at root objects only and compares the whole name, so a clone placed under a parent
    // would not be counted.
    int clones(std::string_view name) {
        int n = 0;
        for (GameObject* root : rig.game.world().rootObjects()) n += root->name() == name;
        return n;
    }

    WeaponRig rig;
    KLVWeapon* rifle = nullptr;
    // Null until target() is called, and then the recorder of the latest target.
    MessageRecorder* recorder = nullptr;
};

TEST_F(Shooting, AFireRateOfAQuarterSecondAtTenthSecondFramesFiresEveryThirdFrame) {
    rifle->fireRate = 0.25f;
    rifle->autoFire = true;
    rig.start();
    rig.game.press("Fire1");
    std::vector<float> shots;
    for (int frame = 0; frame < 6; ++frame) {
        rig.game.world().step(0.1);
        shots.push_back(rig.player->shotCount);
    }
    // The timer stands at 0.1 and 0.2 in the first two frames and passes 0.25 in the third, which
    // fires. It then starts again from zero without carrying over the surplus, so the next shot
    // falls in the sixth frame.
    EXPECT_EQ(shots, (std::vector<float>{0, 0, 1, 1, 1, 2}));
}

TEST_F(Shooting, ASingleShotWeaponFiresOncePerPress) {
    rig.start();
    rig.game.press("Fire1");
    // The button stays down for five frames, yet only the first press counts; the release below is
    // needed before another shot.
    rig.game.step(5);
    EXPECT_EQ(rig.player->shotCount, 1);
    rig.game.release("Fire1");
    rig.game.step();
    rig.game.tap("Fire1");
    EXPECT_EQ(rig.player->shotCount, 2);
}

TEST_F(Shooting, TheLastRoundPlaysTheShotAndTheEmptySoundAndShowsTheReloadButton) {
    rig.start();
    weapon().ammoCount = 1;
    // Forgets the sounds of the start, so the counts below belong to this shot alone.
    rig.clearPlays();
    shoot();
    EXPECT_EQ(weapon().ammoCount, 0);
    EXPECT_EQ(rig.player->shotCount, 1);
    EXPECT_EQ(rig.plays(rifle->soundShoot), 1);
    EXPECT_EQ(rig.plays(rifle->soundEmpty), 1);
    EXPECT_TRUE(rig.reloadButtonShown());
}

TEST_F(Shooting, AnEmptyWeaponOnlyClicksAndClosesTheGate) {
    rifle->fireRate = 0.5f;
    rig.start();
    weapon().ammoCount = 0;
    // Above the fire rate of 0.5, so the gate is open and the empty weapon gets as far as its
    // click, which sets the timer back to zero.
    weapon().fireRateCount = 0.7f;
    rig.clearPlays();
    shoot();
    EXPECT_EQ(rig.player->shotCount, 0);
    EXPECT_EQ(weapon().fireRateCount, 0);
    EXPECT_EQ(rig.plays(rifle->soundEmpty), 1);
    EXPECT_EQ(rig.plays(rifle->soundShoot), 0);
    shoot();  // the gate is closed: not even the click
    EXPECT_EQ(rig.plays(rifle->soundEmpty), 1);
}

TEST_F(Shooting, EmptyMagazineAndReloadButtonThroughTheTrigger) {
    rig.start();
    weapon().ammoCount = 0;
    rig.game.tap("Fire2");
    EXPECT_EQ(weapon().ammoCount, 10);
    weapon().ammoCount = 1;
    rig.game.tap("Fire2");  // only an empty magazine reloads
    EXPECT_EQ(weapon().ammoCount, 1);
}

TEST_F(Shooting, SoundsPlayAtTheTimeScaleAsPitch) {
    rig.start();
    rig.game.world().time().setTimeScale(0.5f);
    rig.clearPlays();
    shoot();
    const auto& plays = rig.game.runtime().audioBackend().plays();
    // Nine rounds remain, so no empty sound joins the shot.
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].start.pitch, 0.5f);
}

TEST_F(Shooting, APelletSendsHitterAndMultiplierBeforeTheDamageOfEachMatchingArea) {
    KLVDestroyable& d = target();
    BoxCollider* body = d.gameObject().getComponent<BoxCollider>();
    // The same collider is listed twice, so a single pellet matches both areas. Each area
    // multiplies the weapon's damage by its own factor: 1.5 × 2 = 3 and 1.5 × 1 = 1.5.
    d.damageAreas = {{body, 2, {}, 3}, {body, 1, {}, 5}};
    rifle->damage = 1.5f;
    rig.start();
    shoot();

    // The object is told of the hit and the hitter once, then each area sends its multiplier ahead
    // of its damage. That order matters, because a target killed by the damage pays its bonus with
    // the multiplier it holds at that moment.
    ASSERT_EQ(recorder->names(), (std::vector<std::string>{"HitObject", "SetHitter", "SetBonusMultiplier",
                                                           "ChangeHealth", "SetBonusMultiplier", "ChangeHealth"}));
    EXPECT_EQ(recorder->entries[0].subject, body);
    EXPECT_EQ(recorder->entries[1].subject, rig.player);
    EXPECT_EQ(recorder->entries[2].number, 3);
    EXPECT_EQ(recorder->entries[3].number, -3.0f);
    EXPECT_EQ(recorder->entries[4].number, 5);
    EXPECT_EQ(recorder->entries[5].number, -1.5f);
    EXPECT_EQ(d.health, 100 - 3 - 2);  // -1.5 arrives as -2: halves go to the even neighbour
    EXPECT_EQ(d.hitByPlayer, rig.player);
    // The last matching area's multiplier stays in force.
    EXPECT_EQ(d.bonusMultiplier, 5);
    EXPECT_EQ(rig.player->hitCount, 1);  // once per shot
}

TEST_F(Shooting, APartOfATargetPassesTheMessagesUpToTheTargetAndItsAreaPaysTheKill) {
    KLVDestroyable& d = target(2);
    d.bonus = 100;
    BoxCollider& head = box("Head", 9.5f, &d.transform());
    // Half a unit in front of the body, so its near face at 9.25 is struck before the body's at
    // 9.75.
    head.transform().setLocalPosition({0, 0, -0.5f});
    // Only the head has an area, and the head itself is no destroyable: the damage counts only if
    // the message climbs to the parent.
    d.damageAreas = {{&head, 2, {}, 3}};
    rig.start();
    shoot();
    EXPECT_TRUE(d.isDead);
    // The bonus of 100 times the area's multiplier of 3.
    EXPECT_EQ(rig.player->score, 300);
    EXPECT_EQ(recorder->count("ChangeHealth"), 1);
}

TEST_F(Shooting, EightPelletsOfWhichThreeStrikeAnAreaCountOneHitAndThreeDamages) {
    // The target dies after three pellets; the other five strike the wall
    // behind it, which has no damage areas.
    KLVDestroyable& d = target(3);
    box("Wall", 20);
    rifle->pelletsPerShot = 8;
    rig.start();
    ASSERT_EQ(d.damageAreas.size(), 1u);  // the rebuild made one for the body
    shoot();
    EXPECT_TRUE(d.isDead);
    // Pellets are resolved one after another, so the target's death on the third changes what the
    // remaining five strike.
    EXPECT_EQ(recorder->count("ChangeHealth"), 3);
    EXPECT_EQ(rig.player->shotCount, 1);
    EXPECT_EQ(rig.player->hitCount, 1);
}

TEST_F(Shooting, HitsOnAHittableThatIsNotDestroyableAndMissesCountNoHit) {
    BoxCollider& crate = box("Crate", 10);
    auto& recorderOnCrate = crate.gameObject().addComponent<MessageRecorder>();
    crate.gameObject().addComponent<KLVHittable>();
    rig.start();
    shoot();
    // No damage or multiplier is sent, since only a destroyable has damage areas.
    EXPECT_EQ(recorderOnCrate.names(), (std::vector<std::string>{"HitObject", "SetHitter"}));
    // Out of play, the crate no longer stops the ray, so the second shot is a clean miss; it still
    // counts as a shot.
    crate.gameObject().setActive(false);
    shoot();
    EXPECT_EQ(rig.player->shotCount, 2);
    EXPECT_EQ(rig.player->hitCount, 0);
}

TEST_F(Shooting, ATargetBeyondTheHitRangeIsMissed) {
    KLVDestroyable& d = target(100, 30);
    rig.start();
    shoot();  // hitRange 20
    EXPECT_EQ(d.health, 100);
    EXPECT_EQ(rig.player->hitCount, 0);
}

TEST_F(Shooting, DamageEffectsFaceTheHitNormalAndSpreadScattersThePellets) {
    KLVDestroyable& d = target();
    GameObject& spark = rig.game.prefab("Spark");
    d.damageAreas = {{d.gameObject().getComponent<BoxCollider>(), 1, &spark, 1}};
    rifle->pelletsPerShot = 6;
    rig.start();

    shoot();
    std::set<std::pair<float, float>> points;
    for (GameObject* root : rig.game.world().rootObjects()) {
        if (root->name() != "Spark(Clone)") continue;
        const Vec3 at = root->transform().position();
        EXPECT_NEAR(at.z, 9.75f, 1e-3f);
        // The face looks back at the camera, so the effect's forward axis must point along -z,
        // against the ray.
        EXPECT_NEAR(glm::dot(root->transform().forward(), Vec3{0, 0, -1}), 1, 1e-4f);
        points.insert({at.x, at.y});
    }
    EXPECT_EQ(clones("Spark(Clone)"), 6);
    EXPECT_EQ(points.size(), 1u);  // no spread: one ray for all

    // Fills the timer by hand, so the second shot passes the gate although no frame has run in
    // between.
    weapon().fireRateCount = weapon().fireRate;
    weapon().shotSpread = 0.05f;
    shoot();
    points.clear();
    for (GameObject* root : rig.game.world().rootObjects())
        if (root->name() == "Spark(Clone)")
            points.insert({root->transform().position().x, root->transform().position().y});
    // The first shot's clones are still there and add one point, so more than two means that the
    // second shot struck at least two different places.
    EXPECT_GT(points.size(), 2u);
}

// Pairs the weapon's fractional damage with the whole number expected on the launched projectile.
struct ProjectileDamageCase {
    float weaponDamage;
    int projectileDamage;
};

class ProjectileLaunch : public Shooting, public ::testing::WithParamInterface<ProjectileDamageCase> {};

TEST_P(ProjectileLaunch, TheProjectileFliesFromTheMuzzleAtTheStruckPointAndDoesItsOwnDamage) {
    KLVDestroyable& d = target();
    KLVProjectile& rocket = rig.game.prefab("Rocket").addComponent<KLVProjectile>();
    rifle->projectile = &rocket;
    rifle->damage = GetParam().weaponDamage;
    rifle->hitRange = 4;  // the projectile's hit radius; the aim reaches 10000
    GameObject& muzzle = rig.game.object("Muzzle");
    // Off the camera's axis, so flying towards the struck point differs from flying along the
    // view, which makes the direction check below meaningful.
    muzzle.transform().setPosition({1, -1, 0});
    rig.player->weaponMuzzle = &muzzle.transform();
    rig.start();
    shoot();

    std::vector<KLVProjectile*> flying = rig.game.world().findObjectsOfType<KLVProjectile>();
    ASSERT_EQ(flying.size(), 1u);
    KLVProjectile& p = *flying[0];
    EXPECT_EQ(p.damage, GetParam().projectileDamage);
    EXPECT_EQ(p.hitArea, 4);
    EXPECT_EQ(p.currentTarget, &d.transform());
    EXPECT_EQ(p.shotByPlayer, rig.player);
    EXPECT_EQ(p.transform().position(), (Vec3{1, -1, 0}));
    // The ray from the camera strikes the near face at (0, 0, 9.75); seen from the muzzle that is
    // the direction (-1, 1, 9.75).
    const Vec3 toPoint = glm::normalize(Vec3{0, 0, 9.75f} - Vec3{1, -1, 0});
    EXPECT_NEAR(glm::dot(p.transform().forward(), toPoint), 1, 1e-4f);
    // Launching harms nothing by itself: the shot counts at once, the hit only when the projectile
    // arrives.
    EXPECT_EQ(recorder->count("ChangeHealth"), 0);
    EXPECT_EQ(rig.player->shotCount, 1);
    EXPECT_EQ(rig.player->hitCount, 0);

    // In flight it strikes the target with the weapon's damage and counts
    // the player's hit.
    ASSERT_TRUE(rig.game.stepUntil([&] { return recorder->count("ChangeHealth") > 0; }, 60));
    // The target receives the unrounded weapon damage: with 2.5 the message carries -2.5, although
    // the projectile's own field holds 2.
    EXPECT_EQ(recorder->entries.back().number, -GetParam().weaponDamage);
    EXPECT_EQ(rig.player->hitCount, 1);
    EXPECT_TRUE(rig.game.world().findObjectsOfType<KLVProjectile>().empty());
}

// Halves go to the even neighbour, so 2.5 gives 2 but 3.5 gives 4; the other two rows go to the
// nearest whole number.
INSTANTIATE_TEST_SUITE_P(NearestWholeDamage, ProjectileLaunch,
                         ::testing::Values(ProjectileDamageCase{2.5f, 2}, ProjectileDamageCase{3.5f, 4},
                                           ProjectileDamageCase{2.4f, 2}, ProjectileDamageCase{2.6f, 3}));

TEST_F(Shooting, AProjectileWeaponAimedAtTheSkySpendsTheRoundAndLaunchesNothing) {
    // No target is built here, so the aiming ray strikes nothing and there is no point to fly to.
    rifle->projectile = &rig.game.prefab("Rocket").addComponent<KLVProjectile>();
    rig.start();
    shoot();
    EXPECT_EQ(weapon().ammoCount, 9);
    EXPECT_EQ(rig.player->shotCount, 1);
    EXPECT_TRUE(rig.game.world().findObjectsOfType<KLVProjectile>().empty());
}

TEST_F(Shooting, TheRecoilKickIsScaledByTheCanvasAndRandomSideways) {
    rifle->recoil = {1, 3};
    rig.gameCanvas->gameObject().getComponent<Canvas>()->setScaleFactor(2);  // canvas units to pixels
    rig.start();
    std::set<float> sideways;
    for (int i = 0; i < 20; ++i) {
        // Cleared each time, so the value read below is one kick and not a sum.
        rig.player->currentRecoil = {0, 0, 0};
        // Topped up on every pass, since twenty shots would empty the ten-round magazine.
        weapon().ammoCount = 5;
        shoot();
        const Vec3 kick = rig.player->currentRecoil;
        // The upward part is fixed at 3 × 2 = 6 pixels, while the sideways part falls anywhere
        // within 1 × 2 pixels to either side.
        ASSERT_EQ(kick.y, 6);
        ASSERT_EQ(kick.z, 0);
        ASSERT_GE(kick.x, -2);
        ASSERT_LE(kick.x, 2);
        sideways.insert(kick.x);
    }
    // Many different values rule out a fixed kick or one that merely switches sides.
    EXPECT_GT(sideways.size(), 10u);
}

TEST_F(Shooting, WithoutAGameCanvasTheKickTheAmmoIconAndTheReloadButtonAreSkipped) {
    rig.start();
    // Taken away only after the start, so the set-up still ran with a canvas and just the shot has
    // to do without it.
    rig.controller->gameCanvas = nullptr;
    // The last round, which would otherwise bring up the reload button.
    weapon().ammoCount = 1;
    shoot();
    EXPECT_EQ(rig.player->currentRecoil, (Vec3{0, 0, 0}));
    EXPECT_FALSE(rig.iconPlays(0, "AmmoShoot"));
    EXPECT_FALSE(rig.reloadButtonShown());
    EXPECT_EQ(rig.player->shotCount, 1);
}

TEST_F(Shooting, TheSpentRoundsIconAndTheCrosshairAnimate) {
    rig.start();
    shoot();
    // Rounds are spent from the end of the grid: the first of ten shots animates slot 9. The slot
    // itself stays active, because the clip shows the round as spent.
    EXPECT_TRUE(rig.iconPlays(9, "AmmoShoot"));
    EXPECT_FALSE(rig.iconPlays(8, "AmmoShoot"));
    EXPECT_TRUE(rig.ammoSlot(9).gameObject().activeSelf());
    EXPECT_TRUE(Testing::isPlaying(*rig.crosshair, "CrosshairShoot"));
}

TEST_F(Shooting, WithoutClipsTheSpentRoundsIconHidesAndAReloadShowsItAgain) {
    rifle->ammoShootAnimation = nullptr;
    rifle->ammoReloadAnimation = nullptr;
    rig.start();
    shoot();
    shoot();
    // With no clip to play, the slots of the spent rounds are switched off instead, first 9 and
    // then 8.
    EXPECT_EQ(rig.activeAmmoSlots(), 8);
    EXPECT_FALSE(rig.ammoSlot(9).gameObject().activeSelf());
    EXPECT_FALSE(rig.ammoSlot(8).gameObject().activeSelf());
    rig.player->Reload(true);
    EXPECT_EQ(rig.activeAmmoSlots(), 10);
}

TEST_F(Shooting, ADeadPlayerOrAnEmptySlotDoesNothing) {
    rig.start();
    rig.player->isDead = true;
    shoot();
    EXPECT_EQ(weapon().ammoCount, 10);
    rig.player->isDead = false;
    // Only slot 0 was armed, so this index selects no weapon.
    rig.player->weaponIndex = 3;
    shoot();
    rig.controller->Shoot(nullptr);
    EXPECT_EQ(rig.player->shotCount, 0);
}

class PhoneShooting : public Shooting {
protected:
    // A width of 800 puts the middle of the screen at 400, the border used by the two-player test.
    PhoneShooting() : Shooting(Screen{800, 400, true}) {}
};

TEST_F(PhoneShooting, TheCrosshairShowsFromAShotUntilTheWeaponIsReady) {
    rifle->fireRate = 0.1f;
    rig.start();
    Image& image = *rig.crosshair->gameObject().getComponent<Image>();
    auto ready = [&] { return weapon().fireRateCount >= 0.1f; };
    ASSERT_TRUE(rig.game.stepUntil(ready, 20));
    // The crosshair goes one frame after the timer is full, not in the frame that fills it, hence
    // the extra step here and again after the shot.
    rig.game.step();
    ASSERT_FALSE(image.enabled());

    shoot();
    EXPECT_TRUE(image.enabled());
    ASSERT_TRUE(rig.game.stepUntil(ready, 20));
    EXPECT_TRUE(image.enabled());
    rig.game.step();
    EXPECT_FALSE(image.enabled());
    EXPECT_GE(weapon().fireRateCount, 0.1f);  // a ready timer stops counting
    // The timer may overshoot by less than one frame. The extra step above would have pushed it
    // past this bound had it kept counting.
    EXPECT_LT(weapon().fireRateCount, 0.1f + rig.game.frameTime());
}

TEST_F(PhoneShooting, WithTwoPlayersTheTouchedHalfOfTheScreenChoosesWhoShoots) {
    KLVPlayer& second = rig.game.player("Player2");
    rig.controller->player2Object = &second;
    // Both players are given the same authored rifle, so the shot counts alone tell who fired.
    second.weapons = {Ref<KLVWeapon>(rifle)};
    rig.start();

    // The touch is down while "Fire1" is tapped, and its end is processed by a frame of its own,
    // so the next call starts with no finger on the screen.
    auto touchAt = [&](float x) {
        rig.game.input().post(InputEvent::touchBegin(1, {x, 100}));
        rig.game.tap("Fire1");
        rig.game.input().post(InputEvent::touchEnd(1));
        rig.game.step();
    };
    // The middle itself still belongs to the first player; one pixel further right, at 401, the
    // second one shoots.
    touchAt(400);
    EXPECT_EQ(rig.player->shotCount, 1);
    EXPECT_EQ(second.shotCount, 0);
    touchAt(401);
    EXPECT_EQ(rig.player->shotCount, 1);
    EXPECT_EQ(second.shotCount, 1);
}

}  // namespace
}  // namespace Kelvane
