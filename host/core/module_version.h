// The version resource a module carries (type 16, id 1), read from the loaded
// module through the shared resource reader: its fixed numbers (FILEVERSION,
// PRODUCTVERSION) and the texts of its string table.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/core/module_file.h"

namespace kestrel::host {

struct ModuleVersion {
    std::array<std::uint16_t, 4> file{};                       // FILEVERSION a, b, c, d
    std::array<std::uint16_t, 4> product{};                    // PRODUCTVERSION
    std::vector<std::pair<std::string, std::string>> strings;  // "ProductVersion", "1.0.0"

    // The text of a string of the table, or none.
    std::optional<std::string> string(std::string_view key) const;
};

// Reads a version resource's bytes (the VS_VERSIONINFO tree, UTF-16 keys);
// none when they are not one. Texts outside ASCII come out as UTF-8.
std::optional<ModuleVersion> read_version_resource(std::span<const std::uint8_t> bytes);

// The loaded module's version resource, or none when it carries none.
std::optional<ModuleVersion> module_version(const ModuleFile& module);

// "1.0.0.0"
std::string dotted(const std::array<std::uint16_t, 4>& numbers);

}  // namespace kestrel::host
