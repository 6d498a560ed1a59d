// Pictures made in memory for the renderer's tests, and what to look for in
// what was drawn.
#include "tests/render/pictures.h"

#include <cstdio>

namespace kestrel::test {

Bitmap painted(int width, int height, const std::function<std::uint32_t(int, int)>& colour) {
    Bitmap bitmap{.info = {.width = width, .height = height, .bits_per_pixel = 8}, .pixels = {}};
    bitmap.pixels.reserve(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) bitmap.pixels.push_back(colour(x, y));
    return bitmap;
}

Bitmap solid(int width, int height, std::uint32_t colour) {
    return painted(width, height, [colour](int, int) { return colour; });
}

Rgba rgb(std::uint32_t colour) {
    return {static_cast<std::uint8_t>(colour >> 16), static_cast<std::uint8_t>(colour >> 8),
            static_cast<std::uint8_t>(colour), 255};
}

std::string describe(Rgba pixel) {
    char text[48];
    std::snprintf(text, sizeof text, "rgba(%d, %d, %d, %d)", pixel.r, pixel.g, pixel.b, pixel.a);
    return text;
}

std::uint32_t drum_cell(int k) { return static_cast<std::uint32_t>(0x200000 * (k + 1) | 0x40); }

host::render::MemoryBitmaps every_kind_pictures() {
    host::render::MemoryBitmaps pictures;
    pictures.add(100, painted(200, 200, [](int x, int y) {
                     bool hole = x >= 150 && x < 160 && y >= 10 && y < 20;
                     return hole ? 0u : fixture_grey;
                 }));
    pictures.add(110, painted(87, 11, [](int x, int y) {
                     if (x >= 84 && y >= 4 && y <= 6) return needle_red;
                     return y == 5 && x >= 5 ? 0xFFFFFFu : 0u;
                 }));
    pictures.add(120, solid(1, 1, 0));
    pictures.add(130, solid(4, 4, 0x0000FF));
    pictures.add(200, solid(10, 10, 0xFF00FF));
    pictures.add(201, solid(10, 10, 0x00FFFF));
    pictures.add(202, solid(10, 10, 0xFFFF00));
    for (int id : {210, 220, 221, 222, 223}) pictures.add(id, solid(3, 3, 0x808000));
    pictures.add(230, painted(8, 110, [](int, int y) { return drum_cell(y / 10); }));
    pictures.add(231, painted(8, 10, [](int x, int) { return x == 0 ? 0u : 0xFFFFFFu; }));
    pictures.add(240, solid(16, 16, 0xFFFFFF));
    pictures.add(241, solid(16, 16, 0xFFFFFF));
    pictures.add(250, painted(200, 200, [](int x, int y) {
                     bool frame = x == 0 || y == 0 || x == 199 || y == 199;
                     return frame ? glass_green : 0u;
                 }));
    return pictures;
}

std::optional<Centroid> centroid(const Image& image, const std::function<double(Rgba)>& select) {
    Centroid sum;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            double weight = select(image.at(x, y));
            if (weight <= 0) continue;
            sum.x += x * weight;
            sum.y += y * weight;
            sum.weight += weight;
        }
    }
    if (sum.weight <= 0) return std::nullopt;
    return Centroid{sum.x / sum.weight, sum.y / sum.weight, sum.weight};
}

int count_pixels(const Image& image, int x, int y, int width, int height,
                 const std::function<bool(Rgba)>& select) {
    int count = 0;
    for (int row = y; row < y + height; ++row)
        for (int column = x; column < x + width; ++column)
            if (image.contains(column, row) && select(image.at(column, row))) ++count;
    return count;
}

}  // namespace kestrel::test
