#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace benchsupport {

// Keeps the console output and remembers each run's real time per iteration, so that main can
// end with the "ratio <name> <value>" lines (ours over baseline, same run).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (!run.error_occurred && run.iterations > 0)
                times_[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }

    // Prints "ratio <name> <ours / base>"; nothing when either run is missing or the base took no time.
    void printRatio(const std::string& name, const std::string& ours, const std::string& base) const {
        const auto a = times_.find(ours), b = times_.find(base);
        if (a != times_.end() && b != times_.end() && b->second > 0)
            std::printf("ratio %s %.3f\n", name.c_str(), a->second / b->second);
    }

    // Prints "ratio <name> <median of ours[i] / base[i]>" over rounds run in alternation;
    // rounds with either run missing are left out, nothing when none is left.
    void printMedianRatio(const std::string& name, const std::vector<std::string>& ours,
                          const std::vector<std::string>& base) const {
        std::vector<double> ratios;
        for (std::size_t i = 0; i < ours.size() && i < base.size(); ++i) {
            const auto a = times_.find(ours[i]), b = times_.find(base[i]);
            if (a != times_.end() && b != times_.end() && b->second > 0)
                ratios.push_back(a->second / b->second);
        }
        if (ratios.empty()) return;
        std::sort(ratios.begin(), ratios.end());
        const std::size_t n = ratios.size();
        const double median = n % 2 ? ratios[n / 2] : (ratios[n / 2 - 1] + ratios[n / 2]) / 2;
        std::printf("ratio %s %.3f\n", name.c_str(), median);
    }

private:
    std::map<std::string, double> times_;
};

}  // namespace benchsupport
