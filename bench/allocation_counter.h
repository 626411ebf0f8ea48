#pragma once
// Counts heap allocations by replacing this program's global operator new and
// delete. Include it in exactly one source file of a benchmark program (each
// bench/*.cpp is a program of its own) and read heapAllocations() before and
// after the work measured.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace Kelvane::Bench {

inline std::atomic<long long> allocationCount{0};

inline long long heapAllocations() { return allocationCount.load(std::memory_order_relaxed); }

inline void* countedAllocate(std::size_t size) {
    allocationCount.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

inline void* countedAllocateAligned(std::size_t size, std::align_val_t align) {
    allocationCount.fetch_add(1, std::memory_order_relaxed);
    std::size_t a = static_cast<std::size_t>(align);
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}

// Runs one frame per iteration and reports the frame count as items and the
// heap allocations per frame as the counter "allocations_per_frame".
template <class StepFrame>
void stepFramesCountingAllocations(benchmark::State& state, StepFrame stepFrame) {
    const long long before = heapAllocations();
    for (auto _ : state) stepFrame();
    const long long counted = heapAllocations() - before;
    state.SetItemsProcessed(state.iterations());
    state.counters["allocations_per_frame"] =
        benchmark::Counter(static_cast<double>(counted) / static_cast<double>(state.iterations()));
}

}  // namespace Kelvane::Bench

// GCC takes the free() inside a replaced delete for a mismatch; it pairs with
// the malloc() above.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) { return Kelvane::Bench::countedAllocate(size); }
void* operator new[](std::size_t size) { return Kelvane::Bench::countedAllocate(size); }
void* operator new(std::size_t size, std::align_val_t a) { return Kelvane::Bench::countedAllocateAligned(size, a); }
void* operator new[](std::size_t size, std::align_val_t a) { return Kelvane::Bench::countedAllocateAligned(size, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
