// The fixture's Every_Kind drawn from pictures given in memory: where needles
// point, which icon image and drum cell show, what black lets through, what a
// hidden element leaves, the string's text, and the error for a missing
// bitmap. Element numbers and tokens are listed at the top of the fixture.
#include "host/render/gauge_drawing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "host/core/host.h"
#include "host/core/host_error.h"
#include "tests/render/pictures.h"

namespace {

using namespace kestrel;
using namespace kestrel::host;
using namespace kestrel::host::render;
using namespace kestrel::test;

class EveryKindPicture : public testing::Test {
protected:
    Host host{KESTREL_FIXTURE_MODULE};
    GaugeInstance& gauge = host.place("Every_Kind");
    MemoryBitmaps pictures = every_kind_pictures();
    FontLibrary fonts;

    Image draw_with(int token, double value, DrawOptions options = {}) {
        host.variables().set(token, value);
        host.update();
        return draw_gauge(gauge, pictures, fonts, options);
    }
};

double redness(Rgba pixel) {
    return pixel.r > 120 && pixel.g < 100 && pixel.b < 100 ? pixel.r / 255.0 : 0;
}

TEST_F(EveryKindPicture, TakesTheSizeOfItsBackground) {
    Image picture = draw_with(10, 0);
    EXPECT_EQ(picture.width(), 200);
    EXPECT_EQ(picture.height(), 200);
    EXPECT_EQ(gauge_picture_size(gauge, pictures).width, 200);
}

TEST_F(EveryKindPicture, NeedleTipLandsOnTheTablePointOfItsValue) {
    struct TipCase {
        double value;
        double x, y;  // where the table puts the tip
    };
    const double diagonal = 80 / std::sqrt(2.0);
    const TipCase cases[] = {
        {0, 100, 20},                          // first entry: straight up
        {50, 180, 100},                        // three o'clock
        {100, 100, 180},                       // six o'clock: the turn is clockwise
        {25, 100 + diagonal, 100 - diagonal},  // half-way along the shorter turn
        {75, 100 + diagonal, 100 + diagonal},
    };
    for (const TipCase& tip : cases) {
        SCOPED_TRACE("value " + std::to_string(tip.value));
        std::optional<Centroid> red = centroid(draw_with(10, tip.value), redness);
        ASSERT_TRUE(red);
        EXPECT_NEAR(red->x, tip.x, 1.5);
        EXPECT_NEAR(red->y, tip.y, 1.5);
    }
}

TEST_F(EveryKindPicture, NeedleShaftRunsFromThePivotAndItsBlackShowsTheDial) {
    Image picture = draw_with(10, 50);
    EXPECT_EQ(picture.at(100, 100), rgb(0xFFFFFF));  // the pivot pixel
    EXPECT_EQ(picture.at(140, 100), rgb(0xFFFFFF));
    EXPECT_EQ(picture.at(99, 100), rgb(fixture_grey));  // behind the pivot: nothing drawn
    EXPECT_EQ(picture.at(140, 98), rgb(fixture_grey));  // the needle picture's black
}

TEST_F(EveryKindPicture, IconShowsTheImageOfItsIndexAndNothingAtMinusOne) {
    struct IconCase {
        double value;
        bool failed;  // failure 5 zeroes the icon
        std::uint32_t shown;
    };
    const IconCase cases[] = {
        {-1, false, fixture_grey},
        {0, false, 0xFF00FF},
        {1, false, 0x00FFFF},
        {2.7, false, 0xFFFF00},
        {3, false, fixture_grey},  // past its three images
        {std::numeric_limits<double>::quiet_NaN(), false, fixture_grey},
        {-1, true, 0xFF00FF},
    };
    for (const IconCase& icon : cases) {
        SCOPED_TRACE("value " + std::to_string(icon.value) + (icon.failed ? ", failed" : ""));
        host.set_failure(5, icon.failed);
        Image picture = draw_with(14, icon.value);
        EXPECT_EQ(picture.at(20, 20), rgb(icon.shown));
        EXPECT_EQ(picture.at(29, 29), rgb(icon.shown));
        EXPECT_EQ(picture.at(30, 25), rgb(fixture_grey));
    }
}

TEST_F(EveryKindPicture, MovingImageShowsTheCellOfItsValueThroughItsWindow) {
    struct DrumCase {
        double token;  // the callback shows half of it, from 0 to 10
        int top_cell, bottom_cell;
    };
    const DrumCase cases[] = {
        {0, 0, 0},
        {6, 3, 3},
        {20, 10, 10},
        {7, 3, 4},  // 3.5: half of cell 3, half of 4
        {-8, 0, 0},
        {100, 10, 10},  // held at the ends
        {std::numeric_limits<double>::quiet_NaN(), 0, 0},
    };
    for (const DrumCase& drum : cases) {
        SCOPED_TRACE("token 17 = " + std::to_string(drum.token));
        Image picture = draw_with(17, drum.token);
        EXPECT_EQ(picture.at(63, 61), rgb(drum_cell(drum.top_cell)));
        EXPECT_EQ(picture.at(63, 68), rgb(drum_cell(drum.bottom_cell)));
        EXPECT_EQ(picture.at(60, 65), rgb(fixture_grey));  // the window's black column
        EXPECT_EQ(picture.at(63, 59), rgb(fixture_grey));  // above the window
        EXPECT_EQ(picture.at(63, 70), rgb(fixture_grey));  // below it
    }
}

TEST_F(EveryKindPicture, SliderMovesByValueTimesScale) {
    Image picture = draw_with(13, 10);  // x scale 2
    EXPECT_EQ(picture.at(20, 1), rgb(0x0000FF));
    EXPECT_EQ(picture.at(23, 3), rgb(0x0000FF));
    EXPECT_EQ(picture.at(24, 1), rgb(fixture_grey));
    EXPECT_EQ(picture.at(19, 1), rgb(fixture_grey));
}

TEST_F(EveryKindPicture, BackgroundIsOpaqueAndLaterPicturesKeepBlackTransparent) {
    Image picture = draw_with(10, 0);
    EXPECT_EQ(picture.at(155, 15), (Rgba{0, 0, 0, 255}));  // the background's own black
    EXPECT_EQ(picture.at(0, 199), rgb(glass_green));       // the glass frame lies on top
    EXPECT_EQ(picture.at(199, 150), rgb(glass_green));
    EXPECT_EQ(picture.at(180, 150), rgb(fixture_grey));  // through the glass's black
}

TEST_F(EveryKindPicture, HiddenElementLeavesWhatLiesUnderIt) {
    host.set_failure(6, true);  // hides the glass
    Image picture = draw_with(10, 0);
    EXPECT_EQ(picture.at(199, 150), rgb(fixture_grey));
}

TEST_F(EveryKindPicture, StringShowsItsTextCentredInItsBox) {
    auto white = [](Rgba pixel) { return pixel.r > 200 && pixel.g > 200 && pixel.b > 200; };
    Image picture = draw_with(12, 123);  // "123°" in white, box (10, 60) 50 x 20
    EXPECT_GT(count_pixels(picture, 10, 60, 50, 20, white), 30);
    int left = 60, right = 9;
    for (int x = 10; x < 60; ++x) {
        if (count_pixels(picture, x, 60, 1, 20, white) == 0) continue;
        left = std::min(left, x);
        right = std::max(right, x);
    }
    EXPECT_NEAR(left - 10, 59 - right, 3) << "text from x " << left << " to " << right;

    host.set_failure(4, true);  // hides the string
    EXPECT_EQ(count_pixels(draw_with(12, 123), 10, 60, 50, 20, white), 0);
}

TEST_F(EveryKindPicture, NightDarkensWhatIsNotLuminous) {
    Image picture = draw_with(14, 0, {.night = true});
    Rgba dimmed = picture.at(5, 100);
    EXPECT_NEAR(dimmed.r, 0x40 * night_brightness, 1);
    EXPECT_EQ(picture.at(25, 25), (Rgba{77, 0, 77, 255}));  // magenta at 0.3
}

TEST_F(EveryKindPicture, MissingBitmapIsAnErrorNamingGaugeElementAndId) {
    struct MissingCase {
        std::int32_t id;
        const char* message;
    };
    const MissingCase cases[] = {
        {231, "Every_Kind, element 9 (a moving image): bitmap 231 is not among the pictures given"},
        // The third image of an icon showing none at the moment.
        {202, "Every_Kind, element 6 (an icon): bitmap 202 is not among the pictures given"},
        {100, "Every_Kind, element 1 (a static image): bitmap 100 is not among the pictures given"},
    };
    for (const MissingCase& missing : cases) {
        SCOPED_TRACE(missing.id);
        MemoryBitmaps partial = every_kind_pictures();
        partial.remove(missing.id);
        host.update();
        try {
            draw_gauge(gauge, partial, fonts);
            ADD_FAILURE() << "drew without bitmap " << missing.id;
        } catch (const HostError& error) {
            EXPECT_EQ(std::string(error.what()), missing.message);
        }
    }
}

TEST(GaugeDrawing, ModuleWithoutTheBitmapNamesTheModuleFile) {
    Host host(KESTREL_FIXTURE_MODULE);
    GaugeInstance& gauge = host.place("Every_Kind");
    host.update();
    ModuleBitmaps bitmaps(host.module().resource_handle(), host.module().path());
    FontLibrary fonts;
    try {
        draw_gauge(gauge, bitmaps, fonts);
        ADD_FAILURE() << "drew a gauge whose module has no bitmaps";
    } catch (const HostError& error) {
        EXPECT_EQ(
            std::string(error.what()),
            "Every_Kind, element 1 (a static image): bitmap 100 is not in " + host.module().path());
    }
}

TEST(GaugeDrawing, RefusesAGaugeThatWasNeverUpdated) {
    Host host(KESTREL_FIXTURE_MODULE);
    MemoryBitmaps pictures = every_kind_pictures();
    FontLibrary fonts;
    EXPECT_THROW(draw_gauge(host.place("Every_Kind"), pictures, fonts), HostError);
}

}  // namespace
