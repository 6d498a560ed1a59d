// The host's reader of bitmap resources (a DIB: header, palette, rows) over
// any bytes: what it decodes is as large as its header says, and the header
// it reports is the one it decodes.
#include <cstddef>
#include <cstdint>

#include "fuzz_checks.h"
#include "host/core/bitmap.h"

using namespace kestrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const platform::ResourceBytes resource(data, size);
    const std::optional<host::BitmapInfo> info = host::read_bitmap_info(resource);
    const std::optional<host::Bitmap> bitmap = host::decode_bitmap(resource);
    fuzz::require(info.has_value() == bitmap.has_value(), "the header and the picture agree");
    if (!bitmap) return 0;
    fuzz::require(bitmap->info.width == info->width && bitmap->info.height == info->height &&
                      bitmap->info.bits_per_pixel == info->bits_per_pixel,
                  "the picture has the header's size");
    fuzz::require(bitmap->pixels.size() == static_cast<std::size_t>(info->width) *
                                               static_cast<std::size_t>(info->height),
                  "every pixel is there");
    for (std::uint32_t pixel : bitmap->pixels)
        fuzz::require(pixel <= 0xFFFFFF, "pixels are 0x00RRGGBB");
    return 0;
}
