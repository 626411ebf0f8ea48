// Game over, victory and the final score.
#include <gtest/gtest.h>

#include "engine/ui/image.h"
#include "engine/ui/sprite.h"
#include "tests/game/fixture/level_rig.h"

namespace Kelvane {
namespace {

using namespace Engine;

const Name kGameOver("GameOver");

// A level whose end canvases carry every looked-up line with a label.
class LevelEndTest : public ::testing::Test, protected Testing::LevelRig {
protected:
    // The labels end with their colon because FinalScore appends the figures to the text already
    // there. The score line exists on the victory canvas alone, and the rank icon starts with a
    // known picture so that a test can tell whether it was replaced.
    LevelEndTest() {
        controller->startDelay = 0;
        addCanvases();
        for (Transform* canvas : {gameOverCanvas, victoryCanvas}) {
            game.text(*canvas, "Base/Stats/TextAccuracy", "Accuracy:");
            game.text(*canvas, "Base/Stats/TextHealth", "Health:");
            game.text(*canvas, "Base/Stats/TextCompletion", "Completion:");
        }
        game.text(*victoryCanvas, "Base/Stats/TextScore", "Score:");
        rankIcon = &game.uiPath(*victoryCanvas, "Base/RankIcon").gameObject().addComponent<Image>();
        authoredIcon = Sprite::create(1, 1);
        rankIcon->setSprite(authoredIcon);
    }
    // A route of `count` waypoints with the level standing on `current`.
    void standOn(int count, int current) {
        // The waypoints stand 10 units apart along Z. `current` must be below `count`, since it
        // indexes the route directly.
        std::vector<Vec3> positions;
        for (int i = 0; i < count; ++i) positions.push_back({0, 0, 10.0f * static_cast<float>(i)});
        route = game.route(positions);
        // Each list holds one empty reference instead of being empty. An empty list marks the end
        // of the route and would bring on the victory, as the test that clears it shows.
        for (KLVWaypoint* w : route) w->nextWaypoint = {Ref<KLVWaypoint>{}};
        controller->currentWaypoint = route[static_cast<std::size_t>(current)];
    }
    void startLevel() {
        game.start();
        game.step();
    }
    // The numbers a single player's end screen gets: what FinalScore appended.
    void score(float hits, float shots, int health, int healthMax) { score(*player, hits, shots, health, healthMax); }
    // Static and given the player, so the two-player tests can set the second player's numbers in
    // the same way.
    static void score(KLVPlayer& who, float hits, float shots, int health, int healthMax) {
        who.hitCount = hits;
        who.shotCount = shots;
        who.health = health;
        who.healthMax = healthMax;
    }
    std::string line(Transform* canvas, std::string_view path) const {
        return canvas->find(path)->gameObject().getComponent<Text>()->text();
    }
    // The accuracy, health and completion lines of an end screen.
    void expectStats(Transform* canvas, std::string_view accuracy, std::string_view health,
                     std::string_view completion) const {
        EXPECT_EQ(line(canvas, "Base/Stats/TextAccuracy"), accuracy);
        EXPECT_EQ(line(canvas, "Base/Stats/TextHealth"), health);
        EXPECT_EQ(line(canvas, "Base/Stats/TextCompletion"), completion);
    }

    std::vector<KLVWaypoint*> route;
    Image* rankIcon = nullptr;
    std::shared_ptr<Sprite> authoredIcon;
};

// 45 of 60 shots is 75%, 3 of 5 health is 60%, and waypoint 9 of 0 to 9 is 100%. The bonuses are
// 75 of 100, 30 of 50 and 100 of 100, which with the earlier 120 points makes 325.
TEST_F(LevelEndTest, TheWorkedExampleAddsTheBonusesAndWritesEveryLine) {
    standOn(10, 9);
    controller->accuracyBonus = 100;
    controller->healthBonus = 50;
    controller->completionBonus = 100;
    startLevel();
    score(45, 60, 3, 5);
    player->score = 120;

    controller->FinalScore(victoryCanvas);
    expectStats(victoryCanvas, "Accuracy: 75%", "Health: 60%", "Completion: 100%");
    EXPECT_EQ(player->score, 325);
    EXPECT_EQ(line(victoryCanvas, "Base/Stats/TextScore"), "Score: 325");
}

struct AccuracyCase {
    float hits, shots;
    const char* line;
    float shotsAfter;
};

class AccuracyTest : public LevelEndTest, public ::testing::WithParamInterface<AccuracyCase> {};

// 5 of 8 is 62.5% and becomes 62, while 7 of 8 is 87.5% and becomes 88: a half goes to the even
// neighbour. With no shots at all, the shot count is raised to 1, so 0 is divided by 1.
TEST_P(AccuracyTest, PercentagesRoundHalvesToEven) {
    standOn(3, 0);
    startLevel();
    score(GetParam().hits, GetParam().shots, 10, 10);
    controller->FinalScore(victoryCanvas);
    EXPECT_EQ(line(victoryCanvas, "Base/Stats/TextAccuracy"), GetParam().line);
    EXPECT_EQ(player->shotCount, GetParam().shotsAfter);
}

INSTANTIATE_TEST_SUITE_P(Table, AccuracyTest,
                         ::testing::Values(AccuracyCase{5, 8, "Accuracy: 62%", 8},
                                           AccuracyCase{7, 8, "Accuracy: 88%", 8},
                                           AccuracyCase{0, 0, "Accuracy: 0%", 1}));

TEST_F(LevelEndTest, EveryShotAHitAtFullHealthOnTheLastWaypointEarnsEveryBonus) {
    standOn(4, 3);
    startLevel();
    score(12, 12, 7, 7);
    controller->FinalScore(victoryCanvas);
    // Left at their defaults, the full bonuses are 10000 for accuracy, 5000 for health and 10000
    // for completion.
    EXPECT_EQ(player->score, 10000 + 5000 + 10000);
}

TEST_F(LevelEndTest, CompletionIsTheCurrentWaypointsPlaceAmongItsSiblings) {
    // Eleven waypoints have ten steps between them, so standing on index 5 is 5 of 10.
    standOn(11, 5);
    startLevel();
    controller->FinalScore(victoryCanvas);
    EXPECT_EQ(line(victoryCanvas, "Base/Stats/TextCompletion"), "Completion: 50%");
}

// Both divisions would have 0 below the line here. One waypoint counts as 100%, a maximum health
// of 0 counts as 0%, and so the completion bonus is all that is earned.
TEST_F(LevelEndTest, ARouteOfOneWaypointIsCompleteAndNoHealthToLoseCountsAsNone) {
    standOn(1, 0);
    startLevel();
    score(0, 0, 0, 0);
    controller->FinalScore(victoryCanvas);
    EXPECT_EQ(line(victoryCanvas, "Base/Stats/TextCompletion"), "Completion: 100%");
    EXPECT_EQ(line(victoryCanvas, "Base/Stats/TextHealth"), "Health: 0%");
    EXPECT_EQ(player->score, 10000);
}

TEST_F(LevelEndTest, AMissingLineSkipsOnlyThatLine) {
    standOn(2, 1);
    game.world().destroy(victoryCanvas->find("Base/Stats/TextHealth")->gameObject());
    startLevel();
    score(1, 2, 5, 10);
    controller->FinalScore(victoryCanvas);
    EXPECT_EQ(line(victoryCanvas, "Base/Stats/TextAccuracy"), "Accuracy: 50%");
    EXPECT_EQ(line(victoryCanvas, "Base/Stats/TextCompletion"), "Completion: 100%");
    // The health line is gone but its bonus still counts: half of 10000, half of 5000 and all of
    // 10000.
    EXPECT_EQ(player->score, 5000 + 2500 + 10000);
}

struct RankCase {
    std::vector<float> thresholds;
    int finalScore;
    int expectedRank;  // -1: the authored picture stays
};

class RankTest : public LevelEndTest, public ::testing::WithParamInterface<RankCase> {};

// The whole table is walked and a later match replaces an earlier one. 150 against {0, 100, 200}
// ends on rank 1, and 200 reaches rank 2 because a threshold itself qualifies. 250 against {200,
// 0} gives rank 1, the lower threshold, because it stands last.
TEST_P(RankTest, TheLastQualifyingRankInTableOrderWins) {
    standOn(2, 0);
    // With no bonuses, the score compared with the thresholds is exactly the one the case sets.
    controller->accuracyBonus = controller->healthBonus = controller->completionBonus = 0;
    std::vector<std::shared_ptr<Sprite>> icons;
    for (float threshold : GetParam().thresholds) {
        icons.push_back(Sprite::create(1, 1));
        controller->gameEndRanks.push_back({threshold, icons.back()});
    }
    startLevel();
    player->score = GetParam().finalScore;
    controller->FinalScore(victoryCanvas);
    const int rank = GetParam().expectedRank;
    EXPECT_EQ(rankIcon->sprite(), rank < 0 ? authoredIcon : icons[static_cast<std::size_t>(rank)]);
    // The controller's index ends at the table's size, which shows that the walk did not stop at
    // the first match.
    EXPECT_EQ(controller->index, static_cast<int>(icons.size()));
}

INSTANTIATE_TEST_SUITE_P(Table, RankTest,
                         ::testing::Values(RankCase{{0, 100, 200}, 150, 1}, RankCase{{0, 100, 200}, 200, 2},
                                           RankCase{{200, 0}, 250, 1}, RankCase{{100, 200}, 50, -1}));

TEST_F(LevelEndTest, AGameOverDelayKeepsItsFraction) {
    standOn(3, 1);
    startLevel();
    controller->gameObject().sendMessage(kGameOver, MessageArg::of(0.5f), SendMode::RequireReceiver);
    // A delay cut down to 0 would have shown the canvas by now; at 0.6 seconds, after the next
    // step, the 0.5 has passed.
    game.stepSeconds(0.4);
    EXPECT_FALSE(gameOverCanvas->gameObject().activeSelf());
    game.stepSeconds(0.2);
    EXPECT_TRUE(gameOverCanvas->gameObject().activeSelf());
}

TEST_F(LevelEndTest, GameOverShowsItsCanvasAfterTheDelayWithTheScoreUnderTheVictoryCanvas) {
    standOn(3, 1);
    startLevel();
    score(1, 4, 0, 4);
    player->score = 10;
    controller->gameObject().sendMessage(kGameOver, MessageArg::of(2), SendMode::RequireReceiver);
    // The flag is set as soon as the message arrives, two seconds before the canvas appears.
    EXPECT_TRUE(controller->isGameOver);

    game.stepSeconds(1.9);
    EXPECT_FALSE(gameOverCanvas->gameObject().activeSelf());
    EXPECT_TRUE(gameCanvas->gameObject().activeSelf());
    game.stepSeconds(0.2);
    EXPECT_TRUE(gameOverCanvas->gameObject().activeSelf());
    EXPECT_FALSE(victoryCanvas->gameObject().activeSelf());
    // Hidden, not destroyed.
    EXPECT_FALSE(gameCanvas->gameObject().activeSelf());
    EXPECT_FALSE(pauseCanvas->gameObject().activeSelf());
    expectStats(gameOverCanvas, "Accuracy: 25%", "Health: 0%", "Completion: 50%");
    EXPECT_EQ(line(victoryCanvas, "Base/Stats/TextAccuracy"), "Accuracy:");
    // A quarter of 10000, nothing for health and half of 10000 are added to the 10 points, which
    // gives 7510.
    EXPECT_EQ(player->score, 10 + 2500 + 0 + 5000);
    EXPECT_EQ(line(victoryCanvas, "Base/Stats/TextScore"), "Score: 7510");
}

TEST_F(LevelEndTest, TheEndOfTheRouteWinsAfterHalfASecondAndDestroysTheGameAndPauseCanvases) {
    standOn(2, 0);
    route[0]->nextWaypoint = {route[1]};
    // The empty list is what ends the route once the player gets there.
    route[1]->nextWaypoint.clear();
    route[0]->lookAtWaypoint = true;
    // At this speed the 10 units between the two waypoints are covered quickly.
    route[0]->moveSpeed = 100;
    // These references turn false once their object is destroyed, so they tell destroying from
    // hiding.
    const Ref<Transform> gameRef(gameCanvas), pauseRef(pauseCanvas);
    startLevel();

    ASSERT_TRUE(game.stepUntil([&] { return controller->isGameOver; }));
    // Measured from the moment the flag is set: at 0.45 seconds the half second is not over, at
    // 0.55 it is.
    game.stepSeconds(0.45);
    EXPECT_FALSE(victoryCanvas->gameObject().activeSelf());
    EXPECT_TRUE(gameRef);
    game.stepSeconds(0.1);
    EXPECT_TRUE(victoryCanvas->gameObject().activeSelf());
    EXPECT_FALSE(gameRef);
    EXPECT_FALSE(pauseRef);
    EXPECT_EQ(line(victoryCanvas, "Base/Stats/TextCompletion"), "Completion: 100%");
}

TEST_F(LevelEndTest, AfterTheEndOnlyRestartAndMainMenuAreServed) {
    standOn(2, 0);
    // Restarting asks for the active scene by name, so the scene needs one here.
    game.world().setActiveSceneName("Level");
    startLevel();
    controller->startVictory(0.5f);
    game.tap("Submit");
    game.tap("Cancel");
    EXPECT_FALSE(controller->isPaused);
    // Submit asked for the running level again and Cancel for the main menu, in the order of the
    // taps.
    EXPECT_EQ(game.requestedScenes(), (std::vector<std::string>{"Level", "StartMenu"}));
}

TEST_F(LevelEndTest, TheFirstEndToStartWinsAndTheScoreIsCountedOnce) {
    standOn(2, 1);
    startLevel();
    score(1, 1, 10, 10);
    controller->startVictory(0.5f);
    game.stepSeconds(0.25);
    // At 0.25 seconds the victory is still waiting, so this death falls inside its delay and must
    // not start a game over.
    player->ChangeHealth(-10);  // killed during the victory delay
    game.stepSeconds(3);

    EXPECT_TRUE(victoryCanvas->gameObject().activeSelf());
    EXPECT_FALSE(gameOverCanvas->gameObject().activeSelf());
    EXPECT_EQ(line(victoryCanvas, "Base/Stats/TextAccuracy"), "Accuracy: 100%");
    EXPECT_EQ(line(gameOverCanvas, "Base/Stats/TextAccuracy"), "Accuracy:");
    // Health was 0 when the victory's final score ran.
    EXPECT_EQ(line(victoryCanvas, "Base/Stats/TextScore"), "Score: 20000");
    EXPECT_EQ(player->score, 20000);
}

TEST_F(LevelEndTest, AVictoryAfterGameOverDoesNothing) {
    standOn(2, 1);
    startLevel();
    controller->startGameOver(2);
    // The victory's delay is the shorter one, so it would come first if it were accepted.
    controller->startVictory(0.5f);
    game.stepSeconds(3);
    EXPECT_TRUE(gameOverCanvas->gameObject().activeSelf());
    EXPECT_FALSE(victoryCanvas->gameObject().activeSelf());
    EXPECT_EQ(line(victoryCanvas, "Base/Stats/TextScore").find("Score: "), 0u);
    // The label with its space fills positions 0 to 6. A search from 7 therefore starts at the
    // number, and a further space would mean that a second score had been appended.
    EXPECT_EQ(line(victoryCanvas, "Base/Stats/TextScore").find(" ", 7), std::string::npos) << "one score line only";
}

TEST_F(LevelEndTest, WithoutAnEndCanvasTheRoutineStopsAfterHidingTheOthers) {
    standOn(2, 1);
    // Taken away before the start, while the game canvas stays, so the hiding can still be seen.
    controller->gameOverCanvas.reset();
    startLevel();
    player->score = 3;
    controller->startGameOver(1);
    game.stepSeconds(1.1);
    EXPECT_FALSE(gameCanvas->gameObject().activeSelf());
    EXPECT_EQ(player->score, 3) << "no final score without its canvas";
}

class TwoPlayerEndTest : public LevelEndTest {
protected:
    TwoPlayerEndTest() {
        second = &game.player("Player2");
        controller->player2Object = second;
    }
    KLVPlayer* second = nullptr;
};

// Each share is worked out per player, but completion comes from the one route: waypoint 2 of 0 to
// 4 is 50% for both. The first player gets 100 + 7500 + 2500 + 5000 = 15100, the second 40 + 0 +
// 5000 + 5000 = 10040.
TEST_F(TwoPlayerEndTest, BothPlayersShareEveryLineWithTheExactSpacingAndGetNoRank) {
    standOn(5, 2);
    // A threshold of 0 would be met by either score, so the unchanged picture shows that ranks are
    // not applied with two players.
    controller->gameEndRanks.push_back({0, Sprite::create(1, 1)});
    startLevel();
    score(3, 4, 5, 10);
    player->score = 100;
    score(*second, 0, 0, 10, 10);
    second->score = 40;

    controller->FinalScore(victoryCanvas);
    expectStats(victoryCanvas, "Accuracy:  P1: 75% /   P2: 0%", "Health:  P1: 50% /   P2: 100%",
                "Completion:  P1: 50% /   P2: 50%");
    EXPECT_EQ(second->shotCount, 1.0f);
    EXPECT_EQ(player->score, 100 + 7500 + 2500 + 5000);
    EXPECT_EQ(second->score, 40 + 0 + 5000 + 5000);
    EXPECT_EQ(line(victoryCanvas, "Base/Stats/TextScore"), "Score:  P1: 15100 /   P2: 10040");
    EXPECT_FALSE(rankIcon->gameObject().activeSelf());
    EXPECT_EQ(rankIcon->sprite(), authoredIcon);
}

}  // namespace
}  // namespace Kelvane
