// The renderer's RGBA picture: allocation within limits, set or left for its
// maker to fill, and premultiplied source-over blending.
#include "host/render/image.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <utility>

#include "host/core/host_error.h"

namespace kestrel::host::render {
namespace {

std::uint8_t channel(float value) {
    // Written as a negated test so that NaN also ends up as 0 instead of reaching lround.
    if (!(value > 0)) return 0;
    if (value >= 255) return 255;
    return static_cast<std::uint8_t>(std::lround(value));
}

}  // namespace

namespace {

void check_size(int width, int height) {
    if (width < 0 || height < 0 || width > max_image_side || height > max_image_side ||
        static_cast<std::size_t>(width) * static_cast<std::size_t>(height) > max_image_pixels)
        throw HostError("a picture of " + std::to_string(width) + " x " + std::to_string(height) +
                        " pixels is too large to draw (at most " + std::to_string(max_image_side) +
                        " pixels a side and " + std::to_string(max_image_pixels) + " in all)");
}

// Raw memory, as Rgba's members start at 0 and new Rgba[] would set them all;
// cleared by calloc, which has nothing to clear in memory fresh from the
// system (as a large picture's is).
Rgba* allocate(std::size_t count, bool clear) {
    if (count == 0) return nullptr;
    void* memory = clear ? std::calloc(count, sizeof(Rgba)) : std::malloc(count * sizeof(Rgba));
    if (!memory) throw std::bad_alloc();
    return static_cast<Rgba*>(memory);
}

}  // namespace

Image::Image(int width, int height, Uninitialised) {
    check_size(width, height);
    width_ = width;
    height_ = height;
    pixels_.reset(allocate(count(), false));
}

Image::Image(int width, int height, Rgba fill) {
    check_size(width, height);
    width_ = width;
    height_ = height;
    const bool clear = fill == Rgba{};
    pixels_.reset(allocate(count(), clear));
    if (clear || count() == 0) return;
    // One pixel, then what is filled copied after itself, doubling.
    Rgba* pixels = pixels_.get();
    pixels[0] = fill;
    for (std::size_t done = 1; done < count();) {
        const std::size_t more = std::min(done, count() - done);
        std::memcpy(pixels + done, pixels, more * sizeof(Rgba));
        done += more;
    }
}

Image::Image(const Image& other) : Image(other.width_, other.height_, uninitialised) {
    if (count() > 0) std::memcpy(pixels_.get(), other.pixels_.get(), count() * sizeof(Rgba));
}

Image& Image::operator=(const Image& other) {
    if (this != &other) *this = Image(other);
    return *this;
}

Image::Image(Image&& other) noexcept
    : width_(std::exchange(other.width_, 0)),
      height_(std::exchange(other.height_, 0)),
      pixels_(std::move(other.pixels_)) {}

Image& Image::operator=(Image&& other) noexcept {
    if (this != &other) {
        width_ = std::exchange(other.width_, 0);
        height_ = std::exchange(other.height_, 0);
        pixels_ = std::move(other.pixels_);
    }
    return *this;
}

void Image::Release::operator()(Rgba* pixels) const { std::free(pixels); }

void Image::blend(int x, int y, const Coverage& colour) {
    if (!contains(x, y) || !(colour.a > 0)) return;
    Rgba& under = at(x, y);
    const float keep = 1 - std::min(colour.a, 1.0f);
    under = {channel(colour.r + under.r * keep), channel(colour.g + under.g * keep),
             channel(colour.b + under.b * keep),
             channel(std::min(colour.a, 1.0f) * 255 + under.a * keep)};
}

void Image::fill(int x, int y, int width, int height, Rgba colour) {
    int x0 = std::max(x, 0), y0 = std::max(y, 0);
    // Summed in 64 bits so that x + width cannot overflow. Starting at -5 with width 20 fills
    // columns 0 to 14; a negative width fills none.
    int x1 = static_cast<int>(std::min<long long>(static_cast<long long>(x) + width, width_));
    int y1 = static_cast<int>(std::min<long long>(static_cast<long long>(y) + height, height_));
    for (int row = y0; row < y1; ++row)
        for (int column = x0; column < x1; ++column) at(column, row) = colour;
}

}  // namespace kestrel::host::render
