// The 'expect element' lines: the check read from the line's words and held
// against the element as the last update left it.
#include "host/scenario/element_checks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "host/core/element_kind.h"
#include "host/core/needle_angle.h"
#include "host/core/text_file.h"
#include "host/core/tooltip_text.h"
#include "host/scenario/actions.h"

namespace kestrel::host {
namespace {

// Values compare within max(1e-6, 1e-9 * |expected|); NaN matches only NaN.
bool values_match(double expected, double actual) {
    if (std::isnan(expected)) return std::isnan(actual);
    if (expected == actual) return true;
    if (std::isnan(actual)) return false;
    return std::fabs(expected - actual) <= std::max(1e-6, 1e-9 * std::fabs(expected));
}

// Angles compare as directions: both brought into [0, 360), and close across
// the seam at 0.
bool angles_match(double expected, double actual) {
    if (!std::isfinite(expected) || !std::isfinite(actual)) return values_match(expected, actual);
    double want = wrap_degrees(expected);
    double got = wrap_degrees(actual);
    double apart = std::fabs(want - got);
    apart = std::min(apart, 360.0 - apart);
    return apart <= std::max(1e-6, 1e-9 * std::fabs(want));
}

bool has_axes(ElementKind kind) {
    return kind == ElementKind::slider || kind == ElementKind::moving_image ||
           kind == ElementKind::sprite;
}

const char* axis_name(Axis axis) {
    switch (axis) {
    case Axis::x:
        return "x";
    case Axis::y:
        return "y";
    case Axis::rotation:
        return "rotation";
    }
    return "?";
}

// An angle's range is the clockwise arc from its lower end to its upper one.
bool angle_matches(const Expected& expected, double actual) {
    if (!expected.upto) return angles_match(expected.number, actual);
    if (!std::isfinite(actual)) return false;
    if (*expected.upto - expected.number >= 360) return true;
    const double from = wrap_degrees(expected.number);
    double span = wrap_degrees(*expected.upto) - from;
    if (span < 0) span += 360;
    double along = wrap_degrees(actual) - from;
    if (along < 0) along += 360;
    return along <= span + 1e-9 || along >= 360 - 1e-9;
}

// An angle as shown in messages, with its direction in [0, 360) when that
// reads differently.
std::string shown_angle(double angle) {
    std::string shown = format_number(angle);
    if (std::isfinite(angle) && wrap_degrees(angle) != angle)
        shown += " (" + format_number(wrap_degrees(angle)) + ")";
    return shown;
}

std::string shown_image(int image) {
    return image < 0 ? std::to_string(image) + " (none)" : std::to_string(image);
}

// The displayed value an 'expect element N value' line reads, and the name of
// the value in messages.
struct ReadValue {
    double value = 0;
    std::string name;
};

ReadValue displayed_value(const ElementDisplay& shown, ElementKind kind, std::optional<Axis> axis,
                          const std::string& element) {
    const std::string kind_text = element_kind_name(kind);
    if (!has_axes(kind)) {
        if (axis) fail(element + " is " + kind_text + ": it has no " + axis_name(*axis) + " axis");
        if (kind == ElementKind::static_image)
            fail(element + " is a static image: it shows no value");
        return {.value = shown.value, .name = "value"};
    }
    struct Candidate {
        Axis axis;
        const AxisDisplay* display;
    };
    std::vector<Candidate> axes = {{Axis::x, &shown.x}, {Axis::y, &shown.y}};
    if (kind == ElementKind::sprite) axes.push_back({Axis::rotation, &shown.rotation});
    if (axis) {
        auto named = std::find_if(axes.begin(), axes.end(),
                                  [&](const Candidate& c) { return c.axis == *axis; });
        if (named == axes.end())
            fail(element + " is " + kind_text + ": it has no " + axis_name(*axis) + " axis");
        if (!named->display->driven)
            fail("the " + std::string(axis_name(*axis)) + " axis of " + element + " is not driven");
        return {.value = named->display->value, .name = std::string(axis_name(*axis)) + " value"};
    }
    std::vector<Candidate> driven;
    for (const Candidate& candidate : axes)
        if (candidate.display->driven) driven.push_back(candidate);
    if (driven.empty()) fail(element + " (" + kind_text + ") has no driven axis");
    if (driven.size() > 1) {
        std::string names = axis_name(driven[0].axis);
        for (std::size_t i = 1; i < driven.size(); ++i)
            names +=
                std::string(i + 1 == driven.size() ? " and " : ", ") + axis_name(driven[i].axis);
        fail(element + " (" + kind_text + ") drives " + names + ": name the axis, as in 'value " +
             axis_name(driven[0].axis) + " V'");
    }
    return {.value = driven[0].display->value,
            .name = std::string(axis_name(driven[0].axis)) + " value"};
}
}  // namespace

// "V" or "between A B". An angle's range may run through 0 (350 to 10), so
// its ends come in either order.
Expected expected_value(Arguments& arguments, const std::string& first, std::string_view what,
                        bool angle) {
    if (first != "between") return {.number = read_number(first, what)};
    const std::string& low = arguments.take_bare("the range's lower end after 'between'");
    const std::string& high = arguments.take_bare("the range's upper end after 'between'");
    Expected range{.number = read_number(low, "lower end"), .upto = read_number(high, "upper end")};
    if (!std::isfinite(range.number) || !std::isfinite(*range.upto))
        fail("a range has finite ends, not '" + low + "' and '" + high + "'");
    if (!angle && range.number > *range.upto)
        fail("the range " + low + " to " + high + " is empty: put the lower end first");
    return range;
}

std::string shown_expected(const Expected& expected) {
    if (!expected.upto) return format_number(expected.number);
    return "between " + format_number(expected.number) + " and " + format_number(*expected.upto);
}

bool value_matches(const Expected& expected, double actual) {
    if (!expected.upto) return values_match(expected.number, actual);
    return actual >= expected.number && actual <= *expected.upto;  // NaN is in no range
}

ElementCheck element_check(Arguments& arguments) {
    const std::string& property =
        arguments.take_bare("what to check: value, angle, image, hidden, shown, text or flag");
    ElementCheck check;
    if (property == "value") {
        check.what = ElementCheck::What::value;
        const std::string& word = arguments.take_bare("the value expected");
        if (word == "x" || word == "y" || word == "rotation") {
            check.axis = word == "x" ? Axis::x : word == "y" ? Axis::y : Axis::rotation;
            check.number =
                expected_value(arguments, arguments.take_bare("the value expected"), "value");
        } else {
            check.number = expected_value(arguments, word, "value");
        }
    } else if (property == "angle") {
        check.what = ElementCheck::What::angle;
        check.number =
            expected_value(arguments, arguments.take_bare("the angle expected"), "angle", true);
    } else if (property == "image") {
        check.what = ElementCheck::What::image;
        const std::string& word = arguments.take_bare("the image expected");
        check.image =
            word == "none" ? -1 : static_cast<int>(read_whole(word, "image", -1, INT32_MAX));
    } else if (property == "hidden") {
        check.what = ElementCheck::What::hidden;
    } else if (property == "shown") {
        check.what = ElementCheck::What::shown;
    } else if (property == "text") {
        check.what = ElementCheck::What::text;
        const Word& word = arguments.take("the text expected, in quotes");
        if (!word.quoted) fail("the text expected must be in quotes: \"" + word.text + "\"");
        check.text = word.text;
    } else if (property == "flag") {
        check.what = ElementCheck::What::flag;
        check.bits = static_cast<std::uint32_t>(
            read_whole(arguments.take_bare("the flag bits"), "flag bits", 0, UINT32_MAX));
        const std::string& state = arguments.take_bare("'set' or 'clear' after the flag bits");
        if (state != "set" && state != "clear")
            fail("flag bits must be followed by 'set' or 'clear', not '" + state + "'");
        check.bits_set = state == "set";
    } else {
        fail("unknown element property '" + property +
             "' (value, angle, image, hidden, shown, text or flag)");
    }
    arguments.finish();
    return check;
}

std::string hex(std::uint32_t bits) {
    char shown[16];
    std::snprintf(shown, sizeof shown, "0x%X", bits);
    return shown;
}

void check_element(const GaugeInstance& instance, const std::string& name, std::int64_t number,
                   const ElementCheck& check) {
    const std::string element = "element " + std::to_string(number) + " of " + name;
    if (static_cast<std::size_t>(number) > instance.elements.size())
        fail("element " + std::to_string(number) + " is out of range: " + name + " has " +
             std::to_string(instance.elements.size()) + " elements");
    const ElementDisplay& shown = instance.elements[number - 1];
    if (!shown.computed) fail(element + " has not been updated yet: run 'update' first");
    if (shown.element == nullptr) fail(element + " has no element record");
    ElementKind kind = shown.element->kind;
    const std::string expected = "expected " + element + " ";

    switch (check.what) {
    case ElementCheck::What::value: {
        ReadValue read = displayed_value(shown, kind, check.axis, element);
        if (!value_matches(check.number, read.value))
            fail(expected + read.name + " " + shown_expected(check.number) + " but got " +
                 format_number(read.value));
        return;
    }
    case ElementCheck::What::angle:
        if (kind != ElementKind::needle && kind != ElementKind::sprite)
            fail(element + " is " + element_kind_name(kind) + ": it has no angle");
        if (!angle_matches(check.number, shown.angle))
            fail(expected + "angle " + shown_expected(check.number) + " but got " +
                 shown_angle(shown.angle));
        return;
    case ElementCheck::What::image:
        if (kind != ElementKind::icon)
            fail(element + " is " + element_kind_name(kind) + ": it has no images to choose from");
        if (shown.image != check.image)
            fail(expected + "image " + shown_image(check.image) + " but got " +
                 shown_image(shown.image));
        return;
    case ElementCheck::What::hidden:
        if (!shown.hidden) fail(expected + "hidden but it is shown");
        return;
    case ElementCheck::What::shown:
        if (shown.hidden) fail(expected + "shown but it is hidden");
        return;
    case ElementCheck::What::text: {
        if (kind != ElementKind::string)
            fail(element + " is " + element_kind_name(kind) + ": it has no text");
        std::string text = windows1252_to_utf8(shown.text);
        if (text != check.text)
            fail(expected + "text " + quote(check.text) + " but got " + quote(text));
        return;
    }
    case ElementCheck::What::flag: {
        std::uint32_t present = shown.flags & check.bits;
        bool holds = check.bits_set ? present == check.bits : present == 0;
        if (!holds)
            fail(expected + "flag " + hex(check.bits) + (check.bits_set ? " set" : " clear") +
                 " but the flags are " + hex(shown.flags));
        return;
    }
    }
}

}  // namespace kestrel::host
