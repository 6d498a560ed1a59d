// Clock through the host: the hands on the host's time of day, the setting
// mode entered and left with right clicks on the knob, the minute steps of
// left clicks, the hours and minutes sent to the host, and the one setting
// shared by every clock.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "host/core/host.h"
#include "kestrel/host_vocabulary.h"

namespace {

using namespace kestrel;
using namespace kestrel::host;

constexpr std::int32_t time_of_day = token::time_of_day_seconds;
constexpr std::uint32_t set_hours = event::clock_hours_set, set_minutes = event::clock_minutes_set;

// Element numbers of the gauge.
constexpr int light = 2, second_hand = 3, hour_hand = 4, minute_hand = 5;

// Points on the two halves of the knob.
constexpr int left_x = 15, right_x = 43, knob_y = 270;

// Keeps fractions of a second: seconds(10, 15, 42.8) is 36000 + 900 + 42.8 = 36942.8.
double seconds(int hours, int minutes, double secs) { return hours * 3600 + minutes * 60 + secs; }

// Element numbers count from 1 and the vector from 0, hence the minus one. The default name
// reaches the first clock placed; a second one answers to "Clock#2".
const ElementDisplay& shown(Host& host, int element, const char* clock = "Clock") {
    return host.instance(clock).elements[element - 1];
}

// A clock placed and updated at the given host time.
struct ClockAt {
    // The time is set before the first update, so the hands already show it when a test begins.
    // Each test case builds its own host and counts on it starting outside the setting mode, since
    // many cases end with the mode still on.
    explicit ClockAt(double time) {
        host.place("Clock");
        host.variables().set(time_of_day, time);
        host.update();
    }
    // Checks that the gauge took the click, then runs an update so that the elements show its
    // effect. The host's time stays where the test last set it.
    void click(int x, std::uint32_t button) {
        EXPECT_TRUE(host.click("Clock", x, knob_y, button));
        host.update();
    }
    Host host{KESTREL_MODULE};
};

TEST(Clock, HandsTurnOnceAMinuteAnHourAndTwelveHours) {
    struct Case {
        int hand;
        double time;
        double angle;  // clockwise from three o'clock, 0 to 360
    };
    // Each angle is 270 (twelve o'clock) plus the hand's turn, modulo 360. The second hand turns 6
    // degrees a second: at 45 s, 270 + 270 = 540, which is 180. The minute hand at 5:30 has turned
    // 19800 / 10 = 1980 degrees, and 2250 modulo 360 is 90.
    const Case cases[] = {
        {second_hand, 0, 270},
        {second_hand, 15, 0},
        {second_hand, 45, 180},
        {second_hand, seconds(7, 3, 15), 0},
        {minute_hand, seconds(0, 15, 0), 0},
        {minute_hand, seconds(5, 30, 0), 90},
        {hour_hand, seconds(3, 0, 0), 0},
        {hour_hand, seconds(9, 0, 0), 180},
        {hour_hand, seconds(15, 0, 0), 0},
        {hour_hand, seconds(12, 0, 0), 270},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "hand " << c.hand << " at " << c.time << " s");
        ClockAt clock(c.time);
        // A hand's value is the whole time of day, not its own share of it; only the angle differs
        // between hands.
        EXPECT_EQ(shown(clock.host, c.hand).value, c.time);
        // The remainder folds the difference into -180 to 180, so an angle just under 360 still
        // matches an expected 0.
        EXPECT_NEAR(std::remainder(shown(clock.host, c.hand).angle - c.angle, 360), 0, 1e-6);
    }
}

TEST(Clock, RightClickStopsTheHandsAtTheWholeSecondAndLightsTheLamp) {
    ClockAt clock(seconds(10, 15, 42.8));
    EXPECT_EQ(shown(clock.host, light).image, 0);
    clock.click(right_x, ClickFlag::right);
    // Moves the host's time on, so hands that still followed it would show 10:16:30 instead of the
    // held second.
    clock.host.variables().set(time_of_day, seconds(10, 16, 30));
    clock.host.update();
    for (int hand : {second_hand, hour_hand, minute_hand})
        EXPECT_EQ(shown(clock.host, hand).value, seconds(10, 15, 42)) << "hand " << hand;
    EXPECT_EQ(shown(clock.host, light).image, 1);
    EXPECT_TRUE(clock.host.take_events().empty());
}

TEST(Clock, LeftClicksStepTheSettingByAMinuteAroundMidnight) {
    struct Case {
        double entered;
        int half_x;
        double set;
    };
    // A step is 60 s, wrapped into the day, and keeps the seconds. From 0:00:30 back: 30 - 60 =
    // -30, plus 86400 is 23:59:30. Entering at 23:59:59.9 first drops the fraction: 86399 + 60 -
    // 86400 = 59.
    const Case cases[] = {
        {seconds(0, 0, 30), left_x, seconds(23, 59, 30)},
        {seconds(23, 59, 30), right_x, seconds(0, 0, 30)},
        {0, left_x, seconds(23, 59, 0)},
        {seconds(23, 59, 59.9), right_x, 59},
        {seconds(12, 0, 0), right_x, seconds(12, 1, 0)},
        {seconds(12, 0, 0), left_x, seconds(11, 59, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.entered << " s, x " << c.half_x);
        ClockAt clock(c.entered);
        clock.click(c.half_x, ClickFlag::right);  // either half enters the mode
        clock.click(c.half_x, ClickFlag::left);
        EXPECT_EQ(shown(clock.host, minute_hand).value, c.set);
        EXPECT_TRUE(clock.host.take_events().empty());
    }
}

TEST(Clock, SecondRightClickSendsHoursThenMinutesAndTheHandsFollowTheHostAgain) {
    struct Case {
        double set;
        std::uint32_t hours, minutes;
    };
    const Case cases[] = {
        {seconds(23, 59, 30), 23, 59},   {3599, 0, 59}, {3600, 1, 0}, {0, 0, 0},
        {seconds(10, 15, 42.8), 10, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        ClockAt clock(c.set);
        clock.click(right_x, ClickFlag::right);
        clock.host.variables().set(time_of_day, seconds(4, 0, 0));
        clock.click(left_x, ClickFlag::right);
        EXPECT_EQ(clock.host.take_events(),
                  (std::vector<SentEvent>{{set_hours, c.hours}, {set_minutes, c.minutes}}));
        EXPECT_EQ(shown(clock.host, light).image, 0);
        EXPECT_EQ(shown(clock.host, minute_hand).value, seconds(4, 0, 0));
    }
}

TEST(Clock, ClicksWithoutTheRightButtonOutsideTheModeDoNothing) {
    ClockAt clock(seconds(8, 0, 0));
    clock.click(left_x, ClickFlag::left);
    clock.click(right_x, ClickFlag::left);
    clock.click(right_x, ClickFlag::repeat);  // neither button bit
    EXPECT_EQ(shown(clock.host, light).image, 0);
    // The hands following these five seconds show that none of the clicks entered the mode.
    clock.host.variables().set(time_of_day, seconds(8, 0, 5));
    clock.host.update();
    EXPECT_EQ(shown(clock.host, second_hand).value, seconds(8, 0, 5));
    EXPECT_TRUE(clock.host.take_events().empty());

    // Inside the mode, a click with neither bit leaves the setting as it is.
    clock.click(right_x, ClickFlag::right);
    clock.click(right_x, ClickFlag::repeat);
    EXPECT_EQ(shown(clock.host, second_hand).value, seconds(8, 0, 5));
    EXPECT_EQ(shown(clock.host, light).image, 1);
    EXPECT_TRUE(clock.host.take_events().empty());
}

TEST(Clock, HostTimesOutsideTheDayStartTheSettingWithinIt) {
    struct Case {
        double host_time;
        double set;
    };
    // NaN and infinity start the setting at midnight; finite times wrap by whole days: -1 becomes
    // 86399, and 25:01:01 is 90061 - 86400 = 3661, or 1:01:01.
    const Case cases[] = {
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {std::numeric_limits<double>::infinity(), 0},
        {-1, seconds(23, 59, 59)},
        {seconds(25, 1, 1), seconds(1, 1, 1)},
        {86400, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host_time);
        ClockAt clock(c.host_time);
        clock.click(right_x, ClickFlag::right);
        EXPECT_EQ(shown(clock.host, hour_hand).value, c.set);
    }
    // However large, the hours and minutes sent stay within a day.
    ClockAt clock(1e300);
    // The first click takes the setting from the host's time, the second sends it.
    clock.click(right_x, ClickFlag::right);
    clock.click(right_x, ClickFlag::right);
    std::vector<SentEvent> sent = clock.host.take_events();
    // Stops the test here if the count differs, because the next lines index both events.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_LT(sent[0].value, 24u);
    EXPECT_LT(sent[1].value, 60u);
}

TEST(Clock, EveryClockSharesTheSettingModeEvenAcrossRemoval) {
    ClockAt clock(seconds(6, 30, 0));
    clock.host.place("Clock");
    clock.host.update();
    clock.click(right_x, ClickFlag::right);
    EXPECT_EQ(shown(clock.host, light, "Clock#2").image, 1);
    // Clicks the host directly because the helper always aims at the first clock. The right half
    // adds a minute, so both clocks must move from 6:30 to 6:31.
    EXPECT_TRUE(clock.host.click("Clock#2", right_x, knob_y, ClickFlag::left));
    clock.host.variables().set(time_of_day, seconds(9, 0, 0));
    clock.host.update();
    EXPECT_EQ(shown(clock.host, minute_hand).value, seconds(6, 31, 0));
    EXPECT_EQ(shown(clock.host, minute_hand, "Clock#2").value, seconds(6, 31, 0));

    // With both clocks gone no instance is left to hold the setting, yet the newly placed one must
    // show the lit lamp and 6:31, not the host's 9:00.
    clock.host.remove("Clock#2");
    clock.host.remove("Clock");
    clock.host.place("Clock");
    clock.host.update();
    EXPECT_EQ(shown(clock.host, light).image, 1);
    EXPECT_EQ(shown(clock.host, minute_hand).value, seconds(6, 31, 0));
}

TEST(Clock, FaceAndKnobHaveTheirOwnTooltips) {
    ClockAt clock(0);
    EXPECT_EQ(clock.host.tooltip("Clock", 150, 100), "Clock");
    EXPECT_EQ(clock.host.tooltip("Clock", 60, 270),
              "Right click to enter setting mode, left click to set time, right click to exit");
    // Level with the knob but too far left: neither tooltip area covers this point.
    EXPECT_EQ(clock.host.tooltip("Clock", 10, 270), std::nullopt);
}

}  // namespace
