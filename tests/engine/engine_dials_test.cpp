// The eight engine dials through the reference host: every scale row meets
// its face pixel, the needle stops where two rows share a pixel, the trees,
// tooltips and help ids, the needle failures, and the carburettor temperature
// read through calculator code.
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "host/core/host.h"
#include "host/core/tooltip_text.h"
#include "tests/engine/panel_checks.h"

namespace {

using namespace kestrel;
using namespace kestrel::host;
using namespace kestrel::engine_tests;

// Tests where a needle or tooltip goes when its value cannot be compared with any scale row.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
// With 1e300, checks that a needle is held at its stop and not carried on along the slope of the
// last rows.
constexpr double inf = std::numeric_limits<double>::infinity();

// The ":1" picks the first carburettor; the same name with ":2" or with no index is a different
// variable to this dial.
constexpr char carb_name[] = "RECIP CARBURETOR TEMPERATURE:1";

// Has the same shape as token_setter's result, so the shared needle checks can drive this dial
// too, although its value is set by name and not by token.
SetValue carb_setter() {
    return [](VariableStore& variables, double value) { variables.set_named(carb_name, value); };
}

// The first two and last two rows often share a pixel, which marks a stop at that end. Every dial
// here ends in such a pair, and the electrical failure test relies on it.
struct EngineDial {
    const char* gauge;
    std::int32_t face, needle, glass;
    // The first is the point on the face about which the needle turns, the second the matching
    // point inside the needle's own bitmap.
    Point pivot, needle_pivot;
    std::int32_t token;  // 0: the carburettor temperature, through calculator code
    std::uint32_t help_id;
    std::uint32_t tooltip_id;  // host text of the tooltip entry; 0: none or the module's own
    std::vector<ScaleRow> rows;

    // Token 0 is a marker and never reaches token_setter.
    SetValue setter() const { return token ? token_setter(token) : carb_setter(); }
};

// Values are in the units the token names carry: at 144 psf to one psi, 2880 psf is 20 psi, and
// 401.67 degrees Rankine is -50°C. The carburettor rows are plain degrees Celsius, as its tooltip
// prints them.
const std::vector<EngineDial>& engine_dials() {
    static const std::vector<EngineDial> dials = {
        {"Fuel_Pressure",
         1030,
         1040,
         1050,
         {100, 100},
         {16, 3},
         token::fuel_pressure_psf,
         0,
         text::fuel_pressure_tooltip,
         {{-1440, 166, 89}, {0, 166, 89}, {2880, 35, 89}, {5040, 143, 52}, {5760, 143, 52}}},
        {"Oil_Pressure",
         2220,
         2230,
         2240,
         {102, 100},
         {34, 12},
         token::oil_pressure_psf,
         0,
         text::oil_pressure_tooltip,
         {{0, 147, 147}, {7200, 39, 83}, {14400, 162, 84}, {15840, 162, 84}}},
        {"CHT_Indicator",
         1220,
         1230,
         1240,
         {140, 101},
         {10, 4},
         token::cylinder_head_temperature_rankine,
         0,
         text::cylinder_head_tooltip,
         {{383.67, 85, 163},
          {401.67, 85, 163},
          {491.67, 74, 147},
          {1031.67, 88, 40},
          {1211.67, 88, 40}}},
        {"Carb_Temperature",
         1250,
         1260,
         1270,
         {140, 101},
         {0, 4},
         0,
         0,
         0,
         {{-60, 89, 161}, {-50, 89, 161}, {0, 61, 101}, {50, 90, 42}, {60, 90, 42}}},
        {"Oil_Temperature",
         1000,
         1010,
         1020,
         {141, 101},
         {0, 3},
         token::oil_temperature_rankine,
         text::oil_temperature_help,
         text::oil_temperature_tooltip,
         {{347.67, 81, 162}, {365.67, 81, 162}, {761.67, 81, 43}, {779.67, 81, 43}}},
        {"Manifold_Pressure",
         1420,
         1430,
         1440,
         {150, 150},
         {49, 18},
         token::manifold_pressure_psf,
         text::manifold_pressure_help,
         text::manifold_pressure_tooltip,
         {{0, 47, 203},
          {707.328, 37, 181},
          {2121.984, 150, 37},
          {5304.96, 55, 220},
          {5658.624, 55, 220}}},
        {"Tachometer",
         2100,
         2110,
         2120,
         {150, 150},
         {50, 13},
         token::engine_rpm,
         text::tachometer_help,
         text::tachometer_tooltip,
         {{0, 251, 94}, {500, 258, 110}, {2500, 34, 172}, {4000, 227, 66}, {4500, 227, 66}}},
        {"Hydraulic_Pressure",
         4090,
         4100,
         4110,
         {74, 74},
         {29, 9},
         token::hydraulic_pressure_psf,
         text::hydraulic_pressure_help,
         0,
         {{-1, 20, 74}, {0, 20, 74}, {288000, 126, 75}, {432000, 126, 75}}},
    };
    return dials;
}

TEST(EngineDials, NeedleTipsMeetTheFaceAtEveryScaleRow) {
    for (const EngineDial& dial : engine_dials()) {
        Host host(KESTREL_MODULE);
        host.place(dial.gauge);
        // The Tachometer's row for 2500 lies at about 169.3 degrees and the one for 4000, further
        // clockwise, at 312.5, which tip_angle returns as -47.5. The check compares directions
        // only, so that whole turn makes no difference.
        expect_needle_meets_rows(host, dial.gauge, dial.pivot, dial.setter(), dial.rows);
    }
}

TEST(EngineDials, EachDrawsItsFaceThenItsNeedleThenItsGlass) {
    for (const EngineDial& dial : engine_dials()) {
        SCOPED_TRACE(dial.gauge);
        Host host(KESTREL_MODULE);
        GaugeInstance& gauge = host.place(dial.gauge);
        expect_dial_tree(gauge, dial.face, dial.needle, dial.glass);
        // Element 1 is the needle, between the face and the glass. Swapping its two points would
        // leave its angle right but draw it turning about the wrong place.
        const Element& needle = *gauge.elements.at(1).element;
        EXPECT_EQ(needle.position.x, dial.pivot.x);
        EXPECT_EQ(needle.position.y, dial.pivot.y);
        EXPECT_EQ(needle.offset.x, dial.needle_pivot.x);
        EXPECT_EQ(needle.offset.y, dial.needle_pivot.y);
    }
}

// Past the stop the needle stays on the stop's pixel, however far the value
// goes; a value that is not a number stands at the first row, which on these
// dials is the lower stop.
TEST(EngineDials, NeedlesStopWhereTwoEndRowsShareAPixel) {
    struct StopCase {
        const char* gauge;
        double stop;
        std::vector<double> beyond;
    };
    // Tachometer, Manifold_Pressure and Oil_Pressure appear with an upper stop only, because their
    // first two rows have different pixels. NaN stands only in lists for a lower stop, since it is
    // drawn at the first row.
    const StopCase cases[] = {
        {"Tachometer", 4000, {4200, 4500, 9000, 1e300, inf}},
        {"Manifold_Pressure", 5304.96, {5500, 5658.624, 9000, 1e300}},
        {"Oil_Pressure", 14400, {15000, 15840, 40000}},
        {"Fuel_Pressure", 5040, {5760, 9000, 1e300}},
        {"Fuel_Pressure", 0, {-1, -1440, -9000, -1e300, nan}},
        {"Hydraulic_Pressure", 288000, {300000, 432000, 1e9}},
        {"Hydraulic_Pressure", 0, {-0.5, -1, -1000, -inf, nan}},
        {"CHT_Indicator", 1031.67, {1100, 1211.67, 5000}},
        {"CHT_Indicator", 401.67, {390, 383.67, 0, -1e300, nan}},
        {"Oil_Temperature", 761.67, {770, 779.67, 2000}},
        {"Oil_Temperature", 365.67, {350, 347.67, 0, nan}},
        {"Carb_Temperature", 50, {55, 60, 500, 1e300, inf}},
        {"Carb_Temperature", -50, {-55, -60, -273, -1e300, -inf, nan}},
    };
    for (const StopCase& stop : cases) {
        const EngineDial* dial = nullptr;
        // Wrapping one name in std::string compares the text; two bare const char pointers would
        // compare addresses.
        for (const EngineDial& each : engine_dials())
            if (std::string(each.gauge) == stop.gauge) dial = &each;
        // Ends the test on a misspelt gauge name before the null pointer is used.
        ASSERT_NE(dial, nullptr) << stop.gauge;
        Host host(KESTREL_MODULE);
        host.place(stop.gauge);
        const double at_stop = needle_angle_at(host, stop.gauge, dial->setter(), stop.stop);
        for (double value : stop.beyond) {
            SCOPED_TRACE(std::string(stop.gauge) + " at " + std::to_string(value));
            EXPECT_NEAR(needle_angle_at(host, stop.gauge, dial->setter(), value), at_stop, 1e-9);
        }
    }
}

// Their first two rows differ: the needle moves from the very first value.
TEST(EngineDials, ManifoldPressureAndTachometerMoveBelowTheirSecondRow) {
    struct MovingCase {
        const char* gauge;
        std::int32_t token;
        double values[3];  // rising, each showing a needle turned further clockwise
    };
    const MovingCase cases[] = {
        {"Manifold_Pressure", token::manifold_pressure_psf, {0, 353.664, 707.328}},
        {"Tachometer", token::engine_rpm, {0, 250, 500}},
    };
    for (const MovingCase& moving : cases) {
        SCOPED_TRACE(moving.gauge);
        Host host(KESTREL_MODULE);
        host.place(moving.gauge);
        double angles[3];
        for (int i = 0; i < 3; ++i)
            angles[i] =
                needle_angle_at(host, moving.gauge, token_setter(moving.token), moving.values[i]);
        EXPECT_GT(angle_gap(angles[1], angles[0]), 1.0);
        EXPECT_GT(angle_gap(angles[2], angles[1]), 1.0);
    }
}

TEST(EngineDials, TooltipsAndHelpIdsAreTheHostsTextsAndNothingTakesAClick) {
    for (const EngineDial& dial : engine_dials()) {
        SCOPED_TRACE(dial.gauge);
        Host host(KESTREL_MODULE);
        GaugeInstance& gauge = host.place(dial.gauge);
        host.update();
        ASSERT_EQ(gauge.areas.problem, "");
        // Must hold before the group is indexed below; an ASSERT stops the test here where an
        // EXPECT would go on.
        ASSERT_EQ(gauge.areas.groups.size(), 1u);
        EXPECT_EQ(gauge.areas.groups[0].area->text_id, dial.help_id);
        EXPECT_TRUE(gauge.areas.children.empty());
        EXPECT_FALSE(host.click(dial.gauge, 60, 60, ClickFlag::left));
        EXPECT_FALSE(host.click(dial.gauge, 60, 60, ClickFlag::right));
        // Zero marks Carb_Temperature, whose text comes from the module, and Hydraulic_Pressure,
        // which has none; both have tests of their own further down.
        if (dial.tooltip_id != 0) {
            EXPECT_EQ(host.tooltip(dial.gauge, 0, 0), host_text(dial.tooltip_id));
            EXPECT_EQ(host.tooltip(dial.gauge, 140, 90), host_text(dial.tooltip_id));
        }
    }
}

// The group exists and carries the help id even though its tooltip pointer is null, so code that
// walks the groups cannot assume a tooltip.
TEST(EngineDials, HydraulicPressureHasNoTooltipEntryOnlyItsHelpId) {
    Host host(KESTREL_MODULE);
    GaugeInstance& gauge = host.place("Hydraulic_Pressure");
    ASSERT_EQ(gauge.areas.groups.size(), 1u);
    EXPECT_EQ(gauge.areas.groups[0].tooltip, nullptr);
    EXPECT_EQ(gauge.areas.groups[0].area->text_id, text::hydraulic_pressure_help);
}

TEST(EngineDials, AnElectricalFailureDrawsTheNeedleAtZeroEvenWithKeyTwoActive) {
    // The row before the last is the first of the pair that shares a pixel: for the Tachometer's
    // five rows that is index 3, the value 4000. A dial added without such a pair would be tested
    // at some other point of its scale.
    for (const EngineDial& dial : engine_dials())
        expect_key_two_then_key_twenty(KESTREL_MODULE, dial.gauge, dial.setter(),
                                       dial.rows[dial.rows.size() - 2].value);  // the upper stop
}

// ---- The carburettor temperature

std::optional<std::string> carb_tooltip(Host& host) {
    return host.tooltip("Carb_Temperature", 100, 100);
}

TEST(CarbTemperature, TheTooltipShowsTheTemperatureOfTheLastDrawnUpdate) {
    Host host(KESTREL_MODULE);
    host.place("Carb_Temperature");
    host.variables().set_named(carb_name, 23.9);
    // The variable already holds 23.9, but the text uses the temperature the module stored, which
    // stays 0 until an update reads it.
    EXPECT_EQ(carb_tooltip(host), "Admission air temperature (0°C)") << "before any update";
    host.update();
    EXPECT_EQ(host.instance("Carb_Temperature").elements.at(1).value, 23.9);
    // The fraction is cut off towards zero: 23.9 prints as 23 and, below, -7.6 as -7, where
    // rounding would give 24 and -8. The needle element keeps the full 23.9.
    EXPECT_EQ(carb_tooltip(host), "Admission air temperature (23°C)");
    host.variables().set_named(carb_name, -7.6);
    EXPECT_EQ(carb_tooltip(host), "Admission air temperature (23°C)") << "not drawn yet";
    host.update();
    EXPECT_EQ(carb_tooltip(host), "Admission air temperature (-7°C)");
}

TEST(CarbTemperature, ReadsTheFirstCarburettorAndNoHostVariable) {
    Host host(KESTREL_MODULE);
    host.place("Carb_Temperature");
    // These three near misses are all set to 30, so a dial that read any of them would show 30 and
    // not 0. Variable 0 is among them because the table above uses token 0 for this dial.
    host.variables().set_named("RECIP CARBURETOR TEMPERATURE:2", 30);
    host.variables().set_named("RECIP CARBURETOR TEMPERATURE", 30);
    host.variables().set(0, 30);
    host.update();
    EXPECT_EQ(host.instance("Carb_Temperature").elements.at(1).value, 0);
    EXPECT_EQ(carb_tooltip(host), "Admission air temperature (0°C)");
    // The same variable in lower case and with spaces round the colon still reaches the dial, so
    // the lookup of names ignores both.
    host.variables().set_named("recip carburetor temperature : 1", 30);
    host.update();
    EXPECT_EQ(carb_tooltip(host), "Admission air temperature (30°C)");
}

// One stored temperature for the module: every placed dial shows the last one
// read, and a dial placed again starts from it.
TEST(CarbTemperature, TheStoredTemperatureIsTheModulesAndOutlivesRemoval) {
    Host host(KESTREL_MODULE);
    host.place("Carb_Temperature");
    host.variables().set_named(carb_name, 12);
    host.update();
    host.remove("Carb_Temperature");
    host.place("Carb_Temperature");
    // No update has run since the dial was placed again, so the 12 can only be the temperature
    // stored before the removal.
    EXPECT_EQ(carb_tooltip(host), "Admission air temperature (12°C)");
}

}  // namespace
