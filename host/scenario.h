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
//   drag NAME X,Y X,Y ...        a left press at the first point, then the pointer moved
//                                to each further one: the area pressed is called again
//                                with each, relative to its box even outside it; the
//                                area must follow drags (flag 0x00800000)
//   hover NAME X,Y               prints the tooltip there to the output:
//                                NAME X,Y: "TEXT" or NAME X,Y: no tooltip
//   render FILE [night] [areas]  draws every placed gauge as the last update left it
//                                into the PNG file FILE: in placing order, left to
//                                right in rows, at the size of its pictures; night
//                                lighting, and the outlines of the click areas and
//                                tooltip groups, on request
//   simulate on|off              the simulated aircraft (host/aircraft/) flies while on:
//                                after every update and click it applies the events the
//                                gauges sent since it last looked and, after every
//                                update, moves its systems one step (18 a second);
//                                events sent while it is off are never applied
//   expect events none | EVENT[=VALUE] ...
//   expect tooltip NAME X,Y "TEXT" | none
//   expect element NAME N value [x|y|rotation] V | angle V | image K | hidden | shown
//                         | text "T" | flag 0xBITS set|clear
//   expect var TOKEN VALUE | expect var "NAME:INDEX" VALUE
//   expect sound | expect silence      the cockpit audio since the previous one
#pragma once

#include <functional>
#include <iosfwd>
#include <string>

#include "host/panel_host.h"

namespace kestrel::host {

// The picture a 'render' line asks for.
struct RenderShot {
    std::string file;
    bool night = false;
    bool show_areas = false;
};

// What a run may use besides the host.
struct ScenarioServices {
    // Where 'hover' prints; standard output when null.
    std::ostream* output = nullptr;
    // Draws the placed gauges into the shot's file (host/scenario_render.h
    // has the renderer's); throws HostError when it cannot. Without it a
    // 'render' line fails.
    std::function<void(Host& host, const RenderShot& shot)> render{};
};

// Runs the script in `path` on `host`. Returns true when every line passed;
// otherwise writes "FILE:LINE: what failed" to `errors` and returns false.
bool run_scenario_file(const std::string& path, Host& host, std::ostream& errors,
                       const ScenarioServices& services = {});

// The same over a script held in memory; `file_name` names it in messages.
bool run_scenario(std::istream& script, const std::string& file_name, Host& host,
                  std::ostream& errors, const ScenarioServices& services = {});

}  // namespace kestrel::host
