// The panel file's editing over any file and any actions (bytes split at
// NUL: the panel file's text, then the words of `kestrel-host edit`): the
// words either read as actions or say which is wrong; the actions are either
// done, keeping the byte-order mark as it was, or refused naming the file and
// a line it has; what they leave is compared with the file, and edited by
// the same actions again.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "fuzz_checks.h"
#include "host/panel/panel_edit.h"

using namespace kestrel;

namespace {

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

// The edited document, or none when the edits are refused.
std::optional<host::PanelDocument> edited(const host::PanelDocument& document,
                                          const std::vector<host::PanelEdit>& edits) {
    const std::vector<std::string> catalogue{"Airspeed", "Clock", "Registration"};
    try {
        host::PanelDocument result = document.applied_with_catalogue(edits, catalogue);
        fuzz::require(result.bytes().starts_with(byte_order_mark) ==
                          document.bytes().starts_with(byte_order_mark),
                      "an edit keeps the byte-order mark, or its absence");
        return result;
    } catch (const host::PanelEditError& error) {
        const long lines = std::count(document.bytes().begin(), document.bytes().end(), '\n') + 1;
        fuzz::require(!error.message().empty(), "a refused edit says why");
        fuzz::require(error.file() == "fuzz.cfg", "a refused edit names the file");
        fuzz::require(error.line() >= 0 && error.line() <= lines,
                      "a refused edit names a line the file has");
        return std::nullopt;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> words(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            words.emplace_back();
        else
            words.back() += static_cast<char>(data[i]);
    }
    const host::PanelDocument document(words.front(), "fuzz.cfg");
    std::vector<host::PanelEdit> edits;
    try {
        edits = host::read_edits(std::span(words).subspan(1));
    } catch (const host::PanelEditError& error) {
        fuzz::require(!error.message().empty() && error.line() == 0,
                      "a wrong word is named, with no line");
        return 0;
    }
    const std::optional<host::PanelDocument> once = edited(document, edits);
    if (!once) return 0;
    host::differing_lines(document.bytes(), once->bytes());
    for (int line = 0; line < 4; ++line) once->gauge_at_line(line);
    edited(*once, edits);
    return 0;
}
