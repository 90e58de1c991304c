#pragma once
// A scene of some size timed in turns with the scene of the base size, for benchmarks that
// report how cost grows. Only one runtime may exist at a time, so the two cannot share a frame:
// each iteration builds one scene, runs its timed part and tears it down, then the other (which
// goes first alternates from iteration to iteration), so both see the machine as it is then.

#include <benchmark/benchmark.h>

#include <string>

namespace bench {

/// Seconds of each side over the whole run.
struct SizedTurnTotals {
    double sized = 0.0;  ///< the scene of the benchmark's size
    double base = 0.0;   ///< the scene of the base size (0 when the size is the base)
};

/// Runs the benchmark's loop: `timeScene(count, problem)` builds a scene of `count`, times its
/// part and returns the seconds, setting `problem` when the scene did not do its work (the run
/// then stops with that error). The iteration's time is the sized scene's.
template <class TimeScene>
SizedTurnTotals timeInTurns(benchmark::State& state, int size, int baseSize, TimeScene&& timeScene) {
    SizedTurnTotals totals;
    bool baseFirst = false;
    for (auto _ : state) {
        std::string problem;
        if (size != baseSize && baseFirst) totals.base += timeScene(baseSize, problem);
        const double iteration = timeScene(size, problem);
        totals.sized += iteration;
        if (size != baseSize && !baseFirst) totals.base += timeScene(baseSize, problem);
        baseFirst = !baseFirst;
        if (!problem.empty()) {
            state.SkipWithError(problem.c_str());
            break;
        }
        state.SetIterationTime(iteration);
    }
    return totals;
}

}  // namespace bench
