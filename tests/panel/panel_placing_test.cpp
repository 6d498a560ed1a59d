// Placing a panel that was read into a Host: every gauge it can place, a
// diagnostic with file and line for each it cannot, the windows shown and
// hidden, and the window events the module sends.
#include "host/panel/panel_placing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "host/panel/panel_file.h"
#include "tests/panel/panel_testing.h"

namespace {

using namespace kestrel;
using namespace kestrel::host;

using test::diagnostics;
using test::parse;

TEST(PanelLoading, PlacesEveryGaugeAndReportsTheOnesItCannot) {
    Host host(KESTREL_FIXTURE_MODULE);
    PanelLayout layout =
        load_panel(parse("[Window00]\n"
                         "gauge00=Kestrel_Fixture!Every_Kind, 0, 0\n"
                         "gauge01=kestrel_fixture!Every_Kind, 200, 0, 100\n"
                         "gauge02=Kestrel_Fixture!No_Such_Gauge, 0, 0\n"
                         "[Window01]\n"
                         "gauge00=Other_Module!Airspeed, 0, 0\n"
                         "gauge01=Kestrel_Fixture!Params_Echo, 5, 6, 50, 20, hi\n"),
                   host);
    EXPECT_EQ(diagnostics(layout.diagnostics),
              (std::vector<std::string>{
                  "test.cfg:4: the module has no gauge named 'No_Such_Gauge'",
              }));
    EXPECT_EQ(diagnostics(layout.warnings),
              (std::vector<std::string>{
                  "test.cfg:6: warning: gauge 'Airspeed' is from module 'Other_Module', not from "
                  "Kestrel_Fixture: it is not placed, and a box of its size stands in its place",
              }));
    ASSERT_EQ(layout.placeholders.size(), 1u);
    EXPECT_EQ(layout.placeholders[0].label, "Other_Module!Airspeed");
    EXPECT_EQ(layout.placeholders[0].window, 1u);
    ASSERT_EQ(layout.gauges.size(), 3u);
    EXPECT_EQ(layout.gauges[0].instance, "Every_Kind");
    EXPECT_EQ(layout.gauges[1].instance, "Every_Kind#2");
    EXPECT_EQ(layout.gauges[1].width, 100);
    EXPECT_EQ(layout.gauges[2].instance, "Params_Echo");
    EXPECT_EQ(layout.gauges[2].window, 1u);
    EXPECT_EQ(layout.gauges[2].x, 5);
    EXPECT_EQ(host.instances().size(), 3u);
    host.update();
    EXPECT_EQ(host.instance("Params_Echo").elements[1].text, "*i");  // its text reached it
}

// A gauge of another module stands as a placeholder; a module written as its
// file name, or with a folder before it, is told how the simulator names it.
TEST(PanelLoading, AGaugeOfAnotherModuleIsAPlaceholderWithAHint) {
    struct Case {
        const char* module;
        const char* hint;
    };
    const Case cases[] = {
        {"Other_Module", ""},
        {"Kestrel_Fixture.gau", " (write 'Kestrel_Fixture!Every_Kind')"},
        {"gauges\\Kestrel_Fixture", " (write 'Kestrel_Fixture!Every_Kind')"},
        {"gauges/Kestrel_Fixture.gau", " (write 'Kestrel_Fixture!Every_Kind')"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.module);
        Host host(KESTREL_FIXTURE_MODULE);
        PanelLayout layout = load_panel(
            parse(std::string("[Window00]\ngauge00=") + c.module + "!Every_Kind, 3, 4, 50, 60\n"),
            host);
        EXPECT_EQ(diagnostics(layout.diagnostics), std::vector<std::string>{});
        EXPECT_EQ(diagnostics(layout.warnings),
                  std::vector<std::string>{std::string("test.cfg:2: warning: gauge 'Every_Kind' is "
                                                       "from module '") +
                                           c.module + "', not from Kestrel_Fixture" + c.hint +
                                           ": it is not placed, and a box of its size stands in "
                                           "its place"});
        EXPECT_TRUE(layout.gauges.empty());
        ASSERT_EQ(layout.placeholders.size(), 1u);
        EXPECT_EQ(layout.placeholders[0].label, std::string(c.module) + "!Every_Kind");
        EXPECT_EQ(layout.placeholders[0].x, 3);
        EXPECT_EQ(layout.placeholders[0].width, 50);
        EXPECT_EQ(layout.placeholders[0].height, 60);
    }
}

// --window names a window by ident, title, section or number.
TEST(PanelLoading, NamesWindowsAsTheScreenOptionsDo) {
    Host host(KESTREL_FIXTURE_MODULE);
    PanelLayout layout = load_panel(parse("[Window Titles]\nWindow00=Main\nWindow01=Radio stack\n"
                                          "[Window00]\nident=MAIN_PANEL\n[Window01]\nident=50\n"
                                          "[Vcockpit01]\n"),
                                    host);
    const std::pair<const char*, std::optional<std::size_t>> names[] = {
        {"MAIN_PANEL", 0},   {"Main", 0},        {"Window01", 1},
        {"01", 1},           {"radio stack", 1}, {"RADIO_STACK_PANEL", 1},
        {"50", 1},           {"Vcockpit01", 2},  {"Window02", std::nullopt},
        {"7", std::nullopt}, {"", std::nullopt},
    };
    for (auto [name, window] : names) EXPECT_EQ(layout.named_window(name), window) << name;
    EXPECT_EQ(read_screen_size("1024x768"), (std::pair{1024, 768}));
    EXPECT_EQ(read_screen_size("1024X768"), (std::pair{1024, 768}));
    for (const char* bad : {"1024", "0x768", "1024x", "x768", "99999x1", "10.5x10", "-1x1"})
        EXPECT_EQ(read_screen_size(bad), std::nullopt) << bad;
}

TEST(PanelLoading, SetsWindowVisibilityFromThePanelAndTheInstallEvents) {
    Host host(KESTREL_MODULE);
    // The toggle icon's a key closes window 75 once, at installation.
    PanelLayout layout = load_panel(parse("[Window00]\n"
                                          "ident=MAIN_PANEL\n"
                                          "gauge00=Kestrel_Instr!Compass_Toggle, 0, 0, , , a75\n"
                                          "[Window01]\n"
                                          "ident=RADIO_STACK_PANEL\n"
                                          "visible=0\n"
                                          "[Window02]\n"
                                          "ident=COMPASS_PANEL\n"
                                          "[Window03]\n"
                                          "visible=0\n"),
                                    host);
    EXPECT_TRUE(host.panel_window_visible(0));
    EXPECT_FALSE(host.panel_window_visible(50));
    EXPECT_FALSE(host.panel_window_visible(75));
    EXPECT_TRUE(layout.window_visible(host, 0));
    EXPECT_FALSE(layout.window_visible(host, 2));
    EXPECT_FALSE(layout.window_visible(host, 3));  // no ident: its visible= line decides
}

TEST(PanelWindowEvents, OpenCloseAndToggleTheWindowOfTheirValue) {
    struct EventCase {
        std::uint32_t event;
        std::uint32_t window;
        bool radio_stack_after;  // window 50, hidden at the start
    };
    const EventCase steps[] = {
        {PanelWindowEvents::open, 50, true},    {PanelWindowEvents::open, 50, true},
        {PanelWindowEvents::toggle, 50, false}, {PanelWindowEvents::toggle, 50, true},
        {PanelWindowEvents::close, 50, false},  {PanelWindowEvents::close, 50, false},
        {PanelWindowEvents::open, 75, false},   {0x10001, 50, false},  // not a window event
    };
    Host host(KESTREL_FIXTURE_MODULE);
    host.set_panel_window_visible(50, false);
    PanelWindowEvents windows(host);
    for (const EventCase& step : steps) {
        host.on_trigger_key_event(step.event, step.window);
        windows.apply(host);
        windows.apply(host);  // an event counts once
        EXPECT_EQ(host.panel_window_visible(50), step.radio_stack_after)
            << std::hex << step.event << " " << std::dec << step.window;
    }
    EXPECT_TRUE(host.panel_window_visible(75));
}

TEST(PanelWindowEvents, FollowTheToggleIconsClicks) {
    Host host(KESTREL_MODULE);
    PanelLayout layout = load_panel(parse("[Window00]\n"
                                          "ident=MAIN_PANEL\n"
                                          "gauge00=Kestrel_Instr!Radios_Toggle, 0, 0, , , t50\n"
                                          "gauge01=Kestrel_Instr!Close_Subpanel, 20, 0, , , c50\n"
                                          "[Window01]\n"
                                          "ident=RADIO_STACK_PANEL\n"
                                          "visible=0\n"),
                                    host);
    host.update();
    ASSERT_TRUE(host.click("Radios_Toggle", 8, 8));
    layout.window_events.apply(host);
    EXPECT_TRUE(layout.window_visible(host, 1));
    ASSERT_TRUE(host.click("Close_Subpanel", 8, 8));
    layout.window_events.apply(host);
    EXPECT_FALSE(layout.window_visible(host, 1));
    ASSERT_TRUE(host.click("Radios_Toggle", 8, 8));
    ASSERT_TRUE(host.click("Radios_Toggle", 8, 8));
    layout.window_events.apply(host);
    EXPECT_FALSE(layout.window_visible(host, 1));
}

}  // namespace
