#pragma once
// Slows the whole game down to a target time scale, holds it for a while in
// real time and brings it back to normal speed, in the timed routine
// SlowMotion. Each step covers the share unscaled frame time ×
// targetSpeedChange (at most all) of the way left; within 0.05 of its goal
// the time scale is set to the goal exactly. Deactivating or destroying the
// object stops the effect and puts the time scale back to 1. While the level
// is paused the effect stands still and leaves the pause's time scale alone.
#include "engine/core/core.h"

namespace Kelvane {

class KLVGameController;

class KLVSlowMotion : public Engine::Component {
    KLV_COMPONENT(KLVSlowMotion, Engine::Component)
public:
    float targetSpeed = 0.5f;
    float targetSpeedChange = 10;
    float endTime = 2;  // real seconds at targetSpeed
    bool playOnEnabled = true;

    void onActivated() override;
    void onDeactivated() override;

    void StartSlowMotion();

    static void describe(Engine::ClassBuilder<KLVSlowMotion>& c);

private:
    Engine::Routine SlowMotion();
    // Moves the time scale toward the goal; false once it is there.
    bool approach(float goal);
    bool paused() const;

    Engine::Ref<KLVGameController> controller_;
};

}  // namespace Kelvane
