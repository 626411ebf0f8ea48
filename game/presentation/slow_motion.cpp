/*
 * Runs a routine that calls approach once per pass, first toward targetSpeed and, after the hold,
 * toward 1. Progress is kept nowhere but in the world's time scale, which approach reads afresh
 * and writes back each time.
 */
#include "game/presentation/slow_motion.h"

#include <cmath>

#include "game/flow/game_controller.h"

namespace Kelvane {

using namespace Engine;

KLV_DEFINE_COMPONENT(KLVSlowMotion)

namespace {
const Name kSlowMotion("SlowMotion");
// Closer than this (strictly farther counts as not there) is there.
constexpr float kArrived = 0.05f;
}  // namespace

void KLVSlowMotion::describe(ClassBuilder<KLVSlowMotion>& c) {
    c.field<&KLVSlowMotion::targetSpeed>("targetSpeed")
        .field<&KLVSlowMotion::targetSpeedChange>("targetSpeedChange")
        .field<&KLVSlowMotion::endTime>("endTime")
        .field<&KLVSlowMotion::playOnEnabled>("playOnEnabled");
    c.handler<&KLVSlowMotion::StartSlowMotion>("StartSlowMotion");
}

void KLVSlowMotion::onActivated() {
    if (playOnEnabled) StartSlowMotion();
}

// Its routines stop with the object; the game goes on at normal speed.
void KLVSlowMotion::onDeactivated() { world().time().setTimeScale(1); }

void KLVSlowMotion::StartSlowMotion() {
    // The search is repeated at each start until it finds a controller; while there is none,
    // paused() is false.
    if (!controller_) controller_ = world().findObjectOfType<KLVGameController>();
    startRoutine(kSlowMotion, SlowMotion());
}

bool KLVSlowMotion::paused() const { return controller_ && controller_->isPaused; }

bool KLVSlowMotion::approach(float goal) {
    Time& time = world().time();
    const float scale = time.timeScale();
    // Written as a negation so that a NaN difference also counts as arrived and cannot keep the
    // loop going.
    if (!(std::fabs(scale - goal) > kArrived)) {
        time.setTimeScale(goal);
        return false;
    }
    // From scale 1 toward 0.5 at rate 10, a frame of 0.02 s gives f = 0.2 and a new scale of 0.9.
    const float f = Math::clamp01(time.unscaledDeltaTime() * targetSpeedChange);
    time.setTimeScale(scale + (goal - scale) * f);
    return true;
}

Routine KLVSlowMotion::SlowMotion() {
    for (;;) {
        if (!paused() && !approach(targetSpeed)) break;
        co_await WaitSeconds{world().time().deltaTime()};
    }
    co_await WaitRealSeconds{endTime};
    for (;;) {
        if (!paused() && !approach(1)) break;
        co_await WaitSeconds{world().time().deltaTime()};
    }
}

}  // namespace Kelvane
