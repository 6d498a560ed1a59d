// Host values no simulator should give, brought to the gauges that the
// extreme-values sweep caught betraying them: each test pins what the gauge
// does with them now.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "host/core/host.h"
#include "kestrel/host_vocabulary.h"

namespace {

using namespace kestrel;
using namespace kestrel::host;

constexpr double not_a_number = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

// ---- The 360-degree knobs bring back a heading or course of 0 to 359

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

// The value is truncated, brought into 0 to 359, then stepped; a value that
// is not a finite number reads 0.
TEST(HostileKnobValues, AKnobAlwaysSendsADegreeOfItsDial) {
    constexpr std::uint32_t left = ClickFlag::left;
    constexpr std::uint32_t right = ClickFlag::right;
    const KnobCase cases[] = {
        {-1, Half::left, left, 358},              // reads 359
        {-1.5, Half::right, left, 0},             // truncated to -1, reads 359
        {360, Half::right, left, 1},              // reads 0
        {725.5, Half::left, right, 355},          // reads 5
        {-370, Half::right, right, 0},            // reads 350
        {2147483648.0, Half::right, left, 129},   // reads 128
        {4294967296.0, Half::left, left, 255},    // reads 256
        {-2147483649.0, Half::left, right, 221},  // reads 231
        {1e300, Half::right, left, 1},            // reads 0
        {-1e300, Half::left, left, 359},          // reads 0
        {not_a_number, Half::left, left, 359},
        {infinity, Half::right, left, 1},
        {-infinity, Half::left, right, 350},
        {-infinity, Half::right, left, 1},
        {infinity, Half::left, right, 350},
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

}  // namespace

// ---- A sprite whose rotation is not a finite number is drawn as at 0

TEST(HostileSpriteValues, ARotationThatIsNotANumberIsDrawnAsAt0) {
    struct SpriteCase {
        const char* gauge;
        std::int32_t token;
        std::size_t element;  // its number in the tree, from 1
    };
    const SpriteCase cases[] = {
        {"Attitude", 80, 2},           // the horizon bar, by the bank
        {"Attitude", 80, 3},           // the bank ring
        {"Directionnal_Gyro", 84, 2},  // the heading card
        {"RMI", 84, 2},                // the compass card
    };
    for (const SpriteCase& sprite : cases) {
        SCOPED_TRACE(std::string(sprite.gauge) + " element " + std::to_string(sprite.element));
        Host host(KESTREL_MODULE);
        GaugeInstance& gauge = host.place(sprite.gauge);
        const ElementDisplay& shown = gauge.elements.at(sprite.element - 1);
        ASSERT_EQ(shown.element->kind, ElementKind::sprite);
        host.variables().set(sprite.token, 0);
        host.update();
        const double at_zero = shown.angle;
        host.variables().set(sprite.token, 30);
        host.update();
        EXPECT_NE(shown.angle, at_zero) << "the sprite turns with the value";
        for (double value : {not_a_number, infinity, -infinity}) {
            SCOPED_TRACE(value);
            host.variables().set(sprite.token, value);
            host.update();
            EXPECT_EQ(shown.angle, at_zero);
        }
    }
}

// ---- An icon callback never hands the host a picture its icon lacks

struct IconCase {
    const char* gauge;
    std::size_t element;  // its number in the tree, from 1
    std::int32_t token;
    double normal;             // a value that shows a picture
    std::vector<double> past;  // values that pick no picture
};

// Host values past the pictures, or not numbers, show no picture (as the
// host's own rule would show them), and the callback says so with -1 rather
// than asking for a picture the icon does not have.
TEST(HostileIconValues, ACallbackPicksOneOfItsPicturesOrNone) {
    const std::vector<double> not_numbers = {not_a_number, infinity, -infinity};
    const std::vector<double> past_two = {not_a_number, infinity, -infinity, 1e300,
                                          2147483648.0, 24856.0,  2};
    std::vector<double> past_four = past_two;
    past_four.back() = 4;
    const IconCase cases[] = {
        {"Magnetos_Switch", 2, 400, 1, past_four},  // the right magneto: picture R
        {"Magnetos_Switch", 2, 399, 1, past_four},  // the left magneto: picture L
        // The wheel's three pictures turn with any finite trim.
        {"Pitch_Trim_Wheel", 2, 783, 0, not_numbers},
        {"Rudder_Trim_Wheel", 2, 787, 0, not_numbers},
        {"VOR1_Indicator", 6, 44, 1, past_two},  // the glide slope is valid
        {"VOR2_Indicator", 6, 53, 1, past_two},
        // The DH lamp, the radio altimeter on (no power switch placed): below
        // the decision height.
        {"Radio_Altimeter", 4, 616, 1, past_two},
    };
    for (const IconCase& icon : cases) {
        SCOPED_TRACE(std::string(icon.gauge) + " element " + std::to_string(icon.element) +
                     ", token " + std::to_string(icon.token));
        Host host(KESTREL_MODULE);
        GaugeInstance& gauge = host.place(icon.gauge);
        const ElementDisplay& shown = gauge.elements.at(icon.element - 1);
        ASSERT_EQ(shown.element->kind, ElementKind::icon);
        host.variables().set(icon.token, icon.normal);
        host.update();
        EXPECT_GE(shown.image, 0) << "a value in range shows a picture";
        for (double value : icon.past) {
            SCOPED_TRACE(value);
            host.variables().set(icon.token, value);
            host.update();
            EXPECT_EQ(shown.value, -1);
            EXPECT_EQ(shown.image, -1);
        }
    }
}

// ---- Callbacks that bound a host value never let a non-number through

enum class Axis { y, rotation };

struct BoundCase {
    const char* gauge;
    std::size_t element;
    Axis axis;
    std::int32_t token;
    double value;
    double shown;
};

TEST(HostileBoundedValues, ABoundedReadingIsAlwaysANumberWithinItsBounds) {
    const BoundCase cases[] = {
        // The pressure disc: inches of mercury from the standard 29.92, 28.1 to 31.5.
        {"Altimeter", 2, Axis::rotation, 76, not_a_number, 0},
        {"Altimeter", 2, Axis::rotation, 76, infinity, 31.5 - 29.92},
        {"Altimeter", 2, Axis::rotation, 76, -infinity, 28.1 - 29.92},
        {"Altimeter", 2, Axis::rotation, 76, 30.5, 30.5 - 29.92},
        // The horizon bar: pitch within 39 degrees, level without one.
        {"Attitude", 2, Axis::y, 78, not_a_number, 0},
        {"Attitude", 2, Axis::y, 78, infinity, 39},
        {"Attitude", 2, Axis::y, 78, -1e300, -39},
        {"Attitude", 2, Axis::y, 78, 12.5, 12.5},
        // The inclinometer ball climbs with the square of its offset, unbounded
        // like its sideways travel; a square past the largest number stays
        // the largest number.
        {"Turn_Coordinator", 2, Axis::y, 69, not_a_number, 0},
        {"Turn_Coordinator", 2, Axis::y, 69, infinity, std::numeric_limits<double>::max()},
        {"Turn_Coordinator", 2, Axis::y, 69, -infinity, std::numeric_limits<double>::max()},
        {"Turn_Coordinator", 2, Axis::y, 69, 1e300, std::numeric_limits<double>::max()},
        {"Turn_Coordinator", 2, Axis::y, 69, -200, 200 * 200},
        {"Turn_Coordinator", 2, Axis::y, 69, -100, 100 * 100},
        {"Turn_Coordinator", 2, Axis::y, 69, 127, 127 * 127},
    };
    for (const BoundCase& bound : cases) {
        SCOPED_TRACE(std::string(bound.gauge) + " element " + std::to_string(bound.element) +
                     " at " + std::to_string(bound.value));
        Host host(KESTREL_MODULE);
        GaugeInstance& gauge = host.place(bound.gauge);
        host.variables().set(bound.token, bound.value);
        host.update();
        const ElementDisplay& shown = gauge.elements.at(bound.element - 1);
        const AxisDisplay& axis = bound.axis == Axis::y ? shown.y : shown.rotation;
        EXPECT_NEAR(axis.value, bound.shown, 1e-9);
    }
}
