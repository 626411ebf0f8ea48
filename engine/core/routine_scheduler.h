#pragma once
// Keeps the suspended timed routines of a world and resumes those whose waits
// are over, in the order they were started.
//
// A stopped routine is marked at once (it no longer counts as running and is
// never resumed) and its frame is freed at the next resumption pass, so a
// routine may stop itself or destroy its own object. An exception that
// escapes a routine ends that routine only and is written to the log.
#include <vector>

#include "engine/core/routine.h"

namespace Kelvane::Engine {

class World;

class RoutineScheduler {
public:
    explicit RoutineScheduler(World& world) : world_(world) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the first step at once; keeps the routine if it waits.
    void start(Component& owner, Name name, Routine routine);
    void stop(const Component& owner, Name name);
    void stopAll(const Component& owner);
    int count(const Component& owner, Name name) const;
    // Routines held, including stopped ones not yet freed.
    std::size_t size() const { return active_.size() + pending_.size(); }

    void resumeReady();
    // Frees every routine without resuming any: for the end of the world.
    void clear();

    double now(Routine::WaitKind kind) const;
    unsigned long long frame() const;

private:
    void cancel(Routine::promise_type& p);
    void finish(Routine::Handle h);
    bool ready(const Routine::promise_type& p) const;
    template <class F>
    void forEach(F&& f);

    World& world_;
    std::vector<Routine::Handle> active_;
    std::vector<Routine::Handle> pending_;  // started while resuming
    bool resuming_ = false;
};

}  // namespace Kelvane::Engine
