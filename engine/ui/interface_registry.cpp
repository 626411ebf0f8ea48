#include "engine/ui/interface_registry.h"

#include <algorithm>

#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"

namespace Kelvane::Engine {

const SceneMembers<Canvas>& InterfaceRegistry::canvasesInOrder(const World& world) {
    const unsigned long long frame = world.time().frameCount();
    if (canvases_.current(world) && frame == frame_) return canvases_;
    frame_ = frame;
    canvases_.update(world);
    // Scene rank breaks ties, so the order is total and std::sort (which,
    // unlike std::stable_sort, needs no buffer) gives the one right answer.
    auto drawnBefore = [](const SceneMembers<Canvas>::Member& a, const SceneMembers<Canvas>::Member& b) {
        int orderA = a.component->sortingOrder(), orderB = b.component->sortingOrder();
        return orderA != orderB ? orderA < orderB : a.sceneRank < b.sceneRank;
    };
    auto& members = canvases_.members();
    if (!std::is_sorted(members.begin(), members.end(), drawnBefore))
        std::sort(members.begin(), members.end(), drawnBefore);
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
