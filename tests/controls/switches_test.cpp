// The ten two-position controls: the event each click area makes the host
// send, the reach of the areas, the picture and "on"/"off" tooltip that
// follow the host's state, and the click the toggle switches play when they
// move, heard through the host's audio capture.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "controls_test_support.h"

namespace {

using namespace kestrel;
using namespace kestrel::controls_test;

// One row drives all the table tests below. `last` is inclusive, so a box from 0 to 44 is 45
// pixels wide and high.
struct Member {
    const char* gauge;
    std::int32_t token;
    std::uint32_t event;
    const char* control;  // the tooltip before " (on)" or " (off)"
    int first, last;      // the click box's first and last pixel, the same in x and y
};

// The tests pick out Fuel_Primer and Starter_Knob by name and treat any other row as a toggle
// switch. A new row of another kind must be added to those name checks as well.
const Member members[] = {
    {"Avionics_Switch", token::avionics_switch, event::avionics_master_toggle, "Avionics switch", 0,
     44},
    {"Beacon_Light_Switch", token::beacon_lights_switch, event::beacon_lights_toggle,
     "Beacon lights switch", 0, 44},
    {"Landing_Light_Switch", token::landing_lights_switch, event::landing_lights_toggle,
     "Landing lights switch", 0, 44},
    {"Navigation_Light_Switch", token::navigation_lights_switch, event::navigation_lights_toggle,
     "Navigation lights switch", 0, 44},
    {"Panel_Light_Switch", token::panel_lights_switch, event::panel_lights_toggle,
     "Panel lights switch", 0, 44},
    {"Pitot_Heat_Switch", token::pitot_heat_switch, event::pitot_heat_toggle, "Pitot_Heat switch",
     0, 44},
    {"Strobe_Light_Switch", token::strobe_lights_switch, event::strobe_lights_toggle,
     "Strobe lights switch", 0, 44},
    {"Taxi_Light_Switch", token::taxi_lights_switch, event::taxi_lights_toggle,
     "Taxi lights switch", 0, 44},
    {"Fuel_Primer", token::engine_primer, event::engine_primer_press, "Engine primer switch", 0,
     44},
    {"Starter_Knob", token::starter, event::starter_press, "Starter knob", 6, 75},
};

TEST(TwoPositionControls, ClickInsideTheBoxMakesTheHostSendTheControlsEvent) {
    for (const Member& member : members) {
        SCOPED_TRACE(member.gauge);
        Host host(KESTREL_MODULE);
        host.place(member.gauge);
        host.update();
        const Events sent{{.id = member.event, .value = 0}};
        EXPECT_EQ(click(host, member.gauge, member.first, member.first), sent);
        EXPECT_EQ(click(host, member.gauge, member.last, member.last), sent);
        EXPECT_EQ(click(host, member.gauge, member.first, member.last), sent);
        // The host sends the event alone, even while the state is on.
        host.variables().set(member.token, 1);
        host.update();
        EXPECT_EQ(click(host, member.gauge, member.last, member.first), sent);
        // One pixel past the last must miss in x and in y separately, so each of these clicks
        // keeps the other coordinate inside the box.
        EXPECT_EQ(click(host, member.gauge, member.last + 1, member.first, false), Events{});
        EXPECT_EQ(click(host, member.gauge, member.first, member.last + 1, false), Events{});
        // Boxes that begin at 0 have no pixel of the gauge before them. The starter's begins at 6,
        // so 5 must miss.
        if (member.first > 0) {
            EXPECT_EQ(click(host, member.gauge, member.first - 1, member.first, false), Events{});
        }
        // The areas answer to the left button only, so a right click on a point that worked before
        // finds no area.
        EXPECT_FALSE(host.click(member.gauge, member.first, member.first, ClickFlag::right));
    }
}

TEST(TwoPositionControls, PictureAndTooltipFollowTheHostState) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct StateCase {
        double state;
        int toggle_image;  // what a switch or the starter shows
        int primer_image;  // what the primer shows
        const char* reads;
    };
    const StateCase cases[] = {
        {0, 0, 0, "off"}, {1, 1, 1, "on"},     {0.25, 0, 1, "on"},   {-0.5, -1, 1, "off"},
        {2, -1, 1, "on"}, {nan, -1, 1, "off"}, {1e300, -1, 1, "on"},
    };
    for (const Member& member : members) {
        SCOPED_TRACE(member.gauge);
        Host host(KESTREL_MODULE);
        host.place(member.gauge);
        const bool primer = std::string(member.gauge) == "Fuel_Primer";
        for (const StateCase& state : cases) {
            SCOPED_TRACE("state " + std::to_string(state.state));
            host.variables().set(member.token, state.state);
            host.update();
            const int expected_image = primer ? state.primer_image : state.toggle_image;
            EXPECT_EQ(image(host, member.gauge, 2), expected_image);
            const std::string expected = std::string(member.control) + " (" + state.reads + ")";
            EXPECT_EQ(host.tooltip(member.gauge, 20, 20), expected);
        }
    }
}

// Below -60 dB: what the mix holds when nothing plays.
constexpr double silence = 0.001;

// The loudest sample the capture mixed over the next `updates` cycles.
double peak_over(Host& host, int updates) {
    // The start is taken before the updates, so sound mixed earlier is left out. The host must
    // have been told to capture audio first, since the capture is dereferenced here.
    const std::size_t from = host.audio()->frames();
    host.update(updates);
    return host.audio()->peak(from, host.audio()->frames());
}

bool is_toggle_switch(const Member& member) {
    const std::string name = member.gauge;
    return name != "Fuel_Primer" && name != "Starter_Knob";
}

// The test plays the host's part by writing the variable itself. A toggle switch must sound on the
// very update that sees the change, and then fall silent. The primer and the starter go through
// the same moves without a sound.
TEST(TwoPositionControls, ToggleSwitchesClickWhenTheyMoveAndOnlyThen) {
    for (const Member& member : members) {
        SCOPED_TRACE(member.gauge);
        Host host(KESTREL_MODULE);
        host.capture_audio();
        host.variables().set(member.token, 1);
        host.place(member.gauge);
        EXPECT_LT(peak_over(host, 3), silence) << "placing a switch that is on is silent";

        // The extra parentheses keep the comma between the braces from splitting the macro's
        // argument in two.
        EXPECT_EQ(click(host, member.gauge, 20, 20), (Events{{.id = member.event, .value = 0}}));
        EXPECT_LT(peak_over(host, 2), silence) << "nothing moves until the host answers";
        host.variables().set(member.token, 0);
        const double off = peak_over(host, 1);
        // The first click has to die away here, or its tail could pass for the second one measured
        // below.
        EXPECT_LT(peak_over(host, 5), silence);
        host.variables().set(member.token, 1);
        const double on = peak_over(host, 1);
        if (is_toggle_switch(member)) {
            EXPECT_GT(off, 0.05);
            EXPECT_GT(on, 0.05);
        } else {
            EXPECT_LT(off, silence);
            EXPECT_LT(on, silence);
        }
    }
}

TEST(TwoPositionControls, ASwitchPlacedTwiceClicksOnceAMoveAndKeepsItsClickUntilTheLastRemoval) {
    Host host(KESTREL_MODULE);
    host.capture_audio();
    host.place("Landing_Light_Switch");
    host.place("Landing_Light_Switch");
    host.update();
    host.variables().set(token::landing_lights_switch, 1);
    EXPECT_GT(peak_over(host, 1), 0.05);
    EXPECT_LT(peak_over(host, 3), silence) << "one click, played out";
    // The second instance goes by the gauge's name with "#2" added, and the first keeps the plain
    // name.
    host.remove("Landing_Light_Switch#2");
    host.variables().set(token::landing_lights_switch, 0);
    EXPECT_GT(peak_over(host, 1), 0.05) << "the instance still placed still clicks";
    host.remove("Landing_Light_Switch");
    host.place("Landing_Light_Switch");
    // The new instance needs this update to see the switch at 0. A first sight of the state is
    // silent, so without it the change to 1 would not count as a move.
    host.update();
    host.variables().set(token::landing_lights_switch, 1);
    EXPECT_GT(peak_over(host, 1), 0.05) << "placed again, it loads its click anew";
}

}  // namespace
