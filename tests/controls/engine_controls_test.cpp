// Engine controls: the magneto selector and its stop at BOTH, the cowl flap
// switch's motion countdowns, and the throttle quadrant: lever slots set by
// the point clicked, the dive brake lever's detents, the flap scale, the
// tooltip groups and the travel of every lever.
#include <cstdint>
#include <string>

#include "controls_test_support.h"

namespace {

using namespace kestrel;
using namespace kestrel::controls_test;

// One host runs through all the cases, so each expected image has to come from the current pair of
// magneto values and not from an earlier state. Clicks only send events here; the magneto
// variables stay where the test put them, which is why two clicks on the same side expect the same
// result.
TEST(MagnetosSwitch, ShowsBothMagnetosAndTurnsLeftOnlyUntilBoth) {
    struct MagnetoCase {
        double left, right;
        int image;  // 0 OFF, 1 R, 2 L, 3 BOTH
    };
    // The image number works out as twice the left magneto plus the right: left 1 and right 0 give
    // 2, both on give 3. The closing pair of zeros checks that the picture drops back from BOTH to
    // OFF.
    const MagnetoCase cases[] = {{0, 0, 0}, {0, 1, 1}, {1, 0, 2}, {1, 1, 3}, {0, 0, 0}};
    Host host(KESTREL_MODULE);
    host.place("Magnetos_Switch");
    // Before the first update the selector counts as OFF.
    EXPECT_EQ(click(host, "Magnetos_Switch", 10, 50),
              (Events{{.id = event::magnetos_inc, .value = 0}}));
    for (const MagnetoCase& magnetos : cases) {
        SCOPED_TRACE("left " + std::to_string(magnetos.left) + ", right " +
                     std::to_string(magnetos.right));
        host.variables().set(token::left_magneto, magnetos.left);
        host.variables().set(token::right_magneto, magnetos.right);
        host.update();
        EXPECT_EQ(image(host, "Magnetos_Switch", 2), magnetos.image);
        // At BOTH the left half still takes the click but sends nothing. The click helper is
        // therefore left expecting a taken click, and only the event list is empty.
        const Events left =
            magnetos.image < 3 ? Events{{.id = event::magnetos_inc, .value = 0}} : Events{};
        // These are opposite corners of the left half, x 0 to 48 and y 20 to 94. The right half
        // below has the same rows with x 50 to 98, and its decrement is expected in every state,
        // OFF included.
        EXPECT_EQ(click(host, "Magnetos_Switch", 0, 20), left);
        EXPECT_EQ(click(host, "Magnetos_Switch", 48, 94), left);
        EXPECT_EQ(click(host, "Magnetos_Switch", 50, 20),
                  (Events{{.id = event::magnetos_dec, .value = 0}}));
        EXPECT_EQ(click(host, "Magnetos_Switch", 98, 94),
                  (Events{{.id = event::magnetos_dec, .value = 0}}));
    }
    // Column 49 separates the halves and belongs to neither. Rows 19 and 95 lie just outside both.
    EXPECT_EQ(click(host, "Magnetos_Switch", 49, 50, false), Events{});
    EXPECT_EQ(click(host, "Magnetos_Switch", 10, 19, false), Events{});
    EXPECT_EQ(click(host, "Magnetos_Switch", 10, 95, false), Events{});
    // Row 5 is above the click areas, so the tooltip has to cover more of the gauge than the
    // halves do.
    EXPECT_EQ(host.tooltip("Magnetos_Switch", 10, 5), host::host_text(text::magnetos_tooltip));
}

// Both gauges follow the same host variable and must pass the same motion sequence; their click
// areas differ and are listed per gauge further down.
const char* const cowl_flap_switches[] = {"Cowl_Flaps_Switch", "Cowl_Flaps_Switch_VC"};

TEST(CowlFlapSwitch, ShowsEachMotionForTheUpdateItHappensAndFiveMore) {
    struct Update {
        double position;
        int image;  // 0 middle, 1 toggle down (rising), 2 toggle up (falling)
    };
    const Update updates[] = {
        {0.5, 1},  // above 0 at the first update: a rise
        {0.5, 1},
        {0.5, 1},
        {0.5, 1},
        {0.5, 1},
        {0.5, 1},
        {0.5, 0},  // the seventh update after the
                   // rise
        {0.5, 0},
        {0.2, 2},
        {0.2, 2},
        {0.2, 2},
        {0.2, 2},
        {0.2, 2},
        {0.2, 2},
        {0.2, 0},
        {0.1, 2},
        {0.4, 1},  // a rise right after a fall shows at once
        {0.4, 1},
        {0.6, 1},  // a further rise starts the count again
        {0.6, 1},
        {0.6, 1},
        {0.6, 1},
        {0.6, 1},
        {0.6, 1},
        {0.6, 0},
    };
    for (const char* gauge : cowl_flap_switches) {
        SCOPED_TRACE(gauge);
        Host host(KESTREL_MODULE);
        host.place(gauge);
        int n = 0;
        for (const Update& update : updates) {
            host.variables().set(token::cowl_flaps_position, update.position);
            host.update();
            EXPECT_EQ(image(host, gauge, 2), update.image) << "update " << ++n;
        }
    }
}

TEST(CowlFlapSwitch, EachSwitchSeesTheMotionFromWhatItLastSawItself) {
    Host host(KESTREL_MODULE);
    host.place("Cowl_Flaps_Switch");
    host.variables().set(token::cowl_flaps_position, 0.5);
    // Seven updates outlast the first switch's six-update display, so it is back in the middle
    // before the second switch is placed. The position then stays at 0.5: if the two shared their
    // last seen position, the second would find no motion and show 0.
    host.update(7);
    host.place("Cowl_Flaps_Switch_VC");
    host.update();
    EXPECT_EQ(image(host, "Cowl_Flaps_Switch", 2), 0);
    EXPECT_EQ(image(host, "Cowl_Flaps_Switch_VC", 2), 1) << "its first look finds a rise";
}

TEST(CowlFlapSwitch, UpperHalfLowersAndLowerHalfRaisesThroughTheHost) {
    struct AreaCase {
        const char* gauge;
        int x, y;
        std::uint32_t event;  // 0: no area there
    };
    const AreaCase cases[] = {
        {"Cowl_Flaps_Switch", 0, 0, event::cowl_flaps_lower},
        {"Cowl_Flaps_Switch", 44, 21, event::cowl_flaps_lower},
        {"Cowl_Flaps_Switch", 0, 22, event::cowl_flaps_raise},
        {"Cowl_Flaps_Switch", 44, 43, event::cowl_flaps_raise},
        {"Cowl_Flaps_Switch", 45, 10, 0},
        {"Cowl_Flaps_Switch", 10, 44, 0},
        {"Cowl_Flaps_Switch_VC", 105, 18, event::cowl_flaps_lower},
        {"Cowl_Flaps_Switch_VC", 149, 49, event::cowl_flaps_lower},
        {"Cowl_Flaps_Switch_VC", 105, 50, event::cowl_flaps_raise},
        {"Cowl_Flaps_Switch_VC", 149, 81, event::cowl_flaps_raise},
        {"Cowl_Flaps_Switch_VC", 104, 30, 0},
        {"Cowl_Flaps_Switch_VC", 120, 17, 0},
        {"Cowl_Flaps_Switch_VC", 120, 82, 0},
    };
    for (const AreaCase& area : cases) {
        SCOPED_TRACE(std::string(area.gauge) + " at " + std::to_string(area.x) + "," +
                     std::to_string(area.y));
        Host host(KESTREL_MODULE);
        host.place(area.gauge);
        const Events expected = area.event ? Events{{.id = area.event, .value = 0}} : Events{};
        EXPECT_EQ(click(host, area.gauge, area.x, area.y, area.event != 0), expected);
        EXPECT_EQ(host.tooltip(area.gauge, 20, 20), host::host_text(text::cowl_flaps_help));
    }
}

TEST(ThrottleQuadrant, ALeverSlotSendsItsEventWithTheFractionOfTheSlotAboveThePoint) {
    struct SlotCase {
        int x, y;  // in the quadrant; the slot's box starts at its top
        std::uint32_t event;
        std::uint32_t value;
    };
    // The value is 16384 times the rows from the point to the slot's end, divided by the slot's
    // height, with the fraction dropped. The throttle slot is 300 rows high, so row 75 gives 16384
    // * 225 / 300 = 12288. The propeller slot starts at row 7 and has 291 rows, so row 152 gives
    // 16384 * 146 / 291 = 8220. The last row still has one row left, hence 54, 56 and 61 instead
    // of 0.
    const SlotCase cases[] = {
        {40, 0, event::throttle_set, 16384},   {0, 150, event::throttle_set, 8192},
        {92, 75, event::throttle_set, 12288},  {40, 299, event::throttle_set, 54},
        {120, 7, event::propeller_set, 16384}, {94, 152, event::propeller_set, 8220},
        {149, 297, event::propeller_set, 56},  {158, 31, event::mixture_set, 16384},
        {211, 164, event::mixture_set, 8222},  {180, 297, event::mixture_set, 61},
    };
    Host host(KESTREL_MODULE);
    host.place("Throttle_Quadrant");
    host.update();
    for (const SlotCase& slot : cases) {
        SCOPED_TRACE("at " + std::to_string(slot.x) + "," + std::to_string(slot.y));
        EXPECT_EQ(click(host, "Throttle_Quadrant", slot.x, slot.y),
                  (Events{{.id = slot.event, .value = slot.value}}));
    }
}

TEST(ThrottleQuadrant, DraggingDownTheThrottleSlotWalksTheThrottleBack) {
    Host host(KESTREL_MODULE);
    host.place("Throttle_Quadrant");
    host.update();
    // Empties the queue so that the list compared below holds the drag alone. The clicks then go
    // straight to the host, since the click helper discards queued events before each click and
    // would lose the sequence.
    host.take_events();
    // The host has no drag of its own yet: a drag is a click at each point.
    for (int y : {0, 75, 150, 225, 299}) EXPECT_TRUE(host.click("Throttle_Quadrant", 45, y));
    // Every 75 rows take off a quarter of the travel, 4096. The last point is row 299, one short
    // of the slot's height, so it ends at 54.
    EXPECT_EQ(host.take_events(), (Events{{.id = event::throttle_set, .value = 16384},
                                          {.id = event::throttle_set, .value = 12288},
                                          {.id = event::throttle_set, .value = 8192},
                                          {.id = event::throttle_set, .value = 4096},
                                          {.id = event::throttle_set, .value = 54}}));
}

TEST(ThrottleQuadrant, DiveBrakeLeverStepsBetweenItsThreeDetents) {
    const Events to_middle{{.id = event::dive_brake_set, .value = 8192}};
    const Events fully_on{{.id = event::dive_brakes_full_on, .value = 0}};
    const Events fully_off{{.id = event::dive_brakes_full_off, .value = 0}};
    struct DetentCase {
        double lever;  // host variable 325
        Events up, down;
    };
    const DetentCase cases[] = {
        {0, to_middle, {}},
        {100, to_middle, {}},
        {-50, to_middle, {}},
        {100.5, {}, {}},
        {4000, {}, {}},
        {8000, {}, {}},
        {8000.5, fully_on, fully_off},
        {8192, fully_on, fully_off},
        {8599.9, fully_on, fully_off},
        {8600, {}, {}},
        {15999, {}, {}},
        {16000, {}, to_middle},
        {16384, {}, to_middle},
    };
    Host host(KESTREL_MODULE);
    host.place("Throttle_Quadrant");
    host.update();
    for (const DetentCase& detent : cases) {
        SCOPED_TRACE("lever " + std::to_string(detent.lever));
        host.variables().set(token::dive_brake_lever, detent.lever);
        EXPECT_EQ(click(host, "Throttle_Quadrant", 249, 0), detent.up);
        EXPECT_EQ(click(host, "Throttle_Quadrant", 299, 77), detent.up);
        EXPECT_EQ(click(host, "Throttle_Quadrant", 249, 78), detent.down);
        EXPECT_EQ(click(host, "Throttle_Quadrant", 299, 155), detent.down);
    }
}

TEST(ThrottleQuadrant, FlapScaleHalvesMakeTheHostStepTheFlaps) {
    Host host(KESTREL_MODULE);
    host.place("Throttle_Quadrant");
    host.update();
    // The flap halves cover x 229 to 258, split between rows 210 and 211. They share columns 249
    // to 258 with the dive brake lever, whose lower half ends at row 155, so row 156 is the first
    // that can belong to the flaps.
    EXPECT_EQ(click(host, "Throttle_Quadrant", 229, 156),
              (Events{{.id = event::flaps_up_one_detent, .value = 0}}));
    EXPECT_EQ(click(host, "Throttle_Quadrant", 258, 210),
              (Events{{.id = event::flaps_up_one_detent, .value = 0}}));
    EXPECT_EQ(click(host, "Throttle_Quadrant", 229, 211),
              (Events{{.id = event::flaps_down_one_detent, .value = 0}}));
    EXPECT_EQ(click(host, "Throttle_Quadrant", 258, 265),
              (Events{{.id = event::flaps_down_one_detent, .value = 0}}));
    EXPECT_EQ(click(host, "Throttle_Quadrant", 240, 266, false), Events{});
    EXPECT_EQ(click(host, "Throttle_Quadrant", 220, 200, false), Events{});
}

TEST(ThrottleQuadrant, EachLeverHasItsOwnTooltipGroup) {
    struct TooltipCase {
        int x, y;
        std::uint32_t text;  // 0: no tooltip there
    };
    // The points are outer corners of each group, followed by gaps: just above the propeller slot,
    // between the mixture and dive brake columns, and just below the flap scale.
    const TooltipCase cases[] = {
        {0, 0, text::throttle_tooltip},
        {92, 297, text::throttle_tooltip},
        {94, 7, text::propeller_tooltip},
        {149, 297, text::propeller_tooltip},
        {158, 31, text::mixture_tooltip},
        {211, 297, text::mixture_tooltip},
        {249, 0, text::dive_brakes_tooltip},
        {299, 155, text::dive_brakes_tooltip},
        {229, 156, text::flaps_tooltip},
        {258, 265, text::flaps_tooltip},
        {120, 6, 0},
        {220, 100, 0},
        {240, 266, 0},
    };
    Host host(KESTREL_MODULE);
    host.place("Throttle_Quadrant");
    for (const TooltipCase& tooltip : cases) {
        SCOPED_TRACE("at " + std::to_string(tooltip.x) + "," + std::to_string(tooltip.y));
        const auto shown = host.tooltip("Throttle_Quadrant", tooltip.x, tooltip.y);
        if (tooltip.text) {
            EXPECT_EQ(shown, host::host_text(tooltip.text));
        } else {
            // Where no group applies the host returns an empty optional, which is different from
            // an empty text.
            EXPECT_EQ(shown, std::nullopt);
        }
    }
}

TEST(ThrottleQuadrant, EveryLeverTravelsItsSlotFromEndToEnd) {
    struct TravelCase {
        int element;
        std::int32_t token;
        double full;    // the host value at the far end of the travel
        double pixels;  // how far the picture moves down (negative: up)
    };
    const TravelCase cases[] = {
        {2, token::flap_lever, unit::lever_full_travel, 73},          // flap handle, UP to DOWN
        {3, token::dive_brake_lever, unit::lever_full_travel, -105},  // dive brake knob, OFF to ON
        {4, token::mixture_lever, 1, -202},                           // mixture, CUT OFF to RICH
        {5, token::propeller_lever, 1, -232},                         // propeller, DEC to INC
        {6, token::throttle_lever, 1, -228},                          // throttle, CLOSED to OPEN
    };
    Host host(KESTREL_MODULE);
    host.place("Throttle_Quadrant");
    // All levers are set before the single update, so each one must follow its own variable while
    // its parents in the chain are also displaced.
    for (const TravelCase& travel : cases) host.variables().set(travel.token, travel.full);
    host.update();
    for (const TravelCase& travel : cases) {
        SCOPED_TRACE("element " + std::to_string(travel.element));
        const host::ElementDisplay& lever = element(host, "Throttle_Quadrant", travel.element);
        // The cast is valid only while every element listed above is a slider. A case naming
        // another kind of element would read its data with the wrong layout.
        const auto* slider = reinterpret_cast<const SliderElement*>(lever.element);
        EXPECT_EQ(lever.depth, travel.element) << "each lever is the only child of the one before";
        EXPECT_DOUBLE_EQ(lever.y.value, travel.full);
        // The display keeps the raw host value and the slider's scale turns it into pixels:
        // mixture at 1 with a scale of -202 moves up 202 pixels.
        EXPECT_DOUBLE_EQ(lever.y.value * slider->y.scale, travel.pixels);
        EXPECT_FALSE(lever.x.driven);
    }
}

}  // namespace
