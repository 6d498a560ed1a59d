// The needle rule is written once, beside NeedleElement in
// kestrel/gauge_interface.h; this is its implementation.
#include "host/core/needle_angle.h"

#include <cmath>

namespace kestrel::host {
namespace {

constexpr double pi = 3.14159265358979323846;

double point_angle(Point pivot, const NonlinearityEntry& entry) {
    // Screen y grows downwards, so atan2 of (dy, dx) already turns clockwise.
    return std::atan2(entry.y - pivot.y, entry.x - pivot.x) * 180.0 / pi;
}

// The turn from one angle to the next along the shorter way (between entries
// of equal value, where no direction follows from the scale).
double shorter_turn(double from, double to) {
    double turn = std::fmod(to - from, 360.0);
    if (turn <= -180.0) turn += 360.0;
    if (turn > 180.0) turn -= 360.0;
    if (turn == -180.0) turn = 180.0;
    return turn;
}

// The turn from one entry to the next, the way the scale runs: for a rising
// value clockwise on a clockwise scale, anticlockwise on the other.
double scale_turn(double from, double to, double value_from, double value_to, bool clockwise);

// The way a table's scale runs for a rising value (the needle rule in
// kestrel/gauge_interface.h).
bool scale_runs_clockwise(Point pivot, const NonlinearityEntry* table, int entries) {
    double clockwise_sweep = 0, anticlockwise_sweep = 0;
    for (int i = 0; i + 1 < entries; ++i) {
        double from = point_angle(pivot, table[i]), to = point_angle(pivot, table[i + 1]);
        clockwise_sweep +=
            std::fabs(scale_turn(from, to, table[i].value, table[i + 1].value, true));
        anticlockwise_sweep +=
            std::fabs(scale_turn(from, to, table[i].value, table[i + 1].value, false));
    }
    return !(anticlockwise_sweep + 90.0 < clockwise_sweep);
}

// The turn from one entry to the next, the way the scale runs: for a rising
// value clockwise on a clockwise scale, anticlockwise on the other.
double scale_turn(double from, double to, double value_from, double value_to, bool clockwise) {
    if (value_to == value_from) return shorter_turn(from, to);
    double turn = std::fmod(to - from, 360.0);
    if (turn < 0) turn += 360.0;  // clockwise, 0 to 360
    const bool turns_clockwise = (value_to > value_from) == clockwise;
    return turns_clockwise || turn == 0 ? turn : turn - 360.0;
}

double along(double value, double value_a, double angle_a, double value_b, double angle_b) {
    if (value_a == value_b) return angle_a;  // no rate to go on with: hold
    return angle_a + (value - value_a) * (angle_b - angle_a) / (value_b - value_a);
}

}  // namespace

double wrap_degrees(double angle) {
    if (!std::isfinite(angle)) return 0.0;
    double wrapped = std::fmod(angle, 360.0);
    if (wrapped < 0) wrapped += 360.0;
    return wrapped == 360.0 ? 0.0 : wrapped;
}

double needle_angle(Point pivot, const NonlinearityEntry* table, int entries, double value) {
    if (!table || entries <= 0) return std::isfinite(value) ? value : 0.0;
    const double first_angle = point_angle(pivot, table[0]);
    if (entries == 1 || std::isnan(value)) return first_angle;

    const int last = entries - 1;
    const bool rising = table[last].value >= table[0].value;
    // Only read for a value outside every entry's range: it lies beyond one end.
    const bool before_first = rising ? value < table[0].value : value > table[0].value;

    const bool clockwise = scale_runs_clockwise(pivot, table, entries);
    // Walk the table, each entry's angle reached from the one before (unwrapped).
    double angle_a = first_angle;
    double raw_a = first_angle;
    double second_angle = first_angle;
    for (int i = 0; i < last; ++i) {
        double raw_b = point_angle(pivot, table[i + 1]);
        double angle_b =
            angle_a + scale_turn(raw_a, raw_b, table[i].value, table[i + 1].value, clockwise);
        if (i == 0) second_angle = angle_b;
        double low = std::fmin(table[i].value, table[i + 1].value);
        double high = std::fmax(table[i].value, table[i + 1].value);
        if (std::isfinite(value) && value >= low && value <= high)
            return along(value, table[i].value, angle_a, table[i + 1].value, angle_b);
        if (i + 1 == last) {
            // Beyond the table: on at the rate of the two nearest entries.
            if (std::isinf(value)) return before_first ? first_angle : angle_b;
            double beyond =
                before_first
                    ? along(value, table[0].value, first_angle, table[1].value, second_angle)
                    : along(value, table[last].value, angle_b, table[i].value, angle_a);
            return std::isfinite(beyond) ? beyond : (before_first ? first_angle : angle_b);
        }
        angle_a = angle_b;
        raw_a = raw_b;
    }
    return first_angle;
}

NeedleScale::NeedleScale(Point pivot, const NonlinearityEntry* table, int entries)
    : pivot_(pivot), table_(table), entries_(entries) {
    if (!table || entries <= 0) return;
    read_.resize(static_cast<std::size_t>(entries));
    for (int i = 0; i < entries; ++i)
        read_[static_cast<std::size_t>(i)] = {
            .x = table[i].x, .y = table[i].y, .value = table[i].value};
    marks_.resize(static_cast<std::size_t>(entries));
    const bool clockwise = entries > 1 && scale_runs_clockwise(pivot, table, entries);
    double raw_a = point_angle(pivot, table[0]);
    for (int i = 0; i < entries; ++i) {
        Mark& mark = marks_[static_cast<std::size_t>(i)];
        mark.value = table[i].value;
        if (i == 0) {
            mark.angle = raw_a;
        } else {
            const Mark& before = marks_[static_cast<std::size_t>(i - 1)];
            const double raw_b = point_angle(pivot, table[i]);
            mark.angle = before.angle +
                         scale_turn(raw_a, raw_b, table[i - 1].value, table[i].value, clockwise);
            raw_a = raw_b;
        }
        if (i + 1 < entries) {
            mark.low = std::fmin(table[i].value, table[i + 1].value);
            mark.high = std::fmax(table[i].value, table[i + 1].value);
        }
    }
}

// needle_angle's walk, each entry's angle read instead of worked out.
double NeedleScale::angle(double value) const {
    if (marks_.empty()) return std::isfinite(value) ? value : 0.0;
    const Mark* mark = marks_.data();
    const std::size_t last = marks_.size() - 1;
    if (last == 0 || std::isnan(value)) return mark[0].angle;

    if (std::isfinite(value)) {
        for (std::size_t i = 0; i < last; ++i) {
            if (value >= mark[i].low && value <= mark[i].high)
                return along(value, mark[i].value, mark[i].angle, mark[i + 1].value,
                             mark[i + 1].angle);
        }
    }
    // Beyond the table: on at the rate of the two nearest entries.
    const bool rising = mark[last].value >= mark[0].value;
    const bool before_first = rising ? value < mark[0].value : value > mark[0].value;
    if (std::isinf(value)) return before_first ? mark[0].angle : mark[last].angle;
    const double beyond =
        before_first ? along(value, mark[0].value, mark[0].angle, mark[1].value, mark[1].angle)
                     : along(value, mark[last].value, mark[last].angle, mark[last - 1].value,
                             mark[last - 1].angle);
    return std::isfinite(beyond) ? beyond : (before_first ? mark[0].angle : mark[last].angle);
}

}  // namespace kestrel::host
