// The units a pilot reads: for each host variable, the unit its instrument
// or radio head shows, and the two conversions between the host's value and
// that reading. The live page shows and edits the variables in these units.
//
//   vocabulary unit  cockpit unit  conversion
//   bcd (COM)        MHz           four BCD digits, 0x1830 is 118.30 (a last
//                                  digit 2 or 7 is a .x25 or .x75 channel)
//   bcd (NAV)        MHz           four BCD digits, 0x1030 is 110.30
//   bcd (ADF)        kHz           three BCD digits, 0x0385 is 385 (the
//                                  thousands and tenths are adf_khz_extra's)
//   bcd (transponder) code         four octal digits, 0x7000 is 7000
//   rankine          °C            (R - 491.67) / 1.8
//   psf              psi or inHg   / 144, or / 70.7328 (manifold pressure)
//   metres           ft            * 3.28084
//   radians          °             * 57.2958
//   1/256 m/s        ft/min        / 256 * 196.85
//   1/624 g          g             / 624
//   the others       as they are
//
// An entry is text as a pilot would type it: a plain decimal number (or the
// code's four digits, a frequency's MHz) of at most max_entry_bytes; anything
// else (empty, a lone sign, an exponent, a value out of the cockpit's range,
// a frequency off its channels) is refused with a reason.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace kestrel::host {

inline constexpr std::size_t max_entry_bytes = 32;

// How a host value becomes its reading.
enum class CockpitForm {
    linear,       // shown = host * scale + offset
    com_mhz,      // COM BCD frequency
    nav_mhz,      // NAV BCD frequency
    adf_khz,      // ADF BCD kHz
    transponder,  // four octal digits in BCD nibbles
};

struct CockpitUnit {
    std::string_view unit{};       // as the page shows it: "MHz", "°C", "ft"
    std::string_view host_unit{};  // the vocabulary's
    CockpitForm form = CockpitForm::linear;
    double scale = 1;
    double offset = 0;
    int decimals = 0;  // shown after the point
    double step = 0;   // a slider's step in the cockpit unit; 0 any
    // The readings an entry may give, in the cockpit unit.
    double lowest = -1e12;
    double highest = 1e12;
};

// The cockpit unit of a vocabulary unit, the token's meaning text choosing
// between readings of one unit (COM or NAV, psi or inHg).
CockpitUnit cockpit_unit(std::string_view vocabulary_unit, std::string_view meaning = {});
// The cockpit unit of a token; a token the vocabulary does not name is a
// plain number.
CockpitUnit cockpit_unit(std::int32_t token);

// The reading of a host value; none when it has none (not finite, or a BCD
// nibble above 9, a transponder digit above 7).
std::optional<std::string> shown_text(const CockpitUnit& unit, double host_value);
// The reading as a number, for a slider (the transponder's code as its
// octal value, 0 to 4095); none as for shown_text.
std::optional<double> shown_number(const CockpitUnit& unit, double host_value);

// An entry converted: the host's value, or why the entry was refused.
struct Entry {
    double value = 0;
    std::string refusal{};  // empty when the entry was taken
    bool taken() const { return refusal.empty(); }
};
// Text in the cockpit unit to the host's value.
Entry host_value(const CockpitUnit& unit, std::string_view text);
// A plain decimal number: digits with an optional sign, point and fraction,
// no exponent, within ±1e12; the host-unit entries use it too.
Entry plain_number(std::string_view text);

// A slider's ends in the cockpit unit: the span of the needle tables that
// show the token (host values) when there are any, kept within the token's
// own range where it has one (the radio altimeter's dial reads to 2500 ft,
// though its table parks the needle at 99999 ft); else the token's or the
// unit's range; else one about the value.
std::pair<double, double> slider_range(std::int32_t token, double host_value,
                                       std::optional<std::pair<double, double>> table_span);

}  // namespace kestrel::host
