// Recording what a panel author does on a live panel as a scenario
// (host/scenario/scenario.h), so that a session becomes a test: the recorder is told
// of each action (host/scenario/actions.h) as the host takes it, keeps it, and
// at the end writes each as the line that does the same (write_action), then
// the expectations that the state the session ended in holds again.
//
// Each call writes one line, in the order of the calls:
//
//   panel(FILE)              panel FILE            (FILE as the run will find it:
//                                                   absolute, or beside the scenario),
//                                                   then its screen's words: screen WxH,
//                                                   window NAME, all-windows
//   simulate(on)             simulate on|off
//   set(TOKEN, V)            set TOKEN V           by vocabulary name where the token has one;
//                                                   a named value: set "NAME:INDEX" V
//   fail(KEY, on)            fail KEY on|off       likewise
//   click(NAME, X, Y, B)     click NAME X,Y [right]
//   hold(NAME, X, Y, N, B)   hold NAME X,Y N [right]   the N update cycles of the hold are
//                                                   part of it: they are not told to update
//   drag(NAME, points)       drag NAME X,Y X,Y ...  a press on an area that follows drags
//                                                   (flag 0x00800000) and the pointer's moves
//   update(N)                update N              consecutive updates make one line
//   record(Press ...)        a click, hold or drag, or press NAME X,Y [right] ... move X,Y
//                                                   ... release, as record() says
//
// NAME is the host's instance name (Radio_COM1, Airspeed#2), X,Y a pixel of
// the gauge's background. Night lighting is the renderer's, not the host's:
// a scenario has no line for it. A text that a line cannot hold as it is (a
// control character in a file name) is written with '?' in its place. A hold
// longer than a scenario's 100000 cycles is written as one of 100000 cycles
// and the rest as updates; a drag of more than 4000 points keeps its first and
// last and as many between, evenly spread; a drag of one point is a click.
//
// finish() ends the text with expectations of the host as it is now:
//   - every token set during the session: expect var TOKEN between A B;
//   - every element the last update computed, gauge by gauge in placing
//     order: 'hidden' when it is not drawn; else a needle's angle, an icon's
//     image, a string's text, the value of each driven axis of a slider,
//     moving image or sprite (a static image shown adds nothing).
// Numbers are checked within a small band (a thousandth of a degree for
// angles, else 1e-6 plus a millionth of the value), so that a replay on the
// same module passes and any step of a knob, needle or drum more or less
// fails. A text a line cannot hold is left out. The recording goes on after
// finish(): a later call covers the longer session.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/host.h"
#include "host/scenario/actions.h"
#include "kestrel/gauge_interface.h"

namespace kestrel::host {

class ScenarioRecorder {
public:
    static constexpr int max_hold_cycles = kestrel::host::max_hold_cycles;
    static constexpr int max_update_cycles = kestrel::host::max_update_cycles;
    static constexpr std::size_t max_drag_points = kestrel::host::max_drag_points;

    // An action as the host took it, with what applying it found. A Press
    // (or a Click, Hold or Drag) where no area took it is left out. A Press on an area that neither
    // repeats nor follows drags is a click. Otherwise the Press, what came
    // after it and its Release (or the next press, click, hold or drag, which
    // end it as they end the host's hold) make:
    //   - a hold of the Updates between them, where the area repeats and
    //     nothing else was done meanwhile;
    //   - a drag of the points, then the Updates after the last move, where
    //     the area follows drags and no update ran between the moves;
    //   - else the press, each Update, Move, Set, Fail and Simulate in the
    //     order they were taken (from this page or another), and the release:
    //     each cycle once, where it was run.
    void record(const Action& action, const Applied& applied = {});

    void panel(std::string_view path) { record(action::Panel{std::string(path)}); }
    void simulate(bool on) { record(action::Simulate{on}); }
    void set(std::int32_t token, double value) { record(action::Set{token, value}); }
    void fail(std::int32_t key, bool active) { record(action::Fail{key, active}); }
    void click(std::string_view instance, int x, int y, std::uint32_t button = ClickFlag::left) {
        record(action::Click{std::string(instance), {x, y}, button});
    }
    void hold(std::string_view instance, int x, int y, int cycles,
              std::uint32_t button = ClickFlag::left) {
        record(action::Hold{std::string(instance), {x, y}, cycles, button});
    }
    void drag(std::string_view instance, std::span<const Point> points) {
        record(action::Drag{std::string(instance), {points.begin(), points.end()}});
    }
    void update(int cycles = 1) { record(action::Update{cycles}); }

    // The scenario so far, then the expectations of `host` as it is now.
    std::string finish(Host& host) const;

    // Whether nothing has been recorded yet.
    bool empty() const { return actions_.empty() && pending_updates_ == 0 && !pressed_; }

private:
    // A Press not yet released, and what was done while it was down.
    struct Pressed {
        Applied applied;
        action::Press press;
        std::vector<Action> steps;  // Updates, Moves, Sets, Fails, Simulates
    };
    void keep(Action action);
    void flush_updates();
    void note_set(const Action& action);
    void end_press();
    // The actions a press makes: released, or still down at the end.
    static std::vector<Action> episode(const Pressed& pressed, bool released);

    std::vector<Action> actions_;
    long long pending_updates_ = 0;
    std::vector<std::int32_t> tokens_set_;  // in the order first set
    std::optional<Pressed> pressed_;
};

}  // namespace kestrel::host
