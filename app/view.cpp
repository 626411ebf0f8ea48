/*
 * Projects world points through the main camera to screen positions, and picks the point to aim at
 * on an object or a collider. A MainView finds the camera when it is built and keeps the
 * projection from the first point on, while the free functions build a new view for each call.
 */
#include "app/view.h"

#include "engine/physics/collider.h"
#include "engine/render/camera.h"

namespace Kelvane::App {

using namespace Engine;

MainView::MainView(const World& world) : world_(world), camera_(Camera::main(world)) {}

const Camera::ScreenProjection& MainView::projection() const {
    // The caller must have checked camera_ first, since it is dereferenced here without a test.
    if (!projection_) projection_ = camera_->screenProjection();
    return *projection_;
}

std::optional<Vec2> MainView::screenPoint(Vec3 point) const {
    if (!camera_) return std::nullopt;
    Vec3 s = projection()(point);
    const Screen& screen = world_.screen();
    // A point exactly on the near plane is rejected, but one on a screen edge passes: at a width
    // of 1280, x = 1280 still counts.
    if (s.z <= camera_->nearClipPlane || s.x < 0 || s.y < 0 || s.x > screen.width || s.y > screen.height)
        return std::nullopt;
    return Vec2(s.x, s.y);
}

std::optional<Vec3> MainView::eye() const {
    if (!camera_) return std::nullopt;
    return camera_->transform().position();
}

std::optional<Vec2> screenPointInView(const World& world, Vec3 point) { return MainView(world).screenPoint(point); }

std::optional<Vec3> cameraPosition(const World& world) { return MainView(world).eye(); }

Vec3 aimPointOf(const Collider& collider) { return collider.transform().transformPoint(collider.center); }

Vec3 aimPointOf(const GameObject& object) {
    if (auto* collider = object.getComponentInChildren<Collider>()) return aimPointOf(*collider);
    return object.transform().position();
}

}  // namespace Kelvane::App
