#include "host/cli/reader.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "host/core/text_file.h"
#include "host/core/vocabulary_names.h"

namespace kestrel::host::command_line {
namespace {

constexpr OptionSpec help_option{.name = "--help", .alias = "-h", .help = "shows this text"};

bool is_help(std::string_view word) {
    return word == help_option.name || word == help_option.alias;
}

// A word that reads as an option: a dash and something after it ("-" alone
// names standard input or output, as an operand).
bool looks_like_option(std::string_view word) { return word.size() > 1 && word[0] == '-'; }

const OptionSpec* find_option(const CommandSpec& command, std::string_view name) {
    for (const OptionSpec& option : command.options)
        for (std::string_view spelling : option_spellings(option))
            if (spelling == name) return &option;
    return nullptr;
}

// A word that is a number, as the VALUE of NAME=VALUE: "120", "-5", "0x10".
bool reads_as_number(const std::string& word) {
    if (word.empty() || std::isspace(static_cast<unsigned char>(word.front()))) return false;
    char* end = nullptr;
    std::strtod(word.c_str(), &end);
    return end == word.c_str() + word.size();
}

// A word in a message, quoted, its control bytes shown as \xNN.
std::string quoted(std::string_view text) { return "'" + shown_text(text) + "'"; }

bool ends_with_folded(std::string_view text, std::string_view end) {
    if (text.size() < end.size()) return false;
    return std::equal(end.begin(), end.end(), text.end() - static_cast<std::ptrdiff_t>(end.size()),
                      [](char a, char b) {
                          return std::tolower(static_cast<unsigned char>(a)) ==
                                 std::tolower(static_cast<unsigned char>(b));
                      });
}

// Whether the last part of a path has an extension ("x.jpg", not "dir.d/x").
bool has_extension(std::string_view path) {
    const std::size_t slash = path.find_last_of("/\\");
    const std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = file.rfind('.');
    return dot != std::string_view::npos && dot != 0 && dot + 1 < file.size();
}

std::optional<std::string> extension_problem(const OptionSpec& option, std::string_view file) {
    if (option.extension.empty() || !has_extension(file) ||
        ends_with_folded(file, option.extension))
        return std::nullopt;
    return std::string(option.name) + ": " + std::string(option.written_as) + "; name it " +
           std::string(option.extension);
}

std::string option_usage(const OptionSpec& option) {
    std::string text(option.name);
    if (!option.value.empty()) text += " " + std::string(option.value);
    if (option.repeats) text += " ...";
    return option.required ? text : "[" + text + "]";
}

}  // namespace

std::optional<std::string> Arguments::value(std::string_view option) const {
    auto found = options.find(option);
    if (found == options.end() || found->second.empty()) return std::nullopt;
    return found->second.back();
}

std::vector<std::string_view> option_spellings(const OptionSpec& option) {
    std::vector<std::string_view> spellings{option.name};
    if (!option.alias.empty()) spellings.push_back(option.alias);
    if (!option.other_alias.empty()) spellings.push_back(option.other_alias);
    return spellings;
}

std::vector<std::string> Arguments::values(std::string_view option) const {
    auto found = options.find(option);
    return found == options.end() ? std::vector<std::string>{} : found->second;
}

Reading read_arguments(const CommandSpec& command, std::span<const std::string> words) {
    // --help wins over whatever else is wrong: it is how one learns what is right.
    for (const std::string& word : words) {
        if (word == "--") break;
        if (is_help(word)) return HelpAsked{};
    }
    Arguments arguments;
    arguments.words.assign(words.begin(), words.end());
    bool options_ended = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (options_ended || !looks_like_option(word)) {
            arguments.operands.push_back(word);
            continue;
        }
        if (word == "--") {
            options_ended = true;
            continue;
        }
        const std::size_t equals = word.find('=');
        const std::string_view name = std::string_view(word).substr(0, equals);
        const OptionSpec* option = find_option(command, name);
        if (!option) {
            std::vector<std::string_view> known;
            for (const OptionSpec& spec : command.options)
                for (std::string_view spelling : option_spellings(spec))
                    if (spelling == spec.name || spelling.starts_with("--"))
                        known.push_back(spelling);
            known.push_back(help_option.name);
            return Problem{"unknown option " + quoted(name) + did_you_mean(name, known)};
        }
        std::vector<std::string>& given = arguments.options[option->name];
        if (!given.empty() && !option->repeats)
            return Problem{quoted(option->name) + " is given twice"};
        if (option->value.empty()) {
            if (equals != std::string::npos)
                return Problem{quoted(option->name) + " takes no value"};
            given.emplace_back();
            continue;
        }
        std::string value;
        if (equals != std::string::npos) {
            value = word.substr(equals + 1);
        } else if (i + 1 < words.size()) {
            value = words[++i];
        } else {
            return Problem{quoted(option->name) + " needs " + std::string(option->needs)};
        }
        if (value.empty())
            return Problem{quoted(option->name) + " needs " + std::string(option->needs)};
        if (option->name_equals_value && value.find('=') == std::string::npos &&
            i + 1 < words.size() && reads_as_number(words[i + 1]))
            return Problem{quoted(std::string(option->name) + " " + value + " " + words[i + 1]) +
                           " is two words: write " +
                           quoted(std::string(option->name) + " " + value + "=" + words[i + 1])};
        if (auto problem = extension_problem(*option, value)) return Problem{*problem};
        given.push_back(std::move(value));
    }
    if (arguments.operands.size() > command.most_operands) {
        const std::string& extra = arguments.operands[command.most_operands];
        if (command.most_operands == 0)
            return Problem{quoted(command.name) + " takes no " +
                           (looks_like_option(extra) ? "such word" : "file") + ", not " +
                           quoted(extra)};
        return Problem{std::string(command.extra_operand) + ", not also " + quoted(extra)};
    }
    if (arguments.operands.size() < command.least_operands)
        return Problem{std::string(command.missing_operand)};
    for (const OptionSpec& option : command.options)
        if (option.required && !arguments.has(option.name))
            return Problem{quoted(command.name) + " needs " +
                           quoted(std::string(option.name) + " " + std::string(option.value))};
    return arguments;
}

std::string usage_line(const CommandSpec& command, std::size_t lead, std::size_t width) {
    const std::string start = std::string(program_name) + " " + std::string(command.name);
    std::vector<std::string> parts;
    if (!command.operands.empty()) parts.emplace_back(command.operands);
    for (const OptionSpec& option : command.options) parts.push_back(option_usage(option));
    std::string text = start;
    std::size_t column = lead + text.size();
    for (const std::string& part : parts) {
        if (width != 0 && column + 1 + part.size() > width && column > lead + start.size()) {
            text += "\n" + std::string(lead + start.size(), ' ');
            column = lead + start.size();
        }
        text += " " + part;
        column += 1 + part.size();
    }
    return text;
}

std::string command_usage(const CommandSpec& command) {
    std::string text = "Usage: " + usage_line(command, 7, 80) + "\n";
    if (!command.summary.empty()) text += "\n" + std::string(command.summary);
    std::vector<std::pair<std::string, std::string_view>> rows;
    for (const OptionSpec& option : command.options) {
        std::vector<std::string_view> spellings = option_spellings(option);
        // The short spelling first.
        std::stable_partition(spellings.begin(), spellings.end(),
                              [](std::string_view spelling) { return spelling.size() == 2; });
        std::string names;
        for (std::string_view spelling : spellings)
            names += (names.empty() ? "" : ", ") + std::string(spelling);
        if (!option.value.empty()) names += " " + std::string(option.value);
        rows.emplace_back(names, option.help);
    }
    rows.emplace_back("-h, --help", help_option.help);
    std::size_t width = 0;
    for (const auto& row : rows) width = std::max(width, row.first.size());
    text += "\nOptions (--option=value or --option value):\n";
    for (const auto& [names, help] : rows)
        text +=
            "  " + names + std::string(width - names.size() + 2, ' ') + std::string(help) + "\n";
    text += "\n" + std::string(exit_status_text);
    return text;
}

std::string usage_hint(const CommandSpec& command) {
    std::string shown = std::string(program_name) + " " + std::string(command.name);
    std::string line = "Usage: " + shown;
    if (!command.operands.empty()) line += " " + std::string(command.operands);
    if (!command.options.empty()) line += " [options]";
    return line + "; see '" + shown + " --help'";
}

}  // namespace kestrel::host::command_line
