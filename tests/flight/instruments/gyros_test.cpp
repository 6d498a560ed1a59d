// Attitude, Directionnal_Gyro and Turn_Coordinator through the host, and the
// 360-degree knob shared by the heading knob and the two course knobs.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "host/core/host.h"
#include "instrument_testing.h"
#include "kestrel/host_vocabulary.h"

namespace {

using namespace kestrel;
using namespace kestrel::host;
using flight_testing::angle_gap;
using flight_testing::angle_towards;

// Drives the gauges with tables: a row sets host variables, runs an update and compares what the
// elements then hold, or clicks and compares the events sent. One host usually serves a whole
// table, so variables keep their values between rows and a row must set whatever its result
// depends on. A knob click is checked by its event alone; where a changed setting matters, the
// test writes the variable itself. Elements are indexed from 0 here, in tree order.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double largest = std::numeric_limits<double>::max();

TEST(Attitude, HorizonBarStopsAt39DegreesOfPitchAndBothSpritesTurnAgainstTheBank) {
    // The limit works in both directions: 39.5 and 45 show 39, and -60 shows -39.
    const struct {
        double pitch, shown;
    } cases[] = {{0, 0}, {10, 10}, {39, 39}, {39.5, 39}, {45, 39}, {-39, -39}, {-60, -39}};
    Host host(KESTREL_MODULE);
    GaugeInstance& gauge = host.place("Attitude");
    // Set once, the bank stays at 30 for the whole table, so both sprites must keep -30 whatever
    // the pitch.
    host.variables().set(token::bank_degrees, 30);
    for (const auto& pitch : cases) {
        SCOPED_TRACE(pitch.pitch);
        host.variables().set(token::pitch_degrees, pitch.pitch);
        host.update();
        EXPECT_EQ(gauge.elements[1].y.value, pitch.shown);
        EXPECT_EQ(gauge.elements[1].angle, -30);
        EXPECT_EQ(gauge.elements[2].angle, -30);
    }
}

TEST(Attitude, GyroFlagShowsWhileEitherWarningIsRaised) {
    const struct {
        double first, second;  // host variables 279 and 276
        int image;
    } cases[] = {
        {0, 0, -1}, {1, 0, 0},    {0, 1, 0},
        {3, 7, 0},  {0.5, 0, -1},  // read as a whole number: 0
        {-1, 0, 0}, {nan, 0, -1}, {0, 1e300, 0},
    };
    Host host(KESTREL_MODULE);
    GaugeInstance& gauge = host.place("Attitude");
    for (const auto& warning : cases) {
        SCOPED_TRACE(testing::Message() << warning.first << ", " << warning.second);
        host.variables().set(token::gyro_warning_first, warning.first);
        host.variables().set(token::gyro_warning_second, warning.second);
        host.update();
        EXPECT_EQ(gauge.elements[3].image, warning.image);
    }
}

TEST(Attitude, AdjustmentKnobMakesTheHostMoveTheMiniatureAircraft) {
    Host host(KESTREL_MODULE);
    GaugeInstance& gauge = host.place("Attitude");
    EXPECT_TRUE(host.click("Attitude", 10, 270));
    EXPECT_TRUE(host.click("Attitude", 40, 270));
    EXPECT_FALSE(host.click("Attitude", 270, 270));  // the caging knob has no area
    EXPECT_EQ(host.take_events(),
              (std::vector<SentEvent>{{.id = event::attitude_bars_down, .value = 0},
                                      {.id = event::attitude_bars_up, .value = 0}}));
    // Here the test does the host's part. The aircraft follows this variable, not the clicks, and
    // is moved along y only.
    host.variables().set(token::attitude_bars_offset, 20);
    host.update();
    EXPECT_EQ(gauge.elements[4].y.value, 20);
    EXPECT_FALSE(gauge.elements[4].x.driven);
}

TEST(DirectionnalGyro, DesiredHeadingMarkerStandsUnderTheLubberMarkWhenOnHeading) {
    const struct {
        double desired, heading, angle;
    } cases[] = {
        {90, 0, 0},      // three o'clock
        {45, 45, -90},   // at the top
        {0, 350, -440},  // not brought into a turn: the angle is periodic
        {180, 90, 0},
    };
    Host host(KESTREL_MODULE);
    GaugeInstance& gauge = host.place("Directionnal_Gyro");
    for (const auto& marker : cases) {
        SCOPED_TRACE(testing::Message() << marker.desired << " on " << marker.heading);
        host.variables().set(token::desired_heading_degrees, marker.desired);
        host.variables().set(token::heading_degrees, marker.heading);
        host.update();
        EXPECT_EQ(gauge.elements[2].value, marker.angle);
        EXPECT_EQ(gauge.elements[2].angle, marker.angle);
        EXPECT_EQ(gauge.elements[1].angle, marker.heading);  // the card
    }
}

TEST(DirectionnalGyro, HeadingKnobTurnsHalfATurnPer45DegreesOfDesiredHeading) {
    Host host(KESTREL_MODULE);
    GaugeInstance& gauge = host.place("Directionnal_Gyro");
    EXPECT_EQ(gauge.elements[4].element->special_flags, 0x2u);
    // The knob turns four degrees per degree of heading, starting from -90: 45 gives 4 * 45 - 90 =
    // 90, and 90 gives 270. Over 360 degrees that makes four whole turns, so the knob does not
    // jump where the heading wraps.
    host.variables().set(token::desired_heading_degrees, 45);
    host.update();
    EXPECT_NEAR(angle_gap(gauge.elements[4].angle, 90), 0, 1e-9);
    host.variables().set(token::desired_heading_degrees, 90);
    host.update();
    EXPECT_NEAR(angle_gap(gauge.elements[4].angle, 270), 0, 1e-9);
}

TEST(DirectionnalGyro, TooltipShowsHeadingAndDesiredHeadingInWholeDegrees) {
    Host host(KESTREL_MODULE);
    host.place("Directionnal_Gyro");
    host.variables().set(token::heading_degrees, 123.7);
    host.variables().set(token::desired_heading_degrees, 45.2);
    // No update has run, so the tooltip takes both headings from the variables when it is asked
    // for. Fractions are dropped: 123.7 becomes 123.
    EXPECT_EQ(host.tooltip("Directionnal_Gyro", 150, 100),
              "Gyro-magnetic compass (Heading 123\u00b0 - Desired heading 45\u00b0)");
}

// ---- The 360-degree knob

struct KnobMember {
    const char* gauge;
    std::int32_t token;
    std::uint32_t event;
    Point left, right;  // a point in each half
};

const KnobMember knob_members[] = {
    {"Directionnal_Gyro",
     token::desired_heading_degrees,
     event::desired_heading_set,
     {10, 270},
     {40, 270}},
    {"VOR1_Indicator", token::vor1_course_degrees, event::vor1_course_set, {20, 280}, {60, 280}},
    {"VOR2_Indicator", token::vor2_course_degrees, event::vor2_course_set, {20, 280}, {60, 280}},
};

enum class Half { left, right };

struct KnobCase {
    double value;
    Half half;
    std::uint32_t button;
    std::uint32_t sent;
};

TEST(Knob360, StepsOneDegreeALeftClickAndTenARightClickWrappingWithin0To359) {
    constexpr std::uint32_t left = ClickFlag::left;
    constexpr std::uint32_t right = ClickFlag::right;
    const KnobCase cases[] = {
        {100, Half::left, left, 99},    {100, Half::right, left, 101}, {100, Half::left, right, 90},
        {100, Half::right, right, 110}, {0, Half::left, left, 359},    {359, Half::right, left, 0},
        {5, Half::left, right, 355},    {10, Half::left, right, 0},    {355, Half::right, right, 5},
        {349, Half::right, right, 359}, {350, Half::right, right, 0},  {1, Half::left, left, 0},
        {359.9, Half::right, left, 0},  // truncated to 359 first
        {0.7, Half::left, left, 359},   // truncated to 0
        {nan, Half::left, left, 359},   // NaN reads as 0
    };
    for (const KnobMember& member : knob_members) {
        SCOPED_TRACE(member.gauge);
        Host host(KESTREL_MODULE);
        host.place(member.gauge);
        for (const KnobCase& knob : cases) {
            SCOPED_TRACE(testing::Message()
                         << knob.value << (knob.half == Half::left ? " left" : " right")
                         << " half, " << (knob.button == left ? "left" : "right") << " click");
            host.variables().set(member.token, knob.value);
            const Point at = knob.half == Half::left ? member.left : member.right;
            EXPECT_TRUE(host.click(member.gauge, at.x, at.y, knob.button));
            EXPECT_EQ(host.take_events(),
                      (std::vector<SentEvent>{{.id = member.event, .value = knob.sent}}));
        }
    }
}

// The host calls the knob again while a button is held; a call that carries
// neither button sends nothing.
TEST(Knob360, ACallWithNeitherButtonSendsNothing) {
    for (const KnobMember& member : knob_members) {
        SCOPED_TRACE(member.gauge);
        Host host(KESTREL_MODULE);
        host.place(member.gauge);
        host.variables().set(member.token, 100);
        // The click is still accepted, though nothing is sent. A knob that took a call without the
        // right button for a left click would send 99 here.
        EXPECT_TRUE(host.click(member.gauge, member.left.x, member.left.y, ClickFlag::repeat));
        EXPECT_TRUE(host.click(member.gauge, member.right.x, member.right.y, ClickFlag::repeat));
        EXPECT_TRUE(host.take_events().empty());
    }
}

// ---- Turn_Coordinator

TEST(TurnCoordinator, NeedleLeans45DegreesAtFullRateAndStopsThere) {
    const Point pivot{115, 176};
    const struct {
        double raw, rate;
        Point tip;
    } cases[] = {
        {1152, 4.5, {148, 143}},           {2304, 9, {148, 143}}, {-1152, -4.5, {82, 143}},
        {-5000, -5000.0 / 256, {82, 143}}, {0, 0, {115, 100}},  // upright
    };
    Host host(KESTREL_MODULE);
    GaugeInstance& gauge = host.place("Turn_Coordinator");
    for (const auto& turn : cases) {
        SCOPED_TRACE(turn.raw);
        host.variables().set(token::turn_rate, turn.raw);
        host.update();
        EXPECT_EQ(gauge.elements[3].value, turn.rate);
        EXPECT_NEAR(angle_gap(gauge.elements[3].angle, angle_towards(pivot, turn.tip)), 0, 1e-9);
    }
}

// Beyond the tube's ends at 127 either way the ball goes on climbing as it
// goes on sideways, up to the largest number.
TEST(TurnCoordinator, BallClimbsWithTheSquareOfItsSidewaysOffset) {
    const struct {
        // The lift is the square of the offset: 10.5 gives 110.25, and -64 gives 4096, the sign
        // lost. The square of 1e300 exceeds a double's range, so the largest finite number is
        // expected instead of infinity.
        double ball, lift;
    } cases[] = {{0, 0},       {127, 16129},  {-64, 4096}, {10.5, 110.25},
                 {128, 16384}, {-200, 40000}, {1e6, 1e12}, {1e300, largest}};
    Host host(KESTREL_MODULE);
    GaugeInstance& gauge = host.place("Turn_Coordinator");
    for (const auto& ball : cases) {
        SCOPED_TRACE(ball.ball);
        host.variables().set(token::turn_ball_position, ball.ball);
        host.update();
        EXPECT_EQ(gauge.elements[1].x.value, ball.ball);
        EXPECT_EQ(gauge.elements[1].y.value, ball.lift);
    }
}

}  // namespace
