// Enemy waves at waypoints: enemies brought into play after their delays,
// the wave-end test, removal after the players leave, and revival of an
// enemy met again.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "engine/render/renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "tests/game/fixture/level_rig.h"
#include "tests/game/targets/enemy_rig.h"

namespace Kelvane {
namespace {

using namespace Engine;
using Testing::GameWorld;

// Each test builds a short route, fills the waypoints' enemy lists before the game starts, then
// steps frames and reads the controller: enemiesLeft for the count, playerMoving and
// currentWaypoint for the end of a wave. Deaths are caused through ChangeHealth, and their effect
// on the route is read a frame later, since the wave-end test runs inside a frame. Two tests run
// their scenario several times and build a fresh GameWorld for each run, so no clock, enemy or
// count carries over. The routine name here lets tests count the removal timers still running.
const Name kDespawnEnemy("DespawnEnemy");

// The rig supplies game and controller. Waypoints, lists and delays have to be set before
// game.start().
class Waves : public ::testing::Test, protected Testing::LevelRig {
protected:
    Waves() { controller->startDelay = 0; }
    // Waypoints 100 units apart along z, each leading to the next.
    std::vector<KLVWaypoint*> route(int count) {
        // route(3) gives z = 0, 100 and 200. The count must be at least 1, because the first
        // waypoint becomes the current one.
        std::vector<Vec3> at;
        for (int i = 0; i < count; ++i) at.push_back({0, 0, 100.0f * static_cast<float>(i)});
        auto waypoints = game.route(at);
        controller->currentWaypoint = waypoints.front();
        return waypoints;
    }
    // A wave enemy that never attacks within a test.
    KLVEnemy& waveEnemy(std::string name, Vec3 at = {0, 0, 10}) {
        // The last argument says whether the enemy is present from the start; false leaves it out
        // of play until its wave brings it in.
        KLVEnemy& enemy = Testing::enemyAt(game, std::move(name), at, false);
        enemy.attackDelayRange = {1000, 1000};
        return enemy;
    }
    // Far more than the 10 health an enemy starts with here, so one call kills, through the same
    // path as ordinary damage.
    static void kill(KLVEnemy& enemy) { enemy.ChangeHealth(-1000); }
    static bool inPlay(const KLVEnemy& enemy) { return enemy.gameObject().activeSelf(); }
};

TEST_F(Waves, EnemiesAppearAfterTheirDelaysAndTheWaveEndsTheFirstTimeTheTestRunsAfterTheLastDeathInAnyOrder) {
    // Three of the six orders are enough for each enemy to be the last to die once: 2, then 1,
    // then 0.
    const std::array<std::array<int, 3>, 3> orders{{{0, 1, 2}, {2, 0, 1}, {1, 2, 0}}};
    for (const auto& order : orders) {
        GameWorld local;
        KLVGameController& c = local.controller();
        c.startDelay = 0;
        c.playerObject = &local.player();
        auto waypoints = local.route({{0, 0, 0}, {0, 0, 100}});
        c.currentWaypoint = waypoints[0];
        std::array<KLVEnemy*, 3> enemies{};
        for (int i = 0; i < 3; ++i) {
            enemies[i] = &Testing::enemyAt(local, "Enemy" + std::to_string(i), {0, 0, 10}, false);
            enemies[i]->attackDelayRange = {1000, 1000};
            // The delays are 0, 1 and 2 s, so the appearances should lie one second apart.
            waypoints[0]->enemies.push_back({enemies[i], static_cast<float>(i)});
        }
        local.start();

        // -1 marks an enemy not yet seen, so only the first frame in play is recorded. The 200
        // frames last over 3 s, past the longest delay of 2 s.
        std::array<double, 3> appeared{-1, -1, -1};
        for (int frame = 0; frame < 200; ++frame) {
            local.step();
            for (int i = 0; i < 3; ++i)
                if (appeared[i] < 0 && inPlay(*enemies[i])) appeared[i] = local.world().time().time();
        }
        ASSERT_GT(appeared[0], 0);
        // Appearances are only seen at the end of a frame, so a gap can be off by one frame; the
        // half frame more absorbs rounding.
        EXPECT_NEAR(appeared[1] - appeared[0], 1, local.frameTime() * 1.5);
        EXPECT_NEAR(appeared[2] - appeared[1], 1, local.frameTime() * 1.5);
        EXPECT_EQ(c.enemiesLeft, 3);

        kill(*enemies[order[0]]);
        kill(*enemies[order[1]]);
        // Thirty frames give the wave-end test many chances to fire too early with one enemy left.
        local.step(30);
        EXPECT_EQ(c.enemiesLeft, 1);
        EXPECT_FALSE(c.playerMoving) << "two of three dead";
        kill(*enemies[order[2]]);
        // Checked before and after a single step: the death alone only lowers the count, and the
        // next frame acts on it.
        EXPECT_FALSE(c.playerMoving);
        local.step();
        EXPECT_TRUE(c.playerMoving) << "the test runs in the next frame";
        EXPECT_EQ(c.enemiesLeft, 0);
    }
}

TEST_F(Waves, AnEnemyLeftAliveByAnEarlierWaveLowersTheCountOfTheNextWave) {
    // The third waypoint gives the second wave somewhere to leave for; without it, ending that
    // wave would win the level.
    auto waypoints = route(3);
    KLVEnemy& leftBehind = waveEnemy("LeftBehind");
    KLVEnemy& second = waveEnemy("Second", {0, 0, 110});
    KLVEnemy& third = waveEnemy("Third", {0, 0, 110});
    waypoints[0]->enemies = {{&leftBehind, 0}};
    waypoints[0]->waitForEnemies = false;
    waypoints[0]->removeEnemiesDelay = 0;
    waypoints[1]->enemies = {{&second, 0}, {&third, 0}};
    game.start();

    ASSERT_TRUE(game.stepUntil([&] { return controller->currentWaypoint.get() == waypoints[1]; }));
    EXPECT_TRUE(inPlay(leftBehind)) << "no removal delay: it stays in play";
    // The count restarts from the second wave's own two entries, and the enemy left behind is not
    // added. Its death still subtracts one, so with Second's the count goes 2, 1, 0 while Third
    // lives.
    EXPECT_EQ(controller->enemiesLeft, 2);
    game.step();
    kill(leftBehind);
    kill(second);
    game.step();
    EXPECT_TRUE(controller->playerMoving) << "the wave ends while one of its own enemies lives";
    EXPECT_TRUE(inPlay(third));
}

TEST_F(Waves, AWaveThatDoesNotWaitLeavesAtOnceAndAnEnemyAppearingAfterItsRemovalStays) {
    auto waypoints = route(2);
    KLVEnemy& early = waveEnemy("Early");
    KLVEnemy& late = waveEnemy("Late");
    // One removal, 2 s after the wave ends, falls between the two appearances at 0 and 5 s.
    waypoints[0]->enemies = {{&early, 0}, {&late, 5}};
    waypoints[0]->waitForEnemies = false;
    waypoints[0]->removeEnemiesDelay = 2;
    game.start();

    game.step();
    EXPECT_TRUE(controller->playerMoving) << "the first frame of play ends the wave";
    game.step();
    EXPECT_TRUE(inPlay(early));
    game.stepSeconds(2.1);
    EXPECT_FALSE(inPlay(early)) << "removed 2 s after the wave ended";
    EXPECT_FALSE(early.isDead) << "a removal is not a death";
    // Removal only takes the enemy out of play; unlike a death it leaves the count alone.
    EXPECT_EQ(controller->enemiesLeft, 2);
    EXPECT_FALSE(inPlay(late));
    // About 5.1 s have now passed since the start, just over the late enemy's delay.
    game.stepSeconds(3);
    EXPECT_TRUE(inPlay(late)) << "appears 5 s after the wave's start";
    // Longer than the removal delay of 2 s, so a second removal timed from the late appearance
    // would show.
    game.stepSeconds(5);
    EXPECT_TRUE(inPlay(late)) << "its removal came before it appeared";
}

TEST_F(Waves, AnEnemyKilledAndMetAgainComesBackInFullOrOnlyInItsFieldsWhenPresentFromTheStart) {
    for (const bool presentFromStart : {false, true}) {
        SCOPED_TRACE(presentFromStart ? "present from the start" : "wave enemy");
        GameWorld local;
        KLVGameController& c = local.controller();
        c.startDelay = 0;
        c.playerObject = &local.player();
        auto waypoints = local.route({{0, 0, 0}, {0, 0, 20}, {0, 0, 40}});
        c.currentWaypoint = waypoints[0];
        // Both waypoints list this one enemy, so reaching the second meets the enemy killed at the
        // first.
        KLVEnemy& enemy = Testing::enemyAt(local, "Enemy", {0, 0, 30}, presentFromStart);
        enemy.attackDelayRange = {1000, 1000};
        GameObject& effect = local.prefab("DeathEffect");
        enemy.deathEffect = &effect;
        Renderer& renderer = enemy.gameObject().addComponent<Renderer>();
        enemy.flashObject = &renderer;
        enemy.defaultColor = {0.1f, 0.2f, 0.3f, 1};
        Transform& bar = local.uiPath(enemy.transform(), "HealthBar");
        Image& fill = local.uiPath(bar, "Empty/Full").gameObject().addComponent<Image>();
        enemy.healthBar = bar.gameObject().getComponent<RectTransform>();
        waypoints[0]->enemies = {{&enemy, 0}};
        waypoints[0]->removeEnemiesDelay = 0;
        waypoints[1]->enemies = {{&enemy, 0}};
        local.start();
        local.step(2);

        // 10 - 4 leaves 6, and the later 6 brings health to exactly 0, which already counts as
        // death.
        enemy.ChangeHealth(-4);
        renderer.material().setColor("_EmissionColor", {0.5f, 0.5f, 0.5f, 0.5f});  // a flash cut short by death
        enemy.ChangeHealth(-6);
        ASSERT_TRUE(enemy.isDead);
        ASSERT_TRUE(enemy.currentDeathEffect);
        EXPECT_TRUE(enemy.currentDeathEffect->gameObject().activeSelf());
        ASSERT_TRUE(local.stepUntil([&] { return c.currentWaypoint.get() == waypoints[1]; }));
        local.step();

        EXPECT_FALSE(enemy.isDead);
        EXPECT_EQ(enemy.health, 10);
        // Compared with healthMax as well, so a revival that changed the maximum would not pass.
        EXPECT_EQ(enemy.health, enemy.healthMax);
        // The effect is switched off rather than destroyed, since the same reference is still
        // followed here.
        EXPECT_FALSE(enemy.currentDeathEffect->gameObject().activeSelf());
        const Color emission = renderer.material().getColor("_EmissionColor");
        EXPECT_FLOAT_EQ(emission.r, 0.1f);
        EXPECT_FLOAT_EQ(emission.b, 0.3f);
        EXPECT_EQ(fill.fillAmount(), 1);
        EXPECT_EQ(inPlay(enemy), !presentFromStart) << "an enemy present from the start is never activated";
    }
}

TEST_F(Waves, AWaveAtTheEndOfTheRouteWinsTheLevelOnce) {
    auto waypoints = route(1);
    KLVEnemy& enemy = waveEnemy("Enemy");
    waypoints[0]->enemies = {{&enemy, 0}};
    game.start();
    game.step(2);
    kill(enemy);
    game.step();
    EXPECT_TRUE(controller->isGameOver) << "no next waypoint: the route ends in a victory";
    // Each firing of the wave-end test starts one of these routines, so a second firing would
    // raise the count to 2.
    EXPECT_EQ(controller->runningRoutines(kDespawnEnemy), 1);
    game.step(10);
    EXPECT_EQ(controller->runningRoutines(kDespawnEnemy), 1) << "the test fired once";
}

TEST_F(Waves, AWaveWhoseFirstNextWaypointIsEmptyEndsOnceAndThePlayersStay) {
    auto waypoints = route(1);
    // A list holding one empty reference differs from an empty list: the empty list wins the
    // level, this one leaves the players where they are.
    waypoints[0]->nextWaypoint = {Ref<KLVWaypoint>{}};
    KLVEnemy& enemy = waveEnemy("Enemy");
    waypoints[0]->enemies = {{&enemy, 0}};
    // One second outlasts the ten frames stepped after the kill, so every timer started would
    // still be running when counted.
    waypoints[0]->removeEnemiesDelay = 1;
    game.start();
    game.step(2);
    kill(enemy);
    game.step(10);
    EXPECT_FALSE(controller->isGameOver);
    EXPECT_FALSE(controller->playerMoving);
    EXPECT_EQ(controller->runningRoutines(kDespawnEnemy), 1) << "one removal timer, not one per frame";
    EXPECT_EQ(controller->currentWaypoint.get(), waypoints[0]);
}

TEST_F(Waves, DeathsFromAnywhereCountOffTheCurrentWaveAndAnEmptyEntryStillCounts) {
    auto waypoints = route(2);
    KLVEnemy& inWave = waveEnemy("InWave");
    KLVEnemy& elsewhere = Testing::enemyAt(game, "Elsewhere", {5, 0, 5}, true);
    elsewhere.attackDelayRange = {1000, 1000};
    // The empty entry adds one to the count but can never die. The death of the enemy outside the
    // wave makes up for it: 2 - 1 - 1 = 0.
    waypoints[0]->enemies = {{&inWave, 0}, {Ref<KLVEnemy>{}, 0}};
    game.start();
    game.step(2);
    EXPECT_EQ(controller->enemiesLeft, 2);
    kill(inWave);
    kill(elsewhere);  // the same frame: two deaths
    EXPECT_EQ(controller->enemiesLeft, 0);
    game.step();
    EXPECT_TRUE(controller->playerMoving);
}

}  // namespace
}  // namespace Kelvane
