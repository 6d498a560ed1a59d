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

namespace {

using namespace kestrel;
using namespace kestrel::host;

PanelConfig parse(const std::string& text) {
    std::istringstream stream(text);
    return parse_panel(stream, "test.cfg");
}

std::vector<std::string> diagnostics(const std::vector<PanelDiagnostic>& found) {
    std::vector<std::string> texts;
    for (const PanelDiagnostic& diagnostic : found) texts.push_back(diagnostic.text());
    return texts;
}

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
                  "test.cfg:6: gauge 'Airspeed' is from module 'Other_Module', not from "
                  "Kestrel_Fixture: it is not placed",
              }));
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
