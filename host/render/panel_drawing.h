// Drawing a whole panel: every visible window at its place on one canvas
// just large enough to hold them, every gauge of a visible window at its
// place and its placed size.
//
// The rules:
//   - Panel pixels: a window's size_mm is its size in pixels, and a gauge
//     line's X, Y, W and H are pixels of its window.
//   - A gauge's placed size is W x H as the panel gives them; without W it is
//     the size of its background picture; with W alone, H keeps the
//     background's aspect. A gauge is drawn straight at its placed size
//     (gauge_drawing.h): pictures that shrink are averaged, pictures that
//     grow are sampled bilinearly.
//   - A window without size_mm is as large as its gauges need.
//   - The screen is the main window (ident MAIN_PANEL, else the first window).
//     window_pos puts a window's top-left corner at those fractions of the
//     screen; position=N aligns it with the screen's left, centre or right
//     (N % 3) and top, middle or bottom (N / 3); without either it lies at the
//     screen's top-left corner.
//   - The canvas is the smallest rectangle holding every visible window; what
//     no window covers is transparent. Windows are drawn in file order, each
//     filled with its background colour and then its gauges in file order,
//     so later windows and gauges lie over earlier ones. At night the
//     background colour is darkened like every picture that is not luminous.
//   - Whether a window shows is the Host's visibility of its ident (see
//     PanelLayout::window_visible).
//   - With show_areas, the click-area overlay (area_overlay.h) is drawn over
//     everything.
// Every placed gauge's bitmaps are checked, those of hidden windows too.
#pragma once

#include <optional>
#include <vector>

#include "host/panel/panel_placing.h"
#include "host/render/area_overlay.h"
#include "host/render/bitmap_source.h"
#include "host/render/fonts.h"
#include "host/render/gauge_drawing.h"
#include "host/render/image.h"

namespace kestrel::host::render {

struct PanelDrawOptions {
    DrawOptions gauges{};
    bool show_areas = false;
};

// Where everything lies on the canvas.
struct PanelGeometry {
    int width = 0, height = 0;                       // the canvas
    std::vector<std::optional<CanvasRect>> windows;  // none for a hidden window
    std::vector<CanvasRect> gauges;                  // as PanelLayout::gauges, on the canvas
    std::vector<PictureSize> pictures;               // each gauge's background size
};

// Throws HostError when no window is visible or a gauge's background is
// missing.
PanelGeometry panel_geometry(Host& host, const PanelLayout& panel, BitmapSource& bitmaps);

// Draws the panel as the Host's last update left it, from nothing (to draw
// frame after frame, keep a PanelRenderer, panel_renderer.h).
Image draw_panel(Host& host, const PanelLayout& panel, BitmapSource& bitmaps, FontLibrary& fonts,
                 const PanelDrawOptions& options = {});

}  // namespace kestrel::host::render
