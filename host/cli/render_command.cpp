// kestrel-host render: arguments, then place, set, update, draw, write.
#include "host/cli/render_command.h"

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <ostream>
#include <set>

#include "host/cli/commands.h"
#include "host/cli/file_kind.h"
#include "host/core/host_error.h"
#include "host/core/module_file.h"
#include "host/core/text_file.h"
#include "host/core/variables.h"
#include "host/core/vocabulary_names.h"
#include "host/panel/panel_placing.h"
#include "host/render/panel_drawing.h"
#include "host/render/png_file.h"
#include "host/scenario/actions.h"
#include "kestrel/host_vocabulary.h"

namespace kestrel::host::render {
namespace {

// The target of a --set, read as scenarios read variables (actions.h).
std::variant<Variable, std::string> setting_target(const std::string& setting,
                                                   const std::string& target) {
    try {
        return read_variable(target);
    } catch (const LineFailure& failure) {
        std::string_view digits = target;
        if (digits.starts_with('-') || digits.starts_with('+')) digits.remove_prefix(1);
        if (!digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos)
            return "the token of '--set " + setting + "' is out of range (" +
                   std::to_string(min_token) + " to " + std::to_string(max_token) + ")";
        return "'--set " + setting + "': " + failure.message;
    }
}

// Whether every gauge lies in a hidden window or wholly outside its window.
bool none_shown(Host& host, const PanelLayout& panel, BitmapSource& bitmaps) {
    if (!panel.placeholders.empty()) return false;  // they show where gauges would
    PanelGeometry geometry;
    try {
        geometry = panel_geometry(host, panel, bitmaps);
    } catch (const HostError&) {
        return false;  // drawing says why
    }
    for (std::size_t i = 0; i < panel.gauges.size() && i < geometry.gauges.size(); ++i) {
        const std::optional<CanvasRect>& window = geometry.windows.at(panel.gauges[i].window);
        if (!window) continue;
        const CanvasRect& gauge = geometry.gauges[i];
        if (gauge.x < window->x + window->width && window->x < gauge.x + gauge.width &&
            gauge.y < window->y + window->height && window->y < gauge.y + gauge.height)
            return false;
    }
    return true;
}

}  // namespace

std::variant<RenderRequest, std::string> render_request(const command_line::Arguments& arguments) {
    RenderRequest request;
    request.panel = arguments.operands.at(0);
    request.output = arguments.value("-o").value_or("");
    request.night = arguments.has("--night");
    request.show_areas = arguments.has("--show-areas");
    request.module = arguments.value("--module");
    if (auto problem = command_line::read_screen_options(arguments, request.screen))
        return *problem;
    for (const std::string& setting : arguments.values("--set")) {
        std::size_t equals = setting.rfind('=');
        if (equals == std::string::npos || equals == 0)
            return "'--set " + setting + "' is not TOKEN=VALUE";
        std::string target = setting.substr(0, equals);
        std::optional<double> value = parse_number(std::string_view(setting).substr(equals + 1));
        if (!value) return "the value of '--set " + setting + "' is not a number";
        auto variable = setting_target(setting, target);
        if (auto* problem = std::get_if<std::string>(&variable)) return *problem;
        VariableSetting parsed{std::get<Variable>(std::move(variable)), *value};
        request.settings.push_back(std::move(parsed));
    }
    return request;
}

std::variant<RenderRequest, std::string> parse_render_arguments(
    const std::vector<std::string>& arguments) {
    command_line::Reading reading =
        command_line::read_arguments(command_line::render_command, arguments);
    if (auto* problem = std::get_if<command_line::Problem>(&reading)) return problem->text;
    if (std::holds_alternative<command_line::HelpAsked>(reading))
        return std::string("'--help' asks for the usage, not a picture");
    return render_request(std::get<command_line::Arguments>(reading));
}

int run_render(const RenderRequest& request, std::ostream& out, std::ostream& errors) {
    Host host(request.module ? *request.module : default_module_path());
    // The host's own mix: gauges never open the machine's sound device.
    host.capture_audio();
    PanelLayout panel = load_panel(read_panel_file(request.panel), host);
    panel.screen = request.screen;
    std::vector<PanelDiagnostic> said = panel.diagnostics;
    said.insert(said.end(), panel.warnings.begin(), panel.warnings.end());
    std::stable_sort(
        said.begin(), said.end(),
        [](const PanelDiagnostic& a, const PanelDiagnostic& b) { return a.line < b.line; });
    for (const PanelDiagnostic& diagnostic : said) errors << diagnostic.text() << '\n';
    ActionContext context;
    for (const VariableSetting& setting : request.settings)
        apply(host, action::Set{.variable = setting, .value = setting.value}, context);
    // What the placed gauges read in their update, to tell a --set that moves
    // nothing.
    std::set<std::int32_t> tokens_read;
    std::set<std::string> values_read;
    host.observe_reads({.variable = [&](std::int32_t token) { tokens_read.insert(token); },
                        .calculator_code =
                            [&](std::string_view code) {
                                if (auto name = calculator_code_value_name(code))
                                    values_read.insert(std::string(*name));
                            }});
    host.update();
    host.observe_reads({});
    for (const VariableSetting& setting : request.settings) {
        const bool read = setting.token ? tokens_read.contains(*setting.token)
                                        : values_read.contains(setting.name);
        if (read) continue;
        std::string shown = setting.token ? std::to_string(*setting.token) : setting.name;
        if (setting.token)
            if (const VocabularyEntry* entry =
                    find_entry(token_entries, static_cast<std::uint32_t>(*setting.token)))
                shown = std::string(entry->name) + " (" + shown + ")";
        errors << "kestrel-host: warning: --set " << shown_text(shown)
               << ": no gauge of the panel reads it, so it changes nothing in the picture\n";
    }
    panel.window_events.apply(host);
    ModuleBitmaps bitmaps(host.module().resource_handle(), host.module().path());
    FontLibrary fonts;
    if (panel.gauges.empty() && panel.placeholders.empty()) {
        errors << "kestrel-host: warning: " << request.panel
               << ": the panel places no gauge: the picture shows its windows only\n";
    } else if (none_shown(host, panel, bitmaps)) {
        errors << "kestrel-host: warning: " << request.panel
               << ": no gauge lies inside a shown window: the picture shows none\n";
    }
    Image picture =
        draw_panel(host, panel, bitmaps, fonts,
                   {.gauges = {.night = request.night}, .show_areas = request.show_areas});
    write_png(picture, request.output);
    out << request.output << ": " << picture.width() << " x " << picture.height() << " pixels, "
        << panel.gauges.size() << (panel.gauges.size() == 1 ? " gauge" : " gauges") << '\n';
    return panel.diagnostics.empty() ? 0 : 1;
}

}  // namespace kestrel::host::render

namespace kestrel::host::command_line {

int run_render(const Arguments& arguments) {
    if (auto problem = scenario_given_for_panel(arguments.operands.at(0)))
        throw UsageError(*problem);
    auto request = render::render_request(arguments);
    if (auto* problem = std::get_if<std::string>(&request)) throw UsageError(*problem);
    return render::run_render(std::get<render::RenderRequest>(request), std::cout, std::cerr);
}

}  // namespace kestrel::host::command_line
