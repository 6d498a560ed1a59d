// Placing a needle through its NonlinearityTable.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "kestrel/gauge_interface.h"

namespace kestrel::host {

// The needle's angle in degrees, clockwise from three o'clock, for `value`,
// by the host's needle rule written beside NeedleElement in
// kestrel/gauge_interface.h, worked out from the table on every call.
double needle_angle(Point pivot, const NonlinearityEntry* table, int entries, double value);

// One needle's table with the angle of every entry worked out once, when the
// gauge is placed: angle() gives what needle_angle gives for the same pivot
// and table, to the bit, with no trigonometry. The scale keeps the entries it
// was made from; the host makes it again should the element's pivot, its
// table, the count of its entries or any entry's point or value change
// (made_from: a gauge's tables are records of its own, which it may write).
class NeedleScale {
public:
    NeedleScale() = default;  // a needle without a table
    NeedleScale(Point pivot, const NonlinearityEntry* table, int entries);

    // Whether this scale was made for this pivot and this table as it is now:
    // the same count of entries, each with the same point and value (to the
    // bit). An entry's host_angle is not read.
    bool made_from(Point pivot, const NonlinearityEntry* table, int entries) const {
        if (pivot.x != pivot_.x || pivot.y != pivot_.y || table != table_ || entries != entries_)
            return false;
        for (std::size_t i = 0; i < marks_.size(); ++i)
            if (!marks_[i].made_from(table[i])) return false;
        return true;
    }
    double angle(double value) const;

private:
    // An entry as the scale read it, its angle reached from the first entry's
    // the way the scale runs (unwrapped), and the range of values up to the
    // next entry.
    struct Mark {
        double value = 0;
        double angle = 0;
        double low = 0, high = 0;  // of this entry's value and the next's
        std::int32_t x = 0, y = 0;
        bool made_from(const NonlinearityEntry& entry) const {
            return entry.x == x && entry.y == y &&
                   std::bit_cast<std::uint64_t>(entry.value) == std::bit_cast<std::uint64_t>(value);
        }
    };
    Point pivot_{};
    const NonlinearityEntry* table_ = nullptr;
    int entries_ = 0;
    std::vector<Mark> marks_;  // empty for a needle without a table
};

// An angle brought into [0, 360).
double wrap_degrees(double angle);

}  // namespace kestrel::host
