// The gauge headers of the catalogue, defined each in its gauge's own source
// unit and listed in catalogue order by the module's Linkage.
#pragma once

#include "kestrel/gauge_interface.h"

namespace kestrel::gauges {

extern GaugeHeader map_toggle;
extern GaugeHeader kneeboard_toggle;
extern GaugeHeader atc_toggle;

extern GaugeHeader take_off_placard_vc;
extern GaugeHeader landing_placard_vc;

}  // namespace kestrel::gauges
