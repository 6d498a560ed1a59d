// The scenario runner: a line-based script that drives a Host and checks what
// it shows. The first failed expectation or malformed line stops the run with
// "FILE:LINE: what failed".
//
//   # comment
//   place NAME [params "TEXT"]
//   remove NAME
//   set TOKEN VALUE | set "NAME:INDEX" VALUE
//   fail KEY on|off
//   update [N]
//   wait N                       N update cycles, a second for every 18
//   ramp TOKEN to VALUE over N | ramp "NAME:INDEX" to VALUE over N
//                                runs N updates, setting the variable before each on
//                                a straight line from its value to VALUE (VALUE itself
//                                before the last; from a value that is not finite,
//                                VALUE throughout)
//   request NAME SERVICE_ID
//   click NAME X,Y [left|right]
//   hold NAME X,Y N [left|right] a press held down for N update cycles (1 to 100000),
//                                then released: an area flagged to repeat while held
//                                (0x00200000) is called again every cycle from the
//                                6th on (the host's rule, kestrel/gauge_interface.h);
//                                any other gets the press alone
//   drag NAME X,Y X,Y ...        a left press at the first point, then the pointer moved
//                                to each further one: the area pressed is called again
//                                with each, relative to its box even outside it; the
//                                area must follow drags (flag 0x00800000)
//   press NAME X,Y [left|right]  a button goes down there and stays down until 'release'
//                                (or the next press, click, hold or drag): the area
//                                under it is called as a click would call it; one
//                                flagged to repeat while held is called again every
//                                cycle from the 6th after the press on, as with 'hold';
//                                on one that follows drags (left button) a drag begins
//   move X,Y                     the pointer, with the button of the 'press' in effect
//                                down, moved to X,Y of the pressed gauge: the area that
//                                follows the drag is called with it, as 'drag' calls it
//                                for each further point. The lines between a press and
//                                its release run with the button down, so that a drag
//                                or a hold keeps its timing: 'update' between moves,
//                                'set' or 'fail' part way through a hold
//   release                      the button of the 'press' in effect comes up
//   hover NAME X,Y               prints the tooltip there to the output:
//                                NAME X,Y: "TEXT" or NAME X,Y: no tooltip
//   render FILE [night] [areas] ["CAPTION"]
//                                draws the gauges as the last update left it into the
//                                PNG file FILE: after 'panel', the panel's visible
//                                windows laid out as the panel file says (as
//                                kestrel-host render does); otherwise every placed
//                                gauge in placing order, left to right in rows, at the
//                                size of its pictures. Night lighting, and the outlines
//                                of the click areas and tooltip groups, on request; the
//                                caption names the picture in the run's list of shots
//   panel FILE                   places every gauge of a panel file, in file order, as
//                                kestrel-host render does; window events the gauges
//                                send from then on open and close its windows. A
//                                malformed panel line fails here with the panel's
//                                FILE:LINE. At most one panel a run
//   scene "TITLE"                prints "[N] TITLE" and starts a new scene: the renders
//                                that follow belong to it in the run's list of shots
//   simulate on|off              the simulated aircraft (host/aircraft/) flies while on:
//                                after every update and click it applies the events the
//                                gauges sent since it last looked and, after every
//                                update, moves its systems one step (18 a second);
//                                events sent while it is off are never applied
//   expect events none | EVENT[=VALUE] ...
//   expect tooltip NAME X,Y "TEXT" | none
//   expect element NAME N value [x|y|rotation] V | angle V | image K | hidden | shown
//                         | text "T" | flag 0xBITS set|clear
//   expect element NAME N value [x|y|rotation] between A B | angle between A B
//                                a range, both ends included; an angle's range is the
//                                clockwise arc from A to B (350 and 10: through 0)
//   expect var TOKEN VALUE | expect var "NAME:INDEX" VALUE
//   expect var TOKEN between A B | expect var "NAME:INDEX" between A B
//   expect sound | expect silence      the cockpit audio since the previous one
//   expect heard WAVE [WAVE ...]       the cockpit audio since the previous audio
//                                expectation holds exactly these recordings of the
//                                module (WAVE resource ids), in this order, each whole
//                                and each one itself (normalised correlation with the
//                                recording as the mixer plays it at least 0.8), and
//                                silence around and between them
//
// TOKEN, EVENT and KEY are a token, an event id and a failure key, each by
// its number (decimal or 0x hexadecimal) or by its name in the host's
// vocabulary (kestrel/host_vocabulary.h): 'set indicated_airspeed_knots 120',
// 'expect events com1_whole_inc throttle_set=8192', 'fail pitot_static on'. A
// bare word that begins with a letter or '_' is a name (nan and inf are
// numbers); a name the vocabulary lacks stops the run with the closest one:
// "no token is named 'engine_rmp' (did you mean 'engine_rpm'?)". A quoted
// "NAME:INDEX" is a named simulation value, never a vocabulary name.
// Messages show a known number with its name beside it: "expected events
// com1_whole_inc (0x10065) but got none", "expected var engine_rpm (390) ...".
//
// Files: a relative FILE of 'panel' is found beside the scenario file (or in
// the services' built-in files); a relative FILE of 'render' lands in the
// services' output folder (the working folder when none is given).
#pragma once

#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <string_view>

#include "host/core/host.h"
#include "host/panel/panel_placing.h"

namespace kestrel::host {

// The picture a 'render' line asks for.
struct RenderShot {
    std::string file;  // where the PNG goes, the output folder already applied
    bool night = false;
    bool show_areas = false;
    std::string caption{};
    int scene = 0;  // the 'scene' it belongs to, 0 before the first
    // The panel placed by 'panel', laid out as its file says; null when the
    // gauges were placed one by one.
    const PanelLayout* panel = nullptr;
};

// A 'scene' line.
struct SceneTitle {
    int number = 0;  // from 1
    std::string title;
};

// What a run may use besides the host.
struct ScenarioServices {
    // Where 'hover' prints; standard output when null.
    std::ostream* output = nullptr;
    // Draws the placed gauges into the shot's file (host/scenario/scenario_render.h
    // has the renderer's); throws HostError when it cannot. Without it a
    // 'render' line fails.
    std::function<void(Host& host, const RenderShot& shot)> render{};
    // Where a relative 'render' file lands; empty for the working folder. It
    // is made when missing.
    std::string output_folder{};
    // Files a 'panel' line may name that need no file on disk (the
    // demonstration carries its panel inside the program): path as written in
    // the scenario -> the file's text.
    std::map<std::string, std::string, std::less<>> built_in_files{};
    // Whether 'panel' may read files from disk besides the built-in ones.
    bool read_files = true;
    // Told of every 'scene' line and of every picture written, in order.
    std::function<void(const SceneTitle& scene)> on_scene{};
    std::function<void(const RenderShot& shot)> on_shot{};
};

// Runs the script in `path` on `host`. Returns true when every line passed;
// otherwise writes "FILE:LINE: what failed" to `errors` and returns false.
bool run_scenario_file(const std::string& path, Host& host, std::ostream& errors,
                       const ScenarioServices& services = {});

// Whether `word` is the first word of a scenario line ("place", "expect").
bool is_scenario_command(std::string_view word);

// The same over a script held in memory; `file_name` names it in messages.
bool run_scenario(std::istream& script, const std::string& file_name, Host& host,
                  std::ostream& errors, const ScenarioServices& services = {});

}  // namespace kestrel::host
