#include "host/cli/program.h"

#include <ostream>
#include <vector>

#include "host/cli/manual.h"
#include "host/core/text_file.h"

namespace kestrel::host::command_line {

const CommandSpec help_command{
    .name = "help",
    .operands = "[COMMAND]",
    .summary = "Shows the usage of COMMAND, or of every command.\n",
    .most_operands = 1,
    .extra_operand = "'help' takes one command",
    .as_option = "--help",
    .as_short_option = "-h",
};

namespace {

std::string indented(std::string_view text, std::size_t by) {
    std::string out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        if (!line.empty()) out += std::string(by, ' ') + std::string(line);
        out += '\n';
        start = end + 1;
    }
    return out;
}

std::string program_hint() {
    return "Usage: " + std::string(program_name) + " COMMAND [ARGUMENTS...]; see '" +
           std::string(program_name) + " --help'";
}

int usage_problem(std::ostream& errors, std::string_view problem, const std::string& hint) {
    errors << program_name << ": " << problem << '\n' << hint << '\n';
    return exit_usage;
}

const Command* find_command(std::span<const Command> commands, std::string_view word) {
    for (const Command& command : commands) {
        const CommandSpec& spec = *command.spec;
        if (spec.name == word || (!spec.as_option.empty() && spec.as_option == word) ||
            (!spec.as_short_option.empty() && spec.as_short_option == word))
            return &command;
    }
    return nullptr;
}

bool names_help(std::string_view word) {
    return word == help_command.name || word == help_command.as_option ||
           word == help_command.as_short_option;
}

// "unknown command 'rnu' (did you mean 'run'?)", or the same of an option of
// the program's own.
std::string unknown_word(std::string_view word, std::span<const Command> commands) {
    std::vector<std::string_view> known;
    const bool option = word.starts_with('-');
    for (const Command& command : commands) {
        if (!option)
            known.push_back(command.spec->name);
        else if (!command.spec->as_option.empty())
            known.push_back(command.spec->as_option);
    }
    known.push_back(option ? help_command.as_option : help_command.name);
    return std::string(option ? "unknown option '" : "unknown command '") + shown_text(word) + "'" +
           did_you_mean(word, known);
}

int run_help(std::span<const std::string> words, std::span<const Command> commands,
             std::string_view notes, std::ostream& out, std::ostream& errors) {
    // Every word is a command's name here, spelt as an option too (--version).
    std::vector<std::string> names{"--"};
    names.insert(names.end(), words.begin(), words.end());
    Reading reading = read_arguments(help_command, names);
    if (auto* problem = std::get_if<Problem>(&reading))
        return usage_problem(errors, problem->text, usage_hint(help_command));
    if (std::holds_alternative<HelpAsked>(reading) ||
        std::get<Arguments>(reading).operands.empty()) {
        out << program_usage(commands, notes);
        return exit_ok;
    }
    const std::string& name = std::get<Arguments>(reading).operands.front();
    // The manual page and the shell completion, which the build writes
    // from these (their words are not listed: they are for the build).
    if (name == manual_page_word || name == bash_completion_word) {
        out << (name == manual_page_word ? manual_page(commands, notes)
                                         : bash_completion(commands));
        return exit_ok;
    }
    if (names_help(name)) {
        out << command_usage(help_command);
        return exit_ok;
    }
    const Command* command = find_command(commands, name);
    if (!command) return usage_problem(errors, unknown_word(name, commands), program_hint());
    out << command_usage(*command->spec);
    return exit_ok;
}

}  // namespace

std::string program_usage(std::span<const Command> commands, std::string_view notes) {
    std::string text = "Usage:\n";
    auto add = [&](const CommandSpec& spec) {
        text += "  " + usage_line(spec, 2, 80);
        if (!spec.as_option.empty()) {
            text += "\n  " + std::string(program_name) + " " + std::string(spec.as_option);
            if (!spec.as_short_option.empty())
                text += ", " + std::string(program_name) + " " + std::string(spec.as_short_option);
        }
        text += "\n" + indented(spec.summary, 6);
    };
    for (const Command& command : commands) add(*command.spec);
    add(help_command);
    text +=
        "\nEvery command shows its own usage with --help; an option's value goes after\n"
        "it or after '=' (--out DIR or --out=DIR).\n";
    if (!notes.empty()) text += "\n" + std::string(notes);
    text += "\n" + std::string(exit_status_text);
    return text;
}

int run_program(std::span<const std::string> words, std::span<const Command> commands,
                std::string_view notes, std::ostream& out, std::ostream& errors) {
    if (words.empty()) return usage_problem(errors, "no command given", program_hint());
    const std::string& first = words.front();
    const std::span<const std::string> rest = words.subspan(1);
    if (names_help(first)) return run_help(rest, commands, notes, out, errors);
    const Command* command = find_command(commands, first);
    if (!command) return usage_problem(errors, unknown_word(first, commands), program_hint());
    const CommandSpec& spec = *command->spec;
    Reading reading = read_arguments(spec, rest);
    if (std::holds_alternative<HelpAsked>(reading)) {
        out << command_usage(spec);
        return exit_ok;
    }
    if (auto* problem = std::get_if<Problem>(&reading))
        return usage_problem(errors, problem->text, usage_hint(spec));
    try {
        return command->run(std::get<Arguments>(reading));
    } catch (const UsageError& error) {
        out.flush();
        return usage_problem(errors, error.what(), usage_hint(spec));
    }
}

}  // namespace kestrel::host::command_line
