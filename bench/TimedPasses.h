// How every benchmark is timed: a fixed number of passes a repetition, after
// one pass that is not timed, on both sides alike. Google Benchmark otherwise
// sizes a benchmark's passes in its first repetition from how long they took
// and keeps that count for the others: a side whose first pass was slow (a
// window built, a heap grown, a cache filled) then ran one such first pass
// a repetition, and its figure swung with how the timing fell out.
//
//     void RosterFillGrid(benchmark::State& state)
//     {
//         kb::RosterGrid form;
//         benchprogram::timePasses(state, [&] { form.FillGrid(); });
//     }
//     TIMED_BENCHMARK(RosterFillGrid, 10);
//
// A benchmark registered otherwise, or timed without timePasses, fails its
// run (`runBenchmarks` names it), so that no figure is taken the old way.
#pragma once

#include <benchmark/benchmark.h>
#include <set>
#include <string>
#include <utility>

namespace benchprogram {

// The benchmarks registered through `timed`, by name.
inline std::set<std::string>& timedNames()
{
    static std::set<std::string> names;
    return names;
}

// The passes of the benchmark now running, as registered; 0 between them.
inline benchmark::IterationCount& passesRegistered()
{
    static benchmark::IterationCount passes = 0;
    return passes;
}

// Whether the benchmark now running made its untimed first pass.
inline bool& firstPassMade()
{
    static bool made = false;
    return made;
}

// Registers `body` as the benchmark `name`, timed in `passes` passes a
// repetition, in milliseconds unless the chain that follows says otherwise.
template<typename Body>
benchmark::internal::Benchmark* timed(const std::string& name, Body body, benchmark::IterationCount passes)
{
    timedNames().insert(name);
    return benchmark::RegisterBenchmark(name.c_str(),
        [body, passes](benchmark::State& state) {
            passesRegistered() = passes;
            firstPassMade() = false;
            body(state);
            passesRegistered() = 0;
            if (!firstPassMade() && !state.error_occurred())
                state.SkipWithError("timed without benchprogram::timePasses: no untimed first pass");
        })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(passes);
}

#define TIMED_BENCHMARK_CONCAT2(a, b) a##b
#define TIMED_BENCHMARK_CONCAT(a, b) TIMED_BENCHMARK_CONCAT2(a, b)
// Registers the function `fn` under its own name: TIMED_BENCHMARK(Fill, 10);
// further settings may follow (->Apply(sizes)).
#define TIMED_BENCHMARK(fn, passes)                                                                          \
    [[maybe_unused]] static ::benchmark::internal::Benchmark* const TIMED_BENCHMARK_CONCAT(                  \
        timedBenchmark, __LINE__)                                                                            \
        = ::benchprogram::timed(#fn, fn, passes)

// False, with the benchmark failed, when it is not running as `timed`
// registered it.
inline bool passesFixed(benchmark::State& state)
{
    if (passesRegistered() > 0 && state.max_iterations == passesRegistered())
        return true;
    state.SkipWithError("not registered through benchprogram::timed with a fixed number of passes");
    return false;
}

// Runs `pass` once untimed, then times it the registered number of times.
template<typename Pass> void timePasses(benchmark::State& state, Pass&& pass)
{
    if (!passesFixed(state))
        return;
    pass();
    firstPassMade() = true;
    for ([[maybe_unused]] auto _ : state)
        pass();
}

// The same with `before` run untimed ahead of every pass, the first one's
// included (a fresh copy of a file, an earlier window closed).
template<typename Before, typename Pass>
void timePasses(benchmark::State& state, Before&& before, Pass&& pass)
{
    if (!passesFixed(state))
        return;
    before();
    pass();
    firstPassMade() = true;
    for ([[maybe_unused]] auto _ : state) {
        state.PauseTiming();
        before();
        state.ResumeTiming();
        pass();
    }
}

} // namespace benchprogram
