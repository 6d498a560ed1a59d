// The live panel on a screen: the trainer served as render --screen lays it
// out, the pointer reaching each gauge through its window's scale, the
// pop-ups opened by their icons and by the page's window list, the panel's
// warnings, and a recording that names its screen.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "host/live/live_session.h"
#include "host/render/png_file.h"
#include "host/scenario/scenario.h"
#include "kestrel/host_vocabulary.h"

namespace {

using namespace kestrel;
using namespace kestrel::host;
using namespace kestrel::host::live;
using nlohmann::json;

// The trainer's windows, as its file gives them: their own size (size_mm).
constexpr int main_panel = 0, radio_stack = 1, throttle_quadrant = 2, cockpit_texture = 3;
constexpr int own_width[] = {1500, 330, 320, 512};
constexpr int own_height[] = {1040, 500, 320, 512};

class ScreenSession : public testing::Test {
protected:
    std::filesystem::path folder =
        std::filesystem::path(testing::TempDir()) /
        ("kestrel-screen-" + std::to_string(getpid()) + "-" +
         std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::unique_ptr<LiveSession> session;
    json shown;  // the last layout the session sent

    void SetUp() override { std::filesystem::create_directories(folder); }
    void TearDown() override {
        session.reset();
        std::filesystem::remove_all(folder);
    }

    void serve(PanelScreen screen, bool simulate = false,
               const std::string& panel = KESTREL_TRAINER) {
        session = std::make_unique<LiveSession>(SessionOptions{.module = KESTREL_MODULE,
                                                               .panel = panel,
                                                               .simulate = simulate,
                                                               .audio = false,
                                                               .screen = std::move(screen)});
        cycle();
        shown = texts(session->welcome(1), "layout").at(0);
        cycle();
    }
    static PanelScreen screen_1024() { return {.width = 1024, .height = 768}; }

    static std::vector<json> texts(const std::vector<Outgoing>& out, std::string_view type) {
        std::vector<json> found;
        for (const Outgoing& message : out) {
            if (message.kind != Outgoing::Kind::text) continue;
            json parsed = json::parse(message.data);
            if (parsed["type"] == type) found.push_back(parsed);
        }
        return found;
    }
    // One cycle; the layout it sends, if any, is the one shown from then on.
    std::vector<Outgoing> cycle() {
        std::vector<Outgoing> out = session->cycle();
        for (const json& layout : texts(out, "layout")) shown = layout;
        return out;
    }
    std::vector<Outgoing> send(const json& message) { return session->handle(1, message.dump()); }

    // The canvas point of a pixel of a window's own space, from the window's
    // rectangle on the screen and its size_mm alone.
    json at(int window, int x, int y) {
        const json& rect = shown["windows"][window]["rect"];
        const double sx = rect[2].get<double>() / own_width[window];
        const double sy = rect[3].get<double>() / own_height[window];
        return {{"x", rect[0].get<int>() + (x + 0.5) * sx},
                {"y", rect[1].get<int>() + (y + 0.5) * sy}};
    }
    void click(int window, int x, int y) {
        json press = at(window, x, y);
        press["type"] = "press";
        EXPECT_TRUE(texts(send(press), "error").empty()) << press;
        send({{"type", "release"}});
    }
    bool window_shown(int window) { return shown["windows"][window].value("shown", false); }
    void show(int window, bool on) {
        EXPECT_TRUE(
            texts(send({{"type", "window"}, {"window", window}, {"shown", on}}), "error").empty());
        cycle();
    }
    // The canvas the pages have after the cycle that sent `out`: the
    // session's (the traffic tests hold the pages' equal to it), once a
    // picture went out in that cycle.
    render::Image sent_canvas(const std::vector<Outgoing>& out) {
        const bool sent = std::any_of(out.begin(), out.end(), [](const Outgoing& message) {
            return message.kind == Outgoing::Kind::picture;
        });
        if (!sent || !session->canvas()) {
            ADD_FAILURE() << "no picture went out";
            return render::Image(1, 1);
        }
        return *session->canvas();
    }
};

// The Radios_Toggle icon, and a pixel of the radio stack's background
// (background_color=30,30,30) that no gauge covers.
constexpr int radios_icon_x = 300 + 15, radios_icon_y = 805 + 15;
constexpr int radio_stack_bare_x = 4, radio_stack_bare_y = 4;

TEST_F(ScreenSession, TheLayoutGivesTheScreenAndEveryWindow) {
    serve(screen_1024());
    EXPECT_EQ(shown["width"], 1024);
    EXPECT_EQ(shown["height"], 768);
    EXPECT_EQ(shown["screen"], json({{"width", 1024}, {"height", 768}}));
    ASSERT_EQ(shown["windows"].size(), 4u);
    struct Expected {
        const char* section;
        const char* title;
        const char* kind;
        bool shown;
    };
    const Expected windows[] = {{"Window00", "Main panel", "window", true},
                                {"Window01", "Radio stack", "window", false},
                                {"Window02", "Throttle quadrant", "window", false},
                                {"Vcockpit01", "", "texture", false}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(windows[i].section);
        const json& window = shown["windows"][i];
        EXPECT_EQ(window["window"], i);
        EXPECT_EQ(window["section"], windows[i].section);
        EXPECT_EQ(window["title"], windows[i].title);
        EXPECT_EQ(window["kind"], windows[i].kind);
        EXPECT_EQ(window["shown"], windows[i].shown);
        EXPECT_EQ(window.contains("rect"), windows[i].shown);
    }
    // The main panel spans the screen's width at the bottom (position=7).
    const json& main = shown["windows"][main_panel]["rect"];
    EXPECT_EQ(main[2], 1024);
    EXPECT_EQ(main[1].get<int>() + main[3].get<int>(), 768);
    // Without a screen, the main window at its own size is the canvas.
    serve({});
    EXPECT_EQ(shown["width"], 1500);
    EXPECT_TRUE(shown["screen"].is_null());
}

// Each press, on a window scaled onto the screen, reaches the pixel of the
// gauge that the panel file places there: the event it sends, and the pixel
// as a recording writes it.
TEST_F(ScreenSession, APressReachesTheScaledGaugeAtItsPixel) {
    struct Case {
        const char* name;
        int window;
        int x, y;  // of the window's own space
        std::uint32_t sent;
        const char* written;
    };
    const Case cases[] = {
        {"Pitot_Heat_Switch, main panel", main_panel, 1060 + 22, 630 + 22, event::pitot_heat_toggle,
         "click Pitot_Heat_Switch 22,22\n"},
        {"Avionics_Switch's last pixel", main_panel, 1010 + 44, 630 + 44,
         event::avionics_master_toggle, "click Avionics_Switch 44,44\n"},
        {"Radio_COM1's whole MHz, radio stack", radio_stack, 10 + 65, 10 + 41,
         event::com1_whole_inc, "click Radio_COM1 65,41\n"},
    };
    serve(screen_1024(), true);
    send({{"type", "record"}, {"on", true}});
    cycle();
    show(radio_stack, true);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        session->host().take_events();
        click(test.window, test.x, test.y);
        const auto events = session->host().take_events();
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.front().id, test.sent);
    }
    auto recorded = texts(send({{"type", "record"}, {"on", false}}), "recording");
    ASSERT_EQ(recorded.size(), 1u);
    const std::string scenario = recorded[0]["scenario"];
    for (const Case& test : cases)
        EXPECT_NE(scenario.find(test.written), std::string::npos) << scenario;
    // The switch flew on the simulated aircraft: the host's state says so.
    cycle();
    EXPECT_EQ(session->host().variables().get(token::pitot_heat_switch), 1);
    // A hover goes the same way: the switch's tooltip.
    json hover = at(main_panel, 1060 + 22, 630 + 22);
    hover["type"] = "hover";
    auto replies = texts(send(hover), "hover");
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0]["gauge"], "Pitot_Heat_Switch");
    // A drag of the throttle follows the pointer through the quadrant's scale.
    show(throttle_quadrant, true);
    session->host().take_events();
    json press = at(throttle_quadrant, 10 + 46, 10 + 150);
    press["type"] = "press";
    send(press);
    for (int y = 170; y <= 300; y += 65) {
        json move = at(throttle_quadrant, 10 + 46, 10 + y);
        move["type"] = "move";
        send(move);
    }
    send({{"type", "release"}});
    const auto events = session->host().take_events();
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events.back().id, event::throttle_set);
    EXPECT_LT(events.back().value, events.front().value);
}

TEST_F(ScreenSession, TheRadiosIconOpensAndClosesTheRadioStackInTheNextPicture) {
    serve(screen_1024());
    ASSERT_FALSE(window_shown(radio_stack));
    for (bool open : {true, false}) {
        SCOPED_TRACE(open ? "opened" : "closed");
        click(main_panel, radios_icon_x, radios_icon_y);
        auto out = cycle();
        ASSERT_EQ(window_shown(radio_stack), open);
        if (open) {
            const render::Image picture = sent_canvas(out);
            const json point = at(radio_stack, radio_stack_bare_x, radio_stack_bare_y);
            const render::Rgba pixel =
                picture.at(static_cast<int>(point["x"]), static_cast<int>(point["y"]));
            EXPECT_EQ(pixel, (render::Rgba{30, 30, 30, 255}));
        } else {
            EXPECT_FALSE(shown["windows"][radio_stack].contains("rect"));
            EXPECT_EQ(sent_canvas(out).width(), 1024);
        }
    }
}

TEST_F(ScreenSession, TheWindowListOpensAndClosesAnyWindow) {
    serve(screen_1024());
    show(cockpit_texture, true);
    EXPECT_TRUE(window_shown(cockpit_texture));
    EXPECT_EQ(shown["windows"][cockpit_texture]["chosen"], true);
    show(radio_stack, true);
    EXPECT_TRUE(window_shown(radio_stack));
    show(main_panel, false);
    EXPECT_FALSE(window_shown(main_panel));
    show(main_panel, true);
    show(cockpit_texture, false);
    EXPECT_FALSE(window_shown(cockpit_texture));
    // The host's visibility is the gauges' alone: the radio stack opened by
    // hand is still closed for the host, and its icon opens it there, which
    // ends the page's choice; the icon then closes it again.
    EXPECT_FALSE(
        session->host().panel_window_visible(*session->layout().windows[radio_stack].ident));
    click(main_panel, radios_icon_x, radios_icon_y);
    cycle();
    EXPECT_TRUE(window_shown(radio_stack));
    EXPECT_FALSE(shown["windows"][radio_stack].contains("chosen"));
    click(main_panel, radios_icon_x, radios_icon_y);
    cycle();
    EXPECT_FALSE(window_shown(radio_stack));
}

TEST_F(ScreenSession, AWindowMessageThatIsNotRightChangesNothing) {
    serve(screen_1024());
    const json bad[] = {
        {{"type", "window"}, {"window", 1}},
        {{"type", "window"}, {"shown", true}},
        {{"type", "window"}, {"window", "1"}, {"shown", true}},
        {{"type", "window"}, {"window", 1.5}, {"shown", true}},
        {{"type", "window"}, {"window", -1}, {"shown", true}},
        {{"type", "window"}, {"window", 4}, {"shown", true}},
        {{"type", "window"}, {"window", 4294967297LL}, {"shown", true}},
        {{"type", "window"}, {"window", 1}, {"shown", 1}},
        {{"type", "window"}, {"window", 1}, {"shown", "true"}},
        // Closing the only window shown would leave nothing to draw.
        {{"type", "window"}, {"window", 0}, {"shown", false}},
    };
    const json before = shown["windows"];
    for (const json& message : bad) {
        SCOPED_TRACE(message.dump());
        EXPECT_EQ(texts(send(message), "error").size(), 1u);
        auto out = cycle();
        EXPECT_TRUE(texts(out, "layout").empty());
        EXPECT_EQ(shown["windows"], before);
    }
}

TEST_F(ScreenSession, ThePanelsWarningsGoOutWithTheirLinesAndAgainAfterAReload) {
    const std::filesystem::path panel = folder / "panel.cfg";
    const std::string text =
        "[Window00]\n"
        "size_mm=600,400\n"
        "gauge00=Kestrel_Instr!Airspeed, 10, 10, 150\n"
        "gauge01=Other_Module!Fuel_Gauge, 200, 10, 80, 80\n";
    std::ofstream(panel, std::ios::trunc) << text;
    serve(screen_1024(), false, panel.string());
    ASSERT_EQ(shown["warnings"].size(), 1u);
    const std::string file = panel.string();
    EXPECT_EQ(shown["warnings"][0].get<std::string>().rfind(file + ":4: warning: ", 0), 0u)
        << shown["warnings"];
    EXPECT_TRUE(shown["diagnostics"].empty());

    std::ofstream(panel, std::ios::trunc) << text << "flavour=sweet\n";
    std::filesystem::last_write_time(
        panel, std::filesystem::file_time_type::clock::now() + std::chrono::seconds(5));
    session->check_panel_file();
    auto reloaded = texts(cycle(), "reloaded");
    ASSERT_EQ(reloaded.size(), 1u);
    ASSERT_EQ(reloaded[0]["warnings"].size(), 2u) << reloaded[0];
    EXPECT_EQ(reloaded[0]["warnings"][0].get<std::string>().rfind(file + ":4: ", 0), 0u);
    EXPECT_EQ(reloaded[0]["warnings"][1].get<std::string>().rfind(file + ":5: ", 0), 0u);
    EXPECT_EQ(shown["warnings"], reloaded[0]["warnings"]);
}

TEST_F(ScreenSession, ARecordingNamesItsScreenAndReplays) {
    // The panel and its background in a folder of the test's own, where the
    // recording is saved beside them, as the page tells an author to.
    const std::filesystem::path examples = std::filesystem::path(KESTREL_TRAINER).parent_path();
    for (const char* name : {"kestrel_trainer.cfg", "kestrel_trainer_panel.bmp"})
        std::filesystem::copy_file(examples / name, folder / name,
                                   std::filesystem::copy_options::overwrite_existing);
    serve({.width = 1024, .height = 768, .windows = {"Vcockpit01"}}, true,
          (folder / "kestrel_trainer.cfg").string());
    send({{"type", "record"}, {"on", true}});
    cycle();
    click(main_panel, radios_icon_x, radios_icon_y);
    cycle();
    ASSERT_TRUE(window_shown(radio_stack));
    click(radio_stack, 10 + 65, 10 + 41);
    for (int i = 0; i < 3; ++i) cycle();
    auto replies = texts(send({{"type", "record"}, {"on", false}}), "recording");
    ASSERT_EQ(replies.size(), 1u);
    const std::string scenario = replies[0]["scenario"];
    EXPECT_NE(scenario.find("panel kestrel_trainer.cfg screen 1024x768 window Vcockpit01\n"),
              std::string::npos)
        << scenario;
    EXPECT_NE(scenario.find("click Radio_COM1 65,41"), std::string::npos) << scenario;
    const std::filesystem::path saved = folder / "recorded.scenario";
    std::ofstream(saved, std::ios::trunc) << scenario;
    Host fresh(KESTREL_MODULE);
    fresh.capture_audio();
    std::ostringstream errors;
    EXPECT_TRUE(run_scenario_file(saved.string(), fresh, errors)) << errors.str() << scenario;
}

}  // namespace
