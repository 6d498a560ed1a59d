// The scenario runner: reads a script line by line, drives the Host with each
// command and checks each expectation against what the host recorded. A line
// that cannot run, or an expectation that does not hold, stops the run with a
// single "FILE:LINE: what failed" line.
#include "host/scenario/scenario.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <istream>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "host/aircraft/aircraft.h"
#include "host/scenario/audio_match.h"
#include "host/core/gauge_names.h"
#include "host/core/element_kind.h"
#include "host/core/host_error.h"
#include "host/core/needle_angle.h"
#include "host/core/text_file.h"
#include "host/core/tooltip_text.h"
#include "host/core/vocabulary_names.h"

namespace kestrel::host {
namespace {

// Why the current line failed; becomes "FILE:LINE: message".
struct LineFailure {
    std::string message;
};

[[noreturn]] void fail(std::string message) { throw LineFailure{.message = std::move(message)}; }

// ---------------------------------------------------------------------------
// Words of a line

struct Word {
    std::string text;
    bool quoted = false;
};

// A text shown in a message, in quotes, escaped the way a scenario writes it.
std::string quote(std::string_view text) {
    std::string shown = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            shown += '\\';
            shown += c;
        } else if (c == '\n') {
            shown += "\\n";
        } else if (c == '\r') {
            shown += "\\r";
        } else if (c == '\t') {
            shown += "\\t";
        } else {
            shown += c;
        }
    }
    return shown + "\"";
}

std::string shown_word(const Word& word) {
    return word.quoted ? quote(word.text) : "'" + word.text + "'";
}

// The line must be UTF-8 without control characters other than tabs.
void check_encoding(std::string_view line) {
    for (std::size_t i = 0; i < line.size();) {
        const auto byte = static_cast<unsigned char>(line[i]);
        if ((byte < 0x20 && byte != '\t') || byte == 0x7F) fail("the line holds a control character");
        const std::size_t length = utf8_length(line, i);
        if (length == 0) fail("the line is not valid UTF-8");
        i += length;
    }
}

// Splits a line into blank-separated words. A word in double quotes may hold
// blanks, \" and \\. A word that starts with # outside quotes begins a
// comment that runs to the end of the line.
std::vector<Word> split_words(std::string_view line) {
    std::vector<Word> words;
    std::size_t i = 0;
    auto is_blank = [](char c) { return c == ' ' || c == '\t'; };
    while (true) {
        while (i < line.size() && is_blank(line[i])) ++i;
        if (i == line.size() || line[i] == '#') return words;
        Word word;
        if (line[i] == '"') {
            word.quoted = true;
            ++i;
            while (true) {
                if (i == line.size()) fail("unterminated quoted text: a closing \" is missing");
                char c = line[i++];
                if (c == '"') break;
                if (c == '\\') {
                    if (i == line.size()) fail("unterminated quoted text: a closing \" is missing");
                    char escaped = line[i++];
                    if (escaped != '"' && escaped != '\\')
                        fail(std::string("unknown escape \\") + escaped +
                             " in quoted text (only \\\" and \\\\ are known)");
                    c = escaped;
                }
                word.text += c;
            }
            if (i < line.size() && !is_blank(line[i]))
                fail("a quoted text must be followed by a blank, not '" + std::string(1, line[i]) +
                     "'");
        } else {
            while (i < line.size() && !is_blank(line[i])) {
                if (line[i] == '"')
                    fail("a quote follows '" + word.text +
                         "' without a blank: put a blank before the quoted text");
                word.text += line[i++];
            }
        }
        words.push_back(std::move(word));
    }
}

// The words after a command, taken one at a time.
class Arguments {
public:
    Arguments(std::vector<Word> words, std::string command)
        : words_(std::move(words)), command_(std::move(command)) {}

    bool empty() const { return next_ == words_.size(); }

    // The next word; a failure naming `what` when there is none.
    const Word& take(std::string_view what) {
        if (empty()) fail("'" + command_ + "' needs " + std::string(what));
        return words_[next_++];
    }
    // The next word, which must be unquoted.
    const std::string& take_bare(std::string_view what) {
        const Word& word = take(what);
        if (word.quoted)
            fail("'" + command_ + "' needs " + std::string(what) + ", not the text " +
                 quote(word.text));
        return word.text;
    }
    // Fails when words are left over.
    void finish() const {
        if (!empty())
            fail("unexpected " + shown_word(words_[next_]) + " at the end of '" + command_ + "'");
    }

private:
    std::vector<Word> words_;
    std::size_t next_ = 0;
    std::string command_;
};

// ---------------------------------------------------------------------------
// Numbers

std::string lower(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}

// A decimal, 0x hexadecimal or floating-point number, or nan, inf, -inf.
std::optional<double> parse_number(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    double sign = negative ? -1.0 : 1.0;
    std::string word = lower(text);
    if (word == "nan") return std::nan("");
    if (word == "inf" || word == "infinity") return sign * HUGE_VAL;
    const char* end = text.data() + text.size();
    if (word.starts_with("0x")) {
        std::uint64_t whole = 0;
        auto [stop, error] = std::from_chars(text.data() + 2, end, whole, 16);
        if (error != std::errc{} || stop != end || text.size() == 2) return std::nullopt;
        return sign * static_cast<double>(whole);
    }
    if (!std::isdigit(static_cast<unsigned char>(text[0])) && text[0] != '.') return std::nullopt;
    double value = 0;
    auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc{} || stop != end) return std::nullopt;
    return sign * value;
}

std::string format_number(double value) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

double number(const std::string& text, std::string_view what) {
    std::optional<double> value = parse_number(text);
    if (!value) fail(std::string(what) + " '" + text + "' is not a number");
    return *value;
}

// A number that must be whole and within [minimum, maximum].
std::int64_t whole_number(const std::string& text, std::string_view what, std::int64_t minimum,
                          std::int64_t maximum) {
    double value = number(text, what);
    if (!std::isfinite(value) || value != std::floor(value))
        fail(std::string(what) + " '" + text + "' is not a whole number");
    if (value < static_cast<double>(minimum) || value > static_cast<double>(maximum))
        fail(std::string(what) + " '" + text + "' is out of range (" + std::to_string(minimum) +
             " to " + std::to_string(maximum) + ")");
    return static_cast<std::int64_t>(value);
}

constexpr std::int64_t int32_min = INT32_MIN;
constexpr std::int64_t int32_max = INT32_MAX;
constexpr std::int64_t uint32_max = UINT32_MAX;

std::int32_t int32_number(const std::string& text, std::string_view what) {
    return static_cast<std::int32_t>(whole_number(text, what, int32_min, int32_max));
}

// A bare word that is a whole number within [minimum, maximum], or the name
// of an entry of the vocabulary's list; an unknown name fails with the
// closest one.
std::int64_t named_number(const std::string& text, const VocabularyList& list,
                          std::int64_t minimum, std::int64_t maximum) {
    if (!is_name(text)) return whole_number(text, list.what, minimum, maximum);
    if (const VocabularyEntry* entry = find_entry(list.entries, text)) return entry->number;
    fail(unknown_name_message(list, text));
}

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

struct Position {
    int x = 0;
    int y = 0;
};

// "X,Y" in background pixels.
Position position(const std::string& text) {
    std::size_t comma = text.find(',');
    if (comma == std::string::npos)
        fail("position '" + text + "' is not X,Y (two numbers and a comma, no blanks)");
    return {.x = int32_number(text.substr(0, comma), "x coordinate"),
            .y = int32_number(text.substr(comma + 1), "y coordinate")};
}

std::string shown_position(Position at) {
    return std::to_string(at.x) + "," + std::to_string(at.y);
}

// ---------------------------------------------------------------------------
// Events

std::string shown_events(const std::vector<SentEvent>& events) {
    if (events.empty()) return "none";
    std::string shown;
    for (const SentEvent& event : events) {
        if (!shown.empty()) shown += ' ';
        shown += shown_event(event.id, event.value);
    }
    return shown;
}

// EVENT[=VALUE], EVENT a number or the vocabulary's name; a negative VALUE
// stands for its 32-bit two's complement.
SentEvent expected_event(const std::string& text) {
    std::size_t equals = text.find('=');
    SentEvent event{.id = static_cast<std::uint32_t>(
                        named_number(text.substr(0, equals), event_list, 0, uint32_max))};
    if (equals != std::string::npos)
        event.value = static_cast<std::uint32_t>(
            whole_number(text.substr(equals + 1), "event value", int32_min, uint32_max));
    return event;
}

// ---------------------------------------------------------------------------
// Elements

bool has_axes(ElementKind kind) {
    return kind == ElementKind::slider || kind == ElementKind::moving_image ||
           kind == ElementKind::sprite;
}

enum class Axis { x, y, rotation };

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

// What an 'expect element' line checks.
// A value expected: one number, or a range with both ends included.
struct Expected {
    double number = 0;
    std::optional<double> upto{};  // the range's upper end; `number` is its lower
};

// "V" or "between A B". An angle's range may run through 0 (350 to 10), so
// its ends come in either order.
Expected expected_value(Arguments& arguments, const std::string& first, std::string_view what,
                        bool angle = false) {
    if (first != "between") return {.number = number(first, what)};
    const std::string& low = arguments.take_bare("the range's lower end after 'between'");
    const std::string& high = arguments.take_bare("the range's upper end after 'between'");
    Expected range{.number = number(low, "lower end"), .upto = number(high, "upper end")};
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
            word == "none" ? -1 : static_cast<int>(whole_number(word, "image", -1, int32_max));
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
            whole_number(arguments.take_bare("the flag bits"), "flag bits", 0, uint32_max));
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

// ---------------------------------------------------------------------------
// The runner

class Runner {
public:
    Runner(Host& host, const ScenarioServices& services, const std::string& file_name)
        : host_(host),
          output_(services.output ? *services.output : std::cout),
          services_(services),
          scenario_folder_(std::filesystem::path(file_name).parent_path()) {}

    // Panel windows follow the window events the gauges sent during the line.
    void after_line() {
        if (panel_) panel_->window_events.apply(host_);
    }

    void run_line(std::string_view line) {
        check_encoding(line);
        std::vector<Word> words = split_words(line);
        if (words.empty()) return;
        Word command = words.front();
        words.erase(words.begin());
        if (command.quoted)
            fail("a line must begin with a command, not the text " + quote(command.text));
        Arguments arguments(std::move(words), command.text);
        if (command.text == "place") return place(arguments);
        if (command.text == "remove") return remove(arguments);
        if (command.text == "set") return set(arguments);
        if (command.text == "fail") return set_failure(arguments);
        if (command.text == "update") return update(arguments);
        if (command.text == "wait") return wait(arguments);
        if (command.text == "ramp") return ramp(arguments);
        if (command.text == "request") return request(arguments);
        if (command.text == "click") return click(arguments);
        if (command.text == "hold") return hold(arguments);
        if (command.text == "drag") return drag(arguments);
        if (command.text == "hover") return hover(arguments);
        if (command.text == "simulate") return simulate(arguments);
        if (command.text == "render") return render(arguments);
        if (command.text == "panel") return place_panel(arguments);
        if (command.text == "scene") return scene(arguments);
        if (command.text == "expect") return expect(arguments);
        fail("unknown command '" + command.text +
             "' (place, remove, set, fail, update, wait, ramp, request, click, hold, drag, "
             "hover, simulate, render, panel, scene or expect)");
    }

private:
    std::size_t heard_until_ = 0;

    // Update cycles in runs short enough for the audio capture's ring, its
    // stream (if any) written between them: never inside an update cycle.
    void run_updates(int cycles) {
        AudioCapture* audio = host_.audio();
        const std::size_t per_update = std::max<std::size_t>(host_.audio_frames_per_update(), 1);
        const int run = audio ? static_cast<int>(AudioCapture::kept_frames / per_update / 2) : cycles;
        while (cycles > 0) {
            const int now = std::min(cycles, std::max(run, 1));
            host_.update(now);
            cycles -= now;
            if (audio) audio->drain();
        }
    }

    // The audio since the previous audio expectation, which the capture must
    // still keep.
    void check_kept(const AudioCapture& audio) const {
        if (heard_until_ < audio.first_kept_frame())
            fail("the audio since the previous audio expectation lasts " +
                 std::to_string((audio.frames() - heard_until_) / AudioCapture::sample_rate) +
                 " s, more than the " + std::to_string(AudioCapture::kept_seconds) +
                 " s the capture keeps: expect sound or silence in between");
    }

    GaugeInstance& find_instance(const std::string& name) {
        std::string placed;
        for (const auto& instance : host_.instances()) {
            if (instance->name == name) return *instance;
            placed += (placed.empty() ? "" : ", ") + instance->name;
        }
        fail("no gauge is placed as '" + name + "' (" +
             (placed.empty() ? "nothing is placed" : "placed: " + placed) + ")");
    }

    void place(Arguments& arguments) {
        const std::string& name = arguments.take("the name of a gauge").text;
        std::optional<std::string> parameters;
        if (!arguments.empty()) {
            const std::string& keyword = arguments.take_bare("'params'");
            if (keyword != "params")
                fail("expected 'params' after the gauge name, not '" + keyword + "'");
            // Scenario files are UTF-8; the module reads Windows-1252.
            parameters = utf8_to_windows1252(arguments.take("the parameter text after 'params'").text);
        }
        arguments.finish();
        if (host_.module().find(name) == nullptr)
            fail("the module has no gauge named '" + name + "'" +
                 gauge_did_you_mean(host_.module(), name));
        host_.place(name, parameters);
    }

    void remove(Arguments& arguments) {
        const std::string& name = arguments.take("the name of a placed gauge").text;
        arguments.finish();
        find_instance(name);
        host_.remove(name);
    }

    // TOKEN or "NAME:INDEX": a token by its number or its name in the
    // vocabulary, or a named simulation value in quotes.
    struct Variable {
        std::optional<std::int32_t> token{};
        std::string name{};
        std::string shown() const { return token ? shown_token(*token) : quote(name); }
    };

    static Variable variable(Arguments& arguments) {
        const Word& word = arguments.take("a token or a \"NAME:INDEX\" in quotes");
        if (word.quoted) {
            if (word.text.empty()) fail("the name of a simulation value is empty");
            return {.name = word.text};
        }
        return {.token = static_cast<std::int32_t>(
                    named_number(word.text, token_list, int32_min, int32_max))};
    }

    void set(Arguments& arguments) {
        Variable target = variable(arguments);
        double value = number(arguments.take_bare("the value to set"), "value");
        arguments.finish();
        if (target.token)
            host_.variables().set(*target.token, value);
        else
            host_.variables().set_named(target.name, value);
    }

    void set_failure(Arguments& arguments) {
        const auto key = static_cast<std::int32_t>(
            named_number(arguments.take_bare("a failure key"), failure_key_list, int32_min, int32_max));
        const std::string& state = arguments.take_bare("'on' or 'off' after the failure key");
        if (state != "on" && state != "off")
            fail("a failure is switched 'on' or 'off', not '" + state + "'");
        arguments.finish();
        host_.set_failure(key, state == "on");
    }

    void update(Arguments& arguments) {
        int cycles = 1;
        if (!arguments.empty())
            cycles = static_cast<int>(
                whole_number(arguments.take_bare("a count"), "update count", 1, 1'000'000));
        arguments.finish();
        run_updates(cycles);
    }

    void request(Arguments& arguments) {
        const std::string& name = arguments.take("the name of a placed gauge").text;
        std::int32_t service = int32_number(arguments.take_bare("a service id"), "service id");
        arguments.finish();
        find_instance(name);
        host_.request(name, service);
    }

    // [left|right] at the end of a line: the left button when absent.
    static std::uint32_t button(Arguments& arguments) {
        std::uint32_t chosen = ClickFlag::left;
        if (!arguments.empty()) {
            const std::string& word = arguments.take_bare("'left' or 'right'");
            if (word != "left" && word != "right")
                fail("the button is 'left' or 'right', not '" + word + "'");
            if (word == "right") chosen = ClickFlag::right;
        }
        arguments.finish();
        return chosen;
    }

    [[noreturn]] static void no_area(Position at, const std::string& name, std::uint32_t button) {
        fail("no click area at " + shown_position(at) + " of " + name +
             (button == ClickFlag::right ? " takes the right button" : ""));
    }

    void click(Arguments& arguments) {
        const std::string& name = arguments.take("the name of a placed gauge").text;
        Position at = position(arguments.take_bare("a position X,Y"));
        const std::uint32_t pressed = button(arguments);
        find_instance(name);
        if (!host_.click(name, at.x, at.y, pressed)) no_area(at, name, pressed);
    }

    // A press held for N update cycles, then released: the area is called
    // again while held when it carries the repeat flag.
    void hold(Arguments& arguments) {
        const std::string& name = arguments.take("the name of a placed gauge").text;
        Position at = position(arguments.take_bare("a position X,Y"));
        const auto cycles = static_cast<int>(
            whole_number(arguments.take_bare("a count of update cycles"), "hold count", 1, 100'000));
        const std::uint32_t pressed = button(arguments);
        find_instance(name);
        if (!host_.press(name, at.x, at.y, pressed)) no_area(at, name, pressed);
        struct Release {
            Host& host;
            ~Release() { host.release(); }
        } release{host_};
        run_updates(cycles);
    }

    void drag(Arguments& arguments) {
        const std::string& name = arguments.take("the name of a placed gauge").text;
        std::vector<Point> points;
        while (!arguments.empty()) {
            Position at = position(arguments.take_bare("a position X,Y"));
            points.push_back({.x = at.x, .y = at.y});
        }
        if (points.size() < 2)
            fail("'drag' needs at least two positions X,Y: where the press begins and where "
                 "the pointer moves to");
        GaugeInstance& instance = find_instance(name);
        const Position first{.x = points[0].x, .y = points[0].y};
        const AreaNode* node = child_at(instance.areas, first.x, first.y, ClickFlag::left);
        if (!node) fail("no click area at " + shown_position(first) + " of " + name);
        const std::string area = "the click area at " + shown_position(first) + " of " + name;
        if (!(node->area->click_flags & ClickFlag::drag))
            fail(area + " does not follow drags (its flags " + hex(node->area->click_flags) +
                 " lack " + hex(ClickFlag::drag) + ")");
        if (!node->area->routine.click)
            fail(area + " does not follow drags (it names an event, not a routine to call)");
        host_.drag(name, points);
    }

    void hover(Arguments& arguments) {
        const std::string& name = arguments.take("the name of a placed gauge").text;
        Position at = position(arguments.take_bare("a position X,Y"));
        arguments.finish();
        find_instance(name);
        std::optional<std::string> shown = host_.tooltip(name, at.x, at.y);
        output_ << name << ' ' << shown_position(at) << ": "
                << (shown ? quote(*shown) : "no tooltip") << std::endl;
    }

    void wait(Arguments& arguments) {
        const auto cycles = static_cast<int>(
            whole_number(arguments.take_bare("a count of updates"), "wait count", 1, 1'000'000));
        arguments.finish();
        run_updates(cycles);
    }

    // The variable on a straight line from its value to VALUE over the next N
    // updates: set before each, VALUE itself before the last.
    void ramp(Arguments& arguments) {
        Variable target = variable(arguments);
        const std::string& to = arguments.take_bare("'to' and the value to ramp to");
        if (lower(to) != "to") fail("expected 'to' after the variable in 'ramp', not '" + to + "'");
        const std::string& end_text = arguments.take_bare("the value to ramp to");
        const double end = number(end_text, "value");
        if (!std::isfinite(end)) fail("a ramp ends at a finite value, not '" + end_text + "'");
        const std::string& over = arguments.take_bare("'over' and a count of updates");
        if (lower(over) != "over")
            fail("expected 'over' after the value in 'ramp', not '" + over + "'");
        const auto cycles = static_cast<int>(
            whole_number(arguments.take_bare("a count of updates"), "ramp count", 1, 1'000'000));
        arguments.finish();
        auto get = [&] {
            return target.token ? host_.variables().get(*target.token)
                                : host_.variables().get_named(target.name);
        };
        auto set = [&](double value) {
            if (target.token)
                host_.variables().set(*target.token, value);
            else
                host_.variables().set_named(target.name, value);
        };
        const double now = get();
        const double start = std::isfinite(now) ? now : end;  // from nowhere: straight there
        for (int cycle = 1; cycle <= cycles; ++cycle) {
            set(cycle == cycles ? end : std::lerp(start, end, static_cast<double>(cycle) / cycles));
            run_updates(1);
        }
    }

    void render(Arguments& arguments) {
        RenderShot shot{.file = arguments.take("the PNG file to write").text};
        if (shot.file.empty()) fail("the PNG file to write has an empty name");
        while (!arguments.empty()) {
            const Word& next = arguments.take("'night', 'areas' or a caption in quotes");
            if (next.quoted) {
                if (!shot.caption.empty()) fail("'render' takes one caption");
                shot.caption = next.text;
                continue;
            }
            const std::string& word = next.text;
            bool& option = word == "night" ? shot.night : shot.show_areas;
            if (word != "night" && word != "areas")
                fail("unknown word '" + word + "' after the file in 'render' (night or areas)");
            if (option) fail("'" + word + "' is given twice in 'render'");
            option = true;
        }
        if (!services_.render)
            fail("this host draws no pictures: it was built without the renderer");
        if (host_.instances().empty()) fail("nothing is placed to render");
        shot.file = output_path(shot.file).string();
        shot.scene = scenes_;
        shot.panel = panel_ ? &*panel_ : nullptr;
        services_.render(host_, shot);
        if (services_.on_shot) services_.on_shot(shot);
    }

    // A relative output file lands in the output folder, made when missing.
    std::filesystem::path output_path(const std::string& file) const {
        const std::filesystem::path path(file);
        if (services_.output_folder.empty() || path.is_absolute()) return path;
        const std::filesystem::path placed = std::filesystem::path(services_.output_folder) / path;
        std::error_code error;
        std::filesystem::create_directories(placed.parent_path(), error);
        if (error)
            fail("cannot make the folder " + placed.parent_path().string() + " (" +
                 error.message() + ")");
        return placed;
    }

    void place_panel(Arguments& arguments) {
        const std::string& file = arguments.take("the panel file to place").text;
        arguments.finish();
        if (file.empty()) fail("the panel file has an empty name");
        if (panel_) fail("a panel is placed already (" + panel_->file + "): one panel a run");
        PanelConfig config;
        if (auto built_in = services_.built_in_files.find(file);
            built_in != services_.built_in_files.end()) {
            std::istringstream text(built_in->second);
            config = parse_panel(text, file);
        } else {
            if (!services_.read_files) fail("this run reads no panel file from disk");
            std::filesystem::path path(file);
            if (path.is_relative() && !scenario_folder_.empty()) path = scenario_folder_ / path;
            config = read_panel_file(path.string());
        }
        PanelLayout layout = load_panel(config, host_);
        if (!layout.diagnostics.empty()) fail("panel " + layout.diagnostics.front().text());
        panel_ = std::move(layout);
    }

    void scene(Arguments& arguments) {
        const Word& title = arguments.take("the scene's title, in quotes");
        if (!title.quoted) fail("the scene's title goes in quotes: \"" + title.text + "\"");
        arguments.finish();
        const SceneTitle shown{.number = ++scenes_, .title = title.text};
        output_ << '[' << shown.number << "] " << shown.title << std::endl;
        if (services_.on_scene) services_.on_scene(shown);
    }

    void simulate(Arguments& arguments) {
        const std::string& state = arguments.take_bare("'on' or 'off'");
        if (state != "on" && state != "off")
            fail("the simulation is switched 'on' or 'off', not '" + state + "'");
        arguments.finish();
        if (state == "off") {
            aircraft_.detach();
        } else if (!aircraft_.attached()) {
            aircraft_.attach(host_);
        }
    }

    void expect(Arguments& arguments) {
        const std::string& what =
            arguments.take_bare("what to check: events, tooltip, element or var");
        if (what == "events") return expect_events(arguments);
        if (what == "tooltip") return expect_tooltip(arguments);
        if (what == "element") return expect_element(arguments);
        if (what == "var") return expect_var(arguments);
        if (what == "sound" || what == "silence") return expect_audio(arguments, what == "sound");
        if (what == "heard") return expect_heard(arguments);
        fail("unknown expectation '" + what +
             "' (events, tooltip, element, var, sound, silence or heard)");
    }

    // The audio since the previous audio expectation holds exactly these
    // recordings, in order.
    void expect_heard(Arguments& arguments) {
        std::vector<ExpectedRecording> expected;
        if (arguments.empty()) fail("'expect heard' needs the WAVE ids of the recordings expected");
        while (!arguments.empty()) {
            const std::string& word = arguments.take_bare("a WAVE id");
            const auto id = static_cast<std::uint16_t>(whole_number(word, "WAVE id", 1, 65535));
            std::optional<std::vector<float>> samples =
                module_recording(host_.module().resource_handle(), id);
            if (!samples) fail("the module has no PCM recording WAVE " + word);
            expected.push_back({.wave_id = id, .samples = std::move(*samples)});
        }
        AudioCapture* audio = host_.audio();
        if (!audio) fail("this run captures no audio");
        check_kept(*audio);
        const std::size_t from = heard_until_;
        heard_until_ = audio->frames();
        std::string problem = check_heard(*audio, from, heard_until_, expected);
        if (!problem.empty()) fail(problem);
    }

    // Whether anything was heard in the cockpit audio mixed since the previous
    // 'expect sound' or 'expect silence'.
    void expect_audio(Arguments& arguments, bool sound) {
        arguments.finish();
        AudioCapture* audio = host_.audio();
        if (!audio) fail("this run captures no audio");
        check_kept(*audio);
        double peak = audio->peak(heard_until_, audio->frames());
        heard_until_ = audio->frames();
        // Below -60 dB: what the mixer's dither leaves when nothing plays.
        constexpr double silence_level = 0.001;
        if (sound && peak < silence_level) fail("expected sound but nothing was heard");
        if (!sound && peak >= silence_level)
            fail("expected silence but sound was heard (peak " + std::to_string(peak) + ")");
    }

    void expect_events(Arguments& arguments) {
        std::vector<SentEvent> expected;
        bool none = false;
        if (arguments.empty()) fail("'expect events' needs 'none' or the events expected");
        while (!arguments.empty()) {
            const std::string& word = arguments.take_bare("an event");
            if (word == "none") {
                none = true;
            } else {
                expected.push_back(expected_event(word));
            }
        }
        if (none && !expected.empty()) fail("'none' cannot stand with events in 'expect events'");
        std::vector<SentEvent> sent = host_.take_events();
        if (sent != expected)
            fail("expected events " + shown_events(expected) + " but got " + shown_events(sent));
    }

    void expect_tooltip(Arguments& arguments) {
        const std::string& name = arguments.take("the name of a placed gauge").text;
        Position at = position(arguments.take_bare("a position X,Y"));
        const Word& word = arguments.take("the tooltip expected, in quotes, or 'none'");
        if (!word.quoted && word.text != "none")
            fail("the tooltip expected goes in quotes, or is 'none': not '" + word.text + "'");
        std::optional<std::string> expected;
        if (word.quoted) expected = word.text;
        arguments.finish();
        find_instance(name);
        std::optional<std::string> shown = host_.tooltip(name, at.x, at.y);
        if (shown != expected)
            fail("expected tooltip " + (expected ? quote(*expected) : "none") + " at " +
                 shown_position(at) + " of " + name + " but got " +
                 (shown ? quote(*shown) : "none"));
    }

    void expect_element(Arguments& arguments) {
        const std::string& name = arguments.take("the name of a placed gauge").text;
        const std::string& number_text = arguments.take_bare("an element number");
        std::int64_t number = whole_number(number_text, "element number", 1, int32_max);
        ElementCheck check = element_check(arguments);

        GaugeInstance& instance = find_instance(name);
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

    void expect_var(Arguments& arguments) {
        Variable target = variable(arguments);
        Expected expected =
            expected_value(arguments, arguments.take_bare("the value expected"), "value");
        arguments.finish();
        double actual = target.token ? host_.variables().get(*target.token)
                                     : host_.variables().get_named(target.name);
        if (!value_matches(expected, actual))
            fail("expected var " + target.shown() + " value " + shown_expected(expected) +
                 " but got " + format_number(actual));
    }

    Host& host_;
    std::ostream& output_;
    const ScenarioServices& services_;
    std::filesystem::path scenario_folder_;
    std::optional<PanelLayout> panel_;
    int scenes_ = 0;
    // Flies while the scenario says 'simulate on'; declared after the host's
    // reference and gone before the host.
    aircraft::Aircraft aircraft_;
};

// A message goes out as exactly one line.
std::string one_line(std::string message) {
    std::replace(message.begin(), message.end(), '\n', ' ');
    std::replace(message.begin(), message.end(), '\r', ' ');
    return message;
}

}  // namespace

bool run_scenario(std::istream& script, const std::string& file_name, Host& host,
                  std::ostream& errors, const ScenarioServices& services) {
    Runner runner(host, services, file_name);
    std::string line;
    int line_number = 0;
    auto report = [&](const std::string& message) {
        errors << shown_text(file_name) << ':' << line_number << ": " << shown_text(one_line(message))
               << '\n';
        errors.flush();
        return false;
    };
    while (std::getline(script, line)) {
        ++line_number;
        if (line.size() > max_text_line_bytes)
            return report("the line is longer than " + std::to_string(max_text_line_bytes) +
                          " characters");
        if (line_number == 1 && line.starts_with("\xEF\xBB\xBF")) line.erase(0, 3);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        try {
            runner.run_line(line);
            runner.after_line();
        } catch (const LineFailure& failure) {
            return report(failure.message);
        } catch (const HostError& error) {
            return report(error.what());
        } catch (const std::exception& error) {
            return report(std::string("the host failed: ") + error.what());
        }
    }
    if (script.bad()) {
        errors << file_name << ": the file could not be read to its end\n";
        return false;
    }
    return true;
}

bool run_scenario_file(const std::string& path, Host& host, std::ostream& errors,
                       const ScenarioServices& services) {
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored)) {
        errors << shown_text(path) << ": cannot open the scenario file (it is a directory)\n";
        return false;
    }
    std::string text;
    try {
        text = read_text_file(path, "scenario");
    } catch (const HostError& error) {
        errors << shown_text(error.what()) << '\n';
        return false;
    }
    std::istringstream script(text);
    return run_scenario(script, path, host, errors, services);
}

}  // namespace kestrel::host
