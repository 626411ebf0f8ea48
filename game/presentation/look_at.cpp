/*
 * Turns its object toward a camera transform held in one static reference, once at start and again
 * on each update.
 */
#include "game/presentation/look_at.h"

#include "engine/render/camera.h"

namespace Kelvane {

using namespace Engine;

KLV_DEFINE_COMPONENT(KLVLookAt)

void KLVLookAt::describe(ClassBuilder<KLVLookAt>&) {}

void KLVLookAt::onStart() {
    if (!targetCamera) {
        if (Camera* main = Camera::main(world())) targetCamera = &main->transform();
    }
    face();
}

void KLVLookAt::onUpdate() { face(); }

void KLVLookAt::face() {
    if (!targetCamera) return;
    const Vec3 toward = targetCamera->position() - transform().position();
    // A zero vector gives no direction to look along, so the previous rotation stays.
    if (glm::dot(toward, toward) > 0) transform().setRotation(Math::lookRotation(toward, Math::kUp));
}

}  // namespace Kelvane
