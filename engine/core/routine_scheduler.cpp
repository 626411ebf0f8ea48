#include "engine/core/routine_scheduler.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace Kelvane::Engine {

namespace {
// A wait is over when the clock is this close to its end: the clocks add up
// float frame times, and a wait of exactly the elapsed time must not slip a
// frame on a rounding difference. Far below any frame time.
constexpr double kWaitSlack = 1e-5;

std::string describeFailure(const Routine::promise_type& p, const std::exception_ptr& error) {
    std::string what = "an exception";
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {}
    std::string text = "routine \"" + p.name.str() + "\"";
    if (p.owner) text += " of " + p.owner->classInfo().name + " on \"" + p.owner->gameObject().path() + "\"";
    return text + " ended by an exception: " + what;
}
}  // namespace

void Routine::promise_type::waitFor(WaitKind k, double seconds) {
    kind = k;
    frame = scheduler->frame();
    until = scheduler->now(k) + seconds;
}

RoutineScheduler::~RoutineScheduler() { clear(); }

double RoutineScheduler::now(Routine::WaitKind kind) const {
    return kind == Routine::WaitKind::Real ? world_.time().realtimeSinceStartup() : world_.time().time();
}

unsigned long long RoutineScheduler::frame() const { return world_.time().frameCount(); }

template <class F>
void RoutineScheduler::forEach(F&& f) {
    for (Routine::Handle h : active_)
        if (h) f(h.promise());
    for (Routine::Handle h : pending_) f(h.promise());
}

void RoutineScheduler::cancel(Routine::promise_type& p) {
    if (p.cancelled) return;
    p.cancelled = true;
    if (p.owner) --p.owner->liveRoutines_;
    p.owner = nullptr;  // the owner may be freed before the frame is
}

void RoutineScheduler::finish(Routine::Handle h) {
    auto& p = h.promise();
    if (p.error) world_.log().error(describeFailure(p, p.error));
    cancel(p);
    h.destroy();
}

void RoutineScheduler::start(Component& owner, Name name, Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) return;
    auto& p = h.promise();
    p.owner = &owner;
    p.scheduler = this;
    p.name = name;
    ++owner.liveRoutines_;
    // Listed before the first step, so that the step can stop it (by name, or
    // by deactivating or destroying its object).
    auto& list = resuming_ ? pending_ : active_;
    list.push_back(h);
    h.resume();
    if (!h.done() && !p.cancelled) return;
    // Done at once: take it back out (it is near the end of its list).
    auto* first = resuming_ ? &pending_ : &active_;
    auto* second = resuming_ ? &active_ : &pending_;
    for (auto* held : {first, second}) {
        auto it = std::find(held->rbegin(), held->rend(), h);
        if (it != held->rend()) {
            held->erase(std::next(it).base());
            break;
        }
    }
    finish(h);
}

void RoutineScheduler::stop(const Component& owner, Name name) {
    if (owner.liveRoutines_ == 0) return;
    forEach([&](Routine::promise_type& p) {
        if (p.owner == &owner && p.name == name) cancel(p);
    });
}

void RoutineScheduler::stopAll(const Component& owner) {
    if (owner.liveRoutines_ == 0) return;
    forEach([&](Routine::promise_type& p) {
        if (p.owner == &owner) cancel(p);
    });
}

int RoutineScheduler::count(const Component& owner, Name name) const {
    if (owner.liveRoutines_ == 0) return 0;
    int n = 0;
    for (const auto* list : {&active_, &pending_})
        for (Routine::Handle h : *list) n += h && h.promise().owner == &owner && h.promise().name == name;
    return n;
}

bool RoutineScheduler::ready(const Routine::promise_type& p) const {
    if (frame() <= p.frame) return false;  // never in the frame the wait began
    return p.kind == Routine::WaitKind::Frame || now(p.kind) + kWaitSlack >= p.until;
}

void RoutineScheduler::resumeReady() {
    resuming_ = true;
    // A finished routine leaves an empty slot until the loop is over, so that
    // a routine that counts or stops routines while it runs sees only live ones.
    for (std::size_t i = 0; i < active_.size(); ++i) {
        Routine::Handle h = active_[i];
        auto& p = h.promise();
        if (!p.cancelled && ready(p)) h.resume();
        if (p.cancelled || h.done()) {
            active_[i] = {};
            finish(h);
        }
    }
    active_.erase(std::remove(active_.begin(), active_.end(), Routine::Handle{}), active_.end());
    active_.insert(active_.end(), pending_.begin(), pending_.end());
    pending_.clear();
    resuming_ = false;
}

void RoutineScheduler::clear() {
    for (auto* list : {&active_, &pending_}) {
        std::vector<Routine::Handle> handles;
        handles.swap(*list);
        for (Routine::Handle h : handles) {
            cancel(h.promise());
            h.destroy();
        }
    }
}

}  // namespace Kelvane::Engine
