// Tooltips: which group's tooltip a point shows on Every_Kind (areas listed at
// the top of the fixture), host texts by id, format texts with their
// placeholders, and the conversion of the module's Windows-1252 texts.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "host/core/host.h"
#include "host/core/tooltip_text.h"

namespace {

using namespace kestrel;
using namespace kestrel::host;

class HostTooltips : public testing::Test {
protected:
    Host host{KESTREL_FIXTURE_MODULE};
    GaugeInstance& gauge = host.place("Every_Kind");

    std::optional<std::string> at(int x, int y) { return host.tooltip("Every_Kind", x, y); }
};

TEST_F(HostTooltips, TheWholeGaugeShowsItsHostText) {
    EXPECT_EQ(at(5, 5), host_text(0x3002));
    EXPECT_EQ(host_text(0x3002).find("Text 0x"), std::string::npos)
        << "0x3002 is in the host's table";
}

TEST_F(HostTooltips, PointsOutsideEveryNestedGroupFallBackToTheWholeGauge) {
    struct Pixel {
        int x, y;
    };
    // Over a click area of the whole gauge, beside the nested group, between
    // the lower groups, and right of everything.
    const Pixel points[] = {{15, 15},  {45, 15},   {95, 95}, {99, 130},
                            {45, 170}, {170, 120}, {95, 195}};
    for (const Pixel& point : points) {
        SCOPED_TRACE("at " + std::to_string(point.x) + "," + std::to_string(point.y));
        EXPECT_EQ(at(point.x, point.y), host_text(0x3002));
    }
}

TEST_F(HostTooltips, AGroupWithOnlyItsOwnTextIdShowsThatHostText) {
    EXPECT_EQ(at(60, 160), host_text(0xAB05));
    EXPECT_EQ(at(89, 189), host_text(0xAB05));
}

TEST_F(HostTooltips, AFormatTextWithoutArgumentsIsShownUnchanged) {
    EXPECT_EQ(at(10, 160), "Plain text");
    EXPECT_EQ(at(0, 150), "Plain text");
}

TEST_F(HostTooltips, AFormatTextIsFilledFromItsArgumentsOverItsGroupsTextId) {
    struct FilledCase {
        double number, decimal;  // tokens 20 and 21
        const char* shown;
    };
    const FilledCase cases[] = {
        {2.9, 3.14159, "Value 2 at 0003.14 on"},
        {-2.9, -3.14159, "Value -2 at -003.14 on"},
        {0, 0, "Value 0 at 0000.00 on"},
        {1234, 98765.432, "Value 1234 at 98765.43 on"},
    };
    for (const FilledCase& filled : cases) {
        SCOPED_TRACE(filled.shown);
        host.variables().set(20, filled.number);
        host.variables().set(21, filled.decimal);
        EXPECT_EQ(at(150, 150), filled.shown);  // in the group, off its click areas
        EXPECT_EQ(at(115, 115), filled.shown);  // over one of its click areas
    }
}

TEST(TooltipsOfOtherGauges, AGaugeWithNoTooltipShowsNone) {
    Host host(KESTREL_FIXTURE_MODULE);
    host.place("Service_Log");
    EXPECT_EQ(host.tooltip("Service_Log", 5, 5), std::nullopt);
}

TEST(TooltipsOfOtherGauges, ATooltipIsShownInUtf8) {
    Host host(KESTREL_FIXTURE_MODULE);
    host.place("Heading_Tooltip");
    host.variables().set(22, 90);
    EXPECT_EQ(host.tooltip("Heading_Tooltip", 5, 5), "Heading 90\xC2\xB0");
}

TEST(HostTexts, AnIdNotInTheTableIsShownByNumber) {
    EXPECT_EQ(host_text(0xBEEF), "Text 0xBEEF");
    EXPECT_NE(host_text(0xAB05), "Text 0xAB05");
}

// ---- Format texts on their own

double two_point_nine(TooltipArgument*) { return 2.9; }
double minus_two_point_nine(TooltipArgument*) { return -2.9; }
double pi_ish(TooltipArgument*) { return 3.14159; }
const char* on_text(TooltipArgument*) { return "on"; }
const char* degrees_text(TooltipArgument*) { return "12\xB0"; }

struct FormatCase {
    const char* format;
    std::vector<TooltipArgument> arguments;
    const char* shown;
};

TEST(TooltipFormat, FillsPlaceholdersFromTheArgumentsItNames) {
    const TooltipArgument number{.number = two_point_nine};
    const TooltipArgument negative{.number = minus_two_point_nine};
    const TooltipArgument decimal{.number = pi_ish};
    const TooltipArgument text{.text = on_text};
    const FormatCase cases[] = {
        {"Plain", {}, "Plain"},
        {"", {}, ""},
        {"%1!d!", {number}, "2"},
        {"%1!d!", {negative}, "-2"},
        {"%1!07.2f!", {decimal}, "0003.14"},
        {"%1!.1f!", {negative}, "-2.9"},
        {"%1!s!", {text}, "on"},
        {"%1!s!", {{.text = degrees_text}}, "12\xB0"},  // stays Windows-1252
        {"%2!s! then %1!d!", {number, text}, "on then 2"},
        {"%1!d! and %1!d!", {number}, "2 and 2"},
        {"50% \xB0", {}, "50% \xB0"},
    };
    for (const FormatCase& format : cases) {
        SCOPED_TRACE(std::string("format \"") + format.format + "\"");
        std::vector<TooltipArgument> arguments = format.arguments;
        EXPECT_EQ(format_tooltip(format.format, static_cast<std::uint32_t>(arguments.size()),
                                 arguments.data()),
                  format.shown);
    }
}

TEST(TooltipFormat, APlaceholderThatCannotBeFilledStaysAsWritten) {
    const TooltipArgument number{.number = two_point_nine};
    const TooltipArgument text{.text = on_text};
    const FormatCase cases[] = {
        {"%1!d!", {}, "%1!d!"},                            // no arguments at all
        {"Value %3!d!", {number, number}, "Value %3!d!"},  // past the argument count
        {"%1!d", {number}, "%1!d"},                        // not closed
        {"%1!d! %2!d", {number}, "2 %2!d"},
        {"%1!d!", {text}, "%1!d!"},               // a number from a text-only argument
        {"%1!s!", {number}, "%1!s!"},             // a text from a number-only argument
        {"%1!d!", {TooltipArgument{}}, "%1!d!"},  // an argument with no callback
        {"%1!q!", {number}, "%1!q!"},             // not a conversion
    };
    for (const FormatCase& format : cases) {
        SCOPED_TRACE(std::string("format \"") + format.format + "\"");
        std::vector<TooltipArgument> arguments = format.arguments;
        EXPECT_EQ(format_tooltip(format.format, static_cast<std::uint32_t>(arguments.size()),
                                 arguments.data()),
                  format.shown);
    }
    EXPECT_EQ(format_tooltip("%1!d!", 1, nullptr), "%1!d!");
    EXPECT_EQ(format_tooltip(nullptr, 0, nullptr), "");
}

TEST(Windows1252Text, ConvertsToUtf8) {
    struct TextCase {
        const char* what;
        std::string text;
        std::string utf8;
    };
    const TextCase cases[] = {
        {"ASCII", "Heading 090", "Heading 090"},  {"empty", "", ""},
        {"degree sign", "90\xB0", "90\xC2\xB0"},  {"euro sign", "\x80", "\xE2\x82\xAC"},
        {"ellipsis", "\x85", "\xE2\x80\xA6"},     {"trade mark", "\x99", "\xE2\x84\xA2"},
        {"Y with diaeresis", "\x9F", "\xC5\xB8"}, {"e acute", "caf\xE9", "caf\xC3\xA9"},
        {"y with diaeresis", "\xFF", "\xC3\xBF"}, {"no break space", "\xA0", "\xC2\xA0"},
    };
    for (const TextCase& text : cases) {
        SCOPED_TRACE(text.what);
        EXPECT_EQ(windows1252_to_utf8(text.text), text.utf8);
    }
}

TEST(Windows1252Text, EveryByteBecomesOneWholeUtf8Character) {
    for (int byte = 1; byte < 256; ++byte) {
        SCOPED_TRACE(byte);
        std::string utf8 = windows1252_to_utf8(std::string(1, static_cast<char>(byte)));
        ASSERT_FALSE(utf8.empty());
        auto lead = static_cast<unsigned char>(utf8[0]);
        std::size_t length = lead < 0x80 ? 1 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
        EXPECT_EQ(utf8.size(), length);
        for (std::size_t i = 1; i < utf8.size(); ++i)
            EXPECT_EQ(static_cast<unsigned char>(utf8[i]) & 0xC0, 0x80);
    }
}

// Windows-1252 as Unicode publishes it (CP1252.TXT; the WHATWG index agrees
// wherever both define a byte): bytes below 0x80 and from 0xA0 are the code
// points of the same number; from 0x80 to 0x9F the table below, in which the
// five bytes the code page leaves undefined show as U+FFFD.
constexpr char32_t undefined = 0xFFFD;

char32_t published_1252(unsigned byte) {
    static constexpr char32_t from_0x80[32] = {
        0x20AC,    undefined, 0x201A, 0x0192, 0x201E, 0x2026,    0x2020, 0x2021,     // 0x80
        0x02C6,    0x2030,    0x0160, 0x2039, 0x0152, undefined, 0x017D, undefined,  // 0x88
        undefined, 0x2018,    0x2019, 0x201C, 0x201D, 0x2022,    0x2013, 0x2014,     // 0x90
        0x02DC,    0x2122,    0x0161, 0x203A, 0x0153, undefined, 0x017E, 0x0178,     // 0x98
    };
    if (byte < 0x80 || byte >= 0xA0) return byte;
    return from_0x80[byte - 0x80];
}

std::string utf8_of(char32_t code) {
    auto unit = [](char32_t bits) { return static_cast<char>(bits); };
    if (code < 0x80) return std::string(1, unit(code));
    if (code < 0x800) return {unit(0xC0 | code >> 6), unit(0x80 | (code & 0x3F))};
    return {unit(0xE0 | code >> 12), unit(0x80 | (code >> 6 & 0x3F)), unit(0x80 | (code & 0x3F))};
}

TEST(Windows1252Text, EveryByteReadsAsThePublishedCodePageSays) {
    std::string all_bytes;
    std::string all_utf8;
    for (unsigned byte = 0; byte < 256; ++byte) {
        SCOPED_TRACE(testing::Message() << "byte 0x" << std::hex << byte);
        const std::string text(1, static_cast<char>(byte));
        const std::string expected = utf8_of(published_1252(byte));
        EXPECT_EQ(windows1252_to_utf8(text), expected);
        all_bytes += text;
        all_utf8 += expected;
    }
    EXPECT_EQ(windows1252_to_utf8(all_bytes), all_utf8) << "the bytes in one text";
}

TEST(Windows1252Text, EveryCharacterOfTheCodePageWritesBackAsItsByte) {
    std::string all_bytes;
    std::string all_utf8;
    for (unsigned byte = 0; byte < 256; ++byte) {
        const char32_t code = published_1252(byte);
        if (code == undefined) continue;
        SCOPED_TRACE(testing::Message() << "byte 0x" << std::hex << byte);
        EXPECT_EQ(utf8_to_windows1252(utf8_of(code)), std::string(1, static_cast<char>(byte)));
        all_bytes += static_cast<char>(byte);
        all_utf8 += utf8_of(code);
    }
    EXPECT_EQ(utf8_to_windows1252(all_utf8), all_bytes) << "the characters in one text";
}

// What the undefined bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D read as (U+FFFD),
// and the control characters U+0080 to U+009F, are not in the code page.
TEST(Windows1252Text, CharactersTheCodePageLacksWriteBackAsQuestionMarks) {
    EXPECT_EQ(utf8_to_windows1252(utf8_of(undefined)), "?");
    for (char32_t code = 0x80; code < 0xA0; ++code) {
        SCOPED_TRACE(testing::Message() << "U+" << std::hex << static_cast<unsigned>(code));
        EXPECT_EQ(utf8_to_windows1252(utf8_of(code)), "?");
    }
}

}  // namespace
