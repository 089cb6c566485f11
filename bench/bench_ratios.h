// A main for the benchmark programs that compare against a baseline: after
// the usual table it prints each measured run's time over its baseline's, so
// that a ratio always comes from one run on one machine.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

struct BenchRatio {
    std::string measured;  // run names as the table shows them
    std::string baseline;
};

class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(std::vector<BenchRatio> ratios) : ratios_(std::move(ratios)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // With repetitions the median stands for the run; alone, the run itself.
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
            const std::string name = run.run_name.str();
            if (run.run_type == Run::RT_Aggregate || times_.count(name) == 0 || !has_median_[name])
                times_[name] = run.GetAdjustedRealTime();
            if (run.run_type == Run::RT_Aggregate) has_median_[name] = true;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\nRatios in this run (time over the baseline's):\n");
        for (const BenchRatio& ratio : ratios_) {
            auto measured = times_.find(ratio.measured);
            auto baseline = times_.find(ratio.baseline);
            if (measured == times_.end() || baseline == times_.end() || baseline->second <= 0) continue;
            std::printf("  %-40s / %-40s %6.2f\n", ratio.measured.c_str(), ratio.baseline.c_str(),
                        measured->second / baseline->second);
        }
    }

private:
    std::vector<BenchRatio> ratios_;
    std::map<std::string, double> times_;
    std::map<std::string, bool> has_median_;
};

inline int run_benchmarks_with_ratios(int argc, char** argv, std::vector<BenchRatio> ratios) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter(std::move(ratios));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
