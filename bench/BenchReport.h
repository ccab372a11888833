// Runs a program's benchmarks and answers non-zero when any of them failed
// its like-for-like check (`SkipWithError`) or was not timed as every
// benchmark is (`TimedPasses.h`), or when none matched the filter, or when
// an option is not known: a check that fails must fail the run, not print a
// figure beside "ERROR OCCURRED" and exit 0, and a misspelt option must not
// leave the run to the defaults. The failed benchmarks and the options not
// known are named on the error stream.
#pragma once

#include "bench/TimedPasses.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <malloc.h>
#include <set>
#include <string>
#include <vector>

namespace benchprogram {

// Shows what the usual display shows and notes every run that failed. It
// sees every repetition, not only their aggregates (which leave a failed
// repetition out of their statistics and do not tell of it): when only the
// aggregates are to be shown, it holds a benchmark's repetitions back and
// shows them only when no aggregates follow (one repetition, or too few
// that did not fail).
class CheckingReporter : public benchmark::BenchmarkReporter {
public:
    CheckingReporter(benchmark::BenchmarkReporter* shown, bool aggregatesOnly)
        : shown_(shown)
        , aggregatesOnly_(aggregatesOnly)
    {
    }
    bool ReportContext(const Context& context) override { return shown_->ReportContext(context); }
    void ReportRuns(const std::vector<Run>& runs) override
    {
        const bool aggregates = !runs.empty() && runs.front().run_type == Run::RT_Aggregate;
        for (const Run& run : runs) {
            if (run.error_occurred)
                failed.insert(run.run_name.str() + ": " + run.error_message);
            if (!timedNames().count(run.run_name.function_name))
                failed.insert(run.run_name.str() + ": not registered through benchprogram::timed");
        }
        if (aggregates)
            held_.clear();
        else
            showHeld();
        if (aggregatesOnly_ && !aggregates)
            held_ = runs;
        else
            shown_->ReportRuns(runs);
    }
    void Finalize() override
    {
        showHeld();
        shown_->Finalize();
    }

    std::set<std::string> failed;

private:
    void showHeld()
    {
        if (!held_.empty())
            shown_->ReportRuns(held_);
        held_.clear();
    }

    benchmark::BenchmarkReporter* shown_;
    bool aggregatesOnly_;
    std::vector<Run> held_;
};

// True when `arg` sets the boolean flag `name` on ("--name", "--name=true").
inline bool flagOn(const char* arg, const char* name)
{
    const size_t n = std::strlen(name);
    if (std::strncmp(arg, "--", 2) != 0 || std::strncmp(arg + 2, name, n) != 0)
        return false;
    const char* value = arg + 2 + n;
    return *value == '\0' || std::strcmp(value, "=true") == 0 || std::strcmp(value, "=1") == 0
        || std::strcmp(value, "=yes") == 0;
}

// What a program answers when no benchmark of it matched the filter given.
inline constexpr int kNoneMatched = 2;
// What it answers when an option is not known (or its value not read).
inline constexpr int kUnknownOption = 3;

// Takes the options of the command line: the aggregates-only options here,
// so that the display still receives every repetition to check (a file
// given with --benchmark_out then holds every repetition too: the library
// has no option for the file alone), the others by the library. False,
// each named on the error stream, when an argument is left that neither
// takes: a misspelt option would otherwise run with the defaults.
inline bool readOptions(int& argc, char** argv, bool& aggregatesOnly)
{
    aggregatesOnly = false;
    int kept = 0;
    for (int i = 0; i < argc; ++i) {
        if (i > 0
            && (flagOn(argv[i], "benchmark_display_aggregates_only")
                || flagOn(argv[i], "benchmark_report_aggregates_only"))) {
            aggregatesOnly = true;
            continue;
        }
        argv[kept++] = argv[i];
    }
    argc = kept;
    benchmark::Initialize(&argc, argv);
    for (int i = 1; i < argc; ++i)
        fprintf(stderr, "unknown option, or a value not read: %s\n", argv[i]);
    return argc <= 1;
}

// Runs the benchmarks the options read name and shuts the library down; 1
// when a benchmark failed, kNoneMatched when none matched the filter, else
// 0.
inline int runReadBenchmarks(bool aggregatesOnly)
{
    // Memory a pass frees is kept for the next, on both sides alike: by
    // default the C library hands the top of its heap and every large block
    // back to the kernel, and a pass then paid, or not, for taking it again
    // page by page as the heap that the benchmarks run before it had left
    // it (a grid fill 55 ms after one benchmark, 7 ms after another).
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    CheckingReporter reporter(benchmark::CreateDefaultDisplayReporter(), aggregatesOnly);
    const size_t matched = benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (matched == 0) {
        fprintf(stderr, "no benchmark of this program matches the filter given\n");
        return kNoneMatched;
    }
    if (reporter.failed.empty())
        return 0;
    fprintf(stderr, "failed checks:\n");
    for (const std::string& failure : reporter.failed)
        fprintf(stderr, "  %s\n", failure.c_str());
    return 1;
}

// Reads the command line and runs the benchmarks it names: kUnknownOption
// when it holds an option not known, else as runReadBenchmarks.
inline int runBenchmarks(int& argc, char** argv)
{
    bool aggregatesOnly = false;
    if (!readOptions(argc, argv, aggregatesOnly))
        return kUnknownOption;
    return runReadBenchmarks(aggregatesOnly);
}

} // namespace benchprogram
