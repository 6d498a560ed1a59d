// The scenario runner: reads a script line by line, drives the Host with each
// command and checks each expectation against what the host recorded. A line
// that cannot run, or an expectation that does not hold, stops the run with a
// single "FILE:LINE: what failed" line. The words of a line are read by
// scenario_words.h, its actions by actions.h, its element checks by
// element_checks.h.
#include "host/scenario/scenario.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <istream>
#include <map>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "host/aircraft/aircraft.h"
#include "host/core/gauge_names.h"
#include "host/core/host_error.h"
#include "host/core/output_file.h"
#include "host/core/text_file.h"
#include "host/core/tooltip_text.h"
#include "host/core/vocabulary_names.h"
#include "host/scenario/actions.h"
#include "host/scenario/audio_match.h"
#include "host/scenario/element_checks.h"
#include "host/scenario/scenario_words.h"

namespace kestrel::host {
namespace {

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
                        read_named_number(text.substr(0, equals), event_list, 0, UINT32_MAX))};
    if (equals != std::string::npos)
        event.value = static_cast<std::uint32_t>(
            read_whole(text.substr(equals + 1), "event value", INT32_MIN, UINT32_MAX));
    return event;
}

// ---------------------------------------------------------------------------
// The runner

class Runner {
public:
    Runner(Host& host, const ScenarioServices& services, const std::string& file_name,
           std::ostream& errors)
        : host_(host),
          output_(services.output ? *services.output : std::cout),
          errors_(errors),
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
        auto found = commands().find(command.text);
        if (found == commands().end())
            fail("unknown command '" + command.text +
                 "' (place, remove, set, fail, update, wait, ramp, request, click, hold, drag, "
                 "press, move, release, hover, simulate, render, panel, scene or expect)");
        (this->*found->second)(arguments);
    }

    static bool is_command(std::string_view word) { return commands().contains(word); }

private:
    using Command = void (Runner::*)(Arguments&);
    // The commands by their first word.
    static const std::map<std::string_view, Command>& commands() {
        static const std::map<std::string_view, Command> table = {
            {"place", &Runner::place},     {"remove", &Runner::remove},
            {"set", &Runner::set},         {"fail", &Runner::set_failure},
            {"update", &Runner::update},   {"wait", &Runner::wait},
            {"ramp", &Runner::ramp},       {"request", &Runner::request},
            {"click", &Runner::click},     {"hold", &Runner::hold},
            {"drag", &Runner::drag},       {"hover", &Runner::hover},
            {"press", &Runner::press},     {"move", &Runner::move},
            {"release", &Runner::release}, {"simulate", &Runner::simulate},
            {"render", &Runner::render},   {"panel", &Runner::place_panel},
            {"scene", &Runner::scene},     {"expect", &Runner::expect},
        };
        return table;
    }

    // Does the action the line reads.
    Applied act(const Action& action) { return kestrel::host::apply(host_, action, context_); }

    std::size_t heard_until_ = 0;

    // Update cycles in runs short enough for the audio capture's ring, its
    // stream (if any) written between them: never inside an update cycle.
    void run_updates(int cycles) {
        AudioCapture* audio = host_.audio();
        const std::size_t per_update = std::max<std::size_t>(host_.audio_frames_per_update(), 1);
        const int run =
            audio ? static_cast<int>(AudioCapture::kept_frames / per_update / 2) : cycles;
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
            parameters =
                utf8_to_windows1252(arguments.take("the parameter text after 'params'").text);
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
        if (pressed_ && pressed_->press.instance == name) pressed_.reset();
        host_.remove(name);
    }

    // TOKEN or "NAME:INDEX": a token by its number or its name in the
    // vocabulary, or a named simulation value in quotes.
    static Variable variable(Arguments& arguments) {
        const Word& word = arguments.take("a token or a \"NAME:INDEX\" in quotes");
        if (word.quoted) return read_named_value(word.text);
        return {read_token(word.text)};
    }

    void set(Arguments& arguments) {
        Variable target = variable(arguments);
        double value = read_number(arguments.take_bare("the value to set"), "value");
        arguments.finish();
        act(action::Set{.variable = std::move(target), .value = value});
    }

    void set_failure(Arguments& arguments) {
        const std::int32_t key = read_failure_key(arguments.take_bare("a failure key"));
        const std::string& state = arguments.take_bare("'on' or 'off' after the failure key");
        if (state != "on" && state != "off")
            fail("a failure is switched 'on' or 'off', not '" + state + "'");
        arguments.finish();
        act(action::Fail{.key = key, .on = state == "on"});
    }

    void update(Arguments& arguments) {
        int cycles = 1;
        if (!arguments.empty())
            cycles = static_cast<int>(
                read_whole(arguments.take_bare("a count"), "update count", 1, max_update_cycles));
        arguments.finish();
        act(action::Update{.cycles = cycles});
    }

    void request(Arguments& arguments) {
        const std::string& name = arguments.take("the name of a placed gauge").text;
        const auto service = static_cast<std::int32_t>(
            read_whole(arguments.take_bare("a service id"), "service id", INT32_MIN, INT32_MAX));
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

    [[noreturn]] static void no_area(Point at, const std::string& name, std::uint32_t button) {
        fail("no click area at " + shown_position(at) + " of " + name +
             (button == ClickFlag::right ? " takes the right button" : ""));
    }

    void click(Arguments& arguments) {
        const std::string& name = arguments.take("the name of a placed gauge").text;
        Point at = read_position(arguments.take_bare("a position X,Y"));
        const std::uint32_t pressed = button(arguments);
        find_instance(name);
        pressed_.reset();
        if (!act(action::Click{.instance = name, .at = at, .button = pressed}).taken)
            no_area(at, name, pressed);
    }

    // A press held for N update cycles, then released: the area is called
    // again while held when it carries the repeat flag.
    void hold(Arguments& arguments) {
        const std::string& name = arguments.take("the name of a placed gauge").text;
        Point at = read_position(arguments.take_bare("a position X,Y"));
        const auto cycles = static_cast<int>(read_whole(
            arguments.take_bare("a count of update cycles"), "hold count", 1, max_hold_cycles));
        const std::uint32_t pressed = button(arguments);
        find_instance(name);
        pressed_.reset();
        if (!act(action::Hold{.instance = name, .at = at, .cycles = cycles, .button = pressed})
                 .taken)
            no_area(at, name, pressed);
    }

    void drag(Arguments& arguments) {
        const std::string& name = arguments.take("the name of a placed gauge").text;
        std::vector<Point> points;
        while (!arguments.empty()) {
            points.push_back(read_position(arguments.take_bare("a position X,Y")));
        }
        if (points.size() < 2)
            fail(
                "'drag' needs at least two positions X,Y: where the press begins and where "
                "the pointer moves to");
        GaugeInstance& instance = find_instance(name);
        const Point first = points[0];
        const AreaNode* node = child_at(instance.areas, first.x, first.y, ClickFlag::left);
        if (!node) fail("no click area at " + shown_position(first) + " of " + name);
        const std::string area = "the click area at " + shown_position(first) + " of " + name;
        if (!(node->area->click_flags & ClickFlag::drag))
            fail(area + " does not follow drags (its flags " + hex(node->area->click_flags) +
                 " lack " + hex(ClickFlag::drag) + ")");
        if (!node->area->routine.click)
            fail(area + " does not follow drags (it names an event, not a routine to call)");
        pressed_.reset();
        act(action::Drag{.instance = name, .points = std::move(points)});
    }

    // A button down until 'release': the lines between run with it held.
    void press(Arguments& arguments) {
        const std::string& name = arguments.take("the name of a placed gauge").text;
        Point at = read_position(arguments.take_bare("a position X,Y"));
        const std::uint32_t pressed = button(arguments);
        find_instance(name);
        pressed_.reset();
        const action::Press down{.instance = name, .at = at, .button = pressed};
        const Applied applied = act(down);
        if (!applied.taken) no_area(at, name, pressed);
        pressed_ = Pressed{.press = down, .drags = applied.drags};
    }

    void move(Arguments& arguments) {
        Point to = read_position(arguments.take_bare("a position X,Y"));
        arguments.finish();
        if (!pressed_) fail("'move' moves the pointer of a 'press' before it, and none is down");
        if (!pressed_->drags)
            fail("'move' follows a press on an area that follows drags; the area at " +
                 shown_position(pressed_->press.at) + " of " + pressed_->press.instance +
                 " does not");
        act(action::Move{
            .instance = pressed_->press.instance, .from = pressed_->press.at, .to = to});
    }

    void release(Arguments& arguments) {
        arguments.finish();
        if (!pressed_) fail("'release' ends a 'press' before it, and none is down");
        pressed_.reset();
        act(action::Release{});
    }

    void hover(Arguments& arguments) {
        const std::string& name = arguments.take("the name of a placed gauge").text;
        Point at = read_position(arguments.take_bare("a position X,Y"));
        arguments.finish();
        find_instance(name);
        std::optional<std::string> shown = host_.tooltip(name, at.x, at.y);
        output_ << name << ' ' << shown_position(at) << ": "
                << (shown ? quote(*shown) : "no tooltip") << std::endl;
    }

    void wait(Arguments& arguments) {
        const auto cycles = static_cast<int>(read_whole(arguments.take_bare("a count of updates"),
                                                        "wait count", 1, max_update_cycles));
        arguments.finish();
        act(action::Update{.cycles = cycles});
    }

    // The variable on a straight line from its value to VALUE over the next N
    // updates: set before each, VALUE itself before the last.
    void ramp(Arguments& arguments) {
        Variable target = variable(arguments);
        const std::string& to = arguments.take_bare("'to' and the value to ramp to");
        if (lower(to) != "to") fail("expected 'to' after the variable in 'ramp', not '" + to + "'");
        const std::string& end_text = arguments.take_bare("the value to ramp to");
        const double end = read_number(end_text, "value");
        if (!std::isfinite(end)) fail("a ramp ends at a finite value, not '" + end_text + "'");
        const std::string& over = arguments.take_bare("'over' and a count of updates");
        if (lower(over) != "over")
            fail("expected 'over' after the value in 'ramp', not '" + over + "'");
        const auto cycles = static_cast<int>(read_whole(arguments.take_bare("a count of updates"),
                                                        "ramp count", 1, max_update_cycles));
        arguments.finish();
        auto get = [&] { return target.get(host_); };
        auto set = [&](double value) { target.set(host_, value); };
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

    // A relative output file lands in the output folder, its folders made
    // when missing, one at a time, none of them followed through a link.
    std::filesystem::path output_path(const std::string& file) const {
        const std::filesystem::path path(file);
        if (services_.output_folder.empty() || path.is_absolute()) return path;
        const std::filesystem::path root(services_.output_folder);
        try {
            make_folder_inside(root, path.parent_path());
        } catch (const HostError& error) {
            fail(error.what());
        }
        return root / path;
    }

    // panel FILE [screen WxH] [window NAME ...] [all-windows]: the words after
    // the file say the screen, as render's --screen, --window and --all-windows.
    void place_panel(Arguments& arguments) {
        const std::string file = arguments.take("the panel file to place").text;
        PanelScreen screen;
        while (!arguments.empty()) {
            const std::string& word =
                arguments.take_bare("'screen WxH', 'window NAME' or 'all-windows'");
            if (word == "screen") {
                const std::string& size = arguments.take_bare("the screen's size, as 1024x768");
                auto read = read_screen_size(size);
                if (!read) fail("'screen " + size + "' is not WxH, as 1024x768");
                if (screen.width) fail("'screen' is given twice in 'panel'");
                screen.width = read->first;
                screen.height = read->second;
            } else if (word == "window") {
                screen.windows.push_back(arguments.take("the window to show").text);
            } else if (word == "all-windows") {
                screen.all_windows = true;
            } else {
                fail("unknown word '" + word +
                     "' after the file in 'panel' (screen WxH, window NAME or all-windows)");
            }
        }
        act(action::Panel{.file = file, .screen = screen});
        if (panel_) {
            for (const PanelDiagnostic& warning : panel_->warnings)
                errors_ << warning.text() << '\n';
            for (const std::string& name : screen.windows)
                if (!panel_->named_window(name))
                    fail("the panel has no window '" + name +
                         "' (name one by its ident, title, section or number)");
            panel_->screen = std::move(screen);
        }
    }

    // A 'panel' file: a built-in one, else one on disk beside the scenario.
    PanelConfig read_panel(const std::string& file) const {
        if (auto built_in = services_.built_in_files.find(file);
            built_in != services_.built_in_files.end()) {
            std::istringstream text(built_in->second);
            return parse_panel(text, file);
        }
        if (!services_.read_files) fail("this run reads no panel file from disk");
        std::filesystem::path path(file);
        if (path.is_relative() && !scenario_folder_.empty()) path = scenario_folder_ / path;
        return read_panel_file(path.string());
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
        act(action::Simulate{.on = state == "on"});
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
            const auto id = static_cast<std::uint16_t>(read_whole(word, "WAVE id", 1, 65535));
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
        Point at = read_position(arguments.take_bare("a position X,Y"));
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
        std::int64_t number = read_whole(number_text, "element number", 1, INT32_MAX);
        ElementCheck check = element_check(arguments);

        check_element(find_instance(name), name, number, check);
    }

    void expect_var(Arguments& arguments) {
        Variable target = variable(arguments);
        Expected expected =
            expected_value(arguments, arguments.take_bare("the value expected"), "value");
        arguments.finish();
        double actual = target.get(host_);
        if (!value_matches(expected, actual))
            fail("expected var " + target.shown() + " value " + shown_expected(expected) +
                 " but got " + format_number(actual));
    }

    Host& host_;
    std::ostream& output_;
    std::ostream& errors_;  // the panel's warnings
    const ScenarioServices& services_;
    std::filesystem::path scenario_folder_;
    std::optional<PanelLayout> panel_;
    int scenes_ = 0;
    // The press in effect, from 'press' to 'release'.
    struct Pressed {
        action::Press press;
        bool drags = false;
    };
    std::optional<Pressed> pressed_;
    // Flies while the scenario says 'simulate on'; declared after the host's
    // reference and gone before the host.
    aircraft::Aircraft aircraft_;
    ActionContext context_{
        .aircraft = &aircraft_,
        .panel = &panel_,
        .read_panel = [this](const std::string& file) { return read_panel(file); },
        .run_updates = [this](int cycles) { run_updates(cycles); }};
};

// A message goes out as exactly one line.
std::string one_line(std::string message) {
    std::replace(message.begin(), message.end(), '\n', ' ');
    std::replace(message.begin(), message.end(), '\r', ' ');
    return message;
}

}  // namespace

bool is_scenario_command(std::string_view word) { return Runner::is_command(word); }

bool run_scenario(std::istream& script, const std::string& file_name, Host& host,
                  std::ostream& errors, const ScenarioServices& services) {
    Runner runner(host, services, file_name, errors);
    std::string line;
    int line_number = 0;
    auto report = [&](const std::string& message) {
        errors << shown_text(file_name) << ':' << line_number << ": "
               << shown_text(one_line(message)) << '\n';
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
