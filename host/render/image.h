// An RGBA picture the renderer draws into: 8 bits a channel, premultiplied
// alpha (each colour already multiplied by the pixel's coverage, as pixman
// composites them), rows top-down, R G B A in memory. Alpha 0 is "nothing
// drawn here"; an opaque pixel reads as its colour. PNG files hold straight
// alpha: png_file.h converts on the way out and in.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace kestrel::host::render {

struct alignas(4) Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    friend bool operator==(const Rgba&, const Rgba&) = default;
};

// A colour with its coverage, premultiplied, in floats: what a sampler or a
// glyph gives for one pixel before it is laid over the picture.
struct Coverage {
    float r = 0, g = 0, b = 0;  // premultiplied by `a`, 0 to 255
    float a = 0;                // 0 (nothing) to 1 (opaque)
};

// The largest picture the renderer makes, in pixels a side and in all: a
// panel or gauge bigger than this is refused with a HostError rather than
// allocated.
inline constexpr int max_image_side = 16384;
inline constexpr std::size_t max_image_pixels = std::size_t(1) << 26;

// A picture's pixels, row after row: a view that compares by what it shows.
class Pixels : public std::span<const Rgba> {
public:
    using std::span<const Rgba>::span;
    friend bool operator==(Pixels a, Pixels b) { return std::ranges::equal(a, b); }
};

class Image {
public:
    // For a picture whose every pixel its maker sets at once: the pixels are
    // left as the memory holds them.
    enum Uninitialised { uninitialised };

    Image() = default;
    // Throws HostError when the size is negative or past the limits above.
    Image(int width, int height, Rgba fill = {});
    Image(int width, int height, Uninitialised);
    Image(const Image& other);
    Image& operator=(const Image& other);
    Image(Image&& other) noexcept;
    Image& operator=(Image&& other) noexcept;
    ~Image() = default;

    int width() const { return width_; }
    int height() const { return height_; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    Rgba& at(int x, int y) { return pixels_[index(x, y)]; }
    const Rgba& at(int x, int y) const { return pixels_[index(x, y)]; }
    Pixels pixels() const { return {pixels_.get(), count()}; }
    Rgba* data() { return pixels_.get(); }
    const Rgba* data() const { return pixels_.get(); }

    // Lays `colour` over pixel (x, y) (source over); outside the picture it
    // does nothing.
    void blend(int x, int y, const Coverage& colour);
    // Fills a rectangle, clipped to the picture, with a colour (premultiplied).
    void fill(int x, int y, int width, int height, Rgba colour);

private:
    struct Release {
        void operator()(Rgba* pixels) const;
    };

    std::size_t index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
               static_cast<std::size_t>(x);
    }
    std::size_t count() const {
        return static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
    }

    int width_ = 0;
    int height_ = 0;
    std::unique_ptr<Rgba[], Release> pixels_;
};

}  // namespace kestrel::host::render
