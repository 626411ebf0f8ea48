#pragma once
// Sits on the main camera: a turn that other code writes into cameraTurn (a
// blow on the player) is shown as the camera's local rotation and dies away;
// at rest the camera's local rotation is kept at zero.
#include "engine/core/core.h"

namespace Kelvane {

class KLVCameraShake : public Engine::Component {
    KLV_COMPONENT(KLVCameraShake, Engine::Component)
public:
    Engine::Vec3 cameraTurn{0, 0, 0};  // local rotation angles in degrees
    float turnSpeed = 10;

    void onUpdate() override;

    static void describe(Engine::ClassBuilder<KLVCameraShake>& c);

private:
    Engine::Transform& cameraTransform() const;
};

}  // namespace Kelvane
