/*
 * Prepares a level for play and holds its pause, unpause and restart operations. The engine calls
 * onCreated and then onStart, which resets the time scale, hides the menu canvases and runs four
 * set-up steps in a fixed order. The last step puts player 1 at the current waypoint and calls
 * WaypointReached, which hands over to the route code. Pause and Unpause keep isPaused, the time
 * scale and the pause canvas in step, and the frame loop reads isPaused to choose between them.
 */
#include "game/flow/game_controller.h"

#include "engine/animation/animation.h"
#include "engine/audio/audio_source.h"
#include "engine/input/input.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/flow/waypoint.h"
#include "game/flow/waypoint_arrow.h"
#include "game/player/player.h"

namespace Kelvane {

using namespace Engine;

KLV_DEFINE_COMPONENT(KLVGameController)

void KLVGameController::describe(ClassBuilder<KLVGameController>& c) {
    // The strings are the names that data uses for these members, so renaming a C++ member is
    // harmless but changing a string breaks scenes that use it.
    c.field<&KLVGameController::playerObject>("playerObject");
    c.field<&KLVGameController::playerAnimation>("playerAnimation");
    c.field<&KLVGameController::player2Object>("player2Object");
    c.field<&KLVGameController::playerMoving>("playerMoving");
    c.field<&KLVGameController::currentWaypoint>("currentWaypoint");
    c.field<&KLVGameController::waypointArrow>("waypointArrow");
    c.field<&KLVGameController::enemiesLeft>("enemiesLeft");
    c.field<&KLVGameController::startDelay>("startDelay");
    c.field<&KLVGameController::isMobile>("isMobile");
    c.field<&KLVGameController::gameCanvas>("gameCanvas");
    c.field<&KLVGameController::pauseCanvas>("pauseCanvas");
    c.field<&KLVGameController::gameOverCanvas>("gameOverCanvas");
    c.field<&KLVGameController::victoryCanvas>("victoryCanvas");
    c.field<&KLVGameController::isGameOver>("isGameOver");
    c.field<&KLVGameController::mainMenuLevelName>("mainMenuLevelName");
    c.field<&KLVGameController::pauseButton>("pauseButton");
    c.field<&KLVGameController::isPaused>("isPaused");
    c.field<&KLVGameController::soundSourceTag>("soundSourceTag");
    c.field<&KLVGameController::soundSource>("soundSource");
    c.field<&KLVGameController::confirmButton>("confirmButton");
    c.field<&KLVGameController::index>("index");
    c.field<&KLVGameController::accuracyBonus>("accuracyBonus");
    c.field<&KLVGameController::healthBonus>("healthBonus");
    c.field<&KLVGameController::completionBonus>("completionBonus");
    c.field<&KLVGameController::gameEndRanks>("gameEndRanks");
    c.handler<&KLVGameController::Pause>("Pause");
    c.handler<&KLVGameController::Unpause>("Unpause");
    c.handler<&KLVGameController::WaypointReached>("WaypointReached");
    // The public name differs from the method bound to it: MoveToWaypoint itself is a timed
    // routine, and the start method is the plain call that sets it going. "GameOver" and "Victory"
    // below follow the same pattern.
    c.handler<&KLVGameController::startMoveToWaypoint>("MoveToWaypoint");
    c.handler<&KLVGameController::startGameOver>("GameOver");
    c.handler<&KLVGameController::startVictory>("Victory");
    c.handler<&KLVGameController::HitPlayer>("HitPlayer");
}

namespace {

// A canvas the scene leaves unset is skipped, so levels need not have them all.
void setActiveIfSet(const Ref<Transform>& canvas, bool active) {
    if (canvas) canvas->gameObject().setActive(active);
}

// Switches off only the Image component; the crosshair's object stays active.
void switchOffCrosshairImage(KLVPlayer* player) {
    if (!player || !player->crosshair) return;
    if (auto* image = player->crosshair->gameObject().getComponent<Image>()) image->setEnabled(false);
}

}  // namespace

void KLVGameController::onCreated() {
    // Shown here so the set-up's deactivation runs the canvas's hooks once.
    setActiveIfSet(pauseCanvas, true);
}

// placePlayerOnRoute must stay last: it calls WaypointReached, which should find the crosshairs,
// score texts and sound source already set up.
void KLVGameController::onStart() {
    // Pause sets the scale to 0, so the level states its own starting value.
    world().time().setTimeScale(1);
    if (player2Object) {
        if (auto* input = world().service<Input>()) input->setMultiTouchEnabled(false);
    }
    setActiveIfSet(gameOverCanvas, false);
    setActiveIfSet(victoryCanvas, false);
    setActiveIfSet(pauseCanvas, false);
    placeCrosshairs();
    bindGameCanvas();
    findSoundSource();
    placePlayerOnRoute();
}

// Positions are fractions of the screen, and z is kept. On a 1000 x 600 screen a lone player aims
// at (500, 300); two players start at (300, 300) and (700, 300).
void KLVGameController::placeCrosshairs() {
    const auto width = static_cast<float>(world().screen().width);
    const auto height = static_cast<float>(world().screen().height);
    if (player2Object) {
        if (playerObject) playerObject->aimPosition = {0.3f * width, 0.5f * height, playerObject->aimPosition.z};
        player2Object->aimPosition = {0.7f * width, 0.5f * height, player2Object->aimPosition.z};
    } else if (playerObject) {
        playerObject->aimPosition = {0.5f * width, 0.5f * height, playerObject->aimPosition.z};
    }
}

void KLVGameController::bindGameCanvas() {
    if (!gameCanvas) return;
    // Does nothing if the player or the named child is missing. The text is assigned before
    // ChangeScore(0), so that call already has it at hand.
    auto bindScore = [this](KLVPlayer* player, std::string_view childName) {
        Transform* child = gameCanvas->find(childName);
        if (!player || !child) return;
        player->scoreText = child->gameObject().getComponent<Text>();
        player->ChangeScore(0);
    };
    bindScore(playerObject.get(), "TextScore");
    if (player2Object) bindScore(player2Object.get(), "TextScorePlayer2");

    // isMobile is only ever raised here, so a true set in the scene survives on a screen that is
    // not a phone.
    if (world().screen().phone) {
        isMobile = true;
        switchOffCrosshairImage(playerObject.get());
        switchOffCrosshairImage(player2Object.get());
    }
    // These start hidden, and names the canvas lacks are passed over.
    for (std::string_view name : {"ButtonReload", "Player2ButtonReload", "HurtEffect", "Player2HurtEffect"}) {
        if (Transform* child = gameCanvas->find(name)) child->gameObject().setActive(false);
    }
}

// Without a tagged object the scene's own soundSource is kept. When one is found its AudioSource
// replaces that value, even if the result is null.
void KLVGameController::findSoundSource() {
    if (GameObject* sound = world().findWithTag(soundSourceTag)) soundSource = sound->getComponent<AudioSource>();
}

// Without player 1 or a starting waypoint this returns early, and WaypointReached is not called
// from here either.
void KLVGameController::placePlayerOnRoute() {
    if (!playerObject || !currentWaypoint) return;
    playerAnimation = playerObject->gameObject().getComponent<Animation>();
    const Transform& start = currentWaypoint->transform();
    playerObject->transform().setPositionAndRotation(start.position(), start.rotation());
    WaypointReached();
}

// Puts both players back on the current waypoint but, unlike placePlayerOnRoute, does not call
// WaypointReached, so the arrival is not served a second time.
void KLVGameController::onSettingChanged() {
    if (!currentWaypoint) return;
    const Transform& at = currentWaypoint->transform();
    for (KLVPlayer* player : {playerObject.get(), player2Object.get()}) {
        if (player) player->transform().setPositionAndRotation(at.position(), at.rotation());
    }
}

// With showMenu false the game stops without the pause canvas appearing; the pause button passes
// true.
void KLVGameController::Pause(bool showMenu) {
    isPaused = true;
    world().time().setTimeScale(0);
    if (showMenu) setActiveIfSet(pauseCanvas, true);
}

// Hides the canvas whether or not Pause showed it, and sets the scale to 1 rather than to an
// earlier value.
void KLVGameController::Unpause() {
    isPaused = false;
    world().time().setTimeScale(1);
    setActiveIfSet(pauseCanvas, false);
}

// Loads the active scene again by name. serveLevelEnd calls it when the confirm button is pressed
// after the level's end.
void KLVGameController::Restart() { world().loadScene(world().activeSceneName()); }

}  // namespace Kelvane
