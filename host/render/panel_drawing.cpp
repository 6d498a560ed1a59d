// Windows placed on one canvas and their gauges drawn at their placed sizes.
#include "host/render/panel_drawing.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "host/core/host_error.h"
#include "host/render/panel_renderer.h"

namespace kestrel::host::render {
namespace {

int rounded(double value) { return static_cast<int>(std::lround(std::clamp(value, -1e9, 1e9))); }

CanvasRect placed_size(const PlacedGauge& gauge, PictureSize picture) {
    CanvasRect rect{.x = gauge.x, .y = gauge.y, .width = picture.width, .height = picture.height};
    if (gauge.width) {
        rect.width = *gauge.width;
        rect.height = std::max(
            1, rounded(static_cast<double>(*gauge.width) * picture.height / picture.width));
    }
    if (gauge.height) rect.height = *gauge.height;
    return rect;
}

std::size_t main_window(const PanelLayout& panel) {
    for (std::size_t i = 0; i < panel.windows.size(); ++i)
        if (panel.windows[i].ident == 0) return i;
    return 0;
}

// `free` is the room left beside the window on the screen.
int aligned(int column, int free) { return column == 0 ? 0 : column == 1 ? free / 2 : free; }

}  // namespace

PanelGeometry panel_geometry(Host& host, const PanelLayout& panel, BitmapSource& bitmaps) {
    PanelGeometry geometry;
    // Window sizes, from size_mm or from their gauges.
    std::vector<CanvasRect> windows(panel.windows.size());
    for (std::size_t i = 0; i < panel.windows.size(); ++i)
        windows[i] = {.width = panel.windows[i].width.value_or(0),
                      .height = panel.windows[i].height.value_or(0)};
    for (const PlacedGauge& gauge : panel.gauges) {
        PictureSize picture = gauge_picture_size(host.instance(gauge.instance), bitmaps);
        CanvasRect rect = placed_size(gauge, picture);
        geometry.pictures.push_back(picture);
        geometry.gauges.push_back(rect);
        const PanelWindowConfig& config = panel.windows.at(gauge.window);
        CanvasRect& window = windows[gauge.window];
        if (!config.width) window.width = std::max(window.width, rect.x + rect.width);
        if (!config.height) window.height = std::max(window.height, rect.y + rect.height);
    }
    for (CanvasRect& window : windows) {
        window.width = std::max(window.width, 1);
        window.height = std::max(window.height, 1);
    }

    // Window places on the screen, then the canvas around the visible ones.
    const CanvasRect screen = windows.empty() ? CanvasRect{} : windows[main_window(panel)];
    long long left = std::numeric_limits<long long>::max(), top = left;
    long long right = std::numeric_limits<long long>::min(), bottom = right;
    for (std::size_t i = 0; i < windows.size(); ++i) {
        CanvasRect& window = windows[i];
        const WindowPlacement& placement = panel.windows[i].placement;
        if (placement.kind == WindowPlacement::Kind::grid) {
            window.x = aligned(placement.grid % 3, screen.width - window.width);
            window.y = aligned(placement.grid / 3, screen.height - window.height);
        } else if (placement.kind == WindowPlacement::Kind::fraction) {
            window.x = rounded(placement.fx * screen.width);
            window.y = rounded(placement.fy * screen.height);
        }
        if (!panel.window_visible(host, i)) continue;
        left = std::min<long long>(left, window.x);
        top = std::min<long long>(top, window.y);
        right = std::max<long long>(right, static_cast<long long>(window.x) + window.width);
        bottom = std::max<long long>(bottom, static_cast<long long>(window.y) + window.height);
    }
    if (right < left)
        throw HostError(panel.file + ": no panel window is visible, so there is nothing to draw");
    if (right - left > max_image_side || bottom - top > max_image_side)
        throw HostError(panel.file + ": the visible windows span " + std::to_string(right - left) +
                        " x " + std::to_string(bottom - top) + " pixels, more than the " +
                        std::to_string(max_image_side) + " a side that can be drawn");
    geometry.width = static_cast<int>(right - left);
    geometry.height = static_cast<int>(bottom - top);
    for (std::size_t i = 0; i < windows.size(); ++i) {
        windows[i].x -= static_cast<int>(left);
        windows[i].y -= static_cast<int>(top);
        if (panel.window_visible(host, i))
            geometry.windows.push_back(windows[i]);
        else
            geometry.windows.push_back(std::nullopt);
    }
    for (std::size_t g = 0; g < panel.gauges.size(); ++g) {
        geometry.gauges[g].x += windows[panel.gauges[g].window].x;
        geometry.gauges[g].y += windows[panel.gauges[g].window].y;
    }
    return geometry;
}

Image draw_panel(Host& host, const PanelLayout& panel, BitmapSource& bitmaps, FontLibrary& fonts,
                 const PanelDrawOptions& options) {
    PanelRenderer renderer(bitmaps, fonts);
    renderer.draw(host, panel, options);
    return renderer.take_canvas();
}

}  // namespace kestrel::host::render
