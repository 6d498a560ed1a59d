// VOR1_Indicator, VOR2_Indicator and the RMI through the host: the heading
// pointer's parking rule, what each indicator shows with its receiver on and
// off, the course digits and tooltips, the marker lamp, and the RMI pointers.
// Radios are switched off on the bench module's power panel.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "host/core/host.h"
#include "host/core/tooltip_text.h"
#include "instrument_testing.h"
#include "kestrel/host_vocabulary.h"

namespace {

using namespace kestrel;
using namespace kestrel::host;

// The receivers' bearing status words: no names in the host's vocabulary.
using flight_testing::angle_gap;
using flight_testing::angle_towards;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double parked = 90;

struct CourseTwin {
    const char* gauge;
    std::int32_t signal, course, deviation, glide_slope, glide_slope_valid;
    int deviation_element, glide_slope_element;
    bool bars_centre_when_off;
    int power_x;       // the receiver's area on the power panel
    const char* name;  // in the tooltips
};

const CourseTwin twins[] = {
    {"VOR1_Indicator", token::vor1_signal, token::vor1_course_degrees, token::vor1_course_deviation,
     token::vor1_glide_slope_deviation, token::vor1_glide_slope_valid, 3, 4, true, 5, "VOR 1"},
    {"VOR2_Indicator", token::vor2_signal, token::vor2_course_degrees, token::vor2_course_deviation,
     token::vor2_glide_slope_deviation, token::vor2_glide_slope_valid, 4, 3, false, 15, "VOR 2"},
};

struct PointerCase {
    double heading, course, signal;
    double shown;
};

// The pointer stands up when the heading is the course and turns with their
// difference, except in the quarters either side of the heading (strictly
// between 45 and 135 degrees of difference, either way) and without a signal.
TEST(CourseIndicator, HeadingPointerParksBesideTheHeadingAndWithoutASignal) {
    const PointerCase cases[] = {
        {10, 10, 1, 0},
        {30, 0, 1, 30},
        {0, 30, 1, -30},
        {45, 0, 1, 45},
        {0, 45, 1, -45},  // exactly 45: drawn
        {50, 0, 1, parked},
        {46, 0, 1, parked},
        {0, 46, 1, parked},  // just inside a parked
                             // quarter
        {100, 10, 1, parked},
        {10, 100, 1, parked},
        {134, 0, 1, parked},
        {0, 134, 1, parked},
        {180, 45, 1, 135},
        {45, 180, 1, -135},  // exactly 135: drawn
        {200, 10, 1, 190},
        {300, 30, 1, 270},  // not brought into a turn: drawn at 270
        {0, 300, 1, -300},
        {10, 10, 0, parked},
        {10, 10, 0.9, parked},  // the signal read as a
                                // whole number
        {10, 10, nan, parked},
        {30, 0, -1, 30},
        {30, 0, 1e300, 30},
    };
    for (const CourseTwin& twin : twins) {
        SCOPED_TRACE(twin.gauge);
        Host host(KESTREL_MODULE);
        GaugeInstance& gauge = host.place(twin.gauge);
        for (const PointerCase& pointer : cases) {
            SCOPED_TRACE(testing::Message() << "heading " << pointer.heading << ", course "
                                            << pointer.course << ", signal " << pointer.signal);
            host.variables().set(token::heading_degrees, pointer.heading);
            host.variables().set(twin.course, pointer.course);
            host.variables().set(twin.signal, pointer.signal);
            host.update();
            EXPECT_EQ(gauge.elements[1].value, pointer.shown);
        }
    }
}

TEST(CourseIndicator, ReceiverOffParksThePointerShowsBothFlagsAndSaysOff) {
    for (const CourseTwin& twin : twins) {
        SCOPED_TRACE(twin.gauge);
        Host host(KESTREL_BENCH_MODULE);
        host.place("Radio_Power_Panel");
        GaugeInstance& gauge = host.place(twin.gauge);
        host.variables().set(token::heading_degrees, 30);
        host.variables().set(twin.course, 10);
        host.variables().set(twin.signal, 1);
        host.variables().set(twin.deviation, 50);
        host.variables().set(twin.glide_slope, -30);
        host.variables().set(twin.glide_slope_valid, 1);
        const std::string face_tooltip = std::string(twin.name) + " Indicator (";
        auto expect_receiver = [&](bool on) {
            SCOPED_TRACE(on ? "receiver on" : "receiver off");
            host.update();
            const bool bars_follow = on || !twin.bars_centre_when_off;
            EXPECT_EQ(gauge.elements[1].value, on ? 20 : parked);
            EXPECT_EQ(gauge.elements[twin.deviation_element - 1].value, bars_follow ? 50 : 0);
            EXPECT_EQ(gauge.elements[twin.glide_slope_element - 1].value, bars_follow ? -30 : 0);
            EXPECT_EQ(gauge.elements[5].image, on ? 1 : 0);  // glide-slope flag: 0 shows it
            EXPECT_EQ(gauge.elements[6].image, on ? 1 : 0);  // course flag
            EXPECT_EQ(host.tooltip(twin.gauge, 100, 100),
                      face_tooltip + (on ? "active" : "off") + ")");
        };
        expect_receiver(true);
        host.click("Radio_Power_Panel", twin.power_x, 5, ClickFlag::left);
        expect_receiver(false);
        host.click("Radio_Power_Panel", twin.power_x, 5, ClickFlag::right);
        expect_receiver(true);
    }
}

// The course deviation bar hangs from the top of the face and swings across
// it; the glide-slope bar pivots at the left and swings up and down.
TEST(CourseIndicator, BarsAndSetKnobTurnWithTheirValues) {
    const struct {
        double deviation, glide_slope;
        Point deviation_tip, glide_slope_tip;
    } cases[] = {
        {127, -119, {221, 168}, {160, 107}},
        {-127, 119, {98, 168}, {160, 230}},
    };
    for (const CourseTwin& twin : twins) {
        SCOPED_TRACE(twin.gauge);
        Host host(KESTREL_MODULE);
        GaugeInstance& gauge = host.place(twin.gauge);
        for (const auto& bars : cases) {
            SCOPED_TRACE(bars.deviation);
            host.variables().set(twin.deviation, bars.deviation);
            host.variables().set(twin.glide_slope, bars.glide_slope);
            host.update();
            EXPECT_NEAR(angle_gap(gauge.elements[twin.deviation_element - 1].angle,
                                  angle_towards({158, 93}, bars.deviation_tip)),
                        0, 1e-9);
            EXPECT_NEAR(angle_gap(gauge.elements[twin.glide_slope_element - 1].angle,
                                  angle_towards({77, 168}, bars.glide_slope_tip)),
                        0, 1e-9);
        }
        // Half a turn of the SET knob per 30 degrees of course.
        host.variables().set(twin.course, 30);
        host.update();
        EXPECT_NEAR(angle_gap(gauge.elements.back().angle, 90), 0, 1e-9);
        host.variables().set(twin.course, 0);
        host.update();
        EXPECT_NEAR(angle_gap(gauge.elements.back().angle, 270), 0, 1e-9);
    }
}

TEST(CourseIndicator, FlagsHideOnlyWithAValidSignal) {
    const struct {
        double value;
        int image;
    } cases[] = {{0, 0}, {1, 1}, {2, 1}, {0.5, 0}, {-3, 1}, {nan, 0}};
    for (const CourseTwin& twin : twins) {
        SCOPED_TRACE(twin.gauge);
        Host host(KESTREL_MODULE);
        GaugeInstance& gauge = host.place(twin.gauge);
        for (const auto& signal : cases) {
            SCOPED_TRACE(signal.value);
            host.variables().set(twin.signal, signal.value);
            host.variables().set(twin.glide_slope_valid, signal.value);
            host.update();
            EXPECT_EQ(gauge.elements[6].image, signal.image);  // course flag, a whole number
        }
        host.variables().set(twin.glide_slope_valid, 1);
        host.update();
        EXPECT_EQ(gauge.elements[5].image, 1);
        host.variables().set(twin.glide_slope_valid, 0);
        host.update();
        EXPECT_EQ(gauge.elements[5].image, 0);
    }
}

TEST(CourseIndicator, CourseDigitsRoundWhileTheKnobsTooltipTruncates) {
    const struct {
        double course;
        const char* digits;
        const char* degrees;
    } cases[] = {
        {7.6, "008", "7"},     {45, "045", "45"},     {0, "000", "0"},
        {359.6, "360", "359"}, {180.4, "180", "180"},
    };
    for (const CourseTwin& twin : twins) {
        SCOPED_TRACE(twin.gauge);
        Host host(KESTREL_MODULE);
        GaugeInstance& gauge = host.place(twin.gauge);
        for (const auto& course : cases) {
            SCOPED_TRACE(course.course);
            host.variables().set(twin.course, course.course);
            host.update();
            EXPECT_EQ(gauge.elements[7].text, course.digits);
            EXPECT_EQ(
                host.tooltip(twin.gauge, 10, 300),
                std::string("Selected ") + twin.name + " course (" + course.degrees + "\u00b0)");
        }
    }
}

TEST(CourseIndicator, MarkerLampLightsOnlyForMarkerValueTwoWithNav1On) {
    const struct {
        double marker;
        bool lit;
    } cases[] = {{0, false}, {1, false}, {2, true}, {3, false}, {2.5, false}, {nan, false}};
    Host host(KESTREL_BENCH_MODULE);
    host.place("Radio_Power_Panel");
    GaugeInstance& gauge = host.place("VOR1_Indicator");
    for (const auto& marker : cases) {
        SCOPED_TRACE(marker.marker);
        host.variables().set(token::marker_beacon, marker.marker);
        host.update();
        EXPECT_EQ(gauge.elements[9].hidden, !marker.lit);
        EXPECT_EQ(gauge.elements[9].image, marker.lit ? 0 : -1);
    }
    host.variables().set(token::marker_beacon, 2);
    host.click("Radio_Power_Panel", 5, 5, ClickFlag::left);
    host.update();
    EXPECT_TRUE(gauge.elements[9].hidden);
    // NAV 2 has no say in it.
    host.click("Radio_Power_Panel", 5, 5, ClickFlag::right);
    host.click("Radio_Power_Panel", 15, 5, ClickFlag::left);
    host.update();
    EXPECT_FALSE(gauge.elements[9].hidden);
}

TEST(CourseIndicator, MarkerLampHasItsOwnHelpText) {
    Host host(KESTREL_MODULE);
    host.place("VOR1_Indicator");
    EXPECT_EQ(host.tooltip("VOR1_Indicator", 280, 40), host_text(text::course_knob_help));
    host.place("VOR2_Indicator");
    EXPECT_EQ(host.tooltip("VOR2_Indicator", 280, 40), "VOR 2 Indicator (active)");
}

// ---- RMI

TEST(Rmi, DoublePointerParksWhileNav2IsOffOrHasNoBearing) {
    const struct {
        double status;  // host variable 55
        double shown;
    } cases[] = {{0, 135},     {0x80, parked}, {0x180, parked}, {0x7F, 135},
                 {0x100, 135}, {nan, 135},     {128.9, parked}};
    Host host(KESTREL_BENCH_MODULE);
    host.place("Radio_Power_Panel");
    GaugeInstance& gauge = host.place("RMI");
    host.variables().set(token::vor2_bearing_degrees, 135);
    host.variables().set(token::heading_degrees, 30);
    for (const auto& status : cases) {
        SCOPED_TRACE(status.status);
        host.variables().set(token::vor2_bearing_status, status.status);
        host.update();
        EXPECT_EQ(gauge.elements[2].value, status.shown);
        EXPECT_NEAR(angle_gap(gauge.elements[2].angle, 270 + status.shown), 0, 1e-9);
        EXPECT_EQ(gauge.elements[1].angle, 30);  // the card turns with the heading
    }
    host.variables().set(token::vor2_bearing_status, 0);
    host.click("Radio_Power_Panel", 15, 5, ClickFlag::left);
    host.update();
    EXPECT_EQ(gauge.elements[2].value, parked);
}

// Without a switch on the panels the single pointer shows the ADF. It is
// declared on the VOR 1 bearing and switches itself over on its first update,
// so the ADF bearing shows from the second update on.
TEST(Rmi, WithoutASwitchTheSinglePointerShowsTheAdfAndParksWhileItIsOff) {
    Host host(KESTREL_BENCH_MODULE);
    host.place("Radio_Power_Panel");
    GaugeInstance& gauge = host.place("RMI");
    host.variables().set(token::vor1_bearing_degrees, 120);
    host.variables().set(token::adf_bearing_degrees, 45);
    host.variables().set(token::vor1_bearing_status,
                         0x80);  // the VOR 1 status has no say while the ADF shows
    host.update(2);
    EXPECT_EQ(gauge.elements[3].value, 45);
    host.click("Radio_Power_Panel", 45, 5, ClickFlag::left);
    host.update();
    EXPECT_EQ(gauge.elements[3].value, parked);
    host.click("Radio_Power_Panel", 5, 5, ClickFlag::left);  // NAV 1 neither
    host.click("Radio_Power_Panel", 45, 5, ClickFlag::right);
    host.update();
    EXPECT_EQ(gauge.elements[3].value, 45);
}

}  // namespace
