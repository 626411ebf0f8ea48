#pragma once
// Heap allocations made by this program so far, counted by its own global
// operator new (counting_operator_new.h, included in one
// source file of the program).

namespace Kelvane::Test {

long long heapAllocations();

}  // namespace Kelvane::Test
