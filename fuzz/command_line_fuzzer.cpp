// The command line's readers over any words (bytes split at NUL): the words
// of `render` either make a request or give one message saying what is
// wrong, and so do those of every other command for the one reader.
#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "fuzz_checks.h"
#include "host/cli/render_command.h"
#include "host/cli/commands.h"
#include "host/cli/reader.h"

using namespace kestrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> words(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            words.emplace_back();
        else
            words.back() += static_cast<char>(data[i]);
    }
    auto render = host::render::parse_render_arguments(words);
    if (const auto* problem = std::get_if<std::string>(&render))
        fuzz::require(!problem->empty(), "a refused render command line says why");
    for (const host::command_line::CommandSpec* command :
         {&host::command_line::demo_command, &host::command_line::list_command,
          &host::command_line::run_command, &host::command_line::sheet_command,
          &host::command_line::serve_command, &host::command_line::edit_command,
          &host::command_line::version_command}) {
        auto reading = host::command_line::read_arguments(*command, words);
        if (const auto* problem = std::get_if<host::command_line::Problem>(&reading))
            fuzz::require(!problem->text.empty(), "a refused command line says why");
    }
    return 0;
}
