#include "host/core/gauge_names.h"

#include <vector>

#include "host/core/nearest_name.h"

namespace kestrel::host {

std::string gauge_did_you_mean(const ModuleFile& module, std::string_view name) {
    std::vector<std::string_view> names;
    for (const GaugeHeader* gauge : module.gauges())
        if (gauge->name) names.emplace_back(gauge->name);
    return did_you_mean(name, names);
}

}  // namespace kestrel::host
