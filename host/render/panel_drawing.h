// Drawing a whole panel: every visible window at its place on one canvas
// just large enough to hold them, every gauge of a visible window at its
// place and its placed size.
//
// The rules (docs/panel-files.md says them for panel authors):
//   - Panel pixels: a window's size_mm is its own coordinate space, and a
//     gauge line's X, Y, W and H are pixels of it. Without size_mm a window
//     takes the size of its background bitmap, else as large as its gauges
//     need; size_mm=W alone takes H from the background's aspect.
//   - A gauge's placed size is W x H as the panel gives them; without W it is
//     the size of its background picture; with W alone, H keeps the
//     background's aspect. A gauge is drawn straight at its placed size
//     (gauge_drawing.h): pictures that shrink are averaged, pictures that
//     grow are sampled bilinearly. A gauge is clipped to its window.
//   - Without a screen size (PanelScreen), the screen is the main window
//     (ident MAIN_PANEL, else the first window) at its own size, and every
//     window is drawn at 1:1: window_pos puts a window's top-left corner at
//     those fractions of the screen; position=N aligns it with the screen's
//     left, centre or right (N % 3) and top, middle or bottom (N / 3);
//     without either it lies at the screen's top-left corner. The canvas is
//     the smallest rectangle holding every shown window.
//   - With a screen of W x H pixels, the canvas is the screen. A window with
//     window_size=FW,FH covers FW x W by FH x H pixels; the main window
//     without it spans the screen's width, its height keeping its aspect;
//     another window without it takes the main window's scale. window_pos
//     and position place it as above, on the screen. Its own coordinate
//     space (size_mm) is stretched onto that rectangle, its background and
//     gauges with it.
//   - Windows are drawn in z-order (zorder=, 0 when not given), ties in file
//     order; each is its background bitmap (pure black shows what lies
//     behind the window) or else its background colour, then its gauges and
//     the placeholders of gauges of other modules, in file order.
//   - A window shows by the Host's visibility of its ident (see
//     PanelLayout::window_visible), or when PanelScreen names it; never when
//     PanelScreen::hidden names it. A
//     virtual-cockpit texture is no window of the screen: named, it is
//     drawn beside the screen at its pixel_size (size_mm stretched onto it),
//     under its name.
//   - With PanelScreen::all_windows, every window and texture lies side by
//     side in file order, each under its name, windows at their size on the
//     screen (their own size without a screen), textures at their pixel_size.
//   - What no window covers is transparent. At night the background colour
//     and bitmaps are darkened like every picture that is not luminous.
//   - With show_areas, the click-area overlay (area_overlay.h) is drawn over
//     everything.
// Every placed gauge's bitmaps are checked, those of hidden windows too.
#pragma once

#include <optional>
#include <string>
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

// A name drawn over a window laid beside the others.
struct WindowCaption {
    CanvasRect rect;
    std::string text;
};

// Where everything lies on the canvas.
struct PanelGeometry {
    int width = 0, height = 0;                       // the canvas
    std::vector<std::optional<CanvasRect>> windows;  // none for a hidden window
    std::vector<double> scale_x, scale_y;            // canvas pixels a window pixel
    std::vector<const Bitmap*> backgrounds;          // each window's, or none
    std::vector<std::size_t> order;                  // the shown windows, in drawing order
    std::vector<CanvasRect> gauges;                  // as PanelLayout::gauges, on the canvas
    std::vector<PictureSize> pictures;               // each gauge's background size
    std::vector<CanvasRect> placeholders;            // as PanelLayout::placeholders
    std::vector<WindowCaption> captions;
};

// The size a placeholder takes when its line gives no W and H.
inline constexpr int placeholder_side = 64;

// A point of the canvas in the topmost shown window there, in the window's
// own pixels (size_mm), where the panel file places its gauges.
struct WindowPoint {
    std::size_t window = 0;
    double x = 0, y = 0;
};
std::optional<WindowPoint> window_point(const PanelGeometry& geometry, double x, double y);

// The gauge under a point of the canvas, topmost first, and the point in its
// background's pixels, where its click areas are given: what Host::click
// takes. None over no gauge of a shown window.
struct GaugePoint {
    std::size_t gauge = 0;  // index into PanelLayout::gauges
    int x = 0, y = 0;
};
std::optional<GaugePoint> gauge_point(const PanelLayout& panel, const PanelGeometry& geometry,
                                      double x, double y);

// Throws HostError when no window is shown, a window named by the screen is
// not in the panel, or a gauge's background is missing.
PanelGeometry panel_geometry(Host& host, const PanelLayout& panel, BitmapSource& bitmaps);

// Draws the panel as the Host's last update left it, from nothing (to draw
// frame after frame, keep a PanelRenderer, panel_renderer.h).
Image draw_panel(Host& host, const PanelLayout& panel, BitmapSource& bitmaps, FontLibrary& fonts,
                 const PanelDrawOptions& options = {});

}  // namespace kestrel::host::render
