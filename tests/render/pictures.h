// Helpers of the renderer's tests: pictures made in memory, the fixture
// module's pictures, and ways to look at what was drawn.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "host/core/bitmap.h"
#include "host/render/bitmap_source.h"
#include "host/render/image.h"

namespace kestrel::test {

using host::Bitmap;
using host::render::Image;
using host::render::Rgba;

// A picture of one colour (0x00RRGGBB).
Bitmap solid(int width, int height, std::uint32_t colour);
// A picture whose pixel (x, y) is colour(x, y).
Bitmap painted(int width, int height, const std::function<std::uint32_t(int, int)>& colour);

Rgba rgb(std::uint32_t colour);
std::string describe(Rgba pixel);

// The fixture module's Every_Kind as these tests draw it (ids from its records):
//   100 background 200 x 200, grey 0x404040, with a pure black square at
//       (150, 10)-(159, 19)
//   110 dial needle 87 x 11, pivot (5, 5): a white shaft along row 5 and a red
//       3 x 3 tip centred on (85, 5), 80 pixels from the pivot
//   120 heading marker, 1 x 1 black (nothing to see)
//   130 slider 4 x 4 blue
//   200, 201, 202 icon images 10 x 10: magenta, cyan, yellow
//   210, 220-223 small icons at (0, 0), 3 x 3 olive
//   230 drum strip 8 x 110: eleven cells of 10 rows, cell k drum_cell(k)
//   231 its window 8 x 10, white but for a black first column
//   240, 241 sprite texture and companion, 16 x 16 white
//   250 glass 200 x 200, black with a green frame
inline constexpr std::uint32_t fixture_grey = 0x404040;
inline constexpr std::uint32_t needle_red = 0xFF0000;
inline constexpr std::uint32_t glass_green = 0x00FF80;
std::uint32_t drum_cell(int k);
host::render::MemoryBitmaps every_kind_pictures();

// The centroid of the pixels that `select` picks, weighted by its result;
// none when it picks nothing.
struct Centroid {
    double x = 0, y = 0, weight = 0;
};
std::optional<Centroid> centroid(const Image& image, const std::function<double(Rgba)>& select);
// How many pixels of the rectangle `select` picks.
int count_pixels(const Image& image, int x, int y, int width, int height,
                 const std::function<bool(Rgba)>& select);

}  // namespace kestrel::test
