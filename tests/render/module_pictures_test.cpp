// The real module drawn with its own bitmaps: every gauge of the catalogue
// finds every picture it names, a needle lands on the points of its scale, a
// digit drum shows the cell of its digit, an icon shows exactly its resource,
// the registration placard shows its mark, and faces stay lit at night.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "host/core/host.h"
#include "host/core/host_error.h"
#include "host/render/gauge_drawing.h"
#include "kestrel/host_vocabulary.h"
#include "tests/render/pictures.h"

namespace {

using namespace kestrel;
using namespace kestrel::host;
using namespace kestrel::host::render;
using namespace kestrel::test;

// Hosts mix the cockpit audio themselves: no test opens the sound device.
class ModulePicture : public testing::Test {
protected:
    ModulePicture() { host.capture_audio(); }

    Host host{KESTREL_MODULE};
    ModuleBitmaps bitmaps{host.module().resource_handle(), host.module().path()};
    FontLibrary fonts;

    Image draw(const std::string& gauge, std::optional<std::string> parameters = std::nullopt) {
        GaugeInstance& placed = host.place(gauge, std::move(parameters));
        host.update();
        return draw_gauge(placed, bitmaps, fonts);
    }
};

TEST_F(ModulePicture, EveryGaugeFindsEveryBitmapItNames) {
    for (const GaugeHeader* gauge : host.module().gauges()) host.place(gauge->name);
    host.update();
    for (const auto& placed : host.instances()) {
        SCOPED_TRACE(placed->name);
        Image picture(0, 0);
        EXPECT_NO_THROW(picture = draw_gauge(*placed, bitmaps, fonts));
        EXPECT_GT(picture.width(), 0);
    }
}

TEST_F(ModulePicture, ToggleIconShowsItsOwnResourceOrThePictureItsParametersChoose) {
    struct IconCase {
        const char* gauge;
        std::optional<std::string> parameters;
        std::uint16_t bitmap;
    };
    const IconCase cases[] = {
        {"Radios_Toggle", std::nullopt, 120},
        {"Radios_Toggle", "b150", 150},
        {"Invisible_Toggle", std::nullopt, 200},  // entirely black, and opaque
    };
    for (const IconCase& icon : cases) {
        SCOPED_TRACE(std::string(icon.gauge) + " " + icon.parameters.value_or(""));
        Host fresh(KESTREL_MODULE);
        fresh.capture_audio();
        ModuleBitmaps own(fresh.module().resource_handle(), fresh.module().path());
        GaugeInstance& placed = fresh.place(icon.gauge, icon.parameters);
        fresh.update();
        Image picture = draw_gauge(placed, own, fonts);
        std::optional<Bitmap> resource =
            load_module_bitmap(fresh.module().resource_handle(), icon.bitmap);
        ASSERT_TRUE(resource);
        ASSERT_EQ(picture.width(), resource->info.width);
        ASSERT_EQ(picture.height(), resource->info.height);
        int differences = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                differences += picture.at(x, y) != rgb(resource->at(x, y));
        EXPECT_EQ(differences, 0);
    }
}

TEST_F(ModulePicture, RegistrationShowsItsMarkInItsColourOnTheBlackStrip) {
    auto white = [](Rgba p) { return p.r > 200 && p.g > 200 && p.b > 200; };
    auto yellow = [](Rgba p) { return p.r > 200 && p.g > 150 && p.b < 60; };
    Image plain = draw("Registration");  // N700MS in white
    EXPECT_EQ(plain.width(), 150);
    EXPECT_GT(count_pixels(plain, 0, 0, 150, 25, white), 40);
    EXPECT_EQ(plain.at(2, 2), (Rgba{0, 0, 0, 255}));

    Host other(KESTREL_MODULE);
    other.capture_audio();
    ModuleBitmaps own(other.module().resource_handle(), other.module().path());
    GaugeInstance& placed = other.place("Registration", "tF-AZBC r255 g200 b0");
    other.update();
    Image coloured = draw_gauge(placed, own, fonts);
    EXPECT_GT(count_pixels(coloured, 0, 0, 150, 25, yellow), 40);
    EXPECT_EQ(count_pixels(coloured, 0, 0, 150, 25, white), 0);
}

// The centroid of the bright needle pixels at distance `radius` (within a
// pixel and a half) from `pivot`: where a needle crosses that circle. Only
// pixels that the needle changes count (those that differ from `face`, the
// gauge drawn without it), so the face's own graduations and numerals do not.
std::optional<Centroid> crossing(const Image& picture, const Image& face, double px, double py,
                                 double radius) {
    double sx = 0, sy = 0, weight = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            double distance = std::hypot(x - px, y - py);
            const Rgba& pixel = picture.at(x, y);
            if (std::abs(distance - radius) > 1.5 || pixel.r < 150 || pixel == face.at(x, y))
                continue;
            sx += x * pixel.r;
            sy += y * pixel.r;
            weight += pixel.r;
        }
    }
    if (weight == 0) return std::nullopt;
    return Centroid{sx / weight, sy / weight, weight};
}

TEST_F(ModulePicture, AirspeedNeedleLandsOnEachPointOfItsScale) {
    struct ScalePoint {
        double knots;
        int x, y;  // the table's point for that value
    };
    const ScalePoint points[] = {{0, 148, 32},    {40, 180, 37},   {50, 191, 51}, {80, 249, 89},
                                 {100, 260, 150}, {200, 150, 260}, {400, 114, 51}};
    GaugeInstance& airspeed = host.place("Airspeed");
    for (const ScalePoint& point : points) {
        SCOPED_TRACE(std::to_string(point.knots) + " knots");
        host.variables().set(token::indicated_airspeed_knots, point.knots);
        host.update();
        Image picture = draw_gauge(airspeed, bitmaps, fonts);
        airspeed.elements[1].hidden = true;  // the needle
        Image face = draw_gauge(airspeed, bitmaps, fonts);
        std::optional<Centroid> needle =
            crossing(picture, face, 150, 150, std::hypot(point.x - 150, point.y - 150));
        ASSERT_TRUE(needle);
        EXPECT_NEAR(needle->x, point.x, 2);
        EXPECT_NEAR(needle->y, point.y, 2);
    }
}

TEST_F(ModulePicture, ComDrumsShowTheCellsOfTheTunedFrequency) {
    GaugeInstance& com = host.place("Radio_COM1");
    host.variables().set(token::com1_frequency_bcd, 0x2345);  // 123.45 MHz
    host.update();
    Image picture = draw_gauge(com, bitmaps, fonts);
    const Bitmap* strip = bitmaps.find(3120);
    const Bitmap* window = bitmaps.find(3121);
    ASSERT_TRUE(strip && window);
    struct DrumCase {
        int x;  // the drum's window on the face, at y 39
        int digit;
    };
    for (const DrumCase drum : {DrumCase{65, 3}, DrumCase{78, 4}}) {
        SCOPED_TRACE("drum at x " + std::to_string(drum.x));
        const ElementDisplay* shown = nullptr;
        for (const ElementDisplay& display : com.elements)
            if (display.element->bitmap == 3120 && display.element->position.x == drum.x)
                shown = &display;
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->y.value, drum.digit);
        int differences = 0;
        const int cell = strip->info.height / 11;
        for (int y = 0; y < window->info.height; ++y)
            for (int x = 0; x < window->info.width; ++x)
                if ((window->at(x, y) & 0xFFFFFF) != 0)
                    differences +=
                        picture.at(drum.x + x, 39 + y) != rgb(strip->at(x, drum.digit * cell + y));
        EXPECT_EQ(differences, 0);
    }
}

TEST_F(ModulePicture, LuminousFaceAndNeedleStayLitAtNightAndTheBezelDims) {
    GaugeInstance& airspeed = host.place("Airspeed");
    host.update();
    Image day = draw_gauge(airspeed, bitmaps, fonts);
    Image night = draw_gauge(airspeed, bitmaps, fonts, {.night = true});
    EXPECT_EQ(night.at(150, 200), day.at(150, 200));  // the dial, luminous
    EXPECT_EQ(night.at(148, 60), day.at(148, 60));    // the needle pointing up, luminous
    Rgba ring = day.at(150, 10);                      // the bezel's ring, not luminous
    ASSERT_GT(ring.r, 40);
    EXPECT_NEAR(night.at(150, 10).r, ring.r * night_brightness, 1);
}

}  // namespace
