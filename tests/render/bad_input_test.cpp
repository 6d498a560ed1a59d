// Bad input never crashes the renderer or the panel reader: mangled panel
// files, values that are not numbers or are huge, and records that put
// pictures and text boxes at the ends of the integer range. Run under the
// sanitizers too.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <sstream>
#include <string>

#include "host/core/host_error.h"
#include "host/panel/panel_file.h"
#include "host/panel/panel_placing.h"
#include "host/render/panel_drawing.h"
#include "tests/render/pictures.h"

namespace {

using namespace kestrel;
using namespace kestrel::host;
using namespace kestrel::host::render;
using namespace kestrel::test;

const char* const sample_panel =
    "[Window Titles]\n"
    "Window00=Main\n"
    "[Window00]\n"
    "size_mm=300,200\n"
    "ident=MAIN_PANEL\n"
    "position=4\n"
    "gauge00=Kestrel_Fixture!Every_Kind, 10, 20, 150, 150\n"
    "gauge01=Kestrel_Fixture!Params_Echo, 0, 0, 50, , a, b // c\n"
    "[Window01]\n"
    "window_pos=0.5,0.5\n"
    "visible=0\n"
    "ident=50\n"
    "background_color=1,2,3\n"
    "gauge00=Kestrel_Fixture!Nested_Tree, 1, 1\n";

std::string mangled(std::mt19937& random, std::string text) {
    const std::string pieces[] = {"[",
                                  "]",
                                  "=",
                                  ",",
                                  "!",
                                  "//",
                                  ";",
                                  "\r",
                                  "\n",
                                  "\xFF",
                                  "\xC3",
                                  "-",
                                  "99999999999999999999",
                                  "nan",
                                  "1e308",
                                  " "};
    std::uniform_int_distribution<int> edits(1, 12);
    for (int n = edits(random); n > 0; --n) {
        std::size_t at = std::uniform_int_distribution<std::size_t>(0, text.size())(random);
        switch (random() % 4) {
        case 0:
            text.insert(at, pieces[random() % std::size(pieces)]);
            break;
        case 1:
            text.erase(at, random() % 8);
            break;
        case 2:
            text.insert(at, 1, static_cast<char>(random() % 256));
            break;
        default:
            text.insert(at, text.substr(at, random() % 40));
            break;
        }
    }
    return text;
}

TEST(BadInput, MangledPanelFilesLoadWithDiagnosticsOnTheirOwnLines) {
    std::mt19937 random(20240611);
    FontLibrary fonts;
    MemoryBitmaps pictures = every_kind_pictures();
    pictures.add(300, solid(20, 20, 0x808080));
    for (int id : {310, 311, 320}) pictures.add(id, solid(5, 5, 0x808080));
    for (int round = 0; round < 120; ++round) {
        std::string text = mangled(random, sample_panel);
        SCOPED_TRACE(text);
        std::istringstream stream(text);
        PanelConfig config = parse_panel(stream, "mangled.cfg");
        int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
        Host host(KESTREL_FIXTURE_MODULE);
        PanelLayout panel = load_panel(config, host);
        for (const PanelDiagnostic& diagnostic : panel.diagnostics) {
            EXPECT_EQ(diagnostic.file, "mangled.cfg");
            EXPECT_GE(diagnostic.line, 1);
            EXPECT_LE(diagnostic.line, lines);
        }
        host.update();
        try {
            Image picture = draw_panel(host, panel, pictures, fonts, {.show_areas = true});
            EXPECT_GT(picture.width(), 0);
        } catch (const HostError&) {
            // No window left visible, or one too large: said, not crashed.
        }
    }
}

TEST(BadInput, ValuesThatAreNotNumbersOrHugeDrawTheGaugeAnyway) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    const double values[] = {nan, infinity, -infinity, 1e300, -1e300, 2147483648.0, -0.0};
    MemoryBitmaps pictures = every_kind_pictures();
    FontLibrary fonts;
    for (double value : values) {
        SCOPED_TRACE(value);
        Host host(KESTREL_FIXTURE_MODULE);
        GaugeInstance& gauge = host.place("Every_Kind");
        for (int token = 10; token <= 22; ++token) host.variables().set(token, value);
        host.update();
        Image picture = draw_gauge(gauge, pictures, fonts, {.night = true});
        EXPECT_EQ(picture.width(), 200);
    }
}

TEST(BadInput, RecordsAtTheEndsOfTheIntegerRangeDrawNothingThere) {
    constexpr std::int32_t most = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t least = std::numeric_limits<std::int32_t>::min();
    static StaticImageElement background{
        .element = {.kind = ElementKind::static_image, .bitmap = 1}};
    static NeedleElement needle{.element = {.kind = ElementKind::needle,
                                            .bitmap = 2,
                                            .position = {most, least},
                                            .offset = {least, most}}};
    static StaticImageElement far{
        .element = {.kind = ElementKind::static_image, .bitmap = 2, .position = {least, most}}};
    static StringElement text{
        .element = {.kind = ElementKind::string, .position = {most - 5, most - 5}},
        .box_width = most,
        .box_height = most,
        .text_colour = 0xFFFFFF,
        .background_colour = 0x0000FF,
        .font_face = "Arial",
        .draw_flags = 0x25};
    static SpriteElement sprite{.element = {.kind = ElementKind::sprite,
                                            .bitmap = 2,
                                            .position = {least, least},
                                            .offset = {most, most}},
                                .texture_scale_x = 1e30f,
                                .texture_scale_y = 0};
    static MovingImageElement drum{
        .element = {.kind = ElementKind::moving_image, .bitmap = most, .position = {most, most}},
        .y = {.minimum = -1e308, .maximum = 1e308}};
    MemoryBitmaps pictures;
    pictures.add(1, solid(20, 20, 0x404040));
    pictures.add(most, solid(5, 5, 0xFFFFFF));
    pictures.add(2, solid(5, 5, 0xFFFFFF));
    pictures.add(3, solid(5, 5, 0xFFFFFF));
    FontLibrary fonts;
    GaugeInstance gauge;
    gauge.name = "Extremes";
    for (Element* element : {&background.element, &needle.element, &far.element, &text.element,
                             &sprite.element, &drum.element})
        gauge.elements.push_back({.element = element, .computed = true});
    gauge.elements[1].angle = 1e300;
    gauge.elements[3].text = "ABC";
    gauge.elements[5].y = {.driven = true, .value = 1e308};
    Image picture = draw_gauge(gauge, pictures, fonts);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) EXPECT_EQ(picture.at(x, y), rgb(0x404040));
}

}  // namespace
