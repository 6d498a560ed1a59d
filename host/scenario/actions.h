// What is done to the cockpit, however it is asked for: a scenario's line
// (host/scenario/scenario.h), a live panel's message (host/live/live_session.h),
// a recorded session (host/scenario/scenario_recorder.h), a 'render --set', a
// state of the gauge reference. One type for an action, one set of readers of
// its parts, one apply() and one writer of the line that does it again.
//
// The readers, with their limits, the same wherever a text is read:
//   number     decimal or 0x hexadecimal, with a fraction and an exponent, a
//              leading - or +, and nan, inf, infinity (any case)
//   token      a whole number from 1 to 2147483647, or a name of the host's
//              vocabulary (kestrel/host_vocabulary.h)
//   failure key  likewise, from the vocabulary's failure keys
//   named value  a simulation value as calculator code reads it ("NAME:INDEX"),
//              1 to 64 bytes
//   variable   a token, or a named value: a text that holds ':' or a blank
//   count      update and wait: 1 to 1000000 cycles; hold: 1 to 100000
// A reader that cannot read its text throws LineFailure, saying why.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "host/core/host.h"
#include "host/core/vocabulary_names.h"
#include "host/panel/panel_placing.h"
#include "host/scenario/scenario_words.h"
#include "kestrel/gauge_interface.h"

namespace kestrel::host {

namespace aircraft {
class Aircraft;
}

inline constexpr std::int64_t min_token = 1;
inline constexpr std::int64_t max_token = INT32_MAX;
inline constexpr std::size_t max_value_name_bytes = 64;
inline constexpr int max_update_cycles = 1'000'000;
inline constexpr int max_hold_cycles = 100'000;

// ---------------------------------------------------------------------------
// Numbers

// A number as above; none for anything else.
std::optional<double> parse_number(std::string_view text);
// The shortest text that reads back as the same number.
std::string format_number(double value);
// A number, or a failure: "WHAT 'TEXT' is not a number".
double read_number(std::string_view text, std::string_view what);
// A number that must be whole and within [minimum, maximum].
std::int64_t read_whole(std::string_view text, std::string_view what, std::int64_t minimum,
                        std::int64_t maximum);
// A bare word that is a whole number within [minimum, maximum], or the name of
// an entry of the vocabulary's list; an unknown name fails with the closest.
std::int64_t read_named_number(std::string_view text, const VocabularyList& list,
                               std::int64_t minimum, std::int64_t maximum);

// ---------------------------------------------------------------------------
// Variables

// A token, or a named simulation value.
struct Variable {
    std::optional<std::int32_t> token{};
    std::string name{};

    Variable() = default;
    Variable(std::int32_t number) : token(number) {}
    Variable(const char* value_name) : name(value_name) {}
    explicit Variable(std::string value_name) : name(std::move(value_name)) {}

    // As messages show it: "engine_rpm (390)", or the named value in quotes.
    std::string shown() const;
    double get(Host& host) const;
    void set(Host& host, double value) const;
    bool operator==(const Variable&) const = default;
};

// A token by its number or its vocabulary name.
std::int32_t read_token(std::string_view text);
// A named simulation value.
Variable read_named_value(std::string_view text);
// A token, or a named value when the text holds ':' or a blank.
Variable read_variable(std::string_view text);
// A failure key by its number or its vocabulary name.
std::int32_t read_failure_key(std::string_view text);
// "X,Y", two whole 32-bit numbers.
Point read_position(std::string_view text);
std::string shown_position(Point at);

// ---------------------------------------------------------------------------
// Actions

namespace action {
struct Set {
    Variable variable;
    double value = 0;
};
struct Fail {
    std::int32_t key = 0;
    bool on = true;
};
// A press and release at once.
struct Click {
    std::string instance;
    Point at{};
    std::uint32_t button = ClickFlag::left;
};
// A press held down until the Release: an area that follows drags (left
// button) begins a drag there, moved on by Move.
struct Press {
    std::string instance;
    Point at{};
    std::uint32_t button = ClickFlag::left;
};
struct Move {
    std::string instance;
    Point from{};  // where the drag's press was
    Point to{};
};
struct Release {};
// A press held for `cycles` update cycles, then released.
struct Hold {
    std::string instance;
    Point at{};
    int cycles = 1;
    std::uint32_t button = ClickFlag::left;
};
// A left press at the first point, then the pointer moved to each further one.
struct Drag {
    std::string instance;
    std::vector<Point> points;
};
// Update cycles ('update N' and 'wait N').
struct Update {
    int cycles = 1;
};
struct Simulate {
    bool on = true;
};
// Every gauge of a panel file placed, shown on `screen`.
struct Panel {
    std::string file;
    PanelScreen screen{};
};
}  // namespace action

using Action = std::variant<action::Set, action::Fail, action::Click, action::Press, action::Move,
                            action::Release, action::Hold, action::Drag, action::Update,
                            action::Simulate, action::Panel>;

// What an action needs besides the host.
struct ActionContext {
    // Flies while simulating; Simulate fails without it.
    aircraft::Aircraft* aircraft = nullptr;
    // Where Panel puts the panel it placed; Panel fails without it, or when
    // it holds one already.
    std::optional<PanelLayout>* panel = nullptr;
    // Reads a Panel's file; read_panel_file when empty.
    std::function<PanelConfig(const std::string& file)> read_panel{};
    // Runs update cycles; Host::update when empty.
    std::function<void(int cycles)> run_updates{};
};

// What applying an action found.
struct Applied {
    bool taken = true;   // a click area took the press (Click, Press, Hold, Drag)
    bool holds = false;  // Press: the area repeats while held
    bool drags = false;  // Press: the area follows drags, and a drag began
};

// Does the action on the host. Throws HostError when the host refuses it (an
// instance not placed), LineFailure when the context lacks what it needs or a
// panel fails to place.
Applied apply(Host& host, const Action& action, ActionContext& context);

// ---------------------------------------------------------------------------
// Writing

// A word of a line: bare where a scenario reads it back whole, else in quotes
// with \" and \\; a byte a line cannot hold (a control character, one
// outside UTF-8) is written '?'.
std::string line_word(std::string_view text);
// A text in quotes, by the same rule.
std::string line_quoted(std::string_view text);
// `text` with every byte a line cannot hold as '?'.
std::string line_safe(std::string_view text);
// A variable as a line names it: a token by its vocabulary name where it has
// one, a named value in quotes.
std::string line_variable(const Variable& variable);

// The lines that do the action again, appended to `lines`: Press, Move and
// Release as 'press NAME X,Y [right]', 'move X,Y' (the press in effect names
// the gauge and where the drag began) and 'release'; Panel as 'panel FILE'
// with its screen's words, 'screen WxH', 'window NAME' each, 'all-windows'; a hold longer than
// max_hold_cycles as one of that many and updates for the rest; updates in
// lines of at most max_update_cycles; a drag of more than max_drag_points
// keeps its first and last and as many between, evenly spread; a drag of one
// point is a click.
inline constexpr std::size_t max_drag_points = 4000;
void write_action(const Action& action, std::vector<std::string>& lines);

}  // namespace kestrel::host
