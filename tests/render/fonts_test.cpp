// The fonts the host draws text with: the faces the gauges name found among
// the installed fonts, and a sans-serif font for everything else.
#include "host/render/fonts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "tests/render/pictures.h"

namespace {

using namespace kestrel::host::render;
using kestrel::test::count_pixels;

TEST(Fonts, GaugeFacesAreDrawnWithTheirInstalledCounterparts) {
    struct FaceCase {
        const char* face;
        bool bold;
        const char* family;
    };
    const FaceCase cases[] = {
        {"Arial", false, "Liberation Sans"},
        {"arial ", true, "Liberation Sans"},
        {"Quartz", false, "DSEG7 Classic"},
        {"Quartz", true, "DSEG7 Classic"},
    };
    FontLibrary fonts;
    for (const FaceCase& face : cases) {
        SCOPED_TRACE(std::string(face.face) + (face.bold ? " bold" : ""));
        FontChoice choice = fonts.choose(face.face, face.bold);
        EXPECT_EQ(choice.family, face.family);
        EXPECT_EQ(choice.bold, face.bold) << choice.style;
        EXPECT_TRUE(std::ifstream(choice.file).good()) << choice.file;
    }
}

TEST(Fonts, UnknownFaceFallsBackToAnInstalledSansSerifFont) {
    FontLibrary fonts;
    FontChoice choice = fonts.choose("No Such Face 123", false);
    EXPECT_TRUE(std::ifstream(choice.file).good()) << choice.file;
    EXPECT_NE(choice.family.find("Sans"), std::string::npos) << choice.family;
}

TEST(Fonts, TextStaysInsideItsBoxAndFollowsItsFlags) {
    enum class Place { left, centre, right };
    struct FlagCase {
        std::uint32_t flags;
        Place place;
    };
    const FlagCase cases[] = {
        {0, Place::left},
        {TextFlag::centre | TextFlag::middle, Place::centre},
        {TextFlag::right, Place::right},
    };
    auto inked = [](Rgba p) { return p.a > 0; };
    for (const FlagCase& flag : cases) {
        SCOPED_TRACE(flag.flags);
        FontLibrary fonts;
        Image target(200, 60);
        fonts.draw_text(target, {.x = 20,
                                 .y = 20,
                                 .width = 120,
                                 .height = 20,
                                 .text = "88:88",
                                 .face = "Quartz",
                                 .flags = flag.flags});
        EXPECT_EQ(count_pixels(target, 0, 0, 200, 20, inked), 0);
        EXPECT_EQ(count_pixels(target, 0, 40, 200, 20, inked), 0);
        EXPECT_EQ(count_pixels(target, 0, 0, 20, 60, inked), 0);
        EXPECT_EQ(count_pixels(target, 140, 0, 60, 60, inked), 0);
        int first = 120, last = -1;  // ink columns inside the box
        for (int x = 0; x < 120; ++x) {
            if (count_pixels(target, 20 + x, 20, 1, 20, inked) == 0) continue;
            first = std::min(first, x);
            last = std::max(last, x);
        }
        ASSERT_GT(last - first, 30);
        switch (flag.place) {
        case Place::left:
            EXPECT_LE(first, 3);
            break;
        case Place::centre:
            EXPECT_NEAR(first, 119 - last, 3);
            break;
        case Place::right:
            EXPECT_GE(last, 116);
            break;
        }
    }
}

}  // namespace
