// Drawing a picture through a transform: bilinear sampling of a module
// bitmap (opaque, or with pure black transparent) turned, scaled and moved
// onto an image, clipped and masked; and laying a drawn gauge onto the panel
// at another size.
//
// Coordinates are continuous: pixel (x, y) covers [x, x + 1) x [y, y + 1) and
// is sampled at its centre, so a picture moved by whole pixels is copied
// exactly.
#pragma once

#include "host/bitmap.h"
#include "host/render/image.h"

namespace kestrel::host::render {

// x' = xx * x + xy * y + tx, y' = yx * x + yy * y + ty.
struct Affine {
    double xx = 1, xy = 0, tx = 0;
    double yx = 0, yy = 1, ty = 0;

    static Affine translation(double dx, double dy) { return {1, 0, dx, 0, 1, dy}; }
    static Affine scaling(double sx, double sy) { return {sx, 0, 0, 0, sy, 0}; }
    // Clockwise on the screen (y grows downwards) by `degrees`.
    static Affine rotation(double degrees);
    // This transform after `first`.
    Affine after(const Affine& first) const;
    // None when the transform is singular or not finite.
    bool invertible() const;
    Affine inverse() const;
};

// A rectangle of the target, half-open.
struct Clip {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// What a picture's black pixels are: part of it, or holes in it.
enum class Keying { opaque, black_is_transparent };

struct PictureDraw {
    const Bitmap* picture = nullptr;
    Affine to_target{};  // picture coordinates to target coordinates
    Keying keying = Keying::black_is_transparent;
    Clip clip{};
    // When set, only the target pixels over a non-black pixel of the mask,
    // whose top-left corner lies at (mask_x, mask_y), are drawn.
    const Bitmap* mask = nullptr;
    int mask_x = 0, mask_y = 0;
    float brightness = 1;  // colour factor, 1 as drawn
};

// Draws `draw.picture` onto `target`. A transform that is not finite or not
// invertible draws nothing.
void draw_picture(Image& target, const PictureDraw& draw);

// Lays all of `layer` over the rectangle (x, y, width, height) of `target`:
// bilinear when it grows, averaged over the covered pixels when it shrinks.
void draw_scaled(Image& target, const Image& layer, int x, int y, int width, int height);

}  // namespace kestrel::host::render
