#include "host/aircraft/systems.h"

#include <algorithm>
#include <cmath>

#include "module/numbers.h"

namespace kestrel::host::aircraft {
namespace {

constexpr double full = 16384;

// A system that follows a lever: the position heads for the lever's value
// (two-position: 0, or full when the lever is above the middle) and covers
// the whole travel in `seconds`.
struct Follower {
    const char* name;
    std::int32_t lever;
    std::int32_t position;
    double seconds;
    bool two_position;
};
constexpr Follower followers[] = {
    {.name = "nose gear leg", .lever = 331, .position = 332, .seconds = 5, .two_position = true},
    {.name = "left gear leg", .lever = 331, .position = 333, .seconds = 6, .two_position = true},
    {.name = "right gear leg", .lever = 331, .position = 334, .seconds = 6, .two_position = true},
    {.name = "flaps", .lever = 329, .position = 330, .seconds = 10, .two_position = false},
    {.name = "speed brake", .lever = 325, .position = 326, .seconds = 3, .two_position = false},
};

// Systems that run between 0 and 1 towards where the last toggle sent them.
struct Traveller {
    std::int32_t position;
    double seconds;
};
constexpr Traveller travellers[] = {{.position = 868, .seconds = 4},
                                    {.position = 869, .seconds = 2}};

namespace engine {
constexpr std::int32_t left_magneto = 399, right_magneto = 400, starter = 401;
constexpr std::int32_t throttle = 558, rpm = 390, manifold_pressure = 391, running = 364;
constexpr std::int32_t left_tank = 291, right_tank = 297;
constexpr double cranking_rpm = 300, idle_rpm = 700, full_rpm = 2600, rpm_rate = 100;
constexpr int cranking_to_start = updates_per_second / 2;
constexpr double ambient_inches = 29.92, idle_inches = 12, full_inches = 28.5;
constexpr double inches_rate = 0.5, psf_per_inch = 70.7328;
constexpr double full_tank_level = 8388608, full_tank_pounds = 531;
constexpr double idle_burn = 40, full_burn = 160;  // pounds an hour
}  // namespace engine

namespace electric {
constexpr std::int32_t battery = 759, generator = 761, generator_volts = 565;
constexpr std::int32_t bus = 753, supply = 755, load = 751;
constexpr double generator_output = 28, battery_output = 24, volts_rate = 2;
constexpr double generator_from_rpm = 500, charge_amps = 5;
}  // namespace electric

constexpr std::int32_t time_of_day = 557;
constexpr double seconds_a_day = 86400;

double value(const VariableStore& variables, std::int32_t token) {
    return numbers::finite_or(variables.get(token), 0);
}

// `from` moved towards `to` by at most `rate`; within a rounding error of
// one step it arrives, so that a travel of N steps takes N steps.
double approach(double from, double to, double rate) {
    if (std::fabs(to - from) <= rate * (1 + 1e-9)) return to;
    if (from < to) return std::min(from + rate, to);
    return std::max(from - rate, to);
}

void release_buttons(SystemsState& state, VariableStore& variables) {
    for (auto it = state.pressed.begin(); it != state.pressed.end();) {
        if (--it->second > 0) {
            ++it;
            continue;
        }
        variables.set(it->first, 0);
        it = state.pressed.erase(it);
    }
}

void move_followers(VariableStore& variables) {
    for (const Follower& follower : followers) {
        const double lever = value(variables, follower.lever);
        const double target =
            follower.two_position ? (lever > full / 2 ? full : 0) : numbers::clamp(lever, 0, full);
        const double rate = full / (follower.seconds * updates_per_second);
        variables.set(
            follower.position,
            approach(numbers::clamp(value(variables, follower.position), 0, full), target, rate));
    }
}

void move_travellers(SystemsState& state, VariableStore& variables) {
    for (const Traveller& traveller : travellers) {
        auto heading = state.heading.find(traveller.position);
        if (heading == state.heading.end()) continue;
        const double rate = 1 / (traveller.seconds * updates_per_second);
        const double now = approach(numbers::clamp(value(variables, traveller.position), 0, 1),
                                    heading->second, rate);
        variables.set(traveller.position, now);
        if (now == heading->second) state.heading.erase(heading);
    }
}

double fuel_pounds(const VariableStore& variables, std::int32_t tank) {
    return std::max(value(variables, tank), 0.0) * engine::full_tank_pounds /
           engine::full_tank_level;
}

void burn_fuel(VariableStore& variables, double throttle) {
    using namespace engine;
    double burn = (idle_burn + throttle * (full_burn - idle_burn)) / 3600 / updates_per_second;
    double left = fuel_pounds(variables, left_tank);
    double right = fuel_pounds(variables, right_tank);
    double from_left = std::min(left, burn / 2);
    double from_right = std::min(right, burn - from_left);
    from_left = std::min(left, burn - from_right);  // the rest of what the right lacked
    variables.set(left_tank, (left - from_left) * full_tank_level / full_tank_pounds);
    variables.set(right_tank, (right - from_right) * full_tank_level / full_tank_pounds);
}

void run_engine(SystemsState& state, VariableStore& variables) {
    using namespace engine;
    const bool magnetos = value(variables, left_magneto) > 0 || value(variables, right_magneto) > 0;
    const bool fuel = fuel_pounds(variables, left_tank) + fuel_pounds(variables, right_tank) > 0;
    const bool cranking = value(variables, starter) > 0;
    const double throttle_now = numbers::clamp(value(variables, throttle), 0, 1);

    if (state.engine_running && !(magnetos && fuel)) state.engine_running = false;
    if (!state.engine_running && cranking && magnetos && fuel) {
        if (++state.cranking_updates >= cranking_to_start) state.engine_running = true;
    } else {
        state.cranking_updates = 0;
    }

    double rpm_target = 0, inches_target = ambient_inches;
    if (state.engine_running) {
        rpm_target = idle_rpm + throttle_now * (full_rpm - idle_rpm);
        inches_target = idle_inches + throttle_now * (full_inches - idle_inches);
    } else if (cranking) {
        rpm_target = cranking_rpm;
    }
    variables.set(rpm, approach(std::max(value(variables, rpm), 0.0), rpm_target, rpm_rate));
    const double inches = value(variables, manifold_pressure) / psf_per_inch;
    variables.set(manifold_pressure, approach(inches, inches_target, inches_rate) * psf_per_inch);
    variables.set(running, state.engine_running ? 1 : 0);
    if (state.engine_running) burn_fuel(variables, throttle_now);
}

void run_electrical(const SystemsState& state, VariableStore& variables) {
    using namespace electric;
    const bool online = value(variables, generator) > 0 && state.engine_running &&
                        value(variables, engine::rpm) >= generator_from_rpm;
    const bool battery_on = value(variables, battery) > 0;
    variables.set(generator_volts, online ? generator_output : 0);
    const double target = online ? generator_output : battery_on ? battery_output : 0;
    const double volts = approach(value(variables, bus), target, volts_rate);
    variables.set(bus, volts);
    variables.set(supply, volts);
    variables.set(load, online ? charge_amps : battery_on ? -charge_amps : 0);
}

void run_clock(VariableStore& variables) {
    double now = value(variables, time_of_day) + 1.0 / updates_per_second;
    now = std::fmod(now, seconds_a_day);
    if (now < 0) now += seconds_a_day;
    variables.set(time_of_day, now);
}

}  // namespace

void step_systems(SystemsState& state, VariableStore& variables) {
    release_buttons(state, variables);
    move_followers(variables);
    move_travellers(state, variables);
    run_engine(state, variables);
    run_electrical(state, variables);
    run_clock(variables);
}

}  // namespace kestrel::host::aircraft
