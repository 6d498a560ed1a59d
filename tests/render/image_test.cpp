// The renderer's picture: made filled with a colour to its last pixel, or left
// for its maker to fill, within the limits; copied whole and apart, moved
// without a copy; its pixels compared by what they show.
#include "host/render/image.h"

#include <gtest/gtest.h>

#include <string>

#include "host/core/host_error.h"

namespace {

using namespace kestrel::host;
using namespace kestrel::host::render;

int pixels_not(const Image& image, Rgba colour) {
    int count = 0;
    for (const Rgba& pixel : image.pixels()) count += !(pixel == colour);
    return count;
}

TEST(Image, ANewPictureIsFilledToItsLastPixel) {
    struct SizeCase {
        int width, height;
    };
    const SizeCase sizes[] = {{1, 1}, {3, 5}, {7, 1}, {1, 9}, {33, 31}, {1000, 3}, {0, 4}};
    const Rgba fills[] = {{}, {1, 2, 3, 4}, {255, 255, 255, 255}, {0, 0, 0, 255}};
    for (const SizeCase& size : sizes)
        for (const Rgba& fill : fills) {
            SCOPED_TRACE(testing::Message() << size.width << " x " << size.height << " of "
                                            << int(fill.r) << "," << int(fill.a));
            const Image image(size.width, size.height, fill);
            EXPECT_EQ(image.width(), size.width);
            EXPECT_EQ(image.height(), size.height);
            ASSERT_EQ(image.pixels().size(), std::size_t(size.width) * size.height);
            EXPECT_EQ(pixels_not(image, fill), 0);
        }
    const Image unset(17, 3, Image::uninitialised);
    EXPECT_EQ(unset.pixels().size(), 51u);
    EXPECT_NE(unset.data(), nullptr);
}

TEST(Image, SizesPastTheLimitsAreRefusedWhetherFilledOrNot) {
    struct SizeCase {
        int width, height;
    };
    const SizeCase sizes[] = {
        {-1, 4}, {4, -1}, {max_image_side + 1, 1}, {max_image_side, max_image_side}};
    for (const SizeCase& size : sizes) {
        SCOPED_TRACE(testing::Message() << size.width << " x " << size.height);
        EXPECT_THROW(Image(size.width, size.height), HostError);
        EXPECT_THROW(Image(size.width, size.height, Image::uninitialised), HostError);
    }
}

TEST(Image, ACopyIsWholeAndApartAndAMoveLeavesNothingBehind) {
    Image original(9, 7, {10, 20, 30, 255});
    original.at(8, 6) = {1, 1, 1, 1};
    Image copy(original);
    EXPECT_TRUE(copy.pixels() == original.pixels());
    EXPECT_NE(copy.data(), original.data());
    copy.at(0, 0) = {};
    EXPECT_FALSE(copy.pixels() == original.pixels());
    EXPECT_EQ(original.at(0, 0), (Rgba{10, 20, 30, 255}));

    Image assigned(2, 2);
    assigned = original;
    EXPECT_TRUE(assigned.pixels() == original.pixels());
    EXPECT_EQ(assigned.width(), 9);
    assigned = static_cast<const Image&>(assigned);  // onto itself
    EXPECT_TRUE(assigned.pixels() == original.pixels());

    const Rgba* where = original.data();
    Image moved(std::move(original));
    EXPECT_EQ(moved.data(), where);
    EXPECT_EQ(moved.at(8, 6), (Rgba{1, 1, 1, 1}));
    EXPECT_EQ(original.width(), 0);  // NOLINT(bugprone-use-after-move): what a move leaves
    EXPECT_TRUE(original.pixels().empty());
    Image target(3, 3);
    target = std::move(moved);
    EXPECT_EQ(target.data(), where);
    EXPECT_EQ(target.width(), 9);
    EXPECT_EQ(target.height(), 7);
}

}  // namespace
