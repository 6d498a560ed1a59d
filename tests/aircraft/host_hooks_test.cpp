// What the host offers a simulated aircraft: drags that keep calling the area
// where they began, wherever the pointer goes, and a simulation told after
// every update cycle and every click or drag step.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "aircraft_testing.h"

namespace {

using kestrel::Point;
using kestrel::host::Host;
using kestrel::host::SentEvent;
using Events = std::vector<SentEvent>;
namespace event = kestrel::event;
namespace token = kestrel::token;

// Throttle_Quadrant: the throttle slot is the area (0, 0, 93, 300), the
// propeller slot (94, 7, 56, 291); both follow drags. The upper half of the
// dive brake slot (249, 0, 51, 78) takes single clicks only.
struct QuadrantDrag : testing::Test {
    Host host{KESTREL_MODULE};
    void SetUp() override {
        host.place("Throttle_Quadrant");
        host.update();
        host.take_events();
    }
    Events drag(std::vector<Point> points) {
        EXPECT_TRUE(host.drag("Throttle_Quadrant", points));
        return host.take_events();
    }
};

TEST_F(QuadrantDrag, EveryPointGoesToTheAreaThePressBeganOnEvenOutsideItsBox) {
    const Events sent = drag({{46, 150}, {46, 0}, {46, 300}, {46, -40}, {120, 150}, {500, 900}});
    const Events expected{
        {event::throttle_set, 8192},   // the press, half-way up the slot
        {event::throttle_set, 16384},  // the top edge
        {event::throttle_set, 0},      // the bottom edge
        {event::throttle_set, 16384},  // above the slot: held at the top
        {event::throttle_set, 8192},   // over the propeller slot, still the throttle
        {event::throttle_set, 0},      // far below and beside the gauge
    };
    EXPECT_EQ(sent, expected);
}

TEST_F(QuadrantDrag, PointsAtTheEndsOfTheIntegerRangeAreHeldNotWrapped) {
    const Events sent = drag({{120, 150}, {INT_MAX, INT_MIN}, {INT_MIN, INT_MAX}});
    // The press lies 143 px down the 291 px slot.
    const Events expected{{event::propeller_set, 16384 * 148 / 291},
                          {event::propeller_set, 16384},
                          {event::propeller_set, 0}};
    EXPECT_EQ(sent, expected);
}

TEST_F(QuadrantDrag, AnAreaWithoutTheDragFlagGetsThePressAlone) {
    host.variables().set(token::dive_brake_lever,
                         0);  // dive brakes off: the upper half steps to the middle
    const Events sent = drag({{270, 40}, {270, 10}, {270, 60}});
    EXPECT_EQ(sent, (Events{{event::dive_brake_set, 8192}}));
}

TEST_F(QuadrantDrag, NothingUnderTheFirstPointOrNoPointAtAllIsNoDrag) {
    EXPECT_FALSE(host.drag("Throttle_Quadrant", std::vector<Point>{{-5, -5}, {46, 150}}));
    EXPECT_FALSE(host.drag("Throttle_Quadrant", std::vector<Point>{}));
    EXPECT_EQ(host.take_events(), Events{});
}

// A simulation that writes down when the host told it, and what the gauges had
// sent by then.
struct Recorder : kestrel::host::Simulation {
    std::vector<std::string> told;
    void after_update(Host& host) override {
        told.push_back("update " + std::to_string(host.events().size()));
    }
    void after_click(Host& host) override {
        told.push_back("click " + std::to_string(host.events().size()));
    }
};

TEST(SimulationHook, IsToldAfterEveryCycleAndEveryClickOrDragStepWithTheEventsSentSoFar) {
    Host host(KESTREL_MODULE);
    host.place("Throttle_Quadrant");
    host.place("Gear_Lever");
    Recorder recorder;
    host.set_simulation(&recorder);
    host.update(2);
    host.click("Gear_Lever", 20, 80);
    host.drag("Throttle_Quadrant", std::vector<Point>{{46, 150}, {46, 0}});
    EXPECT_FALSE(host.click("Gear_Lever", 0, 0));  // no area: nothing to tell
    host.set_simulation(nullptr);
    host.update();
    const std::vector<std::string> expected{"update 0", "update 0", "click 1", "click 2",
                                            "click 3"};
    EXPECT_EQ(recorder.told, expected);
}

}  // namespace
