// The electrical system through the reference host: the master switch's lever,
// cover, host toggles, tooltip and click; the generator lamp; the voltmeter and
// ammeter dials.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "host/core/host.h"
#include "host/core/tooltip_text.h"
#include "tests/engine/panel_checks.h"

namespace {

using namespace kestrel;
using namespace kestrel::host;
using namespace kestrel::engine_tests;

// NaN fails every ordered comparison and is not equal to zero either, so a switch or dial value of
// NaN shows what happens when a reading is neither on, off nor negative.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// The two tokens are the switch states the tests write into the host; the two toggles are the
// events a click on the lever sends back. The tests compare the events themselves and do not wait
// for a toggle to change a token.
constexpr std::int32_t battery = token::battery_switch;
constexpr std::int32_t generator = token::generator_switch;
constexpr std::uint32_t battery_toggle = event::battery_master_toggle;
constexpr std::uint32_t generator_toggle = event::generator_switch_toggle;

struct Pixel {
    int x, y;
};
// The lever's bands by the position they move it to, and the cover's hinge.
constexpr Pixel band_to[] = {{27, 36}, {27, 60}, {27, 12}};
// The hinge area covers rows 72 to 119, below the three lever bands of 24 rows each, so y 96 is
// well inside it.
constexpr Pixel hinge{27, 96};

// A master switch on a panel whose audio is captured; the host's switches
// start off and the cover closed, as on a freshly loaded module.
class MasterSwitch : public testing::Test {
protected:
    // Capture starts before the gauge is placed, and one update runs so that the elements hold a
    // drawn state before a test reads them.
    void SetUp() override {
        host.capture_audio();
        host.place("Master_Switch");
        host.update();
    }

    // Only writes the variables. The lever image follows at the next update, while the tooltip
    // shows the new values at once.
    void set_switches(double battery_state, double generator_state) {
        host.variables().set(battery, battery_state);
        host.variables().set(generator, generator_state);
    }
    // With both host switches reading below zero the lever keeps the position
    // the module stored: what an update then shows is that position.
    int stored_position() {
        // This overwrites both variables and leaves them at -1, so a caller that still needs the
        // switches on or off must set them again afterwards.
        set_switches(-1, -1);
        host.update();
        return lever_image();
    }
    // Element 0 is the base, 1 the lever and 2 the cover. The lever's image is 0 for all off, 1
    // for battery and 2 for battery and generator.
    int lever_image() { return host.instance("Master_Switch").elements.at(1).image; }
    bool cover_drawn() {
        const ElementDisplay& cover = host.instance("Master_Switch").elements.at(2);
        return cover.image == 0 && !cover.hidden;
    }
    // The result says whether an area took the click, not whether anything came of it: a left
    // click on a band under the closed cover returns true and sends nothing.
    bool click(Pixel at, std::uint32_t button = ClickFlag::left) {
        return host.click("Master_Switch", at.x, at.y, button);
    }
    // A hinge click flips the cover, so this must start from a closed one; called on an open cover
    // it would close it and the second assertion would fail. Draining the events at the end lets
    // the caller's next take_events hold its own clicks only. The ASSERT macros need a function
    // that returns void.
    void open_cover() {
        ASSERT_TRUE(click(hinge));
        host.update();
        ASSERT_FALSE(cover_drawn());
        host.take_events();
    }
    // A missing tooltip becomes "(none)", so comparisons stay between plain strings and a failure
    // prints something readable.
    std::string tooltip() { return host.tooltip("Master_Switch", 27, 60).value_or("(none)"); }

    // Googletest builds a new fixture for each TEST_F, so the cover and lever positions one test
    // leaves behind do not reach the next.
    Host host{KESTREL_MODULE};
};

// Base and lever share bitmap 4360 because the lever is an icon whose image number is added to its
// bitmap: positions 0, 1 and 2 draw 4360, 4361 and 4362.
TEST_F(MasterSwitch, DrawsTheLeverOverItsBaseAndTheCoverOverTheLever) {
    expect_tree(host.instance("Master_Switch"), {{ElementKind::static_image, 4360, 1, 0x3},
                                                 {ElementKind::icon, 4360, 2, 0x3},
                                                 {ElementKind::icon, 4350, 3, 0x3}});
    EXPECT_TRUE(cover_drawn()) << "closed when the module loads";
    const AreaTree& areas = host.instance("Master_Switch").areas;
    // The four areas are the three lever bands and the hinge. All take both buttons, since a right
    // click on a band works the cover.
    ASSERT_EQ(areas.children.size(), 4u);
    for (const AreaNode& child : areas.children) {
        EXPECT_EQ(child.area->cursor, Cursor::hand);
        EXPECT_EQ(child.area->click_flags, ClickFlag::left | ClickFlag::right);
    }
}

TEST_F(MasterSwitch, TheLeverFollowsTheHostSwitchesAndKeepsItsPlaceForOtherValues) {
    struct Step {
        double battery, generator;
        int image;
    };
    // In order: each step starts from the lever the one before left.
    const Step steps[] = {
        {0, 0, 0},  {1, 0, 1},   {1, 1, 2},  {0, 1, 2},   {0, 0, 0}, {-1, 0, 0},    {0.5, 0, 1},
        {-1, 1, 1}, {nan, 0, 1}, {1, -1, 1}, {0, nan, 1}, {3, 7, 2}, {nan, nan, 2}, {-0.0, 0, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE("battery " + std::to_string(step.battery) + " generator " +
                     std::to_string(step.generator));
        set_switches(step.battery, step.generator);
        host.update();
        EXPECT_EQ(lever_image(), step.image);
    }
}

// The lever and the tooltip judge this pair differently. The generator alone puts the lever at
// position 2, but the text names only the states all off, battery on, and both on, and calls every
// other pair in these tests off.
TEST_F(MasterSwitch, GeneratorOnWithBatteryOffShowsTheLeverUpAndReadsOff) {
    set_switches(0, 1);
    host.update();
    const ElementDisplay& lever = host.instance("Master_Switch").elements.at(1);
    // Bitmap 4360 plus image 2 gives 4362, the lever drawn fully up.
    EXPECT_EQ(lever.element->bitmap + lever.image, 4362);
    EXPECT_EQ(tooltip(), "Master switch (off)");
    open_cover();
    EXPECT_EQ(tooltip(), "Master switch (off)");
}

// From every state of the host's switches, a left click on each band with the
// cover open: the toggles that reach the band's position, battery first.
TEST(MasterSwitchLever, ALeftClickSendsTheTogglesThatReachItsBandAndStoresThePosition) {
    // The position is the band clicked, and events lists the expected toggles in the order they
    // must arrive.
    struct LeverCase {
        double battery, generator;
        int position;
        std::vector<std::uint32_t> events;
    };
    // Position 0 wants both switches off, 1 wants battery alone and 2 wants both; a toggle goes
    // out for each readable switch that differs. For {0, 1, 1} the battery must come on and the
    // generator go off, so both are sent. For {-1, 0, 2} the battery cannot be read, so only the
    // generator's toggle goes.
    const LeverCase cases[] = {
        {0, 0, 2, {battery_toggle, generator_toggle}},
        {0, 0, 1, {battery_toggle}},
        {0, 0, 0, {}},
        {1, 0, 2, {generator_toggle}},
        {1, 0, 1, {}},
        {1, 0, 0, {battery_toggle}},
        {1, 1, 2, {}},
        {1, 1, 1, {generator_toggle}},
        {1, 1, 0, {battery_toggle, generator_toggle}},
        {0, 1, 2, {battery_toggle}},
        {0, 1, 1, {battery_toggle, generator_toggle}},
        {0, 1, 0, {generator_toggle}},
        // A switch that reads below zero or not at all is never toggled.
        {-1, -1, 2, {}},
        {-1, 0, 2, {generator_toggle}},
        {nan, 1, 0, {generator_toggle}},
        {1, nan, 0, {battery_toggle}},
    };
    for (const LeverCase& lever : cases) {
        SCOPED_TRACE("battery " + std::to_string(lever.battery) + " generator " +
                     std::to_string(lever.generator) + " to position " +
                     std::to_string(lever.position));
        // A new host for each case brings back the closed cover, so the single hinge click below
        // is sure to open it.
        Host host(KESTREL_MODULE);
        host.capture_audio();
        host.place("Master_Switch");
        ASSERT_TRUE(host.click("Master_Switch", hinge.x, hinge.y));  // opens the cover
        host.variables().set(battery, lever.battery);
        host.variables().set(generator, lever.generator);
        // The updates move the lever to the case's own switches first, and the drain after them
        // leaves only the band's click to be counted.
        host.update(3);
        host.take_events();
        const Pixel band = band_to[lever.position];
        ASSERT_TRUE(host.click("Master_Switch", band.x, band.y, ClickFlag::left));
        std::vector<SentEvent> expected;
        // Every toggle is expected with the value 0; the event itself carries the request.
        for (std::uint32_t id : lever.events) expected.push_back({.id = id, .value = 0});
        EXPECT_EQ(host.take_events(), expected);
        host.variables().set(battery, -1);  // the updates keep the position the click stored
        host.variables().set(generator, -1);
        // There is no separate host.update before the lever is read: the updates that redraw it
        // are the ones peak_over runs while it listens. The variables must therefore already be at
        // -1 here, or those updates would put the lever back to the case's switches.
        EXPECT_GT(peak_over(host), heard) << "the click plays, events or not";
        EXPECT_EQ(host.instance("Master_Switch").elements.at(1).image, lever.position)
            << "the lever moved before the host processed anything";
    }
}

// Battery on and generator off makes two of the three bands ask for a change, so silence and an
// empty event list show that the cover blocks the click.
TEST_F(MasterSwitch, WithTheCoverClosedALeftClickOnTheLeverDoesNothingAtAll) {
    set_switches(1, 0);
    host.update();
    ASSERT_EQ(stored_position(), 1);
    // Reading the stored position left both variables at -1, so the switches are put back before
    // the first click.
    set_switches(1, 0);
    for (const Pixel& band : band_to) {
        SCOPED_TRACE("band at y " + std::to_string(band.y));
        // The area still takes the click, which is why true is asserted although nothing follows
        // from it.
        ASSERT_TRUE(click(band, ClickFlag::left));
        EXPECT_TRUE(host.take_events().empty());
        EXPECT_LT(peak_over(host), silence);
        EXPECT_TRUE(cover_drawn());
        EXPECT_EQ(stored_position(), 1);
        // Without this the next band would be clicked with both switches at -1. Such switches are
        // never toggled, so the empty event list would then prove nothing about the cover.
        set_switches(1, 0);
    }
}

// Each click below opens the cover if it was closed and closes it if open,
// plays the click, sends nothing and leaves the lever where it was.
TEST_F(MasterSwitch, RightClicksOnTheLeverAndAnyClickOnTheHingeOpenOrCloseTheCover) {
    struct CoverClick {
        Pixel at;
        std::uint32_t button;
        bool drawn_after;
    };
    // The order matters, because each click flips what the one before left. The cover starts
    // closed, so drawn_after runs false, true, false and so on; a row added in the middle inverts
    // all that follow.
    const CoverClick clicks[] = {
        {band_to[2], ClickFlag::right, false},
        {band_to[0], ClickFlag::right, true},
        {hinge, ClickFlag::left, false},
        {hinge, ClickFlag::right, true},
        {band_to[1], ClickFlag::right, false},
        {{53, 119}, ClickFlag::left, true},  // the hinge's last pixel
        {{0, 72}, ClickFlag::right, false},  // and its first
    };
    // Position 2 is used because a module that has read no usable switch stands at 0, so a lever
    // that was reset by a cover click would show.
    set_switches(1, 1);
    host.update();
    ASSERT_EQ(stored_position(), 2);
    for (const CoverClick& each : clicks) {
        SCOPED_TRACE(std::to_string(each.at.x) + "," + std::to_string(each.at.y) +
                     (each.button == ClickFlag::left ? " left" : " right"));
        ASSERT_TRUE(click(each.at, each.button));
        EXPECT_GT(peak_over(host), heard);
        EXPECT_EQ(cover_drawn(), each.drawn_after);
        EXPECT_TRUE(host.take_events().empty());
        EXPECT_EQ(stored_position(), 2);
    }
}

TEST_F(MasterSwitch, TheBandsMeetWhereThePictureDividesThem) {
    struct Edge {
        Pixel at;
        int position;
    };
    const Edge edges[] = {
        {{0, 0}, 2}, {{53, 23}, 2}, {{0, 24}, 0}, {{53, 47}, 0}, {{0, 48}, 1}, {{53, 71}, 1},
    };
    open_cover();
    for (const Edge& edge : edges) {
        SCOPED_TRACE(std::to_string(edge.at.x) + "," + std::to_string(edge.at.y));
        set_switches(-1, -1);
        ASSERT_TRUE(click(edge.at));
        EXPECT_EQ(stored_position(), edge.position);
        EXPECT_FALSE(cover_drawn());
    }
}

TEST_F(MasterSwitch, TheTooltipNamesTheCoverAndTheHostSwitches) {
    struct TextCase {
        double battery, generator;
        const char* closed;
        const char* open;
    };
    const TextCase cases[] = {
        {0, 0, "protected and all off", "all off"},
        {1, 0, "protected with battery on", "battery on"},
        {1, 1, "protected with battery and generator on", "battery and generator on"},
        {0, 1, "off", "off"},
        {-1, 0, "off", "off"},
        {1, -1, "off", "off"},
        {nan, 0, "off", "off"},
    };
    for (bool closed : {true, false}) {
        if (!closed) open_cover();
        for (const TextCase& text : cases) {
            SCOPED_TRACE("battery " + std::to_string(text.battery) + " generator " +
                         std::to_string(text.generator));
            set_switches(text.battery, text.generator);
            EXPECT_EQ(tooltip(),
                      std::string("Master switch (") + (closed ? text.closed : text.open) + ")");
        }
    }
}

// Installation must settle on a position even from values an update would ignore: {nan, 1} gives 2
// from the generator alone, where an update with NaN keeps the old position, and {-1, -1} gives 0.
TEST(MasterSwitchInstallation, TakesTheLeverFromTheHostSwitches) {
    struct InstallCase {
        double battery, generator;
        int position;
    };
    const InstallCase cases[] = {
        {0, 0, 0}, {1, 0, 1}, {1, 1, 2}, {0, 1, 2}, {-1, -1, 0}, {nan, 1, 2},
    };
    for (const InstallCase& install : cases) {
        SCOPED_TRACE("battery " + std::to_string(install.battery) + " generator " +
                     std::to_string(install.generator));
        Host host(KESTREL_MODULE);
        // The variables are set before the gauge is placed, because the installation itself reads
        // them.
        host.variables().set(battery, install.battery);
        host.variables().set(generator, install.generator);
        host.place("Master_Switch");
        host.variables().set(battery, -1);  // the update keeps what the installation stored
        host.variables().set(generator, -1);
        host.update();
        EXPECT_EQ(host.instance("Master_Switch").elements.at(1).image, install.position);
    }
}

TEST_F(MasterSwitch, TheCoverOutlivesRemovalAndAPlacedAgainSwitchStillClicks) {
    open_cover();
    host.remove("Master_Switch");
    host.place("Master_Switch");
    host.update();
    EXPECT_FALSE(cover_drawn()) << "an installation leaves the cover as it was";
    // An event from this click is a second proof that the cover stayed open, as a closed one would
    // swallow it. Both switches are still off, so the battery band needs the battery toggle alone.
    ASSERT_TRUE(click(band_to[1]));
    EXPECT_EQ(host.take_events(), (std::vector<SentEvent>{{.id = battery_toggle, .value = 0}}));
    EXPECT_GT(peak_over(host), heard);
}

// ---- Generator_Light

TEST(GeneratorLight, LightsWhenTheGeneratorGivesNothingWithTheEngineTurning) {
    struct LampCase {
        double generator_output, engine;  // token::generator_volts and token::engine_running
        double named_566;
        bool lit;
    };
    const LampCase cases[] = {
        {0, 1, 0, true},    {-0.0, 1e300, 0, true}, {0, 0, 1, false},
        {0, -5, 1, false},  {0.001, 1, 0, false},   {-1, 1, 0, false},
        {nan, 1, 0, false}, {0, nan, 0, false},     {1, 0, 1, false},
    };
    for (const LampCase& lamp : cases) {
        SCOPED_TRACE(std::to_string(lamp.generator_output) + " " + std::to_string(lamp.engine));
        Host host(KESTREL_MODULE);
        GaugeInstance& gauge = host.place("Generator_Light");
        host.variables().set(token::generator_volts, lamp.generator_output);
        host.variables().set(token::engine_running, lamp.engine);
        host.variables().set(token::generator_warning, lamp.named_566);
        host.update();
        const ElementDisplay& lit = gauge.elements.at(1);
        EXPECT_EQ(lit.image, lamp.lit ? 0 : -1);
        EXPECT_EQ(lit.hidden, !lamp.lit);
    }
}

TEST(GeneratorLight, IsItsLitLampOverTheUnlitOneHiddenByFailureTwentyOne) {
    Host host(KESTREL_MODULE);
    GaugeInstance& gauge = host.place("Generator_Light");
    expect_tree(gauge,
                {{ElementKind::static_image, 4330, 1, 0x3}, {ElementKind::icon, 4340, 2, 0x3}});
    EXPECT_EQ(host.tooltip("Generator_Light", 24, 24), host_text(text::generator_light_tooltip));
    EXPECT_FALSE(host.click("Generator_Light", 24, 24));
    host.variables().set(token::engine_running, 1);
    host.set_failure(failure_key::electrical_panel, true);
    host.set_failure(failure_key::instrument_panel, true);
    host.update();
    EXPECT_FALSE(gauge.elements.at(1).hidden) << "only key 21 touches the lamp";
    host.set_failure(failure_key::electrical_avionics, true);
    host.update();
    EXPECT_TRUE(gauge.elements.at(1).hidden);
    EXPECT_FALSE(gauge.elements.at(0).hidden);
}

// ---- Voltmeter and Ammeter

// A stop and values beyond it at which the needle stays there.
struct Stop {
    // Both fields are in the units of the dial's own variable, not in degrees.
    double at;
    std::vector<double> beyond;
};

// Two neighbouring rows with the same pixel make a stop: the Voltmeter's -1 and 0 both lie at (43,
// 92), so its needle must not move between them.
struct ElectricalDial {
    const char* gauge;
    std::int32_t face, needle, glass;
    Point pivot;
    std::int32_t token;
    std::uint32_t tooltip_id;
    std::vector<ScaleRow> rows;
    std::vector<Stop> stops;
};

// The pixels give the angles. With the Voltmeter's pivot at (104, 158), the row for 15 at (103,
// 67) is 91 pixels up and 1 to the left, about -90.6 degrees, or almost straight up. The Ammeter
// lists one stop only, because its two lowest rows have different pixels.
const std::vector<ElectricalDial>& electrical_dials() {
    static const std::vector<ElectricalDial> dials = {
        {"Voltmeter",
         370,
         380,
         390,
         {104, 158},
         token::bus_volts,
         text::voltmeter_tooltip,
         {{-1, 43, 92}, {0, 43, 92}, {15, 103, 67}, {30, 163, 91}},
         {{30, {31, 60, 1e300}}, {0, {-0.5, -1, -28, -1e300}}}},
        {"Ammeter",
         400,
         410,
         420,
         {76, 92},
         token::electrical_load_amps,
         text::ammeter_tooltip,
         {{-15, 41, 80}, {-10, 41, 50}, {0, 76, 39}, {10, 111, 50}, {15, 111, 50}},
         {{10, {12, 15, 100, 1e300}}}},
    };
    return dials;
}

TEST(ElectricalDials, NeedleTipsMeetTheFaceAtEveryScaleRowAndStopWhereRowsShareAPixel) {
    for (const ElectricalDial& dial : electrical_dials()) {
        Host host(KESTREL_MODULE);
        GaugeInstance& gauge = host.place(dial.gauge);
        expect_dial_tree(gauge, dial.face, dial.needle, dial.glass);
        const SetValue set = token_setter(dial.token);
        expect_needle_meets_rows(host, dial.gauge, dial.pivot, set, dial.rows);
        for (const Stop& stop : dial.stops) {
            // The angle at the stop is read once from the dial itself and serves as the reference
            // for all values beyond it.
            const double at_stop = needle_angle_at(host, dial.gauge, set, stop.at);
            for (double value : stop.beyond) {
                SCOPED_TRACE(std::string(dial.gauge) + " at " + std::to_string(value));
                // The plain difference is compared, without angle_gap, so a needle that jumped by
                // a whole turn would fail as well.
                EXPECT_NEAR(needle_angle_at(host, dial.gauge, set, value), at_stop, 1e-9);
            }
        }
        EXPECT_EQ(host.tooltip(dial.gauge, 75, 75), host_text(dial.tooltip_id));
        EXPECT_EQ(gauge.areas.groups.at(0).area->text_id, 0u) << "no help id";
        EXPECT_FALSE(host.click(dial.gauge, 75, 75));
    }
}

// The face puts -10 at (41, 50), about -129.8 degrees, and -15 at (41, 80), about -161.1, so there
// is real travel below -10. Smaller angles lie further anticlockwise.
TEST(ElectricalDials, TheAmmeterMovesDownToMinusFifteenButNotPastPlusTen) {
    Host host(KESTREL_MODULE);
    host.place("Ammeter");
    const SetValue set = token_setter(token::electrical_load_amps);
    const double minus_ten = needle_angle_at(host, "Ammeter", set, -10);
    EXPECT_LT(needle_angle_at(host, "Ammeter", set, -12.5), minus_ten - 1);
    // The two calls may run in either order, since each sets its own value and updates before it
    // reads the angle.
    EXPECT_LT(needle_angle_at(host, "Ammeter", set, -15),
              needle_angle_at(host, "Ammeter", set, -12.5) - 1);
}

TEST(ElectricalDials, AnElectricalFailureDrawsTheNeedleAtZeroEvenWithKeyTwoActive) {
    // The values 28 and -8 lie inside their scales and away from zero, so a needle drawn at zero
    // cannot be confused with one still showing its value.
    expect_key_two_then_key_twenty(KESTREL_MODULE, "Voltmeter", token_setter(token::bus_volts), 28);
    expect_key_two_then_key_twenty(KESTREL_MODULE, "Ammeter",
                                   token_setter(token::electrical_load_amps), -8);
}

}  // namespace
