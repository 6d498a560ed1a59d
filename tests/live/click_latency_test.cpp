// A click's picture goes out with the first cycle after the click: the
// session's update sees what the click changed, and the frame drawn after it
// is the one sent. Not timed (bench/live_benchmarks.cpp times the steps).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "host/live/live_session.h"

namespace {

using namespace kestrel::host;
using namespace kestrel::host::live;
using nlohmann::json;

bool sends_picture_of(const std::vector<Outgoing>& out, int gauge) {
    for (const Outgoing& message : out)
        if (message.kind == Outgoing::Kind::picture &&
            (message.gauge == gauge || message.gauge < 0))
            return true;
    return false;
}

// A click at a gauge's background pixel, as the page sends it: the press,
// then the release.
void click(LiveSession& session, const std::string& gauge, int x, int y) {
    const json press = {{"type", "press"}, {"gauge", gauge}, {"x", x}, {"y", y}};
    ASSERT_TRUE(session.handle(1, press.dump()).empty()) << gauge << " " << x << "," << y;
    ASSERT_TRUE(session.handle(1, R"({"type":"release"})").empty());
}

// A session with the whole canvas sent, its gauges settled.
std::unique_ptr<LiveSession> started(const std::string& panel, bool simulate) {
    auto session = std::make_unique<LiveSession>(SessionOptions{
        .module = KESTREL_MODULE, .panel = panel, .simulate = simulate, .audio = false});
    (void)session->cycle();
    (void)session->welcome(1);
    for (int i = 0; i < 4; ++i) (void)session->cycle();
    return session;
}

class ClickToPicture : public testing::Test {
protected:
    std::filesystem::path folder =
        std::filesystem::path(testing::TempDir()) /
        ("kestrel-click-" + std::to_string(getpid()) + "-" +
         std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::path panel = folder / "panel.cfg";

    void SetUp() override {
        std::filesystem::create_directories(folder);
        std::ofstream(panel) << "[Window00]\n"
                                "size_mm=600,400\n"
                                "gauge00=Kestrel_Instr!Radio_COM1, 200, 10\n"
                                "gauge01=Kestrel_Instr!Taxi_Light_Switch, 10, 10, 45\n";
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
};

// What the click changes lives in the host's variables (through the
// simulated aircraft) or in the module itself (the radio's power switch).
TEST_F(ClickToPicture, TheFirstCycleAfterAClickSendsTheClickedGaugesPicture) {
    struct Case {
        const char* what;
        const char* gauge;
        int index;  // in the panel's order
        int x, y;
        bool simulate;
    };
    const Case cases[] = {
        {"COM1's fraction knob", "Radio_COM1", 0, 47, 116, true},
        {"COM1's whole-MHz drum", "Radio_COM1", 0, 65, 41, true},
        {"COM1's power switch, kept in the module", "Radio_COM1", 0, 5, 82, false},
        {"the taxi light switch", "Taxi_Light_Switch", 1, 20, 20, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto session = started(panel.string(), c.simulate);
        ASSERT_FALSE(sends_picture_of(session->cycle(), c.index)) << "the gauge is not still";
        click(*session, c.gauge, c.x, c.y);
        EXPECT_TRUE(sends_picture_of(session->cycle(), c.index));
    }
}

// Every click area of the cockpit, the simulated aircraft flying, the session
// paused so that each step is one update: a gauge that is still without a
// click and changes within three updates of its click changes in the first.
TEST(ClickToPictureOnTheCockpit, NoClickAreaShowsItsChangeOnlyInALaterUpdate) {
    auto session = started(KESTREL_COCKPIT, true);
    ASSERT_TRUE(session->handle(1, R"({"type":"pause"})").empty());
    auto step = [&](int gauge) {
        EXPECT_TRUE(session->handle(1, R"({"type":"step"})").empty());
        return sends_picture_of(session->cycle(), gauge);
    };
    int judged = 0;
    for (std::size_t i = 0; i < session->layout().gauges.size(); ++i) {
        const std::string name = session->layout().gauges[i].instance;
        const int index = static_cast<int>(i);
        const std::vector<AreaNode> areas = session->host().instance(name).areas.children;
        for (const AreaNode& area : areas) {
            if (area.box.unbounded || area.box.width <= 0 || area.box.height <= 0) continue;
            bool moving = false;
            for (int k = 0; k < 3; ++k) moving = step(index) || moving;
            if (moving) continue;  // changes by itself: a click's change cannot be told apart
            click(*session, name, area.box.x + area.box.width / 2,
                  area.box.y + area.box.height / 2);
            const bool first = step(index);
            const bool second = step(index);
            const bool third = step(index);
            EXPECT_TRUE(first || !(second || third))
                << name << "'s area at " << area.box.x << "," << area.box.y
                << " shows its click only in a later update";
            ++judged;
        }
    }
    EXPECT_GT(judged, 50);
}

}  // namespace
