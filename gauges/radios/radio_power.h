// The radio heads' power switches. They live in the module, not in the host:
// one flag a head, all on at load, kept while the module stays loaded. The
// radio heads write them; the navigation indicators read NAV1, NAV2 and ADF
// to park or blank their needles.
#pragma once

#include <cstdint>

namespace kestrel::gauges {

struct RadioPowerFlags {
    std::int32_t nav1 = 1;
    std::int32_t nav2 = 1;
    std::int32_t com1 = 1;
    std::int32_t com2 = 1;
    std::int32_t adf = 1;
    std::int32_t iff = 1;
};

extern RadioPowerFlags radio_power;

}  // namespace kestrel::gauges
