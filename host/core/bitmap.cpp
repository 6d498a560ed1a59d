#include "host/core/bitmap.h"

#include <cstring>
#include <limits>
#include <utility>

#include "host/core/byte_reader.h"

namespace kestrel::host {
namespace {

constexpr std::uint32_t info_header_size = 40;
constexpr int max_side = 16384;

struct Layout {
    BitmapInfo info;
    bool bottom_up = true;
    std::size_t palette_at = 0, palette_entries = 0;
    std::size_t pixels_at = 0, row_bytes = 0;
};

std::optional<Layout> read_layout(platform::ResourceBytes bytes) {
    if (bytes.size() < info_header_size) return std::nullopt;
    const ByteReader p(bytes);
    std::uint32_t header_size = p.u32(0);
    auto width = static_cast<std::int32_t>(p.u32(4));
    auto height = static_cast<std::int32_t>(p.u32(8));
    std::uint16_t planes = p.u16(12);
    std::uint16_t bits = p.u16(14);
    std::uint32_t compression = p.u32(16);
    std::uint32_t colours_used = p.u32(32);
    if (header_size < info_header_size || header_size > bytes.size() || planes != 1 ||
        compression != 0 || (bits != 8 && bits != 24))
        return std::nullopt;
    Layout layout;
    layout.bottom_up = height > 0;
    // A negative height is a top-down picture; -2^31 has no positive twin.
    if (height == std::numeric_limits<std::int32_t>::min()) return std::nullopt;
    if (height < 0) height = -height;
    if (width <= 0 || height <= 0 || width > max_side || height > max_side) return std::nullopt;
    layout.info = {.width = width, .height = height, .bits_per_pixel = bits};
    layout.palette_at = header_size;
    layout.palette_entries = bits == 8 ? (colours_used == 0 ? 256 : colours_used) : 0;
    if (layout.palette_entries > 256) return std::nullopt;
    layout.pixels_at = layout.palette_at + layout.palette_entries * 4;
    layout.row_bytes = ((static_cast<std::size_t>(width) * bits + 31) / 32) * 4;
    if (layout.pixels_at > bytes.size() ||
        (bytes.size() - layout.pixels_at) / layout.row_bytes < static_cast<std::size_t>(height))
        return std::nullopt;
    return layout;
}

}  // namespace

std::optional<BitmapInfo> read_bitmap_info(platform::ResourceBytes resource) {
    auto layout = read_layout(resource);
    if (!layout) return std::nullopt;
    return layout->info;
}

std::optional<Bitmap> bitmap_in_place(platform::ResourceBytes resource) {
    auto layout = read_layout(resource);
    if (!layout) return std::nullopt;
    Bitmap bitmap{.info = layout->info, .pixels = {}, .rows = {}};
    const std::uint8_t* first = resource.data() + layout->pixels_at;
    const auto row_bytes = static_cast<std::ptrdiff_t>(layout->row_bytes);
    const std::ptrdiff_t last = layout->info.height - 1;
    bitmap.rows.top = layout->bottom_up ? first + row_bytes * last : first;
    bitmap.rows.stride = layout->bottom_up ? -row_bytes : row_bytes;
    if (layout->info.bits_per_pixel == 8) {
        bitmap.rows.palette.assign(256, 0);
        const std::uint8_t* entry = resource.data() + layout->palette_at;  // blue, green, red, 0
        for (std::size_t i = 0; i < layout->palette_entries; ++i, entry += 4)
            bitmap.rows.palette[i] =
                std::uint32_t(entry[2]) << 16 | std::uint32_t(entry[1]) << 8 | entry[0];
    }
    return bitmap;
}

std::optional<Bitmap> decode_bitmap(platform::ResourceBytes resource) {
    std::optional<Bitmap> bitmap = bitmap_in_place(resource);
    if (!bitmap) return std::nullopt;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(bitmap->info.width) *
                                      static_cast<std::size_t>(bitmap->info.height));
    bitmap->convert_into(pixels.data(), [](std::uint32_t colour) { return colour; });
    bitmap->pixels = std::move(pixels);
    bitmap->rows = {};
    return bitmap;
}

std::uint32_t Bitmap::at(int x, int y) const {
    const auto column = static_cast<std::size_t>(x);
    if (!in_place())
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(info.width) + column];
    const std::uint8_t* line = rows.top + static_cast<std::ptrdiff_t>(y) * rows.stride;
    if (info.bits_per_pixel == 8) return rows.palette[line[column]];
    const std::uint8_t* pixel = line + 3 * column;
    return std::uint32_t(pixel[2]) << 16 | std::uint32_t(pixel[1]) << 8 | pixel[0];
}

namespace {

constexpr std::size_t file_header_size = 14;

std::optional<platform::ResourceBytes> after_file_header(platform::ResourceBytes file) {
    if (file.size() < file_header_size || file[0] != 'B' || file[1] != 'M') return std::nullopt;
    return file.subspan(file_header_size);
}

}  // namespace

std::optional<BitmapInfo> read_bmp_file_info(platform::ResourceBytes file) {
    auto bitmap = after_file_header(file);
    return bitmap ? read_bitmap_info(*bitmap) : std::nullopt;
}

std::optional<Bitmap> decode_bmp_file(platform::ResourceBytes file) {
    auto bitmap = after_file_header(file);
    return bitmap ? decode_bitmap(*bitmap) : std::nullopt;
}

std::optional<Bitmap> load_module_bitmap(ExtraWord module, std::uint16_t id) {
    auto bytes = platform::find_resource(module, platform::resource_type::bitmap, id);
    if (!bytes) return std::nullopt;
    return decode_bitmap(*bytes);
}

}  // namespace kestrel::host
