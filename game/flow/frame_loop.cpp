// The controller's frame loop: one short function per step, run in the order
// of onUpdate.
#include "engine/input/input.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_system.h"
#include "game/flow/game_controller.h"
#include "game/flow/waypoint.h"
#include "game/player/player.h"
#include "game/targets/enemy.h"
#include "game/targets/pickup.h"

namespace Kelvane {

using namespace Engine;

namespace {

// Null when the world has no input service; pressed() then reports every button as not pressed.
const Input* inputOf(const World& world) { return world.service<Input>(); }

bool pressed(const World& world, const std::string& button) {
    const Input* input = inputOf(world);
    return input && input->buttonPressed(button);
}

}  // namespace

// The early returns set the precedence: during the start delay nothing else runs, not even the
// pause button, and after the level's end only serveLevelEnd does. The pointer test holds back
// triggers, cover, items and weapon changes, so a click on the interface is not also a shot, while
// looking and aiming go on.
void KLVGameController::onUpdate() {
    if (countDownStartDelay()) return;
    if (isGameOver) {
        serveLevelEnd();
        return;
    }
    lookAtEnemies();
    aimPlayers();
    freeLook();
    countFireRates();
    if (!pointerOverInterface()) {
        serveTriggers();
        serveCover();
        useItems();
        nextItems();
        switchWeapons();
    }
    // Whether or not the pointer is over the interface.
    testWaveEnd();
    servePauseButton();
}

// The frame that uses up the delay still returns true, so play begins one frame later. With
// startDelay 1 and steps of 0.25, four calls return true, leaving 0.75, 0.5, 0.25 and 0, and the
// fifth returns false.
bool KLVGameController::countDownStartDelay() {
    if (startDelay <= 0) return false;
    startDelay -= world().time().deltaTime();
    return true;
}

void KLVGameController::serveLevelEnd() {
    // "Submit" that clicked an end-screen button (main menu, say) is that
    // button's request, not a restart.
    const UiSystem* ui = world().service<UiSystem>();
    // The interface can claim the press only when confirmButton is "Submit"; with another button
    // name the press restarts the level regardless.
    const bool takenByInterface = ui && confirmButton == "Submit" && ui->submitClickedButton();
    if (pressed(world(), confirmButton) && !takenByInterface) Restart();
    if (pressed(world(), pauseButton)) world().loadScene(mainMenuLevelName);
}

// The head if one is set, else the player's own transform. Both look steps go through here, so
// they turn the same object.
Transform& KLVGameController::viewOf(KLVPlayer& player) const {
    return player.playerHead ? *player.playerHead : player.transform();
}

bool KLVGameController::playerOneHiding() const { return playerObject && playerObject->hidingObject; }

// Eases player 1's view toward the middle of the waypoint's enemies and pickups. A waypoint
// without enemy entries returns at once, so pickups alone do not draw the view.
void KLVGameController::lookAtEnemies() {
    KLVWaypoint* waypoint = currentWaypoint.get();
    if (!waypoint || waypoint->enemies.empty() || !waypoint->lookAtEnemies || playerMoving) return;
    if (!playerObject || playerOneHiding()) return;

    // Empty entries are left out of the mean rather than counted at the origin.
    Vec3 sum{0, 0, 0};
    int summed = 0;
    for (const Types::EnemySpawn& spawn : waypoint->enemies) {
        if (!spawn.enemy) continue;
        sum += spawn.enemy->transform().position();
        ++summed;
    }
    for (const Ref<KLVPickup>& pickup : waypoint->pickups) {
        if (!pickup) continue;
        sum += pickup->transform().position();
        ++summed;
    }
    // With nothing counted the view stays as it is; going on would divide by zero.
    if (summed == 0) return;
    const Vec3 mean = sum / static_cast<float>(summed);

    Transform& view = viewOf(*playerObject);
    const Quat goal = Math::lookRotation(mean - view.position(), Math::kUp);
    // The factor is a share of the turn still left, so the view slows as it nears the goal: a step
    // of 0.02 s covers 6% of it.
    view.setRotation(Math::slerp(view.rotation(), goal, world().time().deltaTime() * 3));
}

// The waypoint's lookAtEnemies flag chooses between this and lookAtEnemies(), so the two do not
// both turn the view in one frame.
void KLVGameController::freeLook() {
    KLVWaypoint* waypoint = currentWaypoint.get();
    if (!waypoint || playerMoving || !playerObject || playerOneHiding() || waypoint->lookAtEnemies) return;
    const Vec2 look = playerObject->freeLookDirection;
    // Set afresh from the waypoint's angles each frame, so the offset does not build up. Waypoint
    // angles (0, 90, 0) with a look of (10, 5) give (-5, 100, 0).
    viewOf(*playerObject).setEulerAngles(waypoint->transform().eulerAngles() + Vec3{-look.y, look.x, 0});
}

// Frame-loop steps: the use-item and next-item buttons, player 1 first.
void KLVGameController::useItems() {
    if (playerObject && pressed(world(), playerObject->useItemButton)) playerObject->UseItem();
    if (player2Object && pressed(world(), player2Object->useItemButton)) player2Object->UseItem();
}

void KLVGameController::nextItems() {
    if (playerObject && pressed(world(), playerObject->nextItemButton)) playerObject->NextItem();
    if (player2Object && pressed(world(), player2Object->nextItemButton)) player2Object->NextItem();
}

// Without an event system the answer is false, so play input is served.
bool KLVGameController::pointerOverInterface() const {
    const EventSystem* events = EventSystem::current(world());
    return events && events->isPointerOverInterface();
}

void KLVGameController::servePauseButton() {
    if (!pressed(world(), pauseButton)) return;
    if (isPaused) {
        Unpause();
    } else {
        Pause(true);
    }
}

}  // namespace Kelvane
