/*
 * Holds the fixed table that ties each known event to its effect on a host variable, and looks
 * rows up in it. The small builders in namespace row fill in just the fields that their effect
 * needs and leave the others at the defaults of EventRow. Aircraft::apply() gets a row through
 * find_event() and reads from it the effect, the token and the limits, so a builder and the
 * matching case in apply() must agree on the meaning of each field. The table is constant and
 * built at compile time, so lookups share no changing state.
 */
#include "host/aircraft/event_table.h"

#include <numbers>

namespace kestrel::host::aircraft {
namespace {

constexpr Direction up = Direction::up;
constexpr Direction down = Direction::down;
constexpr RadioKnob whole = RadioKnob::whole_mhz;
constexpr RadioKnob fraction = RadioKnob::fraction;

// Lever and position variables run from 0 to this.
constexpr double full = unit::lever_full_travel;
// One step of a trim wheel and the trims' stops, in radians.
constexpr double degree = std::numbers::pi / 180;
// Sixty of these steps lead from neutral to a 15 degree stop, and forty to a 10 degree one. In
// radians the multiples are not exact, which the tolerance in the aircraft's stepping absorbs.
constexpr double trim_step = 0.25 * degree;
// A spring-loaded button stays pressed this long after its last event: one
// second, longer than the gap between the events of a held click.
constexpr int button_hold = 18;
// The decision height steps 10 ft, from 0 to 2500 ft, in metres (a foot is
// 0.3048 m exactly; unit::feet_per_metre is the rounded inverse).
constexpr double ten_feet = 3.048;

// Builders that keep the table one row a line.
namespace row {
// The default effect is already nothing, so the event number is enough. Such a row still differs
// from having none: apply() returns true for it and does not put the event on the ignored list.
constexpr EventRow nothing(std::uint32_t event) { return {.event = event}; }
// The defaults suit an on/off switch. Low must be less than high, because apply() compares the
// variable with their middle: for 1 and 2 that is 1.5, so 1 goes to 2 and 2 goes to 1. With the
// two exchanged, a variable at either end would stay there.
constexpr EventRow flip(std::uint32_t event, std::int32_t token, double low = 0, double high = 1) {
    return {.event = event, .effect = Effect::flip, .token = token, .low = low, .high = high};
}
// The value travels in the amount field. Sending the event twice leaves the same result, unlike a
// flip.
constexpr EventRow set_to(std::uint32_t event, std::int32_t token, double value) {
    return {.event = event, .effect = Effect::set_to, .token = token, .amount = value};
}
// The factor travels in the amount field and is applied before the limits. A lever event carrying
// half of full travel, with the factor 1 / full, gives 0.5, and one beyond full travel is held at
// 1.
constexpr EventRow set_scaled(std::uint32_t event, std::int32_t token, double factor,
                              double minimum, double maximum) {
    // Both limits have to be given: they default to 0, and a clamp between 0 and 0 would pin the
    // variable there.
    return {.event = event,
            .effect = Effect::set_scaled,
            .token = token,
            .amount = factor,
            .minimum = minimum,
            .maximum = maximum};
}
// Needs neither amount nor limits, since apply() takes the remainder by 360 of the event's value:
// 450 gives 90 and 360 gives 0.
constexpr EventRow degrees(std::uint32_t event, std::int32_t token) {
    return {.event = event, .effect = Effect::set_degrees, .token = token};
}
// The sign of the amount is the direction and its size is the spacing of the detents, which are
// counted from zero. It must not be 0, because the stepping divides by its size. With 10 between 0
// and 100, a position of 95 goes up to 100 and then stays.
constexpr EventRow step(std::uint32_t event, std::int32_t token, double amount, double minimum,
                        double maximum) {
    // The limits are used twice: on the current value before stepping, so that one from outside
    // the range starts at the nearer end, and again on the result.
    return {.event = event,
            .effect = Effect::step,
            .token = token,
            .amount = amount,
            .minimum = minimum,
            .maximum = maximum};
}
// The variable goes to 1 at once, whatever value the event carries.
constexpr EventRow press(std::uint32_t event, std::int32_t token) {
    // The hold is counted in update cycles. Clicks apply events without running a step, so they do
    // not use it up.
    return {.event = event, .effect = Effect::press, .token = token, .updates = button_hold};
}
// The token serves both as the variable to read the position from and as the key under which the
// aircraft notes the direction of travel. The row holds no target, since the target is the
// opposite of the present direction.
constexpr EventRow travel(std::uint32_t event, std::int32_t token) {
    return {.event = event, .effect = Effect::travel, .token = token};
}
// The band gives the limits in MHz and the channel spacing, and the knob chooses between whole MHz
// and channels. The token must hold a BCD frequency, because the aircraft decodes its value digit
// by digit and writes the stepped one back in the same form.
constexpr EventRow frequency(std::uint32_t event, std::int32_t token, Band band, RadioKnob knob,
                             Direction direction) {
    return {.event = event,
            .effect = Effect::frequency,
            .token = token,
            .band = band,
            .knob = knob,
            .direction = direction};
}
constexpr EventRow adf(std::uint32_t event, AdfDigit digit, Direction direction) {
    // The token here only names the main variable. The ADF case in apply() reads and writes
    // adf_khz_bcd and adf_khz_extra by name, so a different token in this row would not redirect
    // the step.
    return {.event = event,
            .effect = Effect::adf_digit,
            .token = token::adf_khz_bcd,
            .adf = digit,
            .direction = direction};
}
// Digits count from the left, 1 to 4. With code 7000, digit 2 up gives 7100, while digit 1 up
// gives 0000, because 7 turns over to 0 without a carry. A number outside 1 to 4 would step
// nothing.
constexpr EventRow transponder(std::uint32_t event, int digit, Direction direction) {
    return {.event = event,
            .effect = Effect::xpdr_digit,
            .token = token::transponder_code_bcd,
            .digit = digit,
            .direction = direction};
}
// Just the direction matters to the aircraft, which sets the left and the right magneto together;
// the token names one of the pair.
constexpr EventRow magnetos(std::uint32_t event, Direction direction) {
    return {.event = event,
            .effect = Effect::magnetos,
            .token = token::left_magneto,
            .direction = direction};
}
// The effect passed in selects hours or minutes. Both cases work out the new time from
// time_of_day_seconds and store it under the row's token, so the token has to stay that same
// variable.
constexpr EventRow clock(std::uint32_t event, Effect effect) {
    return {.event = event, .effect = effect, .token = token::time_of_day_seconds};
}
// The aircraft uses the sign of the amount and always moves by one hundredth of an inch, so a
// larger amount would not give a larger step. The limits hold the setting both before and after
// the step, and the millibar variable is written along with this one.
constexpr EventRow altimeter(std::uint32_t event, double amount) {
    return {.event = event,
            .effect = Effect::altimeter,
            .token = token::altimeter_setting_inhg,
            .amount = amount,
            .minimum = 28.1,
            .maximum = 31.5};
}
}  // namespace row

// clang-format off
constexpr EventRow rows[] = {
    // --- Radio stack: one channel or one digit an event
    row::frequency(event::com1_whole_inc, token::com1_frequency_bcd, simulated_com_band, whole, up),
    row::frequency(event::com1_whole_dec, token::com1_frequency_bcd, simulated_com_band, whole, down),
    row::frequency(event::com1_fraction_inc, token::com1_frequency_bcd, simulated_com_band, fraction, up),
    row::frequency(event::com1_fraction_dec, token::com1_frequency_bcd, simulated_com_band, fraction, down),
    row::frequency(event::com2_whole_inc, token::com2_frequency_bcd, simulated_com_band, whole, up),
    row::frequency(event::com2_whole_dec, token::com2_frequency_bcd, simulated_com_band, whole, down),
    row::frequency(event::com2_fraction_inc, token::com2_frequency_bcd, simulated_com_band, fraction, up),
    row::frequency(event::com2_fraction_dec, token::com2_frequency_bcd, simulated_com_band, fraction, down),
    row::frequency(event::nav1_whole_inc, token::nav1_frequency_bcd, simulated_nav_band, whole, up),
    row::frequency(event::nav1_whole_dec, token::nav1_frequency_bcd, simulated_nav_band, whole, down),
    row::frequency(event::nav1_fraction_inc, token::nav1_frequency_bcd, simulated_nav_band, fraction, up),
    row::frequency(event::nav1_fraction_dec, token::nav1_frequency_bcd, simulated_nav_band, fraction, down),
    row::frequency(event::nav2_whole_inc, token::nav2_frequency_bcd, simulated_nav_band, whole, up),
    row::frequency(event::nav2_whole_dec, token::nav2_frequency_bcd, simulated_nav_band, whole, down),
    row::frequency(event::nav2_fraction_inc, token::nav2_frequency_bcd, simulated_nav_band, fraction, up),
    row::frequency(event::nav2_fraction_dec, token::nav2_frequency_bcd, simulated_nav_band, fraction, down),
    row::nothing  (event::nav_tone_off),  // no variable shows the NAV tone
    row::adf      (event::adf_hundreds_inc, AdfDigit::hundreds, up),
    row::adf      (event::adf_hundreds_dec, AdfDigit::hundreds, down),
    row::adf      (event::adf_tens_inc, AdfDigit::tens, up),
    row::adf      (event::adf_tens_dec, AdfDigit::tens, down),
    row::adf      (event::adf_units_inc, AdfDigit::units, up),
    row::adf      (event::adf_units_dec, AdfDigit::units, down),
    row::adf      (event::adf_tenths_inc, AdfDigit::tenths, up),
    row::adf      (event::adf_tenths_dec, AdfDigit::tenths, down),
    row::set_to   (event::adf_tone_off, token::adf_tone, 0),
    row::set_to   (event::adf_tone_on, token::adf_tone, 1),
    row::transponder(event::transponder_first_inc, 1, up),
    row::transponder(event::transponder_first_dec, 1, down),
    row::transponder(event::transponder_second_inc, 2, up),
    row::transponder(event::transponder_second_dec, 2, down),
    row::transponder(event::transponder_third_inc, 3, up),
    row::transponder(event::transponder_third_dec, 3, down),
    row::transponder(event::transponder_fourth_inc, 4, up),
    row::transponder(event::transponder_fourth_dec, 4, down),
    row::flip     (event::dme_source_toggle, token::dme_source, 1, 2),

    // --- Flight instruments
    row::degrees  (event::desired_heading_set, token::desired_heading_degrees),
    row::degrees  (event::vor1_course_set, token::vor1_course_degrees),
    row::degrees  (event::vor2_course_set, token::vor2_course_degrees),
    row::altimeter(event::altimeter_setting_inc, 0.01),
    row::altimeter(event::altimeter_setting_dec, -0.01),
    row::step     (event::attitude_bars_up, token::attitude_bars_offset, 5, -100, 100),
    row::step     (event::attitude_bars_down, token::attitude_bars_offset, -5, -100, 100),
    row::step     (event::decision_height_inc, token::decision_height_metres, ten_feet, 0, 250 * ten_feet),
    row::step     (event::decision_height_dec, token::decision_height_metres, -ten_feet, 0, 250 * ten_feet),
    row::clock    (event::clock_hours_set, Effect::clock_hours),
    row::clock    (event::clock_minutes_set, Effect::clock_minutes),

    // --- Switches and lights: each event turns its state over
    row::flip     (event::avionics_master_toggle, token::avionics_switch),
    row::flip     (event::beacon_lights_toggle, token::beacon_lights_switch),
    row::flip     (event::landing_lights_toggle, token::landing_lights_switch),
    row::flip     (event::navigation_lights_toggle, token::navigation_lights_switch),
    row::flip     (event::panel_lights_toggle, token::panel_lights_switch),
    row::flip     (event::pitot_heat_toggle, token::pitot_heat_switch),
    row::flip     (event::strobe_lights_toggle, token::strobe_lights_switch),
    row::flip     (event::taxi_lights_toggle, token::taxi_lights_switch),
    row::flip     (event::battery_master_toggle, token::battery_switch),
    row::flip     (event::generator_switch_toggle, token::generator_switch),
    row::press    (event::engine_primer_press, token::engine_primer),
    row::press    (event::starter_press, token::starter),

    // --- Engine controls
    row::magnetos (event::magnetos_inc, up),
    row::magnetos (event::magnetos_dec, down),
    row::step     (event::cowl_flaps_lower, token::cowl_flaps_position, -10, 0, 100),
    row::step     (event::cowl_flaps_raise, token::cowl_flaps_position, 10, 0, 100),
    row::set_scaled(event::throttle_set, token::throttle_lever, 1 / full, 0, 1),
    row::set_scaled(event::propeller_set, token::propeller_lever, 1 / full, 0, 1),
    row::set_scaled(event::mixture_set, token::mixture_lever, 1 / full, 0, 1),

    // --- Gear, flaps, speed brake, canopy, hook: the lever moves at once, the
    //     system follows over the next update cycles (systems.h)
    row::flip     (event::gear_toggle, token::gear_lever, 0, full),
    row::step     (event::flaps_up_one_detent, token::flap_lever, -full / 4, 0, full),
    row::step     (event::flaps_down_one_detent, token::flap_lever, full / 4, 0, full),
    row::set_to   (event::dive_brakes_full_on, token::dive_brake_lever, full),
    row::set_to   (event::dive_brakes_full_off, token::dive_brake_lever, 0),
    row::set_scaled(event::dive_brake_set, token::dive_brake_lever, 1, 0, full),
    row::travel   (event::canopy_toggle, token::canopy_open_fraction),
    row::travel   (event::tail_hook_toggle, token::tail_hook_position),

    // --- Trims, in radians
    row::step     (event::elevator_trim_down, token::elevator_trim_radians, -trim_step, -15 * degree, 15 * degree),
    row::step     (event::elevator_trim_up, token::elevator_trim_radians, trim_step, -15 * degree, 15 * degree),
    row::step     (event::aileron_trim_left, token::aileron_trim_radians, -trim_step, -10 * degree, 10 * degree),
    row::step     (event::aileron_trim_right, token::aileron_trim_radians, trim_step, -10 * degree, 10 * degree),
    row::step     (event::rudder_trim_left, token::rudder_trim_radians, -trim_step, -15 * degree, 15 * degree),
    row::step     (event::rudder_trim_right, token::rudder_trim_radians, trim_step, -15 * degree, 15 * degree),

    // --- Views and panel windows: the panel's business, not the aircraft's
    row::nothing  (event::panel_window_open),
    row::nothing  (event::panel_window_close),
    row::nothing  (event::panel_window_toggle),
    row::nothing  (event::seat_up),
    row::nothing  (event::seat_down),
    row::nothing  (event::view_step_above_zero),
    row::nothing  (event::view_step_below_zero),
    row::nothing  (event::view_step_at_zero),
    row::nothing  (event::map_window_toggle),
    row::nothing  (event::kneeboard_toggle),
    row::nothing  (event::atc_window_toggle),
};
// clang-format on

}  // namespace

// The span views the static table without copying it, so it stays valid for the whole run of the
// program and its rows cannot be changed through it.
std::span<const EventRow> event_table() { return rows; }

// A plain scan from the top, so if two rows had the same event number the later one would never be
// reached. The pointer leads into the static table and must not be freed.
const EventRow* find_event(std::uint32_t event) {
    for (const EventRow& row : rows)
        if (row.event == event) return &row;
    // apply() takes null as its sign to record the event as ignored and return false.
    return nullptr;
}

}  // namespace kestrel::host::aircraft
