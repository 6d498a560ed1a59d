// kestrel-host's top level: which command the first word names, and what
// comes back to the user when it names none. A command is one row, its
// CommandSpec and the function that runs it; `help` and its spellings
// (--help, -h) belong to the program itself.
//
//   kestrel-host COMMAND [ARGUMENTS...]
//   kestrel-host help [COMMAND]     (or --help, -h; COMMAND --help)
//   kestrel-host --version          (a command row spelt as an option)
//   kestrel-host help --man | --bash-completion   (for the build)
#pragma once

#include <iosfwd>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "host/cli/reader.h"

namespace kestrel::host::command_line {

inline constexpr int exit_ok = 0;
inline constexpr int exit_failed = 1;
inline constexpr int exit_usage = 2;

struct Command {
    const CommandSpec* spec;
    int (*run)(const Arguments& arguments);
};

// The program's own command: help [COMMAND], also spelt --help and -h.
extern const CommandSpec help_command;

// `help --man` prints the manual page, `help --bash-completion` the bash
// completion (host/cli/manual.h); neither is listed in the usage.
inline constexpr std::string_view manual_page_word = "--man";
inline constexpr std::string_view bash_completion_word = "--bash-completion";

// Thrown by a command for a word the reader let through but the command
// cannot take ("'--set 23' is not TOKEN=VALUE"): answered like the reader's
// own problems, with the command's usage hint and exit status 2.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The usage of the whole program: every command's usage line and summary,
// then `notes` (defaults) and the exit status.
std::string program_usage(std::span<const Command> commands, std::string_view notes);

// Reads the words after the program's name and runs the command they name.
// Usage goes to `out`; a wrong word to `errors` as "kestrel-host: PROBLEM"
// and one line of usage hint, with exit status 2. Whatever else a command
// throws passes through.
int run_program(std::span<const std::string> words, std::span<const Command> commands,
                std::string_view notes, std::ostream& out, std::ostream& errors);

}  // namespace kestrel::host::command_line
