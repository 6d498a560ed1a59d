// The render command of kestrel-host: one frame of a panel file drawn into a
// PNG file.
//
//   kestrel-host render PANEL -o FILE.png [--set TOKEN=VALUE ...] [--night]
//                       [--show-areas] [--screen WxH] [--window WINDOW ...]
//                       [--all-windows] [--module MODULE]
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "host/cli/reader.h"
#include "host/panel/panel_placing.h"
#include "host/scenario/actions.h"

namespace kestrel::host::render {

using kestrel::host::Variable;

// A --set: TOKEN=VALUE, the token and the value read as scenarios read them
// (host/scenario/actions.h): a token by number or vocabulary name, or a
// NAME:INDEX (a text with ':' or a blank).
struct VariableSetting : Variable {
    double value = 0;
};

struct RenderRequest {
    std::string panel;
    std::string output;
    std::vector<VariableSetting> settings;
    bool night = false;
    bool show_areas = false;
    PanelScreen screen{};
    std::optional<std::string> module;
};

// The request the arguments of "render" make (command_line::render_command
// reads them); a text saying what is wrong when they make none: a --set that
// is not TOKEN=VALUE, or names a token the vocabulary lacks.
std::variant<RenderRequest, std::string> render_request(const command_line::Arguments& arguments);

// The words after "render", read and made a request; a text saying what is
// wrong with them when they are not one.
std::variant<RenderRequest, std::string> parse_render_arguments(
    const std::vector<std::string>& arguments);

// Loads the module, places the panel, sets the values, runs one update,
// applies the window events and writes the picture. The panel's diagnostics
// and warnings go to `errors`, one "FILE:LINE: what is wrong" a line, by
// line; a diagnostic makes the result 1 (the picture is written all the
// same), warnings leave it 0. Throws HostError when
// the module, the panel file, a bitmap or the output file fails.
int run_render(const RenderRequest& request, std::ostream& out, std::ostream& errors);

}  // namespace kestrel::host::render
