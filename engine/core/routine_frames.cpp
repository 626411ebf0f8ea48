// The store of routine frames (see Routine::promise_type::operator new).
#include <array>
#include <cstddef>
#include <new>

#include "engine/core/routine.h"

namespace Kelvane::Engine {

namespace {

// Sizes up to kLargest bytes in steps of kStep; each class keeps at most
// kKept freed frames, so the store never holds more than a burst needed.
constexpr std::size_t kStep = 64;
constexpr std::size_t kLargest = 2048;
constexpr std::size_t kClasses = kLargest / kStep;
constexpr std::size_t kKept = 256;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kReuse = false;  // the address checker sees every frame freed
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kReuse = false;
#else
constexpr bool kReuse = true;
#endif
#else
constexpr bool kReuse = true;
#endif

struct FreeFrame {
    FreeFrame* next;
};

struct FrameStore {
    std::array<FreeFrame*, kClasses> free{};
    std::array<std::size_t, kClasses> count{};
    ~FrameStore() {
        for (std::size_t k = 0; k < kClasses; ++k)
            while (FreeFrame* f = free[k]) {
                free[k] = f->next;
                ::operator delete(f);
            }
    }
};

FrameStore& store() {
    thread_local FrameStore s;
    return s;
}

std::size_t sizeClass(std::size_t size) { return (size + kStep - 1) / kStep - 1; }

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    if (!kReuse || size == 0 || size > kLargest) return ::operator new(size);
    const std::size_t k = sizeClass(size);
    FrameStore& s = store();
    if (FreeFrame* f = s.free[k]) {
        s.free[k] = f->next;
        --s.count[k];
        return f;
    }
    return ::operator new((k + 1) * kStep);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    if (!frame) return;
    if (!kReuse || size == 0 || size > kLargest) return ::operator delete(frame);
    const std::size_t k = sizeClass(size);
    FrameStore& s = store();
    if (s.count[k] >= kKept) return ::operator delete(frame);
    auto* f = static_cast<FreeFrame*>(frame);
    f->next = s.free[k];
    s.free[k] = f;
    ++s.count[k];
}

}  // namespace Kelvane::Engine
