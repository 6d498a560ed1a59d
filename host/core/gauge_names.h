// The nearest gauge name of a module for a name it lacks, wherever a user
// names a gauge: a panel file's gauge lines (render, a scenario's 'panel'),
// a scenario's 'place'.
#pragma once

#include <string>
#include <string_view>

#include "host/core/module_file.h"

namespace kestrel::host {

// " (did you mean 'Airspeed'?)" when a gauge of the module is a near miss
// of `name` (reader.h's rule), else empty.
std::string gauge_did_you_mean(const ModuleFile& module, std::string_view name);

}  // namespace kestrel::host
