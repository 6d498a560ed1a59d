// The console report of Google Benchmark, followed by each measurement as a
// ratio to its baseline, measured in the same run: a figure that says how
// much work a thing is, whatever the machine.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace kestrel::bench {

class BaselineReporter : public benchmark::ConsoleReporter {
public:
    // `pairs`: (measurement, baseline) by benchmark name.
    explicit BaselineReporter(std::vector<std::pair<std::string, std::string>> pairs)
        : ConsoleReporter(OO_Tabular), pairs_(std::move(pairs)) {}

    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

private:
    std::vector<std::pair<std::string, std::string>> pairs_;
    std::map<std::string, double> seconds_;  // per iteration, by name; the median when repeated
    std::set<std::string> medians_;
};

}  // namespace kestrel::bench
