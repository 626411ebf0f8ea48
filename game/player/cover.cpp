// Cover and hiding: the timed routines StartHiding and StopHiding, which
// glide player 1 behind the current waypoint's cover and back, the hide
// button's look and click listeners, and the frame-loop step that starts
// them from the hide input.
#include "engine/animation/animation.h"
#include "engine/animation/animation_clip.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "game/flow/game_controller.h"
#include "game/flow/waypoint.h"
#include "game/player/player.h"
#include "game/targets/hittable.h"

namespace Kelvane {

using namespace Engine;

namespace {

const Name kStartHiding("StartHiding");
const Name kStopHiding("StopHiding");
constexpr std::string_view kHideButton = "ButtonHide";

// A glide ends after this long (scaled seconds) or this close to its goal.
constexpr float kGlideTimeout = 0.5f;
constexpr float kGlideNear = 0.5f;
// Share of the remaining way covered per second of a glide.
constexpr float kGlideRate = 20;

const Vec3 kUpright{1, 1, 1};
const Vec3 kFlipped{1, -1, 1};

}  // namespace

Transform* KLVGameController::hideButton() const { return gameCanvas ? gameCanvas->find(kHideButton) : nullptr; }

void KLVGameController::setHideButtonActive(bool active) {
    if (Transform* button = hideButton()) button->gameObject().setActive(active);
}

void KLVGameController::setHideButtonScale(Vec3 scale) {
    if (Transform* button = hideButton()) button->setLocalScale(scale);
}

void KLVGameController::clearHideListeners() {
    if (Transform* button = hideButton()) {
        if (auto* ui = button->gameObject().getComponent<Button>()) ui->removeAllListeners();
    }
}

void KLVGameController::addHideListener(bool startsHiding) {
    Transform* button = hideButton();
    auto* ui = button ? button->gameObject().getComponent<Button>() : nullptr;
    if (!ui) return;
    Ref<KLVGameController> self(this);
    ui->addListener([self, startsHiding] {
        if (KLVGameController* controller = self.get()) {
            if (startsHiding) {
                controller->startHidingRoutine();
            } else {
                controller->stopHidingRoutine();
            }
        }
    });
}

void KLVGameController::startHidingRoutine() { startRoutine(kStartHiding, StartHiding()); }

void KLVGameController::stopHidingRoutine() { startRoutine(kStopHiding, StopHiding()); }

bool KLVGameController::glideStep(const Transform& goal, float& timeout) {
    if (!playerObject) return false;
    Transform& player = playerObject->transform();
    if (timeout <= 0 || Math::distance(player.position(), goal.position()) <= kGlideNear) return false;
    const float dt = world().time().deltaTime();
    const float t = Math::clamp01(kGlideRate * dt);
    player.setPosition(Math::slerp(player.position(), goal.position(), t));
    player.setRotation(Math::slerp(player.rotation(), goal.rotation(), t));
    timeout -= dt;
    return true;
}

Routine KLVGameController::StartHiding() {
    stopRoutines(kStopHiding);
    clearHideListeners();
    addHideListener(false);
    const Ref<KLVWaypoint> waypoint = currentWaypoint;
    const Ref<KLVHittable> cover = waypoint ? waypoint->hidingObject : Ref<KLVHittable>{};
    if (!cover || !playerObject) co_return;
    stopPlayerAnimation();

    float timeout = kGlideTimeout;
    while (glideStep(cover->transform(), timeout)) {
        co_await WaitSeconds{world().time().deltaTime()};
        // A cover destroyed during the glide leaves nothing to hide behind.
        if (!cover) {
            stopHidingRoutine();
            co_return;
        }
    }
    if (!playerObject) co_return;
    const Transform& goal = cover->transform();
    playerObject->transform().setPosition(goal.position());
    playerObject->transform().setEulerAngles(goal.eulerAngles());
    setHideButtonScale(kFlipped);
    playerObject->hidingObject = cover;
}

Routine KLVGameController::StopHiding() {
    stopRoutines(kStartHiding);
    clearHideListeners();
    const Ref<KLVWaypoint> waypoint = currentWaypoint;
    if (!waypoint || !playerObject) co_return;
    if (playerAnimation && waypoint->endAnimation) playerAnimation->play(waypoint->endAnimation->name);

    float timeout = kGlideTimeout;
    while (glideStep(waypoint->transform(), timeout)) {
        co_await WaitSeconds{world().time().deltaTime()};
        if (!waypoint) co_return;
    }
    if (!playerObject) co_return;
    const Transform& goal = waypoint->transform();
    playerObject->transform().setPosition(goal.position());
    playerObject->transform().setEulerAngles(goal.eulerAngles());
    // Out of cover the button stands upright, also while it is hidden, so
    // the next cover shows it the right way up.
    setHideButtonScale(kUpright);
    if (coverUp(*waypoint)) {
        addHideListener(true);
    } else {
        setHideButtonActive(false);
    }
    playerObject->hidingObject.reset();
}

bool KLVGameController::coverUp(const KLVWaypoint& waypoint) {
    return waypoint.hidingObject && waypoint.hidingObject->gameObject().activeInHierarchy();
}

// Arrival at a wave waypoint with cover: the hide button shows and, with
// autoHide, player 1 takes cover at once.
void KLVGameController::offerCover(KLVWaypoint& waypoint) {
    if (!waypoint.hidingObject) return;
    setHideButtonActive(true);
    const bool autoHide = playerObject && playerObject->autoHide;
    if (autoHide) startHidingRoutine();
    addHideListener(!autoHide);
}

// Frame-loop step: the hide button of player 1, by the rules of autoHide.
void KLVGameController::serveCover() {
    KLVWaypoint* waypoint = currentWaypoint.get();
    const Input* input = world().service<Input>();
    if (!waypoint || !waypoint->hidingObject || playerMoving || !playerObject || !input) return;
    const bool up = coverUp(*waypoint);
    const bool down = input->buttonPressed(playerObject->hideButton);
    const bool released = input->buttonReleased(playerObject->hideButton);
    // With autoHide the player is in cover unless holding the button.
    const bool enter = playerObject->autoHide ? released : down;
    const bool leave = playerObject->autoHide ? down : released;
    if (enter && up) {
        startHidingRoutine();
    } else if (leave || !up) {
        stopHidingRoutine();
    }
}

}  // namespace Kelvane
