// The live page's edit mode, on the session's side (serve --edit): edits
// come as the words of `kestrel-host edit` actions, are applied to the
// panel file's text through host/panel/panel_edit.h, and the panel is placed
// again from the edited text at once, so that it keeps running; only a save
// writes the file, and only when the file on disk is still what the session
// last read or wrote.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/host_error.h"
#include "host/core/output_file.h"
#include "host/core/tooltip_text.h"
#include "host/live/gauge_catalogue.h"
#include "host/live/session_internals.h"
#include "host/panel/panel_file.h"
#include "host/panel/parameter_keys.h"

namespace kestrel::host::live {
namespace {

using nlohmann::json;

// The most actions one edit message may carry (an align of the panel's
// every gauge is well within it).
constexpr std::size_t max_actions = 512;

PanelFolder folder_of(const std::filesystem::path& path) {
    const std::filesystem::path folder = path.parent_path();
    return {folder.empty() ? std::string(".") : folder.string()};
}

// UTF-8 as Windows-1252, for the module's reader; none when a character
// has no place in it.
std::optional<std::string> windows1252_of(std::string_view text) {
    std::string bytes = utf8_to_windows1252(text);
    if (windows1252_to_utf8(bytes) != text) return std::nullopt;
    return bytes;
}

// The window keys the property panel edits, as the file writes them in
// `section` (the last line of a key given twice).
json window_keys(const PanelDocument& document, std::string_view section) {
    static constexpr std::string_view keys[] = {"size_mm",          "position", "window_pos",
                                                "window_size",      "visible",  "ident",
                                                "background_color", "file"};
    json found = json::object();
    for (const auto& [key, value] : document.keys_of(section))
        for (std::string_view known : keys)
            if (key.size() == known.size() &&
                std::equal(key.begin(), key.end(), known.begin(), [](char a, char b) {
                    return std::tolower(static_cast<unsigned char>(a)) == b;
                }))
                found[std::string(known)] = windows1252_to_utf8(value);
    return found;
}

}  // namespace

PanelConfig LiveSession::file_config() {
    if (!editing_) return read_panel_file(panel_path_.string());
    Editing& editing = *editing_;
    editing.document = PanelDocument::read(panel_path_);
    editing.loaded = editing.document.bytes();
    editing.changed_on_disk = false;
    return edited_config();
}

PanelConfig LiveSession::edited_config() const {
    std::istringstream text(editing_->document.bytes());
    return parse_panel(text, panel_path_.string(), folder_of(panel_path_));
}

std::optional<LiveSession::Handled> LiveSession::editing_refused(int page) const {
    if (editing_) return std::nullopt;
    return refusal(page, "editing is off: start kestrel-host serve with --edit to edit the panel");
}

std::string LiveSession::edited_message(const std::vector<std::string>& added) const {
    return json{{"type", "edited"},
                {"dirty", editing_->dirty()},
                {"undo", editing_->undo.size()},
                {"redo", editing_->redo.size()},
                {"added", added}}
        .dump(-1, ' ', false, json::error_handler_t::replace);
}

void LiveSession::place_edited(std::vector<std::string> added) {
    reload(edited_config());
    editing_->outgoing.push_back(edited_message(added));
}

LiveSession::Handled LiveSession::on_edit(int page, const Message& message) {
    if (auto refused = editing_refused(page)) return std::move(*refused);
    auto actions = message.fields.find("actions");
    if (actions == message.fields.end() || !actions->is_array() || actions->empty())
        return refusal(page, "'edit' needs a list of actions, each a list of words");
    if (actions->size() > max_actions)
        return refusal(page, "an edit of " + std::to_string(actions->size()) +
                                 " actions is past the limit of " + std::to_string(max_actions));
    std::vector<PanelEdit> edits;
    try {
        for (const json& action : *actions) {
            if (!action.is_array() || action.empty())
                return refusal(page, "an edit action is a list of words");
            std::vector<std::string> words;
            for (const json& word : action) {
                if (!word.is_string()) return refusal(page, "an edit action's words are texts");
                words.push_back(word.get<std::string>());
            }
            std::vector<PanelEdit> read = read_edits(words);
            if (read.size() != 1)
                return refusal(page, "an edit action is one action: '" + words.front() + "'");
            edits.push_back(std::move(read.front()));
        }
    } catch (const PanelEditError& problem) {
        return refusal(page, problem.what());
    }
    std::vector<std::string> names;
    for (const auto* header : host_->module().gauges())
        if (header && header->name) names.emplace_back(header->name);
    std::vector<std::string> added;
    try {
        PanelDocument next = editing_->document.applied_with_catalogue(edits, names, &added);
        if (next.bytes() == editing_->document.bytes()) {
            Handled handled;
            handled.out.push_back({.kind = Outgoing::Kind::text,
                                   .data = edited_message(),
                                   .gauge = -1,
                                   .page = page});
            return handled;
        }
        editing_->undo.push_back(std::move(editing_->document));
        editing_->redo.clear();
        editing_->document = std::move(next);
    } catch (const PanelEditError& problem) {
        return refusal(page, problem.what());
    }
    place_edited(std::move(added));
    return {};
}

// The values come as the form has them (UTF-8); the text is written as the
// module reads it, then applied as a `parameters` edit, which writes it in
// the file's encoding.
LiveSession::Handled LiveSession::on_parameter_values(int page, const Message& message) {
    if (auto refused = editing_refused(page)) return std::move(*refused);
    auto gauge = message.fields.find("gauge");
    auto values = message.fields.find("values");
    if (gauge == message.fields.end() || !gauge->is_string() || values == message.fields.end() ||
        !values->is_array())
        return refusal(page, "'parameter_values' needs a gauge and a list of [key, value] pairs");
    const std::string key = gauge->get<std::string>();
    const std::optional<int> line = editing_->document.line_of(key);
    if (!line)
        return refusal(page, panel_path_.string() + ": the panel has no gauge '" + key + "'");
    std::string name;
    for (const PlacedGauge& placed : layout_.gauges)
        if (placed.line == *line && host_->instance(placed.instance).header &&
            host_->instance(placed.instance).header->name)
            name = host_->instance(placed.instance).header->name;
    if (name.empty())
        return refusal(page, panel_path_.string() + ":" + std::to_string(*line) +
                                 ": the gauge of this line is not placed");
    ParameterValues read;
    for (const json& pair : *values) {
        if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string())
            return refusal(page, "a parameter value is a pair of texts: [key, value]");
        std::optional<std::string> value = windows1252_of(pair[1].get<std::string>());
        if (!value)
            return refusal(page, panel_path_.string() + ":" + std::to_string(*line) +
                                     ": the value of '" + pair[0].get<std::string>() +
                                     "' has a character a parameter text cannot hold");
        read.emplace_back(pair[0].get<std::string>(), std::move(*value));
    }
    std::string text;
    try {
        text = write_parameter_text(name, read);
    } catch (const HostError& problem) {
        return refusal(page,
                       panel_path_.string() + ":" + std::to_string(*line) + ": " + problem.what());
    }
    // The writer's text is Windows-1252; the edit takes UTF-8.
    const json action = json::array({"parameters", key, windows1252_to_utf8(text)});
    const std::string edit = json{{"type", "edit"}, {"actions", json::array({action})}}.dump(
        -1, ' ', false, json::error_handler_t::replace);
    const json parsed = json::parse(edit);
    return on_edit(page, Message{parsed, "edit"});
}

LiveSession::Handled LiveSession::on_history(int page, const Message& message) {
    if (auto refused = editing_refused(page)) return std::move(*refused);
    const bool undo = message.type == "undo";
    std::vector<PanelDocument>& from = undo ? editing_->undo : editing_->redo;
    std::vector<PanelDocument>& to = undo ? editing_->redo : editing_->undo;
    if (from.empty()) {
        Handled handled;
        handled.out.push_back(
            {.kind = Outgoing::Kind::text, .data = edited_message(), .gauge = -1, .page = page});
        return handled;
    }
    to.push_back(std::move(editing_->document));
    editing_->document = std::move(from.back());
    from.pop_back();
    place_edited();
    return {};
}

LiveSession::Handled LiveSession::on_save(int page, const Message&) {
    if (auto refused = editing_refused(page)) return std::move(*refused);
    Editing& editing = *editing_;
    const std::string file = panel_path_.filename().string();
    Handled handled;
    auto answer = [&](const json& reply) {
        handled.out.push_back({.kind = Outgoing::Kind::text,
                               .data = reply.dump(-1, ' ', false, json::error_handler_t::replace),
                               .gauge = -1,
                               .page = page});
    };
    if (!editing.dirty()) {
        // Nothing to write: the file is what the page shows.
        answer({{"type", "saved"}, {"file", file}, {"unchanged", true}});
        return handled;
    }
    try {
        const std::string disk = PanelDocument::read(panel_path_).bytes();
        if (disk != editing.loaded) {
            answer({{"type", "save_refused"},
                    {"message", "the panel file " + file +
                                    " changed on disk since the page loaded it: nothing was "
                                    "written; reload it from disk to edit it again"},
                    {"lines", differing_lines(editing.loaded, disk)}});
            return handled;
        }
        const std::filesystem::path backup = panel_path_.string() + ".bak";
        if (!editing.backup_made) {
            write_output_file(backup, editing.loaded, nullptr, "copy of the panel file");
            editing.backup_made = true;
        }
        save_panel_file(panel_path_, editing.document.bytes());
        editing.loaded = editing.document.bytes();
        editing.changed_on_disk = false;
        answer({{"type", "saved"}, {"file", file}, {"backup", backup.filename().string()}});
        editing.outgoing.push_back(edited_message());
    } catch (const HostError& problem) {
        return refusal(page, problem.what());
    }
    return handled;
}

LiveSession::Handled LiveSession::on_discard(int page, const Message&) {
    if (auto refused = editing_refused(page)) return std::move(*refused);
    editing_->undo.clear();
    editing_->redo.clear();
    std::error_code ignored;
    panel_time_ = std::filesystem::last_write_time(panel_path_, ignored);
    reload();
    editing_->outgoing.push_back(edited_message());
    return {};
}

LiveSession::Handled LiveSession::on_catalogue(int page, const Message&) {
    if (auto refused = editing_refused(page)) return std::move(*refused);
    try {
        if (editing_->catalogue.empty()) editing_->catalogue = catalogue_message(options_.module);
    } catch (const HostError& problem) {
        return refusal(page, problem.what());
    }
    Handled handled;
    handled.out.push_back(
        {.kind = Outgoing::Kind::text, .data = editing_->catalogue, .gauge = -1, .page = page});
    return handled;
}

void LiveSession::add_editing_fields(json& layout) const {
    layout["edit"] = editing_ != nullptr;
    if (!editing_) return;
    const PanelDocument& document = editing_->document;
    const std::string module = std::filesystem::path(options_.module).stem().string();
    // The parameter texts as the file writes them, by line (the module may
    // have changed its own copy).
    std::map<int, std::string> texts;
    std::istringstream bytes(document.bytes());
    for (const PanelWindowConfig& window : parse_panel(bytes, panel_path_.string()).windows)
        for (const PanelGaugeLine& line : window.gauges)
            if (line.parameters && !line.parameters->empty()) texts[line.line] = *line.parameters;
    json& gauges = layout["gauges"];
    for (std::size_t i = 0; i < layout_.gauges.size() && i < gauges.size(); ++i) {
        const PlacedGauge& placed = layout_.gauges[i];
        json& entry = gauges[i];
        if (auto key = document.gauge_at_line(placed.line)) entry["key"] = *key;
        entry["module"] = module;
        const GaugeInstance& instance = host_->instance(placed.instance);
        if (auto found = texts.find(placed.line); found != texts.end()) {
            const std::string& text = found->second;
            entry["parameters"] = windows1252_to_utf8(text);
            // What the form shows: the values as the module reads them.
            json values = json::array();
            if (instance.header && instance.header->name)
                for (const auto& [key, value] : read_parameter_values(instance.header->name, text))
                    values.push_back({key, windows1252_to_utf8(value)});
            entry["values"] = std::move(values);
        }
        if (geometry_known_ && i < geometry_.pictures.size()) {
            const int picture_width = geometry_.pictures[i].width;
            const int picture_height = geometry_.pictures[i].height;
            const int width = placed.width.value_or(picture_width);
            const int height = placed.height.value_or(
                placed.width && picture_width > 0
                    ? static_cast<int>(
                          std::lround(static_cast<double>(width) * picture_height / picture_width))
                    : picture_height);
            entry["place"] = {placed.x, placed.y, width, height};
        }
    }
    json& windows = layout["windows"];
    for (std::size_t i = 0; i < layout_.windows.size() && i < windows.size(); ++i) {
        const PanelWindowConfig& window = layout_.windows[i];
        json& entry = windows[i];
        entry["own"] = {window.own_width().value_or(0), window.own_height().value_or(0)};
        entry["keys"] = window_keys(document, window.section);
    }
}

}  // namespace kestrel::host::live
