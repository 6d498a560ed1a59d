// The parameter texts in words, from the gauges' own keys.
#include "host/panel/parameter_guide.h"

#include <algorithm>
#include <sstream>
#include <vector>

#include "host/panel/parameter_keys.h"

namespace kestrel::host {
namespace {

// `text` broken into lines of at most guide_width characters, the first
// beginning with `first`, the others with `rest` (blanks).
std::string wrapped(const std::string& first, const std::string& rest, const std::string& text) {
    std::string out, line = first;
    bool line_has_word = false;
    std::istringstream words(text);
    for (std::string word; words >> word;) {
        if (line_has_word && line.size() + 1 + word.size() > guide_width) {
            out += line + '\n';
            line = rest;
            line_has_word = false;
        }
        if (line_has_word) line += ' ';
        line += word;
        line_has_word = true;
    }
    return out + line + '\n';
}

std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::string key_guide(const ParameterKey& key) {
    std::string out = wrapped("    " + std::string(key.key) + "  ", "       ", key.meaning);
    std::string takes = "takes " + parameter_takes(key);
    if (key.repeats) takes += "; may be given several times, and each counts";
    out += wrapped("       ", "       ", takes);
    if (std::string_view(key.without) != "-")
        out += wrapped("       ", "       ", std::string("without it: ") + key.without);
    return out;
}

struct Group {
    std::span<const ParameterKey> keys;
    std::vector<std::string> gauges;
};

}  // namespace

std::string parameter_guide(std::string_view module, std::span<const std::string> gauges,
                            const PanelConfig* panel) {
    const std::string prefix = std::string(module) + "!";
    std::vector<Group> groups;
    for (const std::string& gauge : gauges) {
        const std::span<const ParameterKey> keys = parameter_keys(gauge);
        if (keys.empty()) continue;
        auto same = std::find_if(groups.begin(), groups.end(), [&](const Group& group) {
            return group.keys.data() == keys.data() && group.keys.size() == keys.size();
        });
        if (same == groups.end())
            groups.push_back({keys, {gauge}});
        else
            same->gauges.push_back(gauge);
    }

    std::string out;
    for (const Group& group : groups) {
        std::string names;
        for (const std::string& gauge : group.gauges)
            names += (names.empty() ? "" : ", ") + prefix + gauge;
        out += wrapped("", "", names);
        if (const char* example = parameter_example(group.gauges.front()))
            out += wrapped("  for example: ", "    ", quoted(example));
        out += "  keys:\n";
        for (const ParameterKey& key : group.keys) out += key_guide(key);
        out += '\n';
    }

    if (!panel) return out;
    for (const PanelWindowConfig& window : panel->windows) {
        for (const PanelGaugeLine& line : window.gauges) {
            if (!line.parameters || parameter_keys(line.gauge).empty()) continue;
            out += wrapped("", "  ",
                           "[" + window.section + "] " + prefix + line.gauge + ", " +
                               quoted(*line.parameters) + ":");
            const ParameterValues values = read_parameter_values(line.gauge, *line.parameters);
            if (values.empty()) out += "    nothing the gauge reads\n";
            for (const auto& [key, value] : values) {
                const ParameterKey* known = parameter_key(line.gauge, key);
                const std::string meaning = known ? known->meaning : "";
                out += wrapped("    " + key + (value.empty() ? "" : "=" + value) + ": ", "       ",
                               meaning);
            }
        }
    }
    return out;
}

}  // namespace kestrel::host
