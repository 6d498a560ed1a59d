// A changed panel file loaded again in place: the gauges of the same lines
// kept (moved and resized as their lines say), the others removed or
// installed afresh, through load_panel for what is new.
#include "host/panel/panel_reload.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <utility>

namespace kestrel::host {
namespace {

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Everything of a gauge line that decides what is installed: a line with
// the same key is the same gauge, wherever it lies and whatever its size.
using LineKey = std::tuple<std::string, std::string, std::string, std::optional<std::string>>;

LineKey line_key(const PanelWindowConfig& window, const PanelGaugeLine& line) {
    return {lower(window.section), line.module, line.gauge, line.parameters};
}

bool same_place(const PanelGaugeLine& a, const PanelGaugeLine& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

const PanelGaugeLine* line_of(const PanelLayout& layout, const PlacedGauge& gauge) {
    if (gauge.window >= layout.windows.size()) return nullptr;
    for (const PanelGaugeLine& line : layout.windows[gauge.window].gauges)
        if (line.line == gauge.line) return &line;
    return nullptr;
}

bool is_placed(const Host& host, const std::string& instance) {
    return std::any_of(host.instances().begin(), host.instances().end(),
                       [&](const auto& placed) { return placed->name == instance; });
}

}  // namespace

PanelReload reload_panel(const PanelConfig& config, PanelLayout previous, Host& host) {
    // The previous gauges still placed, each with what its line said.
    struct Previous {
        const PlacedGauge* gauge;
        const PanelGaugeLine* line;
        LineKey key;
        bool kept = false;
    };
    std::vector<Previous> before;
    for (const PlacedGauge& gauge : previous.gauges) {
        const PanelGaugeLine* line = line_of(previous, gauge);
        if (line && is_placed(host, gauge.instance))
            before.push_back({&gauge, line, line_key(previous.windows[gauge.window], *line)});
    }

    // Each new line takes a previous gauge of the same key not taken yet:
    // first the lines that kept their exact place and size, each the gauge
    // that lay there; then the others in file order, each the first left.
    // The lines that find none are placed afresh.
    std::map<std::pair<std::size_t, int>, const PlacedGauge*> kept;  // (window, line) -> gauge
    int moved = 0;
    for (const bool exact : {true, false}) {
        for (std::size_t w = 0; w < config.windows.size(); ++w) {
            for (const PanelGaugeLine& line : config.windows[w].gauges) {
                if (kept.count({w, line.line})) continue;
                const LineKey key = line_key(config.windows[w], line);
                auto same = std::find_if(before.begin(), before.end(), [&](const Previous& p) {
                    return !p.kept && p.key == key && (!exact || same_place(*p.line, line));
                });
                if (same == before.end()) continue;
                same->kept = true;
                kept[{w, line.line}] = same->gauge;
                if (!exact) ++moved;
            }
        }
    }
    PanelConfig fresh = config;
    for (std::size_t w = 0; w < config.windows.size(); ++w) {
        std::vector<PanelGaugeLine>& lines = fresh.windows[w].gauges;
        std::erase_if(lines, [&](const PanelGaugeLine& line) {
            return kept.count({w, line.line});
        });
    }

    PanelReload reload;
    for (const Previous& p : before) {
        if (p.kept) continue;
        host.remove(p.gauge->instance);
        ++reload.removed;
    }
    previous.window_events.apply(host);

    // A window the previous version showed keeps what it shows now, unless
    // its visible= line changed: load_panel is handed that state to set.
    std::map<std::int32_t, bool> visible_before;
    for (const PanelWindowConfig& window : previous.windows)
        if (window.ident) visible_before.try_emplace(*window.ident, window.visible);
    for (PanelWindowConfig& window : fresh.windows) {
        if (!window.ident) continue;
        auto seen = visible_before.find(*window.ident);
        if (seen != visible_before.end() && seen->second == window.visible)
            window.visible = host.panel_window_visible(*window.ident);
    }

    PanelLayout placed = load_panel(fresh, host);
    reload.placed = static_cast<int>(placed.gauges.size());
    reload.kept = static_cast<int>(kept.size());
    reload.moved = moved;

    // The new layout in the new file's order.
    PanelLayout& layout = reload.layout;
    layout.file = config.file;
    layout.windows = config.windows;
    layout.diagnostics = std::move(placed.diagnostics);
    // Every line that warns, and every gauge of another module, is placed afresh.
    layout.warnings = std::move(placed.warnings);
    layout.placeholders = std::move(placed.placeholders);
    layout.window_events = placed.window_events;
    std::vector<std::string> order;
    for (std::size_t w = 0; w < config.windows.size(); ++w) {
        for (const PanelGaugeLine& line : config.windows[w].gauges) {
            std::string instance;
            if (auto found = kept.find({w, line.line}); found != kept.end()) {
                instance = found->second->instance;
            } else {
                auto made = std::find_if(
                    placed.gauges.begin(), placed.gauges.end(),
                    [&](const PlacedGauge& g) { return g.window == w && g.line == line.line; });
                if (made == placed.gauges.end()) continue;  // not placed: a diagnostic says why
                instance = made->instance;
            }
            layout.gauges.push_back(placed_gauge(line, w, instance));
            order.push_back(instance);
        }
    }
    host.arrange(order);
    reload.diagnostics = layout.diagnostics;
    return reload;
}

}  // namespace kestrel::host
