// Radio_Altimeter's dial and Radio_Alti_Switch through the host: the pointer,
// the decision-height marker and knob on the compressed scale, the DH lamp,
// the tooltip and its number's bounds, the knob's host events, and the power
// switch that lives in the module.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "host/core/host.h"
#include "kestrel/host_vocabulary.h"

namespace {

using namespace kestrel;
using namespace kestrel::host;

using unit::feet_per_metre;
// Lets the cases be written in the dial's feet while the host variables take metres: metres(100)
// is about 30.48.
double metres(double feet) { return feet / feet_per_metre; }

constexpr std::int32_t radio_height = token::radio_height_metres,
                       decision_height = token::decision_height_metres,
                       below_decision = token::below_decision_height;

// Element numbers of Radio_Altimeter.
constexpr int marker = 2, pointer = 3, lamp = 4, knob = 6;

// Element numbers of Radio_Alti_Switch, and a point on its lever.
constexpr int lever = 2;
// Left clicks here must hit the lever; the power test also clicks (2, 2), which must miss it.
constexpr int lever_x = 25, lever_y = 50;

// Element numbers start at 1 and the vector at 0, hence the subtraction. The result refers to the
// host's own display record, so read it after the update whose picture is wanted.
const ElementDisplay& shown(Host& host, int element, const char* gauge = "Radio_Altimeter") {
    return host.instance(gauge).elements[element - 1];
}

// The angle at which a needle about `pivot` points at `tip`.
double angle_towards(int pivot_x, int pivot_y, int tip_x, int tip_y) {
    // Panel y grows downwards, so the angle runs clockwise from three o'clock, within -180 to 180.
    // For the knob, a tip at (41, 285) below the pivot (41, 260) gives 90, and one at (41, 235)
    // gives -90.
    return std::atan2(tip_y - pivot_y, tip_x - pivot_x) * 180 / std::numbers::pi;
}

TEST(RadioAltimeter, PointerStandsOneSevenMetresAboveTheHostsGround) {
    struct Case {
        double host_height, shown;
    };
    // The expected value is the host's height less 1.7, still in metres: 31.7 gives 30. It isn't
    // held at zero, since 0 must give -1.7 and -5 must give -6.7.
    const Case cases[] = {{1.7, 0}, {0, -1.7}, {31.7, 30}, {-5, -6.7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host_height);
        // Each case gets a new host, so no variable set by an earlier case carries over.
        Host host(KESTREL_MODULE);
        host.place("Radio_Altimeter");
        host.variables().set(radio_height, c.host_height);
        host.update();
        EXPECT_DOUBLE_EQ(shown(host, pointer).value, c.shown);
    }
}

TEST(RadioAltimeter, NeedlesPointAtTheirMarksOnTheCompressedScale) {
    struct Case {
        int element;
        std::int32_t token;
        double value;
        int pivot_x, pivot_y, tip_x, tip_y;
    };
    // Pointer cases add 1.7 because the pointer takes that much off the host's height; the marker
    // and knob read the decision height as it is. The tips are pixels on the dial: 300 ft must
    // point from (152, 151) to (257, 159), about 4.4 degrees below three o'clock. The 99999 ft
    // case checks where the pointer rests far beyond 2500 ft. The knob has the same tip at 50 and
    // at 2000 ft, so its direction alone doesn't tell the height.
    const Case cases[] = {
        {pointer, radio_height, 1.7 + metres(300), 152, 151, 257, 159},
        {pointer, radio_height, 1.7 + metres(1000), 152, 151, 155, 258},
        {pointer, radio_height, 1.7 + metres(2500), 152, 151, 63, 204},
        {pointer, radio_height, 1.7 + metres(99999), 152, 151, 53, 180},
        {marker, decision_height, metres(100), 152, 151, 205, 65},
        {marker, decision_height, metres(500), 152, 151, 192, 249},
        {knob, decision_height, metres(50), 41, 260, 41, 285},
        {knob, decision_height, metres(100), 41, 260, 41, 235},
        {knob, decision_height, metres(2000), 41, 260, 41, 285},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "element " << c.element << " at " << c.value);
        Host host(KESTREL_MODULE);
        host.place("Radio_Altimeter");
        host.variables().set(c.token, c.value);
        host.update();
        double expected = angle_towards(c.pivot_x, c.pivot_y, c.tip_x, c.tip_y);
        // The remainder folds the difference into -180 to 180, so angles that are whole turns
        // apart agree: 270 against an expected -90 differs by 360, which becomes 0.
        EXPECT_NEAR(std::remainder(shown(host, c.element).angle - expected, 360), 0, 1e-6);
    }
}

TEST(RadioAltimeter, TooltipShowsTheShownHeightInWholeFeet) {
    struct Case {
        double host_height;
        const char* tooltip;
    };
    // The text follows the pointer's height, not the raw host height: 32.18 less 1.7 is 30.48 m,
    // which is 100 ft, and 1.7 reads 0 ft. At the lower bound the minus sign uses one of the
    // fifteen characters, so only fourteen nines are left.
    const Case cases[] = {
        {32.18, "Radio Altimeter (100 ft)"},
        {1.7, "Radio Altimeter (0 ft)"},
        {1.7 + metres(2500.4), "Radio Altimeter (2500 ft)"},
        // Beyond fifteen characters the number stays at the largest it holds.
        {1e300, "Radio Altimeter (999999999999999 ft)"},
        {-1e300, "Radio Altimeter (-99999999999999 ft)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host_height);
        Host host(KESTREL_MODULE);
        host.place("Radio_Altimeter");
        host.variables().set(radio_height, c.host_height);
        host.update();
        EXPECT_EQ(host.tooltip("Radio_Altimeter", 150, 150), c.tooltip);
    }
}

TEST(RadioAltimeter, DhLampShowsTheHostsBelowDecisionFlag) {
    Host host(KESTREL_MODULE);
    host.place("Radio_Altimeter");
    host.update();
    EXPECT_EQ(shown(host, lamp).image, 0);  // yellow
    // Only the flag changes between the two pictures. No height is set, so the lamp has to follow
    // the host's flag and not a comparison made by the gauge.
    host.variables().set(below_decision, 1);
    host.update();
    EXPECT_EQ(shown(host, lamp).image, 1);  // red
}

TEST(RadioAltimeter, DecisionKnobHalvesMakeTheHostStepTheDecisionHeight) {
    Host host(KESTREL_MODULE);
    host.place("Radio_Altimeter");
    host.update();
    // The knob turns about x = 41, so 20 lies on its left half, which lowers the height, and 60 on
    // its right half, which raises it.
    EXPECT_TRUE(host.click("Radio_Altimeter", 20, 260));
    EXPECT_TRUE(host.click("Radio_Altimeter", 60, 260));
    // The events must come in click order, and taking them empties the list, so the later check
    // sees only what the refused clicks might have sent.
    EXPECT_EQ(host.take_events(),
              (std::vector<SentEvent>{{.id = event::decision_height_dec, .value = 0},
                                      {.id = event::decision_height_inc, .value = 0}}));
    // The same point that worked with the left button must refuse the right one, and the middle of
    // the dial must not take clicks at all.
    EXPECT_FALSE(host.click("Radio_Altimeter", 60, 260, ClickFlag::right));
    EXPECT_FALSE(host.click("Radio_Altimeter", 150, 150));
    EXPECT_TRUE(host.take_events().empty());
}

// The switch's installation switches the radio altimeter off; each click on
// the lever flips it. Off: the pointer rests at 0, the lamp is dark, the
// tooltip reads inactive; the marker and knob still follow the host.
TEST(RadioAltiSwitch, InstallingItSwitchesOffAndEachClickFlipsThePower) {
    // The altimeter is placed and drawn alone first, to show that it has power as long as no
    // switch was ever installed.
    Host host(KESTREL_MODULE);
    host.place("Radio_Altimeter");
    host.variables().set(radio_height, 31.7);
    host.variables().set(decision_height, metres(200));
    host.variables().set(below_decision, 1);
    host.update();
    EXPECT_EQ(shown(host, pointer).value, 30) << "on without a switch";

    host.place("Radio_Alti_Switch");
    host.update();
    struct Expected {
        int lever_image;
        double pointer;
        bool lamp_hidden;
        const char* tooltip;
    };
    const Expected off{0, 0, true, "Radio Altimeter (inactive)"};
    // 31.7 less 1.7 is 30 m, about 98.4 ft, which the tooltip shows as 98.
    const Expected on{1, 30, false, "Radio Altimeter (98 ft)"};
    // Each pass checks the present state and then clicks to reach the next one, so the list must
    // begin with the state that installation leaves, which is off.
    for (const Expected& state : {off, on, off, on}) {
        SCOPED_TRACE(state.tooltip);
        EXPECT_EQ(shown(host, lever, "Radio_Alti_Switch").image, state.lever_image);
        EXPECT_DOUBLE_EQ(shown(host, pointer).value, state.pointer);
        EXPECT_EQ(shown(host, lamp).hidden, state.lamp_hidden);
        EXPECT_EQ(host.tooltip("Radio_Altimeter", 150, 150), state.tooltip);
        EXPECT_DOUBLE_EQ(shown(host, marker).value, metres(200));
        EXPECT_DOUBLE_EQ(shown(host, knob).value, metres(200));
        EXPECT_TRUE(host.click("Radio_Alti_Switch", lever_x, lever_y));
        // The click changes the power, but the displays are compared only after an update has
        // redrawn them.
        host.update();
    }
    EXPECT_FALSE(host.click("Radio_Alti_Switch", 2, 2));
    EXPECT_FALSE(host.click("Radio_Alti_Switch", lever_x, lever_y, ClickFlag::right));
    // No events were taken earlier in this test, so this covers every click above: the power flips
    // without the host being told.
    EXPECT_TRUE(host.take_events().empty());
}

TEST(RadioAltiSwitch, EveryInstallationSwitchesThePowerOffAgain) {
    // One host serves the whole test, so the return to off must come from installing the switch
    // again and not from starting afresh.
    Host host(KESTREL_MODULE);
    host.place("Radio_Alti_Switch");
    EXPECT_TRUE(host.click("Radio_Alti_Switch", lever_x, lever_y));
    host.update();
    EXPECT_EQ(shown(host, lever, "Radio_Alti_Switch").image, 1);
    host.remove("Radio_Alti_Switch");
    host.place("Radio_Alti_Switch");
    host.update();
    EXPECT_EQ(shown(host, lever, "Radio_Alti_Switch").image, 0);
}

}  // namespace
