// The scenario lines of a recorded session, and the expectations of the state
// it ended in.
#include "host/scenario/scenario_recorder.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>

#include "host/core/cockpit_units.h"
#include "host/core/element_kind.h"
#include "host/core/text_file.h"
#include "host/core/tooltip_text.h"
#include "kestrel/host_vocabulary.h"

namespace kestrel::host {
namespace {

std::string number_text(double value) { return format_number(value); }

bool control(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (byte < 0x20 && byte != '\t') || byte == 0x7F;
}

// "between A B" around `value`, `band` either side; a value that is not
// finite is expected as it is.
std::string around(double value, double band) {
    if (!std::isfinite(value)) return number_text(value);
    return "between " + number_text(value - band) + " " + number_text(value + band);
}

double value_band(double value) { return 1e-6 + 1e-6 * std::fabs(value); }
constexpr double angle_band = 1e-3;

// The expectations of one element as the last update left it; none for an
// element not computed yet or that shows nothing to check.
void expect_element(const std::string& gauge, std::size_t number, const ElementDisplay& shown,
                    std::string& out) {
    if (!shown.computed || !shown.element) return;
    const std::string start = "expect element " + gauge + " " + std::to_string(number) + " ";
    if (shown.hidden) {
        out += start + "hidden\n";
        return;
    }
    switch (shown.element->kind) {
    case ElementKind::static_image:
        return;
    case ElementKind::needle:
        out += start + "angle " + around(shown.angle, angle_band) + "\n";
        return;
    case ElementKind::icon:
        out += start + "image " + std::to_string(shown.image) + "\n";
        return;
    case ElementKind::string: {
        const std::string text = windows1252_to_utf8(shown.text);
        if (std::any_of(text.begin(), text.end(), control)) return;
        out += start + "text " + line_quoted(text) + "\n";
        return;
    }
    case ElementKind::slider:
    case ElementKind::moving_image:
    case ElementKind::sprite: {
        const std::pair<const char*, const AxisDisplay*> axes[] = {
            {"x", &shown.x}, {"y", &shown.y}, {"rotation", &shown.rotation}};
        const std::size_t count = shown.element->kind == ElementKind::sprite ? 3 : 2;
        for (std::size_t i = 0; i < count; ++i) {
            const AxisDisplay& axis = *axes[i].second;
            if (!axis.driven) continue;
            out += start + "value " + axes[i].first + " " +
                   around(axis.value, value_band(axis.value)) + "\n";
        }
        return;
    }
    }
}

}  // namespace

void ScenarioRecorder::keep(Action action) {
    flush_updates();
    actions_.push_back(std::move(action));
}

void ScenarioRecorder::flush_updates() {
    for (; pending_updates_ > 0; pending_updates_ -= max_update_cycles)
        actions_.push_back(action::Update{
            static_cast<int>(std::min<long long>(pending_updates_, max_update_cycles))});
    pending_updates_ = 0;
}

void ScenarioRecorder::note_set(const Action& action) {
    if (const auto* set = std::get_if<action::Set>(&action); set && set->variable.token) {
        const std::int32_t token = *set->variable.token;
        if (std::find(tokens_set_.begin(), tokens_set_.end(), token) == tokens_set_.end())
            tokens_set_.push_back(token);
    }
}

std::vector<Action> ScenarioRecorder::episode(const Pressed& pressed, bool released) {
    const std::vector<Action>& steps = pressed.steps;
    const action::Press& press = pressed.press;
    auto is_update = [](const Action& step) {
        return std::holds_alternative<action::Update>(step);
    };
    auto cycles_of = [](auto from, auto to) {
        long long cycles = 0;
        for (auto step = from; step != to; ++step)
            if (const auto* update = std::get_if<action::Update>(&*step)) cycles += update->cycles;
        return cycles;
    };
    std::vector<Action> out;
    if (released && pressed.applied.holds && std::all_of(steps.begin(), steps.end(), is_update)) {
        // Held with nothing else done meanwhile: one line.
        const long long cycles = cycles_of(steps.begin(), steps.end());
        if (cycles <= max_hold_cycles) {
            out.push_back(
                action::Hold{press.instance, press.at, static_cast<int>(cycles), press.button});
            return out;
        }
    }
    if (released && pressed.applied.drags) {
        // Moved with no cycle run between the moves: one line, then the
        // cycles run before the release (a release sends a drag nothing).
        auto last_move = std::find_if_not(steps.rbegin(), steps.rend(), is_update).base();
        const bool moves_only = std::all_of(steps.begin(), last_move, [](const Action& step) {
            return std::holds_alternative<action::Move>(step);
        });
        if (moves_only && static_cast<std::size_t>(last_move - steps.begin()) < max_drag_points) {
            action::Drag drag{press.instance, {press.at}};
            for (auto step = steps.begin(); step != last_move; ++step)
                drag.points.push_back(std::get<action::Move>(*step).to);
            out.push_back(std::move(drag));
            out.insert(out.end(), last_move, steps.end());
            return out;
        }
    }
    // Step by step, each cycle where it was run.
    out.push_back(press);
    out.insert(out.end(), steps.begin(), steps.end());
    if (released) out.push_back(action::Release{});
    return out;
}

void ScenarioRecorder::end_press() {
    if (!pressed_) return;
    Pressed done = std::move(*pressed_);
    pressed_.reset();
    flush_updates();
    for (Action& step : episode(done, true)) actions_.push_back(std::move(step));
}

void ScenarioRecorder::record(const Action& action, const Applied& applied) {
    note_set(action);
    if (const auto* update = std::get_if<action::Update>(&action)) {
        if (update->cycles <= 0) return;
        if (!pressed_) {
            pending_updates_ += update->cycles;
            return;
        }
        std::vector<Action>& steps = pressed_->steps;
        auto* last = steps.empty() ? nullptr : std::get_if<action::Update>(&steps.back());
        if (last && last->cycles <= max_update_cycles - update->cycles)
            last->cycles += update->cycles;
        else
            steps.push_back(*update);
        return;
    }
    if (const auto* press = std::get_if<action::Press>(&action)) {
        end_press();                 // a press ends the one before, as the host ends its hold
        if (!applied.taken) return;  // not one a scenario can replay
        if (!applied.drags && !applied.holds) {
            keep(action::Click{press->instance, press->at, press->button});
            return;
        }
        flush_updates();
        pressed_ = Pressed{.applied = applied, .press = *press, .steps = {}};
        return;
    }
    if (std::holds_alternative<action::Move>(action)) {
        if (pressed_ && pressed_->applied.drags) pressed_->steps.push_back(action);
        return;
    }
    if (std::holds_alternative<action::Release>(action)) {
        end_press();
        return;
    }
    if (pressed_ && (std::holds_alternative<action::Set>(action) ||
                     std::holds_alternative<action::Fail>(action) ||
                     std::holds_alternative<action::Simulate>(action))) {
        // Done while the button is down (from another page, the keyboard):
        // in its place among the cycles held.
        pressed_->steps.push_back(action);
        return;
    }
    end_press();                 // a click, hold, drag or panel ends any press
    if (!applied.taken) return;  // a click, hold or drag no area took
    if (const auto* hold = std::get_if<action::Hold>(&action);
        hold && hold->cycles > max_hold_cycles) {
        // The rest of a long hold as updates, run on with those that follow.
        action::Hold held = *hold;
        held.cycles = max_hold_cycles;
        keep(std::move(held));
        pending_updates_ += hold->cycles - max_hold_cycles;
        return;
    }
    keep(action);
}

namespace {

// "  # 121.50 MHz": what a pilot reads for a value set, where the cockpit
// shows it in another unit than the host holds it.
std::string reading_comment(std::int32_t token, double value) {
    const CockpitUnit unit = cockpit_unit(token);
    const bool as_held = unit.form == CockpitForm::linear && unit.scale == 1 && unit.offset == 0;
    if (unit.unit.empty() || as_held) return {};
    const std::optional<std::string> shown = shown_text(unit, value);
    if (!shown) return {};
    return "  # " + *shown + " " + std::string(unit.unit);
}

}  // namespace

std::string ScenarioRecorder::finish(Host& host) const {
    std::string out =
        "# A session recorded on the live panel: what was done, in order, then\n"
        "# what the gauges showed when it ended.\n";
    std::vector<std::string> lines;
    for (const Action& action : actions_) write_action(action, lines);
    if (pressed_)  // still down: the scenario ends with it held
        for (const Action& action : episode(*pressed_, false)) write_action(action, lines);
    for (long long left = pending_updates_; left > 0; left -= max_update_cycles)
        write_action(action::Update{static_cast<int>(std::min<long long>(left, max_update_cycles))},
                     lines);
    for (const std::string& text : lines) out += text + "\n";
    if (!tokens_set_.empty()) out += "\n# The variables set\n";
    for (std::int32_t token : tokens_set_) {
        const double value = host.variables().get(token);
        out += "expect var " + line_variable(Variable(token)) + " " +
               around(value, value_band(value)) + reading_comment(token, value) + "\n";
    }
    for (const auto& gauge : host.instances()) {
        std::string lines;
        for (std::size_t i = 0; i < gauge->elements.size(); ++i)
            expect_element(line_word(gauge->name), i + 1, gauge->elements[i], lines);
        if (!lines.empty()) out += "\n# " + line_safe(gauge->name) + "\n" + lines;
    }
    return out;
}

}  // namespace kestrel::host
