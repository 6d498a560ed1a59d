/*
 * Turns the host's parameter text into values in two steps: a search finds the key letter, and a
 * reader takes the text behind it. The panel and tooltip readers try their name tables first and
 * fall back to the shared number reader, so they inherit its handling of blanks, signs and
 * overflow. Nothing is stored between calls, so keys may be read in any order. Absent text gives
 * null, 0 or no_panel.
 */
#include "params/parameter_scanner.h"

#include <cstring>
#include <limits>

#include "kestrel/host_vocabulary.h"

namespace kestrel::params {
namespace {

constexpr char comment_characters[] = {'/', '#', '\''};

struct PanelName {
    const char* name;
    PanelIdentifier identifier;
};

// In the order they are tested.
constexpr PanelName panel_names[] = {
    {"MAIN_PANEL", 0},           {"RADIO_STACK_PANEL", 50},  {"COMPASS_PANEL", 75},
    {"ANNUNCIATOR_PANEL", 125},  {"ANNUNCIATOR2_PANEL", 150}, {"COLLECTIVE_PANEL", 200},
    {"THROTTLE_PANEL", 10},      {"MINI_CONTROLS_PANEL", 100}, {"IFR_MAIN_PANEL", 175},
    {"GPS_PANEL", 225},          {"OVERHEAD_PANEL", 250},
};

struct TooltipName {
    const char* name;
    std::uint32_t text_id;
};

constexpr TooltipName tooltip_names[] = {
    {"TOGGLE_RADIO_WINDOW", text::radio_stack_toggle_help},
    {"TOGGLE_GPS_WINDOW", text::gps_toggle_help},
    {"TOGGLE_THROTTLE_WINDOW", text::throttle_quadrant_toggle_help},
    {"TOGGLE_COMPASS_WINDOW", text::compass_toggle_help},
    {"TOGGLE_FUEL_WINDOW", text::fuel_panel_toggle_help},
    {"TOGGLE_COLLECTIVE_WINDOW", text::collective_toggle_help},
};

constexpr std::uint32_t lowest_tooltip_id = 0xA000;

bool begins_with(const char* text, const char* name) {
    return std::strncmp(text, name, std::strlen(name)) == 0;
}

// The range from tab to carriage return also takes in line feed, vertical tab and form feed. Plain
// comparisons do not depend on the locale and accept negative char values.
bool is_blank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

const char* find_parameter_key(const char* text, char key) {
    if (!text) return nullptr;
    const char* found = std::strchr(text, key);
    // strchr finds the terminator when asked for '\0', so that key is refused here; otherwise a
    // caller reading at + 1 would run past the end.
    if (!found || key == '\0') return nullptr;
    // Only the text before the key is looked at, so that searching on from one
    // key to the next reads the text once.
    for (const char* at = text; at < found; ++at)
        for (char comment : comment_characters)
            if (*at == comment) return nullptr;
    return found;
}

char* find_parameter_key(char* text, char key) {
    return const_cast<char*>(find_parameter_key(static_cast<const char*>(text), key));
}

std::int32_t read_parameter_number(const char* text) {
    if (!text) return 0;
    while (is_blank(*text)) ++text;
    bool negative = false;
    if (*text == '+' || *text == '-') negative = *text++ == '-';
    // Accumulated as a negative magnitude so that INT32_MIN fits.
    constexpr std::int64_t lowest = std::numeric_limits<std::int32_t>::min();
    std::int64_t value = 0;
    // Saturation stays one below the lowest value, so further digits cannot overflow 64 bits.
    // "2147483648" gathers -2147483648, is negated, and is then cut to 2147483647.
    for (; *text >= '0' && *text <= '9'; ++text) {
        value = value * 10 - (*text - '0');
        if (value < lowest) value = lowest - 1;  // saturated; keeps reading the digits
    }
    if (negative) return static_cast<std::int32_t>(value < lowest ? lowest : value);
    value = -value;
    constexpr std::int64_t highest = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value > highest ? highest : value);
}

PanelIdentifier read_panel_identifier(const char* text) {
    if (!text || *text == '\0') return no_panel;
    // Only the start is compared, so text may follow the name: "GPS_PANEL t50" gives 225. Text
    // that is neither a name nor a number gives 0, the same as MAIN_PANEL.
    for (const PanelName& panel : panel_names)
        if (begins_with(text, panel.name)) return panel.identifier;
    return read_parameter_number(text);
}

std::uint32_t read_tooltip_id(const char* text) {
    if (!text || *text == '\0') return 0;
    for (const TooltipName& tooltip : tooltip_names)
        if (begins_with(text, tooltip.name)) return tooltip.text_id;
    std::int32_t number = read_parameter_number(text);
    // Compared as signed numbers, since a negative one turned unsigned would pass as a huge
    // identifier. 40960 is the first number accepted; 40959 gives 0.
    return number >= static_cast<std::int32_t>(lowest_tooltip_id)
               ? static_cast<std::uint32_t>(number)
               : 0;
}

int read_parameter_flag(const GaugeHeader* gauge) {
    if (!gauge || !gauge->parameters || gauge->parameters[0] == '\0') return 0;
    const char* key = find_parameter_key(gauge->parameters, 's');
    if (!key) return 0;
    // The whole number must be 1: "s1" and "s 1" give 1, but "s12" reads as 12 and gives 0.
    return read_parameter_number(key + 1) == 1 ? 1 : 0;
}

}  // namespace kestrel::params
