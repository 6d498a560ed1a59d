/*
 * Steps radio settings that are kept as BCD numbers, one decimal digit to four bits. Each step
 * function decodes the raw value, forces it into a valid range, moves it by one knob click and
 * encodes it again, so even a malformed variable gives a usable setting. The functions keep no
 * state; the caller stores the result.
 */
#include "host/aircraft/radio_steps.h"

#include <algorithm>

#include "kestrel/numbers.h"

namespace kestrel::host::aircraft {
namespace {

// The BCD digit `index` places from the right (0 the last), at most `largest`.
int digit_at(std::uint32_t raw, int index, int largest) {
    // A nibble above the largest digit is cut down to it, so 0xF reads as 9, or as 7 in a
    // transponder code.
    return std::min(static_cast<int>((raw >> (4 * index)) & 0xF), largest);
}

std::uint32_t with_digit(std::uint32_t raw, int index, int value) {
    const std::uint32_t shift = 4 * static_cast<std::uint32_t>(index);
    // The value must fit in four bits, or it would spill into the next digit.
    return (raw & ~(0xFu << shift)) | (static_cast<std::uint32_t>(value) << shift);
}

// Round a digit of 0..last without a carry.
int turn(int digit, int last, Direction direction) {
    // Adding the count keeps the sum from going negative: 0 down with last 7 gives 7.
    const int count = last + 1;
    return (digit + static_cast<int>(direction) + count) % count;
}

// 25 kHz spacing gives 40 channels, numbered 0 to 39.
int channels_per_mhz(const Band& band) { return 1000 / band.channel_khz; }

}  // namespace

std::uint32_t raw_value(double value) { return numbers::to_uint32(value); }

Frequency read_frequency(std::uint32_t raw, const Band& band) {
    // The leading 1 of the frequency is not stored: 0x1830 reads as 118.300.
    const int mhz = 100 + 10 * digit_at(raw, 3, 9) + digit_at(raw, 2, 9);
    const int tenths = digit_at(raw, 1, 9);
    const int hundredths = digit_at(raw, 0, 9);
    int khz = 100 * tenths + 10 * hundredths;
    // A 25 kHz channel's third decimal is not carried: .x2 is .x25, .x7 is .x75.
    if (band.channel_khz == 25 && (hundredths == 2 || hundredths == 7)) khz += 5;
    if (mhz < band.lowest_mhz) return {.mhz = band.lowest_mhz, .khz = 0};
    if (mhz > band.highest_mhz) return {.mhz = band.highest_mhz, .khz = 1000 - band.channel_khz};
    return {.mhz = mhz, .khz = khz};
}

std::uint32_t frequency_bcd(Frequency frequency) {
    const int hundredths = frequency.khz / 10;
    return static_cast<std::uint32_t>((frequency.mhz / 10 % 10) << 12 | (frequency.mhz % 10) << 8 |
                                      (hundredths / 10) << 4 | hundredths % 10);
}

// Up or down goes to the neighbouring channel even from between two: at 310 kHz with 25 kHz
// spacing, up gives channel 13 (325) and down gives channel 12 (300).
std::uint32_t step_frequency(std::uint32_t raw, const Band& band, RadioKnob knob,
                             Direction direction) {
    Frequency frequency = read_frequency(raw, band);
    const int mhz_count = band.highest_mhz - band.lowest_mhz + 1;
    auto wrap_mhz = [&](int mhz) {
        return band.lowest_mhz + (mhz - band.lowest_mhz + mhz_count) % mhz_count;
    };
    if (knob == RadioKnob::whole_mhz) {
        frequency.mhz = wrap_mhz(frequency.mhz + static_cast<int>(direction));
        frequency.khz -= frequency.khz % band.channel_khz;
        return frequency_bcd(frequency);
    }
    // The next channel in that direction, from on or between channels.
    int channel = direction == Direction::up
                      ? frequency.khz / band.channel_khz + 1
                      : (frequency.khz + band.channel_khz - 1) / band.channel_khz - 1;
    // The fraction knob carries into the MHz, which wrap from one end of the band to the other.
    if (channel >= channels_per_mhz(band)) {
        channel = 0;
        frequency.mhz = wrap_mhz(frequency.mhz + 1);
    } else if (channel < 0) {
        channel = channels_per_mhz(band) - 1;
        frequency.mhz = wrap_mhz(frequency.mhz - 1);
    }
    frequency.khz = channel * band.channel_khz;
    return frequency_bcd(frequency);
}

AdfValues step_adf(AdfValues current, AdfDigit digit, Direction direction) {
    // An extra value of 256 or more marks the thousands and the rest is the tenths: 1234.5 kHz is
    // 0x234 with 261.
    const int thousands = current.extra >= 256 ? 1 : 0;
    int tenths = static_cast<int>(
        std::min<std::uint32_t>(current.extra >= 256 ? current.extra - 256 : current.extra, 9));
    int khz = 1000 * thousands + 100 * digit_at(current.khz_bcd, 2, 9) +
              10 * digit_at(current.khz_bcd, 1, 9) + digit_at(current.khz_bcd, 0, 9);
    khz = std::clamp(khz, adf_lowest_khz, adf_highest_khz);
    const int span = adf_highest_khz - adf_lowest_khz + 1;
    switch (digit) {
    case AdfDigit::hundreds:
        khz += 100 * static_cast<int>(direction);
        // Wrapping by whole hundreds keeps the tens and units as they were.
        if (khz > adf_highest_khz) khz -= span - span % 100;
        if (khz < adf_lowest_khz) khz += span - span % 100;
        break;
    case AdfDigit::tens:
        khz += 10 * (turn(khz / 10 % 10, 9, direction) - khz / 10 % 10);
        break;
    case AdfDigit::units:
        khz += turn(khz % 10, 9, direction) - khz % 10;
        break;
    case AdfDigit::tenths:
        tenths = turn(tenths, 9, direction);
        break;
    }
    const int below_thousand = khz % 1000;
    return {.khz_bcd =
                static_cast<std::uint32_t>((below_thousand / 100) << 8 |
                                           (below_thousand / 10 % 10) << 4 | below_thousand % 10),
            .extra = static_cast<std::uint32_t>((khz >= 1000 ? 256 : 0) + tenths)};
}

std::uint32_t step_transponder(std::uint32_t raw, int digit, Direction direction) {
    std::uint32_t code = 0;
    // Rebuilding the code drops bits above the fourth digit and limits each digit to 7.
    for (int index = 0; index < 4; ++index) code = with_digit(code, index, digit_at(raw, index, 7));
    if (digit < 1 || digit > 4) return code;
    const int index = 4 - digit;
    return with_digit(code, index, turn(digit_at(code, index, 7), 7, direction));
}

}  // namespace kestrel::host::aircraft
