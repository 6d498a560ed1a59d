// The needle rule on its own: angles from table points, turning clockwise as
// the value rises, going on beyond the ends, unwrapped turns, held needles and
// values that are not numbers.
#include "host/core/needle_angle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "host/core/module_file.h"

namespace {

using namespace kestrel;
using namespace kestrel::host;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

double angle_gap(double angle, double expected) { return std::remainder(angle - expected, 360.0); }

struct Dial {
    const char* what;
    Point pivot;
    std::vector<NonlinearityEntry> table;

    double at(double value) const {
        return needle_angle(pivot, table.data(), static_cast<int>(table.size()), value);
    }
};

// 0 up, 50 right, 100 down.
const Dial three_points{"three points",
                        {100, 100},
                        {{.x = 100, .y = 20, .value = 0},
                         {.x = 180, .y = 100, .value = 50},
                         {.x = 100, .y = 180, .value = 100}}};
// Straight up to straight down: half a turn, taken clockwise.
const Dial half_turn{"half turn",
                     {151, 151},
                     {{.x = 151, .y = 101, .value = 0}, {.x = 151, .y = 201, .value = 500}}};
// Three o'clock to twelve as the value rises: a quarter turn back, half a
// turn shorter than three quarters clockwise, so the scale runs anticlockwise
// (a deviation bar listed from one end to the other).
const Dial back_quarter{
    "back quarter", {0, 0}, {{.x = 100, .y = 0, .value = 0}, {.x = 0, .y = -100, .value = 10}}};
// Half past seven to half past ten through nine o'clock: across the 180/-180 seam.
const Dial across_nine{"across nine",
                       {0, 0},
                       {{.x = -100, .y = 100, .value = 0}, {.x = -100, .y = -100, .value = 10}}};
// The last two entries share a point: the needle stands still beyond them.
const Dial held_end{"held end",
                    {0, 0},
                    {{.x = 100, .y = 0, .value = 0},
                     {.x = 0, .y = 100, .value = 50},
                     {.x = 0, .y = 100, .value = 100}}};
// The first two entries share a point.
const Dial held_start{"held start",
                      {0, 0},
                      {{.x = 0, .y = 100, .value = 0},
                       {.x = 0, .y = 100, .value = 50},
                       {.x = 100, .y = 0, .value = 100}}};
// Values listed from high to low: from 0 at six o'clock back a quarter turn to
// 100 at three o'clock (half a turn shorter than the way round clockwise).
const Dial falling{
    "falling values", {0, 0}, {{.x = 100, .y = 0, .value = 100}, {.x = 0, .y = 100, .value = 0}}};
// Nine o'clock to just below three as the value rises: a little more than half
// a turn clockwise, over the top, as a dial's scale runs; not the little less
// than half a turn anticlockwise.
const Dial past_half{"just past half a turn",
                     {0, 0},
                     {{.x = -100, .y = 0, .value = 0}, {.x = 100, .y = 2, .value = 100}}};
const Dial single{"single entry", {0, 0}, {{.x = 0, .y = 100, .value = 10}}};

struct AngleCase {
    const Dial& dial;
    double value;
    double expected;  // compared turns aside
};

TEST(NeedleAngle, FollowsTheTableTheWayItsScaleRunsAndBeyondItsEnds) {
    const AngleCase cases[] = {
        {three_points, 0, 270},     {three_points, 50, 0},     {three_points, 100, 90},
        {three_points, 25, 315},    {three_points, 150, 180},  {three_points, -25, 225},
        {half_turn, 0, 270},        {half_turn, 250, 0},       {half_turn, 500, 90},
        {back_quarter, 5, 315},     {back_quarter, 20, 180},   {back_quarter, -10, 90},
        {across_nine, 5, 180},      {across_nine, 2.5, 157.5}, {held_end, 25, 45},
        {held_end, 75, 90},         {held_end, 1000, 90},      {held_start, 25, 90},
        {held_start, -1000, 90},    {held_start, 75, 45},      {falling, 50, 45},
        {falling, -50, 135},        {falling, 150, -45},       {past_half, 50, 270.572881},
        {past_half, 100, 1.145763}, {single, 10, 90},          {single, -500, 90},
        {single, 500, 90},
    };
    for (const AngleCase& needle : cases) {
        SCOPED_TRACE(std::string(needle.dial.what) + ", value " + std::to_string(needle.value));
        double angle = needle.dial.at(needle.value);
        EXPECT_NEAR(angle_gap(angle, needle.expected), 0, 1e-6) << angle;
    }
}

// The angle is not wrapped, so a needle driven past its table keeps turning
// the same way instead of jumping back.
TEST(NeedleAngle, KeepsTurningPastAFullTurn) {
    const double start = half_turn.at(0);
    EXPECT_NEAR(half_turn.at(500) - start, 180, 1e-9);
    EXPECT_NEAR(half_turn.at(1000) - start, 360, 1e-9);
    EXPECT_NEAR(half_turn.at(1500) - start, 540, 1e-9);
    EXPECT_NEAR(half_turn.at(-500) - start, -180, 1e-9);
    double previous = half_turn.at(0);
    for (double value = 25; value <= 2000; value += 25) {
        double angle = half_turn.at(value);
        EXPECT_GT(angle, previous) << "value " << value;
        previous = angle;
    }
}

TEST(NeedleAngle, WithoutATableTheValueIsTheAngle) {
    const NonlinearityEntry entry{.x = 0, .y = 100, .value = 0};
    for (double value : {0.0, 45.5, -90.0, 725.0}) {
        SCOPED_TRACE("value " + std::to_string(value));
        EXPECT_DOUBLE_EQ(needle_angle({0, 0}, nullptr, 0, value), value);
        EXPECT_DOUBLE_EQ(needle_angle({0, 0}, nullptr, 3, value), value);
        EXPECT_DOUBLE_EQ(needle_angle({0, 0}, &entry, 0, value), value);
    }
}

TEST(NeedleAngle, ValuesThatAreNotNumbersOrInfiniteStandAtAnEnd) {
    const AngleCase cases[] = {
        {three_points, nan, 270},                      // the first entry
        {three_points, inf, 90},                       // the end it points past
        {three_points, -inf, 270}, {falling, inf, 0},  // the highest value is listed first
        {falling, -inf, 90},       {held_end, inf, 90}, {single, nan, 90}, {single, inf, 90},
    };
    for (const AngleCase& needle : cases) {
        SCOPED_TRACE(std::string(needle.dial.what) + ", value " + std::to_string(needle.value));
        double angle = needle.dial.at(needle.value);
        EXPECT_NEAR(angle_gap(angle, needle.expected), 0, 1e-9) << angle;
    }
}

TEST(NeedleAngle, NeverGivesANaN) {
    const double huge = std::numeric_limits<double>::max();
    for (const Dial* dial : {&three_points, &half_turn, &held_end, &held_start, &falling}) {
        for (double value : {nan, inf, -inf, huge, -huge, 1e308, -1e308}) {
            SCOPED_TRACE(std::string(dial->what) + ", value " + std::to_string(value));
            EXPECT_FALSE(std::isnan(dial->at(value)));
        }
    }
    for (double value : {nan, inf, -inf})
        EXPECT_FALSE(std::isnan(needle_angle({0, 0}, nullptr, 0, value))) << value;
}

TEST(NeedleAngle, WrappingBringsAnAngleIntoOneTurn) {
    struct WrapCase {
        double angle;
        double wrapped;
    };
    const WrapCase cases[] = {{0, 0},    {-90, 270},     {360, 0},      {725, 5},
                              {-720, 0}, {359.5, 359.5}, {-0.5, 359.5}, {1e6, 280}};
    for (const WrapCase& turn : cases) {
        SCOPED_TRACE("angle " + std::to_string(turn.angle));
        double wrapped = wrap_degrees(turn.angle);
        EXPECT_NEAR(wrapped, turn.wrapped, 1e-9);
        EXPECT_GE(wrapped, 0);
        EXPECT_LT(wrapped, 360);
    }
}

// A scale made once gives what the rule works out from the table, to the bit,
// for values along and beyond the table, at its entries and between them, and
// for values that are not numbers: on every needle of the real module and on
// the awkward tables above.
struct Needle {
    std::string what;
    Point pivot;
    const NonlinearityEntry* table;
    int entries;
};

void collect_needles(const std::string& gauge, Element* element, int depth,
                     std::vector<Needle>& out) {
    if (!element || depth > 64) return;
    if (element->kind == ElementKind::needle) {
        auto* needle = reinterpret_cast<NeedleElement*>(element);
        out.push_back({gauge + ", bitmap " + std::to_string(element->bitmap), element->position,
                       needle->table, needle->table_entries});
    }
    for (std::size_t i = 0; element->children && element->children[i]; ++i)
        collect_needles(gauge, element->children[i], depth + 1, out);
}

std::vector<double> sweep(const Needle& needle) {
    const double huge = std::numeric_limits<double>::max();
    std::vector<double> values = {nan, inf, -inf, huge, -huge, 0, -0.0, 1e-300};
    if (!needle.table || needle.entries <= 0) return values;
    double low = needle.table[0].value, high = low;
    for (int i = 0; i < needle.entries; ++i) {
        const double value = needle.table[i].value;
        low = std::min(low, value);
        high = std::max(high, value);
        values.insert(values.end(),
                      {value, std::nextafter(value, -inf), std::nextafter(value, inf)});
    }
    const double span = high > low ? high - low : 1;
    for (int step = -500; step <= 1500; ++step) values.push_back(low + span * step / 1000.0);
    return values;
}

TEST(NeedleScale, GivesWhatTheRuleWorksOutOnEveryTableOfTheModule) {
    std::vector<Needle> needles;
    ModuleFile module(KESTREL_MODULE);
    for (GaugeHeader* gauge : module.gauges())
        if (gauge->elements) collect_needles(gauge->name, gauge->elements[0], 1, needles);
    ASSERT_FALSE(needles.empty());
    for (const Dial* dial : {&three_points, &half_turn, &back_quarter, &across_nine, &held_end,
                             &held_start, &falling, &past_half, &single})
        needles.push_back(
            {dial->what, dial->pivot, dial->table.data(), static_cast<int>(dial->table.size())});
    needles.push_back({"no table", {3, 4}, nullptr, 0});

    for (const Needle& needle : needles) {
        SCOPED_TRACE(needle.what);
        const NeedleScale scale(needle.pivot, needle.table, needle.entries);
        EXPECT_TRUE(scale.made_from(needle.pivot, needle.table, needle.entries));
        EXPECT_FALSE(
            scale.made_from({needle.pivot.x + 1, needle.pivot.y}, needle.table, needle.entries));
        int mismatches = 0;
        for (double value : sweep(needle)) {
            const double expected = needle_angle(needle.pivot, needle.table, needle.entries, value);
            const double angle = scale.angle(value);
            if (std::memcmp(&angle, &expected, sizeof angle) != 0 && ++mismatches <= 3)
                ADD_FAILURE() << "value " << value << ": " << angle << ", the rule " << expected;
        }
        EXPECT_EQ(mismatches, 0);
    }
}

// A gauge may write its tables: the scale is made from the entries as they
// were, and is no longer made from the table once an entry's point or value
// is another. The host's own field of an entry is not the gauge's.
TEST(NeedleScale, IsNotMadeFromATableWhoseEntriesWereRewritten) {
    struct Rewrite {
        const char* what;
        void (*change)(NonlinearityEntry& entry);
        bool still_made_from;
    };
    const Rewrite rewrites[] = {
        {"the last entry's x", [](NonlinearityEntry& entry) { entry.x += 1; }, false},
        {"the last entry's y", [](NonlinearityEntry& entry) { entry.y -= 1; }, false},
        {"the last entry's value", [](NonlinearityEntry& entry) { entry.value = 101; }, false},
        {"the value by its last bit",
         [](NonlinearityEntry& entry) { entry.value = std::nextafter(entry.value, inf); }, false},
        {"the same value written again", [](NonlinearityEntry& entry) { entry.value = 100; }, true},
        {"the host's angle", [](NonlinearityEntry& entry) { entry.host_angle = 12.5; }, true},
    };
    for (const Rewrite& rewrite : rewrites) {
        SCOPED_TRACE(rewrite.what);
        std::vector<NonlinearityEntry> table = three_points.table;
        const NeedleScale scale(three_points.pivot, table.data(), 3);
        rewrite.change(table.back());
        EXPECT_EQ(scale.made_from(three_points.pivot, table.data(), 3), rewrite.still_made_from);
    }
    // A value that is not a number, written again, is the same entry.
    std::vector<NonlinearityEntry> with_nan = three_points.table;
    with_nan[1].value = nan;
    const NeedleScale scale(three_points.pivot, with_nan.data(), 3);
    EXPECT_TRUE(scale.made_from(three_points.pivot, with_nan.data(), 3));
}

}  // namespace
