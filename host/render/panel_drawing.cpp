// Windows placed on one canvas and their gauges drawn at their placed sizes.
#include "host/render/panel_drawing.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "host/core/host_error.h"
#include "host/core/text_file.h"
#include "host/render/panel_renderer.h"

namespace kestrel::host::render {
namespace {

// The clamp keeps the value inside the range of int before the cast; halves round away from zero.
int rounded(double value) { return static_cast<int>(std::lround(std::clamp(value, -1e9, 1e9))); }

// The background's size is the default, and the panel's W and H override it. With W alone the
// height follows the aspect: a 200 x 100 picture at W = 50 becomes 50 x 25. H alone leaves the
// width at the picture's.
CanvasRect placed_size(const PlacedGauge& gauge, PictureSize picture) {
    CanvasRect rect{.x = gauge.x, .y = gauge.y, .width = picture.width, .height = picture.height};
    if (gauge.width) {
        rect.width = *gauge.width;
        // At least 1, because a flat picture can round away: 300 x 2 at W = 50 gives 0.33, which
        // rounds to 0.
        rect.height = std::max(
            1, rounded(static_cast<double>(*gauge.width) * picture.height / picture.width));
    }
    // Comes last so that a given H wins over the height derived from W.
    if (gauge.height) rect.height = *gauge.height;
    return rect;
}

// Falls back to index 0, which exists only when the panel has windows, so the caller tests for an
// empty list first.
std::size_t main_window(const PanelLayout& panel) {
    for (std::size_t i = 0; i < panel.windows.size(); ++i)
        if (panel.windows[i].ident == 0) return i;
    return 0;
}

// `free` is the room left beside the window on the screen.
int aligned(int column, int free) { return column == 0 ? 0 : column == 1 ? free / 2 : free; }

// The room between windows laid side by side, and the height of their names.
constexpr int beside_gap = 16;
constexpr int caption_height = 20;

// [lo, hi) of panel pixels stretched by `scale` from `origin`.
CanvasRect scaled_rect(const CanvasRect& rect, double sx, double sy, int origin_x, int origin_y) {
    const int x0 = rounded(rect.x * sx), y0 = rounded(rect.y * sy);
    const int x1 = rounded((static_cast<double>(rect.x) + rect.width) * sx);
    const int y1 = rounded((static_cast<double>(rect.y) + rect.height) * sy);
    return {.x = origin_x + x0,
            .y = origin_y + y0,
            .width = std::max(1, x1 - x0),
            .height = std::max(1, y1 - y0)};
}

std::string window_name(const PanelWindowConfig& window) {
    return window.title.empty() ? window.section : window.title + " [" + window.section + "]";
}

}  // namespace

PanelGeometry panel_geometry(Host& host, const PanelLayout& panel, BitmapSource& bitmaps) {
    PanelGeometry geometry;
    const PanelScreen& screen = panel.screen;
    const std::size_t count = panel.windows.size();
    const int screen_width = screen.width.value_or(0);
    // Window sizes in their own pixels, from size_mm, the background or their gauges.
    std::vector<CanvasRect> own(count);
    for (std::size_t i = 0; i < count; ++i)
        own[i] = {.width = panel.windows[i].own_width().value_or(0),
                  .height = panel.windows[i].own_height().value_or(0)};
    auto grow = [&](std::size_t window, const CanvasRect& rect) {
        const PanelWindowConfig& config = panel.windows.at(window);
        if (!config.own_width())
            own[window].width = std::max(own[window].width, rect.x + rect.width);
        if (!config.own_height())
            own[window].height = std::max(own[window].height, rect.y + rect.height);
    };
    std::vector<CanvasRect> gauges;
    for (const PlacedGauge& gauge : panel.gauges) {
        PictureSize picture = gauge_picture_size(host.instance(gauge.instance), bitmaps);
        gauges.push_back(placed_size(gauge, picture));
        geometry.pictures.push_back(picture);
        grow(gauge.window, gauges.back());
    }
    std::vector<CanvasRect> placeholders;
    for (const GaugePlaceholder& box : panel.placeholders) {
        const int width = box.width.value_or(placeholder_side);
        placeholders.push_back(
            {.x = box.x,
             .y = box.y,
             .width = width,
             .height = box.height.value_or(box.width ? width : placeholder_side)});
        grow(box.window, placeholders.back());
    }
    for (CanvasRect& window : own) {
        window.width = std::max(window.width, 1);
        window.height = std::max(window.height, 1);
    }

    // Which windows show.
    std::vector<bool> named(count, false);
    for (const std::string& name : screen.windows) {
        std::optional<std::size_t> window = panel.named_window(name);
        if (!window)
            throw HostError(panel.file + ": the panel has no window '" + shown_text(name) +
                            "' (name one by its ident, title, section or number)");
        named[*window] = true;
    }
    std::vector<bool> hidden(count, false);
    for (const std::string& name : screen.hidden)
        if (std::optional<std::size_t> window = panel.named_window(name)) hidden[*window] = true;
    auto texture = [&](std::size_t i) {
        return panel.windows[i].kind == PanelWindowConfig::Kind::texture;
    };
    std::vector<bool> shown(count);
    for (std::size_t i = 0; i < count; ++i)
        shown[i] = !hidden[i] && (screen.all_windows || named[i] ||
                                  (!texture(i) && panel.window_visible(host, i)));

    // Each window's rectangle on the screen (its canvas rectangle before the
    // canvas is known) and its scale.
    std::vector<CanvasRect> rects(count);
    geometry.scale_x.assign(count, 1.0);
    geometry.scale_y.assign(count, 1.0);
    std::size_t main = main_window(panel);
    while (main < count && texture(main)) ++main;
    const CanvasRect main_own = main < count ? own[main] : CanvasRect{.width = 1, .height = 1};
    double main_sx = 1, main_sy = 1;
    CanvasRect on_screen{.width = main_own.width, .height = main_own.height};
    if (screen.width && screen.height) {
        on_screen = {.width = *screen.width, .height = *screen.height};
        if (main < count && panel.windows[main].screen_width) {
            main_sx = *panel.windows[main].screen_width * *screen.width / main_own.width;
            main_sy = *panel.windows[main].screen_height * *screen.height / main_own.height;
        } else {
            main_sx = main_sy = static_cast<double>(*screen.width) / main_own.width;
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        const PanelWindowConfig& config = panel.windows[i];
        CanvasRect& rect = rects[i];
        if (texture(i)) {
            rect = {.width = config.pixel_width.value_or(own[i].width),
                    .height = config.pixel_height.value_or(own[i].height)};
        } else if (!screen.width) {
            rect = {.width = own[i].width, .height = own[i].height};
        } else if (config.screen_width) {
            rect = {.width = std::max(1, rounded(*config.screen_width * on_screen.width)),
                    .height = std::max(1, rounded(*config.screen_height * on_screen.height))};
        } else {
            rect = {.width = std::max(1, rounded(own[i].width * main_sx)),
                    .height = std::max(1, rounded(own[i].height * main_sy))};
        }
        geometry.scale_x[i] = static_cast<double>(rect.width) / own[i].width;
        geometry.scale_y[i] = static_cast<double>(rect.height) / own[i].height;
        if (texture(i)) continue;
        const WindowPlacement& placement = config.placement;
        if (placement.kind == WindowPlacement::Kind::grid) {
            rect.x = aligned(placement.grid % 3, on_screen.width - rect.width);
            rect.y = aligned(placement.grid / 3, on_screen.height - rect.height);
        } else if (placement.kind == WindowPlacement::Kind::fraction) {
            rect.x = rounded(placement.fx * on_screen.width);
            rect.y = rounded(placement.fy * on_screen.height);
        }
    }

    // The canvas: every window side by side, or the screen and the named
    // textures beside it.
    long long left = 0, top = 0, right = 0, bottom = 0;
    auto lay_beside = [&](std::size_t i, long long x) {
        geometry.captions.push_back({.rect = {.x = static_cast<int>(x),
                                              .y = 0,
                                              .width = rects[i].width,
                                              .height = caption_height},
                                     .text = window_name(panel.windows[i])});
        rects[i].x = static_cast<int>(x);
        rects[i].y = caption_height;
        bottom = std::max<long long>(bottom, caption_height + rects[i].height);
        return x + rects[i].width + beside_gap;
    };
    if (screen.all_windows) {
        long long x = 0;
        for (std::size_t i = 0; i < count; ++i) {
            x = lay_beside(i, x);
            if (x > max_image_side) break;
        }
        right = std::max<long long>(0, x - beside_gap);
    } else {
        if (screen.width) {
            right = *screen.width;
            bottom = *screen.height;
        } else {
            left = top = std::numeric_limits<long long>::max();
            right = bottom = std::numeric_limits<long long>::min();
            for (std::size_t i = 0; i < count; ++i) {
                if (!shown[i] || texture(i)) continue;
                left = std::min<long long>(left, rects[i].x);
                top = std::min<long long>(top, rects[i].y);
                right =
                    std::max<long long>(right, static_cast<long long>(rects[i].x) + rects[i].width);
                bottom = std::max<long long>(bottom,
                                             static_cast<long long>(rects[i].y) + rects[i].height);
            }
            if (right < left) left = top = right = bottom = 0;
            for (std::size_t i = 0; i < count; ++i) {
                if (texture(i)) continue;
                rects[i].x -= static_cast<int>(left);
                rects[i].y -= static_cast<int>(top);
            }
            right -= left, bottom -= top;
            left = top = 0;
        }
        bool any_window = right > 0;
        const long long screen_bottom = bottom;
        long long x = any_window ? right + beside_gap : 0;
        for (std::size_t i = 0; i < count; ++i) {
            if (!shown[i] || !texture(i)) continue;
            x = lay_beside(i, x);
            right = x - beside_gap;
            if (x > max_image_side) break;
        }
        bottom = std::max(bottom, screen_bottom);
    }
    if (std::none_of(shown.begin(), shown.end(), [](bool show) { return show; }))
        throw HostError(panel.file + ": no panel window is visible, so there is nothing to draw");
    if (right - left > max_image_side || bottom - top > max_image_side)
        throw HostError(panel.file + ": the visible windows span " + std::to_string(right - left) +
                        " x " + std::to_string(bottom - top) + " pixels, more than the " +
                        std::to_string(max_image_side) + " a side that can be drawn");
    geometry.width = static_cast<int>(std::max<long long>(1, right - left));
    geometry.height = static_cast<int>(std::max<long long>(1, bottom - top));
    for (std::size_t i = 0; i < count; ++i) {
        if (shown[i])
            geometry.windows.push_back(rects[i]);
        else
            geometry.windows.push_back(std::nullopt);
        geometry.backgrounds.push_back(panel.windows[i].background_for(screen_width));
        if (shown[i]) geometry.order.push_back(i);
    }
    std::stable_sort(geometry.order.begin(), geometry.order.end(),
                     [&](std::size_t a, std::size_t b) {
                         return panel.windows[a].zorder < panel.windows[b].zorder;
                     });
    for (std::size_t g = 0; g < panel.gauges.size(); ++g) {
        const std::size_t w = panel.gauges[g].window;
        geometry.gauges.push_back(scaled_rect(gauges[g], geometry.scale_x[w], geometry.scale_y[w],
                                              rects[w].x, rects[w].y));
    }
    for (std::size_t p = 0; p < panel.placeholders.size(); ++p) {
        const std::size_t w = panel.placeholders[p].window;
        geometry.placeholders.push_back(scaled_rect(placeholders[p], geometry.scale_x[w],
                                                    geometry.scale_y[w], rects[w].x, rects[w].y));
    }
    return geometry;
}

std::optional<WindowPoint> window_point(const PanelGeometry& geometry, double x, double y) {
    for (std::size_t k = geometry.order.size(); k-- > 0;) {
        const std::size_t w = geometry.order[k];
        const std::optional<CanvasRect>& rect = geometry.windows.at(w);
        if (!rect || x < rect->x || y < rect->y || x >= rect->x + rect->width ||
            y >= rect->y + rect->height)
            continue;
        return WindowPoint{.window = w,
                           .x = (x - rect->x) / geometry.scale_x[w],
                           .y = (y - rect->y) / geometry.scale_y[w]};
    }
    return std::nullopt;
}

std::optional<GaugePoint> gauge_point(const PanelLayout& panel, const PanelGeometry& geometry,
                                      double x, double y) {
    const std::optional<WindowPoint> inside = window_point(geometry, x, y);
    if (!inside) return std::nullopt;
    for (std::size_t g = panel.gauges.size(); g-- > 0;) {
        if (panel.gauges[g].window != inside->window || g >= geometry.gauges.size()) continue;
        const CanvasRect& rect = geometry.gauges[g];
        if (x < rect.x || y < rect.y || x >= rect.x + rect.width || y >= rect.y + rect.height)
            continue;
        const PictureSize& picture = geometry.pictures[g];
        return GaugePoint{
            .gauge = g,
            .x = static_cast<int>(std::floor((x - rect.x) * picture.width / rect.width)),
            .y = static_cast<int>(std::floor((y - rect.y) * picture.height / rect.height))};
    }
    return std::nullopt;
}

// The renderer lives for this one call, so its caches go with it; take_canvas moves the picture
// out before that.
Image draw_panel(Host& host, const PanelLayout& panel, BitmapSource& bitmaps, FontLibrary& fonts,
                 const PanelDrawOptions& options) {
    PanelRenderer renderer(bitmaps, fonts);
    renderer.draw(host, panel, options);
    return renderer.take_canvas();
}

}  // namespace kestrel::host::render
