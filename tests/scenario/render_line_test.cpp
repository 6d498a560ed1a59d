// A scenario's 'render' line: the placed gauges side by side in one PNG, in
// placing order and rows, each as the renderer draws it alone; night and the
// click-area outlines on request; and the lines that cannot be drawn.
#include <filesystem>
#include <sstream>
#include <string>

#include "host/render/area_overlay.h"
#include "host/render/fonts.h"
#include "host/render/gauge_drawing.h"
#include "host/render/png_file.h"
#include "host/scenario/scenario.h"
#include "host/scenario/scenario_render.h"
#include "tests/aircraft/aircraft_testing.h"

namespace kestrel::aircraft_tests {
namespace {

using host::render::Image;
using host::render::Rgba;

struct RenderLine : testing::Test {
    Host host{KESTREL_MODULE};
    std::string file =
        (std::filesystem::path(testing::TempDir()) /
         (std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + ".png"))
            .string();
    std::string errors;

    bool run(const std::string& script, bool with_renderer = true) {
        std::istringstream in(script);
        std::ostringstream messages;
        host::ScenarioServices services;
        if (with_renderer) services.render = host::render_placed_gauges;
        const bool passed = host::run_scenario(in, "shot.scenario", host, messages, services);
        errors = messages.str();
        return passed;
    }
    // The gauge as the renderer draws it on its own.
    Image alone(const std::string& gauge, bool night = false) {
        host::render::ModuleBitmaps bitmaps(host.module().resource_handle(), host.module().path());
        host::render::FontLibrary fonts;
        return host::render::draw_gauge(host.instance(gauge), bitmaps, fonts, {.night = night});
    }
    // Every opaque pixel of `picture` is at (x, y) + its place on `canvas`.
    static void expect_at(const Image& canvas, const Image& picture, int x, int y) {
        int compared = 0;
        for (int row = 0; row < picture.height(); ++row)
            for (int column = 0; column < picture.width(); ++column)
                if (picture.at(column, row).a == 255) {
                    ASSERT_EQ(canvas.at(x + column, y + row), picture.at(column, row))
                        << "at " << column << "," << row;
                    ++compared;
                }
        EXPECT_GT(compared, 0);
    }
};

constexpr Rgba ground{40, 40, 40, 255};

TEST_F(RenderLine, GaugesLieInPlacingOrderWithAGapAroundEach) {
    ASSERT_TRUE(
        run("place Gear_Lever\nplace Gear_Light\nset 331 16384\nupdate\nrender \"" + file + "\"\n"))
        << errors;
    const Image canvas = host::render::read_png(file);
    const Image lever = alone("Gear_Lever"), light = alone("Gear_Light");
    EXPECT_EQ(canvas.width(), 8 + lever.width() + 8 + light.width() + 8);
    EXPECT_EQ(canvas.height(), 8 + std::max(lever.height(), light.height()) + 8);
    EXPECT_EQ(canvas.at(0, 0), ground);
    EXPECT_EQ(canvas.at(canvas.width() - 1, canvas.height() - 1), ground);
    expect_at(canvas, lever, 8, 8);
    expect_at(canvas, light, 8 + lever.width() + 8, 8);
}

// Too many gauges for one picture: refused from their sizes alone, before any
// is drawn (600 dials would make 120 rows of 300 pixels).
TEST_F(RenderLine, APictureTooLargeIsRefusedBeforeAnyGaugeIsDrawn) {
    std::string script;
    for (int i = 0; i < 600; ++i) script += "place Airspeed\n";
    EXPECT_FALSE(run(script + "update\nrender \"" + file + "\"\n"));
    EXPECT_NE(errors.find(":602: the 600 placed gauges would make a picture of 1548 x 36968 "
                          "pixels, more than the renderer makes (16384 a side)"),
              std::string::npos)
        << errors;
    EXPECT_FALSE(std::filesystem::exists(file));
}

// Six 300 px dials: five fill a row of 1548 px, the sixth starts the next.
TEST_F(RenderLine, ARowWiderThan1600PixelsGoesOnBelow) {
    std::string script;
    for (int i = 0; i < 6; ++i) script += "place Airspeed\n";
    ASSERT_TRUE(run(script + "set indicated_airspeed_knots 120\nupdate\nrender \"" + file + "\"\n"))
        << errors;
    const Image canvas = host::render::read_png(file);
    EXPECT_EQ(canvas.width(), 8 + 5 * 308);
    EXPECT_EQ(canvas.height(), 8 + 300 + 8 + 300 + 8);
    expect_at(canvas, alone("Airspeed"), 8 + 4 * 308, 8);
    expect_at(canvas, alone("Airspeed#6"), 8, 316);
    EXPECT_EQ(canvas.at(8 + 308, 316), ground);  // nothing beside the sixth
}

TEST_F(RenderLine, NightAndTheAreaOutlinesOnRequest) {
    ASSERT_TRUE(run("place Gear_Lever\nupdate\nrender \"" + file + "\" areas night\n")) << errors;
    const Image canvas = host::render::read_png(file);
    const Image night = alone("Gear_Lever", true);
    EXPECT_NE(night.at(5, 100), alone("Gear_Lever").at(5, 100));  // a pixel night darkens
    EXPECT_EQ(canvas.at(8 + 5, 8 + 100), night.at(5, 100));
    // The lever's click area (10, 2, 26, 170), outlined in cyan.
    EXPECT_EQ(canvas.at(8 + 10, 8 + 100), host::render::click_area_colour);
    EXPECT_EQ(canvas.at(8 + 35, 8 + 100), host::render::click_area_colour);
}

TEST_F(RenderLine, WhatCannotBeDrawnStopsTheRunAtItsLine) {
    struct Case {
        std::string script;
        bool with_renderer;
        std::string message;
    };
    const std::string missing_folder = file + ".d/none/shot.png";
    const Case cases[] = {
        {"place Gear_Lever\nrender \"" + file + "\"\n", true,
         "shot.scenario:2: Gear_Lever has not been updated yet: drawing shows what the last "
         "update computed"},
        {"render \"" + file + "\"\n", true, "shot.scenario:1: nothing is placed to render"},
        {"place Gear_Lever\nupdate\nrender \"" + file + "\"\n", false,
         "shot.scenario:3: this host draws no pictures: it was built without the renderer"},
        {"place Gear_Lever\nupdate\nrender\n", true,
         "shot.scenario:3: 'render' needs the PNG file to write"},
        {"place Gear_Lever\nupdate\nrender \"\"\n", true,
         "shot.scenario:3: the PNG file to write has an empty name"},
        {"place Gear_Lever\nupdate\nrender x.png dusk\n", true,
         "shot.scenario:3: unknown word 'dusk' after the file in 'render' (night or areas)"},
        {"place Gear_Lever\nupdate\nrender x.png night night\n", true,
         "shot.scenario:3: 'night' is given twice in 'render'"},
        {"place Gear_Lever\nupdate\nrender \"" + missing_folder + "\"\n", true,
         "shot.scenario:3: " + missing_folder +
             ": cannot write the picture (No such file or directory)"},
    };
    for (const Case& each : cases) {
        Host fresh(KESTREL_MODULE);
        std::istringstream in(each.script);
        std::ostringstream messages;
        host::ScenarioServices services;
        if (each.with_renderer) services.render = host::render_placed_gauges;
        EXPECT_FALSE(host::run_scenario(in, "shot.scenario", fresh, messages, services))
            << each.script;
        EXPECT_EQ(messages.str(), each.message + "\n");
    }
    EXPECT_FALSE(std::filesystem::exists("x.png"));
}

}  // namespace
}  // namespace kestrel::aircraft_tests
