// The gauge reference against the scenario files: every host variable, named
// simulation value and event that a scenario sees a gauge read or send is
// listed on that gauge's page. The scenario is run as kestrel-host run runs
// it; each read and event is put down to the gauge whose code was running
// (every gauge callback is wrapped for the run), or to the gauge a click,
// drag or tooltip line names while that line runs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <streambuf>

#include "host/core/host.h"
#include "host/core/vocabulary_names.h"
#include "host/render/area_overlay.h"
#include "host/scenario/scenario.h"
#include "host/scenario/scenario_render.h"
#include "host/sheet/gauge_facts.h"
#include "host/sheet/reference_pages.h"
#include "kestrel/host_vocabulary.h"

namespace {

using namespace kestrel;
using host::Host;
namespace fs = std::filesystem;

struct Seen {
    std::set<std::int32_t> tokens;
    std::set<std::string> named;
    std::set<std::uint32_t> events;
};

// The gauge whose code runs, set by the wrapped callbacks and by the lines
// that name a gauge.
const GaugeHeader* running = nullptr;
std::map<GaugeHeader*, GaugeCallback> wrapped;
// Puts the events sent so far down to the gauge that was running.
std::function<void()> take_events;

void wrapper(GaugeHeader* gauge, std::int32_t service, ExtraWord extra) {
    if (take_events) take_events();
    running = gauge;
    if (auto found = wrapped.find(gauge); found != wrapped.end() && found->second)
        found->second(gauge, service, extra);
}

// Hands the runner one line at a time, so that when it asks for the next the
// one before has run.
class LineFeed : public std::streambuf {
public:
    LineFeed(const std::string& text, std::function<void(const std::string&)> on_line)
        : text_(text), on_line_(std::move(on_line)) {}

protected:
    int_type underflow() override {
        if (at_ >= text_.size()) return traits_type::eof();
        std::size_t end = text_.find('\n', at_);
        end = end == std::string::npos ? text_.size() : end + 1;
        line_ = text_.substr(at_, end - at_);
        at_ = end;
        on_line_(line_);
        setg(line_.data(), line_.data(), line_.data() + line_.size());
        return traits_type::to_int_type(line_[0]);
    }

private:
    std::string text_, line_;
    std::size_t at_ = 0;
    std::function<void(const std::string&)> on_line_;
};

std::string read_all(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// What each gauge (by name) read and sent while the scenario ran.
std::map<std::string, Seen> run_watched(const fs::path& scenario) {
    Host host(KESTREL_MODULE);
    host.capture_audio();
    wrapped.clear();
    running = nullptr;
    for (GaugeHeader* gauge : host.module().gauges()) {
        wrapped[gauge] = gauge->callback;
        gauge->callback = wrapper;
    }
    std::map<std::string, Seen> seen;
    auto here = [&]() -> Seen* {
        return running && running->name ? &seen[running->name] : nullptr;
    };
    host.observe_reads({
        .variable =
            [&](std::int32_t token) {
                if (Seen* s = here()) s->tokens.insert(token);
            },
        .calculator_code =
            [&](std::string_view code) {
                if (auto name = host::calculator_code_value_name(code))
                    if (Seen* s = here()) s->named.emplace(*name);
            },
    });
    std::size_t events_seen = 0;
    take_events = [&] {
        for (; events_seen < host.events().size(); ++events_seen)
            if (Seen* s = here()) s->events.insert(host.events()[events_seen].id);
    };
    LineFeed feed(read_all(scenario), [&](const std::string& line) {
        take_events();
        std::istringstream words(line);
        std::string command, name;
        words >> command;
        if (command == "expect") words >> command;
        if (command == "click" || command == "drag" || command == "hover" || command == "tooltip") {
            words >> name;
            for (const auto& instance : host.instances())
                if (instance->name == name) running = instance->header;
        }
    });
    std::istream script(&feed);
    host::ScenarioServices services;
    services.render = host::render_service();
    services.output_folder =
        (fs::path(testing::TempDir()) / ("kestrel_sheet_scenarios_" + std::to_string(getpid())))
            .string();
    std::ostringstream errors;
    const bool passed = run_scenario(script, scenario.string(), host, errors, services);
    take_events();
    EXPECT_TRUE(passed) << errors.str();
    host.observe_reads({});
    take_events = nullptr;
    for (auto& [gauge, callback] : wrapped) gauge->callback = callback;
    return seen;
}

TEST(GaugeReference, ListsWhatTheScenariosSeeEachGaugeReadAndSend) {
    const fs::path source(KESTREL_SOURCE_DIR);
    std::vector<fs::path> scenarios;
    for (const fs::path& folder : {source / "examples", source / "tests/scenario/instr"})
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().extension() == ".scenario") scenarios.push_back(entry.path());
    ASSERT_GE(scenarios.size(), 10u);

    std::map<std::string, Seen> seen;
    for (const fs::path& scenario : scenarios) {
        SCOPED_TRACE(scenario.string());
        for (auto& [gauge, what] : run_watched(scenario)) {
            seen[gauge].tokens.merge(what.tokens);
            seen[gauge].named.merge(what.named);
            seen[gauge].events.merge(what.events);
        }
    }
    ASSERT_GE(seen.size(), 60u) << "the scenarios should fly most of the catalogue";

    int number = 0;
    for (const auto& [gauge, what] : seen) {
        SCOPED_TRACE(gauge);
        const host::sheet::GaugeFacts facts =
            host::sheet::study_gauge(KESTREL_MODULE, gauge, ++number, nullptr);
        for (std::int32_t token : what.tokens)
            EXPECT_TRUE(facts.tokens.count(token)) << "reads " << host::shown_token(token);
        for (const std::string& name : what.named)
            EXPECT_TRUE(facts.named_values.count(name)) << "reads " << name;
        for (std::uint32_t event : what.events)
            EXPECT_TRUE(facts.events.count(event)) << "sends " << host::shown_event(event);
    }
}

}  // namespace

namespace {

using host::render::Image;
using host::render::Rgba;

// The overlay's key lies in the bottom-right corner, changes nothing outside
// its box, and names the colours and every cursor number it is given.
TEST(AreaOverlayKey, LiesInTheCornerAndMovesNothingElse) {
    host::render::FontLibrary fonts;
    const Rgba ground{40, 80, 120, 255};
    for (auto [width, height] : {std::pair{400, 300}, std::pair{90, 40}}) {
        SCOPED_TRACE(width);
        Image canvas(width, height, ground);
        const Image before = canvas;
        const host::render::CanvasRect key = host::render::draw_area_legend(
            canvas, {Cursor::increase, Cursor::decrease, Cursor::hand}, fonts);
        EXPECT_EQ(key.x + key.width, width);
        EXPECT_EQ(key.y + key.height, height);
        int cyan = 0, yellow = 0, changed_outside = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const bool inside = x >= key.x && y >= key.y;
                if (!inside && !(canvas.at(x, y) == before.at(x, y))) ++changed_outside;
                if (canvas.at(x, y) == host::render::click_area_colour) ++cyan;
                if (canvas.at(x, y) == host::render::tooltip_group_colour) ++yellow;
            }
        EXPECT_EQ(changed_outside, 0);
        if (width == 400) {
            EXPECT_EQ(key.height, 5 * 12 + 6) << "two swatches and three cursors";
            EXPECT_GT(cyan, 40) << "the click-area swatch and the cursor numbers";
            EXPECT_GT(yellow, 10) << "the dashed tooltip swatch";
        }
    }
    EXPECT_EQ(host::render::cursor_name(Cursor::hand), "hand");
    EXPECT_EQ(host::render::cursor_name(7), "cursor 7");
}

// A gauge's study carries its states with their checks, what it reads and
// sends and its scales; its page links only within the folder, no script.
TEST(GaugeReference, StatesAreCheckedAndPagesStayInTheirFolder) {
    const host::sheet::GaugeFacts facts =
        host::sheet::study_gauge(KESTREL_MODULE, "Radio_Altimeter", 50, nullptr);
    ASSERT_EQ(facts.states.size(), 4u);
    EXPECT_EQ(facts.states[3].label, "1800 ft");
    EXPECT_FALSE(facts.states[3].checks.empty());
    EXPECT_TRUE(facts.tokens.count(token::radio_height_metres));
    EXPECT_TRUE(facts.events.count(event::decision_height_inc));
    ASSERT_FALSE(facts.plots.empty());
    EXPECT_EQ(facts.plots[0].what, "needle");

    const fs::path folder =
        fs::path(testing::TempDir()) / ("kestrel_sheet_page_test_" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string page = read_all(folder / host::sheet::write_gauge_page(facts, folder));
    EXPECT_NE(page.find("<svg"), std::string::npos);
    EXPECT_EQ(page.find("<script"), std::string::npos);
    EXPECT_EQ(page.find("src=\"http"), std::string::npos);
    EXPECT_EQ(page.find("href=\"http"), std::string::npos);
    EXPECT_EQ(page.find("src=\"/"), std::string::npos);
    EXPECT_NE(page.find("radio_height_metres"), std::string::npos);
    EXPECT_NE(page.find("decision_height_inc"), std::string::npos);
    // Written again, the file it replaces is named (studied without fonts,
    // the gauge has no pictures to write).
    std::ostringstream notes;
    host::sheet::write_gauge_page(facts, folder, &notes);
    EXPECT_EQ(notes.str(),
              "replaced " + (folder / "gauges" / "50_Radio_Altimeter.html").string() + "\n");
    fs::remove_all(folder);
}

// A caption that does not hold stops the reference, naming gauge, state and
// the check: "1800 ft" drawn with the below-decision-height flag still set
// shows the DH lamp lit, as it did when the state inherited the one before it.
TEST(GaugeReference, ACaptionTheGaugeDoesNotShowIsReported) {
    constexpr double feet_per_metre = 3.28084;
    const std::vector<host::sheet::State> states{
        {.label = "1800 ft",
         .set = {{token::radio_height_metres, 1800 / feet_per_metre + 1.7},
                 {token::decision_height_metres, 200 / feet_per_metre},
                 {token::below_decision_height, 1}}}};
    try {
        host::sheet::study_gauge(KESTREL_MODULE, "Radio_Altimeter", 50, nullptr, states);
        FAIL() << "the false caption was not caught";
    } catch (const host::sheet::CaptionFailure& failure) {
        const std::string message = failure.what();
        EXPECT_NE(message.find("Radio_Altimeter"), std::string::npos) << message;
        EXPECT_NE(message.find("\"1800 ft\""), std::string::npos) << message;
        EXPECT_NE(message.find("image"), std::string::npos) << message;
    }
}

}  // namespace
