#pragma once
// Heap allocations made by this program so far, counted by its own global
// operator new (counted_allocations.cpp).

namespace Kelvane::Test {

long long heapAllocations();

}  // namespace Kelvane::Test
