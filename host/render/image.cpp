// The renderer's RGBA picture: allocation within limits and premultiplied source-over blending.
#include "host/render/image.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "host/core/host_error.h"

namespace kestrel::host::render {
namespace {

std::uint8_t channel(float value) {
    if (!(value > 0)) return 0;
    if (value >= 255) return 255;
    return static_cast<std::uint8_t>(std::lround(value));
}

}  // namespace

Image::Image(int width, int height, Rgba fill) {
    if (width < 0 || height < 0 || width > max_image_side || height > max_image_side ||
        static_cast<std::size_t>(width) * static_cast<std::size_t>(height) > max_image_pixels)
        throw HostError("a picture of " + std::to_string(width) + " x " + std::to_string(height) +
                        " pixels is too large to draw (at most " + std::to_string(max_image_side) +
                        " pixels a side and " + std::to_string(max_image_pixels) + " in all)");
    width_ = width;
    height_ = height;
    pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill);
}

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
    int x1 = static_cast<int>(std::min<long long>(static_cast<long long>(x) + width, width_));
    int y1 = static_cast<int>(std::min<long long>(static_cast<long long>(y) + height, height_));
    for (int row = y0; row < y1; ++row)
        for (int column = x0; column < x1; ++column) at(column, row) = colour;
}

}  // namespace kestrel::host::render
