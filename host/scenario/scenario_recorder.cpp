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

std::string number_text(double value) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// Whether a byte of valid UTF-8 text may stand in a scenario line.
bool control(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (byte < 0x20 && byte != '\t') || byte == 0x7F;
}

// `text` with every control byte and every byte outside valid UTF-8 as '?'.
std::string line_safe(std::string_view text) {
    std::string safe;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = utf8_length(text, i);
        if (length == 0 || control(text[i])) {
            safe += '?';
            i += length == 0 ? 1 : length;
            continue;
        }
        safe.append(text.substr(i, length));
        i += length;
    }
    return safe;
}

// A text in quotes, with \" and \\.
std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (char c : line_safe(text)) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + '"';
}

// A word of a line: bare where a scenario reads it back whole, else quoted.
std::string word(std::string_view text) {
    const std::string safe = line_safe(text);
    const bool bare = !safe.empty() && safe.front() != '#' &&
                      safe.find_first_of(" \t\"") == std::string::npos;
    return bare ? safe : quoted(safe);
}

std::string named(std::span<const VocabularyEntry> entries, std::int32_t number) {
    if (number >= 0)
        for (const VocabularyEntry& entry : entries)
            if (entry.number == static_cast<std::uint32_t>(number)) return std::string(entry.name);
    return std::to_string(number);
}

std::string at(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }

std::string button_word(std::uint32_t button) {
    return button == ClickFlag::right ? " right" : "";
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
        out += start + "text " + quoted(text) + "\n";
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
            out += start + "value " + axes[i].first + " " + around(axis.value, value_band(axis.value)) +
                   "\n";
        }
        return;
    }
    }
}

}  // namespace

void ScenarioRecorder::line(std::string text) {
    flush_updates();
    lines_.push_back(std::move(text));
}

void ScenarioRecorder::flush_updates() {
    while (pending_updates_ > 0) {
        const long long now = std::min<long long>(pending_updates_, max_update_cycles);
        lines_.push_back("update " + std::to_string(now));
        pending_updates_ -= now;
    }
}

void ScenarioRecorder::panel(std::string_view path) { line("panel " + word(path)); }

void ScenarioRecorder::simulate(bool on) { line(on ? "simulate on" : "simulate off"); }

void ScenarioRecorder::set(std::int32_t token, double value) {
    line("set " + named(token_entries, token) + " " + number_text(value));
    if (std::find(tokens_set_.begin(), tokens_set_.end(), token) == tokens_set_.end())
        tokens_set_.push_back(token);
}

void ScenarioRecorder::fail(std::int32_t key, bool active) {
    line("fail " + named(failure_key_entries, key) + (active ? " on" : " off"));
}

void ScenarioRecorder::click(std::string_view instance, int x, int y, std::uint32_t button) {
    line("click " + word(instance) + " " + at(x, y) + button_word(button));
}

void ScenarioRecorder::hold(std::string_view instance, int x, int y, int cycles,
                            std::uint32_t button) {
    if (cycles < 1) return click(instance, x, y, button);
    const int held = std::min(cycles, max_hold_cycles);
    line("hold " + word(instance) + " " + at(x, y) + " " + std::to_string(held) +
         button_word(button));
    if (cycles > held) update(cycles - held);
}

void ScenarioRecorder::drag(std::string_view instance, std::span<const Point> points) {
    if (points.empty()) return;
    if (points.size() == 1) return click(instance, points[0].x, points[0].y);
    std::string text = "drag " + word(instance);
    const std::size_t kept = std::min(points.size(), max_drag_points);
    for (std::size_t i = 0; i < kept; ++i) {
        // Evenly spread over the points, the first and the last included.
        const std::size_t from = kept == points.size() ? i : i * (points.size() - 1) / (kept - 1);
        text += " " + at(points[from].x, points[from].y);
    }
    line(std::move(text));
}

void ScenarioRecorder::update(int cycles) {
    if (cycles > 0) pending_updates_ += cycles;
}

std::string ScenarioRecorder::finish(Host& host) const {
    std::string out =
        "# A session recorded on the live panel: what was done, in order, then\n"
        "# what the gauges showed when it ended.\n";
    for (const std::string& text : lines_) out += text + "\n";
    for (long long left = pending_updates_; left > 0; left -= max_update_cycles)
        out += "update " + std::to_string(std::min<long long>(left, max_update_cycles)) + "\n";
    if (!tokens_set_.empty()) out += "\n# The variables set\n";
    for (std::int32_t token : tokens_set_) {
        const double value = host.variables().get(token);
        out += "expect var " + named(token_entries, token) + " " + around(value, value_band(value)) +
               "\n";
    }
    for (const auto& gauge : host.instances()) {
        std::string lines;
        for (std::size_t i = 0; i < gauge->elements.size(); ++i)
            expect_element(word(gauge->name), i + 1, gauge->elements[i], lines);
        if (!lines.empty()) out += "\n# " + line_safe(gauge->name) + "\n" + lines;
    }
    return out;
}

}  // namespace kestrel::host
