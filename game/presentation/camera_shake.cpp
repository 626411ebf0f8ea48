#include "game/presentation/camera_shake.h"

#include "engine/render/camera.h"

namespace Kelvane {

using namespace Engine;

KLV_DEFINE_COMPONENT(KLVCameraShake)

namespace {
// A vector this short (squared length) counts as zero.
constexpr float kAtRest = 1e-10f;
bool isZero(Vec3 v) { return glm::dot(v, v) < kAtRest; }
const Quat kLevel{1, 0, 0, 0};
}  // namespace

void KLVCameraShake::describe(ClassBuilder<KLVCameraShake>& c) {
    c.field<&KLVCameraShake::cameraTurn>("cameraTurn").field<&KLVCameraShake::turnSpeed>("turnSpeed");
}

Transform& KLVCameraShake::cameraTransform() const {
    // Without a main camera it turns its own object, the camera it sits on.
    Camera* camera = Camera::main(world());
    return camera ? camera->transform() : transform();
}

void KLVCameraShake::onUpdate() {
    Transform& camera = cameraTransform();
    if (!isZero(cameraTurn)) {
        const float f = Math::clamp01(world().time().deltaTime() * turnSpeed);
        cameraTurn -= cameraTurn * f;
        camera.setLocalEulerAngles(cameraTurn);
    } else if (camera.localRotation() != kLevel) {
        // Exactly level: the last small turns would read back as zero angles.
        camera.setLocalRotation(kLevel);
    }
}

}  // namespace Kelvane
