// Pictures brought to another size (scale()): averaged where they
// shrink, interpolated where they grow, placed at a fraction of a pixel, and
// going on outward past the gauge's edge instead of fading there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <limits>
#include <string>

#include "host/core/host_error.h"
#include "host/render/picture_drawing.h"

namespace {

using namespace kestrel::host::render;

Surface grey_levels(int width, int height, const std::function<std::uint8_t(int, int)>& level) {
    Image image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint8_t v = level(x, y);
            image.at(x, y) = {v, v, v, 255};
        }
    return Surface(std::move(image));
}

TEST(PictureScaling, AveragesWhereItShrinksAndInterpolatesWhereItGrows) {
    struct Case {
        const char* what;
        int width, height;
        std::function<std::uint8_t(int, int)> level;
        double sx, sy, phase_x, phase_y;
        Edges edges;
        int out_width, out_height;
        // Each pixel of the result, or -1 for "not looked at".
        std::function<int(int, int)> expected_level;
        std::function<int(int, int)> expected_alpha;
        int tolerance;
    };
    const Edges own{0, 0, 30, 30};
    const Case cases[] = {
        {"a flat background shrunk stays flat to its edges", 30, 30,
         [](int, int) { return std::uint8_t(140); }, 2.0 / 3, 2.0 / 3, 0, 0, own, 20, 20,
         [](int, int) { return 140; }, [](int, int) { return 255; }, 0},
        {"a picture inside the gauge fades at its rim", 30, 30,
         [](int, int) { return std::uint8_t(140); }, 2.0 / 3, 2.0 / 3, 0.5, 0.5, Edges{}, 21, 21,
         [](int, int) { return -1; },
         [](int x, int y) { return x == 0 || y == 0 || x == 20 || y == 20 ? -2 : 255; }, 0},
        {"one at the gauge's left edge goes on past it, and fades at its right", 30, 30,
         [](int, int) { return std::uint8_t(140); }, 2.0 / 3, 2.0 / 3, 0.5, 0,
         Edges{0, -100, 1000, 1000}, 21, 20, [](int, int) { return -1; },
         [](int x, int y) {
             if (x == 20) return -2;
             return x == 0 && y > 0 && y < 19 ? 255 : -1;
         },
         0},
        {"fine stripes shrunk to a third are their average", 30, 30,
         [](int x, int) { return std::uint8_t(x % 3 ? 15 : 255); }, 1.0 / 3, 1.0 / 3, 0, 0,
         Edges{0, 0, 30, 30}, 10, 10,
         // (the first and last columns take their edge's pixel again from beyond)
         [](int x, int) { return x == 0 || x == 9 ? -1 : 95; }, [](int, int) { return 255; }, 1},
        {"two pixels grown to four are interpolated between them", 2, 1,
         [](int x, int) { return std::uint8_t(x ? 255 : 0); }, 2, 2, 0, 0, Edges{0, 0, 2, 1}, 4, 2,
         [](int x, int) {
             return x == 0 ? 0 : x == 1 ? 64 : x == 2 ? 191 : 255;
         },
         [](int, int) { return 255; }, 1},
        {"halved across and kept down, each row's pairs of columns are averaged", 4, 2,
         [](int x, int y) { return std::uint8_t((x == 1 ? 200 : 0) + 40 * y); }, 0.5, 1, 0, 0,
         Edges{0, 0, 4, 2}, 2, 2, [](int x, int y) { return (x == 0 ? 100 : 0) + 40 * y; },
         [](int, int) { return 255; }, 1},
        {"a line moved by half a pixel is shared between two", 8, 4,
         [](int x, int) { return std::uint8_t(x == 4 ? 200 : 0); }, 1, 1, 0.5, 0,
         Edges{-100, 0, 100, 4}, 9, 4,
         [](int x, int) { return x == 4 || x == 5   ? 100
                                 : x == 0 || x == 8 ? -1
                                                    : 0; },
         [](int, int) { return -1; }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Surface from = grey_levels(c.width, c.height, c.level);
        const Surface to = scale(from, c.sx, c.sy, c.phase_x, c.phase_y, c.edges);
        ASSERT_EQ(to.width(), c.out_width);
        ASSERT_EQ(to.height(), c.out_height);
        for (int y = 0; y < to.height(); ++y)
            for (int x = 0; x < to.width(); ++x) {
                const Rgba p = to.image().at(x, y);
                const std::string at = std::to_string(x) + "," + std::to_string(y);
                if (const int level = c.expected_level(x, y); level >= 0) {
                    EXPECT_LE(std::abs(p.r - level), c.tolerance) << at << ": " << int(p.r);
                }
                const int alpha = c.expected_alpha(x, y);
                if (alpha >= 0) {
                    EXPECT_EQ(p.a, alpha) << at;
                } else if (alpha == -2) {
                    EXPECT_LT(p.a, 250) << at << ": the rim fades";
                }
            }
    }
}

TEST(PictureScaling, RefusesAScaleThatIsNoScale) {
    const Surface from = grey_levels(4, 4, [](int, int) { return std::uint8_t(9); });
    for (double bad : {0.0, -1.0, std::numeric_limits<double>::infinity(),
                       std::numeric_limits<double>::quiet_NaN()})
        EXPECT_THROW(scale(from, bad, 1, 0, 0), kestrel::host::HostError) << bad;
}

// Pictures laid over turned and shrunk (a needle, a card: composite with
// `smooth`): a flat picture keeps its level inside and is laid over the target
// as it covers it and as the mask lets it; a small spot lands where it is
// placed to a fraction of a pixel.
TEST(PictureTurning, AShrunkTurnedPictureKeepsItsLevelsAndLiesWhereItIsPlaced) {
    const Affine half_turned = Affine::translation(32, 32)
                                   .after(Affine::rotation(30))
                                   .after(Affine::scaling(0.5, 0.5))
                                   .after(Affine::translation(-20, -20));
    struct Case {
        const char* what;
        Rgba picture;  // the whole 40 x 40 picture, premultiplied
        int mask;      // the mask's coverage, or -1 for none
        int centre;    // the level at the centre, over a target of level 50
    };
    const Case cases[] = {
        {"opaque", {200, 200, 200, 255}, -1, 200},
        {"half covered", {100, 100, 100, 128}, -1, 125},
        {"through a mask of half coverage", {200, 200, 200, 255}, 128, 125},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Surface target(Image(64, 64, Rgba{50, 50, 50, 255}));
        const Surface picture(Image(40, 40, c.picture));
        const Surface mask(Image(64, 64, Rgba{0, 0, 0, static_cast<std::uint8_t>(c.mask)}));
        composite(target, {.source = &picture,
                           .to_target = half_turned,
                           .clip = {0, 0, 64, 64},
                           .mask = c.mask >= 0 ? &mask : nullptr,
                           .smooth = true});
        for (auto [x, y] : {std::pair{32, 32}, {28, 35}, {36, 30}}) {
            const Rgba p = target.image().at(x, y);
            EXPECT_LE(std::abs(p.g - c.centre), 1) << x << "," << y << ": " << int(p.g);
            EXPECT_EQ(p.a, 255);
        }
        for (auto [x, y] : {std::pair{2, 2}, {61, 61}, {2, 61}, {61, 2}})
            EXPECT_EQ(target.image().at(x, y), (Rgba{50, 50, 50, 255})) << x << "," << y;
    }
    // A 4 x 4 spot at the middle of a 40 x 40 picture, shrunk to half and
    // turned, moved by fractions of a pixel: the middle of its coverage
    // moves with it.
    Image spot(40, 40);
    spot.fill(18, 18, 4, 4, {255, 255, 255, 255});
    const Surface dot(std::move(spot));
    for (double shift : {0.0, 0.25, 0.5, 0.75}) {
        SCOPED_TRACE(shift);
        Surface target(64, 64);
        composite(target, {.source = &dot,
                           .to_target = Affine::translation(shift, 0).after(half_turned),
                           .clip = {0, 0, 64, 64},
                           .smooth = true});
        double sum = 0, sum_x = 0, sum_y = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const double a = target.image().at(x, y).a;
                sum += a, sum_x += a * (x + 0.5), sum_y += a * (y + 0.5);
            }
        ASSERT_GT(sum, 0);
        EXPECT_NEAR(sum / 255, 4.0, 0.1) << "a quarter of its 16 pixels' coverage";
        EXPECT_NEAR(sum_x / sum, 32 + shift, 0.05);
        EXPECT_NEAR(sum_y / sum, 32, 0.05);
    }
}

}  // namespace
