// The scenario lines of a recorded session, and the expectations of the state
// it ended in.
#include "host/scenario/scenario_recorder.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>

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
    if (const auto* set = std::get_if<action::Set>(&action); set && set->variable.token) {
        const std::int32_t token = *set->variable.token;
        if (std::find(tokens_set_.begin(), tokens_set_.end(), token) == tokens_set_.end())
            tokens_set_.push_back(token);
    }
    actions_.push_back(std::move(action));
}

void ScenarioRecorder::flush_updates() {
    for (; pending_updates_ > 0; pending_updates_ -= max_update_cycles)
        actions_.push_back(action::Update{
            static_cast<int>(std::min<long long>(pending_updates_, max_update_cycles))});
    pending_updates_ = 0;
}

void ScenarioRecorder::record(const Action& action, const Applied& applied) {
    if (const auto* update = std::get_if<action::Update>(&action)) {
        if (update->cycles <= 0) return;
        if (pressed_ && pressed_->applied.holds)
            pressed_->hold.cycles += update->cycles;
        else if (pressed_)
            pressed_->updates += update->cycles;
        else
            pending_updates_ += update->cycles;
        return;
    }
    if (const auto* press = std::get_if<action::Press>(&action)) {
        if (!applied.taken) return;  // not one a scenario can replay
        if (!applied.drags && !applied.holds) {
            keep(action::Click{press->instance, press->at, press->button});
            return;
        }
        pressed_ = Pressed{.applied = applied,
                           .hold = {press->instance, press->at, 0, press->button},
                           .drag = {press->instance, {press->at}}};
        return;
    }
    if (const auto* move = std::get_if<action::Move>(&action)) {
        if (pressed_ && pressed_->applied.drags) pressed_->drag.points.push_back(move->to);
        return;
    }
    if (std::holds_alternative<action::Release>(action)) {
        if (!pressed_) return;
        Pressed done = std::move(*pressed_);
        pressed_.reset();
        if (done.applied.drags)
            keep(std::move(done.drag));
        else
            record(done.hold);
        pending_updates_ += done.updates;
        return;
    }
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

std::string ScenarioRecorder::finish(Host& host) const {
    std::string out =
        "# A session recorded on the live panel: what was done, in order, then\n"
        "# what the gauges showed when it ended.\n";
    std::vector<std::string> lines;
    for (const Action& action : actions_) write_action(action, lines);
    for (long long left = pending_updates_; left > 0; left -= max_update_cycles)
        write_action(action::Update{static_cast<int>(std::min<long long>(left, max_update_cycles))},
                     lines);
    for (const std::string& text : lines) out += text + "\n";
    if (!tokens_set_.empty()) out += "\n# The variables set\n";
    for (std::int32_t token : tokens_set_) {
        const double value = host.variables().get(token);
        out += "expect var " + line_variable(Variable(token)) + " " +
               around(value, value_band(value)) + "\n";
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
