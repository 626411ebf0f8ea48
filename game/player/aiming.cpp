// Aiming: the aim point of each player follows the mouse or touch, or is
// pushed by the pad axes; it is kept on the screen, carries the crosshair,
// gives the single player's free-look angles and lets the recoil die away.
// Runs every frame for every player, so it allocates nothing.
#include <algorithm>
#include <string_view>

#include "engine/input/input.h"
#include "engine/ui/rect_transform.h"
#include "game/flow/game_controller.h"
#include "game/flow/waypoint.h"
#include "game/player/player.h"

namespace Kelvane {

using namespace Engine;

namespace {

constexpr std::string_view kMouseX = "Mouse X";
constexpr std::string_view kMouseY = "Mouse Y";

struct PadAxes {
    std::string_view horizontal;
    std::string_view vertical;
};
constexpr PadAxes kFirstPlayerAxes{"Horizontal", "Vertical"};
constexpr PadAxes kSecondPlayerAxes{"HorizontalPlayer2", "VerticalPlayer2"};

bool mouseOrTouchActive(const Input& input) {
    return input.axisRaw(kMouseX) != 0 || input.axisRaw(kMouseY) != 0 || input.mouseButtonPressed(0) ||
           input.touchCount() > 0;
}

// The pointer follows the current touch while touches drive the mouse.
Vec2 pointerOf(const Input& input) { return input.pointerPosition(); }

void keepOnScreen(Vec3& aim, float width, float height) {
    if (aim.x < 0) aim.x = 0;
    if (aim.x > width) aim.x = width;
    if (aim.y < 0) aim.y = 0;
    if (aim.y > height) aim.y = height;
}

}  // namespace

void KLVGameController::Aiming(KLVPlayer* player) {
    if (!player || !player->crosshair) return;
    const Input* input = world().service<Input>();
    const bool second = player2Object && player2Object.get() == player;
    const float dt = world().time().deltaTime();
    const float width = static_cast<float>(world().screen().width);
    const float height = static_cast<float>(world().screen().height);

    if (input && (!second || isMobile)) {
        if (mouseOrTouchActive(*input)) player->usingMouse = true;
        if (player->usingMouse) {
            const Vec2 pointer = pointerOf(*input);
            player->aimPosition = Vec3{pointer.x, pointer.y, 0} + player->currentRecoil;
        }
    }

    if (input) {
        const PadAxes& axes = second ? kSecondPlayerAxes : kFirstPlayerAxes;
        if (input->axisRaw(axes.horizontal) != 0 || input->axisRaw(axes.vertical) != 0) {
            player->usingMouse = false;
            const Vec3 push{input->axis(axes.horizontal), input->axis(axes.vertical), 0};
            player->aimPosition += push * player->crosshairSpeed * dt;
        }
    }

    keepOnScreen(player->aimPosition, width, height);
    player->crosshairMove.move(player->crosshair->transform(), player->aimPosition);

    const float freeLookAngle = currentWaypoint ? currentWaypoint->freeLook : 0;
    if (player2Object || width <= 0 || height <= 0) {
        player->freeLookDirection = {0, 0};  // no free look with two players (or without a screen)
    } else {
        const Vec2 fromCentre{(player->aimPosition.x - 0.5f * width) / width,
                              (player->aimPosition.y - 0.5f * height) / height};
        player->freeLookDirection = fromCentre * 2.0f * freeLookAngle;
    }

    const float decay = std::min(3 * dt, 1.0f);
    player->currentRecoil *= 1 - decay;
}

// Frame-loop step: aiming of the first player, then of the second.
void KLVGameController::aimPlayers() {
    if (playerObject) Aiming(playerObject.get());
    if (player2Object) Aiming(player2Object.get());
}

}  // namespace Kelvane
