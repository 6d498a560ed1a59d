// What the fuzz targets that drive the module through the reference host
// share: the module loaded once for the whole run and kept loaded (libFuzzer
// reads the coverage counters of the module's code, which must outlive every
// host of the run, so a host's unloading only drops a reference), the cockpit
// audio played on OpenAL's loopback device (no output to open and close for
// every input), and the checks of what the gauges show and send, which hold
// whatever the input.
//
// The module's own state lives on from one input to the next, as it does
// from one panel to the next in a simulator that keeps the module loaded.
#pragma once

#include <string>

#include "fuzz_checks.h"
#include "host/core/host.h"

namespace kestrel::fuzz {

// Call once, from LLVMFuzzerInitialize.
void keep_module_loaded();

// Every placed gauge's display and the events sent since the previous check,
// against the bounds of tests/hardening/panel_exercise.h.
void check_panel(host::Host& host);

// Clicks every area of every placed gauge and builds every tooltip.
void exercise_panel(host::Host& host);

}  // namespace kestrel::fuzz
