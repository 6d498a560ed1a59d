#include "host/cli/file_kind.h"

#include <filesystem>
#include <fstream>

#include "host/cli/reader.h"
#include "host/core/text_file.h"
#include "host/scenario/scenario.h"

namespace kestrel::host::command_line {
namespace {

constexpr std::size_t looked_at_bytes = 64 * 1024;

std::string_view trimmed(std::string_view line) {
    const std::size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const std::size_t last = line.find_last_not_of(" \t\r");
    return line.substr(first, last - first + 1);
}

FileKind kind_of_line(std::string_view line) {
    if (line.starts_with('['))
        return line.find(']') != std::string_view::npos ? FileKind::panel : FileKind::unknown;
    const std::string_view word = line.substr(0, line.find_first_of(" \t"));
    return is_scenario_command(word) ? FileKind::scenario : FileKind::unknown;
}

}  // namespace

FileKind file_kind(const std::string& path) {
    std::error_code failed;
    if (!std::filesystem::is_regular_file(path, failed)) return FileKind::unknown;
    std::ifstream file(path, std::ios::binary);
    if (!file) return FileKind::unknown;
    std::string start(looked_at_bytes, '\0');
    file.read(start.data(), static_cast<std::streamsize>(start.size()));
    start.resize(static_cast<std::size_t>(file.gcount()));
    std::string_view text = start;
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);  // a UTF-8 byte-order mark
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        // A line cut off by the end of what is read is not looked at.
        if (end == std::string_view::npos && start.size() == looked_at_bytes)
            return FileKind::unknown;
        const std::string_view line = trimmed(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line.starts_with("//") || line.starts_with(';') ||
            line.starts_with('#'))
            continue;
        return kind_of_line(line);
    }
    return FileKind::unknown;
}

std::optional<std::string> scenario_given_for_panel(const std::string& path) {
    if (file_kind(path) != FileKind::scenario) return std::nullopt;
    return shown_text(path) + " is a scenario: use " + std::string(program_name) + " run " +
           shown_text(path);
}

std::optional<std::string> panel_given_for_scenario(const std::string& path) {
    if (file_kind(path) != FileKind::panel) return std::nullopt;
    return shown_text(path) + " is a panel file: use " + std::string(program_name) + " render " +
           shown_text(path) + " -o PICTURE.png (or serve " + shown_text(path) + ")";
}

}  // namespace kestrel::host::command_line
