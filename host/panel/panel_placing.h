// Placing a panel that was read (panel_file.h) into a Host: every gauge
// installed in file order, each identified window shown or hidden, and the
// window visibility that the module changes through host events.
//
// A gauge that cannot be placed is a diagnostic "FILE:LINE: what is wrong",
// listed with the file's own; the rest of the panel still loads. A gauge of
// another module is a warning and a placeholder: drawn as a labelled box, so
// that the layout still reads right.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/core/host.h"
#include "host/panel/panel_file.h"
#include "kestrel/host_vocabulary.h"

namespace kestrel::host {

// Applies the panel-window events the module sent (open, close and toggle,
// each with the window's identifier as its value) to
// the Host's window visibility. Each event counts once: call apply after
// every update or click, it takes the events sent since its previous call.
class PanelWindowEvents {
public:
    static constexpr std::uint32_t open = event::panel_window_open;
    static constexpr std::uint32_t close = event::panel_window_close;
    static constexpr std::uint32_t toggle = event::panel_window_toggle;

    PanelWindowEvents() = default;
    // Counts only the events sent from now on.
    explicit PanelWindowEvents(const Host& host) : applied_(host.event_count()) {}
    void apply(Host& host);

private:
    std::uint64_t applied_ = 0;  // the number of the first event not yet applied
};

// A gauge as the panel placed it.
struct PlacedGauge {
    std::string instance;    // the Host's instance name
    std::size_t window = 0;  // index into PanelLayout::windows
    int line = 0;
    int x = 0, y = 0;
    std::optional<int> width, height;
};

// The gauge of `line`, in window `window`, placed as the host's `instance`.
PlacedGauge placed_gauge(const PanelGaugeLine& line, std::size_t window, std::string instance);

// A gauge of another module, drawn as a box of its placed size with its name.
struct GaugePlaceholder {
    std::string label;       // "Other_Module!Fuel_Gauge"
    std::size_t window = 0;  // index into PanelLayout::windows
    int line = 0;
    int x = 0, y = 0;
    std::optional<int> width, height;
};

// The screen a panel is shown on (docs/panel-files.md, "The screen").
struct PanelScreen {
    // The screen's size in pixels: windows placed and scaled as the simulator
    // lays them out. None: the main window at its own size is the screen, and
    // every window is drawn at 1:1.
    std::optional<int> width{}, height{};
    // Windows shown whatever their visible= line, by ident (number or panel
    // name), by title, or by section or number ("Window01", "01", "Vcockpit01").
    std::vector<std::string> windows{};
    // Every window and texture, side by side, each under its name.
    bool all_windows = false;
    // Windows not shown whatever their visibility and the words above say,
    // named as `windows` are (the live panel's window list closes them so).
    std::vector<std::string> hidden{};
};

// Reads "WxH" (each from 1 to 16384); none when it is not that.
std::optional<std::pair<int, int>> read_screen_size(std::string_view text);

struct PanelLayout {
    std::string file;
    std::vector<PanelWindowConfig> windows;    // gauges placed are listed in `gauges`
    std::vector<PlacedGauge> gauges;           // in placing (and drawing) order
    std::vector<PanelDiagnostic> diagnostics;  // errors: the file's and the placing's, by line
    std::vector<PanelDiagnostic> warnings;     // the file's and the placing's, by line
    std::vector<GaugePlaceholder> placeholders;
    PanelWindowEvents window_events;
    PanelScreen screen{};

    // The window that a --window word names; none when no window has it.
    std::optional<std::size_t> named_window(std::string_view name) const;

    // Shown now: by the Host's visibility for a window with an identifier,
    // else by its visible= line.
    bool window_visible(const Host& host, std::size_t window) const;
};

// Places every gauge of the panel into `host`, in file order, and sets each
// identified window's visibility from its visible= line, then applies the
// window events the gauges sent while being installed. A gauge the module
// does not have is a diagnostic and is not placed; one from another module
// is a warning and a placeholder.
PanelLayout load_panel(const PanelConfig& config, Host& host);

}  // namespace kestrel::host
