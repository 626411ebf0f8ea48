#pragma once
// Counts heap allocations by replacing this program's global operator new and
// delete. Include it in exactly one source file of a benchmark program (each
// bench/*.cpp is a program of its own) and read heapAllocations() before and
// after the work measured.
#include <benchmark/benchmark.h>

#include "tests/allocations/counting_operator_new.h"

namespace Kelvane::Bench {

using Test::heapAllocations;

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
