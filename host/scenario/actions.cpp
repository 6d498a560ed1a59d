// The cockpit's actions: their readers, their effect on the host and the
// lines that do them again.
#include "host/scenario/actions.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "host/aircraft/aircraft.h"
#include "host/core/text_file.h"

namespace kestrel::host {

// ---------------------------------------------------------------------------
// Numbers

std::optional<double> parse_number(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    double sign = negative ? -1.0 : 1.0;
    if (text.size() <= 8) {
        const std::string word = lower(text);
        if (word == "nan") return std::nan("");
        if (word == "inf" || word == "infinity") return sign * HUGE_VAL;
    }
    const char* end = text.data() + text.size();
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        std::uint64_t whole = 0;
        auto [stop, error] = std::from_chars(text.data() + 2, end, whole, 16);
        if (error != std::errc{} || stop != end || text.size() == 2) return std::nullopt;
        return sign * static_cast<double>(whole);
    }
    if (!std::isdigit(static_cast<unsigned char>(text[0])) && text[0] != '.') return std::nullopt;
    double value = 0;
    auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc{} || stop != end) return std::nullopt;
    return sign * value;
}

std::string format_number(double value) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

double read_number(std::string_view text, std::string_view what) {
    std::optional<double> value = parse_number(text);
    if (!value) fail(std::string(what) + " '" + std::string(text) + "' is not a number");
    return *value;
}

std::int64_t read_whole(std::string_view text, std::string_view what, std::int64_t minimum,
                        std::int64_t maximum) {
    double value = read_number(text, what);
    if (!std::isfinite(value) || value != std::floor(value))
        fail(std::string(what) + " '" + std::string(text) + "' is not a whole number");
    if (value < static_cast<double>(minimum) || value > static_cast<double>(maximum))
        fail(std::string(what) + " '" + std::string(text) + "' is out of range (" +
             std::to_string(minimum) + " to " + std::to_string(maximum) + ")");
    return static_cast<std::int64_t>(value);
}

std::int64_t read_named_number(std::string_view text, const VocabularyList& list,
                               std::int64_t minimum, std::int64_t maximum) {
    if (!is_name(text)) return read_whole(text, list.what, minimum, maximum);
    if (const VocabularyEntry* entry = find_entry(list.entries, text)) return entry->number;
    fail(unknown_name_message(list, text));
}

// ---------------------------------------------------------------------------
// Variables

std::string Variable::shown() const { return token ? shown_token(*token) : quote(name); }

double Variable::get(Host& host) const {
    return token ? host.variables().get(*token) : host.variables().get_named(name);
}

void Variable::set(Host& host, double value) const {
    if (token)
        host.variables().set(*token, value);
    else
        host.variables().set_named(name, value);
}

std::int32_t read_token(std::string_view text) {
    return static_cast<std::int32_t>(read_named_number(text, token_list, min_token, max_token));
}

Variable read_named_value(std::string_view text) {
    if (text.empty()) fail("the name of a simulation value is empty");
    if (text.size() > max_value_name_bytes)
        fail("the name of a simulation value is longer than " +
             std::to_string(max_value_name_bytes) + " bytes");
    return Variable(std::string(text));
}

Variable read_variable(std::string_view text) {
    if (text.find_first_of(": ") != std::string_view::npos) return read_named_value(text);
    return {read_token(text)};
}

std::int32_t read_failure_key(std::string_view text) {
    return static_cast<std::int32_t>(
        read_named_number(text, failure_key_list, min_token, max_token));
}

Point read_position(std::string_view text) {
    std::size_t comma = text.find(',');
    if (comma == std::string_view::npos)
        fail("position '" + std::string(text) +
             "' is not X,Y (two numbers and a comma, no blanks)");
    return {.x = static_cast<std::int32_t>(
                read_whole(text.substr(0, comma), "x coordinate", INT32_MIN, INT32_MAX)),
            .y = static_cast<std::int32_t>(
                read_whole(text.substr(comma + 1), "y coordinate", INT32_MIN, INT32_MAX))};
}

std::string shown_position(Point at) { return std::to_string(at.x) + "," + std::to_string(at.y); }

// ---------------------------------------------------------------------------
// Applying

namespace {

void run_updates(Host& host, ActionContext& context, int cycles) {
    if (context.run_updates)
        context.run_updates(cycles);
    else
        host.update(cycles);
}

struct Applier {
    Host& host;
    ActionContext& context;

    Applied operator()(const action::Set& set) const {
        set.variable.set(host, set.value);
        return {};
    }
    Applied operator()(const action::Fail& failure) const {
        host.set_failure(failure.key, failure.on);
        return {};
    }
    Applied operator()(const action::Click& click) const {
        return {.taken = host.click(click.instance, click.at.x, click.at.y, click.button)};
    }
    Applied operator()(const action::Press& press) const {
        const GaugeInstance& gauge = host.instance(press.instance);
        const AreaNode* node = child_at(gauge.areas, press.at.x, press.at.y, press.button);
        if (node && press.button == ClickFlag::left &&
            (node->area->click_flags & ClickFlag::drag)) {
            const Point start[] = {press.at};
            host.drag(press.instance, start);
            return {.taken = true, .drags = true};
        }
        host.press(press.instance, press.at.x, press.at.y, press.button);
        return {.taken = node != nullptr,
                .holds = node && (node->area->click_flags & ClickFlag::repeat)};
    }
    Applied operator()(const action::Move& move) const {
        host.drag_to(move.instance, move.from, move.to);
        return {};
    }
    Applied operator()(const action::Release&) const {
        host.release();
        return {};
    }
    Applied operator()(const action::Hold& hold) const {
        if (!host.press(hold.instance, hold.at.x, hold.at.y, hold.button)) return {.taken = false};
        struct Release {
            Host& host;
            ~Release() { host.release(); }
        } release{host};
        run_updates(host, context, hold.cycles);
        return {};
    }
    Applied operator()(const action::Drag& drag) const {
        return {.taken = host.drag(drag.instance, drag.points)};
    }
    Applied operator()(const action::Update& update) const {
        run_updates(host, context, update.cycles);
        return {};
    }
    Applied operator()(const action::Simulate& simulate) const {
        if (!context.aircraft) fail("this run has no simulated aircraft");
        if (!simulate.on)
            context.aircraft->detach();
        else if (!context.aircraft->attached())
            context.aircraft->attach(host);
        return {};
    }
    Applied operator()(const action::Panel& panel) const {
        if (panel.file.empty()) fail("the panel file has an empty name");
        if (!context.panel) fail("this run places no panel");
        if (*context.panel)
            fail("a panel is placed already (" + (*context.panel)->file + "): one panel a run");
        PanelConfig config =
            context.read_panel ? context.read_panel(panel.file) : read_panel_file(panel.file);
        PanelLayout layout = load_panel(config, host);
        if (!layout.diagnostics.empty()) fail("panel " + layout.diagnostics.front().text());
        layout.screen = panel.screen;
        *context.panel = std::move(layout);
        return {};
    }
};

}  // namespace

Applied apply(Host& host, const Action& action, ActionContext& context) {
    return std::visit(Applier{host, context}, action);
}

// ---------------------------------------------------------------------------
// Writing

namespace {

bool control(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (byte < 0x20 && byte != '\t') || byte == 0x7F;
}

std::string button_word(std::uint32_t button) { return button == ClickFlag::right ? " right" : ""; }

std::string named(std::span<const VocabularyEntry> entries, std::int32_t number) {
    if (number >= 0)
        for (const VocabularyEntry& entry : entries)
            if (entry.number == static_cast<std::uint32_t>(number)) return std::string(entry.name);
    return std::to_string(number);
}

void write_updates(long long cycles, std::vector<std::string>& lines) {
    for (; cycles > 0; cycles -= max_update_cycles)
        lines.push_back("update " + std::to_string(std::min<long long>(cycles, max_update_cycles)));
}

struct Writer {
    std::vector<std::string>& lines;

    void operator()(const action::Set& set) const {
        lines.push_back("set " + line_variable(set.variable) + " " + format_number(set.value));
    }
    void operator()(const action::Fail& failure) const {
        lines.push_back("fail " + named(failure_key_entries, failure.key) +
                        (failure.on ? " on" : " off"));
    }
    void operator()(const action::Click& click) const {
        lines.push_back("click " + line_word(click.instance) + " " + shown_position(click.at) +
                        button_word(click.button));
    }
    void operator()(const action::Press& press) const {
        lines.push_back("press " + line_word(press.instance) + " " + shown_position(press.at) +
                        button_word(press.button));
    }
    void operator()(const action::Move& move) const {
        lines.push_back("move " + shown_position(move.to));
    }
    void operator()(const action::Release&) const { lines.push_back("release"); }
    void operator()(const action::Hold& hold) const {
        if (hold.cycles < 1) return (*this)(action::Click{hold.instance, hold.at, hold.button});
        const int held = std::min(hold.cycles, max_hold_cycles);
        lines.push_back("hold " + line_word(hold.instance) + " " + shown_position(hold.at) + " " +
                        std::to_string(held) + button_word(hold.button));
        write_updates(hold.cycles - held, lines);
    }
    void operator()(const action::Drag& drag) const {
        const std::vector<Point>& points = drag.points;
        if (points.empty()) return;
        if (points.size() == 1) return (*this)(action::Click{drag.instance, points[0]});
        std::string text = "drag " + line_word(drag.instance);
        const std::size_t kept = std::min(points.size(), max_drag_points);
        for (std::size_t i = 0; i < kept; ++i) {
            // Evenly spread over the points, the first and the last included.
            const std::size_t from =
                kept == points.size() ? i : i * (points.size() - 1) / (kept - 1);
            text += " " + shown_position(points[from]);
        }
        lines.push_back(std::move(text));
    }
    void operator()(const action::Update& update) const { write_updates(update.cycles, lines); }
    void operator()(const action::Simulate& simulate) const {
        lines.push_back(simulate.on ? "simulate on" : "simulate off");
    }
    void operator()(const action::Panel& panel) const {
        std::string line = "panel " + line_word(panel.file);
        const PanelScreen& screen = panel.screen;
        if (screen.width && screen.height)
            line +=
                " screen " + std::to_string(*screen.width) + "x" + std::to_string(*screen.height);
        for (const std::string& window : screen.windows) line += " window " + line_word(window);
        if (screen.all_windows) line += " all-windows";
        lines.push_back(std::move(line));
    }
};

}  // namespace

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

std::string line_quoted(std::string_view text) {
    std::string out = "\"";
    for (char c : line_safe(text)) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + '"';
}

std::string line_word(std::string_view text) {
    const std::string safe = line_safe(text);
    const bool bare =
        !safe.empty() && safe.front() != '#' && safe.find_first_of(" \t\"") == std::string::npos;
    return bare ? safe : line_quoted(safe);
}

std::string line_variable(const Variable& variable) {
    return variable.token ? named(token_entries, *variable.token) : line_quoted(variable.name);
}

void write_action(const Action& action, std::vector<std::string>& lines) {
    std::visit(Writer{lines}, action);
}

}  // namespace kestrel::host
