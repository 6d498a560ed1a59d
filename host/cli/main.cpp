// kestrel-host, the reference host's command line: lists a module's gauges,
// runs scenario files against a module, each file on a freshly loaded one,
// renders a panel file into a PNG picture, draws the gauge reference of every
// gauge, plays the demonstration, serves the live panel to a browser, edits
// a panel file in place, and tells its own and the module's versions. What each command takes is in
// host/cli/commands.cpp, the one reader of them all in host/cli/reader.h, and
// each command's code in host/cli/<command>_command.cpp.
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "host/cli/commands.h"
#include "host/cli/program.h"
#include "host/core/host_error.h"

namespace {

using kestrel::host::HostError;
using kestrel::host::command_line::Command;
namespace command_line = kestrel::host::command_line;

// Where the commands' own usage texts leave off.
constexpr const char* notes =
    "Without MODULE the module built beside kestrel-host is used.\n"
    "Exit status: 0 all passed, 1 a scenario failed, 2 a usage error or a module\n"
    "that cannot be loaded.\n";

// The commands, in the order the usage lists them.
const Command commands[] = {
    {&command_line::demo_command, command_line::run_demo},
    {&command_line::list_command, command_line::run_list},
    {&command_line::run_command, command_line::run_run},
    {&command_line::render_command, command_line::run_render},
    {&command_line::sheet_command, command_line::run_sheet},
    {&command_line::serve_command, command_line::run_serve},
    {&command_line::edit_command, command_line::run_edit},
    {&command_line::version_command, command_line::run_version},
};

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    try {
        return command_line::run_program(arguments, commands, notes, std::cout, std::cerr);
    } catch (const HostError& error) {
        std::cout.flush();
        std::cerr << error.what() << '\n';
        return command_line::exit_usage;
    } catch (const std::exception& error) {
        std::cout.flush();
        std::cerr << "kestrel-host: " << error.what() << '\n';
        return command_line::exit_usage;
    }
}
