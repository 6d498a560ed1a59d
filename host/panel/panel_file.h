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
//   file=main_panel.bmp           the background bitmap, from the file's folder
//   gauge00=Kestrel_Instr!Airspeed, 10, 20, 150, 150
//   gauge01=Kestrel_Instr!Registration, 10, 200, 150, , tF-AZBC r255
//
// A gauge line is MODULE!GAUGE, X, Y[, W[, H[, PARAMETERS]]]: the position in
// the window's pixels, then the placed size; an empty or missing W and H take
// the size of the gauge's background, and a missing H alone keeps its aspect.
// Everything after the fifth comma is the gauge's parameter text, as written
// (the gauges hide their own comments in it); a comment after the position or
// size ends the line. Keys and section names compare without regard to case.
// [VcockpitNN] sections are read as windows of the kind texture. The
// simulator's own sections ([Views], [Default View], [Color], ...) and the
// keys of a window that this host reads but does not use are skipped; any
// other section or key is a warning naming the nearest known one.
//
// A line that cannot be read is an error, "FILE:LINE: what is wrong"; a line
// that is read but is not what the author meant (an unknown key or section,
// a duplicate, a window the simulator would not create, a gauge partly
// outside its window, a background that cannot be drawn) is a warning,
// "FILE:LINE: warning: what is odd, and what the host does". Either way the
// rest of the panel still loads. docs/panel-files.md lists every key and
// section and what the host does with it.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/bitmap.h"

namespace kestrel::host {

// The host's panel window names and their identifiers.
std::optional<std::int32_t> panel_identifier(std::string_view name);

enum class Severity { error, warning };

struct PanelDiagnostic {
    std::string file;
    int line = 0;
    std::string message;
    Severity severity = Severity::error;
    std::string text() const;  // "FILE:LINE: message", "FILE:LINE: warning: message"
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

// A window's background bitmap: file= (screen_width 0) or file_1024= and the
// like (the one the simulator takes on a screen that wide).
struct PanelBackground {
    int line = 0;
    int screen_width = 0;
    std::string file;                         // as written
    std::shared_ptr<const Bitmap> picture{};  // none: it could not be read (warned)
};

struct PanelWindowConfig {
    enum class Kind { window, texture } kind = Kind::window;  // [WindowNN], [VcockpitNN]
    std::string section;                                      // "Window00"
    int line = 0;                                             // of the section header
    std::string title{};
    bool listed = false;  // in [Window Titles], before any gap
    std::optional<std::int32_t> ident{};
    std::optional<int> width{}, height{};  // size_mm: the window's own pixels
    WindowPlacement placement{};
    std::optional<double> screen_width{}, screen_height{};  // window_size, fractions
    std::optional<int> pixel_width{}, pixel_height{};       // a texture's pixel_size
    std::string texture{};                                  // a texture's $NAME
    int zorder = 0;
    bool visible = true;
    std::uint32_t background = 0;  // 0x00RRGGBB
    std::vector<PanelBackground> backgrounds{};
    std::vector<PanelGaugeLine> gauges{};

    // The background drawn on a screen `screen_width` pixels wide (0: no
    // screen given): the file_W= of that width, else file=, else the widest
    // one narrower than the screen, else the narrowest. None without one
    // that was read.
    const Bitmap* background_for(int screen_width) const;
    // size_mm, else the size of the background (file=) when it has one; a
    // size_mm with W alone takes H from the background's aspect.
    std::optional<int> own_width() const;
    std::optional<int> own_height() const;
};

struct PanelConfig {
    std::string file;
    std::vector<PanelWindowConfig> windows;
    std::vector<PanelDiagnostic> diagnostics;  // errors: lines that could not be read
    std::vector<PanelDiagnostic> warnings;
};

// Where a panel's background bitmaps are read from: the panel file's folder;
// empty when the panel was not read from disk (a file= line is then a
// warning and draws no background). A background's path stays inside it.
struct PanelFolder {
    std::string path;
};

// Positions and sizes in panel pixels; anything larger is a mistake.
inline constexpr int max_panel_pixels = 16384;
// No screen shows a gauge larger than this a side; a larger one would cost its
// pixels to draw and show nothing more.
inline constexpr int max_gauge_pixels = 4096;

// The largest background bitmap read, in bytes of its file and in pixels.
inline constexpr std::size_t max_background_file_bytes = std::size_t(64) << 20;
inline constexpr long long max_background_pixels = 4096LL * 4096;

// Reads a panel file held in memory; `file_name` names it in diagnostics.
PanelConfig parse_panel(std::istream& text, const std::string& file_name,
                        const PanelFolder& folder = {});
// Reads a panel file, its backgrounds from its folder. Throws HostError
// when it cannot be opened.
PanelConfig read_panel_file(const std::string& path);

}  // namespace kestrel::host
