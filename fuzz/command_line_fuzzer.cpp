// The command line's readers over any words: the words of `render` and of
// `sheet` (bytes split at NUL) either make a request or give one message
// saying what is wrong.
#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "fuzz_checks.h"
#include "host/render/render_command.h"
#include "host/sheet/contact_sheet.h"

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
    host::sheet::SheetRequest sheet;
    const std::string problem = host::sheet::parse_sheet_arguments(words, sheet);
    (void)problem;
    return 0;
}
