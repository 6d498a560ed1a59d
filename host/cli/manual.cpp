#include "host/cli/manual.h"

#include <vector>

#include "host/cli/commands.h"

namespace kestrel::host::command_line {
namespace {

// Text for roff's filled paragraphs: a backslash and a minus written as
// roff reads them, and a line that would start with a control character
// made text.
std::string roff_text(std::string_view text) {
    std::string out;
    bool line_start = true;
    for (char c : text) {
        if (line_start && (c == '.' || c == '\'')) out += "\\&";
        line_start = c == '\n';
        if (c == '\\')
            out += "\\e";
        else if (c == '-')
            out += "\\-";
        else
            out += c;
    }
    return out;
}

std::string bold(std::string_view text) { return "\\fB" + roff_text(text) + "\\fR"; }
std::string italic(std::string_view text) { return "\\fI" + roff_text(text) + "\\fR"; }

// "[MODULE]", "PANEL ACTION...": the words in italics, the brackets not.
std::string operands_roff(std::string_view operands) {
    std::string out, word;
    auto flush = [&] {
        if (!word.empty()) out += italic(word);
        word.clear();
    };
    for (char c : operands) {
        if (c == '[' || c == ']' || c == ' ') {
            flush();
            out += c;
        } else {
            word += c;
        }
    }
    flush();
    return out;
}

std::string option_roff(const OptionSpec& option) {
    std::string text = bold(option.name);
    if (!option.value.empty()) text += "\\ " + italic(option.value);
    if (option.repeats) text += "\\ ...";
    return option.required ? text : "[" + text + "]";
}

// The command's usage line, one filled paragraph.
std::string synopsis(const CommandSpec& command) {
    std::string text = bold(std::string(program_name) + " " + std::string(command.name));
    if (!command.operands.empty()) text += " " + operands_roff(command.operands);
    for (const OptionSpec& option : command.options) text += " " + option_roff(option);
    return text + "\n";
}

// A summary: its lines filled, save those that start with a blank (a table
// of its own, as edit's actions), which are kept as they are.
std::string summary_roff(std::string_view summary) {
    std::string out;
    bool kept = false;
    std::size_t start = 0;
    while (start < summary.size()) {
        std::size_t end = summary.find('\n', start);
        if (end == std::string_view::npos) end = summary.size();
        const std::string_view line = summary.substr(start, end - start);
        const bool as_is = line.starts_with(' ');
        if (as_is != kept) out += as_is ? ".nf\n" : ".fi\n";
        kept = as_is;
        out += roff_text(line) + "\n";
        start = end + 1;
    }
    if (kept) out += ".fi\n";
    return out;
}

std::string command_section(const CommandSpec& command) {
    std::string text = ".SS " + roff_text(command.name) + "\n.PP\n" + synopsis(command);
    if (!command.as_option.empty()) {
        text += ".br\n" + bold(std::string(program_name) + " " + std::string(command.as_option));
        if (!command.as_short_option.empty())
            text +=
                ", " + bold(std::string(program_name) + " " + std::string(command.as_short_option));
        text += "\n";
    }
    if (!command.summary.empty()) text += ".PP\n" + summary_roff(command.summary);
    for (const OptionSpec& option : command.options) {
        text += ".TP\n";
        std::string names;
        for (std::string_view spelling : option_spellings(option))
            names += (names.empty() ? "" : ", ") + bold(spelling);
        if (!option.value.empty()) names += " " + italic(option.value);
        text += names + "\n" + roff_text(option.help) + "\n";
    }
    return text;
}

// The words of a bash list: "--out --module".
std::string joined(const std::vector<std::string_view>& words) {
    std::string text;
    for (std::string_view word : words) text += (text.empty() ? "" : " ") + std::string(word);
    return text;
}

// A case pattern of an option's spellings: "-o|--out|--output".
std::string spelling_pattern(const OptionSpec& option) {
    std::string text;
    for (std::string_view spelling : option_spellings(option))
        text += (text.empty() ? "" : "|") + std::string(spelling);
    return text;
}

}  // namespace

ValueCompletion value_completion(const OptionSpec& option) {
    if (option.value.empty()) return ValueCompletion::none;
    if (option.value == "DIR") return ValueCompletion::folders;
    if (option.value == "MODULE" || option.value.starts_with("FILE")) return ValueCompletion::files;
    return ValueCompletion::none;
}

std::string manual_page(std::span<const Command> commands, std::string_view notes) {
    std::string page =
        ".\\\" kestrel-host(1), written by 'kestrel-host help --man' from the commands'\n"
        ".\\\" tables (host/cli/commands.cpp): change those, not this.\n"
        ".TH KESTREL\\-HOST 1 \"\" \"" +
        roff_text(std::string(program_name) + " " + std::string(host_version())) +
        "\" \"Kestrel Instruments\"\n"
        ".nh\n"
        ".ad l\n"
        ".SH NAME\n" +
        roff_text(program_name) +
        " \\- the reference host of the Kestrel Instruments gauge module\n"
        ".SH SYNOPSIS\n";
    page += ".PP\n" + bold(program_name) + " " + italic("COMMAND") + " [" + italic("ARGUMENTS...") +
            "]\n";
    for (const Command& command : commands) page += ".br\n" + synopsis(*command.spec);
    page += ".br\n" + synopsis(help_command);
    page += ".SH DESCRIPTION\n" +
            roff_text(
                "kestrel-host stands in for the flight simulator that loads the gauge module\n"
                "Kestrel_Instr.gau: it loads the module, hands it the host services, places\n"
                "gauges by name, refreshes host variables, runs the update cycle, routes clicks\n"
                "to mouse areas, builds tooltips and records every event the module sends. It\n"
                "runs scenario files, draws panel files into PNG pictures, serves a panel live\n"
                "to a browser, edits panel files and writes the reference of every gauge.\n") +
            ".PP\n" +
            roff_text(
                "Every command reads its words the same way: an option's value goes after it or\n"
                "after '=' (--out DIR or --out=DIR), '--' ends the options, and -h or --help\n"
                "anywhere shows that command's usage alone. A wrong word is answered on\n"
                "standard error with the problem and one line of usage; a near miss is answered\n"
                "with the nearest known name.\n");
    if (!notes.empty()) page += ".PP\n" + roff_text(notes);
    page += ".SH COMMANDS\n";
    for (const Command& command : commands) page += command_section(*command.spec);
    page += command_section(help_command);
    page += ".PP\nEvery command also takes:\n.TP\n" + bold("-h") + ", " + bold("--help") +
            "\nshows the command's usage\n";
    page += ".SH \"EXIT STATUS\"\n" + roff_text(exit_status_text);
    page += ".SH \"SEE ALSO\"\n" +
            roff_text(
                "The project's README.md and docs/command-line.md; docs/scenarios.md for the\n"
                "scenario language, docs/panel-files.md for what the panel reader takes.\n");
    return page;
}

std::string bash_completion(std::span<const Command> commands) {
    std::vector<std::string_view> names, program_options;
    for (const Command& command : commands) {
        names.push_back(command.spec->name);
        if (!command.spec->as_option.empty()) program_options.push_back(command.spec->as_option);
        if (!command.spec->as_short_option.empty())
            program_options.push_back(command.spec->as_short_option);
    }
    names.push_back(help_command.name);
    program_options.push_back(help_command.as_option);
    program_options.push_back(help_command.as_short_option);

    std::string script =
        "# bash completion of kestrel-host, written by 'kestrel-host help --bash-completion'\n"
        "# from the commands' tables (host/cli/commands.cpp): change those, not this.\n"
        "_kestrel_host() {\n"
        "    local cur=${COMP_WORDS[COMP_CWORD]} prev='' option=''\n"
        "    ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}\n"
        "    # bash breaks --option=value into '--option' '=' 'value'\n"
        "    if [[ $cur == = ]]; then\n"
        "        option=$prev\n"
        "        cur=''\n"
        "    elif [[ $prev == = ]] && ((COMP_CWORD > 2)); then\n"
        "        option=${COMP_WORDS[COMP_CWORD - 2]}\n"
        "    elif [[ $prev == -* ]]; then\n"
        "        option=$prev\n"
        "    fi\n"
        "    COMPREPLY=()\n"
        "    if ((COMP_CWORD == 1)); then\n"
        "        if [[ $cur == -* ]]; then\n"
        "            mapfile -t COMPREPLY < <(compgen -W '" +
        joined(program_options) +
        "' -- \"$cur\")\n"
        "        else\n"
        "            mapfile -t COMPREPLY < <(compgen -W '" +
        joined(names) +
        "' -- \"$cur\")\n"
        "        fi\n"
        "        return 0\n"
        "    fi\n"
        "    local command=${COMP_WORDS[1]} options='' operands=files\n"
        "    case $command in\n";
    for (const Command& command : commands) {
        const CommandSpec& table = *command.spec;
        std::string pattern(table.name);
        if (!table.as_option.empty()) pattern += "|" + std::string(table.as_option);
        if (!table.as_short_option.empty()) pattern += "|" + std::string(table.as_short_option);
        std::vector<std::string_view> options;
        for (const OptionSpec& option : table.options)
            for (std::string_view spelling : option_spellings(option))
                if (spelling.starts_with("--")) options.push_back(spelling);
        options.push_back("--help");
        script += "    " + pattern + ")\n";
        // The options that take a value, by what completes it.
        std::string folders, files, nothing;
        for (const OptionSpec& option : table.options) {
            if (option.value.empty()) continue;
            const ValueCompletion completion = value_completion(option);
            std::string& into = completion == ValueCompletion::folders ? folders
                                : completion == ValueCompletion::files ? files
                                                                       : nothing;
            into += (into.empty() ? "" : "|") + spelling_pattern(option);
        }
        if (!folders.empty() || !files.empty() || !nothing.empty()) {
            script += "        case $option in\n";
            if (!folders.empty())
                script += "        " + folders +
                          ")\n"
                          "            mapfile -t COMPREPLY < <(compgen -d -- \"$cur\")\n"
                          "            return 0\n"
                          "            ;;\n";
            if (!files.empty())
                script += "        " + files +
                          ")\n"
                          "            mapfile -t COMPREPLY < <(compgen -f -- \"$cur\")\n"
                          "            return 0\n"
                          "            ;;\n";
            if (!nothing.empty())
                script += "        " + nothing +
                          ")\n"
                          "            return 0\n"
                          "            ;;\n";
            script += "        esac\n";
        }
        script += "        options='" + joined(options) + "'\n";
        if (table.most_operands == 0) script += "        operands=''\n";
        script += "        ;;\n";
    }
    script += "    " + std::string(help_command.name) + "|" + std::string(help_command.as_option) +
              "|" + std::string(help_command.as_short_option) +
              ")\n"
              "        options='--help'\n"
              "        operands=commands\n"
              "        ;;\n"
              "    *)\n"
              "        return 0\n"
              "        ;;\n"
              "    esac\n"
              "    if [[ $cur == -* ]]; then\n"
              "        mapfile -t COMPREPLY < <(compgen -W \"$options\" -- \"$cur\")\n"
              "    elif [[ $operands == files ]]; then\n"
              "        mapfile -t COMPREPLY < <(compgen -f -- \"$cur\")\n"
              "    elif [[ $operands == commands ]]; then\n"
              "        mapfile -t COMPREPLY < <(compgen -W '" +
              joined(names) +
              "' -- \"$cur\")\n"
              "    fi\n"
              "    return 0\n"
              "}\n"
              "complete -o filenames -F _kestrel_host kestrel-host\n";
    return script;
}

}  // namespace kestrel::host::command_line
