// The update cycle's benchmarks (bench/update_cycle_benchmarks.cpp).
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace kestrel::bench {

// Registers the PanelUpdate/* benchmarks; returns their (measurement,
// baseline) pairs for the BaselineReporter.
std::vector<std::pair<std::string, std::string>> register_update_cycle_benchmarks();

}  // namespace kestrel::bench
