// The overlay panel authors check their clicks with: every click area of a
// placed gauge outlined in cyan with its cursor number in its top-left
// corner, and every group that gives a tooltip outlined with yellow dashes,
// drawn over the finished panel at the gauge's placed size; then a key in
// the picture's bottom-right corner naming the colours and the cursor numbers.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "host/core/host.h"
#include "host/render/fonts.h"
#include "host/render/image.h"

namespace kestrel::host::render {

inline constexpr Rgba click_area_colour{0, 255, 255, 255};
inline constexpr Rgba tooltip_group_colour{255, 220, 0, 255};

struct CanvasRect {
    int x = 0, y = 0, width = 0, height = 0;
};

// `placed` is where the gauge lies on the canvas; `picture` the size of its
// background, in whose pixels its areas are given.
void draw_areas(Image& canvas, const GaugeInstance& gauge, CanvasRect placed, int picture_width,
                int picture_height, FontLibrary& fonts);

// What a cursor number of a click area stands for: "increase", "decrease",
// "hand", "none", or "cursor N" for a number the interface does not name.
std::string cursor_name(std::int32_t cursor);

// The cursor numbers of the gauges' click areas.
std::set<std::int32_t> area_cursors(const std::vector<const GaugeInstance*>& gauges);

// The key of the overlay, in the bottom-right corner of the canvas: a cyan
// swatch "click area (number: cursor)", a dashed yellow one "tooltip group",
// then one line a cursor number with its name. Drawn over whatever lies
// there and clipped to the canvas; returns the box it covers (its pixels are
// the only ones it changes).
CanvasRect draw_area_legend(Image& canvas, const std::set<std::int32_t>& cursors,
                            FontLibrary& fonts);

}  // namespace kestrel::host::render
