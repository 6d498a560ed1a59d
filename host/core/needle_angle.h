// Placing a needle through its NonlinearityTable.
#pragma once

#include <vector>

#include "kestrel/gauge_interface.h"

namespace kestrel::host {

// The needle's angle in degrees, clockwise from three o'clock, for `value`,
// by the host's needle rule written beside NeedleElement in
// kestrel/gauge_interface.h, worked out from the table on every call.
double needle_angle(Point pivot, const NonlinearityEntry* table, int entries, double value);

// One needle's table with the angle of every entry worked out once, when the
// gauge is placed: angle() gives what needle_angle gives for the same pivot
// and table, to the bit, with no trigonometry. The entries are read when the
// scale is made (a gauge's tables are static records it never writes); the
// host makes the scale again should the element's pivot, its table or the
// count of its entries change (made_from).
class NeedleScale {
public:
    NeedleScale() = default;  // a needle without a table
    NeedleScale(Point pivot, const NonlinearityEntry* table, int entries);

    // Whether this scale was made for this pivot, table and count of entries.
    bool made_from(Point pivot, const NonlinearityEntry* table, int entries) const {
        return pivot.x == pivot_.x && pivot.y == pivot_.y && table == table_ && entries == entries_;
    }
    double angle(double value) const;

private:
    // An entry, its angle reached from the first entry's the way the scale
    // runs (unwrapped), and the range of values up to the next entry.
    struct Mark {
        double value = 0;
        double angle = 0;
        double low = 0, high = 0;  // of this entry's value and the next's
    };
    Point pivot_{};
    const NonlinearityEntry* table_ = nullptr;
    int entries_ = 0;
    std::vector<Mark> marks_;  // empty for a needle without a table
};

// An angle brought into [0, 360).
double wrap_degrees(double angle);

}  // namespace kestrel::host
