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
//   request NAME SERVICE_ID
//   click NAME X,Y [left|right]
//   expect events none | EVENT[=VALUE] ...
//   expect tooltip NAME X,Y "TEXT" | none
//   expect element NAME N value [x|y|rotation] V | angle V | image K | hidden | shown
//                         | text "T" | flag 0xBITS set|clear
//   expect var TOKEN VALUE | expect var "NAME:INDEX" VALUE
//   expect sound | expect silence      the cockpit audio since the previous one
#pragma once

#include <iosfwd>
#include <string>

#include "host/panel_host.h"

namespace kestrel::host {

// Runs the script in `path` on `host`. Returns true when every line passed;
// otherwise writes "FILE:LINE: what failed" to `errors` and returns false.
bool run_scenario_file(const std::string& path, Host& host, std::ostream& errors);

// The same over a script held in memory; `file_name` names it in messages.
bool run_scenario(std::istream& script, const std::string& file_name, Host& host,
                  std::ostream& errors);

}  // namespace kestrel::host
