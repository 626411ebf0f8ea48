#pragma once
// The active, enabled components of one class in a world, kept from frame to
// frame so a service that visits them every frame (the interface's canvases,
// the animation players) need not scan the whole scene each time it asks.
//
// A component tells the list when it becomes active (join); the next update
// places it by its scene order, without a scan. Members that went inactive,
// were asked to be destroyed or are gone are dropped by the update, also
// without a scan, so a component going away never has to reach the list's
// owner, which matters while a world tears down: its services may already be
// gone. An update looks for members gone only when something anywhere may
// have left since its last look (World::leaveCount), so a steady frame costs
// a compare however many members there are. markChanged asks for one scan of the scene (World::findObjectsOfType)
// at the next update instead. A steady frame, and a frame in which members
// come and go, allocates nothing once the list has grown.
//
// Walking the list by index while members' hooks run is safe: nothing but
// update() changes it, and at() reads null for a member destroyed meanwhile.
//
// Members are those World::findObjectsOfType<T>() returns that are active and
// enabled, kept in the order `Order` gives (by default that scene order).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/world.h"

namespace Kelvane::Engine {

template <class T>
struct SceneMember {
    Ref<T> component;
    SceneOrder sceneRank;  // place in scene order
};

struct InSceneOrder {
    template <class T>
    bool operator()(const SceneMember<T>& a, const SceneMember<T>& b) const {
        return a.sceneRank < b.sceneRank;
    }
};

template <class T, class Order = InSceneOrder>
class SceneMembers {
public:
    using Member = SceneMember<T>;

    void markChanged() { changed_ = true; }
    // A component that has become active; taken in at the next update.
    void join(T& component) {
        // Nobody has asked for the list for a long while (a drawing service
        // in a run that draws nothing): one scan later keeps this bounded.
        if (joining_.size() >= kMostJoining) {
            joining_.clear();
            changed_ = true;
        }
        if (!changed_) joining_.push_back(Ref<T>(&component));
    }
    // Whether the last update was for `world` and nothing joined since.
    bool current(const World& world) const { return !changed_ && joining_.empty() && world_ == &world; }

    // Brings the list up to date for `world`; true when it scanned the scene.
    bool update(const World& world) {
        if (changed_ || world_ != &world) {
            rescan(world);
            return true;
        }
        if (const std::uint64_t leaves = World::leaveCount(); leaves != leavesSeen_) {
            leavesSeen_ = leaves;
            if (std::erase_if(members_, [](const Member& m) { return !belongs(m.component.get()); }) > 0) ++version_;
        }
        for (const Ref<T>& joined : joining_)
            if (T* c = joined.get(); c && belongs(c) && !contains(c)) place(*c);
        joining_.clear();
        return false;
    }
    // The order of members changed in a way `Order` sees (a canvas's
    // sorting order): sorts again, without a scan.
    void reorder() {
        if (!std::is_sorted(members_.begin(), members_.end(), Order{})) {
            std::sort(members_.begin(), members_.end(), Order{});
            ++version_;
        }
    }
    // Rises whenever the members or their order change, so a list derived
    // from them (the screen-space canvases among them) is kept until then.
    std::uint64_t version() const { return version_; }

    std::vector<Member>& members() { return members_; }
    std::size_t size() const { return members_.size(); }
    // Null once the component is gone (a hook may destroy it while a caller
    // walks the list).
    T* at(std::size_t i) const { return members_[i].component.get(); }

private:
    static constexpr std::size_t kMostJoining = 4096;

    static bool belongs(const T* c) { return c && c->isActiveAndEnabled() && !c->gameObject().destroyPending(); }

    bool contains(const T* c) const {
        for (const Member& m : members_)
            if (m.component.get() == c) return true;
        return false;
    }

    void place(T& c) {
        Member m{Ref<T>(&c), c.sceneOrder()};
        members_.insert(std::upper_bound(members_.begin(), members_.end(), m, Order{}), std::move(m));
        ++version_;
    }

    void rescan(const World& world) {
        leavesSeen_ = World::leaveCount();
        ++version_;
        members_.clear();
        joining_.clear();
        for (T* c : world.findObjectsOfType<T>())
            if (c->isActiveAndEnabled()) members_.push_back({Ref<T>(c), c->sceneOrder()});
        std::sort(members_.begin(), members_.end(), Order{});
        changed_ = false;
        world_ = &world;
    }

    std::vector<Member> members_;
    std::vector<Ref<T>> joining_;
    const World* world_ = nullptr;  // the world of the last scan
    std::uint64_t leavesSeen_ = 0;  // World::leaveCount() at the last look for members gone
    std::uint64_t version_ = 0;
    bool changed_ = true;
};

}  // namespace Kelvane::Engine
