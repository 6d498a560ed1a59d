// The real module drawn with its own bitmaps: every gauge of the catalogue
// finds every picture it names, an icon shows exactly its resource, and the
// registration placard shows its mark.
#include <gtest/gtest.h>

#include <string>

#include "host/host_error.h"
#include "host/panel_host.h"
#include "host/render/gauge_drawing.h"
#include "tests/preview/pictures.h"

namespace {

using namespace kestrel;
using namespace kestrel::host;
using namespace kestrel::host::render;
using namespace kestrel::test;

class ModulePicture : public testing::Test {
protected:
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
    ModuleBitmaps own(other.module().resource_handle(), other.module().path());
    GaugeInstance& placed = other.place("Registration", "tF-AZBC r255 g200 b0");
    other.update();
    Image coloured = draw_gauge(placed, own, fonts);
    EXPECT_GT(count_pixels(coloured, 0, 0, 150, 25, yellow), 40);
    EXPECT_EQ(count_pixels(coloured, 0, 0, 150, 25, white), 0);
}

}  // namespace
