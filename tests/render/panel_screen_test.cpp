// A panel on a screen: windows placed and scaled as the simulator lays them
// out, their background bitmaps, z-order, the windows and textures shown by
// name, the placeholders of other modules' gauges, and the points of the
// screen mapped back to windows and gauges for clicks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "host/core/host_error.h"
#include "host/panel/panel_file.h"
#include "host/panel/panel_placing.h"
#include "host/render/bitmap_source.h"
#include "host/render/panel_drawing.h"
#include "tests/render/pictures.h"

namespace {

using namespace kestrel;
using namespace kestrel::host;
using namespace kestrel::host::render;
using namespace kestrel::test;

// A scratch folder holding a panel's background bitmaps.
struct PanelFolderOnDisk {
    std::filesystem::path path;
    PanelFolderOnDisk() {
        const char* scratch = std::getenv("TEST_TMPDIR");
        path = std::filesystem::path(scratch ? scratch
                                             : std::filesystem::temp_directory_path().string()) /
               ("panel_screen_" +
                std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(path);
    }
    ~PanelFolderOnDisk() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    // A 24-bit BMP file, its pixels given row by row from the top.
    void bmp(const std::string& name, int width, int height,
             const std::vector<std::uint32_t>& pixels) const {
        const std::size_t row = ((static_cast<std::size_t>(width) * 24 + 31) / 32) * 4;
        std::vector<std::uint8_t> out(54 + row * static_cast<std::size_t>(height));
        auto u32 = [&](std::size_t at, std::uint32_t v) {
            for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
        };
        out[0] = 'B', out[1] = 'M';
        u32(2, static_cast<std::uint32_t>(out.size()));
        u32(10, 54);
        u32(14, 40);
        u32(18, static_cast<std::uint32_t>(width));
        u32(22, static_cast<std::uint32_t>(height));
        out[26] = 1;
        out[28] = 24;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const std::uint32_t c = pixels[static_cast<std::size_t>(y * width + x)];
                std::uint8_t* at = out.data() + 54 + (height - 1 - y) * row + x * 3;
                at[0] = static_cast<std::uint8_t>(c), at[1] = static_cast<std::uint8_t>(c >> 8);
                at[2] = static_cast<std::uint8_t>(c >> 16);
            }
        std::ofstream(path / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(out.data()),
                   static_cast<std::streamsize>(out.size()));
    }
};

class PanelScreen_ : public testing::Test {
protected:
    Host host{KESTREL_FIXTURE_MODULE};
    MemoryBitmaps pictures = every_kind_pictures();
    FontLibrary fonts;
    PanelFolderOnDisk folder;
    PanelLayout panel;

    void load(const std::string& text, PanelScreen screen = {}) {
        std::istringstream stream(text);
        panel = load_panel(parse_panel(stream, "test.cfg", {folder.path.string()}), host);
        ASSERT_TRUE(panel.diagnostics.empty()) << panel.diagnostics[0].text();
        panel.screen = std::move(screen);
        host.update();
        panel.window_events.apply(host);
    }
};

std::string rect_text(const std::optional<CanvasRect>& rect) {
    if (!rect) return "hidden";
    return std::to_string(rect->x) + "," + std::to_string(rect->y) + " " +
           std::to_string(rect->width) + "x" + std::to_string(rect->height);
}

// Where each window lies, on today's screen (no size given) and on a stated one.
TEST_F(PanelScreen_, WindowsAreLaidOutAsOnTheScreen) {
    const std::string two_windows =
        "[Window00]\nsize_mm=200,100\n"
        "[Window01]\nsize_mm=100,50\nwindow_pos=0.5,0.5\n";
    struct Case {
        const char* name;
        std::string text;
        PanelScreen screen;
        int width, height;
        std::vector<std::string> windows;
    };
    const Case cases[] = {
        {"today: 1:1 on the main window",
         two_windows,
         {},
         200,
         100,
         {"0,0 200x100", "100,50 100x50"}},
        {"the main window spans the screen's width",
         two_windows,
         {.width = 800, .height = 600},
         800,
         600,
         {"0,0 800x400", "400,300 400x200"}},
        {"window_size is a fraction of the screen",
         "[Window00]\nsize_mm=200,100\nwindow_size=1.0,0.5\nposition=7\n"
         "[Window01]\nsize_mm=100,50\nwindow_size=0.25,0.25\nposition=2\n",
         {.width = 800, .height = 600},
         800,
         600,
         {"0,300 800x300", "600,0 200x150"}},
        {"named windows show beside the screen's",
         "[Window00]\nsize_mm=200,100\n[Window01]\nsize_mm=100,50\nvisible=0\n"
         "[Vcockpit01]\nsize_mm=64,64\npixel_size=128,32\n",
         {.width = 400, .height = 300, .windows = {"01", "Vcockpit01"}},
         400 + 16 + 128,
         300,
         {"0,0 400x200", "0,0 200x100", "416,20 128x32"}},
        {"hidden windows and textures stay hidden unless named",
         "[Window00]\nsize_mm=200,100\n[Window01]\nvisible=0\n[Vcockpit01]\n",
         {},
         200,
         100,
         {"0,0 200x100", "hidden", "hidden"}},
        {"every window side by side",
         "[Window00]\nsize_mm=200,100\n[Window01]\nsize_mm=100,50\nvisible=0\n"
         "[Vcockpit01]\nsize_mm=64,64\n",
         {.all_windows = true},
         200 + 16 + 100 + 16 + 64,
         20 + 100,
         {"0,20 200x100", "216,20 100x50", "332,20 64x64"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load(c.text, c.screen);
        const PanelGeometry geometry = panel_geometry(host, panel, pictures);
        EXPECT_EQ(geometry.width, c.width);
        EXPECT_EQ(geometry.height, c.height);
        std::vector<std::string> windows;
        for (const auto& window : geometry.windows) windows.push_back(rect_text(window));
        EXPECT_EQ(windows, c.windows);
    }
    load(two_windows, {.windows = {"Window09"}});
    EXPECT_THROW(panel_geometry(host, panel, pictures), HostError);
}

// A gauge on a scaled window is drawn at its scale, and a point of the
// screen comes back to the window's own pixels and the gauge's.
TEST_F(PanelScreen_, PointsOfTheScreenMapToWindowsAndGaugesThroughTheirScale) {
    load(
        "[Window00]\nsize_mm=400,400\ngauge00=Kestrel_Fixture!Every_Kind, 100, 100\n"
        "[Window01]\nsize_mm=100,100\nwindow_pos=0.5,0\nwindow_size=0.25,0.5\nzorder=1\n",
        {.width = 200, .height = 200});
    const PanelGeometry geometry = panel_geometry(host, panel, pictures);
    ASSERT_EQ(geometry.gauges.size(), 1u);
    EXPECT_EQ(rect_text(geometry.gauges[0]), "50,50 100x100");  // half size
    struct Case {
        double x, y;
        std::optional<std::size_t> window;
        double wx, wy;
    };
    const Case cases[] = {
        {10, 10, 0, 20, 20},     {60, 160, 0, 120, 320},
        {110, 10, 1, 20, 10},  // the later window (zorder 1) lies over the main one
        {199, 150, 0, 398, 300}, {250, 10, std::nullopt, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        const std::optional<WindowPoint> point = window_point(geometry, c.x, c.y);
        ASSERT_EQ(point.has_value(), c.window.has_value());
        if (!point) continue;
        EXPECT_EQ(point->window, *c.window);
        EXPECT_DOUBLE_EQ(point->x, c.wx);
        EXPECT_DOUBLE_EQ(point->y, c.wy);
    }
    // The click area at (10, 10, 20, 20) of the gauge's picture lies at
    // (55, 55)-(65, 65) of the screen.
    const std::optional<GaugePoint> hit = gauge_point(panel, geometry, 60, 60);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gauge, 0u);
    EXPECT_EQ(hit->x, 20);
    EXPECT_EQ(hit->y, 20);
    const std::uint64_t before = host.event_count();
    ASSERT_TRUE(host.click(panel.gauges[hit->gauge].instance, hit->x, hit->y));
    ASSERT_EQ(host.event_count(), before + 1);
    EXPECT_EQ(host.event(before).id, 0x10001u);
    // Under the window of zorder 1 the main window's gauge is not reached.
    EXPECT_FALSE(gauge_point(panel, geometry, 110, 60));
}

// A window with a background bitmap: stretched to the window, black a hole
// through which the window under it shows.
TEST_F(PanelScreen_, BackgroundIsStretchedToTheWindowAndItsBlackShowsWhatIsBehind) {
    folder.bmp("under.bmp", 1, 1, {0x0000FF});
    folder.bmp("over.bmp", 2, 1, {0x000000, 0xFF0000});
    for (const char* size : {"40,20", "4,2"}) {  // larger and smaller than the bitmap
        SCOPED_TRACE(size);
        load(std::string("[Window00]\nsize_mm=") + size + "\nfile=under.bmp\n" +
             "[Window01]\nsize_mm=" + size + "\nfile=over.bmp\nbackground_color=0,255,0\n");
        const Image picture = draw_panel(host, panel, pictures, fonts);
        const int width = picture.width();
        EXPECT_EQ(picture.at(0, 0), rgb(0x0000FF));          // the hole: the window under
        EXPECT_EQ(picture.at(width - 1, 0), rgb(0xFF0000));  // not the background colour
        EXPECT_EQ(picture.at(width - 1, picture.height() - 1), rgb(0xFF0000));
    }
    load("[Window00]\nsize_mm=10,10\nfile=over.bmp\n");
    const Image alone = draw_panel(host, panel, pictures, fonts);
    EXPECT_EQ(alone.at(0, 0).a, 0);  // nothing behind: transparent
}

// Another module's gauge is a box of its placed size with its name.
TEST_F(PanelScreen_, AnotherModulesGaugeIsABoxOfItsPlacedSize) {
    load(
        "[Window00]\nsize_mm=200,100\nbackground_color=0,0,255\n"
        "gauge00=Other_Module!Fuel_Gauge, 10, 20, 120, 60\n");
    const PanelGeometry geometry = panel_geometry(host, panel, pictures);
    ASSERT_EQ(geometry.placeholders.size(), 1u);
    EXPECT_EQ(rect_text(geometry.placeholders[0]), "10,20 120x60");
    const Image picture = draw_panel(host, panel, pictures, fonts);
    EXPECT_EQ(picture.at(10, 20), rgb(0xC8C8C8));  // its edge
    EXPECT_EQ(picture.at(12, 22), rgb(0x46464A));  // inside, beside the label
    EXPECT_EQ(picture.at(9, 20), rgb(0x0000FF));
    EXPECT_EQ(picture.at(130, 80), rgb(0x0000FF));
}

// The pop-up that a toggle icon opens, on a screen: the icon is found
// through the main window's scale, and its click shows the window.
TEST(PanelScreenModule, AToggleIconOpensItsPopUpOnTheScreen) {
    Host host(KESTREL_MODULE);
    std::istringstream text(
        "[Window00]\nsize_mm=200,100\nident=MAIN_PANEL\n"
        "gauge00=Kestrel_Instr!Radios_Toggle, 0, 0, , , t50\n"
        "[Window01]\nsize_mm=100,50\nident=RADIO_STACK_PANEL\nvisible=0\n"
        "window_pos=0.5,0.5\nwindow_size=0.25,0.25\n"
        "[Vcockpit01]\nsize_mm=256,256\npixel_size=128,128\n"
        "gauge00=Kestrel_Instr!Cowl_Flaps_Switch_VC, 0, 0, 256, 256\n");
    PanelLayout panel = load_panel(parse_panel(text, "test.cfg"), host);
    panel.screen = {.width = 400, .height = 300, .windows = {"Vcockpit01"}};
    host.update();
    panel.window_events.apply(host);
    ModuleBitmaps bitmaps(host.module().resource_handle(), host.module().path());
    PanelGeometry geometry = panel_geometry(host, panel, bitmaps);
    EXPECT_FALSE(geometry.windows[1]);
    const std::optional<GaugePoint> icon = gauge_point(panel, geometry, 16, 16);
    ASSERT_TRUE(icon);
    EXPECT_EQ(panel.gauges[icon->gauge].instance, "Radios_Toggle");
    ASSERT_TRUE(host.click("Radios_Toggle", icon->x, icon->y));
    panel.window_events.apply(host);
    geometry = panel_geometry(host, panel, bitmaps);
    EXPECT_EQ(rect_text(geometry.windows[1]), "200,150 100x75");
    // The texture beside the screen is clicked as the cockpit's model would be.
    // Its switch's lower half lies at (105, 18, 45, 32) of its picture.
    const CanvasRect placed = geometry.gauges[1];
    const PictureSize picture = geometry.pictures[1];
    EXPECT_GE(placed.x, geometry.windows[2]->x);
    const std::optional<GaugePoint> vc =
        gauge_point(panel, geometry, placed.x + 127.5 * placed.width / picture.width,
                    placed.y + 30.5 * placed.height / picture.height);
    ASSERT_TRUE(vc);
    EXPECT_EQ(panel.gauges[vc->gauge].instance, "Cowl_Flaps_Switch_VC");
    const std::uint64_t before = host.event_count();
    EXPECT_TRUE(host.click("Cowl_Flaps_Switch_VC", vc->x, vc->y));
    EXPECT_GT(host.event_count(), before);
}

}  // namespace
