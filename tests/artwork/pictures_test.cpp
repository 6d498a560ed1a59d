// The module's pictures that are chosen by a value: a digit drum's cells, the
// images of a switch or lever in each of its positions, a lamp dark and lit.
// Each is told apart from its neighbours the way the gauges use them, so that
// a strip with a cell too many or two images in the wrong order is caught.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/core/bitmap.h"
#include "host/core/module_file.h"

namespace {

using namespace kestrel;
using namespace kestrel::host;

class ModulePictures : public testing::Test {
protected:
    ModuleFile module{KESTREL_MODULE};

    const Bitmap& picture(std::uint16_t id) {
        auto found = cache_.find(id);
        if (found == cache_.end()) {
            std::optional<Bitmap> loaded = load_module_bitmap(module.resource_handle(), id);
            if (!loaded) throw std::runtime_error("no bitmap " + std::to_string(id));
            found = cache_.emplace(id, std::move(*loaded)).first;
        }
        return found->second;
    }

private:
    std::map<std::uint16_t, Bitmap> cache_;
};

// ------------------------------------------------------------ digit drums

// Cell k of a strip whose cells are `height` rows high.
std::vector<std::uint32_t> cell(const Bitmap& strip, int k, int height) {
    std::vector<std::uint32_t> pixels;
    for (int y = k * height; y < (k + 1) * height; ++y)
        for (int x = 0; x < strip.info.width; ++x) pixels.push_back(strip.at(x, y));
    return pixels;
}

struct DrumCase {
    std::uint16_t strip;
    int cells;  // values 0 to cells - 1 (a drum of eleven ends on 0 again)
};

TEST_F(ModulePictures, DigitDrumsHaveOneCellPerValueTheHeightOfTheirWindow) {
    const DrumCase drums[] = {{3030, 11}, {3120, 11}, {3210, 11}, {2430, 11}, {3040, 2}, {3130, 4}};
    for (const DrumCase& drum : drums) {
        SCOPED_TRACE("strip " + std::to_string(drum.strip));
        const Bitmap& strip = picture(drum.strip);
        const Bitmap& window = picture(static_cast<std::uint16_t>(drum.strip + 1));
        const int height = window.info.height;
        ASSERT_EQ(strip.info.height, drum.cells * height);
        ASSERT_EQ(strip.info.width, window.info.width);
        // The whole window shows its drum.
        for (std::uint32_t pixel : window.pixels) EXPECT_NE(pixel & 0xFFFFFF, 0u);
        const int digits = std::min(drum.cells, 10);
        for (int a = 0; a < digits; ++a)
            for (int b = a + 1; b < digits; ++b)
                EXPECT_NE(cell(strip, a, height), cell(strip, b, height))
                    << "cells " << a << " and " << b << " look alike";
        if (drum.cells == 11) {
            EXPECT_EQ(cell(strip, 10, height), cell(strip, 0, height));
        }
    }
}

TEST_F(ModulePictures, ChannelEndingsDrumReadsItsEndingsAtTheirDigitsAndADashBetween) {
    const Bitmap& strip = picture(3150);
    const int height = picture(3151).info.height;
    ASSERT_EQ(strip.info.height, 11 * height);
    const int endings[] = {0, 2, 5, 7};  // 00, 25, 50, 75
    const int dashes[] = {1, 3, 4, 6, 8, 9};
    for (int a : endings) {
        for (int b : endings)
            if (a < b) {
                EXPECT_NE(cell(strip, a, height), cell(strip, b, height)) << a << " " << b;
            }
        EXPECT_NE(cell(strip, a, height), cell(strip, 1, height)) << a;
    }
    for (int k : dashes) EXPECT_EQ(cell(strip, k, height), cell(strip, 1, height)) << k;
    EXPECT_EQ(cell(strip, 10, height), cell(strip, 0, height));
}

// ------------------------------------------------- switches and levers

// The centre of what an image draws, as an offset from the picture's middle:
// where it is not black (a keyed lever over its base), where it differs from
// a reference image (whole pictures of a switch), or where it is white (the
// index line of a rotary knob).
struct Offset {
    double x = 0, y = 0;
    int pixels = 0;
};

enum class Drawn { not_black, differs, white };

Offset where_drawn(const Bitmap& image, Drawn how, const Bitmap* reference = nullptr) {
    Offset at;
    for (int y = 0; y < image.info.height; ++y) {
        for (int x = 0; x < image.info.width; ++x) {
            std::uint32_t p = image.at(x, y) & 0xFFFFFF;
            bool drawn = how == Drawn::not_black ? p != 0
                         : how == Drawn::differs ? p != (reference->at(x, y) & 0xFFFFFF)
                                                 : (p >> 16 & 0xFF) >= 200 &&
                                                       (p >> 8 & 0xFF) >= 200 && (p & 0xFF) >= 200;
            if (!drawn) continue;
            at.x += x + 0.5 - image.info.width / 2.0;
            at.y += y + 0.5 - image.info.height / 2.0;
            ++at.pixels;
        }
    }
    if (at.pixels) {
        at.x /= at.pixels;
        at.y /= at.pixels;
    }
    return at;
}

struct LeverPair {
    const char* what;
    std::uint16_t first, second;  // first up (or left), second down (or right)
    std::uint16_t reference;      // 0: keyed images, black around the lever
    bool vertical;
};

TEST_F(ModulePictures, EachPositionImageShowsItsLeverTowardsThatPosition) {
    const LeverPair pairs[] = {
        {"toggle switch on, off", 4031, 4030, 0, true},
        {"cowl flap toggle up, down", 492, 491, 490, true},
        {"master switch battery and generator, battery", 4362, 4361, 4360, true},
        {"radio altimeter switch on, off", 2091, 2090, 0, true},
        {"upright selector VOR 1, ADF", 340, 341, 0, true},
        {"level selector VOR 1, ADF", 360, 361, 0, false},
        {"fuel display selector left, right", 3301, 3302, 0, false},
        {"gear lever up, down", 3490, 3491, 0, true},
        {"canopy handle closed, open", 4320, 4321, 0, true},
        {"tail hook handle up, down", 4390, 4391, 0, true},
    };
    for (const LeverPair& c : pairs) {
        SCOPED_TRACE(c.what);
        const Drawn how = c.reference ? Drawn::differs : Drawn::not_black;
        const Bitmap* reference = c.reference ? &picture(c.reference) : nullptr;
        Offset first = where_drawn(picture(c.first), how, reference);
        Offset second = where_drawn(picture(c.second), how, reference);
        ASSERT_GT(first.pixels, 10);
        ASSERT_GT(second.pixels, 10);
        if (c.vertical) {
            EXPECT_LT(first.y + 3, second.y);
        } else {
            EXPECT_LT(first.x + 3, second.x);
        }
    }
}

TEST_F(ModulePictures, RotaryKnobsPointAtTheirPositions) {
    struct KnobCase {
        const char* what;
        std::uint16_t image;
        double degrees;  // where the position is painted, clockwise from three o'clock
    };
    const KnobCase knobs[] = {
        {"magnetos at OFF", 4010, -20},      {"magnetos at R", 4011, 45},
        {"magnetos at L", 4012, 135},        {"magnetos at BOTH", 4013, 200},
        {"ADF selector at OFF", 3250, 186},  {"ADF selector at ON", 3252, 270},
        {"ADF selector at TONE", 3253, 326}, {"IFF knob at OFF", 2440, 200},
        {"IFF knob at ON", 2441, 320},
    };
    for (const KnobCase& knob : knobs) {
        SCOPED_TRACE(knob.what);
        Offset index = where_drawn(picture(knob.image), Drawn::white);
        ASSERT_GT(index.pixels, 5);
        double angle = std::atan2(index.y, index.x) * 180 / 3.14159265358979;
        EXPECT_LT(std::abs(std::remainder(angle - knob.degrees, 360.0)), 12.0) << angle;
    }
}

TEST_F(ModulePictures, TheMiddlePositionsShowTheLeverInTheMiddle) {
    // The images the spring-loaded selectors return to, and the cowl flap
    // switch at rest: the lever stands out of the panel at the middle.
    for (std::uint16_t id : {3300, 490}) {
        SCOPED_TRACE(id);
        Offset at = where_drawn(picture(id), Drawn::not_black);
        ASSERT_GT(at.pixels, 10);
        EXPECT_LT(std::hypot(at.x, at.y), 1.5);
    }
}

// ------------------------------------------------------------------ lamps

// The mean brightness (0 to 255) of a rectangle of a picture.
double brightness(const Bitmap& image, int x0, int y0, int width, int height) {
    double sum = 0;
    for (int y = y0; y < y0 + height; ++y)
        for (int x = x0; x < x0 + width; ++x) {
            std::uint32_t p = image.at(x, y);
            sum += 0.3 * (p >> 16 & 0xFF) + 0.59 * (p >> 8 & 0xFF) + 0.11 * (p & 0xFF);
        }
    return sum / (width * height);
}

double brightness(const Bitmap& image) {
    return brightness(image, 0, 0, image.info.width, image.info.height);
}

TEST_F(ModulePictures, LampsLightUpFromTheirDarkPicture) {
    struct LampCase {
        const char* what;
        std::uint16_t dark, lit;
    };
    const LampCase lamps[] = {
        {"gear down light", 4060, 4070},
        {"generator light", 4330, 4340},
        {"low fuel light", 3090, 3091},
        {"speed brake light", 2490, 2491},
        {"speed brake light, bright", 2491, 2492},
        {"flaps light", 4040, 4050},
        {"clock setting light", 3470, 3471},
    };
    for (const LampCase& lamp : lamps) {
        SCOPED_TRACE(lamp.what);
        EXPECT_GT(brightness(picture(lamp.lit)), brightness(picture(lamp.dark)) + 20);
    }
}

TEST_F(ModulePictures, FlapsLightGrowsBrighterImageByImage) {
    for (std::uint16_t id = 4050; id < 4055; ++id) {
        SCOPED_TRACE(id);
        EXPECT_GT(brightness(picture(static_cast<std::uint16_t>(id + 1))),
                  brightness(picture(id)) + 3);
    }
}

TEST_F(ModulePictures, PressToTestLensesAreLitOverTheDarkLensOfTheirPanel) {
    // The lit lens (32 x 32) lies at (41, 64) of its 113 x 113 panel.
    for (auto [panel, lens] : {std::pair<std::uint16_t, std::uint16_t>{4080, 4081}, {4440, 4441}}) {
        SCOPED_TRACE(lens);
        const Bitmap& lit = picture(lens);
        ASSERT_EQ(lit.info.width, 32);
        EXPECT_GT(brightness(lit, 8, 8, 16, 16),
                  brightness(picture(panel), 41 + 8, 64 + 8, 16, 16) + 60);
    }
}

}  // namespace
