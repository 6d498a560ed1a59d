/*
 * Collects the names of the module's gauges, passing over any gauge whose name is null, and
 * returns did_you_mean's text for them unchanged.
 */
#include "host/command_line/gauge_names.h"

#include <vector>

#include "host/command_line/reader.h"

namespace kestrel::host::command_line {

std::string gauge_did_you_mean(const ModuleFile& module, std::string_view name) {
    std::vector<std::string_view> names;
    for (const GaugeHeader* gauge : module.gauges())
        if (gauge->name) names.emplace_back(gauge->name);
    return did_you_mean(name, names);
}

}  // namespace kestrel::host::command_line
