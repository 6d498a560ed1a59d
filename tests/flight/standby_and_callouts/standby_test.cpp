// The standby instruments through the host: the g-meter's memory needles and
// their reset button, the stops of the g-meter and thermometer scales, and
// the two strip compasses.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "host/core/host.h"
#include "host/core/tooltip_text.h"
#include "kestrel/host_vocabulary.h"

namespace {

using namespace kestrel;
using namespace kestrel::host;

constexpr std::int32_t load_factor = token::load_factor_624ths_g;
// Turns a load in g into the units of the host variable. Settings and expectations use the same
// products, so they can be compared exactly.
constexpr double g = unit::load_factor_per_g;

// Element numbers of Accelerometer.
constexpr int pointer = 2, lowest = 3, highest = 4;

// A point on the reset button.
constexpr int reset_x = 20, reset_y = 175;

// Holds a host with one g-meter already placed. The host member is initialised before the
// constructor's body runs, although it is declared last, so the gauge can be placed there.
struct GMeter {
    GMeter() { host.place("Accelerometer"); }
    // Runs one update cycle at the given load, which is when the needles and memories take it in.
    // A test that needs a load set but not yet drawn sets the variable itself.
    void fly(double load) {
        host.variables().set(load_factor, load);
        host.update();
    }
    // Element numbers start at 1. A second g-meter in the same host is reached by the name
    // "Accelerometer#2".
    double shown(int element, const char* gauge = "Accelerometer") {
        return host.instance(gauge).elements[element - 1].value;
    }
    Host host{KESTREL_MODULE};
};

TEST(Accelerometer, MemoriesKeepTheLowestAndHighestUntilReset) {
    GMeter meter;
    meter.fly(1 * g);
    EXPECT_EQ(meter.shown(pointer), 1 * g);
    EXPECT_EQ(meter.shown(highest), 1 * g);
    // Because this memory begins at 0 and not at the first reading, positive loads can't move it
    // until a reset.
    EXPECT_EQ(meter.shown(lowest), 0) << "the lowest memory starts at 0 g";
    meter.fly(3 * g);
    meter.fly(1 * g);
    EXPECT_EQ(meter.shown(pointer), 1 * g);
    EXPECT_EQ(meter.shown(highest), 3 * g);
    EXPECT_EQ(meter.shown(lowest), 0);

    // The reset drops both 3 g and 0 g, and the next reading of 1 g becomes the lowest and the
    // highest. From there -1.5 g and 2 g each move one memory only.
    EXPECT_TRUE(meter.host.click("Accelerometer", reset_x, reset_y));
    meter.fly(1 * g);
    EXPECT_EQ(meter.shown(highest), 1 * g);
    EXPECT_EQ(meter.shown(lowest), 1 * g);
    meter.fly(-1.5 * g);
    meter.fly(2 * g);
    EXPECT_EQ(meter.shown(lowest), -1.5 * g);
    EXPECT_EQ(meter.shown(highest), 2 * g);
    EXPECT_TRUE(meter.host.take_events().empty());
}

TEST(Accelerometer, ResetTakesTheLoadFactorAtTheMomentOfTheClick) {
    GMeter meter;
    meter.fly(4 * g);
    // The last drawn load is 4 g and the variable now holds 2 g. A reset that used the drawn value
    // would leave the highest at 4 g, and one that went back to 0 would leave the lowest at 0.
    meter.host.variables().set(load_factor, 2 * g);  // a 2 g pull, not yet drawn
    EXPECT_TRUE(meter.host.click("Accelerometer", reset_x, reset_y));
    meter.fly(2 * g);
    EXPECT_EQ(meter.shown(lowest), 2 * g);
    EXPECT_EQ(meter.shown(highest), 2 * g);
}

TEST(Accelerometer, ResetButtonIsTheOnlyClickArea) {
    GMeter meter;
    meter.fly(3 * g);
    EXPECT_FALSE(meter.host.click("Accelerometer", 3, 157));
    EXPECT_FALSE(meter.host.click("Accelerometer", 100, 100));
    EXPECT_FALSE(meter.host.click("Accelerometer", reset_x, reset_y, ClickFlag::right));
    // One more update at a lower load shows that none of the refused clicks reset the memory: it
    // still reads 3 g.
    meter.fly(1 * g);
    EXPECT_EQ(meter.shown(highest), 3 * g);
    EXPECT_EQ(meter.host.tooltip("Accelerometer", reset_x, reset_y),
              host_text(text::load_factor_reset_help));
    EXPECT_EQ(meter.host.tooltip("Accelerometer", 100, 100), host_text(text::accelerometer_help));
}

TEST(Accelerometer, MemoriesAreSharedByEveryGMeterAndOutliveItsRemoval) {
    GMeter meter;
    meter.host.place("Accelerometer");
    meter.fly(5 * g);
    // With both g-meters removed, no instance is left to hold the 5 g, so it must be kept outside
    // the instances for the new one to show it.
    meter.host.remove("Accelerometer");
    meter.host.remove("Accelerometer#2");
    meter.host.place("Accelerometer");
    meter.fly(1 * g);
    EXPECT_EQ(meter.shown(highest), 5 * g);
    meter.host.place("Accelerometer");
    // Resetting through the second g-meter must also clear what the first one shows.
    EXPECT_TRUE(meter.host.click("Accelerometer#2", reset_x, reset_y));
    meter.fly(1 * g);
    EXPECT_EQ(meter.shown(highest), 1 * g);
    EXPECT_EQ(meter.shown(highest, "Accelerometer#2"), 1 * g);
}

TEST(Accelerometer, MemoriesIgnoreAReadingThatIsNotANumber) {
    GMeter meter;
    meter.fly(2 * g);
    // Comparisons with NaN are false, so a memory that took it in would fail the equality checks
    // below and might never move again.
    meter.fly(std::numeric_limits<double>::quiet_NaN());
    meter.fly(1 * g);
    EXPECT_EQ(meter.shown(lowest), 0);
    EXPECT_EQ(meter.shown(highest), 2 * g);
}

TEST(StandbyInstruments, NeedlesHoldAtTheStopsOfTheirScales) {
    struct Case {
        const char* gauge;
        std::int32_t token;
        double beyond, stop;
    };
    const Case cases[] = {
        {"Accelerometer", load_factor, -8 * g, -5 * g},
        {"Accelerometer", load_factor, 15 * g, 10 * g},
        {"OAT_Indicator", token::outside_air_temperature_celsius, -90, -70},
        {"OAT_Indicator", token::outside_air_temperature_celsius, 75, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.gauge << " at " << c.beyond);
        Host host(KESTREL_MODULE);
        host.place(c.gauge);
        host.variables().set(c.token, c.stop);
        host.update();
        // The angle is copied before the second update overwrites the display. The needle beyond
        // the scale is compared with the needle at the stop, so the test needs no dial geometry.
        double at_stop = host.instance(c.gauge).elements[1].angle;
        host.variables().set(c.token, c.beyond);
        host.update();
        EXPECT_DOUBLE_EQ(host.instance(c.gauge).elements[1].angle, at_stop);
    }
}

TEST(StandbyInstruments, ScalesPointWhereTheDialsAreMarked) {
    struct Case {
        const char* gauge;
        std::int32_t token;
        double value;
        double angle;  // clockwise from three o'clock
    };
    // The thermometer's 0 mark is at (157, 32) and its needle turns about (115, 115): 42 to the
    // right and 83 up, about -63 degrees.
    const Case cases[] = {
        {"Accelerometer", load_factor, 1 * g, 180},  // nine o'clock
        {"OAT_Indicator", token::outside_air_temperature_celsius, 0,
         std::atan2(32.0 - 115, 157.0 - 115) * 180 / std::numbers::pi},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gauge);
        Host host(KESTREL_MODULE);
        host.place(c.gauge);
        host.variables().set(c.token, c.value);
        host.update();
        // Whole turns are folded away, so 180 and -180 count as the same direction.
        EXPECT_NEAR(std::remainder(host.instance(c.gauge).elements[1].angle - c.angle, 360), 0,
                    1e-9);
    }
}

TEST(StandbyInstruments, CompassStripsFollowTheMagneticHeading) {
    for (const char* compass : {"Whiskey_Compass", "Magnetic_Compass"}) {
        SCOPED_TRACE(compass);
        Host host(KESTREL_MODULE);
        host.place(compass);
        // 359.5 and 360 check that the heading reaches the strip unchanged: 360 must stay 360 and
        // not wrap to 0.
        for (double heading : {0.0, 90.0, 359.5, 360.0}) {
            host.variables().set(token::magnetic_compass_degrees, heading);
            host.update();
            const ElementDisplay& strip = host.instance(compass).elements[1];
            EXPECT_EQ(strip.x.value, heading);
            EXPECT_FALSE(strip.y.driven);
        }
        // North at either end of the strip: 0 at its right end, 360 at its left.
        const auto* strip =
            reinterpret_cast<const MovingImageElement*>(host.instance(compass).elements[1].element);
        // The maximum is below the minimum on purpose, as the scale runs backwards. The cast to a
        // moving image holds only while the strip is the second element.
        EXPECT_EQ(strip->x.maximum, 0);
        EXPECT_EQ(strip->x.minimum, 360);
        EXPECT_EQ(host.tooltip(compass, 5, 5), "Magnetic compass");
        EXPECT_FALSE(host.click(compass, 20, 20));
    }
}

}  // namespace
