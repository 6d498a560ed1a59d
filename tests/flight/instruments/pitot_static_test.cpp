// Airspeed, Vertical_Speed and Altimeter through the host: where the needles
// point for the host's values, the pressure disc, and the setting knob.
#include <gtest/gtest.h>

#include <vector>

#include "host/core/host.h"
#include "host/core/tooltip_text.h"
#include "instrument_testing.h"
#include "kestrel/host_vocabulary.h"

namespace {

using namespace kestrel;
using namespace kestrel::host;
using flight_testing::angle_gap;
using flight_testing::angle_towards;

// Only the direction from the pivot to `tip` is compared, not the distance, so any pixel along the
// needle's line will do.
struct PointCase {
    double value;
    Point tip;  // where the needle points, in the background
};

// One host serves the whole list, so each value is set while the needle still stands at the
// previous one. The needle must be the gauge's second element, and `pivot` the point it turns
// about in the same background pixels as the tips.
void expect_needle_points(const char* gauge_name, int token, Point pivot,
                          const std::vector<PointCase>& cases) {
    Host host(KESTREL_MODULE);
    GaugeInstance& gauge = host.place(gauge_name);
    for (const PointCase& point : cases) {
        SCOPED_TRACE(point.value);
        host.variables().set(token, point.value);
        host.update();
        // Whole turns are taken out before comparing, so a needle at -90 matches an expected 270.
        // A plain difference would fail there, and also near three o'clock, where the expected
        // angle jumps from 360 to 0.
        EXPECT_NEAR(angle_gap(gauge.elements[1].angle, angle_towards(pivot, point.tip)), 0, 1e-9)
            << gauge.elements[1].angle;
    }
}

// The shared tips carry the limits: -50 must land where 0 does, and 450 and 900 where 400 does. In
// between, 100 lies level with the pivot on its right, which is angle 0, and 200 straight below
// it, which is 90.
TEST(Airspeed, NeedleRestsAtTheTopAtZeroAndBelowAndStopsAt400) {
    expect_needle_points("Airspeed", 61, {150, 150},
                         {
                             {-50, {148, 32}},
                             {0, {148, 32}},
                             {40, {180, 37}},
                             {100, {260, 150}},
                             {200, {150, 260}},
                             {400, {114, 51}},
                             {450, {114, 51}},
                             {900, {114, 51}},
                         });
}

// The host unit is 1/256 m/s; the marks are thousands of feet per minute.
double feet_per_minute(double fpm) {
    // Feet go to metres, minutes to seconds, then metres per second to host units: 1000 ft/min is
    // about 5.08 m/s, or about 1300 units.
    return fpm / unit::feet_per_metre / 60 * unit::vertical_speed_per_mps;
}

// 7000 and 15000 must share the tip of 6000, and -12000 that of -6000. The two end tips lie just
// above and just below three o'clock and are not mirror images, so each end needs its own rows.
TEST(VerticalSpeed, NeedleStopsAt6000FeetPerMinuteEachWay) {
    expect_needle_points("Vertical_Speed", 65, {150, 150},
                         {
                             {feet_per_minute(1000), {97, 57}},
                             {feet_per_minute(-1000), {95, 249}},
                             {feet_per_minute(3000), {224, 70}},
                             {feet_per_minute(6000), {258, 136}},
                             {feet_per_minute(7000), {258, 136}},
                             {feet_per_minute(15000), {258, 136}},
                             {feet_per_minute(-6000), {260, 166}},
                             {feet_per_minute(-12000), {260, 166}},
                         });
}

TEST(VerticalSpeed, LevelFlightPointsHalfWayBetweenTheThousandMarks) {
    // No vertical speed is set here, so the needle stands where the host's initial value puts it.
    Host host(KESTREL_MODULE);
    GaugeInstance& gauge = host.place("Vertical_Speed");
    host.update();
    // Averaging two angles works only when the jump from 360 to 0 does not lie between them. Here
    // `up` is about 240.3 and `down` about 119.1, so the middle is about 179.7, close to nine
    // o'clock.
    const double up = angle_towards({150, 150}, {97, 57});
    const double down = angle_towards({150, 150}, {95, 249});
    EXPECT_NEAR(angle_gap(gauge.elements[1].angle, (up + down) / 2), 0, 1e-9);
}

struct DiscCase {
    double inches;
    double rotation;  // the callback's value; the host turns the disc 100 times that
};

// The expected value is the setting less 29.92, with the setting held between 28.1 and 31.5. So
// 30.00 gives 0.08, which is 8 degrees, while 25.0 gives the same -1.82 as 28.1, and 40.0 the same
// 1.58 as 31.5.
TEST(Altimeter, PressureDiscTurnsOneDegreePerHundredthOfAnInchWithinItsScale) {
    const DiscCase cases[] = {
        {25.0, -1.82}, {28.1, -1.82}, {28.2, -1.72}, {29.92, 0},
        {30.00, 0.08}, {31.5, 1.58},  {31.49, 1.57}, {40.0, 1.58},
    };
    Host host(KESTREL_MODULE);
    GaugeInstance& gauge = host.place("Altimeter");
    for (const DiscCase& disc : cases) {
        SCOPED_TRACE(disc.inches);
        host.variables().set(token::altimeter_setting_inhg, disc.inches);
        host.update();
        EXPECT_NEAR(gauge.elements[1].rotation.value, disc.rotation, 1e-9);
        // The angle is compared as it is, without taking out whole turns: the lower stop is -182
        // degrees, not 178. The tolerance is a hundred times wider because the value has been
        // multiplied by 100.
        EXPECT_NEAR(gauge.elements[1].angle, disc.rotation * 100, 1e-7);
    }
}

// The angles are written within one turn, so 1250 feet lists 90 for the fastest pointer although
// it has travelled 450 degrees.
struct AltitudeCase {
    double feet;
    double ten_thousands, thousands, hundreds;  // degrees clockwise from the top
};

TEST(Altimeter, PointersTurnOncePerHundredThousandTenThousandAndThousandFeet) {
    const AltitudeCase cases[] = {
        {0, 0, 0, 0},          {250, 0.9, 9, 90},    // the long pointer at three o'clock
        {-250, -0.9, -9, -90}, {1250, 4.5, 45, 90},  // past a whole turn of the long pointer
        {7500, 27, 270, 180},  {50000, 180, 0, 0},
    };
    Host host(KESTREL_MODULE);
    GaugeInstance& gauge = host.place("Altimeter");
    for (const AltitudeCase& altitude : cases) {
        SCOPED_TRACE(altitude.feet);
        host.variables().set(token::indicated_altitude_feet, altitude.feet);
        host.update();
        const double top = 270;
        EXPECT_NEAR(angle_gap(gauge.elements[2].angle, top + altitude.ten_thousands), 0, 1e-9);
        EXPECT_NEAR(angle_gap(gauge.elements[3].angle, top + altitude.thousands), 0, 1e-9);
        EXPECT_NEAR(angle_gap(gauge.elements[4].angle, top + altitude.hundreds), 0, 1e-9);
    }
    // The long pointer keeps turning rather than folding back at its scale's end.
    host.variables().set(token::indicated_altitude_feet, 1250);
    host.update();
    const double at_1250 = gauge.elements[4].angle;
    host.variables().set(token::indicated_altitude_feet, 250);
    host.update();
    EXPECT_NEAR(at_1250 - gauge.elements[4].angle, 360, 1e-9);
}

// The two halves must send different events, in the order clicked. Taking the events empties the
// list, so the later check sees only what the refused clicks might have sent: a right click on the
// knob and a click in the middle of the face.
TEST(Altimeter, SettingKnobHalvesMakeTheHostSendTheSettingEvents) {
    Host host(KESTREL_MODULE);
    GaugeInstance& gauge = host.place("Altimeter");
    host.update();
    EXPECT_TRUE(host.click("Altimeter", 20, 260));  // left half of the knob
    EXPECT_TRUE(host.click("Altimeter", 60, 270));  // right half
    EXPECT_EQ(host.take_events(),
              (std::vector<SentEvent>{{.id = event::altimeter_setting_dec, .value = 0},
                                      {.id = event::altimeter_setting_inc, .value = 0}}));
    EXPECT_FALSE(host.click("Altimeter", 20, 260, ClickFlag::right));
    EXPECT_FALSE(host.click("Altimeter", 150, 150));
    EXPECT_TRUE(host.take_events().empty());

    // The knob picture follows the setting the host keeps: half a turn from
    // 1013 to 1070 millibars.
    const struct {
        double millibars;
        Point tip;
    } knob[] = {{1013, {57, 260}}, {1070, {7, 260}}};
    // The first tip is to the right of the knob's centre, angle 0, and the second to its left,
    // angle 180, so 57 millibars make half a turn.
    for (const auto& setting : knob) {
        host.variables().set(token::altimeter_setting_millibars, setting.millibars);
        host.update();
        EXPECT_NEAR(angle_gap(gauge.elements[6].angle, angle_towards({32, 260}, setting.tip)), 0,
                    1e-9);
    }
}

// The knob's area lies within the face, so its own text has to win there over the one for the
// whole instrument.
TEST(Altimeter, KnobHasItsOwnHelpTextInsideTheInstrumentsTooltip) {
    Host host(KESTREL_MODULE);
    host.place("Altimeter");
    EXPECT_EQ(host.tooltip("Altimeter", 150, 150), host_text(text::altimeter_tooltip));
    EXPECT_EQ(host.tooltip("Altimeter", 40, 260), host_text(text::altimeter_knob_help));
}

}  // namespace
