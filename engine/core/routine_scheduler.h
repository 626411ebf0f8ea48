#pragma once
// Keeps the suspended timed routines of a world and resumes those whose waits
// are over, in the order they were started.
#include <vector>

#include "engine/core/routine.h"

namespace Kelvane::Engine {

class World;

class RoutineScheduler {
public:
    explicit RoutineScheduler(World& world) : world_(world) {}
    ~RoutineScheduler();

    // Runs the first step at once; keeps the routine if it waits.
    void start(Component& owner, Name name, Routine routine);
    void stop(const Component& owner, Name name);
    void stopAll(const Component& owner);
    int count(const Component& owner, Name name) const;
    std::size_t size() const { return active_.size() + pending_.size(); }

    void resumeReady();

    double now(Routine::WaitKind kind) const;
    unsigned long long frame() const;

private:
    void finish(Routine::Handle h);
    bool ready(const Routine::promise_type& p) const;
    void resumeOne(Routine::Handle h);

    World& world_;
    std::vector<Routine::Handle> active_;
    std::vector<Routine::Handle> pending_;  // started while resuming
    bool resuming_ = false;
};

}  // namespace Kelvane::Engine
