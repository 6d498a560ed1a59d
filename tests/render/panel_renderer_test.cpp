// The panel drawn frame after frame: whatever was kept from the frame before,
// each frame is the picture draw_panel makes from nothing, and a frame draws
// again only the gauges that changed.
#include "host/render/panel_renderer.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "host/panel/panel_file.h"
#include "host/panel/panel_placing.h"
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

}  // namespace
