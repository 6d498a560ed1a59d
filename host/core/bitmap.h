// The module's bitmap resources as the host reads them: a device-independent
// bitmap (BITMAPINFOHEADER, palette, bottom-up rows padded to 4 bytes), 8 bits
// per pixel with a palette or 24 bits per pixel.
#pragma once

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

// A decoded picture, rows top-down, pixels 0x00RRGGBB.
struct Bitmap {
    BitmapInfo info;
    std::vector<std::uint32_t> pixels;
    std::uint32_t at(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(info.width) +
                      static_cast<std::size_t>(x)];
    }
};

// The header of a bitmap resource; none when it is not one the host can draw.
std::optional<BitmapInfo> read_bitmap_info(platform::ResourceBytes resource);
// The whole picture; none when the resource is malformed or truncated.
std::optional<Bitmap> decode_bitmap(platform::ResourceBytes resource);

// A BMP file as written to disk: the 14-byte file header ("BM", the file's
// size, the offset of the pixels), then the bitmap as above. None when it is
// not one the host can draw, or is truncated.
std::optional<BitmapInfo> read_bmp_file_info(platform::ResourceBytes file);
std::optional<Bitmap> decode_bmp_file(platform::ResourceBytes file);

// Bitmap `id` of the loaded module, in any language.
std::optional<Bitmap> load_module_bitmap(ExtraWord module, std::uint16_t id);

}  // namespace kestrel::host
