// kestrel-host edit: a panel file's actions read from the words, done in
// order on the file's text (host/panel/panel_edit.h) and saved once.
#include <algorithm>
#include <iostream>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "host/cli/commands.h"
#include "host/cli/file_kind.h"
#include "host/core/host_error.h"
#include "host/core/module_file.h"
#include "host/core/text_file.h"
#include "host/panel/panel_edit.h"

namespace kestrel::host::command_line {
namespace {

std::string pair(int a, int b) { return std::to_string(a) + "," + std::to_string(b); }

std::string in_quotes(std::string_view text) { return "'" + shown_text(text) + "'"; }

// The line said for an action done; `added` names the gauges added, in order.
std::string done(const PanelEdit& edit, std::vector<std::string>::const_iterator& added) {
    switch (edit.kind) {
    case PanelEdit::Kind::move:
        return "moved " + shown_text(edit.gauge) + " to " + pair(edit.x, edit.y);
    case PanelEdit::Kind::resize:
        return "resized " + shown_text(edit.gauge) + " to " + pair(*edit.width, *edit.height);
    case PanelEdit::Kind::add:
        return "added " + shown_text(*added++) + ", " + shown_text(edit.name) + " at " +
               pair(edit.x, edit.y) +
               (edit.width ? " sized " + pair(*edit.width, *edit.height) : std::string());
    case PanelEdit::Kind::remove:
        return "removed " + shown_text(edit.gauge);
    case PanelEdit::Kind::parameters:
        return edit.text.empty() ? "removed the parameter text of " + shown_text(edit.gauge)
                                 : "set the parameter text of " + shown_text(edit.gauge) + " to " +
                                       in_quotes(edit.text);
    case PanelEdit::Kind::window:
        break;
    }
    return edit.text.empty() ? "removed " + shown_text(edit.section) + " " + shown_text(edit.name)
                             : "set " + shown_text(edit.section) + " " + shown_text(edit.name) +
                                   " to " + in_quotes(edit.text);
}

}  // namespace

int run_edit(const Arguments& arguments) {
    const std::string& panel = arguments.operands.at(0);
    if (auto problem = scenario_given_for_panel(panel)) throw UsageError(*problem);
    std::vector<PanelEdit> edits;
    try {
        edits = read_edits(std::span(arguments.operands).subspan(1));
    } catch (const PanelEditError& error) {
        throw UsageError(error.message());
    }
    // A panel file that cannot be read, or a module that cannot be loaded,
    // goes to main as for every command (exit status 1).
    const PanelDocument document = PanelDocument::read(panel);
    // The module only names the gauges an action adds.
    std::vector<std::string> catalogue;
    if (std::any_of(edits.begin(), edits.end(),
                    [](const PanelEdit& edit) { return edit.kind == PanelEdit::Kind::add; })) {
        const ModuleFile module(module_path(arguments));
        for (const GaugeHeader* gauge : module.gauges())
            if (gauge->name) catalogue.emplace_back(gauge->name);
    }
    std::vector<std::string> added;
    try {
        const PanelDocument edited = document.applied_with_catalogue(edits, catalogue, &added);
        if (edited.bytes() != document.bytes()) save_panel_file(panel, edited.bytes());
    } catch (const PanelEditError& error) {
        std::cerr << error.what() << '\n';
        return exit_failed;
    } catch (const HostError& error) {
        std::cerr << error.what() << '\n';
        return exit_failed;
    }
    auto next_added = std::as_const(added).begin();
    for (const PanelEdit& edit : edits) std::cout << done(edit, next_added) << '\n';
    return exit_ok;
}

}  // namespace kestrel::host::command_line
