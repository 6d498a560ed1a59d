// The serve command of kestrel-host: the live panel in a browser.
//
//   kestrel-host serve PANEL [--port N] [--simulate] [--open] [--module MODULE]
//                            [--address ADDR] [--new-token] [--screen WxH]
//                            [--window NAME]... [--all-windows]
#pragma once

#include <optional>
#include <string>

#include "host/panel/panel_placing.h"

namespace kestrel::host::live {

struct ServeRequest {
    std::string panel;
    std::optional<std::string> module;   // none: the module built beside the program
    std::optional<int> port;             // none: 8018; 0 lets the system pick one
    std::optional<std::string> address;  // none: 127.0.0.1
    bool simulate = false;
    bool open = false;
    bool new_token = false;  // a new access token instead of the one kept for the panel
    bool edit = false;       // the page may edit and save the panel file
    PanelScreen screen{};    // as render's --screen, --window and --all-windows
};

// Loads the module and the panel, prints the page's address (its token the
// one kept for the panel, see panel_token in host/live/server.h) and serves it
// until interrupted (SIGINT or SIGTERM). Returns the exit status: 0 after an
// interruption; throws HostError for a module or panel file that cannot be
// read or a port that cannot be taken.
int run_serve(const ServeRequest& request);

}  // namespace kestrel::host::live
