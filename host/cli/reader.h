// The one reader of kestrel-host's command line. Every command is described
// by a CommandSpec (its operands and a table of options); the same reader
// takes each command's words, and the same texts come out of it: the
// command's usage for --help, the one-line hint after a wrong word, and the
// usage of the whole program.
//
// Conventions every command follows:
//   --option value and --option=value alike (a short option also as -o=value);
//   -h and --help anywhere before "--": the command's usage, exit status 0;
//   "--" ends the options, every word after it is an operand;
//   a flag takes no value, and no option is given twice unless it repeats;
//   a NAME=VALUE option given as two words ("--set NAME 120") is answered
//   with the one word to write;
//   an option that names a file written in one format (PNG, WAVE) refuses a
//   name with another extension; a name without one (/dev/stdout) is kept;
//   an unknown option or command is answered with the nearest known name
//   when it is a near miss ("did you mean '--module'?").
#pragma once

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "host/core/nearest_name.h"

namespace kestrel::host::command_line {

inline constexpr std::string_view program_name = "kestrel-host";

// The exit status every command ends with, as every usage states it.
inline constexpr std::string_view exit_status_text =
    "Exit status: 0 done; 1 a file or module that cannot be read or loaded,\n"
    "nothing to draw, or a check that fails (a scenario's expectation, a\n"
    "caption, a panel line in error); 2 a usage mistake: a wrong or missing\n"
    "word, or a file given to the wrong command (a scenario to render).\n";

struct OptionSpec {
    std::string_view name;              // "--module", or "-o" for a short option
    std::string_view alias = {};        // another spelling: "--out", "-V"
    std::string_view other_alias = {};  // a third spelling: "--output"
    std::string_view value = {};        // what the value is called: "MODULE"; empty for a flag
    std::string_view needs = {};        // "'--module' needs " + this when the value is missing
    std::string_view help = {};         // one line of the command's usage
    bool repeats = false;               // may be given more than once (--set)
    bool required = false;              // the command needs it
    // The value is NAME=VALUE in one word: "--set NAME 120" is answered with
    // "write NAME=120".
    bool name_equals_value = false;
    // A file written in one format: its extension (".png") and what is
    // written ("the picture is written as PNG").
    std::string_view extension = {};
    std::string_view written_as = {};
};

struct CommandSpec {
    std::string_view name;           // "run"
    std::string_view operands = {};  // as the usage shows them: "FILE...", "[MODULE]"
    std::string_view summary = {};   // the description under the usage line
    std::span<const OptionSpec> options = {};
    std::size_t least_operands = 0;
    std::size_t most_operands = 0;
    std::string_view missing_operand = {};  // the problem when fewer are given
    std::string_view extra_operand = {};  // the problem when more: "'render' takes one panel file"
    // The command spelt as an option of the program: "--version", "-V".
    std::string_view as_option = {};
    std::string_view as_short_option = {};
};

// A command's words as read: its operands in order and each option's values
// under the option's name (a flag has one empty value).
struct Arguments {
    std::vector<std::string> words;  // as given, for a command that reads them itself
    std::vector<std::string> operands;
    std::map<std::string_view, std::vector<std::string>, std::less<>> options;

    bool has(std::string_view option) const { return options.contains(option); }
    // The option's (last) value, or none when it is not given.
    std::optional<std::string> value(std::string_view option) const;
    // Every value of a repeated option, in order.
    std::vector<std::string> values(std::string_view option) const;
};

// What the reader makes of a command's words: the arguments, a request for
// the command's usage, or what is wrong with them.
struct HelpAsked {};
struct Problem {
    std::string text;
};
using Reading = std::variant<Arguments, HelpAsked, Problem>;

Reading read_arguments(const CommandSpec& command, std::span<const std::string> words);

// "kestrel-host run FILE... [--module MODULE] [--audio FILE.wav] [--out DIR]",
// broken into lines of at most `width` columns (0: one line) when it starts
// at column `lead`, each further line aligned after the command's name.
std::string usage_line(const CommandSpec& command, std::size_t lead = 0, std::size_t width = 0);
// The command's usage: the usage line, its summary, one line an option and
// the exit status.
std::string command_usage(const CommandSpec& command);
// "Usage: kestrel-host run FILE... [options]; see 'kestrel-host run --help'"
std::string usage_hint(const CommandSpec& command);

// The spellings of an option: its name, then its aliases, if any.
std::vector<std::string_view> option_spellings(const OptionSpec& option);

}  // namespace kestrel::host::command_line
