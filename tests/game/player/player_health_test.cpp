// The player's set-up, health icons, hurt window, score display and death.
#include <gtest/gtest.h>

#include <climits>

#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "tests/game/fixture/level_rig.h"

namespace Kelvane {
namespace {

using namespace Engine;
using Testing::GameWorld;
using Testing::isPlaying;

// The set-up test compares this with the whole text of a log entry, so the wording must match the
// logged warning character for character.
const char* const kNoWeaponWarning =
    "No default weapon assigned. Please assign at least one weapon in the weapons list or you won't be able to "
    "shoot";

// A level with player 1 and its interface under the game canvas.
class PlayerTest : public ::testing::Test, protected Testing::LevelRig {
protected:
    // The interface goes under the game canvas, so hiding that canvas hides it too; `ui` is kept
    // to look up its parts by name.
    PlayerTest() { ui = &game.playerInterface(addGameCanvas()); }
    // Sets the authored health before the start, because the set-up takes it as the limit and
    // builds the icons from it. `current` is then written straight to the field, without
    // ChangeHealth, so no icon animates and no hurt window opens. For example, (10, 4) gives ten
    // icons with a health of 4, while -1 keeps the full health.
    void startWithHealth(int health, int current = -1) {
        player->health = health;
        game.start();
        game.step();
        if (current >= 0) player->health = current;
    }
    // Valid only after the start has built the grid, and for an index below its child count, as
    // neither lookup is checked.
    Transform& icon(int i) const { return *player->healthGrid->transform().child(i)->find("HealthIcon"); }
    // Counts over the whole grid, so a test can show that no icon besides the expected one is
    // playing.
    int iconsPlaying(std::string_view clip) const {
        int n = 0;
        for (int i = 0; i < player->healthGrid->transform().childCount(); ++i) n += isPlaying(icon(i), clip) ? 1 : 0;
        return n;
    }

    Transform* ui = nullptr;
};

TEST_F(PlayerTest, SetUpBindsTheInterfaceBuildsOneIconPerPointAndWarnsOfTheMissingWeapon) {
    startWithHealth(5);
    EXPECT_EQ(player->gameController, controller);
    EXPECT_EQ(player->playerInterface, ui->gameObject().getComponent<RectTransform>());
    EXPECT_EQ(&player->crosshair->transform(), ui->find("Crosshair"));
    EXPECT_EQ(player->healthMax, 5);
    ASSERT_TRUE(player->healthGrid);
    EXPECT_EQ(player->healthGrid->transform().childCount(), 5);
    EXPECT_EQ(player->healthGrid->transform().child(4)->find("HealthIcon") != nullptr, true);
    ASSERT_TRUE(player->deadMessage);
    EXPECT_FALSE(player->deadMessage->gameObject().activeSelf());
    ASSERT_TRUE(player->reloadObject);
    EXPECT_EQ(player->reloadObject->listenerCount(), 1u);
    // startWithHealth runs one frame after the start, so exactly one frame time is missing from
    // the full hurtTime.
    EXPECT_EQ(player->hurtTimeCount, player->hurtTime - game.frameTime()) << "armed at creation, counting down";

    std::size_t warnings = 0;
    // Counts the matching entries instead of stopping at the first, so a warning logged twice
    // would fail as well.
    for (const LogEntry& e : game.world().log().entries())
        warnings += (e.level == LogLevel::Warning && e.text == kNoWeaponWarning) ? 1 : 0;
    EXPECT_EQ(warnings, 1u);
}

TEST_F(PlayerTest, HealthSetByCodeAboveTheLimitMakesNoMoreIconsThanTheLimit) {
    // A thousand times the limit shows that the number of icons is capped and does not simply
    // follow the health field.
    startWithHealth(KLVPlayer::kMaxHealth * 1000);
    EXPECT_EQ(player->healthGrid->transform().childCount(), KLVPlayer::kMaxHealth);
}

TEST_F(PlayerTest, AnAuthoredDeadMessageIsLeftAsAuthored) {
    Transform& own = game.uiPath(*ui, "OwnMessage");
    // Assigned before the start, so the set-up finds the field already filled. It then hides
    // neither this message nor the interface's own "DeadMessage", which it would have bound and
    // hidden had the field been empty.
    player->deadMessage = own.gameObject().getComponent<RectTransform>();
    startWithHealth(3);
    EXPECT_TRUE(own.gameObject().activeSelf());
    EXPECT_TRUE(ui->find("DeadMessage")->gameObject().activeSelf());
}

// One row of the table below, played on a player whose limit is 10. Icon numbers are zero-based,
// so icon 9 stands for the tenth point.
struct HealthCase {
    const char* name;
    int current;
    bool windowOpen;
    int change;
    int expectedHealth;
    int gainIcon;  // -1: none
    int loseIcon;  // -1: none
    bool timerRearmed;
};

class HealthChangeTest : public PlayerTest, public ::testing::WithParamInterface<HealthCase> {};

TEST_P(HealthChangeTest, IconsAndHurtWindowFollowTheChange) {
    const HealthCase& c = GetParam();
    // Differs from both starting values of the timer, 0.4 and 0, so the last check can tell a
    // rearmed window from one left alone.
    player->hurtTime = 0.75f;
    startWithHealth(10, c.current);
    // Written after the start, because the set-up and its frame change the timer too.
    player->hurtTimeCount = c.windowOpen ? 0.4f : 0.0f;

    player->ChangeHealth(c.change);
    EXPECT_EQ(player->health, c.expectedHealth);
    // The count and the index belong together: one playing icon, and it is the expected one.
    EXPECT_EQ(iconsPlaying("HealthGain"), c.gainIcon < 0 ? 0 : 1);
    if (c.gainIcon >= 0) {
        EXPECT_TRUE(isPlaying(icon(c.gainIcon), "HealthGain"));
    }
    EXPECT_EQ(iconsPlaying("HealthLose"), c.loseIcon < 0 ? 0 : 1);
    if (c.loseIcon >= 0) {
        EXPECT_TRUE(isPlaying(icon(c.loseIcon), "HealthLose"));
    }
    EXPECT_FLOAT_EQ(player->hurtTimeCount, c.timerRearmed ? 0.75f : (c.windowOpen ? 0.4f : 0.0f));
    EXPECT_EQ(player->isDead, c.expectedHealth == 0);
}

// A gain stops at the limit: 9 + 3 gives 10 and animates icon 9 alone. A loss animates a single
// icon, the one at the new health: 10 - 3 gives 7 and plays icon 7, and 2 - 5 stops at 0 and plays
// icon 0. With the window open, 7 - 1 still lowers the health to 6, but nothing animates and the
// timer runs on. 9 + INT_MAX would overflow a plain int sum.
INSTANTIATE_TEST_SUITE_P(
    Table, HealthChangeTest,
    ::testing::Values(HealthCase{"GainAnimatesOnlyTheRegainedPoints", 9, false, 3, 10, 9, -1, false},
                      HealthCase{"GainAtFullHealthAnimatesNothing", 10, false, 2, 10, -1, -1, false},
                      HealthCase{"LossWithTheWindowClosed", 10, false, -3, 7, -1, 7, true},
                      HealthCase{"LossWithTheWindowOpen", 7, true, -1, 6, -1, -1, false},
                      HealthCase{"LossBelowZeroKills", 2, false, -5, 0, -1, 0, true},
                      HealthCase{"TheLargestGainFillsUpWithoutWrapping", 9, false, INT_MAX, 10, 9, -1, false}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(PlayerTest, AGainOfSeveralPointsAnimatesEachRegainedIcon) {
    startWithHealth(10, 4);
    player->ChangeHealth(3);
    EXPECT_EQ(player->health, 7);
    EXPECT_EQ(iconsPlaying("HealthGain"), 3);
    // Going from 4 to 7 regains the points with indices 4, 5 and 6.
    for (int i = 4; i < 7; ++i) EXPECT_TRUE(isPlaying(icon(i), "HealthGain")) << i;
}

TEST_F(PlayerTest, HealthPickupsReachThePlayerByMessageFromBelow) {
    GameObject& hand = game.object("Hand", &player->transform());
    startWithHealth(10, 6);
    static const Name kChangeHealth("ChangeHealth");
    // Sent from a child of the player, so the message has to climb the hierarchy to reach
    // ChangeHealth: 6 + 2 = 8.
    hand.sendMessageUpwards(kChangeHealth, MessageArg::of(2));
    EXPECT_EQ(player->health, 8);
}

TEST_F(PlayerTest, TheHurtWindowClosesAfterHurtTimeSeconds) {
    player->hurtTime = 0.5f;
    startWithHealth(10);
    player->ChangeHealth(-1);
    game.stepSeconds(0.25);
    EXPECT_GT(player->hurtTimeCount, 0.0f);
    // Together with the first wait this makes 0.55 seconds, just past the 0.5 of hurtTime.
    game.stepSeconds(0.3);
    EXPECT_LE(player->hurtTimeCount, 0.0f);
}

TEST_F(PlayerTest, ScoreChangesRewriteTheTextAndPulseItsAnimation) {
    Text& score = game.text(*gameCanvas, "TextScore", "-");
    game.animation(score.gameObject(), {"Pulse"});
    startWithHealth(10);
    // The set-up has already replaced the authored "-" with the starting score.
    EXPECT_EQ(score.text(), "0");

    player->ChangeScore(25);
    player->ChangeScore(-5);
    EXPECT_EQ(player->score, 20);
    EXPECT_EQ(score.text(), "20");

    game.stepSeconds(2);  // the pulse has ended
    ASSERT_FALSE(isPlaying(score.transform(), "Pulse"));
    // A change of zero leaves the text as it is but still starts the pulse again.
    player->ChangeScore(0);
    EXPECT_TRUE(isPlaying(score.transform(), "Pulse"));
    EXPECT_EQ(score.text(), "20");
}

TEST_F(PlayerTest, ScoreSumsSaturateAtTheEndsOfThe32BitRange) {
    struct Case {
        int start, change, expected;
    };
    // The first two sums would leave the int range by five and stop at its ends. INT_MAX + INT_MIN
    // is exactly -1: operands of opposite sign cannot overflow, so that sum must come out
    // unclamped.
    const Case cases[] = {{INT_MAX - 5, 10, INT_MAX}, {INT_MIN + 5, -10, INT_MIN}, {INT_MAX, INT_MIN, -1}, {7, -3, 4}};
    startWithHealth(10);
    for (const Case& c : cases) {
        // Written directly, so that no case depends on the result of the one before.
        player->score = c.start;
        player->ChangeScore(c.change);
        EXPECT_EQ(player->score, c.expected) << c.start << " + " << c.change;
    }
}

TEST_F(PlayerTest, AHealthChangeBeforeTheSetUpCountsAgainstTheAuthoredHealth) {
    // As a call of the first waypoint's scene would, before the player's own start.
    player->health = 5;
    // No limit has been set up yet, so the loss must be taken from the authored 5 and leave 3.
    player->ChangeHealth(-2);
    EXPECT_FALSE(player->isDead);
    EXPECT_EQ(player->health, 3);
    game.start();
    game.step();
    // The limit is the authored 5, not the 3 left when the set-up runs, and the set-up does not
    // restore the lost points.
    EXPECT_EQ(player->healthMax, 5);
    EXPECT_EQ(player->health, 3);
    EXPECT_FALSE(player->isDead);
}

TEST_F(PlayerTest, PlayerOnesDeathHidesTheGameCanvasAndEndsTheLevel) {
    startWithHealth(3);
    player->ChangeHealth(-3);
    EXPECT_TRUE(player->isDead);
    EXPECT_FALSE(gameCanvas->gameObject().activeSelf());
    EXPECT_TRUE(controller->isGameOver) << "the \"GameOver\" message reached the controller";
    player->Die();  // a second death changes nothing
    EXPECT_TRUE(player->isDead);
}

TEST_F(PlayerTest, TheSecondPlayersDeathShowsItsMessageHidesItsInterfaceAndPlayGoesOn) {
    KLVPlayer& second = game.player("Player2");
    controller->player2Object = &second;
    Transform& secondUi = game.playerInterface(*gameCanvas, "Player2Interface");
    // Bound before the start, so that the second player's set-up can find the "DeadMessage" inside
    // its own interface.
    second.playerInterface = secondUi.gameObject().getComponent<RectTransform>();
    startWithHealth(10);
    Transform* message = secondUi.find("DeadMessage");
    ASSERT_NE(message, nullptr);
    ASSERT_EQ(second.deadMessage, message->gameObject().getComponent<RectTransform>());
    // Taken before the death, which moves the message out of the interface. Hiding the interface
    // would otherwise hide its child as well, so the message goes under the game canvas and must
    // keep its place on the screen.
    const Vec3 onScreen = message->position();

    second.ChangeHealth(-10);
    EXPECT_TRUE(second.isDead);
    EXPECT_FALSE(secondUi.gameObject().activeSelf());
    EXPECT_TRUE(message->gameObject().activeInHierarchy());
    EXPECT_EQ(message->parent(), gameCanvas);
    EXPECT_EQ(message->position(), onScreen);
    EXPECT_FALSE(controller->isGameOver);
    EXPECT_TRUE(gameCanvas->gameObject().activeSelf());

    // Hidden by hand, so a second death that showed the message again would be noticed.
    message->gameObject().setActive(false);
    second.Die();  // already dead: nothing happens again
    EXPECT_FALSE(message->gameObject().activeSelf());
}

}  // namespace
}  // namespace Kelvane
