// kestrel-host, the reference host's command line: lists a module's gauges,
// runs scenario files against a module, each file on a freshly loaded one,
// renders a panel file into a PNG picture, draws the gauge reference of every
// gauge, plays the demonstration, serves the live panel to a browser, edits
// a panel file in place, and tells its own and the module's versions. What
// each command takes is in host/cli/commands.cpp, the one reader of them all
// in host/cli/reader.h, and each command's code in
// host/cli/<command>_command.cpp.
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "host/cli/commands.h"
#include "host/cli/program.h"
#include "host/core/host_error.h"

namespace command_line = kestrel::host::command_line;

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    // A file or a module that cannot be read, loaded or written ends the
    // command with exit status 1; a wrong word was answered with 2 before.
    try {
        return command_line::run_program(arguments, command_line::host_commands(),
                                         command_line::program_notes, std::cout, std::cerr);
    } catch (const kestrel::host::HostError& error) {
        std::cout.flush();
        std::cerr << error.what() << '\n';
        return command_line::exit_failed;
    } catch (const std::exception& error) {
        std::cout.flush();
        std::cerr << "kestrel-host: " << error.what() << '\n';
        return command_line::exit_failed;
    }
}
