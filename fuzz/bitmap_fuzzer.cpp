// The host's reader of bitmap resources (a DIB: header, palette, rows) over
// any bytes: what it decodes is as large as its header says, the header it
// reports is the one it decodes, and the picture read in place shows what
// the decoded one does.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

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
    const std::optional<host::Bitmap> in_place = host::bitmap_in_place(resource);
    fuzz::require(in_place.has_value() && in_place->in_place(), "the picture reads in place");
    std::vector<std::uint32_t> read(bitmap->pixels.size());
    in_place->convert_into(read.data(), [](std::uint32_t colour) { return colour; });
    fuzz::require(read == bitmap->pixels, "in place, the picture is the decoded one");
    for (int y = 0; y < info->height; y += std::max(1, info->height / 7))
        for (int x = 0; x < info->width; x += std::max(1, info->width / 7))
            fuzz::require(in_place->at(x, y) == bitmap->at(x, y), "pixel by pixel too");
    return 0;
}
