// Recording what a panel author does on a live panel as a scenario
// (host/scenario/scenario.h), so that a session becomes a test: the recorder is told
// of each action as the host takes it, writes the line that does the same,
// and at the end adds the expectations that the state the session ended in
// holds again.
//
// Each call writes one line, in the order of the calls:
//
//   panel(FILE)              panel FILE            (FILE as the run will find it:
//                                                   absolute, or beside the scenario)
//   simulate(on)             simulate on|off
//   set(TOKEN, V)            set TOKEN V           by vocabulary name where the token has one
//   fail(KEY, on)            fail KEY on|off       likewise
//   click(NAME, X, Y, B)     click NAME X,Y [right]
//   hold(NAME, X, Y, N, B)   hold NAME X,Y N [right]   the N update cycles of the hold are
//                                                   part of it: they are not told to update
//   drag(NAME, points)       drag NAME X,Y X,Y ...  a press on an area that follows drags
//                                                   (flag 0x00800000) and the pointer's moves
//   update(N)                update N              consecutive updates make one line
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
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/host.h"
#include "kestrel/gauge_interface.h"

namespace kestrel::host {

class ScenarioRecorder {
public:
    static constexpr int max_hold_cycles = 100'000;
    static constexpr int max_update_cycles = 1'000'000;
    static constexpr std::size_t max_drag_points = 4000;

    void panel(std::string_view path);
    void simulate(bool on);
    void set(std::int32_t token, double value);
    void fail(std::int32_t key, bool active);
    void click(std::string_view instance, int x, int y, std::uint32_t button = ClickFlag::left);
    void hold(std::string_view instance, int x, int y, int cycles,
              std::uint32_t button = ClickFlag::left);
    void drag(std::string_view instance, std::span<const Point> points);
    void update(int cycles = 1);

    // The scenario so far, then the expectations of `host` as it is now.
    std::string finish(Host& host) const;

    // Whether nothing has been recorded yet.
    bool empty() const { return lines_.empty() && pending_updates_ == 0; }

private:
    void line(std::string text);
    void flush_updates();

    std::vector<std::string> lines_;
    long long pending_updates_ = 0;
    std::vector<std::int32_t> tokens_set_;  // in the order first set
};

}  // namespace kestrel::host
