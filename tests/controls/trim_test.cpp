// The trim wheels: the wheel frames that step with the trim, the pointers'
// travel, the aileron pointer and knob through their tables, and the halves
// that make the host send the trim events.
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "controls_test_support.h"

namespace {

using namespace kestrel;
using namespace kestrel::controls_test;

// The trim variables hold radians while the tables are written in degrees, so each value is
// multiplied by this before it is set.
constexpr double radians_per_degree = std::numbers::pi / 180;

TEST(TrimWheels, WheelFramesStepEveryHalfAndQuarterDegreeAndRepeat) {
    struct FrameCase {
        const char* gauge;
        std::int32_t token;
        double degrees;
        int image;
    };
    // The pitch frame is 1 plus two per degree, modulo 3: 1.0 degree gives 3, which wraps to 0,
    // and -10 gives -19, which wraps up to 2. The rudder frame is 2 plus four per degree: 0.75
    // gives 5, hence 2, and -10 gives -38, hence 1. The negative rows matter because a remainder
    // in C++ keeps the sign of the dividend and would not name a frame by itself.
    const FrameCase cases[] = {
        {"Pitch_Trim_Wheel", token::elevator_trim_radians, 0, 1},
        {"Pitch_Trim_Wheel", token::elevator_trim_radians, 0.5, 2},
        {"Pitch_Trim_Wheel", token::elevator_trim_radians, -0.5, 0},
        {"Pitch_Trim_Wheel", token::elevator_trim_radians, 1.0, 0},
        {"Pitch_Trim_Wheel", token::elevator_trim_radians, 1.5, 1},
        {"Pitch_Trim_Wheel", token::elevator_trim_radians, -10, 2},
        {"Rudder_Trim_Wheel", token::rudder_trim_radians, 0, 2},
        {"Rudder_Trim_Wheel", token::rudder_trim_radians, 0.5, 1},
        {"Rudder_Trim_Wheel", token::rudder_trim_radians, 0.25, 0},
        {"Rudder_Trim_Wheel", token::rudder_trim_radians, -0.25, 1},
        {"Rudder_Trim_Wheel", token::rudder_trim_radians, 0.75, 2},
        {"Rudder_Trim_Wheel", token::rudder_trim_radians, -10, 1},
    };
    for (const FrameCase& frame : cases) {
        SCOPED_TRACE(std::string(frame.gauge) + " at " + std::to_string(frame.degrees) + " deg");
        Host host(KESTREL_MODULE);
        host.place(frame.gauge);
        host.variables().set(frame.token, frame.degrees * radians_per_degree);
        host.update();
        EXPECT_EQ(image(host, frame.gauge, 2), frame.image);
    }
}

// The value before it is cut to an image is checked here, so it must advance smoothly between
// whole frames too and stay in the range from 0 up to, but not including, 3.
TEST(TrimWheels, EveryTrimTheAircraftCanTakeShowsAFrameThatStepsByOneEachStepOfTrim) {
    struct WheelCase {
        const char* gauge;
        std::int32_t token;
        int hundredths_per_frame;  // of a degree of trim
    };
    const WheelCase wheels[] = {{"Pitch_Trim_Wheel", token::elevator_trim_radians, 50},
                                {"Rudder_Trim_Wheel", token::rudder_trim_radians, 25}};
    for (const WheelCase& wheel : wheels) {
        SCOPED_TRACE(wheel.gauge);
        Host host(KESTREL_MODULE);
        host.place(wheel.gauge);
        std::vector<double> frames;  // at every hundredth of a degree from -30 to +30
        // Counting in whole hundredths keeps rounding errors from adding up over the sweep, and
        // ties each index to its trim: index i is (i - 3000) / 100 degrees.
        for (int hundredths = -3000; hundredths <= 3000; ++hundredths) {
            host.variables().set(wheel.token, hundredths / 100.0 * radians_per_degree);
            host.update();
            const double frame = element(host, wheel.gauge, 2).value;
            // NaN fails this as well, since both comparisons are then false. The assertion ends
            // the test at the first bad frame instead of reporting thousands.
            ASSERT_TRUE(frame >= 0 && frame < 3) << frame << " at " << hundredths / 100.0;
            frames.push_back(frame);
        }
        // One sample is one hundredth of a degree, so the sample one frame later is 50 places on
        // for pitch and 25 for rudder. The bound stops where that partner would lie past the end.
        for (std::size_t i = 0; i + wheel.hundredths_per_frame < frames.size(); ++i) {
            const double later = frames[i + wheel.hundredths_per_frame];
            // Adding 3 keeps the difference positive across the wrap. From frame 2 to frame 0 this
            // is 0 - 2 + 3 = 1, and from 1 to 2 it is 4, which the modulo brings back to 1.
            const double step = std::fmod(later - frames[i] + 3, 3);
            ASSERT_NEAR(step, 1, 1e-6) << "from " << (static_cast<int>(i) - 3000) / 100.0 << " deg";
        }
    }
}

TEST(TrimWheels, BadTrimValuesShowNoFrameAndDoNotStopTheWheel) {
    Host host(KESTREL_MODULE);
    host.place("Pitch_Trim_Wheel");
    host.place("Rudder_Trim_Wheel");
    for (double bad :
         {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        host.variables().set(token::elevator_trim_radians, bad);
        host.variables().set(token::rudder_trim_radians, bad);
        host.update();
        EXPECT_EQ(image(host, "Pitch_Trim_Wheel", 2), -1);
        EXPECT_EQ(image(host, "Rudder_Trim_Wheel", 2), -1);
    }
    host.variables().set(token::elevator_trim_radians, 0);
    host.variables().set(token::rudder_trim_radians, 0);
    host.update();
    EXPECT_EQ(image(host, "Pitch_Trim_Wheel", 2), 1);
    EXPECT_EQ(image(host, "Rudder_Trim_Wheel", 2), 2);
}

TEST(TrimWheels, PointersMoveAlongTheirScalesWithTheTrim) {
    struct PointerCase {
        const char* gauge;
        std::int32_t token;
        bool vertical;
        double pixels_per_degree;  // towards larger x or y for positive trim
    };
    // Nine degrees move the pitch pointer 25 pixels down and the rudder pointer 45 to the right.
    // At -4.5 degrees they move half as far the other way.
    const PointerCase cases[] = {
        {"Pitch_Trim_Wheel", token::elevator_trim_radians, true, 25.0 / 9},
        {"Rudder_Trim_Wheel", token::rudder_trim_radians, false, 5},
    };
    for (const PointerCase& pointer : cases) {
        SCOPED_TRACE(pointer.gauge);
        Host host(KESTREL_MODULE);
        host.place(pointer.gauge);
        for (double degrees : {0.0, 9.0, -4.5}) {
            host.variables().set(pointer.token, degrees * radians_per_degree);
            host.update();
            const host::ElementDisplay& shown = element(host, pointer.gauge, 3);
            // The display hands out the element's common part, and the cast reaches the slider's
            // own scales. It holds only while element 3 of both wheels is a slider, so a change in
            // the order of elements must be followed here.
            const auto* slider = reinterpret_cast<const SliderElement*>(shown.element);
            const host::AxisDisplay& moving = pointer.vertical ? shown.y : shown.x;
            const host::AxisDisplay& still = pointer.vertical ? shown.x : shown.y;
            const double scale = pointer.vertical ? slider->y.scale : slider->x.scale;
            // The axis value is in the gauge's own units, and only its product with the scale is
            // in pixels.
            EXPECT_NEAR(moving.value * scale, degrees * pointer.pixels_per_degree, 1e-9)
                << degrees << " deg";
            // The other axis must have nothing driving it, so the pointer cannot drift off its
            // scale.
            EXPECT_FALSE(still.driven);
        }
    }
}

TEST(AileronTrim, PointerAndKnobTurnWithTheTrimThroughTheirTables) {
    struct TurnCase {
        double degrees;
        int pointer_x, pointer_y;  // the point of the plate the pointer shows
        double knob_angle;         // clockwise from three o'clock
    };
    // The knob turns 15 degrees for each degree of trim, starting from 270. At 10 degrees that is
    // 270 + 150 = 420, shown as 60, at 6 it is exactly 360, shown as 0, and at -10 it is 120.
    const TurnCase cases[] = {
        {0, 61, 33, 270},    // the knob straight up
        {10, 109, 50, 60},   // 10/12 of half a turn from straight up
        {-10, 14, 51, 120},  // below the knob table's first row: on at its rate
        {12, 0, 0, 90},      // straight down
        {6, 0, 0, 0},
    };
    Host host(KESTREL_MODULE);
    host.place("Aileron_Trim_Wheel");
    for (const TurnCase& turn : cases) {
        SCOPED_TRACE(std::to_string(turn.degrees) + " deg");
        host.variables().set(token::aileron_trim_radians, turn.degrees * radians_per_degree);
        host.update();
        EXPECT_NEAR(element(host, "Aileron_Trim_Wheel", 2).value, turn.degrees, 1e-9);
        // A row with 0, 0 gives no point on the plate, so the pointer's angle is left unchecked
        // there and only its value and the knob are tested.
        if (turn.pointer_x || turn.pointer_y) {
            EXPECT_NEAR(shown_angle(host, "Aileron_Trim_Wheel", 2),
                        angle_towards(61, 89, turn.pointer_x, turn.pointer_y), 1e-6);
        }
        // The knob's element is driven by ten times the trim in degrees, so its table is entered
        // with 60 for a trim of 6.
        EXPECT_NEAR(element(host, "Aileron_Trim_Wheel", 4).value, turn.degrees * 10, 1e-9);
        EXPECT_NEAR(shown_angle(host, "Aileron_Trim_Wheel", 4), turn.knob_angle, 1e-6);
    }
    // No stop beyond the marks: the pointer goes on past +10 degrees.
    host.variables().set(token::aileron_trim_radians, 15 * radians_per_degree);
    host.update();
    // The margin of 5 degrees rules out a pointer that was held at the +10 mark.
    EXPECT_GT(shown_angle(host, "Aileron_Trim_Wheel", 2), angle_towards(61, 89, 109, 50) + 5);
}

TEST(TrimWheels, EachHalfMakesTheHostSendItsTrimEvent) {
    struct HalfCase {
        const char* gauge;
        int x, y;
        std::uint32_t event;  // 0: no area there
    };
    // The two halves meet without a gap or overlap: pitch changes from down to up between y = 76
    // and 77, rudder from left to right between x = 76 and 77, and aileron between x = 60 and 61.
    // The rows with 0 lie one pixel outside the outer edges.
    const HalfCase cases[] = {
        {"Pitch_Trim_Wheel", 30, 0, event::elevator_trim_down},
        {"Pitch_Trim_Wheel", 52, 76, event::elevator_trim_down},
        {"Pitch_Trim_Wheel", 30, 77, event::elevator_trim_up},
        {"Pitch_Trim_Wheel", 52, 153, event::elevator_trim_up},
        {"Pitch_Trim_Wheel", 29, 40, 0},
        {"Pitch_Trim_Wheel", 53, 40, 0},
        {"Rudder_Trim_Wheel", 0, 30, event::rudder_trim_left},
        {"Rudder_Trim_Wheel", 76, 52, event::rudder_trim_left},
        {"Rudder_Trim_Wheel", 77, 30, event::rudder_trim_right},
        {"Rudder_Trim_Wheel", 153, 52, event::rudder_trim_right},
        {"Rudder_Trim_Wheel", 40, 29, 0},
        {"Rudder_Trim_Wheel", 40, 53, 0},
        {"Aileron_Trim_Wheel", 14, 42, event::aileron_trim_left},
        {"Aileron_Trim_Wheel", 60, 135, event::aileron_trim_left},
        {"Aileron_Trim_Wheel", 61, 42, event::aileron_trim_right},
        {"Aileron_Trim_Wheel", 107, 135, event::aileron_trim_right},
        {"Aileron_Trim_Wheel", 13, 80, 0},
        {"Aileron_Trim_Wheel", 108, 80, 0},
        {"Aileron_Trim_Wheel", 61, 41, 0},
    };
    for (const HalfCase& half : cases) {
        SCOPED_TRACE(std::string(half.gauge) + " at " + std::to_string(half.x) + "," +
                     std::to_string(half.y));
        Host host(KESTREL_MODULE);
        host.place(half.gauge);
        // The 0 that marks a miss turns into an empty list of events here, and into the false
        // passed to the helper below, so no real event in the table may be 0.
        const Events expected = half.event ? Events{{.id = half.event, .value = 0}} : Events{};
        EXPECT_EQ(click(host, half.gauge, half.x, half.y, half.event != 0), expected);
    }
}

TEST(TrimWheels, TooltipsAreTheHostsTrimTexts) {
    struct TooltipCase {
        const char* gauge;
        std::uint32_t text;
    };
    const TooltipCase cases[] = {
        {"Pitch_Trim_Wheel", text::elevator_trim_tooltip},
        {"Aileron_Trim_Wheel", text::aileron_trim_tooltip},
        {"Rudder_Trim_Wheel", text::rudder_trim_tooltip},
    };
    for (const TooltipCase& tooltip : cases) {
        SCOPED_TRACE(tooltip.gauge);
        Host host(KESTREL_MODULE);
        host.place(tooltip.gauge);
        // On the pitch and rudder wheels (5, 5) is outside both halves and (40, 40) inside one, so
        // the tooltip must not depend on a click area being under the mouse.
        EXPECT_EQ(host.tooltip(tooltip.gauge, 5, 5), host::host_text(tooltip.text));
        EXPECT_EQ(host.tooltip(tooltip.gauge, 40, 40), host::host_text(tooltip.text));
    }
}

}  // namespace
