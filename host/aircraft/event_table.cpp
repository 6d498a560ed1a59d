#include "host/aircraft/event_table.h"

#include <numbers>

namespace kestrel::host::aircraft {
namespace {

constexpr Direction up = Direction::up;
constexpr Direction down = Direction::down;
constexpr RadioKnob whole = RadioKnob::whole_mhz;
constexpr RadioKnob fraction = RadioKnob::fraction;

// Lever and position variables run from 0 to this.
constexpr double full = 16384;
// One step of a trim wheel and the trims' stops, in radians.
constexpr double degree = std::numbers::pi / 180;
constexpr double trim_step = 0.25 * degree;
// A spring-loaded button stays pressed this long after its last event: one
// second, longer than the gap between the events of a held click.
constexpr int button_hold = 18;
// The decision height steps 10 ft, from 0 to 2500 ft, in metres.
constexpr double ten_feet = 3.048;

// Builders that keep the table one row a line.
namespace row {
constexpr EventRow nothing(std::uint32_t event, const char* name) {
    return {.event = event, .name = name};
}
constexpr EventRow flip(std::uint32_t event, const char* name, std::int32_t token,
                        double low = 0, double high = 1) {
    return {.event = event, .name = name, .effect = Effect::flip, .token = token, .low = low,
            .high = high};
}
constexpr EventRow set_to(std::uint32_t event, const char* name, std::int32_t token,
                          double value) {
    return {.event = event, .name = name, .effect = Effect::set_to, .token = token,
            .amount = value};
}
constexpr EventRow set_scaled(std::uint32_t event, const char* name, std::int32_t token,
                              double factor, double minimum, double maximum) {
    return {.event = event, .name = name, .effect = Effect::set_scaled, .token = token,
            .amount = factor, .minimum = minimum, .maximum = maximum};
}
constexpr EventRow degrees(std::uint32_t event, const char* name, std::int32_t token) {
    return {.event = event, .name = name, .effect = Effect::set_degrees, .token = token};
}
constexpr EventRow step(std::uint32_t event, const char* name, std::int32_t token,
                        double amount, double minimum, double maximum) {
    return {.event = event, .name = name, .effect = Effect::step, .token = token,
            .amount = amount, .minimum = minimum, .maximum = maximum};
}
constexpr EventRow press(std::uint32_t event, const char* name, std::int32_t token) {
    return {.event = event, .name = name, .effect = Effect::press, .token = token,
            .updates = button_hold};
}
constexpr EventRow travel(std::uint32_t event, const char* name, std::int32_t token) {
    return {.event = event, .name = name, .effect = Effect::travel, .token = token};
}
constexpr EventRow frequency(std::uint32_t event, const char* name, std::int32_t token,
                             Band band, RadioKnob knob, Direction direction) {
    return {.event = event, .name = name, .effect = Effect::frequency, .token = token,
            .band = band, .knob = knob, .direction = direction};
}
constexpr EventRow adf(std::uint32_t event, const char* name, AdfDigit digit,
                       Direction direction) {
    return {.event = event, .name = name, .effect = Effect::adf_digit, .token = token::adf_khz,
            .adf = digit, .direction = direction};
}
constexpr EventRow transponder(std::uint32_t event, const char* name, int digit,
                               Direction direction) {
    return {.event = event, .name = name, .effect = Effect::xpdr_digit, .token = 38,
            .digit = digit, .direction = direction};
}
constexpr EventRow magnetos(std::uint32_t event, const char* name, Direction direction) {
    return {.event = event, .name = name, .effect = Effect::magnetos,
            .token = token::left_magneto, .direction = direction};
}
constexpr EventRow clock(std::uint32_t event, const char* name, Effect effect) {
    return {.event = event, .name = name, .effect = effect, .token = token::time_of_day};
}
constexpr EventRow altimeter(std::uint32_t event, const char* name, double amount) {
    return {.event = event, .name = name, .effect = Effect::altimeter,
            .token = token::pressure_inches, .amount = amount, .minimum = 28.1,
            .maximum = 31.5};
}
}  // namespace row

// clang-format off
constexpr EventRow rows[] = {
    // --- Radio stack: one channel or one digit an event
    row::frequency(0x10065, "COM1 whole MHz up", 23, com_band, whole, up),
    row::frequency(0x10064, "COM1 whole MHz down", 23, com_band, whole, down),
    row::frequency(0x10067, "COM1 fraction up", 23, com_band, fraction, up),
    row::frequency(0x10066, "COM1 fraction down", 23, com_band, fraction, down),
    row::frequency(0x10385, "COM2 whole MHz up", 870, com_band, whole, up),
    row::frequency(0x10384, "COM2 whole MHz down", 870, com_band, whole, down),
    row::frequency(0x10388, "COM2 fraction up", 870, com_band, fraction, up),
    row::frequency(0x10386, "COM2 fraction down", 870, com_band, fraction, down),
    row::frequency(0x10069, "NAV1 whole MHz up", 24, nav_band, whole, up),
    row::frequency(0x10068, "NAV1 whole MHz down", 24, nav_band, whole, down),
    row::frequency(0x1006B, "NAV1 fraction up", 24, nav_band, fraction, up),
    row::frequency(0x1006A, "NAV1 fraction down", 24, nav_band, fraction, down),
    row::frequency(0x1006D, "NAV2 whole MHz up", 27, nav_band, whole, up),
    row::frequency(0x1006C, "NAV2 whole MHz down", 27, nav_band, whole, down),
    row::frequency(0x1006F, "NAV2 fraction up", 27, nav_band, fraction, up),
    row::frequency(0x1006E, "NAV2 fraction down", 27, nav_band, fraction, down),
    row::nothing  (0x10128, "NAV receivers' tone off (no variable shows it)"),
    row::adf      (0x10070, "ADF hundreds up", AdfDigit::hundreds, up),
    row::adf      (0x10082, "ADF hundreds down", AdfDigit::hundreds, down),
    row::adf      (0x10071, "ADF tens up", AdfDigit::tens, up),
    row::adf      (0x10083, "ADF tens down", AdfDigit::tens, down),
    row::adf      (0x10072, "ADF units up", AdfDigit::units, up),
    row::adf      (0x10084, "ADF units down", AdfDigit::units, down),
    row::adf      (0x10396, "ADF tenths up", AdfDigit::tenths, up),
    row::adf      (0x10395, "ADF tenths down", AdfDigit::tenths, down),
    row::set_to   (0x1012C, "ADF tone off", 880, 0),
    row::set_to   (0x10131, "ADF tone on", 880, 1),
    row::transponder(0x10073, "transponder first digit up", 1, up),
    row::transponder(0x10397, "transponder first digit down", 1, down),
    row::transponder(0x10074, "transponder second digit up", 2, up),
    row::transponder(0x10398, "transponder second digit down", 2, down),
    row::transponder(0x10075, "transponder third digit up", 3, up),
    row::transponder(0x10399, "transponder third digit down", 3, down),
    row::transponder(0x10076, "transponder fourth digit up", 4, up),
    row::transponder(0x1039A, "transponder fourth digit down", 4, down),
    row::flip     (0x102EE, "DME follows the other NAV receiver", 355, 1, 2),

    // --- Flight instruments
    row::degrees  (0x101FA, "desired heading set", 855),
    row::degrees  (0x100B4, "VOR 1 course set", 45),
    row::degrees  (0x100B5, "VOR 2 course set", 54),
    row::altimeter(0x1015B, "altimeter setting up", 0.01),
    row::altimeter(0x1015C, "altimeter setting down", -0.01),
    row::step     (0x1030E, "attitude miniature aircraft up", 612, 5, -100, 100),
    row::step     (0x1030F, "attitude miniature aircraft down", 612, -5, -100, 100),
    row::step     (0x10311, "decision height up", 615, ten_feet, 0, 250 * ten_feet),
    row::step     (0x10312, "decision height down", 615, -ten_feet, 0, 250 * ten_feet),
    row::clock    (0x101FC, "clock hours set", Effect::clock_hours),
    row::clock    (0x101FD, "clock minutes set", Effect::clock_minutes),

    // --- Switches and lights: each event turns its state over
    row::flip     (0x102F5, "avionics master", 740),
    row::flip     (0x102BF, "beacon lights", 368),
    row::flip     (0x100D7, "landing lights", 14),
    row::flip     (0x1034B, "navigation lights", 619),
    row::flip     (0x100D6, "panel lights", 10),
    row::flip     (0x10142, "pitot heat", 13),
    row::flip     (0x10018, "strobe lights", 11),
    row::flip     (0x102C0, "taxi lights", 369),
    row::flip     (0x102C1, "battery master", 759),
    row::flip     (0x102C2, "generator switch", 761),
    row::press    (0x102BE, "engine primer pressed", 361),
    row::press    (0x102FC, "starter pressed", token::starter),

    // --- Engine controls
    row::magnetos (0x10063, "magnetos one position towards BOTH", up),
    row::magnetos (0x10062, "magnetos one position towards OFF", down),
    row::step     (0x102C4, "cowl flaps lower", 362, -10, 0, 100),
    row::step     (0x102C3, "cowl flaps raise", 362, 10, 0, 100),
    row::set_scaled(0x1011C, "throttle set", 558, 1 / full, 0, 1),
    row::set_scaled(0x10183, "propeller set", 559, 1 / full, 0, 1),
    row::set_scaled(0x1017F, "mixture set", 560, 1 / full, 0, 1),

    // --- Gear, flaps, speed brake, canopy, hook: the lever moves at once, the
    //     system follows over the next update cycles (systems.h)
    row::flip     (0x10022, "gear lever up or down", 331, 0, full),
    row::step     (0x100DF, "flaps one detent up", 329, -full / 4, 0, full),
    row::step     (0x100DE, "flaps one detent down", 329, full / 4, 0, full),
    row::set_to   (0x10210, "dive brakes fully on", 325, full),
    row::set_to   (0x10211, "dive brakes fully off", 325, 0),
    row::set_scaled(0x100FA, "dive brake lever set", 325, 1, 0, full),
    row::travel   (0x10355, "canopy opens or closes", 868),
    row::travel   (0x10357, "arresting hook goes down or up", 869),

    // --- Trims, in radians
    row::step     (0x10047, "elevator trim down", 783, -trim_step, -15 * degree, 15 * degree),
    row::step     (0x1004F, "elevator trim up", 783, trim_step, -15 * degree, 15 * degree),
    row::step     (0x102E4, "aileron trim left", 785, -trim_step, -10 * degree, 10 * degree),
    row::step     (0x102E5, "aileron trim right", 785, trim_step, -10 * degree, 10 * degree),
    row::step     (0x102E6, "rudder trim left", 787, -trim_step, -15 * degree, 15 * degree),
    row::step     (0x102E7, "rudder trim right", 787, trim_step, -15 * degree, 15 * degree),

    // --- Views and panel windows: the panel's business, not the aircraft's
    row::nothing  (0x103CB, "panel window open"),
    row::nothing  (0x103CC, "panel window close"),
    row::nothing  (0x103CA, "panel window toggle"),
    row::nothing  (0x103DC, "seat up"),
    row::nothing  (0x103DD, "seat down"),
    row::nothing  (0x100C6, "view command (a panel icon's key p above 0)"),
    row::nothing  (0x100C7, "view command (key p below 0)"),
    row::nothing  (0x10153, "view command (key p at 0)"),
    row::nothing  (0x10380, "map window"),
    row::nothing  (0x10154, "kneeboard"),
    row::nothing  (0x1001C, "ATC window"),
};
// clang-format on

}  // namespace

std::span<const EventRow> event_table() { return rows; }

const EventRow* find_event(std::uint32_t event) {
    for (const EventRow& row : rows)
        if (row.event == event) return &row;
    return nullptr;
}

}  // namespace kestrel::host::aircraft
