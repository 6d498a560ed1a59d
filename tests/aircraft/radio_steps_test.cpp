// The aircraft's radio steps in the BCD forms the heads decode: the band ends,
// the 25 kHz channels that keep two decimals, values between channels or
// outside the band, the ADF's carry into the thousands and the transponder's
// digits of 0 to 7.
#include "host/aircraft/radio_steps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace kestrel::host::aircraft;

constexpr Direction up = Direction::up;
constexpr Direction down = Direction::down;
constexpr RadioKnob whole = RadioKnob::whole_mhz;
constexpr RadioKnob fraction = RadioKnob::fraction;

TEST(FrequencyStep, MovesOneChannelWrapsAtTheBandEndsAndKeepsTheBcdForm) {
    struct Case {
        const char* what;
        std::uint32_t from;
        Band band;
        RadioKnob knob;
        Direction direction;
        std::uint32_t to;
    };
    const Case cases[] = {
        {"COM .000 up to .025, kept as .02", 0x1800, simulated_com_band, fraction, up, 0x1802},
        {"COM .025 up to .050", 0x1802, simulated_com_band, fraction, up, 0x1805},
        {"COM .050 up to .075, kept as .07", 0x1805, simulated_com_band, fraction, up, 0x1807},
        {"COM .075 up to .100", 0x1807, simulated_com_band, fraction, up, 0x1810},
        {"COM .975 up carries into the MHz", 0x1897, simulated_com_band, fraction, up, 0x1900},
        {"COM 119.000 down borrows from the MHz", 0x1900, simulated_com_band, fraction, down,
         0x1897},
        {"COM top channel up is the bottom one", 0x3697, simulated_com_band, fraction, up, 0x1800},
        {"COM bottom channel down is the top one", 0x1800, simulated_com_band, fraction, down,
         0x3697},
        {"COM whole MHz up keeps the fraction", 0x1897, simulated_com_band, whole, up, 0x1997},
        {"COM whole MHz 136 up wraps to 118", 0x3650, simulated_com_band, whole, up, 0x1850},
        {"COM whole MHz 118 down wraps to 136", 0x1802, simulated_com_band, whole, down, 0x3602},
        {"COM between channels up: the next above", 0x1833, simulated_com_band, fraction, up,
         0x1835},
        {"COM between channels down: the next below", 0x1833, simulated_com_band, fraction, down,
         0x1832},
        {"COM below the band starts at 118.000", 0x0000, simulated_com_band, fraction, up, 0x1802},
        {"COM above the band starts at 136.975", 0x4000, simulated_com_band, fraction, down,
         0x3695},
        {"COM digits above 9 read as 9", 0x1AFF, simulated_com_band, fraction, up, 0x2000},
        {"COM bits above the four digits are dropped", 0xFFFF1800, simulated_com_band, fraction, up,
         0x1802},
        {"NAV .00 up to .05", 0x0800, simulated_nav_band, fraction, up, 0x0805},
        {"NAV .95 up carries", 0x0895, simulated_nav_band, fraction, up, 0x0900},
        {"NAV top channel up is 108.00", 0x1795, simulated_nav_band, fraction, up, 0x0800},
        {"NAV 108.00 down is 117.95", 0x0800, simulated_nav_band, fraction, down, 0x1795},
        {"NAV whole MHz 117 up wraps to 108", 0x1715, simulated_nav_band, whole, up, 0x0815},
        {"NAV whole MHz 108 down wraps to 117", 0x0815, simulated_nav_band, whole, down, 0x1715},
        {"NAV between channels steps onto one", 0x1012, simulated_nav_band, fraction, up, 0x1015},
        {"NAV whole step off a channel lands on one", 0x1012, simulated_nav_band, whole, up,
         0x1110},
    };
    for (const Case& step : cases)
        EXPECT_EQ(step_frequency(step.from, step.band, step.knob, step.direction), step.to)
            << step.what << std::hex << ": from 0x" << step.from;
}

TEST(FrequencyStep, HostValuesThatAreNotNumbersReadAsZero) {
    EXPECT_EQ(raw_value(std::numeric_limits<double>::quiet_NaN()), 0u);
    EXPECT_EQ(raw_value(-6144), 0u);
    EXPECT_EQ(raw_value(6144.9), 0x1800u);
    EXPECT_EQ(raw_value(1e300), 0xFFFFFFFFu);
}

TEST(AdfStep, HundredsCarryIntoTheThousandsTheOtherDigitsTurnAlone) {
    struct Case {
        const char* what;
        AdfValues from;
        AdfDigit digit;
        Direction direction;
        AdfValues to;
    };
    // Stepping the hundreds past either end of the band keeps the lower digits, so 1750 goes round
    // to 150. In the last case 0x0FFF reads as 999, and 300 as one thousand with 44 tenths, held
    // at 9. The resulting 1999.9 is brought down to 1799.9, and units up then turns 9 to 0, giving
    // 1790.9.
    const Case cases[] = {
        {"385.0 hundreds up", {0x0385, 0}, AdfDigit::hundreds, up, {0x0485, 0}},
        {"950.0 hundreds up to 1050.0", {0x0950, 0}, AdfDigit::hundreds, up, {0x0050, 256}},
        {"1050.5 hundreds down to 950.5", {0x0050, 261}, AdfDigit::hundreds, down, {0x0950, 5}},
        {"1750 hundreds up wraps to 150", {0x0750, 256}, AdfDigit::hundreds, up, {0x0150, 0}},
        {"150 hundreds down wraps to 1750", {0x0150, 0}, AdfDigit::hundreds, down, {0x0750, 256}},
        {"395 tens up turns to 305", {0x0395, 0}, AdfDigit::tens, up, {0x0305, 0}},
        {"305 tens down turns to 395", {0x0305, 0}, AdfDigit::tens, down, {0x0395, 0}},
        {"389 units up turns to 380", {0x0389, 0}, AdfDigit::units, up, {0x0380, 0}},
        {"1380.9 tenths up turns to .0", {0x0380, 265}, AdfDigit::tenths, up, {0x0380, 256}},
        {"380.0 tenths down turns to .9", {0x0380, 0}, AdfDigit::tenths, down, {0x0380, 9}},
        {"unset starts at 100 kHz", {0, 0}, AdfDigit::hundreds, up, {0x0200, 0}},
        {"digits and tenths above 9 read as 9, then the band's top",
         {0x0FFF, 300},
         AdfDigit::units,
         up,
         {0x0790, 265}},
    };
    for (const Case& step : cases)
        EXPECT_EQ(step_adf(step.from, step.digit, step.direction), step.to) << step.what;
}

TEST(TransponderStep, EachDigitTurnsRoundZeroToSevenAlone) {
    struct Case {
        std::uint32_t from;
        // Counted from the left, 1 to 4; any step on digit 0 is expected to leave the code
        // unchanged.
        int digit;
        Direction direction;
        std::uint32_t to;
    };
    // Digits above 7 are held at 7 before the step, including those not being turned: 0x8899
    // becomes 0x7777, and the first digit then goes round to 0.
    const Case cases[] = {
        {0x1200, 1, up, 0x2200},   {0x7200, 1, up, 0x0200}, {0x1200, 2, down, 0x1100},
        {0x1200, 3, down, 0x1270}, {0x1207, 4, up, 0x1200}, {0x7777, 4, up, 0x7770},
        {0x0000, 4, down, 0x0007}, {0x8899, 1, up, 0x0777}, {0x1200, 0, up, 0x1200},
    };
    for (const Case& step : cases)
        EXPECT_EQ(step_transponder(step.from, step.digit, step.direction), step.to)
            << std::hex << "0x" << step.from << " digit " << std::dec << step.digit;
}

}  // namespace
