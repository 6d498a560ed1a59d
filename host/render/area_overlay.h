// The overlay panel authors check their clicks with: every click area of a
// placed gauge outlined in cyan with its cursor number in its top-left
// corner, and every group that gives a tooltip outlined with yellow dashes,
// drawn over the finished panel at the gauge's placed size.
#pragma once

#include "host/panel_host.h"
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

}  // namespace kestrel::host::render
