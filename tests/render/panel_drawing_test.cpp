// Whole panels drawn from the fixture module: gauges scaled to their placed
// size, windows placed on one canvas and hidden with their window, and the
// click-area overlay.
#include "host/render/panel_drawing.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "host/core/host_error.h"
#include "host/panel/panel_file.h"
#include "host/panel/panel_placing.h"
#include "tests/render/pictures.h"

namespace {

using namespace kestrel;
using namespace kestrel::host;
using namespace kestrel::host::render;
using namespace kestrel::test;

constexpr std::uint32_t magenta = 0xFF00FF;

// A corner pixel of a picture shrunk to its placed size holds its colour but
// for the level that the filter, which places the picture to a 256th of a
// pixel, may take from beyond the corner.
testing::AssertionResult near(Rgba drawn, Rgba colour) {
    for (int c = 0; c < 4; ++c) {
        const int a = c == 0 ? drawn.r : c == 1 ? drawn.g : c == 2 ? drawn.b : drawn.a;
        const int b = c == 0 ? colour.r : c == 1 ? colour.g : c == 2 ? colour.b : colour.a;
        if (std::abs(a - b) > 1)
            return testing::AssertionFailure()
                   << "(" << int(drawn.r) << ", " << int(drawn.g) << ", " << int(drawn.b) << ", "
                   << int(drawn.a) << ") is not near (" << int(colour.r) << ", " << int(colour.g)
                   << ", " << int(colour.b) << ", " << int(colour.a) << ")";
    }
    return testing::AssertionSuccess();
}

class PanelPicture : public testing::Test {
protected:
    Host host{KESTREL_FIXTURE_MODULE};
    MemoryBitmaps pictures = every_kind_pictures();
    FontLibrary fonts;
    PanelLayout panel;

    // Loads the panel, shows the first icon image (magenta at (20, 20), 10 x 10
    // in the gauge's pictures) and updates.
    void load(const std::string& text) {
        std::istringstream stream(text);
        panel = load_panel(parse_panel(stream, "test.cfg"), host);
        ASSERT_TRUE(panel.diagnostics.empty()) << panel.diagnostics[0].text();
        host.variables().set(14, 0);
        host.update();
        panel.window_events.apply(host);
    }
    Image draw(const PanelDrawOptions& options = {}) {
        return draw_panel(host, panel, pictures, fonts, options);
    }
};

TEST_F(PanelPicture, GaugeIsDrawnAtItsPlacedSize) {
    struct SizeCase {
        const char* size;  // W, H of the gauge line
        int width, height;
        int icon_x0, icon_y0, icon_x1, icon_y1;  // the icon's pixels on the canvas, inclusive
    };
    const SizeCase cases[] = {
        {"", 200, 200, 20, 20, 29, 29},       // the size of its background
        {", 400", 400, 400, 41, 41, 58, 58},  // twice; H keeps the aspect
        {", 100, 100", 100, 100, 10, 10, 14, 14}, {", 400, 100", 400, 100, 41, 10, 58, 14},
        {", , 100", 200, 100, 20, 10, 29, 14},  // W from the background
    };
    for (const SizeCase& size : cases) {
        SCOPED_TRACE(std::string("size '") + size.size + "'");
        Host fresh(KESTREL_FIXTURE_MODULE);
        std::istringstream stream(
            std::string("[Window00]\ngauge00=Kestrel_Fixture!Every_Kind, 0, 0") + size.size + "\n");
        PanelLayout layout = load_panel(parse_panel(stream, "test.cfg"), fresh);
        fresh.variables().set(14, 0);
        fresh.update();
        Image picture = draw_panel(fresh, layout, pictures, fonts);
        EXPECT_EQ(picture.width(), size.width);
        EXPECT_EQ(picture.height(), size.height);
        EXPECT_TRUE(near(picture.at(size.icon_x0, size.icon_y0), rgb(magenta)));
        EXPECT_TRUE(near(picture.at(size.icon_x1, size.icon_y1), rgb(magenta)));
        EXPECT_EQ(picture.at(size.icon_x0 - 3, size.icon_y0 - 3), rgb(fixture_grey));
        EXPECT_EQ(picture.at(size.icon_x1 + 3, size.icon_y1 + 3), rgb(fixture_grey));
    }
}

TEST_F(PanelPicture, MissingHeightKeepsTheAspectOfTheBackground) {
    pictures.add(100, solid(200, 100, fixture_grey));
    load("[Window00]\ngauge00=Kestrel_Fixture!Every_Kind, 5, 6, 100\n");
    PanelGeometry geometry = panel_geometry(host, panel, pictures);
    EXPECT_EQ(geometry.gauges[0].width, 100);
    EXPECT_EQ(geometry.gauges[0].height, 50);
    EXPECT_EQ(geometry.gauges[0].x, 5);
}

TEST_F(PanelPicture, WindowsLieWhereThePanelPutsThem) {
    load(
        "[Window00]\n"
        "size_mm=300,200\n"
        "ident=MAIN_PANEL\n"
        "background_color=0,0,80\n"
        "[Window01]\n"
        "size_mm=100,50\n"
        "position=8\n"
        "ident=RADIO_STACK_PANEL\n"
        "background_color=80,0,0\n"
        "[Window02]\n"
        "size_mm=100,50\n"
        "window_pos=1.0,0.25\n"
        "ident=COMPASS_PANEL\n"
        "background_color=0,80,0\n"
        "gauge00=Kestrel_Fixture!Every_Kind, 10, 0, 20\n");
    PanelGeometry geometry = panel_geometry(host, panel, pictures);
    ASSERT_TRUE(geometry.windows[1] && geometry.windows[2]);
    EXPECT_EQ(geometry.windows[1]->x, 200);  // bottom-right of the main window
    EXPECT_EQ(geometry.windows[1]->y, 150);
    EXPECT_EQ(geometry.windows[2]->x, 300);  // beyond the screen's right edge
    EXPECT_EQ(geometry.windows[2]->y, 50);
    EXPECT_EQ(geometry.gauges[0].x, 310);
    EXPECT_EQ(geometry.gauges[0].y, 50);

    Image picture = draw();
    EXPECT_EQ(picture.width(), 400);
    EXPECT_EQ(picture.height(), 200);
    EXPECT_EQ(picture.at(100, 100), (Rgba{0, 0, 80, 255}));
    EXPECT_EQ(picture.at(250, 175), (Rgba{80, 0, 0, 255}));
    EXPECT_EQ(picture.at(350, 75), (Rgba{0, 80, 0, 255}));
    Rgba gauge = picture.at(320, 60);  // the gauge, 20 x 20, mostly its grey background
    EXPECT_NEAR(gauge.r, 0x40, 8);
    EXPECT_EQ(gauge.r, gauge.b) << describe(gauge);
    EXPECT_EQ(picture.at(350, 150).a, 0);  // no window there
}

TEST_F(PanelPicture, HiddenWindowIsNotDrawnAndTheCanvasShrinks) {
    load(
        "[Window00]\n"
        "size_mm=300,200\n"
        "ident=MAIN_PANEL\n"
        "[Window01]\n"
        "size_mm=100,50\n"
        "window_pos=1.0,0\n"
        "ident=RADIO_STACK_PANEL\n"
        "gauge00=Kestrel_Fixture!Every_Kind, 0, 0, 20\n");
    EXPECT_EQ(draw().width(), 400);
    host.on_trigger_key_event(PanelWindowEvents::close, 50);
    panel.window_events.apply(host);
    EXPECT_EQ(draw().width(), 300);
    host.set_panel_window_visible(0, false);
    EXPECT_THROW(draw(), HostError);
}

TEST_F(PanelPicture, GaugeInAHiddenWindowStillNeedsItsBitmaps) {
    load(
        "[Window00]\nsize_mm=50,50\nident=MAIN_PANEL\n"
        "[Window01]\nvisible=0\ngauge00=Kestrel_Fixture!Every_Kind, 0, 0\n");
    pictures.remove(250);
    EXPECT_THROW(draw(), HostError);
}

TEST_F(PanelPicture, OverlayOutlinesClickAreasAndTooltipGroups) {
    struct OverlayCase {
        int x, y;
        Rgba colour;
    };
    const Rgba cyan = click_area_colour, yellow = tooltip_group_colour;
    // Every_Kind at twice its size: click area (10, 10, 20, 20) covers canvas
    // 20 to 59; the group (100, 100, 60, 60) 200 to 319, its first child 220
    // to 259; the group (0, 150, 40, 40) 0 to 79 from y 300.
    const OverlayCase cases[] = {
        {20, 45, cyan},     {59, 45, cyan},     {40, 59, cyan},   {30, 45, rgb(fixture_grey)},
        {201, 200, yellow}, {200, 319, yellow}, {220, 230, cyan}, {2, 300, yellow},
        {1, 0, yellow},  // the whole gauge gives a tooltip too
    };
    load("[Window00]\ngauge00=Kestrel_Fixture!Every_Kind, 0, 0, 400\n");
    Image picture = draw({.show_areas = true});
    for (const OverlayCase& pixel : cases)
        EXPECT_EQ(picture.at(pixel.x, pixel.y), pixel.colour)
            << pixel.x << "," << pixel.y << ": " << describe(picture.at(pixel.x, pixel.y));
    // The cursor number, 5, in the area's top-left corner.
    EXPECT_GT(count_pixels(picture, 21, 21, 10, 10, [](Rgba p) { return p.g > 150 && p.b > 150; }),
              3);
    Image plain = draw();
    EXPECT_EQ(plain.at(20, 45), rgb(fixture_grey));
    EXPECT_EQ(plain.at(1, 0), rgb(glass_green));
}

}  // namespace
