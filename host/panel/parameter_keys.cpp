// The gauges' parameter keys, and a text read and written as the module
// reads it (params/parameter_scanner.cpp, params/registration.cpp,
// params/panel_toggle_icons.cpp, the radio altimeter's call-outs).
#include "host/panel/parameter_keys.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <iterator>
#include <limits>

#include "host/core/host_error.h"
#include "host/panel/panel_text.h"

namespace kestrel::host {
namespace {

using Takes = ParameterKey::Takes;

constexpr double int32_high = std::numeric_limits<std::int32_t>::max();

// The panel windows a toggle icon names, as the module tests them: a name at
// the very start of the value, upper case.
constexpr const char* panel_window_names[] = {
    "MAIN_PANEL",         "RADIO_STACK_PANEL", "COMPASS_PANEL",  "ANNUNCIATOR_PANEL",
    "ANNUNCIATOR2_PANEL", "COLLECTIVE_PANEL",  "THROTTLE_PANEL", "MINI_CONTROLS_PANEL",
    "IFR_MAIN_PANEL",     "GPS_PANEL",         "OVERHEAD_PANEL",
};

// The tooltip windows whose help text a toggle icon may show.
constexpr const char* tooltip_window_names[] = {
    "TOGGLE_RADIO_WINDOW",   "TOGGLE_GPS_WINDOW",  "TOGGLE_THROTTLE_WINDOW",
    "TOGGLE_COMPASS_WINDOW", "TOGGLE_FUEL_WINDOW", "TOGGLE_COLLECTIVE_WINDOW",
};

constexpr std::int32_t brightest = 255;
constexpr std::size_t mark_characters = 7;
constexpr std::size_t font_characters = 31;
constexpr std::int32_t max_view_steps = 1000;
constexpr std::int32_t first_picture = 100, last_picture = 270, picture_step = 10;
constexpr std::int32_t lowest_help_text = 0xA000;

constexpr ParameterKey registration_keys[] = {
    {.key = "t",
     .meaning = "the mark, from the t at the very start of the text up to the first blank; "
                "every _ is shown as a blank",
     .without = "N700MS",
     .takes = Takes::text,
     .longest = mark_characters,
     .refuses = " /#'"},
    {.key = "r",
     .meaning = "after the first blank: the red of the letters (a number out of the range is 255)",
     .without = "as the last installation left it: 255 on a module just loaded (white letters)",
     .takes = Takes::number,
     .low = 0,
     .high = brightest,
     .whole = true},
    {.key = "g",
     .meaning = "after the first blank: the green of the letters (a number out of the range is "
                "255)",
     .without = "as the last installation left it: 255 on a module just loaded",
     .takes = Takes::number,
     .low = 0,
     .high = brightest,
     .whole = true},
    {.key = "b",
     .meaning = "after the first blank: the blue of the letters (a number out of the range is "
                "255)",
     .without = "as the last installation left it: 255 on a module just loaded",
     .takes = Takes::number,
     .low = 0,
     .high = brightest,
     .whole = true},
    {.key = "f",
     .meaning = "after the first blank: the font's face name, the rest of the text",
     .without = "as the last installation left it: Arial on a module just loaded",
     .takes = Takes::text,
     .longest = font_characters,
     .to_end = true},
};

constexpr ParameterKey toggle_keys[] = {
    {.key = "o",
     .meaning = "opens the panel window named or numbered after it on a click",
     .without = "a click toggles panel window 0 (without any key)",
     .takes = Takes::number,
     .low = 0,
     .high = int32_high,
     .whole = true,
     .names = panel_window_names,
     .repeats = true},
    {.key = "c",
     .meaning = "closes that panel window on a click",
     .without = "-",
     .takes = Takes::number,
     .low = 0,
     .high = int32_high,
     .whole = true,
     .names = panel_window_names,
     .repeats = true},
    {.key = "t",
     .meaning = "toggles that panel window on a click",
     .without = "-",
     .takes = Takes::number,
     .low = 0,
     .high = int32_high,
     .whole = true,
     .names = panel_window_names,
     .repeats = true},
    {.key = "p",
     .meaning = "view steps on a click: above 0 that many steps one way, below 0 the other, 0 "
                "the view reset (a count beyond 1000 is 1000)",
     .without = "the seat icons move the seat 3 steps (without any key)",
     .takes = Takes::number,
     .low = -max_view_steps,
     .high = max_view_steps,
     .whole = true},
    {.key = "b",
     .meaning = "the picture at installation (any other number: neither b nor h is read)",
     .without = "the icon's own picture",
     .takes = Takes::number,
     .low = first_picture,
     .high = last_picture,
     .whole = true,
     .step = picture_step},
    {.key = "h",
     .meaning = "the tooltip at installation: a tooltip window's help, or a help text number "
                "(0: none)",
     .without = "the icon's own tooltip",
     .takes = Takes::number,
     .low = lowest_help_text,
     .high = int32_high,
     .whole = true,
     .takes_zero = true,
     .names = tooltip_window_names},
    {.key = "a",
     .meaning = "closes that panel window once, at the first installation",
     .without = "nothing closed",
     .takes = Takes::number,
     .low = 0,
     .high = int32_high,
     .whole = true,
     .names = panel_window_names},
};

constexpr ParameterKey radio_altimeter_keys[] = {
    {.key = "s",
     .meaning = "1: this instance calls out the heights (2500 ft down to 10 ft and the decision "
                "height) while the radio altimeter is on and the supply is up",
     .without = "no call-outs from this instance",
     .takes = Takes::number,
     .low = 0,
     .high = 1,
     .whole = true},
};

constexpr std::string_view toggle_icons[] = {
    "Invisible_Toggle",
    "Radios_Toggle",
    "GPS_Toggle",
    "Throttle_Toggle",
    "Compass_Toggle",
    "Close_Subpanel",
    "Nav_Instruments_Toggle",
    "Seat_Up_Toggle",
    "Seat_Down_Toggle",
    "Landing_View_Toggle",
    "Left_Taxi_Toggle",
    "Right_Taxi_Toggle",
    "Show_Yoke",
    "Overhead_Toggle",
    "Electricity_Toggle",
    "Fuel_Zoom",
    "ADF_Indicator_Toggle",
    "VOR_Indicator_Toggle",
};

bool is_toggle_icon(std::string_view gauge) {
    return std::find(std::begin(toggle_icons), std::end(toggle_icons), gauge) !=
           std::end(toggle_icons);
}

constexpr const char* registration_texts[] = {"tF-AZBC r255 g200 b0 fArial Black"};
constexpr const char* radio_altimeter_texts[] = {"s1"};
constexpr const char* toggle_texts[] = {"oRADIO_STACK_PANEL cGPS_PANEL t10 p2 b120 h43520 a10",
                                        "p-2", "p0"};

// ---- The module's reading of a text, on the host's copy of it.

constexpr char comment_characters[] = {'/', '#', '\''};

bool is_comment(char c) {
    return std::find(std::begin(comment_characters), std::end(comment_characters), c) !=
           std::end(comment_characters);
}

bool is_blank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The first `key` at or after `from`, unless a comment character stands
// between `from` and it.
std::size_t find_key(std::string_view text, char key, std::size_t from = 0) {
    const std::size_t found = text.find(key, from);
    if (found == std::string_view::npos) return found;
    for (std::size_t at = from; at < found; ++at)
        if (is_comment(text[at])) return std::string_view::npos;
    return found;
}

// Leading blanks, a sign, the digits; saturated to 32 bits.
std::int32_t read_number(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && is_blank(text[at])) ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
    std::int64_t magnitude = 0;
    constexpr std::int64_t beyond = std::int64_t(1) << 32;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
        magnitude = std::min(beyond, magnitude * 10 + (text[at] - '0'));
    const std::int64_t value = negative ? -magnitude : magnitude;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// The name of `names` the text begins with, or null.
const char* leading_name(std::string_view text, std::span<const char* const> names) {
    for (const char* name : names)
        if (text.starts_with(name)) return name;
    return nullptr;
}

// A panel window as the icons read one: a name, else a number; none below 0.
std::optional<std::string> panel_window(std::string_view text) {
    if (text.empty()) return std::nullopt;
    if (const char* name = leading_name(text, panel_window_names)) return name;
    const std::int32_t number = read_number(text);
    if (number < 0) return std::nullopt;
    return std::to_string(number);
}

ParameterValues read_registration(std::string_view text) {
    ParameterValues values;
    if (find_key(text, 't') == 0) {
        const std::string_view shown = text.substr(1);
        std::string_view mark = shown.substr(0, find_key(shown, ' '));
        values.emplace_back("t", std::string(mark.substr(0, mark_characters)));
    }
    const std::size_t blank = find_key(text, ' ');
    if (blank == std::string_view::npos) return values;
    std::string_view rest = text.substr(blank + 1);
    std::optional<std::string> font;
    if (const std::size_t f = find_key(rest, 'f'); f != std::string_view::npos) {
        font = std::string(rest.substr(f + 1, font_characters));
        rest = rest.substr(0, f);
    }
    for (const char* key : {"r", "g", "b"}) {
        const std::size_t at = find_key(rest, *key);
        if (at == std::string_view::npos) continue;
        std::int32_t value = read_number(rest.substr(at + 1));
        if (value < 0 || value > brightest) value = brightest;
        values.emplace_back(key, std::to_string(value));
    }
    if (font) values.emplace_back("f", *font);
    return values;
}

ParameterValues read_toggle(std::string_view text) {
    ParameterValues values;
    for (const char* key : {"o", "c", "t"})
        for (std::size_t at = find_key(text, *key); at != std::string_view::npos;
             at = find_key(text, *key, at + 1))
            if (auto window = panel_window(text.substr(at + 1))) values.emplace_back(key, *window);
    if (const std::size_t at = find_key(text, 'p'); at != std::string_view::npos)
        values.emplace_back("p", std::to_string(std::clamp(read_number(text.substr(at + 1)),
                                                           -max_view_steps, max_view_steps)));
    bool appearance = true;
    if (const std::size_t at = find_key(text, 'b'); at != std::string_view::npos) {
        const std::int32_t picture = read_number(text.substr(at + 1));
        appearance =
            picture % picture_step == 0 && picture >= first_picture && picture <= last_picture;
        if (appearance) values.emplace_back("b", std::to_string(picture));
    }
    if (const std::size_t at = find_key(text, 'h'); appearance && at != std::string_view::npos) {
        const std::string_view value = text.substr(at + 1);
        if (const char* name = value.empty() ? nullptr : leading_name(value, tooltip_window_names))
            values.emplace_back("h", name);
        else if (const std::int32_t number = read_number(value); number >= lowest_help_text)
            values.emplace_back("h", std::to_string(number));
        else
            values.emplace_back("h", "0");
    }
    if (const std::size_t at = find_key(text, 'a'); at != std::string_view::npos)
        if (auto window = panel_window(text.substr(at + 1))) values.emplace_back("a", *window);
    return values;
}

ParameterValues read_radio_altimeter(std::string_view text) {
    const std::size_t at = find_key(text, 's');
    if (at == std::string_view::npos) return {};
    return {{"s", read_number(text.substr(at + 1)) == 1 ? "1" : "0"}};
}

// ---- Values checked and written.

std::string number_text(double value) { return std::to_string(static_cast<long long>(value)); }

std::string list_of(std::span<const char* const> names) {
    std::string listed;
    for (std::size_t i = 0; i < names.size(); ++i)
        listed += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + std::string(names[i]);
    return listed;
}

// A whole number written plainly: a sign, then digits.
std::optional<long long> plain_whole_number(std::string_view text) {
    if (text.starts_with('+')) {
        text.remove_prefix(1);
        if (text.starts_with('-')) return std::nullopt;
    }
    long long value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The value as the writer writes it; none when the key does not take it.
std::optional<std::string> written_value(const ParameterKey& key, std::string_view value) {
    switch (key.takes) {
    case Takes::flag:
        if (!value.empty()) return std::nullopt;
        return std::string();
    case Takes::text: {
        if (key.longest && value.size() > key.longest) return std::nullopt;
        for (char c : value) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte < 0x20 || byte == 0x7F ||
                std::string_view(key.refuses).find(c) != std::string_view::npos)
                return std::nullopt;
        }
        if (key.to_end && !value.empty() && is_blank(value.back())) return std::nullopt;
        return std::string(value);
    }
    case Takes::number:
        break;
    }
    if (std::find(key.names.begin(), key.names.end(), value) != key.names.end())
        return std::string(value);
    const std::optional<long long> number = plain_whole_number(value);
    if (!number) return std::nullopt;
    const auto n = static_cast<double>(*number);
    if (key.takes_zero && *number == 0) return "0";
    if (n < key.low || n > key.high) return std::nullopt;
    if (key.step > 0) {
        const long long step = static_cast<long long>(key.step);
        if ((*number - static_cast<long long>(key.low)) % step != 0) return std::nullopt;
    }
    return std::to_string(*number);
}

[[noreturn]] void refuse(std::string_view gauge, std::string message) {
    throw HostError(std::string(gauge) + ": " + message);
}

// t, then after a blank r, g, b and f; "-" stands where the mark would.
std::string write_registration(const std::vector<std::vector<std::string>>& by_key) {
    std::string tail;
    for (std::size_t k = 1; k < by_key.size(); ++k)
        for (const std::string& value : by_key[k])
            tail += (tail.empty() ? "" : " ") + std::string(registration_keys[k].key) + value;
    std::string text = !by_key[0].empty() ? "t" + by_key[0].front() : tail.empty() ? "" : "-";
    if (!tail.empty()) text += " " + tail;
    return text;
}

}  // namespace

std::span<const ParameterKey> parameter_keys(std::string_view gauge) {
    if (gauge == "Registration") return registration_keys;
    if (gauge == "Radio_Altimeter") return radio_altimeter_keys;
    if (is_toggle_icon(gauge)) return toggle_keys;
    return {};
}

const ParameterKey* parameter_key(std::string_view gauge, std::string_view key) {
    for (const ParameterKey& each : parameter_keys(gauge))
        if (key == each.key) return &each;
    return nullptr;
}

std::string parameter_takes(const ParameterKey& key) {
    switch (key.takes) {
    case Takes::flag:
        return "no value";
    case Takes::text: {
        std::string takes = "a text";
        if (key.longest) takes += " of at most " + std::to_string(key.longest) + " characters";
        const std::string_view refuses = key.refuses;
        std::string others;
        for (char c : refuses)
            if (c != ' ') others += std::string(others.empty() ? "" : " ") + c;
        if (refuses.find(' ') != std::string_view::npos)
            takes += others.empty() ? ", without a blank" : ", without a blank or any of " + others;
        else if (!others.empty())
            takes += ", without any of " + others;
        if (key.to_end) takes += ", not ending in a blank";
        return takes;
    }
    case Takes::number:
        break;
    }
    std::string takes = key.step > 0
                            ? "a multiple of " + number_text(key.step) + " from "
                            : std::string(key.whole ? "a whole number" : "a number") + " from ";
    takes += number_text(key.low) + " to " + number_text(key.high);
    if (key.takes_zero) takes = "0, or " + takes;
    if (!key.names.empty()) takes += ", or " + list_of(key.names);
    return takes;
}

std::optional<std::string> parameter_value_problem(const ParameterKey& key,
                                                   std::string_view value) {
    if (written_value(key, value)) return std::nullopt;
    return "takes " + parameter_takes(key);
}

ParameterValues read_parameter_values(std::string_view gauge, std::string_view text) {
    text = text.substr(0, text.find('\0'));  // the module reads up to the terminator
    if (text.empty()) return {};
    if (gauge == "Registration") return read_registration(text);
    if (gauge == "Radio_Altimeter") return read_radio_altimeter(text);
    if (is_toggle_icon(gauge)) return read_toggle(text);
    return {};
}

std::string write_parameter_text(std::string_view gauge, const ParameterValues& values) {
    const std::span<const ParameterKey> keys = parameter_keys(gauge);
    if (keys.empty() && !values.empty())
        throw HostError(std::string(gauge) + " reads no parameter text");
    // Each key's values, checked, in the order given.
    std::vector<std::vector<std::string>> by_key(keys.size());
    for (const auto& [letter, value] : values) {
        const ParameterKey* key = parameter_key(gauge, letter);
        if (!key) {
            std::string letters;
            for (const ParameterKey& each : keys)
                letters += (letters.empty() ? "" : ", ") + std::string(each.key);
            throw HostError(std::string(gauge) + " has no parameter key " + quoted(letter) +
                            " (its keys: " + letters + ")");
        }
        std::vector<std::string>& given = by_key[static_cast<std::size_t>(key - keys.data())];
        if (!given.empty() && !key->repeats)
            refuse(gauge, std::string(key->key) + " is given twice, and counts once");
        std::optional<std::string> written = written_value(*key, value);
        if (!written)
            refuse(gauge, std::string(key->key) + " takes " + parameter_takes(*key) + ", not " +
                              quoted(value));
        given.push_back(std::move(*written));
    }
    if (gauge == "Registration") return write_registration(by_key);
    std::string text;
    for (std::size_t k = 0; k < keys.size(); ++k)
        for (const std::string& value : by_key[k])
            text += (text.empty() ? "" : " ") + std::string(keys[k].key) + value;
    return text;
}

const char* parameter_example(std::string_view gauge) {
    if (gauge == "Registration") return "tF-AZBC r255 g200 b0 fArial Black";
    if (gauge == "Radio_Altimeter") return "s1";
    if (is_toggle_icon(gauge)) return "oRADIO_STACK_PANEL cGPS_PANEL";
    return nullptr;
}

std::span<const char* const> parameter_texts(std::string_view gauge) {
    if (gauge == "Registration") return registration_texts;
    if (gauge == "Radio_Altimeter") return radio_altimeter_texts;
    if (is_toggle_icon(gauge)) return toggle_texts;
    return {};
}

}  // namespace kestrel::host
