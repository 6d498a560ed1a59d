/*
 * Prints the usual console table while keeping one real time per benchmark name, then divides the
 * paired times once the run ends. ReportRuns fills seconds_ batch by batch and Finalize reads it
 * last, so a baseline may run before or after its measurement.
 */
#include "baseline_reporter.h"

#include <cstdio>

namespace kestrel::bench {
namespace {

std::string shown_time(double seconds) {
    char text[32];
    // 0.00025 s falls below the first bound and prints as "250.00 us".
    if (seconds >= 1e-3)
        std::snprintf(text, sizeof text, "%.2f ms", seconds * 1e3);
    else if (seconds >= 1e-6)
        std::snprintf(text, sizeof text, "%.2f us", seconds * 1e6);
    else
        std::snprintf(text, sizeof text, "%.1f ns", seconds * 1e9);
    return text;
}

}  // namespace

void BaselineReporter::ReportRuns(const std::vector<Run>& runs) {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        if (run.error_occurred) continue;
        const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
        if (run.run_type == Run::RT_Aggregate && !median) continue;
        // run_name carries no aggregate suffix, so a median shares its key with its repetitions.
        const std::string name = run.run_name.str();
        // Adjusted time is in the run's own unit: 2.5 ms / 1e3 gives 0.0025 s, comparable across
        // units.
        const double seconds =
            run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        // A median, once there is one, stands for its repetitions.
        if (median || !medians_.count(name)) seconds_[name] = seconds;
        if (median) medians_.insert(name);
    }
}

void BaselineReporter::Finalize() {
    ConsoleReporter::Finalize();
    std::printf("\nRatios to their baselines, measured in this run:\n");
    for (const auto& [measured, baseline] : pairs_) {
        auto m = seconds_.find(measured), b = seconds_.find(baseline);
        // Filtered-out or failed benchmarks leave no entry, so their pairs are skipped.
        if (m == seconds_.end() || b == seconds_.end() || b->second <= 0) continue;
        std::printf("  %-28s %10s  = %8.1f x %-26s (%s)\n", measured.c_str(),
                    shown_time(m->second).c_str(), m->second / b->second, baseline.c_str(),
                    shown_time(b->second).c_str());
    }
    std::fflush(stdout);
}

}  // namespace kestrel::bench
