// The readers of outside input at the edges the fuzz targets found: each
// case an input that once upset a reader, built by hand so that it reads as
// what it is.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "host/bitmap.h"
#include "host/tooltip_text.h"

namespace {

using namespace kestrel;

// ---- Bitmaps

void put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// A 24-bit picture of `width` x |height| pixels (height < 0: top-down), its
// rows all there.
std::vector<std::uint8_t> picture(std::int32_t width, std::int32_t height) {
    const std::size_t rows = 4, row_bytes = 16;  // room for the small pictures below
    std::vector<std::uint8_t> bytes(40 + rows * row_bytes, 0x7F);
    put32(bytes, 0, 40);
    put32(bytes, 4, static_cast<std::uint32_t>(width));
    put32(bytes, 8, static_cast<std::uint32_t>(height));
    put32(bytes, 12, 1 | 24u << 16);  // one plane, 24 bits a pixel
    put32(bytes, 16, 0);              // not compressed
    put32(bytes, 32, 0);
    return bytes;
}

TEST(BitmapReader, SizesAtTheEndsOfTheIntegerRangeAreRefused) {
    struct SizeCase {
        std::int32_t width, height;
        bool read;
    };
    constexpr std::int32_t lowest = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t highest = std::numeric_limits<std::int32_t>::max();
    const SizeCase cases[] = {
        {2, 3, true},  {2, -3, true},   // bottom-up and top-down
        {2, lowest, false}, {lowest, 2, false},  // -2^31 has no positive twin
        {2, highest, false}, {highest, 2, false}, {2, 0, false}, {-2, 3, false},
    };
    for (const SizeCase& size : cases) {
        SCOPED_TRACE(testing::Message() << size.width << " x " << size.height);
        const std::vector<std::uint8_t> bytes = picture(size.width, size.height);
        const std::optional<host::Bitmap> bitmap = host::decode_bitmap(bytes);
        EXPECT_EQ(bitmap.has_value(), size.read);
        EXPECT_EQ(host::read_bitmap_info(bytes).has_value(), size.read);
        if (bitmap) {
            EXPECT_EQ(bitmap->pixels.size(), 6u);
        }
    }
}

// ---- Tooltip format texts

double one_and_a_half(TooltipArgument*) { return 1.5; }

// A width or precision of millions would have printf spend seconds and
// hundreds of megabytes on a text cut at 511 bytes: such a placeholder is not
// one the host fills, and stays as written.
TEST(TooltipFormat, AWidthOrPrecisionPastWhatATooltipShowsLeavesThePlaceholderAsWritten) {
    struct FormatCase {
        const char* format;
        std::string shown;
    };
    const FormatCase cases[] = {
        {"%1!5.2f!", " 1.50"},
        {"%1!.99999999f!", "%1!.99999999f!"},
        {"%1!099999999f!", "%1!099999999f!"},
        {"%1!99999999d!", "%1!99999999d!"},
        {"%1!.513f!", "%1!.513f!"},
        {"%1!513d!", "%1!513d!"},
        {"%1!511d!", std::string(510, ' ') + "1"},  // an argument is shown with at most 511 bytes
        {"%1!.3f! and %1!.600f!", "1.500 and %1!.600f!"},
    };
    TooltipArgument argument{.number = one_and_a_half};
    for (const FormatCase& format : cases) {
        SCOPED_TRACE(format.format);
        EXPECT_EQ(host::format_tooltip(format.format, 1, &argument), format.shown);
    }
}

}  // namespace
