// kestrel-host's manual page and its bash completion, written from the
// commands' tables (host/cli/commands.cpp) that the reader, the usage and
// the hints are made from: `kestrel-host help --man` and `kestrel-host help
// --bash-completion` print them, and the build writes them from there
// (host/cli/CMakeLists.txt).
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "host/cli/program.h"

namespace kestrel::host::command_line {

// kestrel-host(1) in roff (man macros): every command with its usage line,
// its summary and each option, the reading conventions, `notes` and the
// exit status.
std::string manual_page(std::span<const Command> commands, std::string_view notes);

// A bash script that completes kestrel-host's commands, each command's
// options, and the values of those that name a folder (DIR: folders) or a
// file (MODULE, FILE.png: files), the operands being files (help's:
// commands). Sourcing it defines _kestrel_host and `complete`s kestrel-host
// with it.
std::string bash_completion(std::span<const Command> commands);

// What the value of an option is completed with: folders, files, or
// nothing (a number, a size, TOKEN=VALUE).
enum class ValueCompletion { none, folders, files };
ValueCompletion value_completion(const OptionSpec& option);

}  // namespace kestrel::host::command_line
