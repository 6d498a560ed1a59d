// A session recorded as a scenario: each action written as the line that
// does the same, and the whole recording run again by the scenario runner on
// a freshly loaded module, where it passes; a recording whose end state is
// then altered fails at the expectation that no longer holds.
#include "host/scenario/scenario_recorder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "host/aircraft/aircraft.h"
#include "host/panel/panel_file.h"
#include "host/panel/panel_placing.h"
#include "host/scenario/scenario.h"
#include "kestrel/host_vocabulary.h"

namespace {

using namespace kestrel;
using namespace kestrel::host;
namespace fs = std::filesystem;

TEST(ScenarioRecorder, EachActionIsWrittenAsTheLineThatDoesTheSame) {
    ScenarioRecorder recorder;
    EXPECT_TRUE(recorder.empty());
    recorder.panel("/panels/my panel.cfg");
    recorder.simulate(true);
    recorder.set(token::indicated_airspeed_knots, 120.5);
    recorder.set(99999, -0.25);  // a token the vocabulary has no name for
    recorder.fail(failure_key::pitot_static, true);
    recorder.update(2);
    recorder.update(3);
    recorder.click("Radio_COM1", 90, 35);
    recorder.click("Master_Switch", 20, 30, ClickFlag::right);
    recorder.hold("Radio_COM1", 40, 110, 10);
    recorder.hold("Radio_COM1", 15, 110, 0);  // no cycle held: a click
    recorder.drag("Throttle_Quadrant", std::vector<Point>{{46, 290}, {46, 200}, {46, 150}});
    recorder.drag("Throttle_Quadrant", std::vector<Point>{{46, 150}});  // no move: a click
    recorder.update(0);
    recorder.fail(failure_key::pitot_static, false);
    recorder.simulate(false);
    recorder.update(1);
    EXPECT_FALSE(recorder.empty());

    Host host(KESTREL_FIXTURE_MODULE);
    host.variables().set(token::indicated_airspeed_knots, 120.5);
    host.variables().set(99999, -0.25);
    EXPECT_EQ(recorder.finish(host),
              "# A session recorded on the live panel: what was done, in order, then\n"
              "# what the gauges showed when it ended.\n"
              "panel \"/panels/my panel.cfg\"\n"
              "simulate on\n"
              "set indicated_airspeed_knots 120.5\n"
              "set 99999 -0.25\n"
              "fail pitot_static on\n"
              "update 5\n"
              "click Radio_COM1 90,35\n"
              "click Master_Switch 20,30 right\n"
              "hold Radio_COM1 40,110 10\n"
              "click Radio_COM1 15,110\n"
              "drag Throttle_Quadrant 46,290 46,200 46,150\n"
              "click Throttle_Quadrant 46,150\n"
              "fail pitot_static off\n"
              "simulate off\n"
              "update 1\n"
              "\n"
              "# The variables set\n"
              "expect var indicated_airspeed_knots between 120.4998785 120.5001215\n"
              "expect var 99999 between -0.25000125 -0.24999875\n");
}

// A value set is expected with what a pilot reads beside it, where the
// cockpit shows it in another unit than the host holds it.
TEST(ScenarioRecorder, AnExpectedValueSaysWhatThePilotReads) {
    struct Case {
        std::int32_t token;
        double value;
        const char* ending;  // of its expect line
    };
    const Case cases[] = {
        {token::com1_frequency_bcd, 0x2150, "  # 121.50 MHz"},
        {token::transponder_code_bcd, 0x7000, "  # 7000 code"},
        {token::indicated_airspeed_knots, 120.5, " 120.5001215"},  // read as it is held
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ending);
        ScenarioRecorder recorder;
        recorder.set(c.token, c.value);
        Host host(KESTREL_FIXTURE_MODULE);
        host.variables().set(c.token, c.value);
        const std::string written = recorder.finish(host);
        const std::string last = written.substr(written.rfind("expect var"));
        EXPECT_TRUE(last.ends_with(std::string(c.ending) + "\n")) << last;
    }
}

TEST(ScenarioRecorder, WhatALineCannotHoldAsItIsIsWrittenSoThatItStillReadsAsOneLine) {
    ScenarioRecorder recorder;
    recorder.panel("evil\npanel.cfg\nremove Airspeed");
    recorder.panel("#hash \"quoted\" \\ tab\t.cfg");
    recorder.panel(
        std::string("bad\xFF"
                    "byte.cfg"));
    recorder.hold("Radio_COM1", 40, 110, ScenarioRecorder::max_hold_cycles + 7);
    recorder.update(ScenarioRecorder::max_update_cycles);
    recorder.update(5);
    std::vector<Point> long_drag;
    for (int i = 0; i < 10'000; ++i) long_drag.push_back({.x = 46, .y = 300 - i % 300});
    long_drag.back() = {.x = 46, .y = 7};
    recorder.drag("Throttle_Quadrant", long_drag);

    Host host(KESTREL_FIXTURE_MODULE);
    std::istringstream text(recorder.finish(host));
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 2u + 7u);
    EXPECT_EQ(lines[2], "panel \"evil?panel.cfg?remove Airspeed\"");
    EXPECT_EQ(lines[3], "panel \"#hash \\\"quoted\\\" \\\\ tab\t.cfg\"");
    EXPECT_EQ(lines[4], "panel bad?byte.cfg");
    EXPECT_EQ(lines[5], "hold Radio_COM1 40,110 100000");
    EXPECT_EQ(lines[6], "update 1000000");
    EXPECT_EQ(lines[7], "update 12");
    const std::string& drag = lines[8];
    EXPECT_EQ(std::count(drag.begin(), drag.end(), ' '), 1 + 4000);
    EXPECT_TRUE(drag.starts_with("drag Throttle_Quadrant 46,300 ")) << drag.substr(0, 40);
    EXPECT_TRUE(drag.ends_with(" 46,7"));
}

// ---- A session flown, recorded and run again

constexpr const char* session_panel = R"([Window00]
size_mm=1200,700
ident=MAIN_PANEL
gauge00=Kestrel_Instr!Airspeed, 10, 10, 170
gauge01=Kestrel_Instr!Attitude, 190, 10, 170
gauge02=Kestrel_Instr!Bendix_DME, 370, 10, 140
gauge03=Kestrel_Instr!Registration, 10, 200, 300, , tF-AZBC
gauge04=Kestrel_Instr!Radio_COM1, 10, 300
gauge05=Kestrel_Instr!Radio_Alti_Switch, 200, 300, 49
gauge06=Kestrel_Instr!Master_Switch, 260, 300
gauge07=Kestrel_Instr!Throttle_Quadrant, 600, 10
)";

// The live panel's part: every action done on the host and told to the
// recorder, as the author makes it.
struct Session {
    Host host{KESTREL_MODULE};
    aircraft::Aircraft aircraft;
    ScenarioRecorder recorder;
    PanelLayout layout;

    void panel(const std::string& path) {
        layout = load_panel(read_panel_file(path), host);
        recorder.panel(path);
    }
    void simulate() {
        aircraft.attach(host);
        recorder.simulate(true);
    }
    void set(std::int32_t token, double value) {
        host.variables().set(token, value);
        recorder.set(token, value);
    }
    void fail(std::int32_t key, bool active) {
        host.set_failure(key, active);
        recorder.fail(key, active);
    }
    void click(const std::string& gauge, int x, int y, std::uint32_t button = ClickFlag::left) {
        EXPECT_TRUE(host.click(gauge, x, y, button)) << gauge;
        recorder.click(gauge, x, y, button);
    }
    void hold(const std::string& gauge, int x, int y, int cycles) {
        EXPECT_TRUE(host.hold(gauge, x, y, cycles)) << gauge;
        recorder.hold(gauge, x, y, cycles);
    }
    void drag(const std::string& gauge, const std::vector<Point>& points) {
        EXPECT_TRUE(host.drag(gauge, points)) << gauge;
        recorder.drag(gauge, points);
    }
    void wait(int cycles) {
        host.update(cycles);
        recorder.update(cycles);
    }
};

struct RecordedSession : testing::Test {
    // A blank in the folder's name: the panel line quotes it.
    fs::path folder = fs::path(testing::TempDir()) / "recorded session";
    std::string panel_path = (folder / "panel.cfg").string();

    RecordedSession() {
        fs::create_directories(folder);
        std::ofstream(panel_path) << session_panel;
    }

    // Flies the session, `after` then done on the host alone, and returns
    // the recording. The host is gone before the recording is run again.
    std::string record(const std::function<void(Session&)>& after = {}) {
        Session session;
        session.panel(panel_path);
        session.simulate();
        session.wait(2);
        session.set(token::indicated_airspeed_knots, 120);
        session.set(token::bank_degrees, 15);
        session.set(token::dme_distance_nm, 12.5);
        session.wait(3);
        session.wait(1);
        session.click("Radio_COM1", 90, 35);
        session.hold("Radio_COM1", 40, 110, 10);
        session.click("Radio_Alti_Switch", 20, 40);
        session.click("Master_Switch", 20, 30, ClickFlag::right);
        session.click("Master_Switch", 20, 60);
        session.drag("Throttle_Quadrant", {{46, 290}, {46, 220}, {46, 150}});
        session.fail(failure_key::pitot_static, true);
        session.wait(40);
        if (after) after(session);
        return session.recorder.finish(session.host);
    }

    struct Replay {
        bool passed;
        std::string errors;
    };
    Replay replay(const std::string& text) {
        Host host(KESTREL_MODULE);
        std::istringstream in(text);
        std::ostringstream errors, output;
        const bool passed = run_scenario(in, (folder / "session.scenario").string(), host, errors,
                                         {.output = &output});
        return {passed, errors.str()};
    }
};

TEST_F(RecordedSession, RunsAgainOnAFreshModuleAndPasses) {
    const std::string text = record();
    for (const char* expected :
         {"\npanel \"", "\nsimulate on\nupdate 2\nset indicated_airspeed_knots 120\n",
          "\nset bank_degrees 15\nset dme_distance_nm 12.5\nupdate 4\nclick Radio_COM1 90,35\n",
          "\nhold Radio_COM1 40,110 10\n", "\nclick Master_Switch 20,30 right\n",
          "\ndrag Throttle_Quadrant 46,290 46,220 46,150\n", "\nfail pitot_static on\nupdate 40\n",
          "\nexpect var indicated_airspeed_knots between ",
          // The airspeed needle, the attitude's sprite, the DME's readout,
          // the registration's text, the COM1 drums, the switch's lever.
          "\nexpect element Airspeed 2 angle between ", "\nexpect element Attitude ",
          "value rotation between ", "\nexpect element Bendix_DME ", "text \"F-AZBC\"",
          "\nexpect element Radio_COM1 ", "\nexpect element Radio_Alti_Switch 2 image 1\n"})
        EXPECT_NE(text.find(expected), std::string::npos) << "no " << expected << " in\n" << text;
    const Replay run = replay(text);
    EXPECT_TRUE(run.passed) << run.errors << "\n" << text;
}

TEST_F(RecordedSession, FailsOnceItsEndStateIsAltered) {
    struct Alteration {
        const char* what;
        std::function<void(Session&)> after;  // done on the host, not recorded
        std::string from, to;                 // an edit of the recorded text
    };
    const Alteration alterations[] = {
        {"a click the recording missed",
         [](Session& s) {
             s.host.click("Radio_COM1", 90, 60);
             s.host.update();
         },
         "", ""},
        {"a value the recording missed",
         [](Session& s) { s.host.variables().set(token::dme_distance_nm, 12.6); }, "", ""},
        {"the hold one cycle shorter", {}, "hold Radio_COM1 40,110 10", "hold Radio_COM1 40,110 9"},
        {"the throttle not dragged as far", {}, "46,220 46,150\n", "46,220 46,160\n"},
        {"the failure not made", {}, "fail pitot_static on", "fail pitot_static off"},
        {"the switch not clicked", {}, "click Radio_Alti_Switch 20,40\n", ""},
    };
    for (const Alteration& alteration : alterations) {
        SCOPED_TRACE(alteration.what);
        std::string text = record(alteration.after);
        if (!alteration.from.empty()) {
            const std::size_t at = text.find(alteration.from);
            ASSERT_NE(at, std::string::npos);
            text.replace(at, alteration.from.size(), alteration.to);
        }
        const Replay run = replay(text);
        EXPECT_FALSE(run.passed);
        EXPECT_NE(run.errors.find(": expected "), std::string::npos) << run.errors;
    }
}

}  // namespace
