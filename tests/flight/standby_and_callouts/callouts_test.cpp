// The radio altimeter's altitude call-outs, heard through the host's audio
// capture on descents made of update cycles: which recording starts on which
// update, and when nothing does.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "host/core/host.h"
#include "kestrel/host_vocabulary.h"
#include "recordings.h"

namespace {

using namespace kestrel;
using namespace kestrel::host;
using test::Transcript;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
using unit::feet_per_metre;
double metres(double feet) { return feet / feet_per_metre; }

constexpr std::int32_t radio_height = token::radio_height_metres,
                       decision_height = token::decision_height_metres,
                       vertical_speed = token::vertical_speed_256ths_mps,
                       supply_voltage = token::supply_volts;

// The recordings.
constexpr std::uint16_t two_thousand_five_hundred = 1280, one_thousand = 1290, five_hundred = 1300,
                        four_hundred = 1310, three_hundred = 1320, two_hundred = 1330,
                        one_hundred = 1340, fifty = 1350, forty = 1360, thirty = 1370,
                        twenty = 1380, ten = 1390, minimums = 1400, switch_click = 10;

constexpr double updates_per_second = 18;
// Updates that let every recording end (the longest lasts 1.03 s).
constexpr int quiet_updates = 24;
// Updates that bring the smoothed vertical speed within 0.2 % of a steady one.
constexpr int settling_updates = 60;

// A radio altimeter on a panel whose audio the host captures, flown by
// setting the host's radio height one update cycle at a time.
class Flight {
public:
    explicit Flight(std::optional<std::string> parameters = "s1", bool with_switch = false) {
        host.capture_audio(updates_per_second);
        host.place("Radio_Altimeter", std::move(parameters));
        if (with_switch) host.place("Radio_Alti_Switch");
        host.variables().set(supply_voltage, 28);
    }

    // Steady flight at `height` (metres) and `feet_per_minute`, long enough
    // for the engine's smoothed vertical speed to settle.
    void settle(double height, double feet_per_minute = -1000) {
        host.variables().set(vertical_speed,
                             feet_per_minute / 60 / feet_per_metre * unit::vertical_speed_per_mps);
        host.variables().set(radio_height, height);
        host.update(settling_updates);
    }

    // The number of the next update cycle.
    int now() { return static_cast<int>(host.audio()->frames() / host.audio_frames_per_update()); }

    // One update cycle at each of `heights`.
    void fly(const std::vector<double>& heights) {
        for (double height : heights) {
            host.variables().set(radio_height, height);
            host.update();
        }
    }

    // What starts from update cycle `since` on, numbered from it, once every
    // recording begun so far has had the time to end.
    Transcript heard_since(int since) {
        host.update(quiet_updates);
        Transcript heard;
        for (test::Heard each : test::transcribe(*host.audio(), host.audio_frames_per_update()))
            if (each.update >= since) heard.push_back({each.update - since, each.wave_id});
        return heard;
    }

    Host host{KESTREL_MODULE};
};

TEST(Callouts, DescendingThroughAHeightCallsItOut) {
    struct Case {
        double from;
        std::vector<double> path;
        Transcript heard;
    };
    const Case cases[] = {
        {800, {760}, {{0, two_thousand_five_hundred}}},
        {310, {300}, {{0, one_thousand}}},
        {160, {150}, {{0, five_hundred}}},
        {125, {120}, {{0, four_hundred}}},
        {95, {90}, {{0, three_hundred}}},
        {65, {60}, {{0, two_hundred}}},
        {35, {29}, {{0, one_hundred}}},
        {16, {15}, {{0, fifty}}},
        {13, {12}, {{0, forty}}},
        {10, {9}, {{0, thirty}}},
        {7, {6}, {{0, twenty}}},
        {4, {3}, {{0, ten}}},
        // Reaching a height exactly counts (and leaving it on the next update
        // is a second crossing, skipped while the recording plays)...
        {160, {metres(500), 150}, {{0, five_hundred}}},
        // ...and so does leaving from exactly on it, reached while climbing,
        // which calls nothing out.
        {150, {metres(500), 150}, {{1, five_hundred}}},
        // Slow steps: the update that reaches the height calls it out.
        {35, {33, 31, 30.5, 30.4, 30}, {{3, one_hundred}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " m down to " << c.path.back() << " m");
        Flight flight;
        flight.settle(c.from);
        const int since = flight.now();
        flight.fly(c.path);
        EXPECT_EQ(flight.heard_since(since), c.heard);
    }
}

TEST(Callouts, ClimbingThroughTheHeightsNeverCallsThemOut) {
    Flight flight;
    // The vertical speed says descending: only the direction of the height
    // decides here.
    flight.settle(2);
    const int since = flight.now();
    // On the way it stops exactly on 1000 and 2500 ft.
    flight.fly({5, 11, 14, 31, 62, 92, 123, 153, metres(1000), 305, metres(2500), 800});
    EXPECT_EQ(flight.heard_since(since), Transcript{});
}

TEST(Callouts, EachHeightNeedsADescentOfAsManyFeetPerMinuteAsItHoldsMetres) {
    struct Case {
        double feet_per_minute;
        double from, to;
        Transcript heard;
    };
    const Case cases[] = {
        {-500, 800, 760, {}},                   // 2500 ft needs 762 ft/min
        {-500, 310, 300, {{0, one_thousand}}},  // 1000 ft needs 304.8 ft/min
        {-700, 800, 760, {}},
        {-800, 800, 760, {{0, two_thousand_five_hundred}}},
        {-250, 310, 300, {}},
        {0, 4, 3, {}},  // 10 ft needs 3.048 ft/min
        {-5, 4, 3, {{0, ten}}},
        {+500, 310, 300, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.feet_per_minute << " ft/min, " << c.from << " m to " << c.to << " m");
        Flight flight;
        flight.settle(c.from, c.feet_per_minute);
        const int since = flight.now();
        flight.fly({c.to});
        EXPECT_EQ(flight.heard_since(since), c.heard);
    }
}

TEST(Callouts, OneCallOutAnUpdateTheDecisionHeightFirstThenTheHighest) {
    struct Case {
        double decision_height;
        double from, to;
        std::uint16_t heard;
    };
    const Case cases[] = {
        {0, 16, 8, fifty},           // crosses 50, 40 and 30 ft
        {0, 160, 60, five_hundred},  // crosses 500 down to 200 ft
        {0, 800, 2, two_thousand_five_hundred},
        {metres(200), 65, 60, minimums},  // the decision height and 200 ft
        {metres(200), 160, 60, minimums},
        {metres(250), 80, 60, minimums},
        {metres(250), 65, 60, two_hundred},  // above the decision height already
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "DH " << c.decision_height << " m, " << c.from << " m to " << c.to << " m");
        Flight flight;
        flight.host.variables().set(decision_height, c.decision_height);
        flight.settle(c.from);
        const int since = flight.now();
        flight.fly({c.to});
        EXPECT_EQ(flight.heard_since(since), (Transcript{{0, c.heard}}));
    }
}

// A row whose recording still plays is skipped for that crossing, and the
// next row crossed in the same update gets its turn; the skipped crossing is
// not made up later. Once the recording has ended the row calls out again.
// Different rows may play at once.
TEST(Callouts, ARowIsSkippedWhileItsOwnRecordingPlays) {
    Flight flight;
    flight.settle(35);
    const int since = flight.now();
    flight.fly({29, 29, 29, 35});
    const int skipped = flight.now();
    flight.fly({14});                // 100 ft still playing: 50 ft instead
    flight.fly({14, 14, 35, 29.5});  // 100 ft again, still playing
    flight.host.update(quiet_updates);
    const int again = flight.now();
    flight.fly({35, 14});  // 100 ft has ended: 100 ft, and not 50
    EXPECT_EQ(
        flight.heard_since(since),
        (Transcript{{0, one_hundred}, {skipped - since, fifty}, {again + 1 - since, one_hundred}}));
}

TEST(Callouts, TheElectricalSupplyMustBeAtLeastTwentyVolts) {
    struct Case {
        double volts;
        Transcript heard;
    };
    const Case cases[] = {
        {19.9, {}}, {20, {{0, one_thousand}}}, {28, {{0, one_thousand}}}, {0, {}}, {nan, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.volts);
        Flight flight;
        flight.host.variables().set(supply_voltage, c.volts);
        flight.settle(310);
        const int since = flight.now();
        flight.fly({300});
        EXPECT_EQ(flight.heard_since(since), c.heard);
    }
}

TEST(Callouts, OnlyTheKeySFollowedByOneTurnsThemOn) {
    struct Case {
        std::optional<std::string> parameters;
        bool on;
    };
    const Case cases[] = {
        {"s1", true},  {"s 1x", true},  {"s01", true}, {"x2 s+1", true},
        {"s0", false}, {"s2", false},   {"s", false},  {"s-1", false},
        {"S1", false}, {"# s1", false}, {"", false},   {std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parameters.value_or("(no parameter text)"));
        Flight flight(c.parameters);
        flight.settle(310);
        const int since = flight.now();
        flight.fly({300});
        const Transcript heard = c.on ? Transcript{{0, one_thousand}} : Transcript{};
        EXPECT_EQ(flight.heard_since(since), heard);
        // The dial works either way.
        EXPECT_DOUBLE_EQ(flight.host.instance("Radio_Altimeter").elements[2].value, 300 - 1.7);
    }
}

// The switch's installation switches the radio altimeter off; each click on
// the lever plays the switch click and flips the power.
TEST(Callouts, TheyFollowThePowerSwitchWhoseClicksAreHeard) {
    Flight flight("s1", /*with_switch=*/true);
    flight.settle(310);
    const int since = flight.now();
    flight.fly({300});  // off: silent
    const int switched_on = flight.now();
    EXPECT_TRUE(flight.host.click("Radio_Alti_Switch", 25, 50));
    flight.fly({160, 160});
    const int on = flight.now();
    flight.fly({150});
    flight.host.update(quiet_updates);
    const int switched_off = flight.now();
    EXPECT_TRUE(flight.host.click("Radio_Alti_Switch", 25, 50));
    flight.fly({125, 120});  // off: silent
    EXPECT_EQ(flight.heard_since(since), (Transcript{{switched_on - since, switch_click},
                                                     {on - since, five_hundred},
                                                     {switched_off - since, switch_click}}));
}

TEST(Callouts, PlayFiveDecibelsBelowTheSwitchClick) {
    Flight flight("s1", /*with_switch=*/true);
    EXPECT_TRUE(flight.host.click("Radio_Alti_Switch", 25, 50));
    flight.settle(310);
    flight.fly({300});
    flight.host.update(quiet_updates);
    std::vector<double> gains;
    const Transcript heard =
        test::transcribe(*flight.host.audio(), flight.host.audio_frames_per_update(), &gains);
    ASSERT_EQ(heard, (Transcript{{0, switch_click}, {settling_updates, one_thousand}}));
    EXPECT_NEAR(gains[1] / gains[0], std::pow(10.0, -500 / 2000.0), 0.001);
}

TEST(Callouts, TheHeightResetMakesTheNextUpdateSeeNoCrossing) {
    for (bool reset : {false, true}) {
        SCOPED_TRACE(reset ? "with the reset" : "without it");
        Flight flight;
        flight.settle(400);
        const int since = flight.now();
        flight.host.variables().set(radio_height, 100);
        if (reset) flight.host.request("Radio_Altimeter", Service::reset_memory);
        flight.fly({100, 100, 95, 90});  // the next crossing calls out either way
        const Transcript heard = reset ? Transcript{{3, three_hundred}}
                                       : Transcript{{0, one_thousand}, {3, three_hundred}};
        EXPECT_EQ(flight.heard_since(since), heard);
    }
}

// A host value that is not a number calls nothing out, and once the host's
// values are numbers again the call-outs work as before.
TEST(Callouts, HostValuesThatAreNotNumbersCallNothingOutAndSpoilNothing) {
    struct Case {
        std::int32_t token;
        double value;
    };
    const Case cases[] = {
        {vertical_speed, nan},
        {vertical_speed, std::numeric_limits<double>::infinity()},
        {decision_height, nan},
        {radio_height, nan},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "host variable " << c.token << " at " << c.value);
        Flight flight;
        flight.settle(320);
        const double held = flight.host.variables().get(c.token);
        const int since = flight.now();
        flight.host.variables().set(c.token, c.value);
        if (c.token == radio_height)
            flight.host.update();
        else
            flight.fly({310});
        flight.host.variables().set(c.token, held);
        flight.fly({310});
        const int descent = flight.now();
        flight.fly({300});
        EXPECT_EQ(flight.heard_since(since), (Transcript{{descent - since, one_thousand}}));
    }
}

TEST(Callouts, AGaugeRemovedAndInstalledAgainCallsOutAgain) {
    Flight flight;
    flight.settle(310);
    const int since = flight.now();
    flight.fly({300});
    flight.host.update(quiet_updates);
    flight.host.remove("Radio_Altimeter");
    flight.host.place("Radio_Altimeter", "s1");
    flight.settle(160);
    const int again = flight.now();
    flight.fly({150});
    EXPECT_EQ(flight.heard_since(since),
              (Transcript{{0, one_thousand}, {again - since, five_hundred}}));
}

// Instances of one gauge share its sounds: the call-outs are held by the
// radio altimeters whose line asks for them, the click by the switches.
// Removing one instance leaves the others calling out and clicking; the last
// one removed lets the sounds go, and placed again the gauge loads them anew.
TEST(Callouts, InstancesShareTheirSoundsUntilTheLastOneIsRemoved) {
    Flight flight("s1", /*with_switch=*/true);
    Host& host = flight.host;
    const std::string first = "Radio_Altimeter";
    const std::string silent = host.place("Radio_Altimeter", "s0").name;
    const std::string second = host.place("Radio_Altimeter", "s1").name;
    const std::string second_switch = host.place("Radio_Alti_Switch").name;
    host.remove(first);
    host.remove(silent);
    host.remove("Radio_Alti_Switch");
    const int since = flight.now();
    EXPECT_TRUE(host.click(second_switch, 25, 50));  // on
    flight.settle(310);
    const int shared = flight.now();
    flight.fly({300});
    host.update(quiet_updates);

    // Only a radio altimeter without call-outs is left: nothing calls out.
    host.place("Radio_Altimeter", "s0");
    host.remove(second);
    flight.settle(160);
    flight.fly({150});
    host.remove(second_switch);
    host.place("Radio_Alti_Switch");  // installed anew: off again
    const int clicked_again = flight.now();
    EXPECT_TRUE(host.click("Radio_Alti_Switch", 25, 50));  // on
    host.place("Radio_Altimeter", "s1");
    flight.settle(160);
    const int again = flight.now();
    flight.fly({150});
    EXPECT_EQ(flight.heard_since(since), (Transcript{{0, switch_click},
                                                     {shared - since, one_thousand},
                                                     {clicked_again - since, switch_click},
                                                     {again - since, five_hundred}}));
}

}  // namespace
