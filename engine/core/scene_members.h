#pragma once
// The active, enabled components of one class in a world, kept from frame to
// frame so a service that visits them every frame (the interface's canvases,
// the animation players) need not scan the whole scene each time it asks.
//
// A component marks the list changed when it becomes active; the next update
// then takes the scene's list once (World::findObjectsOfType), which also
// gives every member its place in scene order. Members that went inactive,
// were asked to be destroyed or are gone are dropped by the update without a
// scan. So a component going away never has to reach the list's owner, which
// matters while a world tears down: its services may already be gone.
// A steady frame (no activation since the last update) allocates nothing.
//
// Walking the list by index while members' hooks run is safe: nothing but
// update() changes it, and at() reads null for a member destroyed meanwhile.
//
// Members are those World::findObjectsOfType<T>() returns that are active and
// enabled; sceneRank keeps their order in it.
#include <algorithm>
#include <cstddef>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/world.h"

namespace Kelvane::Engine {

template <class T>
class SceneMembers {
public:
    struct Member {
        Ref<T> component;
        std::size_t sceneRank;  // place in scene order at the last scan
    };

    void markChanged() { changed_ = true; }
    // Whether the last update was for `world` and nothing joined since.
    bool current(const World& world) const { return !changed_ && world_ == &world; }

    // Brings the list up to date for `world`; true when it scanned the scene.
    bool update(const World& world) {
        if (changed_ || world_ != &world) {
            rescan(world);
            return true;
        }
        std::erase_if(members_, [](const Member& m) { return !belongs(m.component.get()); });
        return false;
    }

    std::vector<Member>& members() { return members_; }
    std::size_t size() const { return members_.size(); }
    // Null once the component is gone (a hook may destroy it while a caller
    // walks the list).
    T* at(std::size_t i) const { return members_[i].component.get(); }

private:
    static bool belongs(const T* c) { return c && c->isActiveAndEnabled() && !c->gameObject().destroyPending(); }

    void rescan(const World& world) {
        members_.clear();
        std::size_t rank = 0;
        for (T* c : world.findObjectsOfType<T>())
            if (c->isActiveAndEnabled()) members_.push_back({Ref<T>(c), rank++});
        changed_ = false;
        world_ = &world;
    }

    std::vector<Member> members_;
    const World* world_ = nullptr;  // the world of the last scan
    bool changed_ = true;
};

}  // namespace Kelvane::Engine
