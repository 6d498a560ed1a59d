// The registration placard driven through the host: the mark it shows on
// every update, the colour and font set at installation, and what the
// module keeps between installations.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "host/core/host.h"

namespace {

using namespace kestrel;
using namespace kestrel::host;

constexpr std::uint32_t white = 0xFFFFFF;

std::string hex(std::uint32_t colour) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%06X", colour);
    return text;
}

std::string traced(const std::optional<std::string>& text) {
    return text ? "\"" + *text + "\"" : "no text";
}

// Each test starts from the module as loaded. The module keeps its state
// while any host holds it, so a test never has two hosts at once: reload()
// drops the host and loads the module anew.
class Registration : public testing::Test {
protected:
    Host& host() {
        if (!host_) host_.emplace(KESTREL_MODULE);
        return *host_;
    }
    Host& reload() {
        host_.reset();
        host_.emplace(KESTREL_MODULE);
        return *host_;
    }

    // The string element, element 2, of a placed placard.
    static StringElement& mark(GaugeInstance& placed) {
        return *reinterpret_cast<StringElement*>(placed.elements.at(1).element);
    }
    static std::string font(GaugeInstance& placed) { return mark(placed).font_face; }
    static std::uint32_t colour(GaugeInstance& placed) { return mark(placed).text_colour; }
    // The mark shown after the last update.
    static const std::string& shown(GaugeInstance& placed) { return placed.elements.at(1).text; }
    // The instance's parameter text as the gauge now holds it.
    static std::string text_of(GaugeInstance& placed) { return placed.parameters.data(); }

private:
    std::optional<Host> host_;
};

TEST_F(Registration, IsAStripWithASevenCharacterMarkInWhiteArial) {
    GaugeInstance& placed = host().place("Registration");
    host().update();
    EXPECT_EQ(placed.header->default_width_mm, 150);
    ASSERT_EQ(placed.elements.size(), 2u);
    EXPECT_EQ(placed.elements[0].element->kind, ElementKind::static_image);
    EXPECT_EQ(placed.elements[0].element->bitmap, 40);
    ASSERT_EQ(placed.elements[1].element->kind, ElementKind::string);
    EXPECT_EQ(placed.elements[1].depth, 2) << "the mark is drawn over the strip";
    EXPECT_EQ(mark(placed).char_count, 7);
    EXPECT_EQ(hex(colour(placed)), hex(white));
    EXPECT_EQ(font(placed), "Arial");
    EXPECT_EQ(shown(placed), "N700MS");
    EXPECT_TRUE(host().events().empty());
}

struct MarkCase {
    std::optional<std::string> text;
    const char* shown;
};

TEST_F(Registration, ShowsTheMarkAfterALeadingTUpToTheFirstBlank) {
    const MarkCase cases[] = {
        {std::nullopt, "N700MS"},
        {"", "N700MS"},
        {"tF-ABCD", "F-ABCD"},
        {"tN123 fCourier", "N123"},
        {"tF-ABCD r255 g0 b0", "F-ABCD"},
        {"tF_ABC", "F ABC"},  // every "_" is shown as a blank
        {"t_A_B_C", " A B C"},
        {"tF/AB_C", "F/AB_C"},  // an "_" after a comment character stays
        {"tA_B#C_D", "A B#C_D"},
        {"tF/A B", "F/A B"},         // and so does a blank: it ends nothing
        {"tABCDEFGHIJ", "ABCDEFG"},  // cut to seven characters
        {"tAB_DEFGH_J", "AB DEFG"},
        {"tABCDEFG", "ABCDEFG"},
        {"t", ""},
        {"t ", ""},
        {" tF-ABCD", "N700MS"},  // the t must be the very first character
        {"xtF-ABCD", "N700MS"},
        {"TF-ABCD", "N700MS"},
        {"r0 tF-ABCD", "N700MS"},
        {"#tF-ABCD", "N700MS"},
        {"tt", "t"},
    };
    for (const MarkCase& mark_case : cases) {
        SCOPED_TRACE(traced(mark_case.text));
        Host& fresh = reload();
        GaugeInstance& placed = fresh.place("Registration", mark_case.text);
        fresh.update();
        EXPECT_EQ(shown(placed), mark_case.shown);
        fresh.update();
        EXPECT_EQ(shown(placed), mark_case.shown) << "the same on every update";
    }
}

// Every update reads the instance's own text.
TEST_F(Registration, EachPlacardShowsItsOwnMark) {
    GaugeInstance& first = host().place("Registration", "tF-AAAA");
    GaugeInstance& second = host().place("Registration", "tG_BBBB");
    GaugeInstance& third = host().place("Registration");
    host().update();
    EXPECT_EQ(shown(first), "F-AAAA");
    EXPECT_EQ(shown(second), "G BBBB");
    EXPECT_EQ(shown(third), "N700MS");
}

struct StyleCase {
    std::optional<std::string> text;
    std::uint32_t colour;
    const char* font;
};

// Each case on a freshly loaded module, whose colour starts white.
TEST_F(Registration, InstallationReadsColourAndFontAfterTheFirstBlank) {
    const StyleCase cases[] = {
        {std::nullopt, white, "Arial"},
        {"tF-ABCD", white, "Arial"},
        {"tF-ABCD r255 g0 b0 fCourier New", 0x0000FF, "Courier New"},
        {"tF-ABCD r12 g34 b56", 0x38220C, "Arial"},
        {"tF-ABCD b0 g0 r0", 0x000000, "Arial"},
        {"tF-ABCD g128", 0xFF80FF, "Arial"},  // a missing key keeps its byte
        {"tF-ABCD r0", 0xFFFF00, "Arial"},
        {"tF-ABCD b0", 0x00FFFF, "Arial"},
        {"tF-ABCD r300 g-1 b7", 0x07FFFF, "Arial"},  // out of range: 255
        {"tF-ABCD r256 g255 b0", 0x00FFFF, "Arial"},
        {"tF-ABCD r99999999999999999999 g-99999999999999999999 b0", 0x00FFFF, "Arial"},
        {"tF-ABCD r+5 g 6 b0", 0x000605, "Arial"},
        {"tF-ABCD r", 0xFFFF00, "Arial"},                    // no digits: 0
        {"tF-ABCD fCourier r0 g0", white, "Courier r0 g0"},  // after the f: all font
        {"tF-ABCD r0 # g0", 0xFFFF00, "Arial"},              // a comment hides what follows
        {"tF-ABCD r0 # fCourier", 0xFFFF00, "Arial"},
        {"tF-ABCD # r0", white, "Arial"},
        {"tF/ABCD r0 fCourier", white, "Arial"},  // no blank outside a comment: nothing
        {"tF-ABCD", white, "Arial"},
        {"tr0g0b0fCourier", white, "Arial"},        // no blank at all: nothing
        {" tF-ABCD r0 fTimes", 0xFFFF00, "Times"},  // a leading blank is the first blank
        {"tF-ABCD f", white, ""},
        {"tF-ABCD f Courier", white, " Courier"},
        {"tR0 G0 B0 FTIMES", white, "Arial"},  // keys are lower case
        {"tF-ABCD  r0", 0xFFFF00, "Arial"},
    };
    for (const StyleCase& style : cases) {
        SCOPED_TRACE(traced(style.text));
        Host& fresh = reload();
        GaugeInstance& placed = fresh.place("Registration", style.text);
        fresh.update();
        EXPECT_EQ(hex(colour(placed)), hex(style.colour));
        EXPECT_EQ(font(placed), style.font);
    }
}

TEST_F(Registration, TheMarkIsReadEvenWhereTheColourIsNot) {
    GaugeInstance& placed = host().place("Registration", " tF-ABCD r0 g0");
    host().update();
    EXPECT_EQ(shown(placed), "N700MS");
    EXPECT_EQ(hex(colour(placed)), hex(0xFF0000));
}

// The font face holds 31 characters and its terminator; a longer name is cut
// and the fields after it stay as declared.
TEST_F(Registration, ALongFontNameIsCutToThirtyOneCharacters) {
    const std::string name(100, 'W');
    GaugeInstance& placed = host().place("Registration", "tF-ABCD r0 f" + name);
    host().update();
    StringElement& string = mark(placed);
    EXPECT_EQ(std::string(string.font_face), name.substr(0, 31));
    EXPECT_EQ(string.font_face[31], '\0');
    EXPECT_EQ(string.font_weight, 400);
    EXPECT_EQ(string.charset, 1);
    EXPECT_EQ(string.draw_flags, 0x25u);
    EXPECT_EQ(string.char_count, 7);
    EXPECT_EQ(hex(string.text_colour), hex(0xFFFF00));
    EXPECT_EQ(shown(placed), "F-ABCD");
}

TEST_F(Registration, AFontNameOfThirtyOneCharactersIsKeptWhole) {
    const std::string name = "Bitstream Vera Sans Mono Oblique";  // 32 characters
    GaugeInstance& placed = host().place("Registration", "tX f" + name.substr(0, 31));
    EXPECT_EQ(font(placed), name.substr(0, 31));
}

// The f and everything after it are cut from the instance's text, so the
// font is read at the first installation of that text only.
TEST_F(Registration, InstallationCutsTheTextAtTheF) {
    GaugeInstance& first = host().place("Registration", "tN123 r0 fCourier");
    EXPECT_EQ(text_of(first), "tN123 r0 ");
    host().update();
    EXPECT_EQ(shown(first), "N123");

    GaugeInstance& second = host().place("Registration", "tN456 fTimes");
    EXPECT_EQ(font(second), "Times");

    // The first instance installed again: its text no longer names a font,
    // so the font the second set stays.
    host().request("Registration", Service::install);
    EXPECT_EQ(font(first), "Times");
    EXPECT_EQ(text_of(first), "tN123 r0 ");
    host().update();
    EXPECT_EQ(shown(first), "N123");
    EXPECT_EQ(shown(second), "N456");
}

TEST_F(Registration, TheTextIsNotCutWithoutAnF) {
    GaugeInstance& placed = host().place("Registration", "tN123 r0 g0 # fCourier");
    EXPECT_EQ(text_of(placed), "tN123 r0 g0 # fCourier");
}

// Colour and font belong to the module, not to an instance: they stay from
// one installation to the next while the module is loaded.
TEST_F(Registration, ColourAndFontStayBetweenInstallations) {
    host().place("Registration", "tN123 r0 fCourier");
    host().remove("Registration");

    GaugeInstance& again = host().place("Registration", "tN456 g0");
    host().update();
    EXPECT_EQ(shown(again), "N456");
    EXPECT_EQ(font(again), "Courier");
    EXPECT_EQ(hex(colour(again)), hex(0xFF0000)) << "red from the first, green from this one";

    GaugeInstance& plain = host().place("Registration");
    host().update();
    EXPECT_EQ(shown(plain), "N700MS");
    EXPECT_EQ(font(plain), "Courier");
    EXPECT_EQ(hex(colour(plain)), hex(0xFF0000));
}

TEST_F(Registration, AReloadedModuleStartsWhiteInArial) {
    GaugeInstance& dark = host().place("Registration", "tN123 r0 g0 b0 fCourier");
    EXPECT_EQ(hex(colour(dark)), hex(0x000000));
    GaugeInstance& placed = reload().place("Registration");
    EXPECT_EQ(hex(colour(placed)), hex(white));
    EXPECT_EQ(font(placed), "Arial");
}

}  // namespace
