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

std::string without_path(std::string_view name) {
    std::size_t slash = name.find_last_of("/\\");
    return std::string(slash == std::string_view::npos ? name : name.substr(slash + 1));
}

}  // namespace

std::optional<std::pair<int, int>> read_screen_size(std::string_view text) {
    const std::size_t x = text.find_first_of("xX");
    if (x == std::string_view::npos) return std::nullopt;
    auto side = [](std::string_view digits) -> std::optional<int> {
        if (digits.empty() || digits.size() > 5 ||
            digits.find_first_not_of("0123456789") != std::string_view::npos)
            return std::nullopt;
        const int value = std::stoi(std::string(digits));
        if (value < 1 || value > 16384) return std::nullopt;
        return value;
    };
    auto width = side(text.substr(0, x)), height = side(text.substr(x + 1));
    if (!width || !height) return std::nullopt;
    return std::pair{*width, *height};
}

std::optional<std::size_t> PanelLayout::named_window(std::string_view name) const {
    const std::optional<std::int32_t> ident = panel_identifier(name);
    std::optional<long long> number;
    if (!name.empty() && name.size() < 10 &&
        name.find_first_not_of("0123456789") == std::string_view::npos)
        number = std::stoll(std::string(name));
    for (std::size_t i = 0; i < windows.size(); ++i) {
        const PanelWindowConfig& window = windows[i];
        if (same_text(window.section, name) ||
            (!window.title.empty() && same_text(window.title, name)))
            return i;
        if (ident && window.ident == ident) return i;
    }
    if (number) {
        for (std::size_t i = 0; i < windows.size(); ++i)
            if (windows[i].kind == PanelWindowConfig::Kind::window &&
                std::stoll(windows[i].section.substr(6, 9)) == *number)
                return i;
        for (std::size_t i = 0; i < windows.size(); ++i)
            if (windows[i].ident == *number) return i;
    }
    return std::nullopt;
}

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
                       .warnings = config.warnings,
                       .placeholders = {},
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
                const std::string bare = module_stem(without_path(line.module));
                const std::string hint =
                    same_text(bare, module) ? " (write '" + module + "!" + line.gauge + "')" : "";
                layout.warnings.push_back(
                    {config.file, line.line,
                     "gauge " + quoted(line.gauge) + " is from module " + quoted(line.module) +
                         ", not from " + module + hint +
                         ": it is not placed, and a box of its size stands in its place",
                     Severity::warning});
                layout.placeholders.push_back({.label = line.module + "!" + line.gauge,
                                               .window = index,
                                               .line = line.line,
                                               .x = line.x,
                                               .y = line.y,
                                               .width = line.width,
                                               .height = line.height});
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
    auto by_line = [](const PanelDiagnostic& a, const PanelDiagnostic& b) {
        return a.line < b.line;
    };
    std::stable_sort(layout.diagnostics.begin(), layout.diagnostics.end(), by_line);
    std::stable_sort(layout.warnings.begin(), layout.warnings.end(), by_line);
    layout.window_events.apply(host);
    return layout;
}

}  // namespace kestrel::host
