#pragma once
// The canvases and event systems of the UiSystem's world, kept between frames
// (see engine/core/scene_members.h): canvases in draw order, event systems in scene order.
// Canvases and event systems tell it when they become active; the steady
// frame then asks it without scanning the scene or allocating.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/scene_members.h"

namespace Kelvane::Engine {

class Canvas;
class EventSystem;
class Transform;

// Canvases are drawn by sortingOrder, then in scene order.
struct CanvasDrawOrder {
    bool operator()(const SceneMember<Canvas>& a, const SceneMember<Canvas>& b) const;
};
using CanvasList = SceneMembers<Canvas, CanvasDrawOrder>;

class InterfaceRegistry {
public:
    // A canvas or event system that became active joins its list at the next
    // look-up, without a scan of the scene.
    void canvasActivated(Canvas& canvas);
    void eventSystemActivated(EventSystem& system);
    // A canvas's sortingOrder or render mode changed.
    void canvasChanged() {
        orderChanged_ = true;
        ++canvasChanges_;
    }
    // Rises whenever a canvas joins, leaves, reorders, is activated or
    // changes its sortingOrder or render mode.
    std::uint64_t canvasesVersion() const { return canvases_.version() + canvasChanges_; }

    // What the layout pass keeps between passes. While canvasesVersion()
    // and World::leaveCount() stay as they were at the last pass (no canvas
    // joined, left or changed, and every listed canvas still lives), it
    // looks only at the screen-space canvases and at the world-space ones
    // its world lists as changed (World::takeChangedFollowed).
    struct LaidOutCanvases {
        std::uint64_t version = ~std::uint64_t{0};
        std::uint64_t leaves = 0;
        std::vector<Transform*> changed;  // the trees taken from the world for this pass
    };
    LaidOutCanvases& laidOut() { return laidOut_; }

    // Every active, enabled canvas, root or nested, by sortingOrder and then
    // scene order. Re-sorted only when a sortingOrder changed;
    // members gone are dropped at the first look-up of a frame after
    // anything left (SceneMembers). A caller checks each member as
    // it comes (a hook may have turned it off since).
    const CanvasList& canvasesInOrder(const World& world);
    // Of those, by index and in the same order, the screen-space ones: the
    // only canvases that take the pointer. A canvas changing its render mode
    // marks the list changed.
    const std::vector<std::size_t>& screenCanvases(const World& world);
    // The same as the canvasesInOrder just called left it, for a caller that
    // holds its list (nothing ran in between).
    const std::vector<std::size_t>& screenCanvasesOfList() const { return screenCanvases_; }
    // The first active, enabled event system in scene order, or null.
    EventSystem* firstEventSystem(const World& world);

private:
    CanvasList canvases_;
    std::vector<std::size_t> screenCanvases_;
    std::uint64_t canvasChanges_ = 0;
    LaidOutCanvases laidOut_;
    std::uint64_t screenVersion_ = ~std::uint64_t{0};  // the canvases' version the list was made for
    bool orderChanged_ = false;
    unsigned long long frame_ = 0;  // the frame of the last update
    SceneMembers<EventSystem> eventSystems_;
};

}  // namespace Kelvane::Engine
