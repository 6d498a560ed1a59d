// What a file given to a command holds, told from its first meaningful line,
// so that a scenario given to a command that takes a panel file, or a panel
// file given to 'run', is answered with the command to use rather than with
// what the wrong reader makes of it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kestrel::host::command_line {

enum class FileKind { unknown, panel, scenario };

// The kind of the file at `path`, from its first line that is neither blank
// nor a comment (// and ; of a panel file, # of a scenario): a [SECTION]
// header is a panel file's, a line that begins with a scenario command
// ("place", "set", "expect") a scenario's. Reads at most the first 64 KiB of a
// regular file; a file that cannot be read, or that begins otherwise, is
// unknown and left to the command's own reader.
FileKind file_kind(const std::string& path);

// "FILE is a scenario: use kestrel-host run FILE" when `path` holds a
// scenario, for a command that takes a panel file; none otherwise.
std::optional<std::string> scenario_given_for_panel(const std::string& path);

// "FILE is a panel file: use kestrel-host render FILE -o PICTURE.png (or
// serve FILE)" when `path` holds a panel file, for 'run'; none otherwise.
std::optional<std::string> panel_given_for_scenario(const std::string& path);

}  // namespace kestrel::host::command_line
