#pragma once
// Where a world point shows on the screen through the main camera.
#include <optional>

#include "engine/core/world.h"
#include "engine/render/camera.h"

namespace Kelvane::Engine {
class Collider;
}  // namespace Kelvane::Engine

namespace Kelvane::App {

// The main camera, looked up and read once for several points asked in a
// row while nothing changes (a frame's look at the level).
class MainView {
public:
    explicit MainView(const Engine::World& world);
    // The screen point (pixels, origin bottom left) of a world point in front
    // of the camera and inside the screen; empty otherwise or without a camera.
    std::optional<Engine::Vec2> screenPoint(Engine::Vec3 point) const;
    // The camera's position; empty without a camera.
    std::optional<Engine::Vec3> eye() const;

private:
    const Engine::Camera::ScreenProjection& projection() const;

    const Engine::World& world_;
    const Engine::Camera* camera_;
    mutable std::optional<Engine::Camera::ScreenProjection> projection_;  // read at the first point asked
};

// The same, the main camera looked up anew.
std::optional<Engine::Vec2> screenPointInView(const Engine::World& world, Engine::Vec3 point);
std::optional<Engine::Vec3> cameraPosition(const Engine::World& world);
// The point to aim at on an object: the centre of its first collider when it
// has one (on itself or a child), else its position.
Engine::Vec3 aimPointOf(const Engine::GameObject& object);
// The centre of a collider in the world.
Engine::Vec3 aimPointOf(const Engine::Collider& collider);

}  // namespace Kelvane::App
