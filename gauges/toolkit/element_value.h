// What a cockpit control's update callback reads first: the value of the host
// variable its element names. The host refreshes that variable just before it
// calls the callback.
#pragma once

#include "kestrel/gauge_interface.h"

namespace kestrel::gauges {

inline double icon_value(const Element* element) {
    return element ? reinterpret_cast<const IconElement*>(element)->source.current_value : 0;
}

inline double needle_value(const Element* element) {
    return element ? reinterpret_cast<const NeedleElement*>(element)->source.current_value : 0;
}

}  // namespace kestrel::gauges
