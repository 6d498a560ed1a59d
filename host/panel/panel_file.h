// The panel file: which windows a panel has and where each gauge is placed,
// read into records with a diagnostic for every line that is wrong. Placing
// what was read into a Host is panel_placing.h.
//
// The file, in the usual form:
//
//   // comment                    ; comment too
//   [Window Titles]
//   Window00=Main panel
//   [Window00]
//   size_mm=1024,768              window size in panel pixels
//   position=7                    0 to 8: top-left, top, top-right, ... bottom-right
//   window_pos=0.0,0.75           or (and before position) the top-left corner as
//                                 fractions of the screen
//   visible=1                     shown when the panel loads (default 1)
//   ident=MAIN_PANEL              a number or a panel name
//   background_color=0,0,0        filled under the gauges (default black)
//   gauge00=Kestrel_Instr!Airspeed, 10, 20, 150, 150
//   gauge01=Kestrel_Instr!Registration, 10, 200, 150, , tF-AZBC r255
//
// A gauge line is MODULE!GAUGE, X, Y[, W[, H[, PARAMETERS]]]: the position in
// the window's pixels, then the placed size; an empty or missing W and H take
// the size of the gauge's background, and a missing H alone keeps its aspect.
// Everything after the fifth comma is the gauge's parameter text, as written
// (the gauges hide their own comments in it); a comment after the position or
// size ends the line. Keys and section names compare without regard to case.
// Sections other than [WindowNN] and [Window Titles] belong to the simulator
// and are skipped, and so are keys of a window that the host does not use.
//
// A malformed line is a diagnostic "FILE:LINE: what is wrong"; the rest of the
// panel still loads.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel::host {

// The host's panel window names and their identifiers.
std::optional<std::int32_t> panel_identifier(std::string_view name);

struct PanelDiagnostic {
    std::string file;
    int line = 0;
    std::string message;
    std::string text() const;  // "FILE:LINE: message"
};

struct PanelGaugeLine {
    int line = 0;
    std::string module;  // before the '!'
    std::string gauge;
    int x = 0, y = 0;
    std::optional<int> width{}, height{};
    std::optional<std::string> parameters{};  // Windows-1252, as the module reads it
};

// Where a window's top-left corner goes on the screen.
struct WindowPlacement {
    enum class Kind { top_left, grid, fraction } kind = Kind::top_left;
    int grid = 0;           // 0 to 8, row by row from the top-left
    double fx = 0, fy = 0;  // fractions of the screen
};

struct PanelWindowConfig {
    std::string section;  // "Window00"
    int line = 0;         // of the section header
    std::string title{};
    std::optional<std::int32_t> ident{};
    std::optional<int> width{}, height{};  // size_mm
    WindowPlacement placement{};
    bool visible = true;
    std::uint32_t background = 0;  // 0x00RRGGBB
    std::vector<PanelGaugeLine> gauges{};
};

struct PanelConfig {
    std::string file;
    std::vector<PanelWindowConfig> windows;
    std::vector<PanelDiagnostic> diagnostics;
};

// Reads a panel file held in memory; `file_name` names it in diagnostics.
PanelConfig parse_panel(std::istream& text, const std::string& file_name);
// Reads a panel file. Throws HostError when it cannot be opened.
PanelConfig read_panel_file(const std::string& path);

}  // namespace kestrel::host
