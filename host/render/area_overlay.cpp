// Click areas and tooltip groups outlined over the panel.
#include "host/render/area_overlay.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace kestrel::host::render {
namespace {

// Frames a gauge's click areas and tooltip groups on the canvas and draws a key to them in its
// corner. draw_areas turns each box from picture pixels into canvas pixels through on_canvas, then
// hands it to outline, which plots a frame one pixel wide and drops what falls off the canvas. The
// key is drawn with the same outline and the same two colours, so its swatches match what they
// explain. area_cursors gathers the numbers that draw_area_legend lists, one row each, worded by
// cursor_name.
constexpr int dash_on = 4, dash_off = 3;
constexpr int label_height = 10;
constexpr int label_digit_width = 7;

// A box of background pixels on the canvas, as the edges of the pixels it
// covers: [x0, x1) x [y0, y1).
struct Edges {
    long long x0, y0, x1, y1;
};

// Each edge is scaled and floored by itself, not as origin plus scaled size, so boxes that touch
// in the picture still touch on the canvas. With placed.x 100 and sx 2, a box at x 10 of width 15
// runs from 100 + 20 to 100 + 50 and covers pixels 120 to 149.
Edges on_canvas(const Box& box, CanvasRect placed, double sx, double sy) {
    double left = box.x, top = box.y;
    // placed.width / sx is the picture's own width, so an unbounded box reaches the picture's far
    // side; one that starts beyond it comes out empty and gets no outline.
    double right = box.unbounded ? std::max<double>(box.x, placed.width / sx)
                                 : static_cast<double>(box.x) + box.width;
    double bottom = box.unbounded ? std::max<double>(box.y, placed.height / sy)
                                  : static_cast<double>(box.y) + box.height;
    // The clamp keeps the scaled value within what the integer conversion can hold, however large
    // the box.
    auto at = [](double origin, double value, double scale) {
        return static_cast<long long>(origin + std::clamp(std::floor(value * scale), -1e7, 1e7));
    };
    return {at(placed.x, left, sx), at(placed.y, top, sy), at(placed.x, right, sx),
            at(placed.y, bottom, sy)};
}

void outline(Image& canvas, Edges edges, Rgba colour, bool dashed) {
    if (edges.x1 <= edges.x0 || edges.y1 <= edges.y0) return;
    // `along` counts from the box's own corner, not from the clipped start, so clipping does not
    // shift the dashes: of each 7 pixels, 0 to 3 are drawn and 4 to 6 left out.
    auto plot = [&](long long x, long long y, long long along) {
        if (dashed && along % (dash_on + dash_off) >= dash_on) return;
        if (x < 0 || y < 0 || x >= canvas.width() || y >= canvas.height()) return;
        canvas.at(static_cast<int>(x), static_cast<int>(y)) = colour;
    };
    // Clipped to a little beyond the canvas, so huge boxes cost nothing.
    const long long low = -1, high_x = canvas.width(), high_y = canvas.height();
    for (long long x = std::max(edges.x0, low); x < std::min(edges.x1, high_x + 1); ++x) {
        plot(x, edges.y0, x - edges.x0);
        plot(x, edges.y1 - 1, x - edges.x0);
    }
    for (long long y = std::max(edges.y0, low); y < std::min(edges.y1, high_y + 1); ++y) {
        plot(edges.x0, y, y - edges.y0);
        plot(edges.x1 - 1, y, y - edges.y0);
    }
}

}  // namespace

void draw_areas(Image& canvas, const GaugeInstance& gauge, CanvasRect placed, int picture_width,
                int picture_height, FontLibrary& fonts) {
    if (picture_width <= 0 || picture_height <= 0) return;
    const double sx = static_cast<double>(placed.width) / picture_width;
    const double sy = static_cast<double>(placed.height) / picture_height;
    // Groups come first, so that a solid click outline covers the dashes where the two coincide.
    for (const AreaNode& group : gauge.areas.groups) {
        if (!group.tooltip && group.area->text_id == 0) continue;
        outline(canvas, on_canvas(group.box, placed, sx, sy), tooltip_group_colour, true);
    }
    for (const AreaNode& child : gauge.areas.children) {
        Edges edges = on_canvas(child.box, placed, sx, sy);
        outline(canvas, edges, click_area_colour, false);
        // The outline is already drawn here; only the label is skipped when its corner is too far
        // off the canvas. The test also bounds both edges before they are narrowed to int below.
        if (edges.x0 < -label_height || edges.y0 < -label_height || edges.x0 > canvas.width() ||
            edges.y0 > canvas.height())
            continue;
        std::string number = std::to_string(child.area->cursor);
        int width = label_digit_width * static_cast<int>(number.size()) + 2;
        int x = static_cast<int>(edges.x0) + 1, y = static_cast<int>(edges.y0) + 1;
        canvas.fill(x, y, width, label_height, {0, 0, 0, 255});
        fonts.draw_text(canvas, {.x = x,
                                 .y = y,
                                 .width = width,
                                 .height = label_height,
                                 .text = number,
                                 .face = "sans-serif",
                                 .bold = true,
                                 .colour = click_area_colour,
                                 .flags = TextFlag::centre | TextFlag::middle});
    }
}

std::string cursor_name(std::int32_t cursor) {
    switch (cursor) {
    case Cursor::none:
        return "none";
    case Cursor::increase:
        return "increase";
    case Cursor::decrease:
        return "decrease";
    case Cursor::hand:
        return "hand";
    default:
        return "cursor " + std::to_string(cursor);
    }
}

// The set merges numbers that several areas share and keeps them ascending, which gives the key
// its row order.
std::set<std::int32_t> area_cursors(const std::vector<const GaugeInstance*>& gauges) {
    std::set<std::int32_t> cursors;
    for (const GaugeInstance* gauge : gauges)
        for (const AreaNode& child : gauge->areas.children) cursors.insert(child.area->cursor);
    return cursors;
}

CanvasRect draw_area_legend(Image& canvas, const std::set<std::int32_t>& cursors,
                            FontLibrary& fonts) {
    constexpr int row = 12, pad = 3, swatch = 14, width = 172;
    constexpr Rgba key_ground{0, 0, 0, 255}, key_text{235, 235, 235, 255};
    const int rows = 2 + static_cast<int>(cursors.size());
    const int height = rows * row + 2 * pad;
    const CanvasRect key{std::max(0, canvas.width() - width), std::max(0, canvas.height() - height),
                         std::min(width, canvas.width()), std::min(height, canvas.height())};
    if (key.width <= 0 || key.height <= 0) return key;
    const int x0 = canvas.width() - width, y0 = canvas.height() - height;
    canvas.fill(key.x, key.y, key.width, key.height, key_ground);
    auto line = [&](int index, const std::string& text) {
        fonts.draw_text(canvas, {.x = x0 + pad + swatch + 4,
                                 .y = y0 + pad + index * row,
                                 .width = width - 2 * pad - swatch - 4,
                                 .height = row - 1,
                                 .text = text,
                                 .face = "sans-serif",
                                 .colour = key_text,
                                 .flags = TextFlag::middle});
    };
    auto clip = [&](Edges edges) {
        edges.x0 = std::max<long long>(edges.x0, key.x);
        edges.y0 = std::max<long long>(edges.y0, key.y);
        return edges;
    };
    const int first = y0 + pad, left = x0 + pad;
    outline(canvas, clip({left, first + 1, left + swatch, first + row - 2}), click_area_colour,
            false);
    line(0, "click area (number: cursor)");
    outline(canvas, clip({left, first + row + 1, left + swatch, first + 2 * row - 2}),
            tooltip_group_colour, true);
    line(1, "tooltip group");
    int index = 2;
    for (std::int32_t cursor : cursors) {
        const std::string number = std::to_string(cursor);
        const int y = first + index * row;
        if (y >= key.y) {
            canvas.fill(left, y, swatch, row - 1, {0, 0, 0, 255});
            fonts.draw_text(canvas, {.x = left,
                                     .y = y,
                                     .width = swatch,
                                     .height = row - 1,
                                     .text = number,
                                     .face = "sans-serif",
                                     .bold = true,
                                     .colour = click_area_colour,
                                     .flags = TextFlag::centre | TextFlag::middle});
        }
        line(index++, cursor_name(cursor));
    }
    return key;
}

}  // namespace kestrel::host::render
