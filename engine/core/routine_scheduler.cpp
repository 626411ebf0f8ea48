#include "engine/core/routine_scheduler.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace Kelvane::Engine {

void Routine::promise_type::waitFor(WaitKind k, double seconds) {
    kind = k;
    frame = scheduler->frame();
    until = scheduler->now(k) + seconds;
}

RoutineScheduler::~RoutineScheduler() {
    for (auto h : active_) h.destroy();
    for (auto h : pending_) h.destroy();
}

double RoutineScheduler::now(Routine::WaitKind kind) const {
    return kind == Routine::WaitKind::Real ? world_.time().unscaledTime() : world_.time().time();
}

unsigned long long RoutineScheduler::frame() const { return world_.time().frameCount(); }

void RoutineScheduler::finish(Routine::Handle h) {
    auto& p = h.promise();
    if (p.owner) --p.owner->liveRoutines_;
    std::exception_ptr error = p.error;
    h.destroy();
    if (error) std::rethrow_exception(error);
}

void RoutineScheduler::start(Component& owner, Name name, Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) return;
    auto& p = h.promise();
    p.owner = &owner;
    p.scheduler = this;
    p.name = name;
    ++owner.liveRoutines_;
    h.resume();
    if (h.done() || p.cancelled) {
        finish(h);
        return;
    }
    (resuming_ ? pending_ : active_).push_back(h);
}

void RoutineScheduler::stop(const Component& owner, Name name) {
    if (owner.liveRoutines_ == 0) return;
    auto mark = [&](Routine::Handle h) {
        auto& p = h.promise();
        if (p.owner == &owner && p.name == name) p.cancelled = true;
    };
    std::for_each(active_.begin(), active_.end(), mark);
    std::for_each(pending_.begin(), pending_.end(), mark);
}

void RoutineScheduler::stopAll(const Component& owner) {
    if (owner.liveRoutines_ == 0) return;
    auto mark = [&](Routine::Handle h) {
        if (h.promise().owner == &owner) h.promise().cancelled = true;
    };
    std::for_each(active_.begin(), active_.end(), mark);
    std::for_each(pending_.begin(), pending_.end(), mark);
}

int RoutineScheduler::count(const Component& owner, Name name) const {
    int n = 0;
    auto test = [&](Routine::Handle h) {
        auto& p = h.promise();
        n += p.owner == &owner && p.name == name && !p.cancelled && !h.done();
    };
    std::for_each(active_.begin(), active_.end(), test);
    std::for_each(pending_.begin(), pending_.end(), test);
    return n;
}

bool RoutineScheduler::ready(const Routine::promise_type& p) const {
    if (frame() <= p.frame) return false;
    return p.kind == Routine::WaitKind::Frame || now(p.kind) >= p.until;
}

void RoutineScheduler::resumeReady() {
    resuming_ = true;
    std::size_t keep = 0;
    for (std::size_t i = 0; i < active_.size(); ++i) {
        Routine::Handle h = active_[i];
        auto& p = h.promise();
        if (!p.cancelled && ready(p)) h.resume();
        if (p.cancelled || h.done()) {
            finish(h);
            continue;
        }
        active_[keep++] = h;
    }
    active_.resize(keep);
    active_.insert(active_.end(), pending_.begin(), pending_.end());
    pending_.clear();
    resuming_ = false;
}

}  // namespace Kelvane::Engine
