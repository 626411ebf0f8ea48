#include "engine/ui/interface_registry.h"

#include <algorithm>

#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"

namespace Kelvane::Engine {

// Scene rank breaks ties, so the order is total and std::sort (which, unlike
// std::stable_sort, needs no buffer) gives the one right answer. A member gone
// meanwhile sorts as order 0; the next update drops it.
bool CanvasDrawOrder::operator()(const SceneMember<Canvas>& a, const SceneMember<Canvas>& b) const {
    const Canvas* ca = a.component.get();
    const Canvas* cb = b.component.get();
    int orderA = ca ? ca->sortingOrder() : 0, orderB = cb ? cb->sortingOrder() : 0;
    return orderA != orderB ? orderA < orderB : a.sceneRank < b.sceneRank;
}

void InterfaceRegistry::canvasActivated(Canvas& canvas) {
    canvases_.join(canvas);
    ++canvasChanges_;
}
void InterfaceRegistry::eventSystemActivated(EventSystem& system) { eventSystems_.join(system); }

const CanvasList& InterfaceRegistry::canvasesInOrder(const World& world) {
    const unsigned long long frame = world.time().frameCount();
    if (canvases_.current(world) && !orderChanged_ && frame == frame_) return canvases_;
    frame_ = frame;
    // Members gone are dropped first, so the sort compares live ones only.
    canvases_.update(world);
    if (orderChanged_) canvases_.reorder();
    // The screen-space list stands while the members, their order and their
    // render modes (orderChanged_) do.
    const bool screenListStands = !orderChanged_ && screenVersion_ == canvases_.version();
    orderChanged_ = false;
    if (screenListStands) return canvases_;
    screenVersion_ = canvases_.version();
    auto& members = canvases_.members();
    screenCanvases_.clear();
    for (std::size_t i = 0; i < members.size(); ++i)
        if (const Canvas* c = members[i].component.get(); c && c->isScreenSpace()) screenCanvases_.push_back(i);
    return canvases_;
}

const std::vector<std::size_t>& InterfaceRegistry::screenCanvases(const World& world) {
    canvasesInOrder(world);
    return screenCanvases_;
}

EventSystem* InterfaceRegistry::firstEventSystem(const World& world) {
    eventSystems_.update(world);
    return eventSystems_.size() > 0 ? eventSystems_.at(0) : nullptr;
}

}  // namespace Kelvane::Engine
