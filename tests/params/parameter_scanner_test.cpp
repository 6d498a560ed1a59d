// The parameter scanner on its own: where a key is found and where the comment
// rule hides it, how numbers, panel names and tooltip window names are read,
// and the s flag.
#include "params/parameter_scanner.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "kestrel/host_vocabulary.h"

namespace {

using namespace kestrel;
using namespace kestrel::params;

constexpr std::int32_t int32_max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t int32_min = std::numeric_limits<std::int32_t>::min();

// The offset of the key found, -1 for none.
std::ptrdiff_t key_offset(const char* text, char key) {
    const char* found = find_parameter_key(text, key);
    return found ? found - text : -1;
}

TEST(ParameterKeys, TheFirstOccurrenceIsFoundUnlessACommentComesBeforeIt) {
    struct KeyCase {
        const char* text;
        char key;
        std::ptrdiff_t offset;
    };
    const KeyCase cases[] = {
        {"o50", 'o', 0},
        {"b150 o50", 'o', 5},
        {"o50 o75", 'o', 0},
        {"o50 / o75", 'o', 0},  // a comment after the key does not hide it
        {"o50/", 'o', 0},
        {"# o50", 'o', -1},
        {"/o50", 'o', -1},
        {"'o50", 'o', -1},
        {"c10 # o50", 'o', -1},  // a comment anywhere before the key hides
                                 // it
        {"c10 / o50", 'o', -1},
        {"c10 ' o50", 'o', -1},
        {"c10 #/' o50", 'o', -1},
        {"O50", 'o', -1},  // keys are lower case only
        {"O50 o75", 'o', 4},
        {"c50", 'o', -1},
        {"", 'o', -1},
        {"o50", '\0', -1},  // the terminator is no key
    };
    for (const KeyCase& key : cases) {
        SCOPED_TRACE(std::string("'") + key.key + "' in \"" + key.text + "\"");
        EXPECT_EQ(key_offset(key.text, key.key), key.offset);
    }
}

TEST(ParameterKeys, AnAbsentTextHasNoKeys) {
    EXPECT_EQ(find_parameter_key(static_cast<const char*>(nullptr), 'o'), nullptr);
    EXPECT_EQ(find_parameter_key(static_cast<char*>(nullptr), 'o'), nullptr);
}

// Gauges write through the found position (the placard cuts its text there),
// so the writable form must point into the caller's own buffer.
TEST(ParameterKeys, TheWritableFormPointsIntoTheCallersText) {
    char text[] = "tN123 fCourier";
    char* found = find_parameter_key(text, 'f');
    ASSERT_EQ(found, text + 6);
    *found = '\0';
    EXPECT_STREQ(text, "tN123 ");
}

// Searching on from just after a key, as the toggle icons do for every o, c
// and t, stops at the first comment character.
TEST(ParameterKeys, SearchingOnFromAKeyStopsAtAComment) {
    const char text[] = "o50 o75 # o100";
    const char* first = find_parameter_key(text, 'o');
    ASSERT_EQ(first, text);
    const char* second = find_parameter_key(first + 1, 'o');
    ASSERT_EQ(second, text + 4);
    EXPECT_EQ(find_parameter_key(second + 1, 'o'), nullptr);
}

TEST(ParameterNumbers, ReadsBlanksASignAndDigitsUpToTheFirstOtherCharacter) {
    struct NumberCase {
        const char* text;
        std::int32_t value;
    };
    const NumberCase cases[] =
        {
            {"42", 42},      {"  42", 42}, {"\t\r\n\v\f42", 42}, {"-42", -42},
            {"+42", 42},     {"007", 7},   {"42abc", 42},        {"4 2", 4},
            {"12.9", 12},    {"0x1F", 0},  // decimal only: the x ends it
            {"1e3", 1},      {"", 0},      {"   ", 0},           {"abc", 0},
            {"-", 0},        {"+", 0},     {"- 4", 0},   // no blank between the sign and the digits
            {"--5", 0},      {"+-5", 0},   {"\xB2", 0},  // bytes above 0x7F are no digits
            {"\xB9\x35", 0},
        };
    for (const NumberCase& number : cases) {
        SCOPED_TRACE(std::string("\"") + number.text + "\"");
        EXPECT_EQ(read_parameter_number(number.text), number.value);
    }
    EXPECT_EQ(read_parameter_number(nullptr), 0);
}

TEST(ParameterNumbers, SaturateBeyondTheThirtyTwoBitRange) {
    struct NumberCase {
        std::string text;
        std::int32_t value;
    };
    const NumberCase cases[] = {
        {"2147483647", int32_max},
        {"2147483648", int32_max},
        {"4294967297", int32_max},  // would wrap to 1
        {"12345678901", int32_max},
        {"99999999999999999999", int32_max},
        {std::string(300, '9'), int32_max},
        {"-2147483647", int32_min + 1},
        {"-2147483648", int32_min},
        {"-2147483649", int32_min},
        {"-4294967296", int32_min},  // would wrap to 0
        {"-99999999999999999999", int32_min},
        {"-" + std::string(300, '9'), int32_min},
        {"99999999999999999999x5", int32_max},
        {"000000000000000000000000000001", 1},  // leading zeros never saturate
    };
    for (const NumberCase& number : cases) {
        SCOPED_TRACE("\"" + number.text.substr(0, 40) + "\"");
        EXPECT_EQ(read_parameter_number(number.text.c_str()), number.value);
    }
}

TEST(PanelIdentifiers, EveryPanelNameGivesItsWindowNumber) {
    struct PanelCase {
        const char* text;
        PanelIdentifier panel;
    };
    const PanelCase cases[] = {
        {"MAIN_PANEL", 0},          {"RADIO_STACK_PANEL", 50},    {"COMPASS_PANEL", 75},
        {"ANNUNCIATOR_PANEL", 125}, {"ANNUNCIATOR2_PANEL", 150},  {"COLLECTIVE_PANEL", 200},
        {"THROTTLE_PANEL", 10},     {"MINI_CONTROLS_PANEL", 100}, {"IFR_MAIN_PANEL", 175},
        {"GPS_PANEL", 225},         {"OVERHEAD_PANEL", 250},
    };
    for (const PanelCase& panel : cases) {
        SCOPED_TRACE(panel.text);
        EXPECT_EQ(read_panel_identifier(panel.text), panel.panel);
    }
}

TEST(PanelIdentifiers, ANameCountsOnlyAtTheVeryStartAndOtherwiseANumberIsRead) {
    struct PanelCase {
        const char* text;
        PanelIdentifier panel;
    };
    const PanelCase cases[] = {
        {"RADIO_STACK_PANEL c75", 50},  // what follows the name does not matter
        {"GPS_PANELS", 225},
        {"OVERHEAD_PANEL5", 250},
        {" RADIO_STACK_PANEL", 0},  // a blank first: read as a number
        {"radio_stack_panel", 0},   // names are upper case
        {"RADIO_STACK", 0},         // part of a name is no name
        {"NO_SUCH_PANEL", 0},
        {"50", 50},
        {" 50", 50},
        {"-5", -5},
        {"+7", 7},
        {"75RADIO_STACK_PANEL", 75},
        {" ", 0},
        {"99999999999999999999", int32_max},
    };
    for (const PanelCase& panel : cases) {
        SCOPED_TRACE(std::string("\"") + panel.text + "\"");
        EXPECT_EQ(read_panel_identifier(panel.text), panel.panel);
    }
}

TEST(PanelIdentifiers, AnAbsentOrEmptyTextIsNoPanel) {
    EXPECT_EQ(read_panel_identifier(nullptr), no_panel);
    EXPECT_EQ(read_panel_identifier(""), no_panel);
    EXPECT_EQ(no_panel, -1);
}

TEST(TooltipIds, EveryWindowNameGivesItsTextId) {
    struct TooltipCase {
        const char* text;
        std::uint32_t id;
    };
    const TooltipCase cases[] = {
        {"TOGGLE_RADIO_WINDOW", text::radio_stack_toggle_help},
        {"TOGGLE_GPS_WINDOW", text::gps_toggle_help},
        {"TOGGLE_THROTTLE_WINDOW", text::throttle_quadrant_toggle_help},
        {"TOGGLE_COMPASS_WINDOW", text::compass_toggle_help},
        {"TOGGLE_FUEL_WINDOW", text::fuel_panel_toggle_help},
        {"TOGGLE_COLLECTIVE_WINDOW", text::collective_toggle_help},
    };
    for (const TooltipCase& tooltip : cases) {
        SCOPED_TRACE(tooltip.text);
        EXPECT_EQ(read_tooltip_id(tooltip.text), tooltip.id);
    }
}

TEST(TooltipIds, OtherwiseANumberOfAtLeastA000IsTakenAndAnyOtherIsNone) {
    struct TooltipCase {
        const char* text;
        std::uint32_t id;
    };
    const TooltipCase cases[] = {
        {"TOGGLE_GPS_WINDOWxyz", text::gps_toggle_help},
        {"TOGGLE_GPS", 0},
        {" TOGGLE_GPS_WINDOW", 0},
        {"toggle_gps_window", 0},
        {"43912", text::throttle_quadrant_toggle_help},
        {"40960", 0xA000},  // the lowest id taken
        {"40959", 0},
        {"1000", 0},
        {"0", 0},
        {"0xAB88", 0},  // the number ends at the x
        {"-40960", 0},
        {"-99999999999999999999", 0},
        {"2147483647", 0x7FFFFFFF},
        {"99999999999999999999", 0x7FFFFFFF},
        {" 43912", text::throttle_quadrant_toggle_help},
    };
    for (const TooltipCase& tooltip : cases) {
        SCOPED_TRACE(std::string("\"") + tooltip.text + "\"");
        EXPECT_EQ(read_tooltip_id(tooltip.text), tooltip.id);
    }
    EXPECT_EQ(read_tooltip_id(nullptr), 0u);
    EXPECT_EQ(read_tooltip_id(""), 0u);
}

TEST(ParameterFlag, IsSetOnlyByTheKeySFollowedByTheNumberOne) {
    struct FlagCase {
        const char* text;
        int flag;
    };
    const FlagCase cases[] = {
        {"s1", 1},
        {"s01", 1},
        {"s 1", 1},
        {"s+1", 1},
        {"b150 s1", 1},
        {"s1 s2", 1},  // the first s counts
        {"s2 s1", 0},
        {"s2", 0},
        {"s0", 0},
        {"s-1", 0},
        {"s", 0},
        {"s11", 0},
        {"s4294967297", 0},  // saturates rather than wrapping round
                             // to 1
        {"S1", 0},
        {"# s1", 0},
        {"b150 / s1", 0},
        {"", 0},
    };
    for (const FlagCase& flag : cases) {
        SCOPED_TRACE(std::string("\"") + flag.text + "\"");
        std::string text = flag.text;
        GaugeHeader gauge{.parameters = text.data()};
        EXPECT_EQ(read_parameter_flag(&gauge), flag.flag);
    }
}

TEST(ParameterFlag, AGaugeWithoutATextHasNoFlag) {
    GaugeHeader gauge{};
    EXPECT_EQ(read_parameter_flag(&gauge), 0);
    EXPECT_EQ(read_parameter_flag(nullptr), 0);
}

}  // namespace
