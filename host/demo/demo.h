// The demonstration: the whole cockpit on the built-in panel, flown through a
// short built-in flight by the simulated aircraft: engine start, radio tuning
// by clicks, a descent through the call-out heights with gear and flaps down,
// the clock set. It writes the panel at a few moments as PNG pictures, the
// cockpit audio as a WAVE file and the event log into an output folder.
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

// Flies the demonstration, printing its progress to `out`; returns 0, or
// throws HostError.
int run_demo(const DemoRequest& request, std::ostream& out);

// The built-in panel, the text of examples/panels/kestrel_cockpit.cfg.
extern const char* const cockpit_panel;

}  // namespace kestrel::host::demo
