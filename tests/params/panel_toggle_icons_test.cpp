// The eighteen panel toggle icons driven through the host: their records,
// what a click sends for the o, c, t and p commands of the parameter text,
// the fallback without a text, and what installation does with b, h and a.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/core/host.h"
#include "kestrel/host_vocabulary.h"

namespace {

using namespace kestrel;
using namespace kestrel::host;

using Events = std::vector<SentEvent>;
using Toggles = std::vector<std::int32_t>;

// In the expected lists, open, close and toggle events carry the panel's window number as their
// value. View and seat steps carry 0, and their amount shows only in how many events are sent.
constexpr std::uint32_t open_panel = event::panel_window_open;
constexpr std::uint32_t close_panel = event::panel_window_close;
constexpr std::uint32_t toggle_panel = event::panel_window_toggle;
constexpr std::uint32_t view_reset = event::view_step_at_zero;
constexpr std::uint32_t view_up = event::view_step_above_zero;
constexpr std::uint32_t view_down = event::view_step_below_zero;
constexpr std::uint32_t seat_up = event::seat_up;
constexpr std::uint32_t seat_down = event::seat_down;

// What an icon shows before any text changes it. The last two fields go together: a tooltip id of
// 0 is paired with a null tooltip_text, and any other id with the string expected for it.
struct Icon {
    const char* name;
    std::int32_t bitmap;
    std::uint32_t tooltip;     // 0: none
    const char* tooltip_text;  // what the host shows for it
};

// The pictures run from 100 to 270 in steps of ten and each occurs once, so an icon that showed
// another's picture would fail its row. The fallback test picks out the two seat icons by name, so
// renaming those rows means changing it there too.
const Icon icons[] = {
    {"Invisible_Toggle", 200, 0, nullptr},
    {"Radios_Toggle", 120, text::radio_stack_toggle_help, "Toggle radio stack"},
    {"GPS_Toggle", 130, text::gps_toggle_help, "Toggle GPS"},
    {"Throttle_Toggle", 140, text::throttle_quadrant_toggle_help, "Toggle throttle quadrant"},
    {"Compass_Toggle", 150, text::compass_toggle_help, "Toggle compass"},
    {"Close_Subpanel", 160, 0, nullptr},
    {"Nav_Instruments_Toggle", 190, 0, nullptr},
    {"Seat_Up_Toggle", 100, 0, nullptr},
    {"Seat_Down_Toggle", 110, 0, nullptr},
    {"Landing_View_Toggle", 230, 0, nullptr},
    {"Left_Taxi_Toggle", 170, 0, nullptr},
    {"Right_Taxi_Toggle", 180, 0, nullptr},
    {"Show_Yoke", 210, 0, nullptr},
    {"Overhead_Toggle", 220, text::overhead_panel_toggle_help, "Toggle overhead panel"},
    {"Electricity_Toggle", 240, 0, nullptr},
    {"Fuel_Zoom", 250, text::fuel_panel_toggle_help, "Toggle fuel panel"},
    {"ADF_Indicator_Toggle", 260, 0, nullptr},
    {"VOR_Indicator_Toggle", 270, 0, nullptr},
};

// The parentheses choose the constructor that takes a count and a value. A count of 0 would give
// an empty list, which stands for nothing sent.
Events repeated(std::uint32_t id, std::size_t count) {
    return Events(count, SentEvent{.id = id, .value = 0});
}

// Taking first by value lets a caller pass a braced list, and the copy is extended and handed
// back. The order of the arguments matters, because event lists are compared element by element.
Events concat(Events first, const Events& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// The quotes keep an empty string, printed as "", apart from an absent one in a failure message.
std::string shown(const std::optional<std::string>& text) {
    return text ? "\"" + *text + "\"" : "no text";
}

// The list in sent is complete and in order: an extra, absent or swapped event fails the case, and
// an empty list demands that the click sends nothing.
struct CommandCase {
    const char* text;
    Events sent;
};

// Each test starts from the module as loaded. The module keeps its state
// while any host holds it, so a test never has two hosts at once: reload()
// drops the host and loads the module anew.
class PanelToggleIcons : public testing::Test {
protected:
    // Builds the host at the first call and returns the same one afterwards, so instances, events
    // and module state add up over a test until reload() is called.
    Host& host() {
        if (!host_) host_.emplace(KESTREL_MODULE);
        return *host_;
    }
    // The old host is gone before the new one is built, so the module does not stay loaded across
    // the change. References taken from the old host must not be used after this call.
    Host& reload() {
        host_.reset();
        host_.emplace(KESTREL_MODULE);
        return *host_;
    }

    // Reads the picture from the first element of the instance's header, where a b in the text
    // takes effect. The instance must have been placed in the current host.
    std::int32_t bitmap(const char* instance) {
        return host().instance(instance).header->elements[0]->bitmap;
    }

    // Each text on a freshly loaded module: what one click in the middle of
    // the icon's area sends, after what installation sent is dropped.
    void expect_clicks(const char* gauge, const std::vector<CommandCase>& cases) {
        for (const CommandCase& command : cases) {
            SCOPED_TRACE(std::string(gauge) + " \"" + command.text + "\"");
            // A new load for each text keeps the cases apart: a picture, tooltip or first
            // installation left by one text cannot affect the next.
            Host& fresh = reload();
            fresh.place(gauge, command.text);
            fresh.update();
            // Taking the events also empties the record. With "oGPS_PANEL aMAIN_PANEL", for
            // instance, the close sent at installation would otherwise be compared as part of the
            // click.
            fresh.take_events();
            // A failed ASSERT_TRUE returns from this helper only: the remaining cases of the list
            // are skipped, and the calling test goes on.
            ASSERT_TRUE(fresh.click(gauge, 8, 8));
            EXPECT_EQ(fresh.take_events(), command.sent);
            EXPECT_EQ(fresh.panel_toggles(), Toggles{}) << "a text never runs the fallback";
        }
    }

private:
    // Empty when a test begins, since the test framework builds a new fixture for each one. The
    // host is destroyed together with the fixture, so the next test can load the module anew.
    std::optional<Host> host_;
};

// All icons share one host here, and each is removed at the end of its pass. The events are
// checked after the loop, so that single check covers the installation and drawing of the whole
// table.
TEST_F(PanelToggleIcons, EachIconIsOnePictureWithOneClickAreaAndItsTooltip) {
    for (const Icon& icon : icons) {
        SCOPED_TRACE(icon.name);
        GaugeInstance& placed = host().place(icon.name);
        host().update();
        GaugeHeader& header = *placed.header;
        EXPECT_EQ(header.default_width_mm, 19);
        // This has to be an ASSERT: the lines below index element 0, which must exist. The same
        // holds for the check on the child areas.
        ASSERT_EQ(placed.elements.size(), 1u);
        EXPECT_EQ(placed.elements[0].element->kind, ElementKind::static_image);
        EXPECT_EQ(placed.elements[0].element->bitmap, icon.bitmap);
        EXPECT_FALSE(placed.elements[0].hidden);
        EXPECT_EQ(header.mouse_areas[0].text_id, icon.tooltip);

        EXPECT_EQ(placed.areas.problem, "");
        ASSERT_EQ(placed.areas.children.size(), 1u);
        const AreaNode& area = placed.areas.children[0];
        // A box that starts at 3 and is 13 wide covers 3 to 15, since 3 + 13 = 16 is the first
        // position outside it.
        EXPECT_EQ(area.box.x, 3);
        EXPECT_EQ(area.box.y, 3);
        EXPECT_EQ(area.box.width, 13);
        EXPECT_EQ(area.box.height, 13);
        EXPECT_EQ(area.area->cursor, Cursor::hand);
        EXPECT_EQ(area.area->click_flags, ClickFlag::left);

        std::optional<std::string> expected;
        // A std::string must not be built from a null pointer, so expected stays without a value
        // for icons that have no tooltip.
        if (icon.tooltip_text) expected = icon.tooltip_text;
        EXPECT_EQ(host().tooltip(icon.name, 0, 0), expected)
            << shown(host().tooltip(icon.name, 0, 0));
        // Both (0, 0) and (18, 18) lie outside the click square of 3 to 15. The tooltip therefore
        // belongs to the enclosing area whose text_id was checked above, and not to the clickable
        // child.
        EXPECT_EQ(host().tooltip(icon.name, 18, 18), expected);
        host().remove(icon.name);
    }
    EXPECT_TRUE(host().events().empty()) << "placing and drawing an icon sends nothing";
}

TEST_F(PanelToggleIcons, TheClickAreaReachesFromThreeToFifteenAndTakesTheLeftButtonOnly) {
    host().place("Radios_Toggle");
    struct EdgeCase {
        int x, y;
        bool taken;
    };
    // The first four points are the corners of the square and must be taken. The other four lie
    // one step beyond each side, with the other coordinate well inside, so each tests a single
    // edge.
    const EdgeCase cases[] = {{3, 3, true},  {15, 15, true}, {3, 15, true},  {15, 3, true},
                              {2, 8, false}, {8, 2, false},  {16, 8, false}, {8, 16, false}};
    for (const EdgeCase& edge : cases) {
        SCOPED_TRACE(std::to_string(edge.x) + "," + std::to_string(edge.y));
        EXPECT_EQ(host().click("Radios_Toggle", edge.x, edge.y), edge.taken);
    }
    EXPECT_FALSE(host().click("Radios_Toggle", 8, 8, ClickFlag::right));
    // The icon has no text, so each accepted click toggles window 0 once. Four zeros match the
    // four corners: neither the four outside points nor the right click got through.
    EXPECT_EQ(host().panel_toggles(), (Toggles{0, 0, 0, 0}));
}

// Without a text (or with an empty one) a click toggles panel window 0; the
// seat icons then move the seat three steps.
TEST_F(PanelToggleIcons, WithoutATextAClickTogglesWindowZeroAndTheSeatIconsMoveTheSeat) {
    // An absent text and an empty one are different values to the host but must lead to the same
    // fallback, so every icon is run with both.
    const std::optional<std::string> no_texts[] = {std::nullopt, std::string()};
    for (const std::optional<std::string>& text : no_texts) {
        for (const Icon& icon : icons) {
            SCOPED_TRACE(std::string(icon.name) + (text ? " with an empty text" : " without text"));
            Host& fresh = reload();
            GaugeInstance& placed = fresh.place(icon.name, text);
            fresh.update();
            ASSERT_TRUE(fresh.click(placed.name, 8, 8));
            Events expected;
            if (std::string(icon.name) == "Seat_Up_Toggle") expected = repeated(seat_up, 3);
            if (std::string(icon.name) == "Seat_Down_Toggle") expected = repeated(seat_down, 3);
            // Nothing was dropped between placing and clicking, so this also shows that
            // installation and drawing sent no event. For icons other than the two seat ones,
            // expected is still empty.
            EXPECT_EQ(fresh.events(), expected);
            // The braces matter: Toggles{0} is a list holding one toggle of window 0, whereas
            // Toggles(0) would be an empty list.
            EXPECT_EQ(fresh.panel_toggles(), Toggles{0});
            EXPECT_FALSE(fresh.panel_window_visible(0)) << "window 0 starts shown and is hidden";
        }
    }
}

// A text that names no command sends nothing: the fallback is only for icons
// without a text.
TEST_F(PanelToggleIcons, ATextWithoutCommandsSendsNothingAndSkipsTheFallback) {
    const char* texts[] = {
        "# o50",          "/ p3", "' c50", "O50 C50 T50 P3", "x", " ", "b150", "hTOGGLE_GPS_WINDOW",
        "aOVERHEAD_PANEL"};
    for (const char* text : texts) {
        SCOPED_TRACE(std::string("\"") + text + "\"");
        Host& fresh = reload();
        fresh.place("Seat_Up_Toggle", text);
        fresh.update();
        fresh.take_events();
        ASSERT_TRUE(fresh.click("Seat_Up_Toggle", 8, 8));
        EXPECT_EQ(fresh.take_events(), Events{});
        EXPECT_EQ(fresh.panel_toggles(), Toggles{});
    }
}

TEST_F(PanelToggleIcons, OpenCommandsComeBeforeCloseCommandsAndThoseBeforeToggles) {
    expect_clicks("Radios_Toggle",
                  {
                      {"oRADIO_STACK_PANEL cGPS_PANEL", {{open_panel, 50}, {close_panel, 225}}},
                      {"c50 o75", {{open_panel, 75}, {close_panel, 50}}},
                      {"o50 o75 t10", {{open_panel, 50}, {open_panel, 75}, {toggle_panel, 10}}},
                      {"t10 c20 o30", {{open_panel, 30}, {close_panel, 20}, {toggle_panel, 10}}},
                      {"t1 c2 o3 t4 c5 o6",
                       {{open_panel, 3},
                        {open_panel, 6},
                        {close_panel, 2},
                        {close_panel, 5},
                        {toggle_panel, 1},
                        {toggle_panel, 4}}},
                      {"tCOMPASS_PANEL", {{toggle_panel, 75}}},
                      {"oMAIN_PANEL", {{open_panel, 0}}},
                      {"cOVERHEAD_PANEL", {{close_panel, 250}}},
                      {"o50 o50", {{open_panel, 50}, {open_panel, 50}}},
                  });
}

TEST_F(PanelToggleIcons, APanelIsAPanelNameAtTheVeryStartElseANumber) {
    expect_clicks(
        "GPS_Toggle",
        {
            {"oRADIO_STACK_PANEL", {{open_panel, 50}}},
            {"o RADIO_STACK_PANEL", {{open_panel, 0}}},  // a blank first: read as a number
            {"o 50", {{open_panel, 50}}},
            {"oNO_SUCH_PANEL", {{open_panel, 0}}},
            {"oANNUNCIATOR2_PANEL", {{open_panel, 150}}},  // not taken for ANNUNCIATOR_PANEL
            {"oANNUNCIATOR_PANEL", {{open_panel, 125}}},
            {"oIFR_MAIN_PANEL", {{open_panel, 175}}},  // not taken for MAIN_PANEL
            {"oMINI_CONTROLS_PANEL cTHROTTLE_PANEL tCOLLECTIVE_PANEL",
             {{open_panel, 100}, {close_panel, 10}, {toggle_panel, 200}}},
            {"o99999999999999999999", {{open_panel, 2147483647}}},
        });
}

TEST_F(PanelToggleIcons, NegativeAndMissingPanelsAreNotSent) {
    expect_clicks("Compass_Toggle", {
                                        {"o-5", {}},
                                        {"o-5 o75", {{open_panel, 75}}},
                                        {"c-1 t-99999999999999999999", {}},
                                        {"o", {}},  // at the very end: nothing for it
                                        {"o50 c", {{open_panel, 50}}},
                                        {"c50 t", {{close_panel, 50}}},
                                        {"t50 o", {{toggle_panel, 50}}},
                                    });
}

TEST_F(PanelToggleIcons, ACommentEndsTheCommands) {
    expect_clicks("Throttle_Toggle", {
                                         {"o50 # t10", {{open_panel, 50}}},
                                         {"o50 / o75", {{open_panel, 50}}},
                                         {"o50 ' p3", {{open_panel, 50}}},
                                         {"c50 #o75 t10", {{close_panel, 50}}},
                                         {"# o50", {}},
                                     });
}

TEST_F(PanelToggleIcons, TheFirstPStepsTheViewOnceForEachUnit) {
    expect_clicks("Landing_View_Toggle",
                  {
                      {"p0", {{view_reset, 0}}},
                      {"p", {{view_reset, 0}}},  // at the very end it counts as p0
                      {"px", {{view_reset, 0}}},
                      {"p1", repeated(view_up, 1)},
                      {"p3", repeated(view_up, 3)},
                      {"p-2", repeated(view_down, 2)},
                      {"p3 p5", repeated(view_up, 3)},
                      {"p-1 p5", repeated(view_down, 1)},
                      {"p 4", repeated(view_up, 4)},
                      {"p3 o50", concat({{open_panel, 50}}, repeated(view_up, 3))},
                      {"o50 p-1 c75", {{open_panel, 50}, {close_panel, 75}, {view_down, 0}}},
                  });
}

// A huge step count must not freeze the host: it is cut to 1000 steps.
TEST_F(PanelToggleIcons, AHugeStepCountIsCutToAThousand) {
    expect_clicks("Show_Yoke", {
                                   {"p1000", repeated(view_up, 1000)},
                                   {"p1001", repeated(view_up, 1000)},
                                   {"p2147483647", repeated(view_up, 1000)},
                                   {"p99999999999999999999", repeated(view_up, 1000)},
                                   {"p-1000", repeated(view_down, 1000)},
                                   {"p-2147483648", repeated(view_down, 1000)},
                                   {"p-99999999999999999999", repeated(view_down, 1000)},
                               });
}

TEST_F(PanelToggleIcons, EveryIconRunsTheCommandsOfItsText) {
    for (const Icon& icon : icons) {
        SCOPED_TRACE(icon.name);
        Host& fresh = reload();
        // No update comes between placing and clicking, so the commands must work before the icon
        // has been drawn. The seat icons are in the loop too: with a text they send no seat
        // events.
        fresh.place(icon.name, "oGPS_PANEL p-1");
        fresh.take_events();
        ASSERT_TRUE(fresh.click(icon.name, 8, 8));
        EXPECT_EQ(fresh.take_events(), (Events{{open_panel, 225}, {view_down, 0}}));
        EXPECT_EQ(fresh.panel_toggles(), Toggles{});
    }
}

// Every click reads the text anew, and each instance reads its own.
TEST_F(PanelToggleIcons, EachInstanceClicksWithItsOwnText) {
    host().place("Radios_Toggle", "o50");
    host().place("Radios_Toggle", "c75");
    host().place("Radios_Toggle");
    host().update();
    host().take_events();
    // Instances after the first are named with #2, #3 in the order of placing. The third has no
    // text, so its click appears as a toggle below and not among the events. Clicking #2 again
    // after the others shows that no text is carried over from the previous click.
    ASSERT_TRUE(host().click("Radios_Toggle#2", 8, 8));
    ASSERT_TRUE(host().click("Radios_Toggle", 8, 8));
    ASSERT_TRUE(host().click("Radios_Toggle#3", 8, 8));
    ASSERT_TRUE(host().click("Radios_Toggle#2", 8, 8));
    EXPECT_EQ(host().take_events(),
              (Events{{close_panel, 75}, {open_panel, 50}, {close_panel, 75}}));
    EXPECT_EQ(host().panel_toggles(), Toggles{0});
}

// The picture and tooltip expected after installation. A tooltip without a value means the icon
// shows none, so rows where the text leaves the tooltip alone repeat the declared one.
struct AppearanceCase {
    const char* text;
    std::int32_t bitmap;
    std::optional<std::string> tooltip;
};

// Throttle_Toggle: picture 140, tooltip "Toggle throttle quadrant".
TEST_F(PanelToggleIcons, InstallationSetsThePictureAndTheTooltip) {
    // An h without a usable id is not ignored: "h", "h0" and "h1000" all remove the tooltip, while
    // 40960 is large enough to be taken. Only a text with no h, or with its h behind a comment or
    // in upper case, keeps the declared tooltip. The order of b and h does not matter.
    const AppearanceCase cases[] = {
        {"b150 h0xAB88", 150, std::nullopt},  // the number ends at the x: 0 removes the tooltip
        {"hTOGGLE_FUEL_WINDOW", 140, "Toggle fuel panel"},
        {"hTOGGLE_GPS_WINDOWxyz", 140, "Toggle GPS"},
        {"h43913", 140, "Toggle compass"},
        {"h40960", 140, "Text 0xA000"},
        {"h0", 140, std::nullopt},
        {"h1000", 140, std::nullopt},
        {"h", 140, std::nullopt},
        {"b100", 100, "Toggle throttle quadrant"},
        {"b270", 270, "Toggle throttle quadrant"},
        {"b 200", 200, "Toggle throttle quadrant"},
        {"b200 hTOGGLE_RADIO_WINDOW", 200, "Toggle radio stack"},
        {"hTOGGLE_COLLECTIVE_WINDOW b110", 110, "Toggle collective"},
        {"b150 # h0", 150, "Toggle throttle quadrant"},
        {"# b150 h0", 140, "Toggle throttle quadrant"},
        {"B150 H0", 140, "Toggle throttle quadrant"},
    };
    for (const AppearanceCase& appearance : cases) {
        SCOPED_TRACE(std::string("\"") + appearance.text + "\"");
        Host& fresh = reload();
        GaugeInstance& placed = fresh.place("Throttle_Toggle", appearance.text);
        fresh.update();
        EXPECT_EQ(placed.header->elements[0]->bitmap, appearance.bitmap);
        EXPECT_EQ(fresh.tooltip("Throttle_Toggle", 8, 8), appearance.tooltip)
            << shown(fresh.tooltip("Throttle_Toggle", 8, 8));
        EXPECT_EQ(fresh.events(), Events{});
    }
}

// A picture outside 100, 110, ..., 270 stops the appearance step: the
// picture and the tooltip both stay as declared.
TEST_F(PanelToggleIcons, APictureOutsideTheSetLeavesPictureAndTooltipAlone) {
    const char* texts[] = {"b155 hTOGGLE_GPS_WINDOW",
                           "b90 h0",
                           "b280 h0",
                           "b0 h0",
                           "b h0",
                           "b-100 h0",
                           "b2147483640 h0",
                           "bx h0",
                           "b99999999999999999999 h0"};
    for (const char* text : texts) {
        SCOPED_TRACE(std::string("\"") + text + "\"");
        Host& fresh = reload();
        GaugeInstance& placed = fresh.place("Throttle_Toggle", text);
        EXPECT_EQ(placed.header->elements[0]->bitmap, 140);
        EXPECT_EQ(fresh.tooltip("Throttle_Toggle", 8, 8), "Toggle throttle quadrant");
    }
}

// Every icon has records of its own: one icon's b and h change no other.
TEST_F(PanelToggleIcons, EachIconKeepsItsOwnPictureAndTooltip) {
    // The unchanged icon is placed between the two changed ones, so a record shared with either
    // would show. The last icon has no tooltip of its own and gains one, and it takes picture 120,
    // which Radios_Toggle declares.
    host().place("Radios_Toggle", "b200 h0");
    host().place("GPS_Toggle");
    host().place("Invisible_Toggle", "b120 hTOGGLE_COMPASS_WINDOW");
    host().update();
    EXPECT_EQ(bitmap("Radios_Toggle"), 200);
    EXPECT_EQ(host().tooltip("Radios_Toggle", 8, 8), std::nullopt);
    EXPECT_EQ(bitmap("GPS_Toggle"), 130);
    EXPECT_EQ(host().tooltip("GPS_Toggle", 8, 8), "Toggle GPS");
    EXPECT_EQ(bitmap("Invisible_Toggle"), 120);
    EXPECT_EQ(host().tooltip("Invisible_Toggle", 8, 8), "Toggle compass");
}

TEST_F(PanelToggleIcons, TheFirstInstallationClosesThePanelNamedByA) {
    host().place("Overhead_Toggle", "aOVERHEAD_PANEL");
    EXPECT_EQ(host().take_events(), (Events{{close_panel, 250}})) << "sent during installation";
    // user_word is 1 once the icon's first installation has happened.
    EXPECT_EQ(host().instance("Overhead_Toggle").header->user_word, 1u);

    // Not again: not for a second instance, nor after removing every instance
    // and placing the icon anew while the module stays loaded.
    host().place("Overhead_Toggle", "aOVERHEAD_PANEL");
    host().remove("Overhead_Toggle#2");
    host().remove("Overhead_Toggle");
    host().place("Overhead_Toggle", "aOVERHEAD_PANEL");
    host().update();
    // This one check covers the second placing, both removals, the third placing and the update,
    // since the events were last taken after the first placing.
    EXPECT_EQ(host().take_events(), Events{});

    // The a is read at installation only; a click sends nothing for it.
    ASSERT_TRUE(host().click("Overhead_Toggle", 8, 8));
    EXPECT_EQ(host().take_events(), Events{});
    // The text is present though it holds no click command, so the fallback stays out as well.
    EXPECT_EQ(host().panel_toggles(), Toggles{});
}

TEST_F(PanelToggleIcons, AReloadedModuleClosesThePanelAgain) {
    // The second pass is the one that matters: it shows that the mark of the first installation
    // goes with the module and is not kept across loads.
    for (int load = 1; load <= 2; ++load) {
        SCOPED_TRACE("load " + std::to_string(load));
        Host& fresh = reload();
        fresh.place("Fuel_Zoom", "aMINI_CONTROLS_PANEL");
        EXPECT_EQ(fresh.events(), (Events{{close_panel, 100}}));
    }
}

// The text of the very first placing, where no value means placed without a text, and the events
// that this placing alone must send.
struct FirstInstallationCase {
    std::optional<std::string> first;
    Events at_first;
};

// The first installation counts as the one even when it closes nothing: a
// later a is never read.
TEST_F(PanelToggleIcons, AnyFirstInstallationUsesUpTheA) {
    const FirstInstallationCase cases[] = {
        {std::nullopt, {}},
        {std::string(), {}},
        {std::string("a-1"), {}},
        {std::string("a"), {}},
        {std::string("# a50"), {}},
        {std::string("o50"), {}},
        {std::string("a50"), {{close_panel, 50}}},
        {std::string("aMAIN_PANEL"), {{close_panel, 0}}},
        {std::string("a 75"), {{close_panel, 75}}},
        {std::string("b155 a50"), {{close_panel, 50}}},  // a bad picture does not stop the a
    };
    for (const FirstInstallationCase& first : cases) {
        SCOPED_TRACE(first.first ? "\"" + *first.first + "\"" : "no text");
        Host& fresh = reload();
        fresh.place("Electricity_Toggle", first.first);
        EXPECT_EQ(fresh.take_events(), first.at_first);
        EXPECT_EQ(fresh.instance("Electricity_Toggle").header->user_word, 1u);
        // The text of this second placing would close window 250 if it were read, so an empty list
        // proves that the earlier placing used up the only chance. The first instance is still
        // there and keeps the plain name.
        fresh.place("Electricity_Toggle", "aOVERHEAD_PANEL");
        EXPECT_EQ(fresh.take_events(), Events{});
    }
}

// Every icon has a first installation of its own.
TEST_F(PanelToggleIcons, EachIconClosesItsPanelAtItsOwnFirstInstallation) {
    host().place("Radios_Toggle", "aRADIO_STACK_PANEL");
    host().place("GPS_Toggle", "aGPS_PANEL");
    // This second placing of the radio icon must send nothing. The 75 in the expected list comes
    // from the compass icon placed next, so four placings give three events.
    host().place("Radios_Toggle", "aCOMPASS_PANEL");
    host().place("Compass_Toggle", "aCOMPASS_PANEL");
    EXPECT_EQ(host().take_events(),
              (Events{{close_panel, 50}, {close_panel, 225}, {close_panel, 75}}));
}

// One text serves both: installation reads b, h and a, a click o, c, t and p,
// and an update reads nothing.
TEST_F(PanelToggleIcons, InstallationAndClicksReadTheirOwnKeys) {
    host().place("Nav_Instruments_Toggle", "o50 c75 t10 p3 b170 hTOGGLE_RADIO_WINDOW a200");
    EXPECT_EQ(host().take_events(), (Events{{close_panel, 200}}));
    host().update(3);
    EXPECT_EQ(host().take_events(), Events{});
    EXPECT_EQ(bitmap("Nav_Instruments_Toggle"), 170);
    EXPECT_EQ(host().tooltip("Nav_Instruments_Toggle", 8, 8), "Toggle radio stack");
    ASSERT_TRUE(host().click("Nav_Instruments_Toggle", 8, 8));
    EXPECT_EQ(
        host().take_events(),
        concat({{open_panel, 50}, {close_panel, 75}, {toggle_panel, 10}}, repeated(view_up, 3)));
}

}  // namespace
