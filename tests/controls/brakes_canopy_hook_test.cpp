// Speed brake, canopy and tail hook: the speed brake light's thresholds, the
// press-to-test lamps and their counts, and the levers whose pictures follow
// the clicks and then the motion of their systems.
#include <limits>
#include <string>

#include "controls_test_support.h"

namespace {

using namespace kestrel;
using namespace kestrel::controls_test;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

TEST(SpeedBrakeLight, IsDarkTo7000LitBelow13000AndBrightFromThere) {
    struct LightCase {
        double brake;
        int image;
    };
    const LightCase cases[] = {{0, -1},    {7000, -1}, {7001, 1},   {12999.9, 1},
                               {13000, 2}, {16384, 2}, {-1e300, -1}};
    Host host(KESTREL_MODULE);
    host.place("Speed_Brake_Light");
    for (const LightCase& light : cases) {
        SCOPED_TRACE("brake " + std::to_string(light.brake));
        host.variables().set(token::speed_brake_position, light.brake);
        host.update();
        EXPECT_EQ(image(host, "Speed_Brake_Light", 2), light.image);
    }
    EXPECT_EQ(host.tooltip("Speed_Brake_Light", 16, 16), "Speed brake deployed light");
    host.set_failure(failure_key::electrical_panel, true);
    host.update();
    EXPECT_EQ(image(host, "Speed_Brake_Light", 2), 0);
}

struct Lamp {
    const char* gauge;
    std::int32_t token;
    double dark;  // the highest value that leaves it dark
    double lit;
    const char* tooltip;
};
const Lamp lamps[] = {
    {"Speed_Brake_Lamp", token::speed_brake_position, 8000, 8000.5, "Speed brake warning light"},
    {"Canopy_Lamp", token::canopy_open_fraction, 0, 0.001, "Canopy unlocked warning light"},
};

TEST(PressToTestLamps, LightAboveTheirThresholdOutsideATest) {
    for (const Lamp& lamp : lamps) {
        SCOPED_TRACE(lamp.gauge);
        Host host(KESTREL_MODULE);
        host.place(lamp.gauge);
        for (double value : {lamp.dark, lamp.lit, -1.0, lamp.lit * 2, nan}) {
            SCOPED_TRACE("value " + std::to_string(value));
            host.variables().set(lamp.token, value);
            host.update();
            EXPECT_EQ(image(host, lamp.gauge, 2), value > lamp.dark ? 1 : -1);
        }
        EXPECT_EQ(host.tooltip(lamp.gauge, 5, 5), lamp.tooltip);
        EXPECT_EQ(host.tooltip(lamp.gauge, 50, 70), lamp.tooltip);
    }
}

TEST(PressToTestLamps, APressLightsTheLensForTheNext27UpdatesAndAnotherRestartsTheCount) {
    for (const Lamp& lamp : lamps) {
        SCOPED_TRACE(lamp.gauge);
        Host host(KESTREL_MODULE);
        host.place(lamp.gauge);
        host.variables().set(lamp.token, lamp.dark);
        host.update();
        ASSERT_EQ(image(host, lamp.gauge, 2), -1);

        EXPECT_EQ(click(host, lamp.gauge, 41, 64), Events{});  // the lens's first pixel
        for (int n = 1; n <= 27; ++n) {
            host.update();
            ASSERT_EQ(image(host, lamp.gauge, 2), 1) << "update " << n << " of the test";
        }
        host.update();
        EXPECT_EQ(image(host, lamp.gauge, 2), -1);

        EXPECT_EQ(click(host, lamp.gauge, 72, 95), Events{});  // the lens's last pixel
        host.update(10);
        EXPECT_EQ(click(host, lamp.gauge, 50, 80), Events{});
        host.update(27);
        EXPECT_EQ(image(host, lamp.gauge, 2), 1);
        host.update();
        EXPECT_EQ(image(host, lamp.gauge, 2), -1);

        EXPECT_FALSE(host.click(lamp.gauge, 40, 64));
        EXPECT_FALSE(host.click(lamp.gauge, 73, 95));
        EXPECT_FALSE(host.click(lamp.gauge, 41, 96));
    }
}

TEST(PressToTestLamps, EachLampKeepsItsOwnTest) {
    Host host(KESTREL_MODULE);
    host.place("Speed_Brake_Lamp");
    host.place("Canopy_Lamp");
    host.update();
    click(host, "Speed_Brake_Lamp", 50, 80);
    host.update();
    EXPECT_EQ(image(host, "Speed_Brake_Lamp", 2), 1);
    EXPECT_EQ(image(host, "Canopy_Lamp", 2), -1);
}

struct Lever {
    const char* gauge;
    std::int32_t token;
    std::uint32_t toggle;
    int upper_y, lower_y;  // a point in each half, at x = 10
    int last_x, last_y;    // the slot's last pixel
};
const Lever levers[] = {
    {"Canopy_Lever", token::canopy_open_fraction, event::canopy_toggle, 148, 149, 75, 297},
    {"Tail_Hook_Lever", token::tail_hook_position, event::tail_hook_toggle, 74, 75, 29, 149},
};

TEST(LeverFollowers, EitherHalfSendsTheToggleAndShowsTheHandleThereAtOnce) {
    for (const Lever& lever : levers) {
        SCOPED_TRACE(lever.gauge);
        Host host(KESTREL_MODULE);
        host.place(lever.gauge);
        host.update();
        const Events toggle{{.id = lever.toggle, .value = 0}};
        EXPECT_EQ(click(host, lever.gauge, 10, lever.lower_y), toggle);
        host.update();
        EXPECT_EQ(image(host, lever.gauge, 2), 1);
        EXPECT_EQ(click(host, lever.gauge, 10, lever.upper_y), toggle);
        host.update();
        EXPECT_EQ(image(host, lever.gauge, 2), 0);
        EXPECT_EQ(click(host, lever.gauge, lever.last_x, lever.last_y), toggle);
        EXPECT_EQ(click(host, lever.gauge, 0, 0), toggle);
        EXPECT_EQ(click(host, lever.gauge, lever.last_x + 1, 10, false), Events{});
        // The system does not move: samples find no motion and leave the picture.
        click(host, lever.gauge, 10, lever.lower_y);
        host.update(40);
        EXPECT_EQ(image(host, lever.gauge, 2), 1);
    }
}

TEST(LeverFollowers, SampleEveryNinthUpdateAndFollowTheSystemsMotion) {
    struct Step {
        int updates;
        double position;  // of the system during those updates
        int picture;      // after them
    };
    // The first sample is at the 9th update after loading, then every 9th.
    const Step steps[] = {
        {8, 0.3, 0},   // the system opens; no sample yet
        {1, 0.3, 1},   // update 9: the sample finds it opening
        {9, 0.3, 1},   // update 18: at rest, the picture stays
        {8, 0.1, 1},   // closing again; the next sample is at update 27
        {1, 0.1, 0},   // found closing
        {9, 1.0, 1},   // update 36: opening, right to the end
        {45, 1.0, 1},  // at rest fully open
    };
    for (const Lever& lever : levers) {
        SCOPED_TRACE(lever.gauge);
        Host host(KESTREL_MODULE);
        host.place(lever.gauge);
        int done = 0;
        for (const Step& step : steps) {
            host.variables().set(lever.token, step.position);
            host.update(step.updates);
            done += step.updates;
            EXPECT_EQ(image(host, lever.gauge, 2), step.picture) << "after update " << done;
        }
    }
}

TEST(LeverFollowers, TheCanopyLeverShowsTheClickFirstAndTheOpeningAtTheNextSample) {
    Host host(KESTREL_MODULE);
    host.place("Canopy_Lever");
    host.place("Tail_Hook_Lever");
    host.update(9);  // a sample of the closed canopy
    EXPECT_EQ(click(host, "Canopy_Lever", 30, 20),
              (Events{{.id = event::canopy_toggle, .value = 0}}));
    host.update();
    EXPECT_EQ(image(host, "Canopy_Lever", 2), 0);
    host.variables().set(token::canopy_open_fraction, 0.05);  // the host starts to open it
    host.update(7);
    EXPECT_EQ(image(host, "Canopy_Lever", 2), 0);
    host.update();  // update 18: the sample finds it opening
    EXPECT_EQ(image(host, "Canopy_Lever", 2), 1);
    EXPECT_EQ(image(host, "Tail_Hook_Lever", 2), 0) << "the hook did not move";
    EXPECT_EQ(host.tooltip("Canopy_Lever", 30, 20), "Canopy lever");
    EXPECT_EQ(host.tooltip("Tail_Hook_Lever", 10, 100), "Tailhook lever");
}

}  // namespace
