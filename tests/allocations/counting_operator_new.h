#pragma once
// Replaces this program's global operator new and delete with ones that count
// each allocation and pass it on to malloc. Include it in exactly one source
// file of a program (a test program or a benchmark program); everything else
// reads the count through heapAllocations(), declared in
// tests/allocations/counted_allocations.h.
#include <atomic>
#include <cstdlib>
#include <new>

#include "tests/allocations/counted_allocations.h"

namespace Kelvane::Test {
namespace {

std::atomic<long long> allocationCount{0};

void* countedAllocate(std::size_t size) {
    allocationCount.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

void* countedAllocateAligned(std::size_t size, std::align_val_t align) {
    allocationCount.fetch_add(1, std::memory_order_relaxed);
    const auto a = static_cast<std::size_t>(align);
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}

}  // namespace

long long heapAllocations() { return allocationCount.load(std::memory_order_relaxed); }

}  // namespace Kelvane::Test

// GCC takes the free() inside a replaced delete for a mismatch; it pairs with
// the malloc() above.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) { return Kelvane::Test::countedAllocate(size); }
void* operator new[](std::size_t size) { return Kelvane::Test::countedAllocate(size); }
void* operator new(std::size_t size, std::align_val_t a) { return Kelvane::Test::countedAllocateAligned(size, a); }
void* operator new[](std::size_t size, std::align_val_t a) { return Kelvane::Test::countedAllocateAligned(size, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
