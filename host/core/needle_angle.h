// Placing a needle through its NonlinearityTable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "kestrel/gauge_interface.h"

namespace kestrel::host {

// The needle's angle in degrees, clockwise from three o'clock, for `value`,
// by the host's needle rule written beside NeedleElement in
// kestrel/gauge_interface.h, worked out from the table on every call.
double needle_angle(Point pivot, const NonlinearityEntry* table, int entries, double value);

// One needle's table with the angle of every entry worked out once, when the
// gauge is placed: angle() gives what needle_angle gives for the same pivot
// and table, to the bit, with no trigonometry. The scale keeps the entries as
// it read them; the host makes it again should the element's pivot, its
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
        const Read* read = read_.data();
        for (std::size_t i = 0; i < read_.size(); ++i)
            if (std::memcmp(&table[i], &read[i], sizeof(Read)) != 0) return false;
        return true;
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
    // An entry's point and value as the scale read them, laid out as the
    // entry begins.
    struct Read {
        std::int32_t x = 0, y = 0;
        double value = 0;
    };
    static_assert(offsetof(NonlinearityEntry, x) == offsetof(Read, x) &&
                  offsetof(NonlinearityEntry, y) == offsetof(Read, y) &&
                  offsetof(NonlinearityEntry, value) == offsetof(Read, value));
    Point pivot_{};
    const NonlinearityEntry* table_ = nullptr;
    int entries_ = 0;
    std::vector<Read> read_;   // empty for a needle without a table
    std::vector<Mark> marks_;  // empty for a needle without a table
};

// An angle brought into [0, 360).
double wrap_degrees(double angle);

}  // namespace kestrel::host
