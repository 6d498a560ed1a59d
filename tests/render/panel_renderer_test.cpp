// The panel drawn frame after frame: whatever was kept from the frame before,
// each frame is the picture draw_panel makes from nothing, and a frame draws
// again only the gauges that changed.
#include "host/render/panel_renderer.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>

#include "host/panel/panel_file.h"
#include "host/panel/panel_placing.h"
#include "host/panel/panel_reload.h"
#include "kestrel/host_vocabulary.h"
#include "tests/render/pictures.h"

namespace {

using namespace kestrel;
using namespace kestrel::host;
using namespace kestrel::host::render;
using namespace kestrel::test;

constexpr std::int32_t radio_stack = 50;

// The first pixel where two pictures differ, or "" when they are the same.
std::string first_difference(const Image& drawn, const Image& expected) {
    if (drawn.width() != expected.width() || drawn.height() != expected.height())
        return "size " + std::to_string(drawn.width()) + " x " + std::to_string(drawn.height()) +
               ", expected " + std::to_string(expected.width()) + " x " +
               std::to_string(expected.height());
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x)
            if (!(drawn.at(x, y) == expected.at(x, y)))
                return std::to_string(x) + "," + std::to_string(y) + ": " +
                       describe(drawn.at(x, y)) + ", expected " + describe(expected.at(x, y));
    return "";
}

class Cockpit : public testing::Test {
protected:
    Host host{KESTREL_MODULE};
    PanelLayout panel = load_panel(read_panel_file(KESTREL_COCKPIT_PANEL), host);
    ModuleBitmaps bitmaps{host.module().resource_handle(), host.module().path()};
    FontLibrary fonts;
    PanelRenderer renderer{bitmaps, fonts};

    void SetUp() override {
        host.capture_audio();
        host.update();
        panel.window_events.apply(host);
    }
};

TEST_F(Cockpit, EveryFrameIsThePictureDrawnFromNothing) {
    struct Step {
        const char* what;
        void (*change)(Host&);
        PanelDrawOptions options;
        bool whole;  // the canvas is drawn again whole
    };
    const Step steps[] = {
        {"the first frame", [](Host&) {}, {}, true},
        {"nothing changed", [](Host&) {}, {}, false},
        {"the airspeed needle moved",
         [](Host& h) { h.variables().set(token::indicated_airspeed_knots, 140); },
         {},
         false},
        {"many gauges changed",
         [](Host& h) {
             h.variables().set(token::heading_degrees, 123.4);
             h.variables().set(token::bank_degrees, 25);
             h.variables().set(token::engine_rpm, 2200);
             h.variables().set(token::com1_frequency_bcd, 0x2150);
             h.variables().set(token::bus_volts, 28);
             h.variables().set(token::time_of_day_seconds, 40000);
         },
         {},
         false},
        {"night", [](Host&) {}, {.gauges = {.night = true}}, true},
        {"a needle moved by night",
         [](Host& h) { h.variables().set(token::engine_rpm, 2500); },
         {.gauges = {.night = true}},
         false},
        {"the radio stack hidden",
         [](Host& h) { h.set_panel_window_visible(radio_stack, false); },
         {},
         true},
        {"the radio stack shown again",
         [](Host& h) { h.set_panel_window_visible(radio_stack, true); },
         {},
         true},
        {"the area overlay on", [](Host&) {}, {.show_areas = true}, true},
        {"a needle moved under the overlay",
         [](Host& h) { h.variables().set(token::indicated_airspeed_knots, 60); },
         {.show_areas = true},
         false},
        {"the area overlay off", [](Host&) {}, {}, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change(host);
        host.update();
        const Image& frame = renderer.draw(host, panel, step.options);
        EXPECT_EQ(renderer.last_frame().whole, step.whole);
        ModuleBitmaps fresh_bitmaps(host.module().resource_handle(), host.module().path());
        EXPECT_EQ(
            first_difference(frame, draw_panel(host, panel, fresh_bitmaps, fonts, step.options)),
            "");
    }
}

TEST_F(Cockpit, AFrameDrawsOnlyTheGaugesThatChanged) {
    renderer.draw(host, panel);
    host.update();
    renderer.draw(host, panel);
    EXPECT_EQ(renderer.last_frame().gauges_changed, 0u) << "an update that changes nothing";
    EXPECT_EQ(renderer.last_frame().gauges_drawn, 0u);

    host.variables().set(token::indicated_airspeed_knots, 150);
    host.update();
    renderer.draw(host, panel);
    EXPECT_FALSE(renderer.last_frame().whole);
    EXPECT_EQ(renderer.last_frame().gauges_changed, 1u);
    EXPECT_EQ(renderer.last_frame().gauges_drawn, 1u);
    EXPECT_GT(renderer.last_frame().cache_bytes, 0u);
}

TEST_F(Cockpit, WhatAMovingElementKeepsDrawnIsDrawnAgainWhenItMoves) {
    // Drawn whole three times with nothing changed, every needle, card, drum
    // and readout is kept drawn alone; each then moves or changes in turn.
    for (int i = 0; i < 3; ++i) {
        renderer.redraw_everything();
        renderer.draw(host, panel);
    }
    struct Change {
        const char* what;
        void (*change)(Host&);
    };
    const Change changes[] = {
        {"a needle turned",
         [](Host& h) { h.variables().set(token::indicated_airspeed_knots, 95); }},
        {"a card turned", [](Host& h) { h.variables().set(token::heading_degrees, 77); }},
        {"a drum moved", [](Host& h) { h.variables().set(token::com1_frequency_bcd, 0x2290); }},
        {"the clock ran", [](Host& h) { h.variables().set(token::time_of_day_seconds, 45678); }},
        {"a readout's digits", [](Host& h) { h.variables().set(token::dme_speed_knots, 137); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        change.change(host);
        host.update();
        renderer.redraw_everything();
        const Image& frame = renderer.draw(host, panel);
        ModuleBitmaps fresh_bitmaps(host.module().resource_handle(), host.module().path());
        EXPECT_EQ(first_difference(frame, draw_panel(host, panel, fresh_bitmaps, fonts)), "");
    }
}

TEST_F(Cockpit, AWholeFrameDrawnInBandsOfRowsIsTheFrameDrawnAtOnce) {
    // Bands of 8 rows (64 kB of a canvas 1830 pixels wide) beside a renderer
    // that draws the cockpit's canvas at once.
    PanelRenderer banded(bitmaps, fonts);
    banded.draw_in_bands(0, 64 * 1024);
    struct Step {
        const char* what;
        void (*change)(Host&);
        PanelDrawOptions options;
    };
    const Step steps[] = {
        {"the first frame", [](Host&) {}, {}},
        {"again, what moves kept drawn", [](Host&) {}, {}},
        {"a needle and a card turned",
         [](Host& h) {
             h.variables().set(token::indicated_airspeed_knots, 133);
             h.variables().set(token::heading_degrees, 211);
         },
         {}},
        {"night", [](Host&) {}, {.gauges = {.night = true}}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change(host);
        host.update();
        banded.redraw_everything();
        renderer.redraw_everything();
        const Image& at_once = renderer.draw(host, panel, step.options);
        EXPECT_EQ(first_difference(banded.draw(host, panel, step.options), at_once), "");
        EXPECT_TRUE(banded.last_frame().whole);
        EXPECT_EQ(banded.last_frame().gauges_drawn, renderer.last_frame().gauges_drawn);
    }
}

TEST_F(Cockpit, BeyondItsBudgetTheRendererKeepsNothingAndDrawsTheSame) {
    PanelRenderer frugal(bitmaps, fonts, 64 * 1024);
    for (double knots : {0.0, 90.0, 200.0}) {
        host.variables().set(token::indicated_airspeed_knots, knots);
        host.update();
        const Image& frame = frugal.draw(host, panel);
        EXPECT_LE(frugal.last_frame().cache_bytes, 64u * 1024);
        EXPECT_EQ(first_difference(frame, draw_panel(host, panel, bitmaps, fonts)), "") << knots;
    }
}

// Two fixture gauges overlapping: the first under the second. Its icon (at
// (20, 20) of its pictures) follows variable 14.
TEST(PanelRendererOverlap, AChangedGaugeUnderAnotherStaysUnderIt) {
    Host host(KESTREL_FIXTURE_MODULE);
    MemoryBitmaps pictures = every_kind_pictures();
    FontLibrary fonts;
    std::istringstream text(
        "[Window00]\nsize_mm=300,300\n"
        "gauge00=Kestrel_Fixture!Every_Kind, 0, 0, 100, 100\n"
        "gauge01=Kestrel_Fixture!Every_Kind, 8, 8, 100, 100\n");
    PanelLayout panel = load_panel(parse_panel(text, "overlap.cfg"), host);
    ASSERT_TRUE(panel.diagnostics.empty());
    PanelRenderer renderer(pictures, fonts);
    for (double image : {0.0, 1.0, 2.0, -1.0}) {
        SCOPED_TRACE(image);
        host.variables().set(14, image);
        host.update();
        const Image& frame = renderer.draw(host, panel);
        EXPECT_EQ(first_difference(frame, draw_panel(host, panel, pictures, fonts)), "");
    }
}

// Every_Kind alone, drawn once by `renderer` (its background, a static image
// under every element that moves, kept as the gauge's static layer), then
// again after `change` was made to the background: the second frame is the
// one drawn from nothing, and differs from the first.
void expect_static_change_drawn(void (*change)(Element& background),
                                const PanelDrawOptions& options) {
    Host host(KESTREL_FIXTURE_MODULE);
    MemoryBitmaps pictures = every_kind_pictures();
    FontLibrary fonts;
    std::istringstream text(
        "[Window00]\nsize_mm=300,300\ngauge00=Kestrel_Fixture!Every_Kind, 0, 0, 200, 200\n");
    PanelLayout panel = load_panel(parse_panel(text, "static.cfg"), host);
    ASSERT_TRUE(panel.diagnostics.empty());
    PanelRenderer renderer(pictures, fonts);
    host.update();
    const Image before = renderer.draw(host, panel, options);
    ASSERT_GT(renderer.last_frame().cache_bytes, 0u);
    Element& background = *host.instance("Every_Kind").elements.at(0).element;
    const Element kept = background;
    change(background);
    host.update();
    const Image& after = renderer.draw(host, panel, options);
    const Image fresh = draw_panel(host, panel, pictures, fonts, options);
    background = kept;
    EXPECT_NE(first_difference(fresh, before), "") << "the change shows";
    EXPECT_EQ(first_difference(after, fresh), "");
}

// The gauge's code changing a static element's flags: the kept layer is
// dropped and drawn again.
TEST(PanelRendererStaticLayer, AStaticElementWhoseFlagsChangedIsDrawnAgain) {
    expect_static_change_drawn([](Element& e) { e.image_flags |= ImageFlag::luminous; },
                               {.gauges = {.night = true}});
}

// The gauge's code giving a static element another picture or another place:
// the kept layer is dropped and drawn again.
TEST(PanelRendererStaticLayer, AStaticElementWhosePictureOrPlaceChangedIsDrawnAgain) {
    struct Case {
        const char* what;
        void (*change)(Element& background);
    };
    const Case cases[] = {
        {"another picture", [](Element& e) { e.bitmap = 250; }},
        {"moved", [](Element& e) { e.position = {.x = 30, .y = 40}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expect_static_change_drawn(c.change, {});
    }
}

// The airspeed indicator and the radio altimeter's switch, the switch at
// `place` ("X, Y[, W[, H]]"). The switch is off when installed; a click at
// (20, 40) of its pictures turns it on, and its lever (element 2) shows
// image 1 while it is on.
PanelConfig switch_panel(const std::string& place) {
    std::istringstream text(
        "[Window00]\nsize_mm=400,300\nbackground_color=20,40,60\n"
        "gauge00=Kestrel_Instr!Airspeed, 10, 10, 150\n"
        "gauge01=Kestrel_Instr!Radio_Alti_Switch, " +
        place + "\n");
    return parse_panel(text, "switch.cfg");
}

// The canvas point over a point of gauge `g`'s pictures.
std::pair<double, double> canvas_point(const PanelGeometry& geometry, std::size_t g, int x, int y) {
    const CanvasRect& rect = geometry.gauges.at(g);
    const PictureSize& picture = geometry.pictures.at(g);
    return {rect.x + (x + 0.5) * rect.width / picture.width,
            rect.y + (y + 0.5) * rect.height / picture.height};
}

// The switch, turned on, moved or resized by a live reload: it stays
// installed and on, the renderer kept from before the reload draws the
// panel as a fresh load of the new file with the switch turned on draws
// it, and a click on its new rectangle reaches it, one on the rectangle it
// left does not.
TEST(PanelRendererReload, AMovedOrResizedGaugeKeepsItsStateAndIsDrawnAndClickedAsIfLoadedThere) {
    struct Case {
        const char* what;
        const char* place;
    };
    const Case cases[] = {
        {"moved", "250, 100"},
        {"made wider", "200, 10, 60"},
        {"made taller", "200, 10, , 150"},
        {"moved and made smaller", "20, 200, 15"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        Image kept;
        {
            Host host(KESTREL_MODULE);
            ModuleBitmaps bitmaps(host.module().resource_handle(), host.module().path());
            FontLibrary fonts;
            PanelRenderer renderer(bitmaps, fonts);
            PanelLayout layout = load_panel(switch_panel("200, 10"), host);
            host.update();
            ASSERT_TRUE(host.click("Radio_Alti_Switch", 20, 40));
            host.update();
            const PanelGeometry before = panel_geometry(host, layout, bitmaps);
            renderer.draw(host, layout);

            PanelReload reload = reload_panel(switch_panel(each.place), std::move(layout), host);
            EXPECT_EQ(reload.kept, 2);
            EXPECT_EQ(reload.moved, 1);
            layout = std::move(reload.layout);
            host.update();
            EXPECT_EQ(host.instance("Radio_Alti_Switch").elements.at(1).image, 1) << "still on";
            kept = renderer.draw(host, layout);
            EXPECT_FALSE(renderer.last_frame().whole) << "the kept renderer draws what changed";

            const PanelGeometry after = panel_geometry(host, layout, bitmaps);
            const auto [x, y] = canvas_point(after, 1, 20, 40);
            const std::optional<GaugePoint> hit = gauge_point(layout, after, x, y);
            ASSERT_TRUE(hit.has_value());
            EXPECT_EQ(hit->gauge, 1u);
            EXPECT_EQ(hit->x, 20);
            EXPECT_EQ(hit->y, 40);
            const auto [old_x, old_y] = canvas_point(before, 1, 20, 40);
            const CanvasRect& now = after.gauges[1];
            if (old_x < now.x || old_x >= now.x + now.width || old_y < now.y ||
                old_y >= now.y + now.height) {
                const std::optional<GaugePoint> left = gauge_point(layout, after, old_x, old_y);
                EXPECT_TRUE(!left || left->gauge != 1u) << "the rectangle it left";
            }
            EXPECT_TRUE(host.click(layout.gauges[hit->gauge].instance, hit->x, hit->y));
            host.update();
            EXPECT_EQ(host.instance("Radio_Alti_Switch").elements.at(1).image, 0) << "now off";
        }
        Host fresh(KESTREL_MODULE);
        ModuleBitmaps bitmaps(fresh.module().resource_handle(), fresh.module().path());
        FontLibrary fonts;
        PanelLayout layout = load_panel(switch_panel(each.place), fresh);
        fresh.update();
        ASSERT_TRUE(fresh.click("Radio_Alti_Switch", 20, 40));
        fresh.update();
        EXPECT_EQ(first_difference(kept, draw_panel(fresh, layout, bitmaps, fonts)), "");
    }
}

}  // namespace
