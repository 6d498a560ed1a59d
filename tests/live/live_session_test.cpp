// The live panel's session fed messages as a page sends them, without the
// network: what it sends back, what it changes on the host, and what it
// refuses.
#include "host/live/live_session.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "host/scenario/scenario.h"
#include "kestrel/host_vocabulary.h"

namespace {

using namespace kestrel;
using namespace kestrel::host;
using namespace kestrel::host::live;
using nlohmann::json;

// A small panel: the airspeed indicator, COM1 and the throttle quadrant.
constexpr const char* small_panel =
    "[Window00]\n"
    "size_mm=600,400\n"
    "gauge00=Kestrel_Instr!Airspeed, 10, 10, 150\n"
    "gauge01=Kestrel_Instr!Radio_COM1, 200, 10\n"
    "gauge02=Kestrel_Instr!Throttle_Quadrant, 380, 10, 150\n";

class Session : public testing::Test {
protected:
    std::filesystem::path folder =
        std::filesystem::path(testing::TempDir()) /
        ("kestrel-live-" + std::to_string(getpid()) + "-" +
         std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::path panel = folder / "panel.cfg";
    std::unique_ptr<LiveSession> session;
    // Not refreshed after a reload: at() goes on using the rectangles from SetUp.
    json shown_layout;  // as a page was welcomed with

    void SetUp() override {
        std::filesystem::create_directories(folder);
        // The file has to exist before the session is built, since the session loads it.
        write_panel(small_panel);
        session = std::make_unique<LiveSession>(
            SessionOptions{.module = KESTREL_MODULE, .panel = panel.string(), .simulate = false});
        (void)session->cycle();
        // at(0) throws if the welcome has no layout, which fails the test here. The welcome makes
        // the next cycle send the whole canvas, so one more cycle follows to use that picture up.
        shown_layout = texts(session->welcome(1), "layout").at(0);
        (void)session->cycle();  // the whole canvas
    }
    void TearDown() override {
        // The session goes first, so that it is no longer there to use the panel file when the
        // folder is removed.
        session.reset();
        std::filesystem::remove_all(folder);
    }
    void write_panel(const std::string& text) {
        // Truncating replaces the old panel entirely. The stream closes at the end of the
        // function, so the text is written out before the session looks at it.
        std::ofstream file(panel, std::ios::trunc);
        file << text;
    }

    static std::vector<json> texts(const std::vector<Outgoing>& out, std::string_view type = {}) {
        std::vector<json> found;
        for (const Outgoing& message : out) {
            if (message.kind != Outgoing::Kind::text) continue;
            json parsed = json::parse(message.data);
            if (type.empty() || parsed["type"] == type) found.push_back(parsed);
        }
        return found;
    }
    static std::vector<const Outgoing*> pictures(const std::vector<Outgoing>& out) {
        std::vector<const Outgoing*> found;
        for (const Outgoing& message : out)
            if (message.kind == Outgoing::Kind::picture) found.push_back(&message);
        return found;
    }
    std::vector<Outgoing> send(const json& message) { return session->handle(1, message.dump()); }
    // The canvas point of a gauge's background pixel.
    json at(std::string_view gauge, int x, int y) {
        for (const json& entry : shown_layout["gauges"])
            if (entry["name"] == gauge) {
                const double sx =
                    entry["rect"][2].get<double>() / entry["picture"][0].get<double>();
                const double sy =
                    entry["rect"][3].get<double>() / entry["picture"][1].get<double>();
                return {{"x", entry["rect"][0].get<int>() + (x + 0.5) * sx},
                        {"y", entry["rect"][1].get<int>() + (y + 0.5) * sy}};
            }
        ADD_FAILURE() << "no gauge " << gauge;
        return {};
    }
    // A pointer message ("press", "move", "hover") at a gauge's background pixel, sent.
    std::vector<Outgoing> pointer(std::string_view type, std::string_view gauge, int x, int y) {
        json message = at(gauge, x, y);
        message["type"] = type;
        return send(message);
    }
    json layout() { return texts(session->welcome(1), "layout").at(0); }
};

TEST_F(Session, AWelcomeHasTheLayoutAndTheWholeCanvasFollows) {
    const json shown = layout();
    ASSERT_EQ(shown["gauges"].size(), 3u);
    EXPECT_EQ(shown["gauges"][1]["name"], "Radio_COM1");
    EXPECT_EQ(shown["gauges"][1]["rect"][0], 200);
    EXPECT_EQ(shown["width"], 600);
    auto out = session->cycle();
    auto drawn = pictures(out);
    ASSERT_EQ(drawn.size(), 1u);
    // -1 stands for the whole canvas; other values are the gauge's index in the panel.
    EXPECT_EQ(drawn[0]->gauge, -1);
    const std::string& bytes = drawn[0]->data;
    // A header of 17 bytes and the 8-byte PNG signature make 25, so a longer message has picture
    // data as well. The assertion also guards the indexing below.
    ASSERT_GT(bytes.size(), 25u);
    EXPECT_EQ(bytes[0], 'P');
    EXPECT_EQ(bytes.substr(17, 4), "\x89PNG");
}

TEST_F(Session, AStillPanelSendsNoPictureAndAMovedNeedleOnlyItsGauge) {
    for (int i = 0; i < 4; ++i) {
        auto still = session->cycle();
        EXPECT_TRUE(pictures(still).empty());
    }
    EXPECT_TRUE(
        send({{"type", "set"}, {"token", "indicated_airspeed_knots"}, {"value", 140}}).empty());
    auto out = session->cycle();
    auto drawn = pictures(out);
    ASSERT_FALSE(drawn.empty());
    for (const Outgoing* picture : drawn) EXPECT_EQ(picture->gauge, 0);  // the airspeed alone
    EXPECT_EQ(session->host().variables().get(token::indicated_airspeed_knots), 140);
}

TEST_F(Session, APressGoesToTheAreaUnderItAsTheHostRoutesClicks) {
    // Drops events left from setup, so that events[0] belongs to the press.
    session->host().take_events();
    EXPECT_TRUE(pointer("press", "Radio_COM1", 65, 41).empty());
    send({{"type", "release"}});
    const auto events = session->host().take_events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events[0].id, event::com1_whole_inc);
}

// Hours of clicking: the host's event log is forgotten past a bound while the
// page still hears of every event, newest with its name.
TEST_F(Session, ALongSessionKeepsTheEventLogBoundedAndReportsEveryEvent) {
    json press = at("Radio_COM1", 65, 41);
    press["type"] = "press";
    // This counter goes on past the events the log forgets, so a difference between two readings
    // gives the true number.
    const std::uint64_t before = session->host().event_count();
    // Well above the 4096 checked below, so the log has to drop events during the run.
    constexpr int clicks = 10000;
    std::uint64_t reported = 0;
    for (int i = 0; i < clicks; ++i) {
        send(press);
        send({{"type", "release"}});
        // A cycle after each click collects its report before the log can drop the event.
        for (const json& events : texts(session->cycle(), "events")) {
            reported += events["list"].size();
            EXPECT_EQ(events["list"].back()["name"], "com1_whole_inc");
        }
    }
    // Equal totals mean that a click gives one event and that the release adds none.
    EXPECT_EQ(session->host().event_count() - before, static_cast<std::uint64_t>(clicks));
    EXPECT_EQ(reported, static_cast<std::uint64_t>(clicks));
    EXPECT_LT(session->host().events().size(), 4096u);
    EXPECT_GT(session->host().forgotten_events(), 0u);
    // The simulated aircraft, switched on now, applies what comes after.
    send({{"type", "simulate"}, {"on", true}});
    // BCD keeps one decimal digit in each hex digit, so a whole-MHz step from 0x1830 gives 0x1930
    // and leaves the 30 alone. The clicks made before the simulation was switched on must not be
    // applied late.
    session->host().variables().set(token::com1_frequency_bcd, 0x1830);
    send(press);
    send({{"type", "release"}});
    session->cycle();
    EXPECT_EQ(session->host().variables().get(token::com1_frequency_bcd), 0x1930);
}

// With the simulated aircraft flying, a click on COM1's whole-MHz digits
// steps the frequency at once, and the next cycle sends the head's picture.
TEST_F(Session, AClickedDrumGoesOutWithTheNextCycle) {
    // The old session is destroyed before the new one is built; assigning directly would have both
    // alive for a moment.
    session.reset();
    session = std::make_unique<LiveSession>(
        SessionOptions{.module = KESTREL_MODULE, .panel = panel.string(), .simulate = true});
    for (int i = 0; i < 3; ++i) session->cycle();
    // This session has welcomed no page. The layout from SetUp still fits, because both sessions
    // load the same panel file.
    pointer("press", "Radio_COM1", 65, 41);
    send({{"type", "release"}});
    auto out = session->cycle();
    auto drawn = pictures(out);
    bool com1 = false;
    // The flying aircraft may move other gauges too, so the test looks for index 1 among the
    // pictures instead of expecting exactly one.
    for (const Outgoing* picture : drawn) com1 = com1 || picture->gauge == 1;
    EXPECT_TRUE(com1);
}

TEST_F(Session, ADragMovesTheThrottleWithThePointer) {
    session->host().take_events();
    pointer("press", "Throttle_Quadrant", 46, 150);
    // Six moves, from 170 to 320 in steps of 30, each further down the quadrant.
    for (int y = 170; y <= 320; y += 30) {
        pointer("move", "Throttle_Quadrant", 46, y);
    }
    send({{"type", "release"}});
    const auto events = session->host().take_events();
    // Two events are needed for the comparison of first and last; the assertion also keeps front()
    // and back() off an empty list.
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events.back().id, event::throttle_set);
    EXPECT_LT(events.back().value, events.front().value);  // pulled back towards closed
}

TEST_F(Session, HoveringGivesTheTooltipAndTheCursor) {
    auto replies = texts(pointer("hover", "Airspeed", 100, 100), "hover");
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0]["tooltip"], "Airspeed indicator");
    // The same pixel that raises the whole MHz when pressed, so the cursor has to agree with the
    // click.
    replies = texts(pointer("hover", "Radio_COM1", 65, 41), "hover");
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0]["cursor"], Cursor::increase);
}

// Nothing is pressed here: the list has to come from what the gauges read during the cycles in
// SetUp.
TEST_F(Session, TheVariablesAreThoseTheGaugesReadLearnedWithoutAClick) {
    const json list = texts(session->welcome(1), "variables").at(0)["list"];
    bool airspeed = false, com1 = false;
    for (const json& variable : list) {
        if (variable["name"] == "indicated_airspeed_knots") {
            airspeed = true;
            EXPECT_EQ(variable["unit"], "knots");
            EXPECT_LT(variable["min"].get<double>(), variable["max"].get<double>());
        }
        // Joined with "or" over the whole list, since the order of the variables is not relied on.
        com1 = com1 || variable["name"] == "com1_frequency_bcd";
    }
    EXPECT_TRUE(airspeed);
    EXPECT_TRUE(com1);
}

TEST_F(Session, PauseHoldsTheCycleAndStepRunsOne) {
    send({{"type", "pause"}});
    // Read after the pause, so that the counts below are all relative to the held state.
    const auto before = session->cycles_run();
    session->cycle();
    session->cycle();
    EXPECT_EQ(session->cycles_run(), before);
    send({{"type", "step"}});
    // Two cycles follow one step and only one may count: a step is used up at once and leaves the
    // session paused.
    session->cycle();
    session->cycle();
    EXPECT_EQ(session->cycles_run(), before + 1);
    send({{"type", "resume"}});
    session->cycle();
    EXPECT_EQ(session->cycles_run(), before + 2);
}

TEST_F(Session, BadMessagesAreAnsweredWithAnErrorAndChangeNothing) {
    // Apart from its padding this is a well-formed set message, so its length is what should get
    // it refused.
    const std::string oversized = "{\"type\":\"set\",\"token\":61,\"value\":1,\"pad\":\"" +
                                  std::string(max_message_bytes, 'x') + "\"}";
    // The cases range from text that is not an object, through unknown types, names and keys, to
    // points off the canvas and values of the wrong type. The last is well formed but out of turn:
    // a step is an error while the session is not paused.
    const std::vector<std::string> cases = {
        oversized,
        "not json",
        "[1, 2]",
        R"({"value": 3})",
        R"({"type": "launch"})",
        R"({"type": "press", "x": -5, "y": 10})",
        R"({"type": "press", "x": 100000, "y": 10})",
        R"({"type": "press", "x": "ten", "y": 10})",
        R"({"type": "press", "gauge": "Radio_COM9", "x": 65, "y": 41})",
        R"({"type": "press", "x": 20, "y": 20, "button": "middle"})",
        R"({"type": "set", "token": 61, "value": "fast"})",
        R"({"type": "set", "token": 61, "value": null})",
        R"({"type": "set", "token": 61})",
        R"({"type": "set", "token": "indicated_airspeed_knot", "value": 5})",
        R"({"type": "set", "token": -3, "value": 5})",
        R"({"type": "fail", "key": 9999, "on": true})",
        R"({"type": "night", "on": "yes"})",
        R"({"type": "step"})",
    };
    // Emptied before the messages, so that an event found afterwards must come from one of them.
    session->host().take_events();
    const double airspeed = session->host().variables().get(token::indicated_airspeed_knots);
    for (const std::string& message : cases) {
        // Cut to 80 characters because the first message is longer than max_message_bytes.
        SCOPED_TRACE(message.substr(0, 80));
        auto replies = session->handle(1, message);
        ASSERT_EQ(replies.size(), 1u);
        EXPECT_EQ(replies[0].page, 1);
        EXPECT_EQ(json::parse(replies[0].data)["type"], "error");
    }
    // Checked after the whole list, so a change made by one of the messages shows in events,
    // variable, failures or pause state, and a visible one in the picture check.
    EXPECT_TRUE(session->host().take_events().empty());
    EXPECT_EQ(session->host().variables().get(token::indicated_airspeed_knots), airspeed);
    EXPECT_FALSE(session->host().any_failure_active());
    EXPECT_FALSE(session->paused());
    auto out = session->cycle();
    EXPECT_TRUE(pictures(out).empty());
}

// A token and a failure key are read as a scenario reads them: by number or
// by name, a number also in a string, a token from 1 up.
TEST_F(Session, TokensAndFailureKeysAreReadAsScenariosReadThem) {
    const json failures = texts(session->welcome(1), "failures").at(0)["list"];
    ASSERT_FALSE(failures.empty());
    const std::string key_name = failures[0]["name"];
    const std::int32_t key = failures[0]["key"];
    struct Case {
        json message;
        const char* error;  // the error answered; null for none
    };
    const Case cases[] = {
        {{{"type", "set"}, {"token", "61"}, {"value", 7}}, nullptr},
        {{{"type", "set"}, {"token", "+0x3D"}, {"value", 8}}, nullptr},
        {{{"type", "set"}, {"token", "0"}, {"value", 9}},
         "token '0' is out of range (1 to 2147483647)"},
        {{{"type", "set"}, {"token", "GENERAL ENG RPM"}, {"value", 2400}}, nullptr},
        {{{"type", "fail"}, {"key", key_name}, {"on", true}}, nullptr},
        {{{"type", "fail"}, {"key", std::to_string(key)}, {"on", false}}, nullptr},
        {{{"type", "fail"}, {"key", key_name + "x"}, {"on", true}}, ""},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.message.dump());
        auto replies = texts(send(test.message), "error");
        if (!test.error) {
            EXPECT_TRUE(replies.empty()) << replies.at(0).dump();
            continue;
        }
        ASSERT_EQ(replies.size(), 1u);
        if (*test.error) {
            EXPECT_EQ(replies[0]["message"], test.error);
        }
    }
    EXPECT_EQ(session->host().variables().get(token::indicated_airspeed_knots), 8);
    EXPECT_EQ(session->host().variables().get_named("GENERAL ENG RPM"), 2400);
    EXPECT_FALSE(session->host().failure_active(key));
    send({{"type", "fail"}, {"key", key_name}, {"on", true}});
    EXPECT_TRUE(session->host().failure_active(key));
}

// A named simulation value set on the page is recorded as any token is.
TEST_F(Session, ANamedValueSetIsRecorded) {
    send({{"type", "record"}, {"on", true}});
    send({{"type", "set"}, {"token", "GENERAL ENG RPM:1"}, {"value", 2400}});
    auto replies = texts(send({{"type", "record"}, {"on", false}}), "recording");
    ASSERT_EQ(replies.size(), 1u);
    const std::string scenario = replies[0]["scenario"];
    EXPECT_NE(scenario.find("\nset \"GENERAL ENG RPM:1\" 2400\n"), std::string::npos) << scenario;
}

TEST_F(Session, ASavedPanelFileIsReloadedInPlace) {
    send({{"type", "set"}, {"token", "indicated_airspeed_knots"}, {"value", 99}});
    std::string moved = small_panel;
    moved.replace(moved.find("Airspeed, 10, 10"), 16, "Airspeed, 60, 10");
    moved += "gauge03=Kestrel_Instr!No_Such_Gauge, 0, 0\n";
    write_panel(moved);
    std::filesystem::last_write_time(
        panel, std::filesystem::file_time_type::clock::now() + std::chrono::seconds(5));
    session->check_panel_file();
    auto out = session->cycle();
    auto layouts = texts(out, "layout");
    ASSERT_EQ(layouts.size(), 1u);
    EXPECT_EQ(layouts[0]["gauges"][0]["rect"][0], 60);
    auto reloaded = texts(out, "reloaded");
    ASSERT_EQ(reloaded.size(), 1u);
    EXPECT_EQ(reloaded[0]["notes"],
              json::array({"kept 3 (1 moved or resized), placed 0, removed 0"}))
        << "the moved airspeed indicator stays installed";
    ASSERT_EQ(reloaded[0]["diagnostics"].size(), 1u);
    EXPECT_NE(reloaded[0]["diagnostics"][0].get<std::string>().find("panel.cfg:6: "),
              std::string::npos);
    EXPECT_EQ(session->host().variables().get(token::indicated_airspeed_knots), 99);
    // Drawn again whole, sent as what changed.
    auto drawn = pictures(out);
    ASSERT_FALSE(drawn.empty());
    for (const Outgoing* picture : drawn) EXPECT_EQ(picture->gauge, Outgoing::canvas_part);
}

// A deleted panel file is said on the page once, the panel kept as it was;
// the file back, the panel reloads from it.
TEST_F(Session, ADeletedPanelFileIsReportedAndItsReturnReloads) {
    auto notices = [](const std::vector<Outgoing>& out) {
        std::vector<std::string> found;
        for (const json& notice : texts(out, "notice")) found.push_back(notice["message"]);
        return found;
    };
    std::filesystem::remove(panel);
    session->check_panel_file();
    auto out = session->cycle();
    const auto said = notices(out);
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find("panel.cfg is gone"), std::string::npos) << said[0];
    EXPECT_TRUE(texts(out, "layout").empty());
    EXPECT_EQ(session->layout().gauges.size(), 3u);
    session->check_panel_file();
    EXPECT_TRUE(notices(session->cycle()).empty());  // once

    std::string moved = small_panel;
    moved.replace(moved.find("Airspeed, 10, 10"), 16, "Airspeed, 60, 10");
    write_panel(moved);
    session->check_panel_file();
    out = session->cycle();
    ASSERT_EQ(texts(out, "reloaded").size(), 1u);
    auto layouts = texts(out, "layout");
    ASSERT_EQ(layouts.size(), 1u);
    EXPECT_EQ(layouts[0]["gauges"][0]["rect"][0], 60);
}

// Pages may make a bounded number of values that nothing else knows: past
// the bound a new one is refused with a message, while every value made
// before keeps its value and may be set again, and the values the vocabulary
// or a placed gauge knows are set as ever.
TEST_F(Session, PagesMakeABoundedNumberOfUnknownValuesAndForgetNone) {
    constexpr std::int32_t first = 2'000'000;
    auto named = [](std::size_t i) { return "PAGE VALUE:" + std::to_string(i); };
    for (std::size_t i = 0; i < max_page_values; ++i) {
        const json message = i % 2 ? json{{"type", "set"}, {"token", named(i)}, {"value", i}}
                                   : json{{"type", "set"},
                                          {"token", first + static_cast<std::int32_t>(i)},
                                          {"value", i}};
        auto errors = texts(send(message), "error");
        ASSERT_TRUE(errors.empty()) << i << ": " << errors.at(0).dump();
    }
    const json refused[] = {
        {{"type", "set"}, {"token", first - 1}, {"value", 1}},
        {{"type", "set"}, {"token", "ANOTHER VALUE:1"}, {"value", 1}},
    };
    for (const json& message : refused) {
        auto errors = texts(send(message), "error");
        ASSERT_EQ(errors.size(), 1u) << message.dump();
        EXPECT_NE(errors[0]["message"].get<std::string>().find("4096 tokens and named values"),
                  std::string::npos)
            << errors[0].dump();
    }
    EXPECT_EQ(session->host().variables().get(first - 1), 0);
    EXPECT_FALSE(session->host().variables().has(first - 1));
    const json accepted[] = {
        {{"type", "set"}, {"token", first}, {"value", -5}},  // made before
        {{"type", "set"}, {"token", " page value:1 "}, {"value", -6}},
        {{"type", "set"}, {"token", "indicated_airspeed_knots"}, {"value", 77}},
    };
    for (const json& message : accepted)
        EXPECT_TRUE(texts(send(message), "error").empty()) << message.dump();
    EXPECT_EQ(session->host().variables().get(first), -5);
    EXPECT_EQ(session->host().variables().get_named("PAGE VALUE:1"), -6);
    EXPECT_EQ(session->host().variables().get(first + 2), 2);
    EXPECT_EQ(session->host().variables().get_named(named(max_page_values - 1)),
              static_cast<double>(max_page_values - 1));
    EXPECT_EQ(session->host().variables().get(token::indicated_airspeed_knots), 77);
}

// What the author did, recorded on the page, replays on a freshly loaded
// module and passes; the same recording with its end state altered fails.
TEST_F(Session, ARecordedSessionReplaysAndPasses) {
    send({{"type", "set"},
          {"token", "indicated_airspeed_knots"},
          {"value", 33}});  // before: not recorded
    send({{"type", "record"}, {"on", true}});
    for (int i = 0; i < 5; ++i) session->cycle();
    send({{"type", "set"}, {"token", "indicated_airspeed_knots"}, {"value", 120}});
    pointer("press", "Radio_COM1", 65, 41);
    send({{"type", "release"}});
    session->cycle();
    pointer("press", "Throttle_Quadrant", 46, 150);
    for (int y = 170; y <= 300; y += 65) {
        pointer("move", "Throttle_Quadrant", 46, y);
        session->cycle();
    }
    send({{"type", "release"}});
    pointer("press", "Radio_COM1", 47, 116);  // a tuning knob, held for 12 cycles
    for (int i = 0; i < 12; ++i) session->cycle();
    send({{"type", "release"}});
    for (int i = 0; i < 3; ++i) session->cycle();
    auto replies = texts(send({{"type", "record"}, {"on", false}}), "recording");
    ASSERT_EQ(replies.size(), 1u);
    const std::string scenario = replies[0]["scenario"];
    EXPECT_NE(scenario.find("hold Radio_COM1 47,116 12"), std::string::npos) << scenario;
    // The drag ran a cycle between its moves: written step by step.
    EXPECT_NE(scenario.find("press Throttle_Quadrant 46,150\nmove 46,170\nupdate 1\nmove 46,235\n"),
              std::string::npos)
        << scenario;
    EXPECT_EQ(scenario.find(" 33"), std::string::npos) << scenario;

    auto replay = [&](const std::string& text) {
        Host fresh(KESTREL_MODULE);
        fresh.capture_audio();
        std::istringstream script(text);
        std::ostringstream errors;
        const bool passed =
            run_scenario(script, (folder / "recorded.scenario").string(), fresh, errors);
        return std::make_pair(passed, errors.str());
    };
    auto [passed, errors] = replay(scenario);
    EXPECT_TRUE(passed) << errors << scenario;
    std::string altered = scenario;
    const auto set_line = altered.find("set indicated_airspeed_knots 120");
    ASSERT_NE(set_line, std::string::npos) << scenario;
    altered.replace(set_line, 32, "set indicated_airspeed_knots 125");
    EXPECT_FALSE(replay(altered).first);
}

// The engine, its starter and the throttle, with the master switch and the
// magnetos: a panel to start the engine on.
constexpr const char* engine_panel =
    "[Window00]\n"
    "size_mm=800,400\n"
    "gauge00=Kestrel_Instr!Master_Switch, 0, 0\n"
    "gauge01=Kestrel_Instr!Magnetos_Switch, 60, 0\n"
    "gauge02=Kestrel_Instr!Starter_Knob, 170, 0\n"
    "gauge03=Kestrel_Instr!Throttle_Quadrant, 250, 0\n"
    "gauge04=Kestrel_Instr!Tachometer, 400, 0\n"
    "gauge05=Kestrel_Instr!Airspeed, 600, 0, 150\n"
    "gauge06=Kestrel_Instr!Radio_COM1, 600, 160\n";

// Recorded on the page as it was done, from one page or two, a session
// replays from its saved file on a freshly loaded module and passes: each
// cycle of a drag and of a hold where it was run, a set or a fail part way
// through a hold in its place, a press on no click area left out.
TEST_F(Session, WhatIsRecordedReplaysCycleForCycle) {
    auto cycles = [&](int count) {
        for (int i = 0; i < count; ++i) session->cycle();
    };
    auto other_page = [&](const json& message) {
        EXPECT_TRUE(session->handle(2, message.dump()).empty()) << message.dump();
    };
    auto knob_held = [&](int before, const json& meanwhile, int after) {
        pointer("press", "Radio_COM1", 47, 116);  // the tuning knob repeats while held
        cycles(before);
        other_page(meanwhile);
        cycles(after);
        send({{"type", "release"}});
        cycles(2);
    };
    struct Case {
        const char* name;
        std::function<void()> act;
        const char* written;  // in the scenario
        const char* unwritten = nullptr;
    };
    const Case cases[] = {
        {"an engine start, then the throttle opened over ten cycles",
         [&] {
             pointer("press", "Master_Switch", 27, 100);  // the cover
             send({{"type", "release"}});
             pointer("press", "Master_Switch", 27, 60);  // battery on
             send({{"type", "release"}});
             cycles(12);
             for (int i = 0; i < 3; ++i) {
                 pointer("press", "Magnetos_Switch", 20, 50);
                 send({{"type", "release"}});
                 cycles(1);
             }
             pointer("press", "Throttle_Quadrant", 46, 150);
             pointer("move", "Throttle_Quadrant", 46, 400);
             send({{"type", "release"}});
             pointer("press", "Starter_Knob", 40, 40);
             send({{"type", "release"}});
             cycles(190);
             pointer("press", "Throttle_Quadrant", 46, 290);
             for (int y = 280; y >= 190; y -= 10) {
                 pointer("move", "Throttle_Quadrant", 46, y);
                 cycles(1);
             }
             send({{"type", "release"}});
             cycles(3);
         },
         "press Throttle_Quadrant 46,290\nmove 46,280\nupdate 1\nmove 46,270\nupdate 1\n"},
        {"a knob held, a frequency set from another page part way",
         [&] {
             knob_held(8, {{"type", "set"}, {"token", "com1_frequency_bcd"}, {"value", 0x2000}}, 4);
         },
         "press Radio_COM1 47,116\nupdate 8\nset com1_frequency_bcd 8192\nupdate 4\nrelease\n"},
        {"a knob held, the airspeed indicator failed from another page part way",
         [&] {
             other_page({{"type", "set"}, {"token", "indicated_airspeed_knots"}, {"value", 150}});
             cycles(2);
             pointer("press", "Radio_COM1", 47, 116);
             other_page({{"type", "set"}, {"token", "indicated_airspeed_knots"}, {"value", 90}});
             cycles(3);
             other_page({{"type", "fail"}, {"key", "airspeed_indicator"}, {"on", true}});
             cycles(3);
             other_page({{"type", "set"}, {"token", "indicated_airspeed_knots"}, {"value", 60}});
             cycles(2);
             send({{"type", "release"}});
             cycles(2);
         },
         "update 3\nfail airspeed_indicator on\nupdate 3\nset indicated_airspeed_knots 60\n"},
        {"a press where no area lies",
         [&] {
             pointer("press", "Tachometer", 3, 3);
             cycles(2);
             send({{"type", "release"}});
             cycles(1);
         },
         "update", "Tachometer 3,3"},
    };
    write_panel(engine_panel);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        session = std::make_unique<LiveSession>(
            SessionOptions{.module = KESTREL_MODULE, .panel = panel.string(), .simulate = true});
        session->cycle();
        shown_layout = layout();
        session->cycle();
        send({{"type", "record"}, {"on", true}});
        session->cycle();
        test.act();
        auto replies = texts(send({{"type", "record"}, {"on", false}}), "recording");
        ASSERT_EQ(replies.size(), 1u);
        const std::string scenario = replies[0]["scenario"];
        EXPECT_NE(scenario.find(test.written), std::string::npos) << scenario;
        if (test.unwritten) {
            EXPECT_EQ(scenario.find(test.unwritten), std::string::npos) << scenario;
        }
        const std::filesystem::path saved = folder / "recorded.scenario";
        std::ofstream(saved, std::ios::trunc) << scenario;
        Host fresh(KESTREL_MODULE);
        fresh.capture_audio();
        std::ostringstream errors;
        EXPECT_TRUE(run_scenario_file(saved.string(), fresh, errors)) << errors.str() << scenario;
    }
}

}  // namespace
