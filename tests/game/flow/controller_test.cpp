// The controller's set-up, frame loop, pause and the buttons after the end.
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/targets/enemy.h"
#include "game/targets/hittable.h"
#include "game/targets/pickup.h"
#include "tests/game/fixture/level_rig.h"
#include "tests/game/player/weapon_rig.h"

namespace Kelvane {
namespace {

using namespace Engine;

// A level that stands at its only waypoint: controller, player 1, canvases.
class ControllerTest : public ::testing::Test, protected Testing::LevelRig {
protected:
    // The default argument lets googletest construct the fixture without any, while the phone
    // fixture below passes its own screen.
    explicit ControllerTest(Screen screen = {}) : LevelRig(screen) {
        route = game.route({{1, 2, 3}});
        // The list holds one empty reference, so the waypoint leads nowhere and the player stays
        // for the whole test.
        route[0]->nextWaypoint = {Ref<KLVWaypoint>{}};
        // A yaw of 40 degrees differs from the default rotation, so a test can tell a player
        // turned to the waypoint from one never turned.
        route[0]->transform().setRotation(Math::fromEuler({0, 40, 0}));
        controller->currentWaypoint = route[0];
        addCanvases();
    }
    bool active(const Transform* t) const { return t->gameObject().activeSelf(); }

    std::vector<KLVWaypoint*> route;
};

TEST_F(ControllerTest, SetUpPreparesTheInterfaceAndPlacesPlayerOneOnTheFirstWaypoint) {
    Text& score = game.text(*gameCanvas, "TextScore", "-");
    // Elements the set-up is to hide, made under the names it looks for. They are made before
    // start, as the set-up searches the canvas then.
    for (const char* name : {"ButtonReload", "Player2ButtonReload", "HurtEffect", "Player2HurtEffect"})
        game.uiPath(*gameCanvas, name);
    GameObject& sound = game.object("Sound");
    sound.setTag("Sound");
    auto& source = sound.addComponent<AudioSource>();
    // Only x and y of the aim are to be centred. The odd depth shows below that z is left as it
    // was.
    player->aimPosition.z = 5;
    // Stands for a level loaded while time was slowed; the set-up must bring the scale back to 1.
    game.world().time().setTimeScale(0.25f);
    game.start();
    game.step();

    EXPECT_EQ(game.world().time().timeScale(), 1.0f);
    EXPECT_TRUE(active(gameCanvas));
    EXPECT_FALSE(active(pauseCanvas));
    EXPECT_FALSE(active(gameOverCanvas));
    EXPECT_FALSE(active(victoryCanvas));
    // Half of the default 1280 x 720 screen, with the z of 5 kept.
    EXPECT_EQ(player->aimPosition, (Vec3{640, 360, 5}));
    EXPECT_EQ(player->scoreText, &score);
    // The text began as "-", so "0" shows that the score was written and not just found.
    EXPECT_EQ(score.text(), "0");
    for (const char* name : {"ButtonReload", "Player2ButtonReload", "HurtEffect", "Player2HurtEffect"})
        EXPECT_FALSE(active(gameCanvas->find(name))) << name;
    EXPECT_EQ(controller->soundSource, &source);
    EXPECT_EQ(player->transform().position(), (Vec3{1, 2, 3}));
    EXPECT_LT(Math::angle(player->transform().rotation(), route[0]->transform().rotation()), 1e-3f);
    EXPECT_FALSE(controller->isMobile);
}

TEST_F(ControllerTest, TwoPlayersShareTheScreenAndMultiTouchIsOff) {
    KLVPlayer& second = game.player("Player2");
    controller->player2Object = &second;
    Text& score2 = game.text(*gameCanvas, "TextScorePlayer2", "-");
    game.start();
    game.step();

    // With two players the aims start at 30% and 70% of the width, x 384 and 896, instead of both
    // in the middle.
    EXPECT_EQ(player->aimPosition, (Vec3{0.3f * 1280, 360, 0}));
    EXPECT_EQ(second.aimPosition, (Vec3{0.7f * 1280, 360, 0}));
    EXPECT_EQ(second.scoreText, &score2);
    EXPECT_EQ(score2.text(), "0");
    EXPECT_FALSE(game.input().multiTouchEnabled());
}

TEST_F(ControllerTest, PausingTwiceReturnsTheTimeScaleToOneAndHidesTheMenu) {
    // Without this the default delay of a second would swallow the first press.
    controller->startDelay = 0;
    game.start();
    game.step();

    game.tap("Cancel");
    EXPECT_TRUE(controller->isPaused);
    EXPECT_EQ(game.world().time().timeScale(), 0.0f);
    EXPECT_TRUE(active(pauseCanvas));

    // The time scale is 0 at this point, so the second press only works if the pause button is
    // read without waiting for scaled time to pass.
    game.tap("Cancel");
    EXPECT_FALSE(controller->isPaused);
    EXPECT_EQ(game.world().time().timeScale(), 1.0f);
    EXPECT_FALSE(active(pauseCanvas));
}

TEST_F(ControllerTest, TheStartDelayHoldsBackInputForItsSecondsOfScaledTime) {
    game.start();  // default delay of one second
    game.step();
    game.tap("Cancel");
    game.stepSeconds(0.5);
    game.tap("Cancel");
    EXPECT_FALSE(controller->isPaused);

    // This half second completes the default delay together with the time stepped before it, so
    // the next press is the first to count.
    game.stepSeconds(0.5);
    game.tap("Cancel");
    EXPECT_TRUE(controller->isPaused);
}

TEST_F(ControllerTest, WithoutAStartDelayInputIsReadFromTheFirstFrame) {
    controller->startDelay = 0;
    // Unlike the pause test, no frame is stepped between start and the press, so the very first
    // frame must read it.
    game.start();
    game.tap("Cancel");
    EXPECT_TRUE(controller->isPaused);
}

TEST_F(ControllerTest, AfterTheEndConfirmRestartsAndPauseLeadsToTheMainMenu) {
    controller->startDelay = 0;
    controller->mainMenuLevelName = "Menu";
    // A restart asks for the active scene by name, so it needs one to ask for.
    game.world().setActiveSceneName("Level1");
    game.start();
    game.step();
    // Set by hand after the set-up has run, in place of losing the level.
    controller->isGameOver = true;

    game.tap("Submit");
    game.tap("Cancel");
    // The rig records the requested scenes in order: Submit asks for the level again, Cancel for
    // the main menu.
    EXPECT_EQ(game.requestedScenes(), (std::vector<std::string>{"Level1", "Menu"}));
    EXPECT_FALSE(controller->isPaused) << "after the end the pause button no longer pauses";
    EXPECT_EQ(game.world().time().timeScale(), 1.0f);
}

TEST_F(ControllerTest, SubmitOnAnEndScreenButtonIsThatButtonsRequestNotARestart) {
    controller->startDelay = 0;
    game.world().setActiveSceneName("Level1");
    GameObject& menuButton = game.object("ButtonMainMenu", gameOverCanvas);
    menuButton.addComponent<RectTransform>();
    // The listener asks only for "Menu", so any "Level1" in the list would have to come from the
    // controller's own restart.
    menuButton.addComponent<Button>().addListener([&] { game.world().loadScene("Menu"); });
    game.object("EventSystem").addComponent<EventSystem>();
    game.start();
    game.step();
    controller->isGameOver = true;
    // The set-up hides this canvas, so it is shown again by hand before its button is selected.
    gameOverCanvas->gameObject().setActive(true);
    EventSystem::current(game.world())->setSelected(&menuButton);
    game.tap("Submit");
    // Exactly one request: the press went to the selected button and did not also restart the
    // level.
    EXPECT_EQ(game.requestedScenes(), std::vector<std::string>{"Menu"});

    // With nothing selected, the same press falls through to the controller, which restarts the
    // level.
    EventSystem::current(game.world())->setSelected(nullptr);
    // This local hides the fixture's active() for the rest of the test.
    const std::string active = game.world().activeSceneName();
    game.tap("Submit");
    EXPECT_EQ(game.requestedScenes(), (std::vector<std::string>{"Menu", active})) << "with no button, a restart";
}

TEST_F(ControllerTest, FreeLookHoldsTheViewOnTheWaypointWhenNotLookingAtEnemies) {
    route[0]->lookAtEnemies = false;
    controller->startDelay = 0;
    game.start();
    game.step();
    // 110 degrees away from the waypoint's yaw of 40. A single step has to bring the view all the
    // way back.
    player->transform().setRotation(Math::fromEuler({0, -70, 0}));
    game.step();
    EXPECT_LT(Math::angle(player->transform().rotation(), route[0]->transform().rotation()), 0.01f);
}

TEST_F(ControllerTest, LookingAtEnemiesWithoutEnemiesNeitherTurnsNorAllowsFreeLook) {
    // The opposite of the test before: with the flag set and nobody to look at, the view is
    // neither pulled to the waypoint nor turned to a target.
    controller->startDelay = 0;  // lookAtEnemies is set by default
    game.start();
    game.step();
    const Quat turned = Math::fromEuler({0, -70, 0});
    player->transform().setRotation(turned);
    // Thirty frames, so that even a slow turn would add up to more than the tolerance.
    game.step(30);
    EXPECT_LT(Math::angle(player->transform().rotation(), turned), 1e-3f);
}

TEST_F(ControllerTest, StandingAtAWaveTheViewTurnsTowardTheMeanOfItsEnemiesAndPickups) {
    controller->startDelay = 0;
    KLVEnemy& enemy = game.object("Enemy").addComponent<KLVEnemy>();
    // The enemy stands at (21, 2, 3) and the pickup at (21, 2, 23), so their mean is (21, 2, 13).
    // Seen from the player at (1, 2, 3) that is the direction (20, 0, 10) expected below.
    enemy.transform().setPosition({1 + 20, 2, 3});
    KLVPickup& pickup = game.object("Pickup").addComponent<KLVPickup>();
    pickup.transform().setPosition({1 + 20, 2, 3 + 20});
    route[0]->enemies = {{&enemy, 0}};
    route[0]->pickups = {&pickup};
    Transform& head = game.object("Head", &player->transform()).transform();
    // Given a head, the controller turns that and leaves the player's body facing as the waypoint
    // does.
    player->playerHead = &head;
    game.start();

    game.stepSeconds(3);
    const Vec3 towardMean = glm::normalize(Vec3{20, 0, 10});
    // A dot product above 0.999 allows about 2.6 degrees, as the view eases toward its target over
    // the three seconds.
    EXPECT_GT(glm::dot(head.forward(), towardMean), 0.999f);
    EXPECT_LT(Math::angle(player->transform().rotation(), route[0]->transform().rotation()), 1e-3f)
        << "the head turns, not the player";
}

TEST_F(ControllerTest, EditingTheControllerPlacesThePlayersOnTheCurrentWaypoint) {
    KLVPlayer& second = game.player("Player2");
    controller->player2Object = &second;
    game.start();
    second.transform().setPosition({9, 9, 9});
    // Tells the world that a setting was edited. No step follows, so the players must be placed
    // within this call.
    game.world().notifySettingChanged();
    EXPECT_EQ(second.transform().position(), (Vec3{1, 2, 3}));
    EXPECT_LT(Math::angle(second.transform().rotation(), route[0]->transform().rotation()), 1e-3f);
}

class PhoneControllerTest : public ControllerTest {
protected:
    // The third value marks the screen as a phone's. It is passed on construction, so the rig is a
    // phone's from the beginning.
    PhoneControllerTest() : ControllerTest(Screen{1280, 720, true}) {}
};

TEST_F(PhoneControllerTest, OnAPhoneTheCrosshairImagesAreSwitchedOff) {
    KLVPlayer& second = game.player("Player2");
    controller->player2Object = &second;
    Image* images[2];
    KLVPlayer* players[2] = {player, &second};
    for (int i = 0; i < 2; ++i) {
        // Made before start, as the set-up looks at each player's crosshair. The two players get
        // separate images, so one left on would show.
        Transform& crosshair = game.uiPath(*gameCanvas, "Crosshair" + std::to_string(i));
        images[i] = &crosshair.gameObject().addComponent<Image>();
        players[i]->crosshair = crosshair.gameObject().getComponent<RectTransform>();
    }
    game.start();
    game.step();
    EXPECT_TRUE(controller->isMobile);
    // The Image component is what gets switched off; the test says nothing about the object that
    // holds it.
    EXPECT_FALSE(images[0]->enabled());
    EXPECT_FALSE(images[1]->enabled());
}

TEST_F(ControllerTest, MissingRouteAndCanvasesAreSkipped) {
    // Clears what the fixture's constructor linked, leaving the controller with references that
    // lead nowhere.
    controller->currentWaypoint.reset();
    controller->gameCanvas.reset();
    controller->pauseCanvas.reset();
    controller->startDelay = 0;
    game.start();
    game.step(5);
    game.tap("Cancel");
    // Pausing sets its state even without a menu to show.
    EXPECT_TRUE(controller->isPaused);
    // Without a waypoint the player is not placed and stays at the origin.
    EXPECT_EQ(player->transform().position(), (Vec3{0, 0, 0}));
}

// Two stored items, so that the item buttons show in the selection.
void stock(Testing::WeaponRig& rig) {
    // The order matters to the tests: the medkit is item 0, selected at first, and the grenade
    // item 1.
    for (const char* name : {"Medkit", "Grenade"})
        rig.player->items.emplace_back(&rig.game.prefab(name).addComponent<KLVPickup>());
}

// The same presses are made twice, first over a menu and then beside it. The second round shows
// that the buttons do work, so the zeros of the first come from the pointer's place.
TEST(ControllerInputTest, WithThePointerOverTheInterfaceOnlyThePauseButtonIsRead) {
    Testing::WeaponRig rig;
    rig.arm({&rig.weapon("Rifle", 10), &rig.weapon("Pistol", 6)});
    stock(rig);
    rig.game.object("EventSystem").addComponent<EventSystem>();
    // A menu button in the lower left quarter of the screen.
    Transform& menu = rig.game.canvas("MenuCanvas");
    Transform& button = rig.game.uiPath(menu, "Button");
    // Anchored from the corner to the middle, the button covers x 0 to 640 and y 0 to 360 of the
    // default screen. The pointer at (100, 100) is on it, at (1000, 600) it is not.
    button.gameObject().getComponent<RectTransform>()->setPlacement({0, 0}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    button.gameObject().addComponent<Image>();
    rig.start();
    KLVGameController& controller = *rig.controller;

    // Posted before the presses, so the pointer is already over the menu when the first is read.
    rig.game.input().post(InputEvent::mouseMove({100, 100}));
    rig.game.tap("Fire1");
    rig.game.tap("Mouse ScrollWheel");
    rig.game.tap("NextItem");
    rig.game.tap("UseItem");
    EXPECT_EQ(rig.player->shotCount, 0) << "no shot through the menu";
    EXPECT_EQ(rig.player->weaponIndex, 0) << "no weapon switch through the menu";
    EXPECT_EQ(rig.player->itemIndex, 0) << "no item switch through the menu";
    EXPECT_NE(rig.player->items[0].get(), nullptr) << "no item used through the menu";
    rig.game.tap("Cancel");
    EXPECT_TRUE(controller.isPaused);
    // Pauses off again, since the second round needs a running game.
    rig.game.tap("Cancel");
    EXPECT_FALSE(controller.isPaused);

    rig.game.input().post(InputEvent::mouseMove({1000, 600}));
    rig.game.tap("Fire1");
    rig.game.tap("Mouse ScrollWheel");
    rig.game.tap("NextItem");
    EXPECT_EQ(rig.player->shotCount, 1);
    EXPECT_EQ(rig.player->weaponIndex, 1);
    EXPECT_EQ(rig.player->itemIndex, 1);
}

// Only player 1 is given a hiding place, yet both players' shots are held back, so one player's
// cover stops the shooting of the whole game.
TEST(ControllerInputTest, WhilePlayerOneIsInCoverNeitherPlayerShootsButWeaponsItemsAndPauseStillWork) {
    Testing::WeaponRig rig;
    KLVWeapon& rifle = rig.weapon("Rifle", 10);
    rig.arm({&rifle, &rig.weapon("Pistol", 6)});
    stock(rig);
    KLVPlayer& second = rig.game.player("Player2");
    second.weapons = {Ref<KLVWeapon>(&rifle)};
    // Its own button, so that a shot by the second player could only come from that press.
    second.shootButton = "Fire1Player2";
    rig.controller->player2Object = &second;
    KLVHittable& cover = rig.game.object("Cover").addComponent<KLVHittable>();
    rig.start();
    // Set after start, so the player is in cover from the first press on.
    rig.player->hidingObject = &cover;

    rig.game.tap("Fire1");
    rig.game.tap("Fire1Player2");
    EXPECT_EQ(rig.player->shotCount, 0);
    EXPECT_EQ(second.shotCount, 0);
    rig.game.tap("Mouse ScrollWheel");
    EXPECT_EQ(rig.player->weaponIndex, 1);
    rig.game.tap("NextItem");
    EXPECT_EQ(rig.player->itemIndex, 1);
    rig.game.tap("UseItem");
    // NextItem had moved the selection to 1, so the grenade is the one used. Its slot stays in the
    // list as an empty reference.
    EXPECT_EQ(rig.player->items[1].get(), nullptr);
    rig.game.tap("Cancel");
    EXPECT_TRUE(rig.controller->isPaused);
}

// A dead second player: a phone gives every touch to player 1, a desktop
// still reads player 2's own buttons.
TEST(ControllerInputTest, OnAPhoneADeadSecondPlayerLeavesEveryTouchToPlayerOne) {
    // A phone of 800 x 400, so the halves meet at x 400 and the touch at 700 is in the right one.
    Testing::WeaponRig rig(Screen{800, 400, true});
    KLVWeapon& rifle = rig.weapon("Rifle", 10);
    rig.arm({&rifle});
    KLVPlayer& second = rig.game.player("Player2");
    second.weapons = {Ref<KLVWeapon>(&rifle)};
    rig.controller->player2Object = &second;
    rig.start();
    // Set after start, so the set-up still sees two living players and only the sharing of touches
    // has to change.
    second.isDead = true;

    rig.game.input().post(InputEvent::touchBegin(1, {700, 100}));
    rig.game.tap("Fire1");
    EXPECT_EQ(rig.player->shotCount, 1) << "the right half belongs to player 1 alone";
}

TEST(ControllerInputTest, OnADesktopADeadSecondPlayersOwnButtonsAreStillRead) {
    Testing::WeaponRig rig;
    KLVWeapon& rifle = rig.weapon("Rifle", 10);
    rig.arm({&rifle});
    KLVPlayer& second = rig.game.player("Player2");
    second.weapons = {Ref<KLVWeapon>(&rifle)};
    // A reload button apart from player 1's, so the press below can only be read for the second
    // player.
    second.reloadButton = "Fire2Player2";
    rig.controller->player2Object = &second;
    rig.start();
    // The next lines write through this pointer, so the test ends here if start gave the player no
    // weapon.
    ASSERT_NE(second.currentWeapon(), nullptr);
    second.isDead = true;
    second.currentWeapon()->ammoCount = 0;

    rig.game.tap("Fire2Player2");
    // The magazine was emptied by hand and returns to the rifle's 10, so the reload ran although
    // its owner is dead.
    EXPECT_EQ(second.currentWeapon()->ammoCount, 10);
}

}  // namespace
}  // namespace Kelvane
