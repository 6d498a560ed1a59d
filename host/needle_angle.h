// Placing a needle through its NonlinearityTable.
#pragma once

#include "kestrel/gauge_interface.h"

namespace kestrel::host {

// The needle's angle in degrees, clockwise from three o'clock, for `value`,
// by the host's needle rule written beside NeedleElement in
// kestrel/gauge_interface.h.
double needle_angle(Point pivot, const NonlinearityEntry* table, int entries, double value);

// An angle brought into [0, 360).
double wrap_degrees(double angle);

}  // namespace kestrel::host
