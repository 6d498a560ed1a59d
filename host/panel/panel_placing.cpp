// Placing a panel's gauges into a Host, and the panel-window events.
#include "host/panel/panel_placing.h"

#include <algorithm>
#include <utility>

#include "host/core/gauge_names.h"
#include "host/core/host_error.h"
#include "host/panel/panel_text.h"

namespace kestrel::host {
namespace {

std::string module_stem(const std::string& path) {
    std::size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

}  // namespace

void PanelWindowEvents::apply(Host& host) {
    applied_ = std::max(applied_, host.forgotten_events());
    for (; applied_ < host.event_count(); ++applied_) {
        const SentEvent& event = host.event(applied_);
        auto window = static_cast<std::int32_t>(event.value);
        if (event.id == open)
            host.set_panel_window_visible(window, true);
        else if (event.id == close)
            host.set_panel_window_visible(window, false);
        else if (event.id == toggle)
            host.set_panel_window_visible(window, !host.panel_window_visible(window));
    }
}

bool PanelLayout::window_visible(const Host& host, std::size_t window) const {
    const PanelWindowConfig& config = windows.at(window);
    return config.ident ? host.panel_window_visible(*config.ident) : config.visible;
}

PlacedGauge placed_gauge(const PanelGaugeLine& line, std::size_t window, std::string instance) {
    return {.instance = std::move(instance),
            .window = window,
            .line = line.line,
            .x = line.x,
            .y = line.y,
            .width = line.width,
            .height = line.height};
}

PanelLayout load_panel(const PanelConfig& config, Host& host) {
    PanelLayout layout{.file = config.file,
                       .windows = config.windows,
                       .gauges = {},
                       .diagnostics = config.diagnostics,
                       .window_events = PanelWindowEvents(host)};
    const std::string module = module_stem(host.module().path());
    for (const PanelWindowConfig& window : config.windows)
        if (window.ident) host.set_panel_window_visible(*window.ident, window.visible);
    for (std::size_t index = 0; index < config.windows.size(); ++index) {
        for (const PanelGaugeLine& line : config.windows[index].gauges) {
            auto problem = [&](std::string message) {
                layout.diagnostics.push_back({config.file, line.line, std::move(message)});
            };
            if (!same_text(line.module, module)) {
                problem("gauge " + quoted(line.gauge) + " is from module " + quoted(line.module) +
                        ", not from " + module + ": it is not placed");
                continue;
            }
            if (!host.module().find(line.gauge)) {
                problem("the module has no gauge named " + quoted(line.gauge) +
                        gauge_did_you_mean(host.module(), line.gauge));
                continue;
            }
            try {
                GaugeInstance& placed = host.place(line.gauge, line.parameters);
                layout.gauges.push_back(placed_gauge(line, index, placed.name));
            } catch (const HostError& error) {
                problem(error.what());
            }
        }
    }
    std::stable_sort(
        layout.diagnostics.begin(), layout.diagnostics.end(),
        [](const PanelDiagnostic& a, const PanelDiagnostic& b) { return a.line < b.line; });
    layout.window_events.apply(host);
    return layout;
}

}  // namespace kestrel::host
