// The fuel system through the reference host: the quantity dial and its
// scale, the selector's two countdowns, the tooltips, the low-fuel threshold,
// the failures and the selector's click.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "host/core/host.h"
#include "tests/engine/panel_checks.h"

namespace {

using namespace kestrel;
using namespace kestrel::host;
using namespace kestrel::engine_tests;

// Sets the tank levels in the host's variables, clicks the selector, runs update cycles and
// compares the values, angles, pictures and tooltips that result. The dial and the selector share
// one display selection: a click changes it at once, the dial turns it into pounds at its next
// update, and the selector puts it back to both tanks when its longer countdown ends. Time is
// therefore counted in updates, not seconds. Tests of that interplay start from FuelPanel's
// updated panel; tests of one gauge mostly build their own host.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

constexpr std::int32_t left_tank = token::fuel_left_tank_level;
constexpr std::int32_t right_tank = token::fuel_right_tank_level;
constexpr double full_level = unit::full_tank_level;

// The host's tank level that holds `pounds` (531 lb to a full tank).
double level(double pounds) { return pounds * full_level / 531; }

// The dial first, then the selector and the lamp: in each update cycle the dial
// reads the display selection before the selector counts down.
class FuelPanel : public testing::Test {
protected:
    void SetUp() override {
        host.capture_audio();
        host.place("Fuel_Quantity");
        host.place("Fuel_Qty_Switch");
        host.place("Low_Fuel_Light");
        set_tanks(full_level, full_level / 2);  // 531 lb and 265.5 lb
        // Without this update the dial would still hold zero pounds, and tests that read it or its
        // tooltip before their own first update expect 796.5 lb, the sum of the two tanks.
        host.update();
    }

    // Takes the host's level units, not pounds. The gauges show new levels only once updated.
    void set_tanks(double left, double right) {
        host.variables().set(left_tank, left);
        host.variables().set(right_tank, right);
    }
    double dial() { return host.instance("Fuel_Quantity").elements.at(1).value; }
    int lever() { return host.instance("Fuel_Qty_Switch").elements.at(1).image; }
    std::string dial_tooltip() {
        return host.tooltip("Fuel_Quantity", 150, 150).value_or("(none)");
    }
    void click_left() { ASSERT_TRUE(host.click("Fuel_Qty_Switch", 20, 23)); }
    void click_right() { ASSERT_TRUE(host.click("Fuel_Qty_Switch", 60, 23)); }

    Host host{KESTREL_MODULE};
};

TEST(FuelQuantity, TheNeedleTipMeetsTheFaceAtEveryScaleRowAndStopsFrom1050Pounds) {
    Host host(KESTREL_MODULE);
    GaugeInstance& gauge = host.place("Fuel_Quantity");
    expect_dial_tree(gauge, 2460, 2470, 2480);
    EXPECT_EQ(gauge.elements.at(1).element->offset.x, 44);
    EXPECT_EQ(gauge.elements.at(1).element->offset.y, 14);
    const SetValue left_only = [](VariableStore& variables, double pounds) {
        variables.set(left_tank, level(pounds));
        variables.set(right_tank, 0);
    };
    // The scale ends at 1050 lb: the 2000 lb row, more than the left tank can hold, must point at
    // the same pixel as the 1050 lb row.
    expect_needle_meets_rows(
        host, "Fuel_Quantity", {150, 151}, left_only,
        {{0, 89, 258}, {500, 150, 36}, {1000, 215, 251}, {1050, 192, 267}, {2000, 192, 267}});
    const double stop = needle_angle_at(host, "Fuel_Quantity", left_only, 1050);
    host.variables().set(left_tank, full_level);
    host.variables().set(right_tank, full_level);
    host.update();
    // Only the angle is limited. The value goes on to 531 + 531 = 1062, past the end of the scale.
    EXPECT_DOUBLE_EQ(gauge.elements.at(1).value, 1062);
    EXPECT_NEAR(gauge.elements.at(1).angle, stop, 1e-9);
}

TEST_F(FuelPanel, TheDialShowsBothTanksOrTheSelectedOneInPounds) {
    EXPECT_DOUBLE_EQ(dial(), 796.5);
    click_left();
    host.update();
    EXPECT_DOUBLE_EQ(dial(), 531);
    click_right();
    host.update();
    EXPECT_DOUBLE_EQ(dial(), 265.5);
    // The right tank is still selected, so filling both must give 531 and not 1062.
    set_tanks(full_level, full_level);
    host.update();
    EXPECT_DOUBLE_EQ(dial(), 531);
}

// Update by update after a click on the left half.
TEST_F(FuelPanel, TheLeverSpringsBackAtTheNinthUpdateAndTheDialAfterTheThirtySixth) {
    click_left();
    EXPECT_TRUE(host.take_events().empty()) << "the selector sends nothing to the host";
    for (int update = 1; update <= 40; ++update) {
        SCOPED_TRACE("update " + std::to_string(update));
        host.update();
        EXPECT_EQ(lever(), update <= 8 ? 1 : 0);
        // The dial is updated before the selector, so the countdown that ends in update 36 reaches
        // the dial in update 37. With the opposite placing order it would already change in update
        // 36.
        EXPECT_DOUBLE_EQ(dial(), update <= 36 ? 531 : 796.5);
    }
}

TEST_F(FuelPanel, ASecondClickRestartsBothCountdownsAndChangesSideAtOnce) {
    click_left();
    // Twenty updates leave 16 of the dial's 36 to go. Had the second click kept the old countdown,
    // the dial would return to 796.5 at update 17 of the loop instead of 37.
    host.update(20);
    ASSERT_DOUBLE_EQ(dial(), 531);
    click_right();
    for (int update = 1; update <= 40; ++update) {
        SCOPED_TRACE("update " + std::to_string(update) + " after the second click");
        host.update();
        EXPECT_EQ(lever(), update <= 8 ? 2 : 0);
        EXPECT_DOUBLE_EQ(dial(), update <= 36 ? 265.5 : 796.5);
    }
}

// Removed, the selector is not updated: the selection made before stays. An
// installation puts the lever in the middle and stops both countdowns but
// keeps the selection, which then stays until the next click runs out.
TEST_F(FuelPanel, TheCountdownsRunOnlyWhileTheHostUpdatesTheSelector) {
    click_left();
    host.update(3);
    host.remove("Fuel_Qty_Switch");
    // Far more than the 36 updates a selection lasts, so only a stopped countdown can leave the
    // dial at 531.
    host.update(100);
    EXPECT_DOUBLE_EQ(dial(), 531);
    host.place("Fuel_Qty_Switch");
    host.update(100);
    EXPECT_EQ(lever(), 0);
    EXPECT_DOUBLE_EQ(dial(), 531);
    click_right();
    host.update(36);
    EXPECT_DOUBLE_EQ(dial(), 265.5);
    host.update();
    EXPECT_DOUBLE_EQ(dial(), 796.5);
}

TEST_F(FuelPanel, TheDialsTooltipNamesTheTanksShownAndTheQuantityOfItsLastUpdate) {
    EXPECT_EQ(dial_tooltip(), "Fuel quantity both tanks (796 lbs)");
    click_left();
    EXPECT_EQ(dial_tooltip(), "Fuel quantity left tank (796 lbs)")
        << "the tank at once, the quantity at the dial's next update";
    host.update();
    EXPECT_EQ(dial_tooltip(), "Fuel quantity left tank (531 lbs)");
    click_right();
    host.update();
    // The fraction is dropped, not rounded: 265.5 gives 265, as 796.5 gave 796.
    EXPECT_EQ(dial_tooltip(), "Fuel quantity right tank (265 lbs)");
    set_tanks(0, 0);
    EXPECT_EQ(dial_tooltip(), "Fuel quantity right tank (265 lbs)") << "not drawn yet";
    host.update();
    EXPECT_EQ(dial_tooltip(), "Fuel quantity right tank (0 lbs)");
}

TEST(FuelQuantity, TheTooltipBeforeTheFirstUpdateShowsZero) {
    Host host(KESTREL_MODULE);
    host.variables().set(left_tank, full_level);
    host.place("Fuel_Quantity");
    EXPECT_EQ(host.tooltip("Fuel_Quantity", 0, 0), "Fuel quantity both tanks (0 lbs)");
}

// Key 20 (freeze) and key 2 (no visible effect): with both active, freeze applies.
TEST(FuelQuantity, AnElectricalFailureFreezesTheNeedle) {
    struct FailureCase {
        bool key_2, key_20;
        bool frozen;
    };
    const FailureCase cases[] = {
        {false, false, false},
        {true, false, false},
        {false, true, true},
        {true, true, true},
    };
    for (const FailureCase& failure : cases) {
        SCOPED_TRACE(std::string(failure.key_2 ? "key 2 " : "") + (failure.key_20 ? "key 20" : ""));
        Host host(KESTREL_MODULE);
        GaugeInstance& gauge = host.place("Fuel_Quantity");
        host.variables().set(left_tank, level(700));
        host.update();
        // The update at 700 lb gives the needle a position to be frozen in; the failures are set
        // after it and before the level changes to 300.
        const double angle_at_700 = gauge.elements.at(1).angle;
        host.set_failure(failure_key::instrument_panel, failure.key_2);
        host.set_failure(failure_key::electrical_panel, failure.key_20);
        host.variables().set(left_tank, level(300));
        host.update();
        // A frozen needle keeps its value as well as its angle, unlike the needles in
        // expect_key_two_then_key_twenty, which go on reading while drawn at zero.
        EXPECT_DOUBLE_EQ(gauge.elements.at(1).value, failure.frozen ? 700 : 300);
        EXPECT_EQ(gauge.elements.at(1).angle == angle_at_700, failure.frozen);
    }
}

TEST(LowFuelLight, LightsAt200PoundsOrLessInBothTanksTogether) {
    struct LampCase {
        double left, right;
        bool lit;
    };
    // The threshold applies to the sum and includes 200 itself: 150 + 60 = 210 stays dark though
    // neither tank alone is above 200, and 200.5 stays dark, so the sum is not cut to whole pounds
    // first. NaN must leave the lamp dark, while a huge negative level counts as low.
    const LampCase cases[] = {
        {level(200) / 2, level(200) / 2, true},
        {level(200.5), 0, false},
        {0, level(200), true},
        {level(199), 0, true},
        {0, 0, true},
        {full_level, full_level, false},
        {level(150), level(60), false},
        {nan, 0, false},
        {1e300, 0, false},
        {inf, 0, false},
        {-1e300, 0, true},
    };
    for (const LampCase& lamp : cases) {
        SCOPED_TRACE(std::to_string(lamp.left) + " + " + std::to_string(lamp.right));
        Host host(KESTREL_MODULE);
        GaugeInstance& gauge = host.place("Low_Fuel_Light");
        host.variables().set(left_tank, lamp.left);
        host.variables().set(right_tank, lamp.right);
        host.update();
        EXPECT_EQ(gauge.elements.at(1).image, lamp.lit ? 1 : -1);
        EXPECT_EQ(gauge.elements.at(1).hidden, !lamp.lit);
    }
}

TEST(LowFuelLight, IsItsLampOverTheUnlitBezelHiddenByFailureTwenty) {
    Host host(KESTREL_MODULE);
    GaugeInstance& gauge = host.place("Low_Fuel_Light");
    expect_tree(gauge,
                {{ElementKind::static_image, 3090, 1, 0x3}, {ElementKind::icon, 3090, 2, 0x7}});
    EXPECT_EQ(host.tooltip("Low_Fuel_Light", 20, 20), "Low fuel level warning light (<200 lbs)");
    EXPECT_FALSE(host.click("Low_Fuel_Light", 20, 20));
    host.update();
    ASSERT_EQ(gauge.elements.at(1).element->bitmap + gauge.elements.at(1).image, 3091);
    host.set_failure(failure_key::electrical_panel, true);
    host.update();
    EXPECT_TRUE(gauge.elements.at(1).hidden);
    EXPECT_FALSE(gauge.elements.at(0).hidden);
}

TEST_F(FuelPanel, TheSelectorClicksOnItsLeftAndRightHalvesWithTheLeftButtonOnly) {
    expect_tree(host.instance("Fuel_Qty_Switch"),
                {{ElementKind::static_image, 3290, 1, 0x3}, {ElementKind::icon, 3300, 2, 0x3}});
    EXPECT_EQ(host.instance("Fuel_Qty_Switch").elements.at(1).element->position.x, 17);
    EXPECT_EQ(host.instance("Fuel_Qty_Switch").elements.at(1).element->position.y, 7);
    EXPECT_EQ(host.tooltip("Fuel_Qty_Switch", 40, 20),
              "Fuel quantity display switch (Left-Both-Right)");
    for (const AreaNode& child : host.instance("Fuel_Qty_Switch").areas.children) {
        EXPECT_EQ(child.area->cursor, Cursor::hand);
        EXPECT_EQ(child.area->click_flags, ClickFlag::left) << "a single click, not repeated";
    }
    struct SideCase {
        int x, y;
        int side;
    };
    const SideCase sides[] = {{0, 0, 1}, {39, 46, 1}, {40, 0, 2}, {79, 46, 2}, {20, 23, 1}};
    for (const SideCase& side : sides) {
        SCOPED_TRACE(std::to_string(side.x) + "," + std::to_string(side.y));
        ASSERT_TRUE(host.click("Fuel_Qty_Switch", side.x, side.y));
        EXPECT_GT(peak_over(host, 2), heard);
        EXPECT_EQ(lever(), side.side);
        EXPECT_FALSE(host.click("Fuel_Qty_Switch", side.x, side.y, ClickFlag::right));
    }
    EXPECT_TRUE(host.take_events().empty());
    host.update(40);
    EXPECT_LT(peak_over(host, 4), silence);
}

// The lever is drawn in the middle while key 20 fails, but its countdowns go on.
TEST_F(FuelPanel, AnElectricalFailureDrawsTheLeverInTheMiddleWhileItsCountdownsRun) {
    host.set_failure(failure_key::electrical_panel, true);
    click_right();
    host.update(5);
    EXPECT_EQ(lever(), 0);
    host.set_failure(failure_key::electrical_panel, false);
    // Five updates under the failure and three after it make eight, the last with the lever over.
    // A countdown paused by the failure would still have five to go, and the final check would
    // fail.
    host.update(3);
    EXPECT_EQ(lever(), 2);
    host.update();
    EXPECT_EQ(lever(), 0);
}

}  // namespace
