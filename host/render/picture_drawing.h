// Compositing with pixman: premultiplied surfaces, module bitmaps converted
// and pre-scaled once to the size they are placed at, and pictures laid over
// a target through a transform.
//
// Coordinates are continuous: pixel (x, y) covers [x, x + 1) x [y, y + 1) and
// is sampled at its centre. A picture that only moves by whole pixels is
// copied; any other transform samples it bilinearly (or, `smooth`, averages
// it over each target pixel's footprint where it shrinks). A picture is brought to
// another size by scale(), axis by axis (the rows of the result, then its
// columns, each in one pass): where it shrinks each target pixel averages
// the source pixels under its footprint (a separable convolution, each
// source pixel a square), where it keeps its size or grows it is sampled
// bilinearly. Its weights are 1 / 65536ths and its sums 1 / 256ths of a
// level; a picture scaled to its own size at no fraction of a pixel is
// copied.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>

#include "host/core/bitmap.h"
#include "host/render/image.h"

union pixman_image;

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
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    Clip intersect(const Clip& other) const;
};

// What a picture's black pixels are: part of it, or holes in it.
enum class Keying { opaque, black_is_transparent };

// A premultiplied picture pixman composites from or into.
class Surface {
public:
    Surface() = default;
    // Transparent. Throws HostError past the picture limits.
    Surface(int width, int height);
    explicit Surface(Image image);
    Surface(Surface&& other) noexcept;
    Surface& operator=(Surface&& other) noexcept;
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
    ~Surface();

    int width() const { return image_.width(); }
    int height() const { return image_.height(); }
    std::size_t bytes() const { return image_.pixels().size() * sizeof(Rgba); }
    Image& image() { return image_; }
    const Image& image() const { return image_; }
    Image release();
    pixman_image* pixman() const { return pixman_; }
    // Every pixel opaque.
    bool opaque() const;

private:
    Image image_;
    pixman_image* pixman_ = nullptr;
};

// A module bitmap as a surface: black a hole when keyed, every colour
// multiplied by `brightness`.
Surface convert(const Bitmap& picture, Keying keying, float brightness);

// `from` scaled by (sx, sy), its top-left corner at (phase_x, phase_y) of the
// result, which is just large enough to hold it. `edges` is
// the gauge's picture in the coordinates of `from`: a sample beyond it takes
// the nearest pixel within it (the gauge's edge goes on outward instead of
// fading into nothing); anything else outside `from` is transparent.
struct Edges {
    int x0 = -(1 << 30), y0 = -(1 << 30), x1 = 1 << 30, y1 = 1 << 30;
    auto operator<=>(const Edges&) const = default;
};
// Names this build of scale() (when it was compiled): pictures kept between
// runs by another build are scaled again, so that a changed filter never
// meets pictures its forerunner scaled.
const char* scaling_build();

// Throws HostError for a scale that is not positive and finite.
Surface scale(const Surface& from, double sx, double sy, double phase_x, double phase_y,
              Edges edges = {});

// Lays `source` over `target` through `to_target` (source coordinates to
// target coordinates), within `clip`. With a mask, only where the mask
// (whose top-left corner lies at (mask_x, mask_y) of the target) has
// coverage, and nowhere outside it. `replace` copies instead of laying over.
// With `pad`, the source is laid over the whole clip whatever the transform.
// A transform that is not finite or not invertible draws nothing.
struct Composite {
    const Surface* source = nullptr;
    Affine to_target{};
    Clip clip{};
    const Surface* mask = nullptr;
    int mask_x = 0, mask_y = 0;
    bool replace = false;
    bool nearest = false;  // transformed: each target pixel takes its nearest source pixel
    // Transformed and shrunk: each target pixel averages the source,
    // interpolated bilinearly, over its footprint (else: bilinear alone).
    bool smooth = false;
    bool pad = false;  // the source's edge pixels repeat outward (a gauge's background)
};
void composite(pixman_image* target, const Composite& draw);
void composite(Surface& target, const Composite& draw);

// Fills a rectangle of `target` (clipped to `clip`) with an opaque colour.
void fill(pixman_image* target, Clip rect, Rgba colour);

// Lays all of `picture` over `target` with its top-left corner at (x, y),
// each pixel enlarged to `scale` x `scale` pixels.
void lay_over(Image& target, const Image& picture, int x, int y, int scale = 1);

class BitmapSource;
class PictureStore;

// The size of a picture of `width` x `height` pixels scaled as scale() does.
struct ScaledSize {
    int width = 0, height = 0;
};
ScaledSize scaled_size(int width, int height, double sx, double sy, double phase_x, double phase_y);

// The bitmaps of a source converted and pre-scaled, kept for reuse within a
// memory budget: when a new one would pass it, all are dropped first. A
// bitmap is known by its id, so the source's pictures must stay as they are
// while the cache lives. With a store, the pictures it scales are kept there
// too and taken from there in another run (picture_store.h), under the
// source's checksum: a picture taken so is never decoded. Without one, or
// when the source gives no checksum, they are scaled once a cache.
class PictureCache {
public:
    PictureCache(std::size_t budget_bytes, BitmapSource& source, PictureStore* store = nullptr)
        : budget_(budget_bytes), source_(source), store_(store) {}

    // Bitmap `id` of the source converted and scaled to (sx, sy) with its
    // corner at (phase_x, phase_y); see scale(). Throws HostError when the
    // source has no such bitmap.
    std::shared_ptr<const Surface> get(std::int32_t id, Keying keying, float brightness,
                                       double sx = 1, double sy = 1, double phase_x = 0,
                                       double phase_y = 0, Edges edges = {});
    // The last drawing of an element that moves, turns or writes (element
    // `number` of the gauge `owner`), kept while it shows the same `state`:
    // when `drawn`, its pixels cropped to what it covers, their corner at
    // (x, y) of the gauge's placed rectangle (no picture when it covers
    // nothing); else only what it showed.
    struct Drawing {
        std::string state;
        bool drawn = false;
        std::optional<Surface> picture;
        int x = 0, y = 0;
    };
    std::shared_ptr<const Drawing> drawing(const void* owner, std::size_t number) const;
    // Keeps what element `number` shows, with `drawn` (the element drawn
    // alone over the gauge's placed rectangle) when there is one, and
    // returns it.
    std::shared_ptr<const Drawing> keep_drawing(const void* owner, std::size_t number,
                                                std::string state, const Surface* drawn);
    std::size_t bytes() const { return bytes_; }
    // How many pictures it has scaled, and taken scaled from the store, since
    // it was made (for tests and benchmarks).
    std::size_t scalings() const { return scalings_; }
    std::size_t stored_read() const { return stored_read_; }
    void clear();

private:
    using Key = std::tuple<std::int32_t, int, float, double, double, double, double, Edges>;
    std::shared_ptr<const Surface> scaled(std::int32_t id, Keying keying, float brightness,
                                          double sx, double sy, double phase_x, double phase_y,
                                          Edges edges);
    std::size_t budget_;
    BitmapSource& source_;
    PictureStore* store_;
    std::size_t bytes_ = 0;
    std::size_t scalings_ = 0, stored_read_ = 0;
    std::map<Key, std::shared_ptr<const Surface>> entries_;
    std::map<std::pair<const void*, std::size_t>, std::shared_ptr<const Drawing>> drawings_;
    // Keeps `bytes` more, dropping everything first when that passes the
    // budget; false when they alone would pass it.
    bool make_room(std::size_t bytes);
};

}  // namespace kestrel::host::render
