// The tooltip formatter over any format text and any argument values: the
// placeholders %N!FORMAT! of a format text filled from number and text
// callbacks, as the host builds a tooltip, then shown as UTF-8.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_checks.h"
#include "host/core/tooltip_text.h"

using namespace kestrel;

namespace {

constexpr std::size_t most_arguments = 10;
constexpr std::size_t longest_tooltip = 1024;

// What each argument's callbacks give, found through the argument's host word.
struct ArgumentValues {
    double number = 0;
    std::string text;
    bool has_text = true;
};
std::vector<ArgumentValues> values;

double number_of(TooltipArgument* argument) { return values[argument->host_word].number; }
const char* text_of(TooltipArgument* argument) {
    const ArgumentValues& value = values[argument->host_word];
    return value.has_text ? value.text.c_str() : nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const std::string format = input.ConsumeRandomLengthString(2048);
    const auto count = input.ConsumeIntegralInRange<std::uint32_t>(0, most_arguments);
    const auto claimed = input.ConsumeBool() ? count : input.ConsumeIntegral<std::uint32_t>();
    values.assign(count, {});
    std::vector<TooltipArgument> arguments(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        ArgumentValues& value = values[i];
        if (input.ConsumeBool()) {
            std::uint64_t bits = input.ConsumeIntegral<std::uint64_t>();
            std::memcpy(&value.number, &bits, sizeof value.number);
        } else {
            value.number = input.ConsumeFloatingPoint<double>();
        }
        value.has_text = input.ConsumeBool();
        value.text = input.ConsumeRandomLengthString(600);
        arguments[i].host_word = i;
        if (input.ConsumeBool()) arguments[i].number = number_of;
        if (input.ConsumeBool()) arguments[i].text = text_of;
    }
    // The argument count may claim more arguments than there are only when
    // there are none: the formatter is handed no list then.
    const std::uint32_t argument_count = count == 0 ? claimed : count;
    const std::string tooltip =
        host::format_tooltip(format.c_str(), argument_count, count ? arguments.data() : nullptr);
    fuzz::require(tooltip.size() <= longest_tooltip, "a tooltip is at most 1024 bytes");
    const std::string shown = host::windows1252_to_utf8(tooltip);
    fuzz::require(shown.size() <= 3 * tooltip.size(), "a Windows-1252 byte is at most 3 in UTF-8");
    return 0;
}
