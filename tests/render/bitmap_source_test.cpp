// Bitmaps read where they lie in their resource: every pixel as the decoded
// copy has it, through the palette or from three bytes, bottom-up or
// top-down, and converted for drawing into the same picture; and every bitmap
// of the real module read so.
#include "host/render/bitmap_source.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "host/core/bitmap.h"
#include "host/core/host.h"
#include "host/render/picture_drawing.h"
#include "kestrel/resources.h"
#include "tests/render/pictures.h"

namespace {

using namespace kestrel;
using namespace kestrel::host;
using namespace kestrel::host::render;
using kestrel::test::rgb;

void put(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// A bitmap resource: header, palette (8 bits a pixel), rows padded to four
// bytes, bottom-up unless `top_down`. `value(x, y)`, from the top, is a
// palette index or a colour 0x00RRGGBB.
struct Dib {
    int width, height, bits;
    bool top_down;
    std::vector<std::uint32_t> palette;
    std::function<std::uint32_t(int, int)> value;

    std::size_t row_bytes() const { return (static_cast<std::size_t>(width) * bits + 31) / 32 * 4; }
    std::size_t pixels_at() const { return 40 + palette.size() * 4; }
    // Where pixel (x, y) lies.
    std::size_t offset(int x, int y) const {
        const int stored_row = top_down ? y : height - 1 - y;
        return pixels_at() + static_cast<std::size_t>(stored_row) * row_bytes() +
               static_cast<std::size_t>(x) * (bits / 8);
    }
    std::vector<std::uint8_t> bytes() const {
        std::vector<std::uint8_t> out(pixels_at() + row_bytes() * height, 0xEE);  // padding
        put(out, 0, 40, 4);
        put(out, 4, static_cast<std::uint32_t>(width), 4);
        put(out, 8, static_cast<std::uint32_t>(top_down ? -height : height), 4);
        put(out, 12, 1, 2);
        put(out, 14, static_cast<std::uint32_t>(bits), 2);
        put(out, 16, 0, 4);
        for (std::size_t at = 20; at < 40; at += 4) put(out, at, 0, 4);
        // A full palette is declared as 0 colours used, as most are.
        put(out, 32, palette.size() == 256 ? 0 : static_cast<std::uint32_t>(palette.size()), 4);
        for (std::size_t i = 0; i < palette.size(); ++i) put(out, 40 + 4 * i, palette[i], 4);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) put(out, offset(x, y), value(x, y), bits / 8);
        return out;
    }
    // What a stored value shows: past the palette, black.
    std::uint32_t shown(std::uint32_t stored) const {
        if (bits == 24) return stored;
        return stored < palette.size() ? palette[stored] : 0;
    }
    std::uint32_t colour(int x, int y) const { return shown(value(x, y)); }
};

std::vector<std::uint32_t> grey_ramp() {
    std::vector<std::uint32_t> palette;
    for (std::uint32_t i = 0; i < 256; ++i)
        palette.push_back(i << 16 | (255 - i) << 8 | (i * 7 & 255));
    return palette;
}

bool same(const Image& a, const Image& b) {
    return a.width() == b.width() && a.height() == b.height() && a.pixels() == b.pixels();
}

TEST(BitmapInPlace, EveryPixelIsReadWhereItLiesAsTheDecodedCopyHasIt) {
    struct DibCase {
        const char* name;
        Dib dib;
    };
    const DibCase cases[] = {
        {"8 bits, 256 colours, bottom-up, rows padded",
         {5, 3, 8, false, grey_ramp(), [](int x, int y) { return std::uint32_t(x * 50 + y); }}},
        {"8 bits, 3 colours, indices past them, top-down",
         {6,
          4,
          8,
          true,
          {0x000000, 0xFF8000, 0x10E0F0},
          [](int x, int y) { return std::uint32_t((x + y) % 5); }}},
        {"24 bits, bottom-up, rows padded",
         {3,
          5,
          24,
          false,
          {},
          [](int x, int y) { return std::uint32_t(x * 0x50A030 + y * 0x0B0C0D) & 0xFFFFFF; }}},
        {"24 bits, top-down, rows unpadded",
         {4,
          2,
          24,
          true,
          {},
          [](int x, int y) { return std::uint32_t(0x123456 * (x + 1) + y) & 0xFFFFFF; }}},
        {"one black pixel", {1, 1, 24, false, {}, [](int, int) { return 0u; }}},
    };
    for (const DibCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> bytes = c.dib.bytes();
        const std::optional<Bitmap> in_place = bitmap_in_place(bytes);
        const std::optional<Bitmap> decoded = decode_bitmap(bytes);
        ASSERT_TRUE(in_place && decoded);
        EXPECT_TRUE(in_place->in_place());
        EXPECT_TRUE(in_place->pixels.empty());
        EXPECT_FALSE(decoded->in_place());
        for (int y = 0; y < c.dib.height; ++y)
            for (int x = 0; x < c.dib.width; ++x) {
                ASSERT_EQ(in_place->at(x, y), c.dib.colour(x, y)) << x << ", " << y;
                ASSERT_EQ(decoded->at(x, y), c.dib.colour(x, y)) << x << ", " << y;
            }
        // Drawn from either, the same picture, whatever the keying and light.
        struct ConvertCase {
            Keying keying;
            float brightness;
        };
        for (ConvertCase how : {ConvertCase{Keying::opaque, 1},
                                {Keying::black_is_transparent, 1},
                                {Keying::opaque, 0.5f}}) {
            const Surface from_place = convert(*in_place, how.keying, how.brightness);
            const Surface from_copy = convert(*decoded, how.keying, how.brightness);
            EXPECT_TRUE(same(from_place.image(), from_copy.image()))
                << static_cast<int>(how.keying) << " at " << how.brightness;
            if (how.keying == Keying::opaque && how.brightness == 1) {
                EXPECT_EQ(from_place.image().at(c.dib.width - 1, 0),
                          rgb(c.dib.colour(c.dib.width - 1, 0)));
            }
        }
        // Nothing was copied: the resource's bytes changed show at once
        // (an index or a blue one more or less), in the decoded copy never.
        const int x = c.dib.width - 1, y = c.dib.height - 1;
        bytes[c.dib.offset(x, y)] ^= 1;
        EXPECT_EQ(in_place->at(x, y), c.dib.shown(c.dib.value(x, y) ^ 1));
        EXPECT_EQ(decoded->at(x, y), c.dib.colour(x, y));
    }
}

TEST(BitmapInPlace, EveryBitmapOfTheModuleIsReadInPlaceAsItDecodes) {
    Host host(KESTREL_MODULE);
    const ExtraWord handle = host.module().resource_handle();
    ModuleBitmaps bitmaps(handle, host.module().path());
    std::set<std::uint16_t> ids;
    platform::for_each_resource(
        platform::carried_resource_script(handle), [&](const platform::ResourceEntry& entry) {
            if (!entry.named_type && entry.type.number == platform::resource_type::bitmap.number)
                ids.insert(entry.id);
        });
    ASSERT_GT(ids.size(), 100u);
    for (std::uint16_t id : ids) {
        SCOPED_TRACE(id);
        const Bitmap* in_place = bitmaps.find(id);
        const std::optional<Bitmap> decoded = load_module_bitmap(handle, id);
        ASSERT_TRUE(in_place && decoded);
        EXPECT_TRUE(in_place->in_place());
        EXPECT_EQ(bitmaps.find(id), in_place);  // found once, kept
        EXPECT_TRUE(same(convert(*in_place, Keying::black_is_transparent, 1).image(),
                         convert(*decoded, Keying::black_is_transparent, 1).image()));
    }
}

}  // namespace
