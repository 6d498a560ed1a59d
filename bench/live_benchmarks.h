// The live panel's benchmarks (bench/live_benchmarks.cpp).
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace kestrel::bench {

// Registers the LiveCycle/* benchmarks; returns their (measurement, baseline)
// pairs for the BaselineReporter.
std::vector<std::pair<std::string, std::string>> register_live_benchmarks();
// Registers the LiveTraffic/* benchmarks (bench/live_traffic_benchmarks.cpp).
void register_live_traffic_benchmarks();
// Registers the PanelScale/* and LivePages/* benchmarks
// (bench/panel_scale_benchmarks.cpp); returns their (measurement, baseline)
// pairs: 3 and 10 copies of the cockpit to 1, 10 pages to 1.
std::vector<std::pair<std::string, std::string>> register_panel_scale_benchmarks();

}  // namespace kestrel::bench
