// The demonstration: examples/demo.scenario, the flight of the whole cockpit
// over examples/panels/kestrel_cockpit.cfg with the simulated aircraft
// (engine start, cruise power, radio tuning by clicks, the clock set, a
// descent through every call-out height with gear and flaps down, and the
// landing), run as kestrel-host run would run it. Both files are carried
// inside the program. Every caption of the flight is an expectation of the
// scenario: when one stops being true the demonstration fails at that line.
//
// It writes into the output folder each scene's pictures (and one by
// night), the cockpit audio, the event log with every event's name, and an
// index.html that shows it all.
//
//   kestrel-host demo [--out DIR] [--module MODULE]
#pragma once

#include <iosfwd>
#include <string>

namespace kestrel::host::demo {

struct DemoRequest {
    std::string out = "kestrel-demo";
    std::string module;  // empty: the module built beside the program
};

// Flies the demonstration, printing its scenes and files to `out`. Returns
// 0, or 1 after writing "FILE:LINE: what failed" to `errors` when a caption
// does not hold; throws HostError when the module or a file fails.
int run_demo(const DemoRequest& request, std::ostream& out, std::ostream& errors);

// The built-in files: examples/panels/kestrel_cockpit.cfg and
// examples/demo.scenario.
extern const char* const cockpit_panel;
extern const char* const demo_scenario;

// Where the scenario names its panel, and what it is called in messages.
inline constexpr const char* cockpit_panel_name = "panels/kestrel_cockpit.cfg";
inline constexpr const char* demo_scenario_name = "examples/demo.scenario";

}  // namespace kestrel::host::demo
