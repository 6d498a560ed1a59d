#include "host/aircraft/aircraft.h"

#include <algorithm>
#include <cmath>

#include "host/aircraft/radio_steps.h"
#include "kestrel/numbers.h"

namespace kestrel::host::aircraft {
namespace {

double value(const VariableStore& variables, std::int32_t token) {
    return numbers::finite_or(variables.get(token), 0);
}

// The variable held within [minimum, maximum]; NaN reads 0, an infinity the
// nearer end.
double held(const VariableStore& variables, std::int32_t token, double minimum, double maximum) {
    const double now = variables.get(token);
    return numbers::clamp(std::isnan(now) ? 0 : now, minimum, maximum);
}

// The next multiple of `step` beyond `from` in the step's direction, so that
// a value between two detents steps to the nearer one on that side.
double next_multiple(double from, double step) {
    // With a step of 10, 37 goes up to 40 and down to 30, while 40 itself goes to 50 or 30. The
    // tolerance keeps a value that rounding left just under a multiple from stepping only onto
    // that multiple.
    const double steps = from / std::fabs(step);
    constexpr double tolerance = 1e-6;  // what rounding leaves of an exact multiple
    const double next =
        step > 0 ? std::floor(steps + tolerance) + 1 : std::ceil(steps - tolerance) - 1;
    return next * std::fabs(step);
}

void set_magnetos(VariableStore& variables, Direction direction) {
    // OFF 0, R 1, L 2, BOTH 3, as the selector's picture counts them.
    int position = (value(variables, token::right_magneto) > 0 ? 1 : 0) +
                   (value(variables, token::left_magneto) > 0 ? 2 : 0);
    position = direction == Direction::up ? std::min(position + 1, 3) : std::max(position - 1, 0);
    // Right counts 1 and left counts 2, so up from R (1) gives 2: left on, right off. The ends
    // hold and do not wrap.
    variables.set(token::left_magneto, position >= 2 ? 1 : 0);
    variables.set(token::right_magneto, position % 2 == 1 ? 1 : 0);
}

constexpr double seconds_a_day = 86400;

double time_of_day(const VariableStore& variables) {
    // fmod keeps the sign of its first argument, so a negative time needs a day added: -60 becomes
    // 86340, which is 23:59:00.
    double now = std::fmod(value(variables, token::time_of_day_seconds), seconds_a_day);
    return now < 0 ? now + seconds_a_day : now;
}

void set_altimeter(VariableStore& variables, const EventRow& row) {
    // In whole hundredths of an inch, so that 29.92 stays 29.92.
    const double now = held(variables, token::altimeter_setting_inhg, row.minimum, row.maximum);
    // Only the sign of the row's amount counts here. Up from 29.92 rounds to 2992, adds 1 and
    // gives 29.93; at 31.5 the clamp below holds the setting.
    const double hundredths = std::round(now * 100) + (row.amount > 0 ? 1 : -1);
    const double inches = numbers::clamp(hundredths / 100, row.minimum, row.maximum);
    // Both units are written from the same clamped value, so they cannot drift apart.
    variables.set(token::altimeter_setting_inhg, inches);
    variables.set(token::altimeter_setting_millibars, inches * unit::millibars_per_inhg);
}

}  // namespace

Aircraft::~Aircraft() { detach(); }

void Aircraft::start(VariableStore& variables) {
    for (const StartValue& start : start_values())
        if (!variables.has(start.token)) variables.set(start.token, start.value);
}

void Aircraft::attach(Host& host) {
    // Leaves the former host first, which would otherwise keep this aircraft as its simulation.
    detach();
    if (!started_) start(host.variables());
    started_ = true;
    host_ = &host;
    // Starting at the present count skips everything sent before, including what was sent while
    // the aircraft was detached.
    applied_ = host.event_count();
    host.set_simulation(this);
}

void Aircraft::detach() {
    // Clears the host's simulation only if it is still this one, so another that has taken its
    // place stays.
    if (host_ && host_->simulation() == this) host_->set_simulation(nullptr);
    host_ = nullptr;
}

void Aircraft::after_update(Host& host) {
    // Events go first, so that a lever moved or a button pressed in this cycle already counts in
    // the step that follows.
    apply_new_events(host);
    step(host.variables());
}

void Aircraft::after_click(Host& host) { apply_new_events(host); }

void Aircraft::apply_new_events(Host& host) {
    // Moves past events the host no longer keeps, so that event() is asked only for those it still
    // has.
    applied_ = std::max(applied_, host.forgotten_events());
    for (; applied_ < host.event_count(); ++applied_) apply(host.event(applied_), host.variables());
}

bool Aircraft::apply(const SentEvent& event, VariableStore& variables) {
    const EventRow* found = find_event(event.id);
    if (!found) {
        // The latest ignored events only, so that hours of flying keep memory flat.
        if (ignored_.size() == ignored_kept)
            ignored_.erase(ignored_.begin(), ignored_.begin() + ignored_kept / 2);
        ignored_.push_back(event);
        return false;
    }
    const EventRow& row = *found;
    const double sent = event.value;
    switch (row.effect) {
    case Effect::nothing:
        break;
    case Effect::flip: {
        const double now = variables.get(row.token);
        variables.set(row.token, now > (row.low + row.high) / 2 ? row.low : row.high);
        break;
    }
    case Effect::set_to:
        variables.set(row.token, row.amount);
        break;
    case Effect::set_scaled:
        variables.set(row.token, numbers::clamp(sent * row.amount, row.minimum, row.maximum));
        break;
    case Effect::set_degrees:
        variables.set(row.token, std::fmod(sent, 360));
        break;
    case Effect::step: {
        const double now = held(variables, row.token, row.minimum, row.maximum);
        variables.set(row.token,
                      numbers::clamp(next_multiple(now, row.amount), row.minimum, row.maximum));
        break;
    }
    case Effect::press:
        variables.set(row.token, 1);
        systems_.pressed[row.token] = row.updates;
        break;
    case Effect::travel: {
        auto heading = systems_.heading.find(row.token);
        const double going = heading != systems_.heading.end()
                                 ? heading->second
                                 : (value(variables, row.token) >= 0.5 ? 1 : 0);
        systems_.heading[row.token] = 1 - going;
        break;
    }
    case Effect::frequency:
        variables.set(row.token, step_frequency(raw_value(variables.get(row.token)), row.band,
                                                row.knob, row.direction));
        break;
    case Effect::adf_digit: {
        const AdfValues now{.khz_bcd = raw_value(variables.get(token::adf_khz_bcd)),
                            .extra = raw_value(variables.get(token::adf_khz_extra))};
        const AdfValues next = step_adf(now, row.adf, row.direction);
        variables.set(token::adf_khz_bcd, next.khz_bcd);
        variables.set(token::adf_khz_extra, next.extra);
        break;
    }
    case Effect::xpdr_digit:
        variables.set(row.token, step_transponder(raw_value(variables.get(row.token)), row.digit,
                                                  row.direction));
        break;
    case Effect::magnetos:
        set_magnetos(variables, row.direction);
        break;
    case Effect::clock_hours: {
        const double now = time_of_day(variables);
        variables.set(row.token, (event.value % 24) * 3600.0 + std::fmod(now, 3600));
        break;
    }
    case Effect::clock_minutes: {
        const double now = time_of_day(variables);
        variables.set(row.token, std::floor(now / 3600) * 3600 + (event.value % 60) * 60.0);
        break;
    }
    case Effect::altimeter:
        set_altimeter(variables, row);
        break;
    }
    return true;
}

}  // namespace kestrel::host::aircraft
