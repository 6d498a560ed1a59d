#include "host/core/cockpit_units.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "kestrel/host_vocabulary.h"

namespace kestrel::host {
namespace {

constexpr double entry_bound = 1e12;
constexpr double feet_per_minute_per_mps = 60 / unit::metres_per_foot;

struct UnitRow {
    std::string_view host_unit;
    CockpitUnit cockpit;
    // A slider's ends when no needle table shows the token; equal ends: none.
    double slider_low = 0;
    double slider_high = 0;
};

// The linear readings; decimals -1 shows as many as the value needs, up to 6.
const UnitRow linear_rows[] = {
    {"knots", {.unit = "kt", .decimals = -1, .lowest = 0}},
    {"feet", {.unit = "ft", .decimals = -1}},
    {"millibars", {.unit = "mb", .decimals = -1, .lowest = 0}},
    {"inhg", {.unit = "inHg", .decimals = -1, .lowest = 0}},
    {"degrees", {.unit = "°", .decimals = -1, .lowest = -360, .highest = 360}, 0, 360},
    {"celsius", {.unit = "°C", .decimals = -1, .lowest = -273.15}},
    {"rankine",
     {.unit = "°C",
      .scale = 1 / unit::rankine_per_celsius,
      .offset = -unit::rankine_at_zero_celsius / unit::rankine_per_celsius,
      .decimals = 1,
      .lowest = -273.15},
     -50,
     300},
    {"radians",
     {.unit = "°",
      .scale = unit::degrees_per_radian,
      .decimals = 1,
      .lowest = -360,
      .highest = 360},
     -30,
     30},
    {"rpm", {.unit = "rpm", .decimals = -1, .lowest = 0}},
    {"volts", {.unit = "V", .decimals = -1}},
    {"amps", {.unit = "A", .decimals = -1}},
    {"metres", {.unit = "ft", .scale = 1 / unit::metres_per_foot, .decimals = 0}},
    {"nm", {.unit = "NM", .decimals = -1}},
    {"minutes", {.unit = "min", .decimals = -1}},
    {"seconds", {.unit = "s", .decimals = -1, .lowest = 0, .highest = 86400}, 0, 86400},
    {"1/256 m/s",
     {.unit = "ft/min",
      .scale = feet_per_minute_per_mps / unit::vertical_speed_per_mps,
      .decimals = 0},
     -2000,
     2000},
    {"1/624 g", {.unit = "g", .scale = 1 / unit::load_factor_per_g, .decimals = 2}, -2, 6},
    {"switch", {.unit = "switch", .decimals = -1, .step = 1}, 0, 1},
    {"fraction", {.unit = "fraction", .decimals = -1, .lowest = 0, .highest = 1}, 0, 1},
    {"percent", {.unit = "%", .decimals = -1, .lowest = 0, .highest = 100}, 0, 100},
    {"travel",
     {.unit = "travel", .decimals = -1, .lowest = 0, .highest = unit::lever_full_travel},
     0,
     unit::lever_full_travel},
    {"level",
     {.unit = "level", .decimals = -1, .lowest = 0, .highest = unit::full_tank_level},
     0,
     unit::full_tank_level},
    {"number", {.unit = "", .decimals = -1}},
};

const UnitRow psi_row = {
    "psf", {.unit = "psi", .scale = 1 / unit::psf_per_psi, .decimals = 1, .lowest = 0}, 0, 100};
const UnitRow inhg_row = {
    "psf", {.unit = "inHg", .scale = 1 / unit::psf_per_inhg, .decimals = 2, .lowest = 0}, 0, 40};

const UnitRow com_row = {"bcd",
                         {.unit = "MHz",
                          .form = CockpitForm::com_mhz,
                          .decimals = 2,
                          .step = 0.025,
                          .lowest = 118,
                          .highest = 136.975}};
const UnitRow nav_row = {"bcd",
                         {.unit = "MHz",
                          .form = CockpitForm::nav_mhz,
                          .decimals = 2,
                          .step = 0.05,
                          .lowest = 108,
                          .highest = 117.95}};
const UnitRow adf_row = {
    "bcd", {.unit = "kHz", .form = CockpitForm::adf_khz, .step = 1, .lowest = 0, .highest = 999}};
const UnitRow transponder_row = {
    "bcd",
    {.unit = "code", .form = CockpitForm::transponder, .step = 1, .lowest = 0, .highest = 7777}};
const UnitRow plain_row = {"", {.unit = "", .decimals = -1}};

bool contains(std::string_view text, std::string_view word) {
    return text.find(word) != std::string_view::npos;
}

const UnitRow& row_of(std::string_view vocabulary_unit, std::string_view meaning) {
    if (vocabulary_unit == "bcd") {
        if (contains(meaning, "COM")) return com_row;
        if (contains(meaning, "NAV")) return nav_row;
        if (contains(meaning, "ADF")) return adf_row;
        if (contains(meaning, "transponder")) return transponder_row;
        return plain_row;
    }
    if (vocabulary_unit == "psf")
        return contains(meaning, "manifold") || contains(meaning, "static") ? inhg_row : psi_row;
    for (const UnitRow& row : linear_rows)
        if (row.host_unit == vocabulary_unit) return row;
    return plain_row;
}

const VocabularyEntry* entry_of(std::int32_t token) {
    return token > 0 ? find_entry(token_entries, static_cast<std::uint32_t>(token)) : nullptr;
}

// A token's own range in the cockpit unit, where it is narrower than its unit's.
std::optional<std::pair<double, double>> token_range(std::int32_t token) {
    // Radio altimeters read to 2500 ft; so does the decision height knob.
    if (token == token::radio_height_metres || token == token::decision_height_metres)
        return std::pair{0.0, 2500.0};
    return std::nullopt;
}

// The host value as the 16-bit word a BCD variable holds; none otherwise.
std::optional<std::uint32_t> word_of(double host_value, std::uint32_t largest) {
    if (!(host_value >= 0) || host_value > largest || host_value != std::floor(host_value))
        return std::nullopt;
    return static_cast<std::uint32_t>(host_value);
}

int nibble(std::uint32_t word, int index) { return static_cast<int>((word >> (4 * index)) & 0xF); }

bool digits_at_most(std::uint32_t word, int count, int largest) {
    for (int index = 0; index < count; ++index)
        if (nibble(word, index) > largest) return false;
    return true;
}

std::string fixed(double value, int decimals) {
    char buffer[64];
    if (decimals >= 0) {
        std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    } else {
        std::snprintf(buffer, sizeof buffer, "%.6f", value);
        char* end = buffer + std::char_traits<char>::length(buffer);
        while (end > buffer && end[-1] == '0') --end;
        if (end > buffer && end[-1] == '.') --end;
        *end = '\0';
    }
    std::string text = buffer;
    if (text.find_first_not_of("-0.") == std::string::npos && text.front() == '-') text.erase(0, 1);
    return text;
}

std::string quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

Entry refused(std::string reason) { return {.value = 0, .refusal = std::move(reason)}; }

// The frequency's kHz in whole numbers from "MHz[.fraction]" of at most three decimals.
std::optional<long> frequency_khz(std::string_view text) {
    const auto point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    auto all_digits = [](std::string_view part) {
        return std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (whole.empty() || whole.size() > 3 || fraction.size() > 3 || !all_digits(whole) ||
        !all_digits(fraction))
        return std::nullopt;
    long khz = 0;
    for (char c : whole) khz = khz * 10 + (c - '0');
    khz *= 1000;
    long scale = 100;
    for (char c : fraction) {
        khz += (c - '0') * scale;
        scale /= 10;
    }
    return khz;
}

Entry frequency_entry(const CockpitUnit& unit, std::string_view text) {
    const bool com = unit.form == CockpitForm::com_mhz;
    const std::string_view radio = com ? "COM" : "NAV";
    const int channel_khz = com ? 25 : 50;
    const auto khz = frequency_khz(text);
    if (!khz) return refused(quoted(text) + " is not a frequency in MHz, such as 121.50");
    const long lowest = std::lround(unit.lowest * 1000), highest = std::lround(unit.highest * 1000);
    if (*khz < lowest || *khz > highest)
        return refused(quoted(text) + " is outside " + std::string(radio) + "'s band, " +
                       fixed(unit.lowest, 3) + " to " + fixed(unit.highest, 3) + " MHz");
    if (*khz % channel_khz != 0)
        return refused(quoted(text) + " is not on one of " + std::string(radio) + "'s " +
                       std::to_string(channel_khz) + " kHz channels");
    const long mhz = *khz / 1000, hundredths = *khz % 1000 / 10;
    const auto word = static_cast<double>((mhz / 10 % 10) << 12 | (mhz % 10) << 8 |
                                          (hundredths / 10) << 4 | hundredths % 10);
    return {.value = word};
}

Entry adf_entry(std::string_view text) {
    if (text.empty() || text.size() > 3 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return refused(quoted(text) +
                       " is not the ADF's hundreds, tens and units of kHz, 0 to 999 (the "
                       "thousands and tenths are adf_khz_extra's)");
    std::uint32_t word = 0;
    for (char c : text) word = word << 4 | static_cast<std::uint32_t>(c - '0');
    return {.value = static_cast<double>(word)};
}

Entry transponder_entry(std::string_view text) {
    if (text.size() != 4 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return refused(quoted(text) + " is not a transponder code of four digits, such as 7000");
    if (!std::all_of(text.begin(), text.end(), [](char c) { return c <= '7'; }))
        return refused(quoted(text) + " is not a transponder code: its digits are 0 to 7");
    std::uint32_t word = 0;
    for (char c : text) word = word << 4 | static_cast<std::uint32_t>(c - '0');
    return {.value = static_cast<double>(word)};
}

}  // namespace

CockpitUnit cockpit_unit(std::string_view vocabulary_unit, std::string_view meaning) {
    CockpitUnit unit = row_of(vocabulary_unit, meaning).cockpit;
    unit.host_unit = vocabulary_unit;
    return unit;
}

CockpitUnit cockpit_unit(std::int32_t token) {
    const VocabularyEntry* entry = entry_of(token);
    return entry ? cockpit_unit(entry->unit, entry->meaning) : cockpit_unit("");
}

std::optional<double> shown_number(const CockpitUnit& unit, double host_value) {
    if (!std::isfinite(host_value)) return std::nullopt;
    switch (unit.form) {
    case CockpitForm::linear: {
        const double shown = host_value * unit.scale + unit.offset;
        if (!std::isfinite(shown)) return std::nullopt;
        return shown;
    }
    case CockpitForm::com_mhz:
    case CockpitForm::nav_mhz: {
        const auto word = word_of(host_value, 0xFFFF);
        if (!word || !digits_at_most(*word, 4, 9)) return std::nullopt;
        int khz = 100 * nibble(*word, 1) + 10 * nibble(*word, 0);
        if (unit.form == CockpitForm::com_mhz && (nibble(*word, 0) == 2 || nibble(*word, 0) == 7))
            khz += 5;
        return 100 + 10 * nibble(*word, 3) + nibble(*word, 2) + khz / 1000.0;
    }
    case CockpitForm::adf_khz: {
        const auto word = word_of(host_value, 0xFFF);
        if (!word || !digits_at_most(*word, 3, 9)) return std::nullopt;
        return 100 * nibble(*word, 2) + 10 * nibble(*word, 1) + nibble(*word, 0);
    }
    case CockpitForm::transponder: {
        const auto word = word_of(host_value, 0xFFFF);
        if (!word || !digits_at_most(*word, 4, 7)) return std::nullopt;
        return 512 * nibble(*word, 3) + 64 * nibble(*word, 2) + 8 * nibble(*word, 1) +
               nibble(*word, 0);
    }
    }
    return std::nullopt;
}

std::optional<std::string> shown_text(const CockpitUnit& unit, double host_value) {
    const auto number = shown_number(unit, host_value);
    if (!number) return std::nullopt;
    switch (unit.form) {
    case CockpitForm::linear:
        if (std::abs(*number) >= 1e15) return std::nullopt;
        return fixed(*number, unit.decimals);
    case CockpitForm::com_mhz:
    case CockpitForm::nav_mhz: {
        // A .x25 or .x75 channel shows its third decimal.
        const long khz = std::lround(*number * 1000);
        return fixed(*number, khz % 10 == 0 ? 2 : 3);
    }
    case CockpitForm::adf_khz:
        return fixed(*number, 0);
    case CockpitForm::transponder: {
        const auto code = static_cast<int>(*number);
        char buffer[8];
        std::snprintf(buffer, sizeof buffer, "%o%o%o%o", code >> 9 & 7, code >> 6 & 7,
                      code >> 3 & 7, code & 7);
        return std::string(buffer);
    }
    }
    return std::nullopt;
}

Entry plain_number(std::string_view text) {
    if (text.size() > max_entry_bytes)
        return refused("an entry of more than " + std::to_string(max_entry_bytes) +
                       " characters is not a value");
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return refused("an empty entry is not a value");
    text = text.substr(first, text.find_last_not_of(" \t") - first + 1);
    std::string_view digits = text;
    if (digits.front() == '+' || digits.front() == '-') digits.remove_prefix(1);
    bool point = false, digit = false;
    for (char c : digits) {
        if (c >= '0' && c <= '9') {
            digit = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return refused(quoted(text) + " is not a plain decimal number");
        }
    }
    if (!digit) return refused(quoted(text) + " is not a plain decimal number");
    double value = 0;
    const auto [end, failed] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (failed != std::errc() || end != digits.data() + digits.size() || !std::isfinite(value) ||
        value > entry_bound)
        return refused(quoted(text) + " is beyond ±1e12");
    return {.value = text.front() == '-' ? -value : value};
}

Entry host_value(const CockpitUnit& unit, std::string_view text) {
    if (text.size() > max_entry_bytes)
        return refused("an entry of more than " + std::to_string(max_entry_bytes) +
                       " characters is not a value");
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return refused("an empty entry is not a value");
    text = text.substr(first, text.find_last_not_of(" \t") - first + 1);
    switch (unit.form) {
    case CockpitForm::com_mhz:
    case CockpitForm::nav_mhz:
        return frequency_entry(unit, text);
    case CockpitForm::adf_khz:
        return adf_entry(text);
    case CockpitForm::transponder:
        return transponder_entry(text);
    case CockpitForm::linear:
        break;
    }
    Entry shown = plain_number(text);
    if (!shown.taken()) return shown;
    const std::string unit_name = unit.unit.empty() ? std::string() : " " + std::string(unit.unit);
    if (shown.value < unit.lowest || shown.value > unit.highest)
        return refused(quoted(text) + " is outside " +
                       fixed(std::max(unit.lowest, -entry_bound), -1) + " to " +
                       fixed(std::min(unit.highest, entry_bound), -1) + unit_name);
    const double value = (shown.value - unit.offset) / unit.scale;
    if (!std::isfinite(value)) return refused(quoted(text) + " has no host value");
    return {.value = value};
}

std::pair<double, double> slider_range(std::int32_t token, double host_value,
                                       std::optional<std::pair<double, double>> table_span) {
    const VocabularyEntry* entry = entry_of(token);
    const UnitRow& row = entry ? row_of(entry->unit, entry->meaning) : plain_row;
    const CockpitUnit& unit = row.cockpit;
    const auto own = token_range(token);
    if (table_span && unit.form == CockpitForm::linear) {
        double low = table_span->first * unit.scale + unit.offset;
        double high = table_span->second * unit.scale + unit.offset;
        if (low > high) std::swap(low, high);
        if (own) {
            const double kept_low = std::max(low, own->first);
            const double kept_high = std::min(high, own->second);
            if (kept_low < kept_high) return {kept_low, kept_high};
        }
        if (std::isfinite(low) && std::isfinite(high) && low < high) return {low, high};
    }
    if (own) return *own;
    switch (unit.form) {
    case CockpitForm::com_mhz:
    case CockpitForm::nav_mhz:
    case CockpitForm::adf_khz:
        return {unit.lowest, unit.highest};
    case CockpitForm::transponder:
        return {0, 4095};  // the code's octal value
    case CockpitForm::linear:
        break;
    }
    if (row.slider_low < row.slider_high) return {row.slider_low, row.slider_high};
    const double shown = shown_number(unit, host_value).value_or(0);
    const double span = std::max(100.0, std::min(std::abs(shown) * 2, entry_bound));
    return {shown < 0 ? -span : 0.0, span};
}

}  // namespace kestrel::host
