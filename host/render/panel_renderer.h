// Drawing a panel frame after frame: the canvas is kept between frames and
// only the gauges whose displayed state changed since the last frame are
// drawn again.
//
// What is kept:
//   - Each gauge's static layers (the static images under its first element
//     that can change, see static_elements) drawn once at its placed size.
//   - The bitmaps converted and pre-scaled to their placed sizes
//     (PictureCache); the pre-scaled ones are kept in the user's cache
//     folder too, for the next run (picture_store.h). With them, the last
//     drawing of each element that moves, turns or writes, while it shows
//     the same.
//   - The canvas of the last frame, and a copy of each gauge's ElementDisplay
//     records as that frame drew them.
// Their memory budget is cache_budget_bytes, static layers and pictures
// together (the canvas apart): past it the pictures are dropped, then the
// static layers; a static layer that alone takes more than half the budget
// is never kept (its elements are drawn every time).
//
// What counts as changed, for a gauge: any of its elements shows otherwise
// (shown or hidden, image flags, icon image, needle or sprite angle, axis
// values, text), or it is another gauge or lies elsewhere (as a gauge that a
// live reload moved or resized). A changed gauge is drawn again over its
// rectangle (and over the one it left, when it lies elsewhere now), and with
// it, in drawing order, whatever else lies in that rectangle: the window's
// background (unless the gauge itself, or a gauge under it, covers the
// rectangle opaquely) and every gauge overlapping it, under or over. The
// whole canvas is drawn again (a large one in bands of rows, see
// draw_in_bands) when its size or the place of a window changes, a window
// shows or hides, night comes or goes, or the area overlay is turned on or
// off. With the overlay on, it is drawn over every frame.
//
// The bitmaps and fonts must outlive the renderer, and the source's pictures
// stay as they are while it draws from them.
#pragma once

#include <cstddef>
#include <memory>

#include "host/panel/panel_placing.h"
#include "host/render/panel_drawing.h"
#include "host/render/picture_store.h"

namespace kestrel::host::render {

inline constexpr std::size_t cache_budget_bytes = std::size_t(96) << 20;

class PanelRenderer {
public:
    // The pictures it scales are kept in `store` too, and taken from there
    // when they are there (picture_store.h): by default the user's cache
    // folder; none, with a null store.
    PanelRenderer(BitmapSource& bitmaps, FontLibrary& fonts,
                  std::size_t budget_bytes = cache_budget_bytes,
                  PictureStore* store = PictureStore::user());
    ~PanelRenderer();
    PanelRenderer(const PanelRenderer&) = delete;
    PanelRenderer& operator=(const PanelRenderer&) = delete;

    // Draws the frame of the Host's last update and returns the canvas, valid
    // until the next call. Throws HostError as draw_panel does.
    const Image& draw(Host& host, const PanelLayout& panel, const PanelDrawOptions& options = {});
    // The next frame draws the whole canvas again; the caches stay.
    void redraw_everything();
    // A canvas of more than `canvas_bytes` drawn again whole is drawn in
    // bands of rows of at most `band_bytes` (at least a row) each, one after
    // the other, so that each lies in the processor's cache while it is drawn
    // (by default past 32 MB, in bands of 2 MB). The frame is the same.
    void draw_in_bands(std::size_t canvas_bytes, std::size_t band_bytes);
    // The next frame starts from nothing: caches dropped too.
    void forget();
    // Hands over the canvas of the last frame; the next frame starts anew.
    Image take_canvas();

    // What the last frame did, for tests and benchmarks.
    struct FrameReport {
        bool whole = false;               // the canvas was drawn again whole
        std::size_t gauges_changed = 0;   // gauges found changed
        std::size_t gauges_drawn = 0;     // gauges drawn (changed, or overlapping a changed one)
        std::size_t cache_bytes = 0;      // static layers and pictures kept
        std::size_t pictures_scaled = 0;  // bitmaps pre-scaled for this frame
        std::size_t pictures_read = 0;    // pre-scaled ones taken from the store
    };
    const FrameReport& last_frame() const { return report_; }

private:
    struct State;
    std::unique_ptr<State> state_;
    FrameReport report_;
};

}  // namespace kestrel::host::render
