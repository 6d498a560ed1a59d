// Premultiplied compositing through pixman, and pictures brought by pixman
// to their placed size.
#include "host/render/picture_drawing.h"

#include <pixman.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <numbers>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "host/core/host_error.h"
#include "host/render/bitmap_source.h"
#include "host/render/picture_store.h"

namespace kestrel::host::render {
namespace {

// The furthest from the target that a bounding box is carried before it is
// clipped, so that huge coordinates never reach an int conversion.
constexpr double coordinate_limit = 1 << 24;
// pixman's transforms are 16.16 fixed point: a matrix entry past this (a
// picture shrunk to far less than a pixel) is not drawn.
constexpr double fixed_limit = 30000;

// The limit is 16,777,216, far inside int, so the margin added to the result cannot overflow.
int clamp_coordinate(double value) {
    return static_cast<int>(std::clamp(value, -coordinate_limit, coordinate_limit));
}

bool whole(double value) { return std::abs(value - std::round(value)) < 1e-9; }

pixman_image_t* wrap(Image& image) {
    if (image.width() == 0 || image.height() == 0) return nullptr;
    pixman_image_t* made =
        pixman_image_create_bits(PIXMAN_a8b8g8r8, image.width(), image.height(),
                                 reinterpret_cast<std::uint32_t*>(image.data()), image.width() * 4);
    if (!made)
        throw HostError("cannot make a picture of " + std::to_string(image.width()) + " x " +
                        std::to_string(image.height()) + " pixels for drawing");
    return made;
}

// Sets the transform of `image` to `back` (target coordinates, from the
// corner of the region drawn, to source coordinates); false when pixman
// cannot hold it.
// `back` as pixman holds a transform; false when it cannot.
bool fixed_transform(const Affine& back, pixman_transform_t& t) {
    for (double entry : {back.xx, back.xy, back.tx, back.yx, back.yy, back.ty})
        if (!std::isfinite(entry) || std::abs(entry) > fixed_limit) return false;
    pixman_f_transform f{};
    f.m[0][0] = back.xx, f.m[0][1] = back.xy, f.m[0][2] = back.tx;
    f.m[1][0] = back.yx, f.m[1][1] = back.yy, f.m[1][2] = back.ty;
    f.m[2][2] = 1;
    return pixman_transform_from_pixman_f_transform(&t, &f) != 0;
}

// A picture drawn by pixman: released when it goes.
struct PixmanImage {
    pixman_image_t* image = nullptr;
    explicit PixmanImage(pixman_image_t* made) : image(made) {}
    PixmanImage(PixmanImage&& other) noexcept : image(std::exchange(other.image, nullptr)) {}
    PixmanImage(const PixmanImage&) = delete;
    PixmanImage& operator=(const PixmanImage&) = delete;
    ~PixmanImage() {
        if (image) pixman_image_unref(image);
    }
};

// The pixels of `part` of `image`, as pixman sees them while a picture is
// scaled. Every channel is filtered alike, so red and blue are named the other
// way round here: a8r8g8b8 is the layout pixman's fast filters read.
PixmanImage view(const Image& image, Clip part) {
    auto* bits = const_cast<Rgba*>(image.data()) +
                 static_cast<std::size_t>(part.y0) * static_cast<std::size_t>(image.width()) +
                 static_cast<std::size_t>(part.x0);
    PixmanImage made(pixman_image_create_bits(PIXMAN_a8r8g8b8, part.x1 - part.x0, part.y1 - part.y0,
                                              reinterpret_cast<std::uint32_t*>(bits),
                                              image.width() * static_cast<int>(sizeof(Rgba))));
    if (!made.image)
        throw HostError("cannot make a picture of " + std::to_string(part.x1 - part.x0) + " x " +
                        std::to_string(part.y1 - part.y0) + " pixels for scaling");
    return made;
}

// A footprint this close to 1 (source pixels a target pixel) keeps the
// picture's size along its axis.
bool shrinks(double footprint) { return footprint > 1 + 1e-9; }

// The most source pixels a target pixel averages, along an axis: a picture
// shrunk further is averaged over this many (it is then a few pixels at most).
constexpr double widest_footprint = 1024;

// The filter of a picture drawn turned, every time it moves, along an axis
// where it shrinks (along one where it does not, the bilinear interpolation
// of the nearest pixels): each target pixel averages the source,
// interpolated bilinearly, over its footprint (linear reconstruction, box
// sampling: 4 x 4 source pixels at two thirds). Box reconstruction would
// leave a slim needle's edge as the squares it was drawn in. Positions are
// resolved to 1 / 16 of a pixel, which keeps the filters it needs few
// (each position is taken to the middle of its step). pixman makes the
// filter's weights; laid over a target (TurnedPicture) where SSE2 is at hand,
// the host applies them.
constexpr int turned_subsample_bits = 4;

// The parameters of a separable convolution, made once a thread for each
// footprint (pixman integrates the kernels to make them), and beside them
// each pair of phases' weights as TurnedPicture takes them: the product of
// the column's and the row's, to 1 / 16384, two columns to an entry (the
// first in the low half), the rows of a phase pair one after another, each
// rounded up to whole pairs.
struct TurnedFilter {
    std::vector<pixman_fixed_t> parameters;
    int width = 0, height = 0, x_bits = 0, y_bits = 0, pairs = 0;
    std::vector<std::uint32_t> weights;
    std::size_t entry(int px, int py, int row) const {
        return ((static_cast<std::size_t>(py) << x_bits) + static_cast<std::size_t>(px)) *
                   static_cast<std::size_t>(height * pairs) +
               static_cast<std::size_t>(row * pairs);
    }
};

using FilterKey = std::pair<pixman_fixed_t, pixman_fixed_t>;
const TurnedFilter& filter_parameters(pixman_fixed_t footprint_x, pixman_fixed_t footprint_y) {
    thread_local std::map<FilterKey, TurnedFilter> made;
    const FilterKey key{footprint_x, footprint_y};
    if (auto found = made.find(key); found != made.end()) return found->second;
    if (made.size() >= 256) made.clear();
    auto sample = [](pixman_fixed_t footprint) {
        return footprint > pixman_fixed_1 ? PIXMAN_KERNEL_BOX : PIXMAN_KERNEL_IMPULSE;
    };
    int count = 0;
    pixman_fixed_t* parameters = pixman_filter_create_separable_convolution(
        &count, footprint_x, footprint_y, PIXMAN_KERNEL_LINEAR, PIXMAN_KERNEL_LINEAR,
        sample(footprint_x), sample(footprint_y), turned_subsample_bits, turned_subsample_bits);
    if (!parameters) throw HostError("cannot make the filter to scale a picture");
    TurnedFilter filter;
    filter.parameters.assign(parameters, parameters + count);
    std::free(parameters);
    filter.width = pixman_fixed_to_int(filter.parameters[0]);
    filter.height = pixman_fixed_to_int(filter.parameters[1]);
    filter.x_bits = pixman_fixed_to_int(filter.parameters[2]);
    filter.y_bits = pixman_fixed_to_int(filter.parameters[3]);
    filter.pairs = (filter.width + 1) / 2;
    const pixman_fixed_t* x_weights = filter.parameters.data() + 4;
    const pixman_fixed_t* y_weights =
        x_weights + (std::size_t(1) << filter.x_bits) * static_cast<std::size_t>(filter.width);
    filter.weights.assign((std::size_t(1) << (filter.x_bits + filter.y_bits)) *
                              static_cast<std::size_t>(filter.height * filter.pairs),
                          0);
    for (int py = 0; py < (1 << filter.y_bits); ++py)
        for (int px = 0; px < (1 << filter.x_bits); ++px)
            for (int i = 0; i < filter.height; ++i)
                for (int j = 0; j < filter.width; ++j) {
                    const std::int64_t fy = y_weights[py * filter.height + i];
                    const std::int64_t fx = x_weights[px * filter.width + j];
                    const std::int64_t f = (fx * fy + 0x8000) >> 16;
                    const auto w = static_cast<std::uint32_t>(
                        std::clamp<std::int64_t>((f + 2) >> 2, 0, 32767));
                    filter.weights[filter.entry(px, py, i) + j / 2] |= j % 2 ? w << 16 : w;
                }
    return made.emplace(key, std::move(filter)).first->second;
}

// The filter of a picture turned that shrinks along either axis (footprints
// to 1 / 256 of a pixel, so that a turned picture's footprint, which wavers
// in its last bits from angle to angle, needs one filter).
const TurnedFilter& turned_filter(double footprint_x, double footprint_y) {
    auto fixed = [](double footprint) {
        if (!shrinks(footprint)) return pixman_fixed_1;
        return pixman_double_to_fixed(std::round(std::min(footprint, widest_footprint) * 256) /
                                      256);
    };
    return filter_parameters(fixed(footprint_x), fixed(footprint_y));
}

void set_filter(pixman_image_t* source, double footprint_x, double footprint_y) {
    if (!shrinks(footprint_x) && !shrinks(footprint_y)) {
        pixman_image_set_filter(source, PIXMAN_FILTER_BILINEAR, nullptr, 0);
        return;
    }
    const std::vector<pixman_fixed_t>& parameters =
        turned_filter(footprint_x, footprint_y).parameters;
    if (!pixman_image_set_filter(source, PIXMAN_FILTER_SEPARABLE_CONVOLUTION, parameters.data(),
                                 static_cast<int>(parameters.size())))
        throw HostError("cannot make the filter to scale a picture");
}

// The pixels [x0, x1) of target row y whose samples may take anything from a
// picture of w x h pixels that `back` takes target points to, a sample
// reaching `reach` source pixels about its point: [first, last), empty
// when first >= last.
std::pair<int, int> row_span(const Affine& back, double w, double h, double reach, int y, int x0,
                             int x1) {
    double first = x0, last = x1;
    const double centre_y = y + 0.5;
    // Along the row, source u = a * (x + 0.5) + b, held to [-reach, extent + reach].
    for (auto [a, b, extent] : {std::tuple{back.xx, back.xy * centre_y + back.tx, w},
                                std::tuple{back.yx, back.yy * centre_y + back.ty, h}}) {
        const double low = -reach, high = extent + reach;
        if (std::abs(a) < 1e-12) {
            if (b < low || b > high) return {x0, x0};
            continue;
        }
        double from = (low - b) / a - 0.5, to = (high - b) / a - 0.5;
        if (from > to) std::swap(from, to);
        first = std::max(first, std::floor(from));
        last = std::min(last, std::ceil(to) + 1);
    }
    if (!(first < last)) return {x0, x0};
    return {static_cast<int>(first), static_cast<int>(last)};
}

// How one axis of a scaling takes from the source: for each target pixel,
// the source pixels it averages (indices into the kept part of the source)
// and their weights, which add up to at most 1.
struct AxisTaps {
    std::vector<int> start;  // each target pixel's first tap, then the end of the last
    std::vector<int> index;
    std::vector<float> weight;
};

// Target pixel t samples the source about u = (t + 0.5 - phase) / s over a
// footprint of max(1 / s, 1) source pixels; each source pixel weighs the
// part of the footprint it covers, as a square (where the picture keeps its
// size or grows, that is the linear interpolation of the two nearest).
// Source pixels lie in [k0, k1); beyond one end they repeat the pixel at
// that end when it pads, else they are transparent.
AxisTaps axis_taps(int target, double s, double phase, int k0, int k1, bool pad_low,
                   bool pad_high) {
    const double footprint = std::min(std::max(1 / s, 1.0), widest_footprint);
    AxisTaps taps;
    taps.start.reserve(static_cast<std::size_t>(target) + 1);
    for (int t = 0; t < target; ++t) {
        taps.start.push_back(static_cast<int>(taps.index.size()));
        const double centre = (t + 0.5 - phase) / s;
        const double low = centre - footprint / 2, high = centre + footprint / 2;
        const int first = static_cast<int>(std::floor(low)),
                  last = static_cast<int>(std::ceil(high));
        for (int i = first; i < last; ++i) {
            const double covered = std::min(high, i + 1.0) - std::max(low, double(i));
            if (covered <= 0) continue;
            int from = i;
            if (from < k0) {
                if (!pad_low) continue;
                from = k0;
            } else if (from >= k1) {
                if (!pad_high) continue;
                from = k1 - 1;
            }
            const auto weight = static_cast<float>(covered / footprint);
            // Pixels repeated from beyond an end add to that end's tap.
            const auto begin = static_cast<std::size_t>(taps.start.back());
            if (taps.index.size() > begin && taps.index.back() == from - k0)
                taps.weight.back() += weight;
            else
                taps.index.push_back(from - k0), taps.weight.push_back(weight);
        }
    }
    taps.start.push_back(static_cast<int>(taps.index.size()));
    return taps;
}

// The levels of a row being scaled: each channel in 1 / 256 of a level
// (a 16-bit number), four to a pixel. A weight is 1 / 65536ths, and a level
// times a weight keeps the top 16 bits of the product.
using Weight = std::uint16_t;

Weight fixed_weight(float weight) {
    return static_cast<Weight>(std::clamp(std::lround(weight * 65536.0f), 0L, 65535L));
}

std::uint16_t weighed(std::uint32_t level, Weight weight) {
    return static_cast<std::uint16_t>(level * weight >> 16);
}

std::uint16_t saturated(std::uint32_t sum) {
    return static_cast<std::uint16_t>(std::min(sum, 65535u));
}

// row = line's levels times `weight` (or added to row with `add`), n pixels.
void weigh_row(std::uint16_t* row, const Rgba* line, int n, Weight weight, bool add) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(line);
    const std::size_t count = static_cast<std::size_t>(n) * 4;
    std::size_t i = 0;
#if defined(__SSE2__)
    // Sixteen channels at a time: each byte as the top of a 16-bit number.
    const __m128i zero = _mm_setzero_si128();
    const __m128i w = _mm_set1_epi16(static_cast<short>(weight));
    for (; i + 16 <= count; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        __m128i low = _mm_mulhi_epu16(_mm_unpacklo_epi8(zero, v), w);
        __m128i high = _mm_mulhi_epu16(_mm_unpackhi_epi8(zero, v), w);
        auto* to = reinterpret_cast<__m128i*>(row + i);
        if (add) {
            low = _mm_adds_epu16(low, _mm_loadu_si128(to));
            high = _mm_adds_epu16(high, _mm_loadu_si128(to + 1));
        }
        _mm_storeu_si128(to, low);
        _mm_storeu_si128(to + 1, high);
    }
#endif
    for (; i < count; ++i) {
        const std::uint16_t value = weighed(std::uint32_t{bytes[i]} << 8, weight);
        row[i] = add ? saturated(std::uint32_t{row[i]} + value) : value;
    }
}

// The pixel of the sum of `row`'s pixels `index[k]` times `weight[k]`, k in
// [first, last), rounded to the nearest level. Each weight is given four
// times, once a channel. (No colour passes its coverage: every channel is
// weighed alike and rounded down alike.)
Rgba weighed_pixel(const std::uint16_t* row, const int* index, const Weight (*weight)[4], int first,
                   int last) {
#if defined(__SSE2__)
    __m128i sum = _mm_setzero_si128();
    for (int k = first; k < last; ++k) {
        const __m128i levels =
            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + std::size_t(index[k]) * 4));
        const __m128i w = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(weight[k]));
        sum = _mm_adds_epu16(sum, _mm_mulhi_epu16(levels, w));
    }
    sum = _mm_srli_epi16(_mm_adds_epu16(sum, _mm_set1_epi16(128)), 8);
    return std::bit_cast<Rgba>(_mm_cvtsi128_si32(_mm_packus_epi16(sum, sum)));
#else
    std::uint8_t level[4];
    for (int c = 0; c < 4; ++c) {
        std::uint32_t sum = 0;
        for (int k = first; k < last; ++k)
            sum = saturated(sum + weighed(row[std::size_t(index[k]) * 4 + c], weight[k][c]));
        level[c] = static_cast<std::uint8_t>(
            std::min(255u, static_cast<unsigned>(saturated(sum + 128) >> 8)));
    }
    return {level[0], level[1], level[2], level[3]};
#endif
}

#if defined(__SSE2__)
// A picture laid over `target` turned and shrunk, through pixman's separable
// convolution (turned_filter) worked out here: each target pixel's centre
// taken to the picture by `t` (16.16 fixed point, as pixman steps it along a
// row), put in the middle of its phase, and the picture's pixels about it
// weighed by the filter's weights of that phase (their products kept to
// 1 / 16384, two pixels a step), then laid over the target through the mask
// as pixman lays a pixel over (each channel times the mask's coverage, then
// the target's times what the pixel leaves uncovered, rounded alike). Rows
// `rows` of the region, [first, last) of each.
class TurnedPicture {
public:
    TurnedPicture(const Surface& source, const TurnedFilter& filter)
        : filter_(filter),
          width_(filter.width),
          height_(filter.height),
          x_bits_(filter.x_bits),
          y_bits_(filter.y_bits),
          pairs_(filter.pairs) {
        // The picture in a border of transparent pixels as wide as the
        // filter: a sample that takes anything from it lies within.
        border_ = std::max(width_, height_) + 1;
        stride_ = source.width() + 2 * border_;
        padded_.assign(static_cast<std::size_t>(stride_) * (source.height() + 2 * border_), Rgba{});
        for (int y = 0; y < source.height(); ++y)
            std::memcpy(padded_.data() + static_cast<std::size_t>(y + border_) * stride_ + border_,
                        source.image().data() + static_cast<std::size_t>(y) * source.width(),
                        static_cast<std::size_t>(source.width()) * sizeof(Rgba));
        picture_w_ = source.width(), picture_h_ = source.height();
    }

    void draw(pixman_image* target, const pixman_transform_t& t, const Surface* mask, int mask_x,
              int mask_y, const Clip& region, const std::vector<std::pair<int, int>>& spans) {
        auto* canvas = reinterpret_cast<Rgba*>(pixman_image_get_data(target));
        const int canvas_stride = pixman_image_get_stride(target) / static_cast<int>(sizeof(Rgba));
        const int x_shift = 16 - x_bits_, y_shift = 16 - y_bits_;
        const int x_off = ((width_ << 16) - pixman_fixed_1) >> 1;
        const int y_off = ((height_ << 16) - pixman_fixed_1) >> 1;
        const __m128i zero = _mm_setzero_si128();
        for (int y = region.y0; y < region.y1; ++y) {
            int first = region.x0, last = region.x1;
            if (!spans.empty())
                std::tie(first, last) = spans[static_cast<std::size_t>(y - region.y0)];
            if (first >= last) continue;
            pixman_vector_t v{{pixman_int_to_fixed(first - region.x0) + pixman_fixed_1 / 2,
                               pixman_int_to_fixed(y - region.y0) + pixman_fixed_1 / 2,
                               pixman_fixed_1}};
            if (!pixman_transform_point_3d(&t, &v)) return;
            pixman_fixed_t vx = v.vector[0], vy = v.vector[1];
            const pixman_fixed_t ux = t.matrix[0][0], uy = t.matrix[1][0];
            Rgba* out = canvas + static_cast<std::size_t>(y) * canvas_stride;
            const Rgba* cover = mask ? mask->image().data() +
                                           static_cast<std::size_t>(y - mask_y) * mask->width() -
                                           mask_x
                                     : nullptr;
            for (int x = first; x < last; ++x, vx += ux, vy += uy) {
                const pixman_fixed_t cx = ((vx >> x_shift) << x_shift) + ((1 << x_shift) >> 1);
                const pixman_fixed_t cy = ((vy >> y_shift) << y_shift) + ((1 << y_shift) >> 1);
                const int px = (cx & 0xffff) >> x_shift, py = (cy & 0xffff) >> y_shift;
                const int x1 = pixman_fixed_to_int(cx - pixman_fixed_e - x_off);
                const int y1 = pixman_fixed_to_int(cy - pixman_fixed_e - y_off);
                if (x1 + width_ <= 0 || y1 + height_ <= 0 || x1 >= picture_w_ || y1 >= picture_h_)
                    continue;  // nothing of the picture: transparent
                __m128i sum = zero;
                for (int i = 0; i < height_; ++i) {
                    const Rgba* row = padded_.data() +
                                      static_cast<std::size_t>(y1 + i + border_) * stride_ +
                                      (x1 + border_);
                    const std::uint32_t* pair = filter_.weights.data() + filter_.entry(px, py, i);
                    for (int k = 0; k < pairs_; ++k) {
                        // Pixels 2k and 2k + 1, their channels side by side.
                        const __m128i two =
                            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + 2 * k));
                        const __m128i wide = _mm_unpacklo_epi8(two, zero);
                        const __m128i side = _mm_unpacklo_epi16(wide, _mm_srli_si128(wide, 8));
                        sum = _mm_add_epi32(
                            sum, _mm_madd_epi16(side, _mm_set1_epi32(static_cast<int>(pair[k]))));
                    }
                }
                sum = _mm_srai_epi32(_mm_add_epi32(sum, _mm_set1_epi32(8192)), 14);
                // The four channels as 16-bit numbers, 0 to 255.
                __m128i pixel = _mm_min_epi16(_mm_max_epi16(_mm_packs_epi32(sum, sum), zero),
                                              _mm_set1_epi16(255));
                if (cover) pixel = times(pixel, _mm_set1_epi16(static_cast<short>(cover[x].a)));
                if ((_mm_movemask_epi8(_mm_cmpeq_epi16(pixel, zero)) & 0xFF) == 0xFF) continue;
                const __m128i left =
                    _mm_sub_epi16(_mm_set1_epi16(255), _mm_shufflelo_epi16(pixel, 0xFF));
                const __m128i under =
                    _mm_unpacklo_epi8(_mm_cvtsi32_si128(std::bit_cast<int>(out[x])), zero);
                const __m128i over = _mm_adds_epu8(_mm_packus_epi16(pixel, pixel),
                                                   _mm_packus_epi16(times(under, left), zero));
                out[x] = std::bit_cast<Rgba>(_mm_cvtsi128_si32(over));
            }
        }
    }

private:
    // a * b / 255 channel by channel, 16-bit numbers of 0 to 255, rounded as
    // pixman rounds it.
    static __m128i times(__m128i a, __m128i b) {
        const __m128i t = _mm_add_epi16(_mm_mullo_epi16(a, b), _mm_set1_epi16(0x80));
        return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
    }
    const TurnedFilter& filter_;
    int width_, height_, x_bits_, y_bits_, pairs_;
    int border_ = 0, stride_ = 0, picture_w_ = 0, picture_h_ = 0;
    std::vector<Rgba> padded_;
};
#endif

}  // namespace

// As y grows downwards, positive angles turn clockwise on screen: 90 degrees takes (1, 0) to (0,
// 1).
Affine Affine::rotation(double degrees) {
    double radians = degrees * std::numbers::pi / 180.0;
    double c = std::cos(radians), s = std::sin(radians);
    return {c, -s, 0, s, c, 0};
}

// The result applies `first` and then this one. translation(10, 0).after(scaling(2, 2)) takes x =
// 3 to 16, not 26.
Affine Affine::after(const Affine& first) const {
    return {xx * first.xx + xy * first.yx,      xx * first.xy + xy * first.yy,
            xx * first.tx + xy * first.ty + tx, yx * first.xx + yy * first.yx,
            yx * first.xy + yy * first.yy,      yx * first.tx + yy * first.ty + ty};
}

// A determinant near 0 means the picture collapses to a line or a point; inverse() would divide by
// it.
bool Affine::invertible() const {
    double det = xx * yy - xy * yx;
    return std::isfinite(det) && std::isfinite(tx) && std::isfinite(ty) && std::abs(det) > 1e-12;
}

// Call only when invertible() holds. The shift is the original one taken back through the inverted
// matrix.
Affine Affine::inverse() const {
    double det = xx * yy - xy * yx;
    double ixx = yy / det, ixy = -xy / det, iyx = -yx / det, iyy = xx / det;
    return {ixx, ixy, -(ixx * tx + ixy * ty), iyx, iyy, -(iyx * tx + iyy * ty)};
}

// Clips that do not meet give x0 >= x1 or y0 >= y1, so callers test empty() on the result.
Clip Clip::intersect(const Clip& other) const {
    return {std::max(x0, other.x0), std::max(y0, other.y0), std::min(x1, other.x1),
            std::min(y1, other.y1)};
}

Surface::Surface(int width, int height) : Surface(Image(width, height)) {}

// Wrapped only after the move, so that pixman points at the pixels this surface owns.
Surface::Surface(Image image) : image_(std::move(image)) { pixman_ = wrap(image_); }

// Relies on the moved Image handing over its pixel buffer, as the pixman image still points at it.
// The null left in `other` keeps its destructor from releasing the same image again.
Surface::Surface(Surface&& other) noexcept
    : image_(std::move(other.image_)), pixman_(std::exchange(other.pixman_, nullptr)) {}

Surface& Surface::operator=(Surface&& other) noexcept {
    if (this != &other) {
        // Released before the assignment below replaces the pixels it refers to.
        if (pixman_) pixman_image_unref(pixman_);
        image_ = std::move(other.image_);
        pixman_ = std::exchange(other.pixman_, nullptr);
    }
    return *this;
}

Surface::~Surface() {
    if (pixman_) pixman_image_unref(pixman_);
}

Image Surface::release() {
    // Given up before the pixels leave, so that no pixman image points at memory this surface no
    // longer owns.
    if (pixman_) pixman_image_unref(std::exchange(pixman_, nullptr));
    return std::move(image_);
}

// Stops at the first pixel that is not opaque; a surface without pixels counts as opaque.
bool Surface::opaque() const {
    return std::all_of(image_.pixels().begin(), image_.pixels().end(),
                       [](const Rgba& pixel) { return pixel.a == 255; });
}

Surface convert(const Bitmap& picture, Keying keying, float brightness) {
    Image image(picture.info.width, picture.info.height, Image::uninitialised);
    std::uint8_t shade[256];
    for (int value = 0; value < 256; ++value)
        shade[value] =
            static_cast<std::uint8_t>(std::lround(value * std::clamp(brightness, 0.0f, 1.0f)));
    const bool keyed = keying == Keying::black_is_transparent;
    // Straight from where the picture lies (a module's bitmap in place).
    picture.convert_into(image.data(), [&](std::uint32_t colour) -> Rgba {
        colour &= 0xFFFFFF;
        if (keyed && colour == 0) return {};
        return {shade[colour >> 16 & 0xFF], shade[colour >> 8 & 0xFF], shade[colour & 0xFF], 255};
    });
    return Surface(std::move(image));
}

const char* scaling_build() { return __DATE__ " " __TIME__; }

ScaledSize scaled_size(int width, int height, double sx, double sy, double phase_x,
                       double phase_y) {
    auto side = [](int pixels, double scale, double phase) {
        const double extent = std::ceil(pixels * scale + phase - 1e-9);
        return static_cast<int>(std::clamp(extent, 1.0, double(max_image_side) + 1));
    };
    return {side(width, sx, phase_x), side(height, sy, phase_y)};
}

Surface scale(const Surface& from, double sx, double sy, double phase_x, double phase_y,
              Edges edges) {
    if (!(sx > 0) || !(sy > 0) || !std::isfinite(sx) || !std::isfinite(sy) ||
        !std::isfinite(phase_x) || !std::isfinite(phase_y))
        throw HostError("a picture cannot be scaled by " + std::to_string(sx) + " x " +
                        std::to_string(sy));
    const auto [width, height] = scaled_size(from.width(), from.height(), sx, sy, phase_x, phase_y);
    if (!from.pixman()) return Surface(width, height);
    if (sx == 1 && sy == 1 && phase_x == 0 && phase_y == 0) return Surface(from.image());
    // Every pixel is written below, or none when nothing is kept.
    Surface to(Image(width, height, Image::uninitialised));
    // What is sampled: the picture within the edges. Beyond an edge that lies
    // within the picture or on its border its pixels go on outward; beyond
    // the picture's own border it is transparent.
    const Clip kept =
        Clip{0, 0, from.width(), from.height()}.intersect({edges.x0, edges.y0, edges.x1, edges.y1});
    if (kept.empty()) return Surface(width, height);
    // Separably, the rows first: each target row is the weighted sum of the
    // source rows it takes from (across the kept columns), then each target
    // pixel that of the columns of its row.
    const AxisTaps across =
        axis_taps(width, sx, phase_x, kept.x0, kept.x1, edges.x0 >= 0, edges.x1 <= from.width());
    const AxisTaps down =
        axis_taps(height, sy, phase_y, kept.y0, kept.y1, edges.y0 >= 0, edges.y1 <= from.height());
    std::vector<Weight> down_weights(down.weight.size());
    std::transform(down.weight.begin(), down.weight.end(), down_weights.begin(), fixed_weight);
    std::vector<std::array<Weight, 4>> across_weights(across.weight.size());
    for (std::size_t k = 0; k < across.weight.size(); ++k)
        across_weights[k].fill(fixed_weight(across.weight[k]));
    const int columns = kept.x1 - kept.x0;
    std::vector<std::uint16_t> row(static_cast<std::size_t>(columns) * 4);
    const Image& source = from.image();
    for (int y = 0; y < height; ++y) {
        for (int tap = down.start[y]; tap < down.start[y + 1]; ++tap) {
            const Rgba* line =
                source.data() +
                static_cast<std::size_t>(kept.y0 + down.index[tap]) * source.width() + kept.x0;
            weigh_row(row.data(), line, columns, down_weights[tap], tap != down.start[y]);
        }
        if (down.start[y] == down.start[y + 1]) std::fill(row.begin(), row.end(), 0);
        Rgba* out = to.image().data() + static_cast<std::size_t>(y) * width;
        for (int x = 0; x < width; ++x)
            out[x] = weighed_pixel(row.data(), across.index.data(),
                                   reinterpret_cast<const Weight(*)[4]>(across_weights.data()),
                                   across.start[x], across.start[x + 1]);
    }
    return to;
}

void composite(pixman_image* target, const Composite& draw) {
    if (!target || !draw.source || !draw.source->pixman() || !draw.to_target.invertible()) return;
    const Affine& forward = draw.to_target;
    const double w = draw.source->width(), h = draw.source->height();
    double left = coordinate_limit, top = coordinate_limit;
    double right = -coordinate_limit, bottom = -coordinate_limit;
    for (auto [u, v] : {std::pair{0.0, 0.0}, {w, 0.0}, {0.0, h}, {w, h}}) {
        double x = forward.xx * u + forward.xy * v + forward.tx;
        double y = forward.yx * u + forward.yy * v + forward.ty;
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
    }
    const bool copy = forward.xx == 1 && forward.yy == 1 && forward.xy == 0 && forward.yx == 0 &&
                      whole(forward.tx) && whole(forward.ty);
    // A bilinear sample takes from up to a pixel beyond the picture's edge,
    // one averaged over a footprint from up to two.
    const int margin = copy ? 0 : draw.smooth ? 2 : 1;
    Clip region{
        clamp_coordinate(std::floor(left)) - margin, clamp_coordinate(std::floor(top)) - margin,
        clamp_coordinate(std::ceil(right)) + margin, clamp_coordinate(std::ceil(bottom)) + margin};
    if (draw.pad) region = draw.clip;
    region = region.intersect(draw.clip).intersect(
        {0, 0, pixman_image_get_width(target), pixman_image_get_height(target)});
    if (draw.mask) {
        if (!draw.mask->pixman()) return;
        auto end = [](int from, int extent) {
            return static_cast<int>(std::min<std::int64_t>(std::int64_t(from) + extent, INT32_MAX));
        };
        region = region.intersect({draw.mask_x, draw.mask_y, end(draw.mask_x, draw.mask->width()),
                                   end(draw.mask_y, draw.mask->height())});
    }
    if (region.empty()) return;
    const pixman_op_t op = draw.replace ? PIXMAN_OP_SRC : PIXMAN_OP_OVER;
    pixman_image_t* source = draw.source->pixman();
    struct Repeat {
        pixman_image_t* image;
        bool pad;
        ~Repeat() {
            if (pad) pixman_image_set_repeat(image, PIXMAN_REPEAT_NONE);
        }
    } repeat{source, draw.pad};
    if (draw.pad) pixman_image_set_repeat(source, PIXMAN_REPEAT_PAD);
    pixman_image_t* mask = draw.mask ? draw.mask->pixman() : nullptr;
    const int mx = region.x0 - draw.mask_x, my = region.y0 - draw.mask_y;
    const int width = region.x1 - region.x0, height = region.y1 - region.y0;
    if (copy) {
        const int sx = region.x0 - static_cast<int>(std::round(forward.tx));
        const int sy = region.y0 - static_cast<int>(std::round(forward.ty));
        pixman_image_composite32(op, source, mask, target, sx, sy, mx, my, region.x0, region.y0,
                                 width, height);
        return;
    }
    // Source coordinates of the target pixels from the region's corner. The
    // pictures are seen as pixman's fast filters read them (see view()):
    // the source, its transform and filter, and the target alike.
    const Affine back = forward.inverse().after(Affine::translation(region.x0, region.y0));
    PixmanImage turned =
        view(draw.source->image(), {0, 0, draw.source->width(), draw.source->height()});
    PixmanImage onto(pixman_image_create_bits(
        PIXMAN_a8r8g8b8, pixman_image_get_width(target), pixman_image_get_height(target),
        pixman_image_get_data(target), pixman_image_get_stride(target)));
    if (!onto.image) throw HostError("cannot make a picture to draw into");
    if (draw.pad) pixman_image_set_repeat(turned.image, PIXMAN_REPEAT_PAD);
    pixman_transform_t fixed_back;
    if (!fixed_transform(back, fixed_back) ||
        !pixman_image_set_transform(turned.image, &fixed_back))
        return;
    if (draw.nearest)
        pixman_image_set_filter(turned.image, PIXMAN_FILTER_NEAREST, nullptr, 0);
    else if (draw.smooth)
        set_filter(turned.image, std::hypot(back.xx, back.xy), std::hypot(back.yx, back.yy));
    else
        pixman_image_set_filter(turned.image, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    // A picture turned covers a slanted part of its bounding box: laid over,
    // only the pixels of each row that can take from it are drawn, when
    // that spares many.
    std::vector<std::pair<int, int>> spans;
    if (!draw.replace && (forward.xy != 0 || forward.yx != 0)) {
        const Affine to_source = forward.inverse();
        const double reach =
            1 + (draw.smooth ? std::max(std::hypot(back.xx, back.xy), std::hypot(back.yx, back.yy))
                             : 0);
        std::size_t covered = 0;
        for (int y = region.y0; y < region.y1; ++y) {
            spans.push_back(row_span(to_source, w, h, reach, y, region.x0, region.x1));
            covered +=
                static_cast<std::size_t>(std::max(0, spans.back().second - spans.back().first));
        }
        if (covered * 4 > static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3)
            spans.clear();
    }
#if defined(__SSE2__)
    // A picture laid over turned and shrunk is filtered here, as pixman
    // would filter it, without its general path's passes over each row.
    const double footprint_x = std::hypot(back.xx, back.xy),
                 footprint_y = std::hypot(back.yx, back.yy);
    if (draw.smooth && !draw.pad && !draw.replace && !draw.nearest &&
        (shrinks(footprint_x) || shrinks(footprint_y))) {
        TurnedPicture(*draw.source, turned_filter(footprint_x, footprint_y))
            .draw(target, fixed_back, draw.mask, draw.mask_x, draw.mask_y, region, spans);
        return;
    }
#endif
    if (spans.empty()) {
        pixman_image_composite32(op, turned.image, mask, onto.image, 0, 0, mx, my, region.x0,
                                 region.y0, width, height);
    } else {
        for (int y = region.y0; y < region.y1; ++y) {
            const auto [first, last] = spans[static_cast<std::size_t>(y - region.y0)];
            if (first >= last) continue;
            const int dx = first - region.x0, dy = y - region.y0;
            pixman_image_composite32(op, turned.image, mask, onto.image, dx, dy, mx + dx, my + dy,
                                     first, y, last - first, 1);
        }
    }
}

void composite(Surface& target, const Composite& draw) { composite(target.pixman(), draw); }

void fill(pixman_image* target, Clip rect, Rgba colour) {
    if (!target) return;
    rect = rect.intersect({0, 0, pixman_image_get_width(target), pixman_image_get_height(target)});
    if (rect.empty()) return;
    // Spreads 8 bits over 16 so that the ends match: 255 * 257 = 65535.
    auto wide = [](std::uint8_t value) { return static_cast<std::uint16_t>(value * 257); };
    pixman_color_t c{wide(colour.r), wide(colour.g), wide(colour.b), wide(colour.a)};
    pixman_box32_t box{rect.x0, rect.y0, rect.x1, rect.y1};
    // The source operator overwrites instead of blending, so filling with a transparent colour
    // clears the area.
    pixman_image_fill_boxes(PIXMAN_OP_SRC, target, &c, 1, &box);
}

void lay_over(Image& target, const Image& picture, int x, int y, int scale) {
    // Must return before the target is moved from below, or the caller would lose its picture.
    if (scale < 1 || picture.width() == 0 || picture.height() == 0) return;
    // The target's pixels are moved into a surface and back at the end, while `picture` is copied
    // and stays untouched. Nearest sampling turns each source pixel into a plain block of scale x
    // scale.
    Surface canvas(std::move(target));
    Surface from(picture);
    composite(canvas, {.source = &from,
                       .to_target = Affine::translation(x, y).after(Affine::scaling(scale, scale)),
                       .clip = {0, 0, canvas.width(), canvas.height()},
                       .nearest = true});
    target = canvas.release();
}

std::shared_ptr<const Surface> PictureCache::get(std::int32_t id, Keying keying, float brightness,
                                                 double sx, double sy, double phase_x,
                                                 double phase_y, Edges edges) {
    if (sx == 1 && sy == 1 && phase_x == 0 && phase_y == 0) edges = {};
    const Key key{id, static_cast<int>(keying), brightness, sx, sy, phase_x, phase_y, edges};
    if (auto found = entries_.find(key); found != entries_.end()) return found->second;
    std::shared_ptr<const Surface> made;
    if (sx == 1 && sy == 1 && phase_x == 0 && phase_y == 0) {
        const Bitmap* picture = source_.find(id);
        if (!picture)
            throw HostError("bitmap " + std::to_string(id) + " " + source_.why_missing(id));
        made = std::make_shared<const Surface>(convert(*picture, keying, brightness));
    } else {
        made = scaled(id, keying, brightness, sx, sy, phase_x, phase_y, edges);
    }
    if (make_room(made->bytes())) entries_.emplace(key, made);
    return made;
}

bool PictureCache::make_room(std::size_t bytes) {
    if (bytes > budget_) return false;  // drawn, never kept
    if (bytes_ + bytes > budget_) clear();
    bytes_ += bytes;
    return true;
}

std::shared_ptr<const PictureCache::Drawing> PictureCache::drawing(const void* owner,
                                                                   std::size_t number) const {
    auto found = drawings_.find({owner, number});
    return found == drawings_.end() ? nullptr : found->second;
}

std::shared_ptr<const PictureCache::Drawing> PictureCache::keep_drawing(const void* owner,
                                                                        std::size_t number,
                                                                        std::string state,
                                                                        const Surface* drawn) {
    auto kept = std::make_shared<Drawing>();
    kept->state = std::move(state);
    if (drawn) {
        // What the drawing covers: the rows and columns with any coverage.
        kept->drawn = true;
        const Image& image = drawn->image();
        int x0 = image.width(), y0 = image.height(), x1 = 0, y1 = 0;
        for (int y = 0; y < image.height(); ++y) {
            const Rgba* row = image.data() + static_cast<std::size_t>(y) * image.width();
            int first = 0;
            while (first < image.width() && row[first].a == 0) ++first;
            if (first == image.width()) continue;
            int last = image.width();
            while (row[last - 1].a == 0) --last;
            x0 = std::min(x0, first), x1 = std::max(x1, last);
            y0 = std::min(y0, y), y1 = y + 1;
        }
        if (x0 < x1) {
            Image part(x1 - x0, y1 - y0);
            for (int y = y0; y < y1; ++y)
                std::memcpy(part.data() + static_cast<std::size_t>(y - y0) * part.width(),
                            image.data() + static_cast<std::size_t>(y) * image.width() + x0,
                            part.width() * sizeof(Rgba));
            kept->picture.emplace(std::move(part));
            kept->x = x0, kept->y = y0;
        }
    }
    auto size = [](const Drawing& drawing) {
        return drawing.state.size() + (drawing.picture ? drawing.picture->bytes() : 0);
    };
    if (auto found = drawings_.find({owner, number}); found != drawings_.end()) {
        bytes_ -= std::min(bytes_, size(*found->second));
        drawings_.erase(found);
    }
    if (make_room(size(*kept))) drawings_.emplace(std::pair{owner, number}, kept);
    return kept;
}

std::shared_ptr<const Surface> PictureCache::scaled(std::int32_t id, Keying keying,
                                                    float brightness, double sx, double sy,
                                                    double phase_x, double phase_y, Edges edges) {
    std::optional<StoredPictureKey> stored;
    const BitmapInfo* info = source_.info(id);
    if (!info) throw HostError("bitmap " + std::to_string(id) + " " + source_.why_missing(id));
    if (store_)
        if (const std::optional<std::uint64_t> sum = source_.checksum()) {
            const ScaledSize size =
                scaled_size(info->width, info->height, sx, sy, phase_x, phase_y);
            stored = StoredPictureKey{.source = *sum,
                                      .bitmap = id,
                                      .keying = keying,
                                      .brightness = brightness,
                                      .sx = sx,
                                      .sy = sy,
                                      .phase_x = phase_x,
                                      .phase_y = phase_y,
                                      .edges = edges,
                                      .width = size.width,
                                      .height = size.height};
            if (std::optional<Surface> kept = store_->read(*stored)) {
                ++stored_read_;
                return std::make_shared<const Surface>(std::move(*kept));
            }
        }
    auto converted = get(id, keying, brightness);
    auto made = std::make_shared<const Surface>(scale(*converted, sx, sy, phase_x, phase_y, edges));
    ++scalings_;
    if (stored) store_->write(*stored, *made);
    return made;
}

void PictureCache::clear() {
    entries_.clear();
    drawings_.clear();
    bytes_ = 0;
}

}  // namespace kestrel::host::render
