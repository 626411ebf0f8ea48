#pragma once
// Timed routines on C++20 coroutines. A routine is a member function returning
// Routine; it is started through Component::startRoutine(name, routine), runs
// its first step at once inside that call, and is resumed by the world after
// the frame steps (and after later systems) once its wait is over. Waits:
//   co_await WaitSeconds{s};      scaled seconds (stands still at time scale 0)
//   co_await WaitRealSeconds{s};  real seconds (Time::realtimeSinceStartup)
//   co_await NextFrame{};         one frame
// A wait never resumes in the frame it began: a wait of zero, or of the
// current frame time, resumes in the next frame. Routines stop by name
// (Component::stopRoutines), and all routines of a component stop when its
// object is deactivated or destroyed; disabling the component alone does not
// stop them. A stopped routine is never resumed; a routine that stops itself
// runs on to its next wait and ends there.
//
// Capture nothing by reference that may die before the routine ends: the
// routine's frame outlives the call that made it. Member routines may use
// the component freely, since they stop when it is destroyed.
#include <coroutine>
#include <cstddef>
#include <exception>
#include <utility>

#include "engine/core/name.h"

namespace Kelvane::Engine {

class Component;
class RoutineScheduler;

struct WaitSeconds {
    float seconds;
};
struct WaitRealSeconds {
    float seconds;
};
struct NextFrame {};

class Routine {
public:
    enum class WaitKind : unsigned char { Frame, Scaled, Real };

    struct promise_type {
        Component* owner = nullptr;
        RoutineScheduler* scheduler = nullptr;
        Name name;
        WaitKind kind = WaitKind::Frame;
        double until = 0;
        unsigned long long frame = 0;
        bool cancelled = false;
        std::exception_ptr error;

        // Frames come from a per-thread store of freed ones of the same
        // size class, so starting a routine in a steady state (a flash per
        // hit) allocates nothing.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        void waitFor(WaitKind k, double seconds);
        std::suspend_always await_transform(WaitSeconds w) {
            waitFor(WaitKind::Scaled, w.seconds);
            return {};
        }
        std::suspend_always await_transform(WaitRealSeconds w) {
            waitFor(WaitKind::Real, w.seconds);
            return {};
        }
        std::suspend_always await_transform(NextFrame) {
            waitFor(WaitKind::Frame, 0);
            return {};
        }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~Routine() { reset(); }

    Handle release() { return std::exchange(handle_, {}); }
    explicit operator bool() const { return static_cast<bool>(handle_); }

private:
    explicit Routine(Handle h) : handle_(h) {}
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

}  // namespace Kelvane::Engine
