// The host's rule for placing a needle through its NonlinearityTable.
#pragma once

#include "kestrel/gauge_interface.h"

namespace kestrel::host {

// The needle's angle in degrees, clockwise from three o'clock, for `value`.
// Each entry's point gives an angle about the pivot; from one entry to the next
// the needle turns the way the table's scale runs, and the angle is
// interpolated linearly in the value. A scale runs clockwise for a rising
// value, as instrument scales are drawn (a segment may then sweep more than
// half a turn), unless the other way round sweeps the whole table shorter by
// more than a quarter turn (a deviation bar listed from its right end to its
// left); two entries at one point hold the needle; beyond the first and last entry it goes on at the
// rate of the nearest two. The result is not wrapped, so a needle may turn more
// than once. Without a table the value itself is the angle. A NaN value
// stands at the first entry, an infinite one at the end it points past.
double needle_angle(Point pivot, const NonlinearityEntry* table, int entries, double value);

// An angle brought into [0, 360).
double wrap_degrees(double angle);

}  // namespace kestrel::host
