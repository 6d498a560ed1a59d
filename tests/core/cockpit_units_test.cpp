// The cockpit units: host values read as a pilot reads them, entries in those
// units turned back into host values, refused entries with their reasons, and
// the sliders' ends.
#include "host/core/cockpit_units.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "kestrel/host_vocabulary.h"

namespace {

using namespace kestrel;
using namespace kestrel::host;

struct Reading {
    std::int32_t token;
    double host;        // the host's value
    const char* shown;  // as the page shows it
    std::string_view unit;
};

// Each reading goes both ways: the host value shows as the text, and the text
// entered gives the host value again (within a hair for the linear units).
const Reading readings[] = {
    {token::com1_frequency_bcd, 0x1830, "118.30", "MHz"},
    {token::com1_frequency_bcd, 0x2150, "121.50", "MHz"},
    {token::com2_frequency_bcd, 0x1832, "118.325", "MHz"},
    {token::com1_frequency_bcd, 0x3697, "136.975", "MHz"},
    {token::nav1_frequency_bcd, 0x1030, "110.30", "MHz"},
    {token::nav2_frequency_bcd, 0x0800, "108.00", "MHz"},
    {token::adf_khz_bcd, 0x0385, "385", "kHz"},
    {token::transponder_code_bcd, 0x7000, "7000", "code"},
    {token::transponder_code_bcd, 0x1200, "1200", "code"},
    {token::transponder_code_bcd, 0x7777, "7777", "code"},
    {token::oil_temperature_rankine, 491.67 + 1.8 * 80, "80.0", "°C"},
    {token::cylinder_head_temperature_rankine, 491.67 - 1.8 * 20, "-20.0", "°C"},
    {token::oil_pressure_psf, 144 * 60, "60.0", "psi"},
    {token::fuel_pressure_psf, 144 * 5.5, "5.5", "psi"},
    {token::manifold_pressure_psf, 70.7328 * 24.5, "24.50", "inHg"},
    {token::radio_height_metres, 2500 * 0.3048, "2500", "ft"},
    {token::elevator_trim_radians, 0.1, "5.7", "°"},
    {token::vertical_speed_256ths_mps, -700 * 0.3048 / 60 * 256, "-700", "ft/min"},
    {token::load_factor_624ths_g, 1.5 * 624, "1.50", "g"},
    {token::indicated_airspeed_knots, 140.5, "140.5", "kt"},
    {token::outside_air_temperature_celsius, -12, "-12", "°C"},
    {token::throttle_lever, 0.25, "0.25", "fraction"},
    {token::vor1_signal, 0, "0", ""},
};

TEST(CockpitUnits, ReadingsGoBothWays) {
    for (const Reading& reading : readings) {
        SCOPED_TRACE(std::string(find_entry(token_entries, reading.token)->name) + " " +
                     reading.shown);
        const CockpitUnit unit = cockpit_unit(reading.token);
        EXPECT_EQ(unit.unit, reading.unit);
        EXPECT_EQ(shown_text(unit, reading.host).value_or("(none)"), reading.shown);
        const Entry entry = host_value(unit, reading.shown);
        ASSERT_TRUE(entry.taken()) << entry.refusal;
        // The decimals shown may round the value: it shows the same again.
        EXPECT_EQ(shown_text(unit, entry.value).value_or("(none)"), reading.shown);
        if (unit.form != CockpitForm::linear) {
            EXPECT_EQ(entry.value, reading.host);
        }
    }
}

struct Typed {
    std::int32_t token;
    const char* text;
    double host;
};

// Entries as a pilot types them, not as the page shows them.
const Typed typed[] = {
    {token::com1_frequency_bcd, "121.5", 0x2150},   {token::com1_frequency_bcd, " 118.3 ", 0x1830},
    {token::com1_frequency_bcd, "118.375", 0x1837}, {token::com1_frequency_bcd, "124", 0x2400},
    {token::nav1_frequency_bcd, "110.35", 0x1035},  {token::adf_khz_bcd, "27", 0x0027},
    {token::transponder_code_bcd, "0007", 0x0007},  {token::oil_temperature_rankine, "0", 491.67},
    {token::radio_height_metres, "100", 30.48},     {token::indicated_airspeed_knots, "+90.", 90},
    {token::indicated_airspeed_knots, ".5", 0.5},
};

TEST(CockpitUnits, TypedEntriesGiveTheHostValue) {
    for (const Typed& entry : typed) {
        SCOPED_TRACE(entry.text);
        const Entry taken = host_value(cockpit_unit(entry.token), entry.text);
        ASSERT_TRUE(taken.taken()) << taken.refusal;
        EXPECT_NEAR(taken.value, entry.host, 1e-9);
    }
}

struct Refused {
    std::int32_t token;
    std::string text;
    const char* reason;  // a part of the refusal
};

const Refused refusals[] = {
    {token::com1_frequency_bcd, "", "empty"},
    {token::com1_frequency_bcd, "   ", "empty"},
    {token::com1_frequency_bcd, "118.3.0", "not a frequency"},
    {token::com1_frequency_bcd, "abc", "not a frequency"},
    {token::com1_frequency_bcd, "1e400", "not a frequency"},
    {token::com1_frequency_bcd, "-121.5", "not a frequency"},
    {token::com1_frequency_bcd, "118.3050", "not a frequency"},
    {token::com1_frequency_bcd, "150.00", "outside COM's band"},
    {token::com1_frequency_bcd, "117.975", "outside COM's band"},
    {token::com1_frequency_bcd, "118.31", "25 kHz channels"},
    {token::nav1_frequency_bcd, "110.325", "50 kHz channels"},
    {token::nav1_frequency_bcd, "118.00", "outside NAV's band"},
    {token::adf_khz_bcd, "1385", "adf_khz_extra"},
    {token::transponder_code_bcd, "7008", "digits are 0 to 7"},
    {token::transponder_code_bcd, "7900", "digits are 0 to 7"},
    {token::transponder_code_bcd, "700", "four digits"},
    {token::transponder_code_bcd, "70000", "four digits"},
    {token::indicated_airspeed_knots, "", "empty"},
    {token::indicated_airspeed_knots, "-", "not a plain decimal number"},
    {token::indicated_airspeed_knots, ".", "not a plain decimal number"},
    {token::indicated_airspeed_knots, "1e400", "not a plain decimal number"},
    {token::indicated_airspeed_knots, "abc", "not a plain decimal number"},
    {token::indicated_airspeed_knots, "nan", "not a plain decimal number"},
    {token::indicated_airspeed_knots, "inf", "not a plain decimal number"},
    {token::indicated_airspeed_knots, "1,5", "not a plain decimal number"},
    {token::indicated_airspeed_knots, "--5", "not a plain decimal number"},
    {token::indicated_airspeed_knots, "9999999999999", "beyond"},
    {token::indicated_airspeed_knots, "-5", "outside 0 to"},
    {token::indicated_airspeed_knots, std::string(33, '1'), "more than 32 characters"},
    {token::oil_temperature_rankine, "-300", "outside -273.15 to"},
    {token::throttle_lever, "1.5", "outside 0 to 1"},
};

TEST(CockpitUnits, BadEntriesAreRefusedWithAReason) {
    for (const Refused& entry : refusals) {
        SCOPED_TRACE(entry.text);
        const Entry refused = host_value(cockpit_unit(entry.token), entry.text);
        EXPECT_FALSE(refused.taken());
        EXPECT_NE(refused.refusal.find(entry.reason), std::string::npos) << refused.refusal;
    }
    // The host-unit entries refuse the same texts.
    for (const char* text : {"", "-", "1e400", "abc", "118.3.0", "0x10"})
        EXPECT_FALSE(plain_number(text).taken()) << text;
    EXPECT_EQ(plain_number("-2.5").value, -2.5);
}

TEST(CockpitUnits, HostValuesWithoutAReadingShowNone) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    const std::pair<std::int32_t, double> none[] = {
        {token::com1_frequency_bcd, 0x1A30},    {token::com1_frequency_bcd, 6192.5},
        {token::com1_frequency_bcd, -1},        {token::com1_frequency_bcd, 0x12345},
        {token::com1_frequency_bcd, nan},       {token::transponder_code_bcd, 0x7008},
        {token::adf_khz_bcd, 0x1000},           {token::oil_temperature_rankine, inf},
        {token::indicated_airspeed_knots, nan}, {token::indicated_airspeed_knots, 1e300},
    };
    for (const auto& [token, value] : none)
        EXPECT_FALSE(shown_text(cockpit_unit(token), value)) << token << " " << value;
}

TEST(CockpitUnits, PressuresReadPsiOrInchesByWhatTheyMeasure) {
    EXPECT_EQ(cockpit_unit(token::oil_pressure_psf).unit, "psi");
    EXPECT_EQ(cockpit_unit(token::fuel_pressure_psf).unit, "psi");
    EXPECT_EQ(cockpit_unit(token::hydraulic_pressure_psf).unit, "psi");
    EXPECT_EQ(cockpit_unit(token::manifold_pressure_psf).unit, "inHg");
    // Every vocabulary token has a reading of its own unit.
    for (const VocabularyEntry& entry : token_entries)
        EXPECT_EQ(cockpit_unit(static_cast<std::int32_t>(entry.number)).host_unit, entry.unit);
}

TEST(CockpitUnits, SlidersSpanTheDialWithinTheTokensRange) {
    struct Case {
        const char* what;
        std::int32_t token;
        double value;
        std::optional<std::pair<double, double>> table;
        std::pair<double, double> ends;
    };
    const Case cases[] = {
        // The radio altimeter's table parks the needle at 99999 ft.
        {"radio height", token::radio_height_metres, 0, std::pair{0.0, 99999 * 0.3048}, {0, 2500}},
        {"radio height, no gauge", token::radio_height_metres, 0, std::nullopt, {0, 2500}},
        {"a narrower table", token::radio_height_metres, 0, std::pair{0.0, 500 * 0.3048}, {0, 500}},
        {"airspeed table", token::indicated_airspeed_knots, 0, std::pair{40.0, 200.0}, {40, 200}},
        {"oil temperature table",
         token::oil_temperature_rankine,
         0,
         std::pair{491.67, 491.67 + 1.8 * 150},
         {0, 150}},
        {"COM", token::com1_frequency_bcd, 0x1830, std::nullopt, {118, 136.975}},
        {"transponder", token::transponder_code_bcd, 0x7000, std::nullopt, {0, 4095}},
        {"switch", token::battery_switch, 0, std::nullopt, {0, 1}},
        {"about the value", token::indicated_altitude_feet, 4000, std::nullopt, {0, 8000}},
        {"about a value below 0", token::indicated_altitude_feet, -300, std::nullopt, {-600, 600}},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.what);
        const auto [low, high] = slider_range(one.token, one.value, one.table);
        EXPECT_NEAR(low, one.ends.first, 1e-6);
        EXPECT_NEAR(high, one.ends.second, 1e-6);
    }
}

}  // namespace
