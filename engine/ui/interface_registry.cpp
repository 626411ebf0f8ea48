#include "engine/ui/interface_registry.h"

#include <algorithm>

#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"

namespace Kelvane::Engine {

const SceneMembers<Canvas>& InterfaceRegistry::canvasesInOrder(const World& world) {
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
    return canvases_;
}

EventSystem* InterfaceRegistry::firstEventSystem(const World& world) {
    eventSystems_.update(world);
    return eventSystems_.size() > 0 ? eventSystems_.at(0) : nullptr;
}

}  // namespace Kelvane::Engine
