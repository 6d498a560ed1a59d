// How the simulated aircraft steps its radios: the frequencies and the
// transponder code in the BCD forms the radio heads decode, one channel or
// one digit an event.
//
// Written here on the host's side on purpose, and apart from the radio
// heads' own decoders (gauges/radios/tuning.h): the aircraft codes a
// frequency as the simulator would, and a radio head that reads it back
// wrongly fails the round-trip tests (tests/aircraft/radio_round_trip_test.cpp)
// instead of agreeing with itself. Do not share this code with the module.
//
//   COM  118.000 to 136.975 MHz in 25 kHz channels (the simulated radio's
//        band; the COM head's whole-MHz knob stops at 135, its own rule). The host variable holds
//        four BCD digits, tens and units of MHz, tenths and hundredths
//        (118.975 is 0x1897): a channel ending in .025 or .075 keeps only its
//        first two decimals, and a last digit of 2 or 7 reads back as that
//        channel.
//   NAV  108.00 to 117.95 MHz in 50 kHz channels, the same four BCD digits.
//   For both, a whole-MHz step keeps the fraction and wraps at the band's
//   ends (the top MHz up gives the bottom one); a fraction step moves one
//   channel and carries into the MHz, so the band's last channel up gives its
//   first. A frequency between channels steps to the next channel in that
//   direction; one outside the band, or with a digit above 9, is first
//   brought to the nearest band end.
//   ADF  100.0 to 1799.9 kHz: the hundreds step moves 100 kHz and carries
//        into the thousands, wrapping within the band; the tens, units and
//        tenths steps turn their own digit round 0 to 9 without a carry.
//        adf_khz_bcd holds the hundreds, tens and units in BCD (385 kHz is
//        0x0385), adf_khz_extra the tenths, plus 256 when the thousands
//        digit is 1.
//   Transponder: four BCD digits of 0 to 7 (code 7700 is 0x7700); each step
//        turns one digit round 0 to 7 without a carry.
//
// Raw values are the host variables' values taken as unsigned 32-bit
// integers; NaN and negative values read 0.
#pragma once

#include <cstdint>

namespace kestrel::host::aircraft {

enum class Direction { down = -1, up = 1 };
enum class RadioKnob { whole_mhz, fraction };

struct Band {
    int lowest_mhz;
    int highest_mhz;
    int channel_khz;  // the spacing of the channels
};
// The bands of the simulated radios, as the aircraft steps them.
inline constexpr Band simulated_com_band{.lowest_mhz = 118, .highest_mhz = 136, .channel_khz = 25};
inline constexpr Band simulated_nav_band{.lowest_mhz = 108, .highest_mhz = 117, .channel_khz = 50};

// A frequency within a band: whole MHz and the kHz above them (0 to 999).
struct Frequency {
    int mhz = 0;
    int khz = 0;
    friend bool operator==(const Frequency&, const Frequency&) = default;
};

// The host's value taken as an unsigned 32-bit integer.
std::uint32_t raw_value(double value);

// The frequency a COM or NAV value holds, brought into the band.
Frequency read_frequency(std::uint32_t raw, const Band& band);
// The four BCD digits of a frequency in the band.
std::uint32_t frequency_bcd(Frequency frequency);
// One step of a knob; the result is in the band and on a channel.
std::uint32_t step_frequency(std::uint32_t raw, const Band& band, RadioKnob knob,
                             Direction direction);

// ADF digits, with the hundreds step's carry into the thousands.
enum class AdfDigit { hundreds, tens, units, tenths };
struct AdfValues {
    std::uint32_t khz_bcd = 0;  // adf_khz_bcd
    std::uint32_t extra = 0;    // adf_khz_extra: tenths, plus 256 for the thousands
    friend bool operator==(const AdfValues&, const AdfValues&) = default;
};
inline constexpr int adf_lowest_khz = 100;
inline constexpr int adf_highest_khz = 1799;
AdfValues step_adf(AdfValues current, AdfDigit digit, Direction direction);

// Transponder digits, 1 the thousands to 4 the units.
std::uint32_t step_transponder(std::uint32_t raw, int digit, Direction direction);

}  // namespace kestrel::host::aircraft
