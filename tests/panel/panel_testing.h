// What the panel tests share: a panel file read from text, and its
// diagnostics as the lines a user sees.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "host/panel/panel_file.h"

namespace kestrel::test {

inline host::PanelConfig parse(const std::string& text) {
    std::istringstream stream(text);
    return host::parse_panel(stream, "test.cfg");
}

inline std::vector<std::string> diagnostics(const std::vector<host::PanelDiagnostic>& found) {
    std::vector<std::string> texts;
    for (const host::PanelDiagnostic& diagnostic : found) texts.push_back(diagnostic.text());
    return texts;
}

}  // namespace kestrel::test
