// The 'expect element' lines of a scenario (host/scenario/scenario.h): what
// one checks, read from its words, and the check against the element as the
// last update left it; and the values expected, one or a range, that 'expect
// var' reads too. A check that does not hold throws LineFailure.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host/core/host.h"
#include "host/scenario/scenario_words.h"

namespace kestrel::host {

// A value expected: one number, or a range with both ends included.
struct Expected {
    double number = 0;
    std::optional<double> upto{};  // the range's upper end; `number` is its lower
};

// "V" or "between A B", `first` the word after the value's name. An angle's
// range may run through 0 (350 to 10), so its ends come in either order.
Expected expected_value(Arguments& arguments, const std::string& first, std::string_view what,
                        bool angle = false);
std::string shown_expected(const Expected& expected);
bool value_matches(const Expected& expected, double actual);

enum class Axis { x, y, rotation };

// What an 'expect element' line checks.
struct ElementCheck {
    enum class What { value, angle, image, hidden, shown, text, flag };
    What what = What::value;
    std::optional<Axis> axis;
    Expected number{};
    int image = -1;
    std::string text;
    std::uint32_t bits = 0;
    bool bits_set = true;
};

// The words after 'expect element NAME N'.
ElementCheck element_check(Arguments& arguments);

// Element `number` (from 1) of `instance`, placed as `name`, holds `check`.
void check_element(const GaugeInstance& instance, const std::string& name, std::int64_t number,
                   const ElementCheck& check);

// Bits as messages show them: 0x1F.
std::string hex(std::uint32_t bits);

}  // namespace kestrel::host
