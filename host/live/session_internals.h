// The live session's inner parts, for its own files alone (live_session.cpp,
// live_editing.cpp): a page's message as the handlers take it, what a handler
// makes of it, and the editing state of serve --edit.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "host/live/live_session.h"
#include "host/panel/panel_edit.h"

namespace kestrel::host::live {

// A parsed message: its fields and its type.
struct LiveSession::Message {
    const nlohmann::json& fields;
    const std::string& type;

    // A finite number field, or none.
    std::optional<double> number(const char* name) const;
    // The boolean "on", or none.
    std::optional<bool> on() const {
        auto found = fields.find("on");
        if (found == fields.end() || !found->is_boolean()) return std::nullopt;
        return found->get<bool>();
    }
};

// What a handler made of a message: an action for the host (applied and
// recorded by handle()), what goes back to the page, and what the session
// notes once the action is applied.
struct LiveSession::Handled {
    std::optional<Action> action{};
    std::vector<Outgoing> out{};
    std::function<void(const Applied&)> then{};
};

// The edited panel: the text the panel is placed from, the file's bytes as
// the session last read or wrote them, and the steps to undo and redo.
struct LiveSession::Editing {
    PanelDocument document;
    std::string loaded;
    std::vector<PanelDocument> undo;    // newest last
    std::vector<PanelDocument> redo;    // newest last
    bool backup_made = false;           // the .bak of this session is written
    bool changed_on_disk = false;       // said once while edits are unsaved
    std::string catalogue;              // the palette's message, made when first asked
    std::vector<std::string> outgoing;  // texts for every page, with the next cycle

    bool dirty() const { return document.bytes() != loaded; }
};

}  // namespace kestrel::host::live
