// The live panel's inspector: what the session tells a page of a placed
// gauge (its name, panel line, rectangle, the values it read and the events
// it sent) and what it refuses.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "host/live/live_session.h"
#include "kestrel/host_vocabulary.h"

namespace {

using namespace kestrel;
using namespace kestrel::host;
using namespace kestrel::host::live;
using nlohmann::json;

// Lines 3, 4 and 5 of the panel file place the three gauges.
constexpr const char* inspected_panel =
    "[Window00]\n"
    "size_mm=600,400\n"
    "gauge00=Kestrel_Instr!Airspeed, 10, 10, 150\n"
    "gauge01=Kestrel_Instr!Radio_COM1, 200, 10\n"
    "gauge02=Kestrel_Instr!Throttle_Quadrant, 380, 10, 150\n";

class Inspector : public testing::Test {
protected:
    std::filesystem::path folder =
        std::filesystem::path(testing::TempDir()) /
        ("kestrel-inspect-" + std::to_string(getpid()) + "-" +
         std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::path panel = folder / "cockpit.cfg";
    std::unique_ptr<LiveSession> session;
    json layout;

    void SetUp() override {
        std::filesystem::create_directories(folder);
        std::ofstream(panel) << inspected_panel;
        session = std::make_unique<LiveSession>(
            SessionOptions{.module = KESTREL_MODULE, .panel = panel.string(), .audio = false});
        (void)session->cycle();
        layout = texts(session->welcome(1), "layout").at(0);
        (void)session->cycle();
    }
    void TearDown() override {
        session.reset();
        std::filesystem::remove_all(folder);
    }

    static std::vector<json> texts(const std::vector<Outgoing>& out, std::string_view type) {
        std::vector<json> found;
        for (const Outgoing& message : out) {
            if (message.kind != Outgoing::Kind::text) continue;
            json parsed = json::parse(message.data);
            if (parsed["type"] == type) found.push_back(parsed);
        }
        return found;
    }
    std::vector<Outgoing> send(const json& message) { return session->handle(1, message.dump()); }
    json placed(std::string_view name) const {
        for (const json& entry : layout["gauges"])
            if (entry["name"] == name) return entry;
        ADD_FAILURE() << "no gauge " << name;
        return {};
    }
    // A pointer message at a gauge's background pixel.
    json at(std::string_view type, std::string_view gauge, int x, int y) const {
        const json entry = placed(gauge);
        const double sx = entry["rect"][2].get<double>() / entry["picture"][0].get<double>();
        const double sy = entry["rect"][3].get<double>() / entry["picture"][1].get<double>();
        return {{"type", type},
                {"x", entry["rect"][0].get<int>() + (x + 0.5) * sx},
                {"y", entry["rect"][1].get<int>() + (y + 0.5) * sy}};
    }
    json inspect(std::string_view gauge) {
        auto answers = texts(send({{"type", "inspect"}, {"gauge", gauge}}), "gauge");
        EXPECT_EQ(answers.size(), 1u);
        return answers.empty() ? json{} : answers[0];
    }
};

bool holds(const json& list, const json& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

TEST_F(Inspector, NamesEachGaugeWithItsPanelLineAndRectangle) {
    const struct {
        const char* name;
        const char* line;
    } gauges[] = {
        {"Airspeed", "cockpit.cfg:3"},
        {"Radio_COM1", "cockpit.cfg:4"},
        {"Throttle_Quadrant", "cockpit.cfg:5"},
    };
    for (const auto& gauge : gauges) {
        SCOPED_TRACE(gauge.name);
        const json answer = inspect(gauge.name);
        EXPECT_EQ(answer["name"], gauge.name);
        EXPECT_EQ(answer["gauge"], gauge.name);
        EXPECT_EQ(answer["line"], gauge.line);
        EXPECT_EQ(answer["rect"], placed(gauge.name)["rect"]);
        EXPECT_EQ(answer["shown"], true);
    }
}

// Each gauge's reads are its own: the airspeed indicator reads the airspeed,
// COM1 its frequency and not the airspeed.
TEST_F(Inspector, ListsTheTokensEachGaugeRead) {
    const json airspeed = inspect("Airspeed")["reads"];
    const json com1 = inspect("Radio_COM1")["reads"];
    EXPECT_TRUE(holds(airspeed, token::indicated_airspeed_knots)) << airspeed;
    EXPECT_FALSE(holds(airspeed, token::com1_frequency_bcd)) << airspeed;
    EXPECT_TRUE(holds(com1, token::com1_frequency_bcd)) << com1;
    EXPECT_FALSE(holds(com1, token::indicated_airspeed_knots)) << com1;
}

TEST_F(Inspector, ListsTheEventsAGaugeSentAfterAClick) {
    EXPECT_TRUE(inspect("Radio_COM1")["events"].empty());
    send(at("press", "Radio_COM1", 65, 41));
    send({{"type", "release"}});
    // Before the next cycle and after it alike.
    for (int look = 0; look < 2; ++look) {
        SCOPED_TRACE(look);
        const json events = inspect("Radio_COM1")["events"];
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0]["name"], "com1_whole_inc");
        EXPECT_EQ(events[0]["id"], event::com1_whole_inc);
        EXPECT_TRUE(inspect("Airspeed")["events"].empty());
        (void)session->cycle();
    }
}

TEST_F(Inspector, RefusesAMessageThatNamesNoPlacedGauge) {
    const json refused[] = {
        {{"type", "inspect"}, {"gauge", "Altimeter"}},
        {{"type", "inspect"}, {"gauge", "airspeed"}},
        {{"type", "inspect"}, {"gauge", 0}},
        {{"type", "inspect"}},
    };
    const bool paused = session->paused();
    for (const json& message : refused) {
        SCOPED_TRACE(message.dump());
        const auto out = send(message);
        EXPECT_TRUE(texts(out, "gauge").empty());
        ASSERT_EQ(texts(out, "error").size(), 1u);
        EXPECT_EQ(session->paused(), paused);
        EXPECT_EQ(session->layout().gauges.size(), 3u);
    }
}

TEST_F(Inspector, AHoverCarriesTheInstanceAndItsPanelLine) {
    auto replies = texts(send(at("hover", "Radio_COM1", 65, 41)), "hover");
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0]["gauge"], "Radio_COM1");
    EXPECT_EQ(replies[0]["line"], "cockpit.cfg:4");
    replies = texts(send(at("hover", "Airspeed", 100, 100)), "hover");
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0]["gauge"], "Airspeed");
    EXPECT_EQ(replies[0]["line"], "cockpit.cfg:3");
}

}  // namespace
