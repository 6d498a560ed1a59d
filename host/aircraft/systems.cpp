/*
 * Advances the simulated aircraft by one fixed cycle, reading levers, switches and last positions
 * from the variable store and writing new positions, pressures, temperatures and electrical values
 * back. The store thus holds most of the model's memory; SystemsState adds button countdowns,
 * headings, engine flags, fuel flow and battery drain. Readings pass through value or held, so a
 * non-finite number becomes 0 before it enters a formula. In step_systems the engine precedes the
 * electrical system, which uses the rpm and engine flags of the same cycle. start_values hands out
 * the initial values without applying them.
 */
#include "host/aircraft/systems.h"

#include <algorithm>
#include <cmath>

#include "kestrel/host_vocabulary.h"
#include "kestrel/numbers.h"

namespace kestrel::host::aircraft {
namespace {

constexpr double full = unit::lever_full_travel;
// About 0.0556 s. The 1.0 keeps this from being an integer division, where 1 / 18 would give 0.
constexpr double dt = 1.0 / updates_per_second;  // seconds a cycle

// A system that follows a lever: the position heads for the lever's value
// (two-position: 0, or its end when the lever is above the middle), held
// within 0 and its end, at `full` in `seconds`.
struct Follower {
    const char* name;
    std::int32_t lever;
    std::int32_t position;
    // Time for a travel of the whole `full`, even where `end` is smaller: move_followers derives
    // the speed from `full`.
    double seconds;
    bool two_position;
    double end = full;
};
// The flap position dial marks DOWN at 16382: the flaps stop there.
constexpr double flaps_down = 16382;
// clang-format off
constexpr Follower followers[] = {
    {.name = "nose gear leg", .lever = token::gear_lever, .position = token::nose_gear_extension, .seconds = 5, .two_position = true},
    {.name = "left gear leg", .lever = token::gear_lever, .position = token::left_gear_extension, .seconds = 6, .two_position = true},
    {.name = "right gear leg", .lever = token::gear_lever, .position = token::right_gear_extension, .seconds = 6, .two_position = true},
    {.name = "flaps", .lever = token::flap_lever, .position = token::flap_position, .seconds = 10, .two_position = false,
     .end = flaps_down},
    {.name = "speed brake", .lever = token::dive_brake_lever, .position = token::speed_brake_position, .seconds = 3, .two_position = false},
};
// clang-format on

// Systems that run between 0 and 1 towards where the last toggle sent them.
struct Traveller {
    // Also the key under which SystemsState::heading holds this traveller's target.
    std::int32_t position;
    double seconds;
};
constexpr Traveller travellers[] = {{.position = token::canopy_open_fraction, .seconds = 4},
                                    {.position = token::tail_hook_position, .seconds = 2}};

// The store holds pressures in pounds per square foot while the engine formulas work in inHg and
// psi: a pressure is divided by one of these when read and multiplied by it when stored.
constexpr double psf_per_inch = unit::psf_per_inhg;
constexpr double psf_per_psi = unit::psf_per_psi;
constexpr double ambient_inches = 29.92, ambient_celsius = 15;

constexpr double rankine(double celsius) {
    return celsius * unit::rankine_per_celsius + unit::rankine_at_zero_celsius;
}
// Undoes rankine, so that run_engine can apply its temperature lags and their tolerances in
// degrees Celsius.
constexpr double celsius(double rankine) {
    return (rankine - unit::rankine_at_zero_celsius) / unit::rankine_per_celsius;
}

namespace engine {
constexpr double full_tank_pounds = 531;  // a full tank, unit::full_tank_level

constexpr double cranking_rpm = 300, idle_rpm = 700, full_throttle_rpm = 2800;
constexpr double governed_lowest = 1600, governed_highest = 2600;  // propeller lever 0 to 1
// Lies between cranking_rpm and idle_rpm on purpose of the start logic: an engine merely spun to
// 300 rpm does not catch once the starter is released, while one that lost its fuel at 700 rpm can
// pick up again until it falls below 500.
constexpr double catches_by_itself_rpm = 500;
// Integer division: 18 / 2 gives 9 cycles.
constexpr int cranking_to_start = updates_per_second / 2;
constexpr double lean_limit = 0.1, full_power_mixture = 0.6, leanest_power = 0.6;
constexpr double idle_inches = 12, full_inches = 28.5, inches_per_held_rpm = 0.001;
constexpr double idle_flow = 40, full_flow = 220;  // pounds an hour, mixture RICH
constexpr double pump_psi = 16, pump_full_rpm = 1000;
constexpr double oil_psi = 80, oil_full_rpm = 2000, oil_highest_psi = 100;
constexpr double warm_oil = 70, cold_oil_boost = 0.3;
constexpr double idle_oil = 50, full_power_oil = 85;
constexpr double idle_head = 95, full_power_head = 220, lean_head = 30;
constexpr double hydraulic_psi = 1500, hydraulic_full_rpm = 1000;
constexpr double highest_rpm = 4500, highest_celsius = 500;  // beyond any reading
}  // namespace engine

namespace electric {
constexpr double generator_output = 28, battery_output = 24, cranking_output = 22;
// Volts the bus may move in one cycle, not in a second: from 0 to 28 V takes 14 cycles.
constexpr double volts_rate = 2, generator_from_rpm = 500;
constexpr double instruments_amps = 5, starter_amps = 120;
// The charge reaches its 12 A limit once a third of an amp-hour has been drawn: 2 + 30 / 3 = 12.
constexpr double float_amps = 2, amps_per_amp_hour = 30, most_charge_amps = 12;
// Bounds the count of what was drawn. The bus voltage does not depend on that count.
constexpr double battery_amp_hours = 25;
struct Load {
    std::int32_t token;
    double amps;
};
// Loads that count while their switch reads above 0; together they make 29 A. The instruments and
// the starter are added in run_electrical, since no switch in this table governs them.
constexpr Load loads[] = {
    {.token = token::avionics_switch, .amps = 4},           // avionics
    {.token = token::landing_lights_switch, .amps = 8},     // landing lights
    {.token = token::taxi_lights_switch, .amps = 4},        // taxi lights
    {.token = token::navigation_lights_switch, .amps = 2},  // navigation lights
    {.token = token::strobe_lights_switch, .amps = 3},      // strobes
    {.token = token::beacon_lights_switch, .amps = 1},      // beacon
    {.token = token::panel_lights_switch, .amps = 1},       // panel lights
    {.token = token::pitot_heat_switch, .amps = 6},         // pitot heat
};
}  // namespace electric

constexpr double seconds_a_day = 86400;

// The COM and NAV codes leave out the leading 1 of the MHz: 0x1830 reads 18.30 and means 118.300.
// The altimeter setting appears in two units, so a change to one entry needs the same change to
// the other. The manifold and temperature entries equal the targets of a stopped engine, so
// nothing drifts before the first start.
constexpr StartValue starts[] = {
    {.token = token::fuel_left_tank_level,
     .value = unit::full_tank_level,
     .what = "left tank full"},
    {.token = token::fuel_right_tank_level,
     .value = unit::full_tank_level,
     .what = "right tank full"},
    {.token = token::com1_frequency_bcd, .value = 0x1830, .what = "COM1 118.300 MHz"},
    {.token = token::com2_frequency_bcd, .value = 0x2190, .what = "COM2 121.900 MHz"},
    {.token = token::nav1_frequency_bcd, .value = 0x1050, .what = "NAV1 110.50 MHz"},
    {.token = token::nav2_frequency_bcd, .value = 0x1390, .what = "NAV2 113.90 MHz"},
    {.token = token::adf_khz_bcd, .value = 0x0385, .what = "ADF 385 kHz"},
    {.token = token::adf_khz_extra, .value = 0, .what = "ADF tenths .0, below 1000 kHz"},
    {.token = token::transponder_code_bcd, .value = 0x7000, .what = "transponder 7000"},
    {.token = token::altimeter_setting_inhg,
     .value = 29.92,
     .what = "altimeter setting 29.92 inHg"},
    {.token = token::altimeter_setting_millibars,
     .value = 29.92 * unit::millibars_per_inhg,
     .what = "altimeter setting in millibars"},
    {.token = token::time_of_day_seconds, .value = 10 * 3600, .what = "clock 10:00:00"},
    {.token = token::manifold_pressure_psf,
     .value = ambient_inches * psf_per_inch,
     .what = "manifold at the ambient 29.92 inHg"},
    {.token = token::cylinder_head_temperature_rankine,
     .value = rankine(ambient_celsius),
     .what = "cylinder heads at 15 C"},
    {.token = token::oil_temperature_rankine,
     .value = rankine(ambient_celsius),
     .what = "oil at 15 C"},
    {.token = token::propeller_lever, .value = 1, .what = "propeller INCREASE"},
    {.token = token::mixture_lever, .value = 1, .what = "mixture RICH"},
};

double value(const VariableStore& variables, std::int32_t token) {
    return numbers::finite_or(variables.get(token), 0);
}

// A non-finite value turns to 0 before the clamp, so where `low` is above 0 it comes out as `low`:
// a NaN oil temperature reads as -100 C.
double held(const VariableStore& variables, std::int32_t token, double low, double high) {
    return numbers::clamp(value(variables, token), low, high);
}

// `from` moved towards `to` by at most `rate`; within a rounding error of
// one step it arrives, so that a travel of N steps takes N steps.
double approach(double from, double to, double rate) {
    // Adding 1/72 seventy-two times may end a hair short of 1; the slack of 1e-9 lets the last
    // step land instead of needing another. Returning `to` itself also makes an exact comparison
    // with the target valid, which move_travellers relies on.
    if (std::fabs(to - from) <= rate * (1 + 1e-9)) return to;
    if (from < to) return std::min(from + rate, to);
    return std::max(from - rate, to);
}

// One cycle of a first-order lag of `seconds` from `from` towards `to`;
// within `tolerance` it arrives.
double lag(double from, double to, double seconds, double tolerance) {
    // The divisor contains dt, so the fraction stays below 1 and a step cannot overshoot, however
    // short the lag. With 0.5 s it is (1/18) / (10/18), a tenth of the gap each cycle.
    const double next = from + (to - from) * (dt / (seconds + dt));
    // The gap shrinks by a fraction and would otherwise linger near the target. The tolerance is
    // in the unit of the arguments, be it rpm, psi or degrees.
    return std::fabs(to - next) <= tolerance ? to : next;
}

// The share of `top` that `amount` reaches, 0 to 1.
double share(double amount, double top) { return numbers::clamp(amount / top, 0, 1); }

void release_buttons(SystemsState& state, VariableStore& variables) {
    for (auto it = state.pressed.begin(); it != state.pressed.end();) {
        // Counts before it tests: a count of 18 leaves the button pressed for 17 calls and
        // releases it in the 18th, and a count of 0 or less releases it at once.
        if (--it->second > 0) {
            ++it;
            continue;
        }
        variables.set(it->first, 0);
        // erase returns the next entry, which is why the loop header has no increment.
        it = state.pressed.erase(it);
    }
}

void move_followers(VariableStore& variables) {
    for (const Follower& follower : followers) {
        const double lever = value(variables, follower.lever);
        // Exactly half travel counts as up, since the comparison is strict. For the other
        // followers the clamp to `end` turns a flap lever at 16384 into a target of 16382.
        const double target = follower.two_position ? (lever > full / 2 ? follower.end : 0)
                                                    : numbers::clamp(lever, 0, follower.end);
        // For the nose leg 16384 / (5 * 18) is about 182 a cycle, so 90 cycles for the whole
        // travel.
        const double rate = full / (follower.seconds * updates_per_second);
        variables.set(follower.position,
                      approach(held(variables, follower.position, 0, follower.end), target, rate));
    }
}

void move_travellers(SystemsState& state, VariableStore& variables) {
    for (const Traveller& traveller : travellers) {
        auto heading = state.heading.find(traveller.position);
        // Without a heading the position is left alone, so a value set from outside stays.
        if (heading == state.heading.end()) continue;
        const double rate = 1 / (traveller.seconds * updates_per_second);
        const double now =
            approach(held(variables, traveller.position, 0, 1), heading->second, rate);
        variables.set(traveller.position, now);
        // Dropping the heading on arrival ends the control over the variable. Headings belong
        // within 0 to 1: held clips the position each cycle, so one far outside would never be
        // reached and its entry would stay.
        if (now == heading->second) state.heading.erase(heading);
    }
}

double fuel_pounds(const VariableStore& variables, std::int32_t tank) {
    // A negative level counts as empty, and half a tank, 4194304, gives 265.5 lb. The bound of
    // 1e12 is far above a full tank, so an overfilled level is not cut down.
    return held(variables, tank, 0, 1e12) * engine::full_tank_pounds / unit::full_tank_level;
}

void burn_fuel(VariableStore& variables, double pounds_an_hour) {
    using namespace engine;
    // In tank levels, which the tanks hold, so that what is not burnt stays
    // exactly as it was.
    const double burn = pounds_an_hour / 3600 * dt * unit::full_tank_level / full_tank_pounds;
    // Written as a negation so that a NaN returns too. The tanks are then not written at all.
    if (!(burn > 0)) return;
    const double left = held(variables, token::fuel_left_tank_level, 0, 1e12);
    const double right = held(variables, token::fuel_right_tank_level, 0, 1e12);
    // The left tank offers half, the right covers what is missing, and the left is asked again for
    // what the right lacked. With a burn of 50, 1000 on the left and 5 on the right, the shares go
    // 25, then 5, then 45. If both run short, each gives what it has and ends at 0, not below.
    double from_left = std::min(left, burn / 2);
    const double from_right = std::min(right, burn - from_left);
    from_left = std::min(left, burn - from_right);  // the rest of what the right lacked
    variables.set(token::fuel_left_tank_level, left - from_left);
    variables.set(token::fuel_right_tank_level, right - from_right);
}

// What a mixture leaner than full-power mixture leaves of the power: all of
// it from 0.6 up, down to 60% at the lean limit.
double mixture_power(double mixture) {
    using namespace engine;
    // A mixture of 0.35 is halfway between 0.1 and 0.6, so it leaves 0.6 + 0.4 * 0.5 = 0.8 of the
    // power.
    if (mixture >= full_power_mixture) return 1;
    return leanest_power +
           (1 - leanest_power) * share(mixture - lean_limit, full_power_mixture - lean_limit);
}

// Settles first whether the engine runs, then the new rpm and manifold pressure, then the power
// from those two, and last the flow, pressures and temperatures that depend on them. Later steps
// use the rpm_next and oil_next of this cycle, so the blocks cannot be reordered freely.
void run_engine(SystemsState& state, VariableStore& variables) {
    using namespace engine;
    const double throttle_now = held(variables, token::throttle_lever, 0, 1);
    const double propeller_now = held(variables, token::propeller_lever, 0, 1);
    const double mixture_now = held(variables, token::mixture_lever, 0, 1);
    const bool ignition =
        value(variables, token::left_magneto) > 0 || value(variables, token::right_magneto) > 0;
    const bool fuel = fuel_pounds(variables, token::fuel_left_tank_level) +
                          fuel_pounds(variables, token::fuel_right_tank_level) >
                      0;
    const bool burns = ignition && fuel && mixture_now > lean_limit;
    const double rpm_now = held(variables, token::engine_rpm, 0, highest_rpm);

    // Comes before the cranking test, which needs a stopped engine: an engine that dies with the
    // starter held is cranked in the same cycle.
    if (state.engine_running && !burns) state.engine_running = false;
    state.cranking = !state.engine_running && value(variables, token::starter) > 0 &&
                     value(variables, token::battery_switch) > 0;
    // Counts only cycles in which the engine could also burn, and a break sets the count back to
    // 0. Cranking with the mixture at CUT-OFF therefore earns nothing towards the start.
    if (state.cranking && burns) {
        if (++state.cranking_updates >= cranking_to_start) state.engine_running = true;
    } else {
        state.cranking_updates = 0;
        if (!state.engine_running && burns && rpm_now >= catches_by_itself_rpm)
            state.engine_running = true;
    }
    // In the cycle the engine catches, this makes the rpm target below and the starter load in
    // run_electrical treat it as running.
    if (state.engine_running) state.cranking = false;

    const double lean = mixture_power(mixture_now);
    // These are the values of an engine neither running nor cranked; the branches below replace
    // them.
    double rpm_target = 0, inches_target = ambient_inches, rpm_lag = 1.2;
    if (state.engine_running) {
        // The mixture scales only the part above idle, so with the throttle closed a lean engine
        // still heads for 700 rpm.
        const double throttle_rpm = idle_rpm + (full_throttle_rpm - idle_rpm) * throttle_now * lean;
        const double governed =
            governed_lowest + (governed_highest - governed_lowest) * propeller_now;
        // Full throttle, RICH and the propeller lever at 0.5 give min(2800, 2100) = 2100 rpm. The
        // 700 rpm held back add 0.7 inHg, so the manifold heads for 29.2.
        rpm_target = std::min(throttle_rpm, governed);
        inches_target =
            std::min(ambient_inches, idle_inches + (full_inches - idle_inches) * throttle_now +
                                         (throttle_rpm - rpm_target) * inches_per_held_rpm);
        rpm_lag = 0.8;
    } else if (state.cranking) {
        rpm_target = cranking_rpm;
        rpm_lag = 0.3;
    }
    const double rpm_next = lag(rpm_now, rpm_target, rpm_lag, 0.5);
    const double inches_now =
        held(variables, token::manifold_pressure_psf, 0, 2 * ambient_inches * psf_per_inch) /
        psf_per_inch;
    const double inches_next = lag(inches_now, inches_target, 0.5, 0.005);
    variables.set(token::engine_rpm, rpm_next);
    variables.set(token::manifold_pressure_psf, inches_next * psf_per_inch);
    // Output only: state.engine_running decides, and a value set in the variable from outside is
    // overwritten here.
    variables.set(token::engine_running, state.engine_running ? 1 : 0);

    // Takes the lagged values, so power builds up with the engine instead of jumping with the
    // throttle. Settled at full throttle, RICH and INCREASE, 28.7 inHg and 2600 rpm both give a
    // share of 1.
    const double power = state.engine_running
                             ? share(inches_next - idle_inches, full_inches - idle_inches) *
                                   share(rpm_next, governed_highest) * lean
                             : 0;
    const double flow_target =
        state.engine_running ? (idle_flow + (full_flow - idle_flow) * power) * mixture_now : 0;
    state.fuel_flow =
        lag(numbers::clamp(state.fuel_flow, 0, 10 * full_flow), flow_target, 0.5, 0.05);
    // Burns the lagged flow, which fades over some cycles after the engine stops.
    burn_fuel(variables, state.fuel_flow);

    // Follows the rpm, not the running flag: cranking at 300 rpm already heads for 4.8 psi.
    const double fuel_psi_target = fuel ? pump_psi * share(rpm_next, pump_full_rpm) : 0;
    variables.set(token::fuel_pressure_psf,
                  lag(held(variables, token::fuel_pressure_psf, 0, 100 * psf_per_psi) / psf_per_psi,
                      fuel_psi_target, 0.3, 0.01) *
                      psf_per_psi);

    const double oil_now = celsius(
        held(variables, token::oil_temperature_rankine, rankine(-100), rankine(highest_celsius)));
    const double oil_target =
        state.engine_running ? idle_oil + (full_power_oil - idle_oil) * power : ambient_celsius;
    const double oil_next = lag(oil_now, oil_target, state.engine_running ? 90 : 300, 0.05);
    variables.set(token::oil_temperature_rankine, rankine(oil_next));

    // 1 at 15 C or colder, 0 from 70 C up. Cold oil at 2000 rpm would give 80 * 1.3 = 104 psi,
    // which the limit below cuts to 100; at 700 rpm it gives 36.4.
    const double coldness = share(warm_oil - oil_next, warm_oil - ambient_celsius);
    const double oil_psi_target = std::min(
        oil_highest_psi, oil_psi * share(rpm_next, oil_full_rpm) * (1 + cold_oil_boost * coldness));
    variables.set(token::oil_pressure_psf,
                  lag(held(variables, token::oil_pressure_psf, 0, 200 * psf_per_psi) / psf_per_psi,
                      oil_psi_target, 0.5, 0.05) *
                      psf_per_psi);

    const double head_now = celsius(held(variables, token::cylinder_head_temperature_rankine,
                                         rankine(-100), rankine(highest_celsius)));
    // Leaning to a mixture of 0.55 adds half of the 30 C: 0.45 / 0.9 = 0.5.
    const double head_target = state.engine_running
                                   ? idle_head + (full_power_head - idle_head) * power +
                                         lean_head * share(1 - mixture_now, 1 - lean_limit)
                                   : ambient_celsius;
    variables.set(token::cylinder_head_temperature_rankine,
                  rankine(lag(head_now, head_target, state.engine_running ? 40 : 200, 0.05)));

    const double hydraulic_now =
        held(variables, token::hydraulic_pressure_psf, 0, 5000 * psf_per_psi) / psf_per_psi;
    // The lag is chosen by the direction of change, not by whether the engine runs: slowing from
    // 1000 to 700 rpm lowers the target to 1050 psi, and the pressure sinks there with the 30 s
    // lag.
    const double hydraulic_target = hydraulic_psi * share(rpm_next, hydraulic_full_rpm);
    variables.set(
        token::hydraulic_pressure_psf,
        lag(hydraulic_now, hydraulic_target, hydraulic_target > hydraulic_now ? 1 : 30, 0.5) *
            psf_per_psi);
}

void run_electrical(SystemsState& state, VariableStore& variables) {
    using namespace electric;
    // Reads the rpm run_engine has just stored. As it needs a running engine, it cannot be true
    // while the starter cranks.
    const bool online = value(variables, token::generator_switch) > 0 && state.engine_running &&
                        value(variables, token::engine_rpm) >= generator_from_rpm;
    const bool battery_on = value(variables, token::battery_switch) > 0;
    variables.set(token::generator_volts, online ? generator_output : 0);
    const double target = online       ? generator_output
                          : battery_on ? (state.cranking ? cranking_output : battery_output)
                                       : 0;
    const double volts = approach(held(variables, token::bus_volts, 0, 1000), target, volts_rate);
    variables.set(token::bus_volts, volts);
    variables.set(token::supply_volts, volts);

    double amps = 0;
    if (online && battery_on) {
        // Without the battery switch neither branch runs and the ammeter reads 0, even on the
        // generator.
        amps = std::min(most_charge_amps, float_amps + amps_per_amp_hour * state.battery_drawn);
        // dt / 3600 turns amperes over one cycle into amp-hours. The floor keeps the steady 2 A
        // from driving the count below 0.
        state.battery_drawn = std::max(0.0, state.battery_drawn - amps * dt / 3600);
    } else if (battery_on) {
        // Cranking with just the panel lights on draws 5 + 120 + 1 = 126 A, shown as -126.
        double drawn = instruments_amps + (state.cranking ? starter_amps : 0);
        for (const Load& each : loads)
            if (value(variables, each.token) > 0) drawn += each.amps;
        amps = -drawn;
        state.battery_drawn = std::min(battery_amp_hours, state.battery_drawn + drawn * dt / 3600);
    }
    variables.set(token::electrical_load_amps, amps);
}

void derive_below_decision_height(VariableStore& variables) {
    // Equal heights give 0.
    variables.set(token::below_decision_height,
                  value(variables, token::radio_height_metres) <
                          value(variables, token::decision_height_metres)
                      ? 1
                      : 0);
}

void run_clock(VariableStore& variables) {
    double now = value(variables, token::time_of_day_seconds) + dt;
    // fmod keeps the sign of its first argument, so a negative time stays negative and needs a day
    // added: -10 s becomes about 86390.
    now = std::fmod(now, seconds_a_day);
    if (now < 0) now += seconds_a_day;
    variables.set(token::time_of_day_seconds, now);
}

}  // namespace

void step_systems(SystemsState& state, VariableStore& variables) {
    // Buttons go first, so a starter released in this cycle no longer cranks the engine in it.
    release_buttons(state, variables);
    move_followers(variables);
    move_travellers(state, variables);
    run_engine(state, variables);
    run_electrical(state, variables);
    derive_below_decision_height(variables);
    run_clock(variables);
}

// The span views a constant array that lives as long as the program, so callers may keep it.
std::span<const StartValue> start_values() { return starts; }

}  // namespace kestrel::host::aircraft
