#pragma once
// The canvases and event systems of the UiSystem's world, kept between frames
// (see engine/core/scene_members.h): canvases in draw order, event systems in scene order.
// Canvases and event systems tell it when they become active; the steady
// frame then asks it without scanning the scene or allocating.
#include <cstddef>
#include <vector>

#include "engine/core/scene_members.h"

namespace Kelvane::Engine {

class Canvas;
class EventSystem;

class InterfaceRegistry {
public:
    void canvasActivated() { canvases_.markChanged(); }
    void eventSystemActivated() { eventSystems_.markChanged(); }

    // Every active, enabled canvas, root or nested, by sortingOrder and then
    // scene order. Re-sorted only when a member or a sortingOrder changed;
    // members gone are dropped once a frame. A caller checks each member as
    // it comes (a hook may have turned it off since).
    const SceneMembers<Canvas>& canvasesInOrder(const World& world);
    // Of those, by index and in the same order, the screen-space ones: the
    // only canvases that take the pointer. A canvas changing its render mode
    // marks the list changed.
    const std::vector<std::size_t>& screenCanvases(const World& world);
    // The first active, enabled event system in scene order, or null.
    EventSystem* firstEventSystem(const World& world);

private:
    SceneMembers<Canvas> canvases_;
    std::vector<std::size_t> screenCanvases_;
    unsigned long long frame_ = 0;  // the frame of the last update
    SceneMembers<EventSystem> eventSystems_;
};

}  // namespace Kelvane::Engine
