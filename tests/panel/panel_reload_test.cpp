// A panel loaded again in place after its file changed: which gauges stay
// installed (and keep what the module holds for them), which are installed
// afresh or removed, the order, the windows and the diagnostics. The state
// that shows it is the radio altimeter's power: Radio_Alti_Switch turns it
// off whenever it is installed, and its lever (element 2) shows image 1 while
// it is on.
#include "host/panel/panel_reload.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "host/panel/panel_file.h"
#include "host/panel/panel_placing.h"
#include "kestrel/host_vocabulary.h"

namespace {

using namespace kestrel;
using namespace kestrel::host;

// The panel, with the switch's line and the radio window's visible= given.
std::string panel(
    const std::string& switch_line = "gauge01=Kestrel_Instr!Radio_Alti_Switch, 200, 10",
    const std::string& radio_window = "visible=0") {
    return "[Window00]\n"
           "size_mm=600,400\n"
           "ident=MAIN_PANEL\n"
           "gauge00=Kestrel_Instr!Airspeed, 10, 10, 150\n" +
           switch_line + "\n" +
           "gauge02=Kestrel_Instr!Radio_COM1, 300, 10\n"
           "[Window01]\n"
           "ident=RADIO_STACK_PANEL\n" +
           radio_window + "\n" + "gauge00=Kestrel_Instr!Radio_NAV1, 0, 0\n";
}

PanelConfig config(const std::string& text) {
    std::istringstream in(text);
    return parse_panel(in, "panel.cfg");
}

// The panel loaded, the radio altimeter switched on and the airspeed set.
struct Cockpit {
    Host host{KESTREL_MODULE};
    PanelLayout layout = load_panel(config(panel()), host);

    Cockpit() {
        host.update();
        EXPECT_TRUE(host.click("Radio_Alti_Switch", 20, 40));
        host.variables().set(token::indicated_airspeed_knots, 120);
        host.update();
    }

    // Each placed instance, by name.
    std::map<std::string, const GaugeInstance*> placed() const {
        std::map<std::string, const GaugeInstance*> instances;
        for (const auto& gauge : host.instances()) instances[gauge->name] = gauge.get();
        return instances;
    }
    int switch_lever() { return host.instance("Radio_Alti_Switch").elements.at(1).image; }
    std::vector<std::string> update_order() const {
        std::vector<std::string> listed;
        for (const auto& gauge : host.instances()) listed.push_back(gauge->name);
        return listed;
    }
};

std::vector<std::string> names(const PanelLayout& layout) {
    std::vector<std::string> listed;
    for (const PlacedGauge& gauge : layout.gauges) listed.push_back(gauge.instance);
    return listed;
}

// One cockpit a test: two hosts at once would share the module's state.
struct PanelReloading : testing::Test, Cockpit {};

TEST(PanelReload, OnlyTheGaugeOfAChangedLineIsInstalledAfresh) {
    struct Edit {
        const char* what;
        std::string text;
        bool changed;
        bool moved;  // kept, and moved or resized
    };
    const std::string line = "gauge01=Kestrel_Instr!Radio_Alti_Switch, 200, 10";
    const Edit edits[] = {
        {"moved", panel("gauge01=Kestrel_Instr!Radio_Alti_Switch, 210, 10"), false, true},
        {"resized", panel("gauge01=Kestrel_Instr!Radio_Alti_Switch, 200, 10, 60"), false, true},
        {"made taller", panel("gauge01=Kestrel_Instr!Radio_Alti_Switch, 200, 10, , 90"), false,
         true},
        {"moved and resized", panel("gauge01=Kestrel_Instr!Radio_Alti_Switch, 0, 300, 15, 40"),
         false, true},
        {"parameters", panel("gauge01=Kestrel_Instr!Radio_Alti_Switch, 200, 10, , , s1"), true,
         false},
        {"another window", panel("") + line + "\n", true, false},
        {"another key and a comment",
         panel("gauge09=Kestrel_Instr!Radio_Alti_Switch, 200, 10 // the switch"), false, false},
        {"another place in its window", panel("// the switch is further down\n\n\n" + line), false,
         false},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.what);
        Cockpit cockpit;
        Host& fresh = cockpit.host;
        PanelReload reload = reload_panel(config(edit.text), cockpit.layout, fresh);
        // A gauge kept has run the cockpit's two update cycles, one installed
        // afresh none yet.
        for (const char* other : {"Airspeed", "Radio_COM1", "Radio_NAV1"})
            EXPECT_EQ(fresh.instance(other).updates, 2u) << other << " stays installed";
        EXPECT_EQ(fresh.instance("Radio_Alti_Switch").updates, edit.changed ? 0u : 2u);
        fresh.update();
        EXPECT_EQ(reload.diagnostics.size(), 0u);
        EXPECT_EQ(reload.kept, edit.changed ? 3 : 4);
        EXPECT_EQ(reload.moved, edit.moved ? 1 : 0);
        EXPECT_EQ(reload.removed, edit.changed ? 1 : 0);
        EXPECT_EQ(reload.placed, edit.changed ? 1 : 0);
        EXPECT_EQ(fresh.instance("Radio_Alti_Switch").elements.at(1).image, edit.changed ? 0 : 1)
            << (edit.changed ? "installed afresh: switched off" : "kept: still on");
        // The layout places the switch as its new line says.
        const PanelConfig edited = config(edit.text);
        const PanelGaugeLine* switch_line = nullptr;
        for (const PanelWindowConfig& window : edited.windows)
            for (const PanelGaugeLine& each : window.gauges)
                if (each.gauge == "Radio_Alti_Switch") switch_line = &each;
        ASSERT_NE(switch_line, nullptr);
        const PlacedGauge* placed = nullptr;
        for (const PlacedGauge& gauge : reload.layout.gauges)
            if (gauge.instance == "Radio_Alti_Switch") placed = &gauge;
        ASSERT_NE(placed, nullptr);
        EXPECT_EQ(
            std::tie(placed->x, placed->y, placed->width, placed->height),
            std::tie(switch_line->x, switch_line->y, switch_line->width, switch_line->height));
    }
}

TEST_F(PanelReloading, AMovedGaugeStaysInstalledAtItsNewPlaceAndTheVariablesKeepTheirValues) {
    std::string moved = panel();
    moved.replace(moved.find("Airspeed, 10, 10, 150"), 21, "Airspeed, 40, 30, 120");
    PanelReload reload = reload_panel(config(moved), layout, host);
    EXPECT_EQ(host.instance("Airspeed").updates, 2u) << "kept";
    EXPECT_EQ(host.instance("Radio_Alti_Switch").updates, 2u);
    host.update();

    EXPECT_EQ(names(reload.layout), (std::vector<std::string>{"Airspeed", "Radio_Alti_Switch",
                                                              "Radio_COM1", "Radio_NAV1"}));
    EXPECT_EQ(reload.layout.gauges[0].x, 40);
    EXPECT_EQ(reload.layout.gauges[0].y, 30);
    EXPECT_EQ(reload.layout.gauges[0].width, 120);
    EXPECT_EQ(reload.kept, 4);
    EXPECT_EQ(reload.moved, 1);
    EXPECT_EQ(switch_lever(), 1) << "the switch kept stays on";
    EXPECT_EQ(host.variables().get(token::indicated_airspeed_knots), 120);
    EXPECT_EQ(host.instance("Airspeed").elements.at(1).value, 120) << "its needle reads it still";

    // Moved back, it is still the same gauge.
    PanelReload back = reload_panel(config(panel()), reload.layout, host);
    EXPECT_EQ(back.kept, 4);
    EXPECT_EQ(back.moved, 1);
    EXPECT_EQ(host.instance("Airspeed").updates, 3u);
    EXPECT_EQ(back.layout.gauges[0].x, 10);
    EXPECT_EQ(back.layout.gauges[0].width, 150);
}

// Gauges of one window alike in all but place and size: a line that kept
// its exact place and size keeps the gauge that lay there, and the other
// lines take the others in file order; one left over is removed.
TEST(PanelReload, AlikeGaugesKeepTheirPlaceFirstThenGoInFileOrder) {
    auto switches = [](const std::vector<std::string>& places) {
        std::string text = "[Window00]\nsize_mm=600,400\n";
        for (std::size_t i = 0; i < places.size(); ++i)
            text += "gauge0" + std::to_string(i) + "=Kestrel_Instr!Radio_Alti_Switch, " +
                    places[i] + "\n";
        return text;
    };
    struct Case {
        const char* what;
        std::vector<std::string> places;
        std::vector<std::string> instances;  // each line's, in file order; "" placed afresh
        int moved, removed;
    };
    const std::vector<std::string> before{"0, 0", "100, 0", "200, 0"};
    const Case cases[] = {
        {"the same",
         before,
         {"Radio_Alti_Switch", "Radio_Alti_Switch#2", "Radio_Alti_Switch#3"},
         0,
         0},
        {"the first line moved to the end",
         {"100, 0", "200, 0", "0, 0"},
         {"Radio_Alti_Switch#2", "Radio_Alti_Switch#3", "Radio_Alti_Switch"},
         0,
         0},
        {"a new place first, the first place last",
         {"50, 50", "0, 0"},
         {"Radio_Alti_Switch#2", "Radio_Alti_Switch"},
         1,
         1},
        {"the middle one resized, two new places around it",
         {"10, 10", "100, 0, 40", "20, 20", "30, 30"},
         {"Radio_Alti_Switch", "Radio_Alti_Switch#2", "Radio_Alti_Switch#3", ""},
         3,
         0},
        {"one line left, at the last place", {"200, 0"}, {"Radio_Alti_Switch#3"}, 0, 2},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        Host host(KESTREL_MODULE);
        PanelLayout layout = load_panel(config(switches(before)), host);
        host.update();
        PanelReload reload = reload_panel(config(switches(each.places)), std::move(layout), host);
        std::vector<std::string> instances;
        for (const PlacedGauge& gauge : reload.layout.gauges)
            instances.push_back(host.instance(gauge.instance).updates ? gauge.instance : "");
        EXPECT_EQ(instances, each.instances);
        EXPECT_EQ(reload.moved, each.moved);
        EXPECT_EQ(reload.removed, each.removed);
        EXPECT_EQ(reload.kept, static_cast<int>(before.size()) - each.removed);
    }
}

TEST_F(PanelReloading, AMalformedLineIsReportedWithItsFileAndLineAndTheRestLoads) {
    std::string broken = panel();
    broken.replace(broken.find("Airspeed, 10, 10"), 16, "Airspeed, ten, 10");
    PanelReload reload = reload_panel(config(broken), layout, host);

    ASSERT_EQ(reload.diagnostics.size(), 1u);
    EXPECT_EQ(reload.diagnostics[0].text(),
              "panel.cfg:4: X 'ten' is not a whole number from -16384 to 16384");
    EXPECT_EQ(reload.layout.diagnostics.size(), 1u);
    EXPECT_EQ(names(reload.layout),
              (std::vector<std::string>{"Radio_Alti_Switch", "Radio_COM1", "Radio_NAV1"}));
    EXPECT_EQ(placed().count("Airspeed"), 0u) << "the gauge of the broken line is removed";
    EXPECT_EQ(reload.kept, 3);
    EXPECT_EQ(reload.removed, 1);
    EXPECT_EQ(reload.placed, 0);
    host.update();
    EXPECT_EQ(switch_lever(), 1);

    // Mended, the line is placed again.
    PanelReload mended = reload_panel(config(panel()), reload.layout, host);
    EXPECT_EQ(mended.diagnostics.size(), 0u);
    EXPECT_EQ(mended.placed, 1);
    EXPECT_EQ(names(mended.layout), names(layout));
    EXPECT_EQ(update_order(), names(layout)) << "the update cycle follows the file again";
}

TEST_F(PanelReloading, ARemovedLinesGaugeIsRemovedAndAGaugeTheModuleLacksIsADiagnostic) {
    std::string edited = panel();
    edited.replace(edited.find("gauge02=Kestrel_Instr!Radio_COM1"), 32,
                   "gauge02=Kestrel_Instr!Radio_COM9");
    PanelReload reload = reload_panel(config(edited), layout, host);

    EXPECT_EQ(placed().count("Radio_COM1"), 0u);
    EXPECT_EQ(names(reload.layout),
              (std::vector<std::string>{"Airspeed", "Radio_Alti_Switch", "Radio_NAV1"}));
    ASSERT_EQ(reload.diagnostics.size(), 1u);
    EXPECT_EQ(
        reload.diagnostics[0].text(),
        "panel.cfg:6: the module has no gauge named 'Radio_COM9' (did you mean 'Radio_COM1'?)");
    EXPECT_EQ(reload.removed, 1);
}

TEST_F(PanelReloading, LinesInANewOrderKeepEveryGaugeAndTheUpdateCycleFollowsTheNewOrder) {
    const std::string reordered =
        "[Window01]\n"
        "ident=RADIO_STACK_PANEL\n"
        "visible=0\n"
        "gauge00=Kestrel_Instr!Radio_NAV1, 0, 0\n"
        "[Window00]\n"
        "size_mm=600,400\n"
        "ident=MAIN_PANEL\n"
        "gauge02=Kestrel_Instr!Radio_COM1, 300, 10\n"
        "gauge01=Kestrel_Instr!Radio_Alti_Switch, 200, 10\n"
        "gauge00=Kestrel_Instr!Airspeed, 10, 10, 150\n";
    const auto before = placed();
    PanelReload reload = reload_panel(config(reordered), layout, host);
    const std::vector<std::string> order{"Radio_NAV1", "Radio_COM1", "Radio_Alti_Switch",
                                         "Airspeed"};
    EXPECT_EQ(reload.kept, 4);
    EXPECT_EQ(placed(), before);
    EXPECT_EQ(names(reload.layout), order);
    EXPECT_EQ(update_order(), order);
    EXPECT_EQ(reload.layout.gauges[0].window, 0u) << "the radio window is first now";
    EXPECT_EQ(reload.layout.windows[0].section, "Window01");
}

TEST(PanelReload, AWindowKeepsWhatItShowsUnlessItsVisibleLineChanged) {
    const std::int32_t radio = 50;  // RADIO_STACK_PANEL
    struct Case {
        const char* what;
        bool opened_by_gauges;
        const char* radio_window;
        bool shown;
    };
    const Case cases[] = {
        {"untouched, line unchanged", false, "visible=0", false},
        {"opened, line unchanged", true, "visible=0", true},
        {"untouched, line now visible=1", false, "visible=1", true},
        {"opened, window now larger", true, "visible=0\nsize_mm=300,200", true},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        Host fresh(KESTREL_MODULE);
        PanelLayout before = load_panel(config(panel()), fresh);
        if (each.opened_by_gauges) fresh.set_panel_window_visible(radio, true);
        PanelReload reload = reload_panel(
            config(panel("gauge01=Kestrel_Instr!Radio_Alti_Switch, 200, 10", each.radio_window)),
            std::move(before), fresh);
        EXPECT_EQ(fresh.panel_window_visible(radio), each.shown);
        EXPECT_EQ(reload.layout.window_visible(fresh, 1), each.shown);
    }
}

TEST_F(PanelReloading, AWindowNotSeenBeforeTakesItsVisibleLineAndThenKeepsWhatItShows) {
    host.set_panel_window_visible(2, true);
    PanelReload added = reload_panel(
        config(panel() + "[Window02]\nident=2\nvisible=0\nsize_mm=90,90\n"), layout, host);
    EXPECT_FALSE(host.panel_window_visible(2)) << "not seen before: its line decides";
    host.set_panel_window_visible(2, true);
    PanelReload again = reload_panel(
        config(panel() + "[Window02]\nident=2\nvisible=0\nsize_mm=120,90\n"), added.layout, host);
    EXPECT_TRUE(host.panel_window_visible(2)) << "seen before now";
    EXPECT_EQ(again.layout.windows.at(2).width, 120) << "its size as the new file says";
}

TEST_F(PanelReloading, AHoldOnAGaugeRemovedByTheReloadEnds) {
    ASSERT_TRUE(host.press("Radio_COM1", 40, 110));
    ASSERT_TRUE(host.holding());
    std::string edited = panel();
    edited.replace(edited.find("Radio_COM1, 300, 10"), 19, "Radio_COM1, 300, 10, , , x");
    reload_panel(config(edited), layout, host);
    EXPECT_FALSE(host.holding());
    host.update(20);
}

TEST(HostArrange, TheNamedInstancesComeFirstInTheOrderGivenAndTheOthersKeepTheirs) {
    Host host(KESTREL_FIXTURE_MODULE);
    for (int i = 0; i < 4; ++i) host.place("Params_Echo");
    const std::vector<std::string> order{"Params_Echo#3", "No_Such_Gauge", "Params_Echo"};
    host.arrange(order);
    std::vector<std::string> names;
    for (const auto& gauge : host.instances()) names.push_back(gauge->name);
    EXPECT_EQ(names, (std::vector<std::string>{"Params_Echo#3", "Params_Echo", "Params_Echo#2",
                                               "Params_Echo#4"}));
}

}  // namespace
