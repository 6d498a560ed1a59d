// Click areas and tooltip groups outlined over the panel.
#include "host/render/area_overlay.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace kestrel::host::render {
namespace {

constexpr int dash_on = 4, dash_off = 3;
constexpr int label_height = 10;
constexpr int label_digit_width = 7;

// A box of background pixels on the canvas, as the edges of the pixels it
// covers: [x0, x1) x [y0, y1).
struct Edges {
    long long x0, y0, x1, y1;
};

Edges on_canvas(const Box& box, CanvasRect placed, double sx, double sy) {
    double left = box.x, top = box.y;
    double right = box.unbounded ? std::max<double>(box.x, placed.width / sx)
                                 : static_cast<double>(box.x) + box.width;
    double bottom = box.unbounded ? std::max<double>(box.y, placed.height / sy)
                                  : static_cast<double>(box.y) + box.height;
    auto at = [](double origin, double value, double scale) {
        return static_cast<long long>(origin + std::clamp(std::floor(value * scale), -1e7, 1e7));
    };
    return {at(placed.x, left, sx), at(placed.y, top, sy), at(placed.x, right, sx),
            at(placed.y, bottom, sy)};
}

void outline(Image& canvas, Edges edges, Rgba colour, bool dashed) {
    if (edges.x1 <= edges.x0 || edges.y1 <= edges.y0) return;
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
    for (const AreaNode& group : gauge.areas.groups) {
        if (!group.tooltip && group.area->text_id == 0) continue;
        outline(canvas, on_canvas(group.box, placed, sx, sy), tooltip_group_colour, true);
    }
    for (const AreaNode& child : gauge.areas.children) {
        Edges edges = on_canvas(child.box, placed, sx, sy);
        outline(canvas, edges, click_area_colour, false);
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

}  // namespace kestrel::host::render
