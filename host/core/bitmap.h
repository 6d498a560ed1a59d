// The module's bitmap resources as the host reads them: a device-independent
// bitmap (BITMAPINFOHEADER, palette, bottom-up rows padded to 4 bytes), 8 bits
// per pixel with a palette or 24 bits per pixel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "kestrel/resources.h"

namespace kestrel::host {

struct BitmapInfo {
    int width = 0;
    int height = 0;
    int bits_per_pixel = 0;
};

// Where the rows of a picture read in place lie in its resource's bytes.
struct BitmapRows {
    const std::uint8_t* top = nullptr;   // the first byte of the picture's top row
    std::ptrdiff_t stride = 0;           // from a row to the one below it (< 0: stored bottom-up)
    std::vector<std::uint32_t> palette;  // 8 bits a pixel: all 256 colours, 0 past those given
};

// A picture, rows top-down, pixels 0x00RRGGBB: either decoded (or made) into
// `pixels`, or read in place from a bitmap resource's bytes, which must then
// outlive it: `pixels` stays empty and `rows` says where the rows lie.
struct Bitmap {
    BitmapInfo info;
    std::vector<std::uint32_t> pixels;
    BitmapRows rows{};

    bool in_place() const { return rows.top != nullptr; }
    std::uint32_t at(int x, int y) const;
    // Every pixel, rows top-down, as `convert(colour)` into `out`, info.width
    // a row, read straight from where the picture lies: a picture read in
    // place with a palette has each of its 256 colours converted once.
    template <class Pixel, class Convert>
    void convert_into(Pixel* out, Convert&& convert) const;
};

template <class Pixel, class Convert>
void Bitmap::convert_into(Pixel* out, Convert&& convert) const {
    const auto width = static_cast<std::size_t>(info.width);
    const auto count = width * static_cast<std::size_t>(info.height);
    if (!in_place()) {
        for (std::size_t i = 0; i < count; ++i) out[i] = convert(pixels[i]);
        return;
    }
    const std::uint8_t* line = rows.top;
    const std::ptrdiff_t stride = rows.stride;
    if (info.bits_per_pixel == 8) {
        Pixel table[256];
        for (std::size_t i = 0; i < 256; ++i) table[i] = convert(rows.palette[i]);
        for (int y = 0; y < info.height; ++y, line += stride, out += width)
            for (std::size_t x = 0; x < width; ++x) out[x] = table[line[x]];
        return;
    }
    for (int y = 0; y < info.height; ++y, line += stride, out += width)
        for (std::size_t x = 0; x < width; ++x) {
            const std::uint8_t* pixel = line + 3 * x;  // blue, green, red
            out[x] =
                convert(std::uint32_t(pixel[2]) << 16 | std::uint32_t(pixel[1]) << 8 | pixel[0]);
        }
}

// The header of a bitmap resource; none when it is not one the host can draw.
std::optional<BitmapInfo> read_bitmap_info(platform::ResourceBytes resource);
// The whole picture, decoded; none when the resource is malformed or truncated.
std::optional<Bitmap> decode_bitmap(platform::ResourceBytes resource);
// The picture read in place: nothing of its rows is copied, and `resource`
// must outlive it. None when decode_bitmap gives none.
std::optional<Bitmap> bitmap_in_place(platform::ResourceBytes resource);

// A BMP file as written to disk: the 14-byte file header ("BM", the file's
// size, the offset of the pixels), then the bitmap as above. None when it is
// not one the host can draw, or is truncated.
std::optional<BitmapInfo> read_bmp_file_info(platform::ResourceBytes file);
std::optional<Bitmap> decode_bmp_file(platform::ResourceBytes file);

// Bitmap `id` of the loaded module, in any language, decoded.
std::optional<Bitmap> load_module_bitmap(ExtraWord module, std::uint16_t id);

}  // namespace kestrel::host
