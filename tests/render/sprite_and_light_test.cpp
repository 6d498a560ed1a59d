// Sprites and night lighting on a gauge built in the test: a grey background
// with one sprite or one luminous picture over it, their display set by hand
// as an update would leave it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "host/core/host.h"
#include "host/render/gauge_drawing.h"
#include "tests/render/pictures.h"

namespace {

using namespace kestrel;
using namespace kestrel::host;
using namespace kestrel::host::render;
using namespace kestrel::test;

constexpr std::uint32_t grey = 0x404040;
constexpr std::uint32_t red = 0xFF0000;
constexpr std::uint32_t blue = 0x0000FF;

StaticImageElement background{.element = {.kind = ElementKind::static_image,
                                          .bitmap = 1,
                                          .image_flags = ImageFlag::standard}};

// The texture's middle lies on background point (50, 50) plus (2 x, y); the
// companion's top-left corner lies at (20, 20).
SpriteElement ball{
    .element = {.kind = ElementKind::sprite,
                .bitmap = 10,
                .position = {20, 20},
                .offset = {50, 50},
                .image_flags = ImageFlag::standard | ImageFlag::moves},
    .x = {.source = {.token = 1}, .scale = 2},
    .y = {.source = {.token = 2}, .scale = 1},
    .rotation = {.source = {.token = 3}, .scale = 1},
};

StaticImageElement lit_face{.element = {.kind = ElementKind::static_image,
                                        .bitmap = 20,
                                        .position = {10, 10},
                                        .image_flags = ImageFlag::standard | ImageFlag::luminous}};

ElementDisplay shown(Element& element, std::uint32_t flags) {
    return {.element = &element, .computed = true, .flags = flags};
}

MemoryBitmaps pictures() {
    MemoryBitmaps bitmaps;
    bitmaps.add(1, solid(100, 100, grey));
    // Texture 20 x 20: red left half, blue right half.
    bitmaps.add(10, painted(20, 20, [](int x, int) { return x < 10 ? red : blue; }));
    // Companion 60 x 60 (background 20 to 79), black in its top-left 10 x 10.
    bitmaps.add(11,
                painted(60, 60, [](int x, int y) { return x < 10 && y < 10 ? 0u : 0xFFFFFFu; }));
    bitmaps.add(20, solid(10, 10, 0x00C000));
    return bitmaps;
}

struct SpriteCase {
    const char* name;
    double x, y, angle;
    float texture_scale;
    int px, py;  // a background pixel
    std::uint32_t colour;
};

TEST(SpriteDrawing, TurnsScalesAndMovesAboutTheTextureMiddle) {
    const SpriteCase cases[] = {
        {"at rest, left of the middle", 0, 0, 0, 1, 45, 50, red},
        {"at rest, right of the middle", 0, 0, 0, 1, 55, 50, blue},
        {"at rest, beyond the texture", 0, 0, 0, 1, 35, 50, grey},
        {"a quarter turn anticlockwise puts the left half below", 0, 0, 90, 1, 50, 55, red},
        {"a quarter turn anticlockwise puts the right half on top", 0, 0, 90, 1, 50, 45, blue},
        {"half a turn", 0, 0, 180, 1, 45, 50, blue},
        {"x 5 at scale 2 moves the middle to 60", 5, 0, 0, 1, 55, 50, red},
        {"x 5 at scale 2, right of the new middle", 5, 0, 0, 1, 65, 50, blue},
        {"y 10 at scale 1", 0, 10, 0, 1, 45, 60, red},
        {"texture scale 2 doubles the texture", 0, 0, 0, 2, 35, 50, red},
        {"the companion's black hides the texture", 0, 0, 0, 3, 25, 25, grey},
        {"next to the companion's black", 0, 0, 0, 3, 35, 35, red},
        {"outside the companion nothing shows", 0, 0, 0, 3, 15, 50, grey},
        {"a value that is not a number counts as 0", std::nan(""), 0, 0, 1, 45, 50, red},
    };
    MemoryBitmaps bitmaps = pictures();
    FontLibrary fonts;
    for (const SpriteCase& sprite : cases) {
        SCOPED_TRACE(sprite.name);
        ball.texture_scale_x = ball.texture_scale_y = sprite.texture_scale;
        GaugeInstance gauge;
        gauge.name = "Ball";
        gauge.elements = {shown(background.element, ImageFlag::standard),
                          shown(ball.element, ball.element.image_flags)};
        gauge.elements[1].x = {.driven = true, .value = sprite.x};
        gauge.elements[1].y = {.driven = true, .value = sprite.y};
        gauge.elements[1].angle = sprite.angle;
        Image picture = draw_gauge(gauge, bitmaps, fonts);
        EXPECT_EQ(picture.at(sprite.px, sprite.py), rgb(sprite.colour))
            << describe(picture.at(sprite.px, sprite.py));
    }
}

TEST(NightLighting, LuminousElementsKeepTheirDaylightColours) {
    MemoryBitmaps bitmaps = pictures();
    FontLibrary fonts;
    GaugeInstance gauge;
    gauge.name = "Lit";
    gauge.elements = {shown(background.element, ImageFlag::standard),
                      shown(lit_face.element, lit_face.element.image_flags)};
    Image day = draw_gauge(gauge, bitmaps, fonts);
    Image night = draw_gauge(gauge, bitmaps, fonts, {.night = true});
    EXPECT_EQ(day.at(15, 15), rgb(0x00C000));
    EXPECT_EQ(night.at(15, 15), rgb(0x00C000));
    EXPECT_EQ(day.at(50, 50), rgb(grey));
    EXPECT_EQ(night.at(50, 50), rgb(0x131313));  // 0x40 at night_brightness

    // The flag as the last update left it decides, not the declaration.
    gauge.elements[1].flags = ImageFlag::standard;
    EXPECT_EQ(draw_gauge(gauge, bitmaps, fonts, {.night = true}).at(15, 15), rgb(0x003A00));
}

}  // namespace
