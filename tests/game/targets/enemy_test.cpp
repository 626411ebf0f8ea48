// Enemy behaviour: turning toward the player, the attack timer, close-range
// approaches and blows, projectile launches, the order of attacks, and the
// run-time guards of a scene that lacks attacks or muzzles.
#include <gtest/gtest.h>

#include "engine/ui/image.h"
#include "engine/ui/sprite.h"
#include "game/targets/flier.h"
#include "game/targets/projectile.h"
#include "tests/game/fixture/level_rig.h"
#include "tests/game/targets/enemy_rig.h"

namespace Kelvane {
namespace {

using namespace Engine;
using Testing::GameWorld;

// The level comes from LevelRig, fresh for each test. Tests that run through several cases with
// different enemies build a separate GameWorld per case, so no timer or position carries over.
class Enemy : public ::testing::Test, protected Testing::LevelRig {
protected:
    Enemy() {
        controller->startDelay = 0;
        player->hurtTime = 0;  // the hurt window is closed from the start
        // Blows show this overlay and put their picture on its Image, so tests read its active
        // flag and sprite to see the hurt effect.
        overlay = &game.uiPath(addGameCanvas(), "HurtEffect");
        overlay->gameObject().addComponent<Image>();
    }
    int warnings(std::string_view about) const {
        int n = 0;
        // The cast is needed because this method is const; the log is only read. Each entry adds
        // the truth of its match, 1 or 0.
        for (const LogEntry& e : const_cast<GameWorld&>(game).world().log().entries())
            n += e.level == LogLevel::Warning && e.text.find(about) != std::string::npos;
        return n;
    }
    // The enemy must have an Animator on its own object, as enemyAnimator adds it; the pointer is
    // used without a check.
    static std::string state(KLVEnemy& enemy) {
        return enemy.gameObject().getComponent<Animator>()->currentStateName();
    }

    Transform* overlay = nullptr;
};

TEST_F(Enemy, TheFirstAttackBeginsWithinTheDelayRangeAfterTheFirstFrame) {
    for (const std::uint64_t seed : {1u, 2u, 3u, 4u, 5u}) {
        GameWorld local;
        // Seeding before the start makes each draw repeatable, and five seeds try different delays
        // from the range.
        local.world().random().seed(seed);
        local.player();
        // At 0.2 from the player the enemy is inside the default range of 0.5, so the attack plays
        // without an approach that would blur the timing.
        KLVEnemy& enemy = Testing::enemyAt(local, "Enemy", {0, 0, 0.2f});
        Testing::enemyAnimator(enemy, {"Idle", "Attack"});
        Testing::closeAttack(local, enemy, 1);
        local.start();
        local.step();
        // The first step both draws the delay and counts one frame off it, so that frame is added
        // back to get the value drawn.
        const float drawn = enemy.attackDelayCount + local.frameTime();
        EXPECT_GE(drawn, 2);
        EXPECT_LE(drawn, 4);
        double began = -1;
        for (int frame = 1; frame < 300 && began < 0; ++frame) {
            local.step();
            // One frame comes off the clock because the delay is counted from the first frame.
            if (state(enemy) == "Attack") began = local.world().time().time() - local.frameTime();
        }
        EXPECT_GE(began, 2 - 1e-4) << "seed " << seed;
        // An attack can begin only on a frame step, so it may miss the drawn time by up to one
        // frame.
        EXPECT_NEAR(began, drawn, local.frameTime()) << "seed " << seed;
    }
}

TEST_F(Enemy, TurnsItsBodyAboutTheVerticalAndItsHeadStraightAtThePlayersHead) {
    Transform& head = game.object("Head", &player->transform()).transform();
    head.setLocalPosition({0, 2, 0});
    player->playerHead = &head;
    KLVEnemy& enemy = Testing::enemyAt(game, "Enemy", {10, 0, 10});
    // A delay of 1000 s keeps attacks out of the test, so only the turning is seen.
    enemy.attackDelayRange = {1000, 1000};
    Transform& body = game.object("Body", &enemy.transform()).transform();
    Transform& eyes = game.object("Eyes", &enemy.transform()).transform();
    eyes.setLocalPosition({0, 1, 0});
    enemy.enemyBody = &body;
    enemy.enemyHead = &eyes;
    game.start();
    game.step();
    // From (10, 0, 10) the player lies along (-1, 0, -1). The body keeps to that level direction
    // although the player's head is 2 units up.
    EXPECT_NEAR(glm::dot(body.forward(), glm::normalize(Vec3{-1, 0, -1})), 1, 1e-4f);
    // The eyes stand at (10, 1, 10) in the world and the head at (0, 2, 0), so this direction also
    // tilts upward.
    EXPECT_NEAR(glm::dot(eyes.forward(), glm::normalize(Vec3{0, 2, 0} - Vec3{10, 1, 10})), 1, 1e-4f);
}

TEST_F(Enemy, ThreeAttacksAreUsedInOrderAdvancingOnlyWhenTheAnimationReleasesOne) {
    KLVEnemy& enemy = Testing::enemyAt(game, "Enemy", {0, 0, 0.2f});
    enemy.attackDelayRange = {1, 1};
    // The clips have no release event, so the list advances only where the test calls
    // ExecuteAttack.
    Testing::enemyAnimator(enemy, {"Idle", "A0", "A1", "A2"}, 0.1f);
    for (const char* name : {"A0", "A1", "A2"}) Testing::closeAttack(game, enemy, 0, 0.5f, name);
    game.start();
    // Takes the first draw of the delay out of the way, so that nextAttack does not mistake it for
    // an attack.
    game.step();
    // An attack begins in the frame whose step draws a fresh delay.
    auto nextAttack = [&] {
        float previous = enemy.attackDelayCount;
        EXPECT_TRUE(game.stepUntil(
            [&] {
                // The count only falls between attacks, so a rise from one frame to the next marks
                // a fresh draw.
                const bool drawn = enemy.attackDelayCount > previous;
                previous = enemy.attackDelayCount;
                return drawn;
            },
            200));
        return state(enemy);
    };
    EXPECT_EQ(nextAttack(), "A0");
    EXPECT_EQ(nextAttack(), "A0") << "no release yet: the same attack comes again";
    // Each release moves on by one, and after A2 the list wraps to A0.
    for (const char* expected : {"A1", "A2", "A0"}) {
        enemy.ExecuteAttack();
        EXPECT_EQ(nextAttack(), expected);
    }
}

TEST_F(Enemy, ACloseRangeAttackerApproachesThenStrikesAndAFlierIsHeldMeanwhile) {
    struct Case {
        float startDistance;
        bool moves;
    };
    // The range is 0.5: from 0.3 the blow needs no approach, from 10 it does.
    for (const Case c : {Case{0.3f, false}, Case{10, true}}) {
        SCOPED_TRACE(c.startDistance);
        GameWorld local;
        local.player();
        KLVEnemy& enemy = Testing::enemyAt(local, "Enemy", {0, 0, c.startDistance});
        // With no delay the attack begins in the very first step, which is the one checked below.
        enemy.attackDelayRange = {0, 0};
        KLVFlier& flier = enemy.gameObject().addComponent<KLVFlier>();
        Testing::enemyAnimator(enemy, {"Idle", "Attack"});
        Testing::closeAttack(local, enemy, 0, 0.5f).attackSpeed = 10;
        local.start();
        local.step();
        if (!c.moves) {
            EXPECT_EQ(state(enemy), "Attack") << "already in range: the blow plays in the same frame";
            EXPECT_FLOAT_EQ(enemy.transform().position().z, c.startDistance);
            EXPECT_FALSE(enemy.isAttacking);
            continue;
        }
        EXPECT_TRUE(enemy.isAttacking);
        EXPECT_GT(flier.moveDelayCount, 999) << "held for 1000 s, running down from there";
        const float before = enemy.transform().position().z;
        local.step();
        const float after = enemy.transform().position().z;
        // The player is at the origin, so z is the distance. Each frame takes off frame time times
        // attackSpeed of what is left: with a frame of 1/60 s, 9 would become 7.5.
        EXPECT_NEAR(after, before * (1 - local.frameTime() * 10), 1e-3f) << "a share of the way per frame";
        ASSERT_TRUE(local.stepUntil([&] { return !enemy.isAttacking; }, 300));
        EXPECT_LE(enemy.transform().position().z, 0.5f + 1e-4f);
        EXPECT_EQ(state(enemy), "Attack");
        // The clip has no release event, so the blow is struck by hand. It replaces what is left
        // of the 1000 s hold with one second.
        enemy.ExecuteAttack();
        EXPECT_EQ(flier.moveDelayCount, 1) << "the blow sends the flier off a second later";
    }
}

TEST_F(Enemy, ABlowInsideTheHurtWindowTakesNoHealthButStillShowsTheHurtEffect) {
    // A sprite without a texture is enough, since only the identity of the pointer is compared.
    auto picture = std::make_shared<Sprite>(nullptr);
    KLVEnemy& enemy = Testing::enemyAt(game, "Enemy", {0, 0, 0.2f});
    enemy.attackDelayRange = {1000, 1000};
    Testing::closeAttack(game, enemy, 3).hurtEffect = picture;
    game.start();
    game.step();
    ASSERT_EQ(player->health, 10);

    struct Case {
        float hurtTimeCount;
        int healthAfter;
    };
    // The order matters because health carries over: the first blow falls in the open hurt window
    // and leaves 10, the second takes 3 and leaves 7.
    for (const Case c : {Case{0.5f, 10}, Case{0, 7}}) {
        // Hiding the overlay and clearing its sprite keeps the second case from passing on what
        // the first left behind.
        overlay->gameObject().setActive(false);
        overlay->gameObject().getComponent<Image>()->setSprite({});
        player->hurtTimeCount = c.hurtTimeCount;
        // Called directly with no step in between, so the hurt window cannot run down before the
        // blow lands.
        enemy.ExecuteAttack();
        EXPECT_EQ(player->health, c.healthAfter);
        EXPECT_TRUE(overlay->gameObject().activeSelf());
        EXPECT_EQ(overlay->gameObject().getComponent<Image>()->sprite().get(), picture.get());
    }
}

TEST_F(Enemy, TheAttackClipReleasesTheBlowAtItsEventAndTheNextAttackComesUp) {
    KLVEnemy& enemy = Testing::enemyAt(game, "Enemy", {0, 0, 0.2f});
    enemy.attackDelayRange = {1, 1};
    // A clip of 0.5 s that releases at 0.3 s. The checks come about 0.2 s and 0.35 s after the
    // attack starts, one on each side of the release.
    Testing::enemyAnimator(enemy, {"Idle", "Attack"}, 0.5f, 0.3f);
    Testing::closeAttack(game, enemy, 2);
    Testing::closeAttack(game, enemy, 1);
    game.start();
    ASSERT_TRUE(game.stepUntil([&] { return state(enemy) == "Attack"; }));
    game.stepSeconds(0.2);
    EXPECT_EQ(player->health, 10) << "not before the release";
    EXPECT_EQ(enemy.currentAttack, 0);
    game.stepSeconds(0.15);
    EXPECT_EQ(player->health, 8);
    // The release has moved the list on, though the second attack has not played yet: the delay of
    // 1 s is still running.
    EXPECT_EQ(enemy.currentAttack, 1);
    EXPECT_TRUE(overlay->gameObject().activeSelf());
}

TEST_F(Enemy, NoNewAttackBeginsOnceThePlayerIsDeadButARunningApproachGoesOnToItsEnd) {
    KLVEnemy& enemy = Testing::enemyAt(game, "Enemy", {0, 0, 20});
    enemy.attackDelayRange = {0.5f, 0.5f};
    Testing::enemyAnimator(enemy, {"Idle", "Attack"}, 0.1f);
    Testing::closeAttack(game, enemy, 1).attackSpeed = 2;
    game.start();
    ASSERT_TRUE(game.stepUntil([&] { return enemy.isAttacking; }));
    // Only the flag is set, so the approach meets a dead player while it is already under way.
    player->isDead = true;
    ASSERT_TRUE(game.stepUntil([&] { return !enemy.isAttacking; }));
    EXPECT_EQ(state(enemy), "Attack") << "the approach ended with its blow";
    game.stepSeconds(0.5);
    // The animator keeps the name of its last state after the clip has ended, so the name alone
    // cannot show a new attack. From here isPlaying decides.
    ASSERT_EQ(state(enemy), "Attack");
    ASSERT_FALSE(enemy.gameObject().getComponent<Animator>()->isPlaying());
    // Ten times the attack delay, so a timer that still started attacks would have had many
    // chances.
    game.stepSeconds(5);
    EXPECT_FALSE(enemy.isAttacking);
    EXPECT_FALSE(enemy.gameObject().getComponent<Animator>()->isPlaying()) << "no attack played again";
}

TEST_F(Enemy, AProjectileAttackClonesItsProjectileAtAMuzzleFacingThePlayersHeadWithTheAttacksFields) {
    Transform& head = game.object("Head", &player->transform()).transform();
    head.setLocalPosition({0, 1.5f, 0});
    player->playerHead = &head;
    GameObject& shotTemplate = game.prefab("Fireball");
    shotTemplate.addComponent<KLVProjectile>();
    auto picture = std::make_shared<Sprite>(nullptr);
    KLVEnemy& enemy = Testing::enemyAt(game, "Enemy", {0, 0, 20});
    enemy.attackDelayRange = {1000, 1000};
    // Two muzzles at the same height, one on each side; these are world positions although the
    // muzzles are children of the enemy.
    for (const Vec3 at : {Vec3{1, 2, 20}, Vec3{-1, 2, 20}}) {
        Transform& muzzle = game.object("Muzzle", &enemy.transform()).transform();
        muzzle.setPosition(at);
        enemy.muzzles.emplace_back(&muzzle);
    }
    KLVAttackType& attack = Testing::projectileAttack(game, enemy, shotTemplate, 4, 0.75f);
    attack.hurtEffect = picture;
    game.start();
    game.step();
    enemy.ExecuteAttack();

    KLVProjectile* shot = nullptr;
    for (KLVProjectile* p : game.world().findObjectsOfType<KLVProjectile>())
        if (p->gameObject().name() == "Fireball(Clone)") shot = p;
    ASSERT_NE(shot, nullptr);
    const Vec3 from = shot->transform().position();
    EXPECT_EQ(from.y, 2);
    // Either muzzle may be chosen, so only the distance from the middle is checked, not the side.
    EXPECT_EQ(std::abs(from.x), 1);
    EXPECT_EQ(shot->damage, 4);
    // The attack's range becomes the projectile's hit area.
    EXPECT_FLOAT_EQ(shot->hitArea, 0.75f);
    EXPECT_EQ(shot->hurtEffect.get(), picture.get());
    EXPECT_EQ(shot->currentTarget.get(), &player->transform());
    // The target is the player's own transform, yet the shot faces the head 1.5 units above it.
    EXPECT_NEAR(glm::dot(shot->transform().forward(), glm::normalize(Vec3{0, 1.5f, 0} - from)), 1, 1e-4f);
    EXPECT_EQ(enemy.currentAttack, 0) << "one attack: the list wraps";
}

TEST_F(Enemy, AnEnemyWithoutAttacksOrWithoutMuzzlesWarnsOnceAndItsAttacksDoNothing) {
    GameObject& shotTemplate = game.prefab("Fireball");
    shotTemplate.addComponent<KLVProjectile>();
    KLVEnemy& idle = Testing::enemyAt(game, "NoAttacks", {0, 0, 5});
    idle.attackDelayRange = {0.2f, 0.2f};
    KLVEnemy& thrower = Testing::enemyAt(game, "NoMuzzles", {0, 0, 5});
    thrower.attackDelayRange = {0.2f, 0.2f};
    // This clip does release, so the thrower really reaches ExecuteAttack and has to cope there
    // without a muzzle.
    Testing::enemyAnimator(thrower, {"Idle", "Attack"}, 0.1f, 0.05f);
    Testing::projectileAttack(game, thrower, shotTemplate, 1);
    game.start();
    // Time for many rounds at a delay of 0.2 s, which gives a repeated warning the chance to show
    // up in the counts.
    game.stepSeconds(3);
    EXPECT_EQ(warnings("\"NoAttacks\" has an empty attack list"), 1);
    EXPECT_EQ(warnings("\"NoMuzzles\" has a projectile attack but no muzzles"), 1);
    EXPECT_EQ(game.world().findObjectsOfType<KLVProjectile>().size(), 0u);
    EXPECT_FALSE(idle.isAttacking);
}

TEST_F(Enemy, AnEnemyKilledMidApproachAttacksAndFliesAgainWhenBroughtBack) {
    KLVEnemy& enemy = Testing::enemyAt(game, "Enemy", {0, 0, 30});
    enemy.attackDelayRange = {0.1f, 0.1f};
    KLVFlier& flier = enemy.gameObject().addComponent<KLVFlier>();
    Testing::enemyAnimator(enemy, {"Idle", "Attack"}, 0.1f);
    // A slow approach from 30 units is still running when the enemy is killed five frames later.
    Testing::closeAttack(game, enemy, 0).attackSpeed = 0.5f;
    game.start();
    ASSERT_TRUE(game.stepUntil([&] { return enemy.isAttacking; }));
    game.step(5);
    enemy.ChangeHealth(-100);
    ASSERT_FALSE(enemy.gameObject().activeSelf());

    // The death flag and health are restored before the object is activated, so the enemy wakes up
    // alive.
    enemy.isDead = false;
    enemy.health = 10;
    enemy.gameObject().setActive(true);
    EXPECT_FALSE(enemy.isAttacking);
    // The approach had held the flier for 1000 s. If that outlived the death, the enemy would come
    // back unable to fly for a quarter of an hour.
    EXPECT_LE(flier.moveDelayCount, 0) << "the approach's hold is gone";
    EXPECT_TRUE(game.stepUntil([&] { return enemy.isAttacking; }, 60)) << "attacks again";
}

}  // namespace
}  // namespace Kelvane
