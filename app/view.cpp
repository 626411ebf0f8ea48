#include "app/view.h"

#include "engine/physics/collider.h"
#include "engine/render/camera.h"

namespace Kelvane::App {

using namespace Engine;

std::optional<Vec2> screenPointInView(const World& world, Vec3 point) {
    Camera* camera = Camera::main(world);
    if (!camera) return std::nullopt;
    Vec3 s = camera->worldToScreenPoint(point);
    const Screen& screen = world.screen();
    if (s.z <= camera->nearClipPlane || s.x < 0 || s.y < 0 || s.x > screen.width || s.y > screen.height)
        return std::nullopt;
    return Vec2(s.x, s.y);
}

std::optional<Vec3> cameraPosition(const World& world) {
    Camera* camera = Camera::main(world);
    if (!camera) return std::nullopt;
    return camera->transform().position();
}

Vec3 aimPointOf(const Collider& collider) { return collider.transform().transformPoint(collider.center); }

Vec3 aimPointOf(const GameObject& object) {
    if (auto* collider = object.getComponentInChildren<Collider>()) return aimPointOf(*collider);
    return object.transform().position();
}

}  // namespace Kelvane::App
