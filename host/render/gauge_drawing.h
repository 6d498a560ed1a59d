// Drawing one placed gauge: its element tree, as the last Host::update left
// it, at the size it is placed at (draw_gauge: at the size of its pictures).
// The renderer never calls into the module: everything it draws comes from
// the ElementDisplay records and the records the module declared.
//
// How it is drawn: premultiplied pixels composited by pixman
// (picture_drawing.h), each element once, at the gauge's placed size. A
// picture that stays where it is (a static image, an icon, the window of a
// moving image or sprite) is converted and pre-scaled once to that size, with
// its place's fraction of a pixel, and kept (PictureCache), then copied. One
// that turns (a needle, a sprite) is turned, scaled and placed in one pass
// from its converted pixels, each target pixel the bilinear interpolation
// averaged over its footprint. One that only moves (a slider, a moving
// image) is drawn bilinearly into the pixels of the gauge's pictures it
// covers, which are then scaled as a fixed picture is; so is a string,
// written at the size of the gauge's pictures. Such an element that shows the
// same two frames running is kept drawn alone and copied from then on, until
// it shows something else. Below, "pixels" are those of the gauge's pictures.
//
// The rules of drawing:
//   - Elements are drawn in the order of GaugeInstance::elements (depth
//     first), so children lie over their parent and later siblings over
//     earlier ones. An element whose display is hidden (a failure that hides
//     it, an icon showing no image) is not drawn; its children still are.
//   - The top element, the gauge's background, is drawn opaque and gives the
//     gauge its size. In every picture drawn over another, pure black
//     (0, 0, 0) is transparent: what lies under it shows through.
//   - Static image: its bitmap with its top-left corner at `position`.
//   - Needle: drawn by the needle rule beside NeedleElement in
//     kestrel/gauge_interface.h, at the display's angle, sampled bilinearly.
//   - Icon: bitmap id + the image index at `position`.
//   - Moving image: the strip (bitmap id) is seen through its window (bitmap
//     id + 1, top-left corner at `position`; only its non-black pixels show
//     the strip). For each axis whose minimum and maximum differ, the value v
//     moves the strip by (v - min) / (max - min) x (strip extent - window
//     extent) pixels, the fraction held to [0, 1]; a fraction of a pixel is
//     sampled bilinearly.
//   - Slider: its bitmap at `position` + (x value x x scale, y value x y scale).
//   - Sprite: the texture (bitmap id) turned anticlockwise by the display's
//     angle (rotation value x rotation scale), as a compass card turns against
//     the heading (the module's heading marker and RMI pointers are placed on
//     the card that way), and scaled by the texture scales
//     about its own middle, which is laid on the background point `offset` +
//     (x value x x scale, y value x y scale). The companion (bitmap id + 1)
//     lies fixed with its top-left corner at `position`: the texture shows
//     only over its non-black pixels.
//   - String: the display's text (Windows-1252) in the text colour
//     (0x00BBGGRR) in the box at `position` of the box's width and height,
//     placed by the drawing flags (0x1 centred, 0x2 right; 0x4 middle, 0x8
//     bottom), clipped to the box. The font (see fonts.h) has a line height
//     equal to the box height and is bold from weight 600. A black background
//     colour draws nothing (black is transparent); any other fills the box.
//   - Failures: `hidden` says when nothing is drawn; frozen and zeroed
//     values are already in the display.
//   - Night lighting: every element is darkened to night_brightness of its
//     colours, except elements whose flags carry ImageFlag::luminous, which
//     are drawn as by day, like a backlit display.
//   - A value that is not finite counts as 0; a picture moved very far away
//     simply falls outside the gauge.
//
// A bitmap that an element names and the source does not have is an error
// (HostError naming the gauge, the element number and the id), whether or not
// the element is shown at the moment, never a silently blank gauge.
#pragma once

#include "host/core/host.h"
#include "host/render/bitmap_source.h"
#include "host/render/fonts.h"
#include "host/render/image.h"
#include "host/render/picture_drawing.h"

namespace kestrel::host::render {

inline constexpr float night_brightness = 0.3f;

struct DrawOptions {
    bool night = false;
};

struct PictureSize {
    int width = 0;
    int height = 0;
};

// The size of the gauge's pictures: that of its top element's bitmap.
// Throws HostError when the gauge has no elements or the bitmap is missing.
PictureSize gauge_picture_size(const GaugeInstance& gauge, BitmapSource& bitmaps);

// Throws HostError when an element names a bitmap the source does not have.
void check_gauge_bitmaps(const GaugeInstance& gauge, BitmapSource& bitmaps);

// Draws the gauge at the size of its pictures. Pixels that nothing covers
// (only where the background itself is hidden) stay transparent. Throws
// HostError for a missing bitmap or a gauge that has not been updated yet.
Image draw_gauge(const GaugeInstance& gauge, BitmapSource& bitmaps, FontLibrary& fonts,
                 const DrawOptions& options = {});

// Where a gauge lies on the target it is drawn onto, and how large.
struct GaugePlacement {
    int x = 0, y = 0, width = 0, height = 0;
};

// How many elements, from the top one, can never change what they show: the
// static images before the first element that moves, changes its picture,
// its text or its flags, or has a failure list. Whether they have changed
// all the same (a flag set by the gauge's code) is the caller's to check.
std::size_t static_elements(const GaugeInstance& gauge);

// Draws elements [first, last) of the gauge over `target`, the gauge placed
// at `placed`, nothing outside `clip` (and outside the gauge). Throws
// HostError as draw_gauge does.
void draw_gauge_elements(pixman_image* target, const GaugeInstance& gauge, BitmapSource& bitmaps,
                         FontLibrary& fonts, PictureCache& cache, const DrawOptions& options,
                         GaugePlacement placed, Clip clip, std::size_t first, std::size_t last);

}  // namespace kestrel::host::render
