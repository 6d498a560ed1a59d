// Premultiplied compositing through pixman, and pictures brought by pixman
// to their placed size.
#include "host/render/picture_drawing.h"

#include <pixman.h>

#include <algorithm>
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
bool set_transform(pixman_image_t* image, const Affine& back) {
    for (double entry : {back.xx, back.xy, back.tx, back.yx, back.yy, back.ty})
        if (!std::isfinite(entry) || std::abs(entry) > fixed_limit) return false;
    pixman_f_transform f{};
    f.m[0][0] = back.xx, f.m[0][1] = back.xy, f.m[0][2] = back.tx;
    f.m[1][0] = back.yx, f.m[1][1] = back.yy, f.m[1][2] = back.ty;
    f.m[2][2] = 1;
    pixman_transform_t t;
    if (!pixman_transform_from_pixman_f_transform(&t, &f)) return false;
    return pixman_image_set_transform(image, &t) != 0;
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

// The two filters of a picture that shrinks, along an axis where it does
// (along one where it does not, both are the bilinear interpolation of the
// nearest pixels):
//   - kept: a picture pre-scaled once and kept. Each target pixel is the
//     average of the source under its footprint, each source pixel a square
//     (box reconstruction, box sampling: 3 x 3 source pixels at two thirds
//     of the size). Positions are resolved to 1 / 256 of a pixel.
//   - turned: a picture drawn turned, every time it moves. Each target
//     pixel averages the source, interpolated bilinearly, over its footprint
//     (linear reconstruction, box sampling: 4 x 4 source pixels at two
//     thirds). Box reconstruction would leave a slim needle's edge as the
//     squares it was drawn in. Positions are resolved to 1 / 16 of a pixel,
//     which keeps the filters it needs few.
// (pixman takes the middle of each step of a position.)
enum class Filter { kept, turned };

struct FilterKind {
    pixman_kernel_t reconstruct;
    int subsample_bits;
};
constexpr FilterKind filter_kind(Filter filter) {
    return filter == Filter::kept ? FilterKind{PIXMAN_KERNEL_BOX, 8}
                                  : FilterKind{PIXMAN_KERNEL_LINEAR, 4};
}

// The parameters of a separable convolution, made once a thread for each
// footprint (pixman integrates the kernels to make them).
using FilterKey = std::tuple<pixman_fixed_t, pixman_fixed_t, Filter>;
const std::vector<pixman_fixed_t>& filter_parameters(pixman_fixed_t footprint_x,
                                                     pixman_fixed_t footprint_y, Filter filter) {
    thread_local std::map<FilterKey, std::vector<pixman_fixed_t>> made;
    const FilterKey key{footprint_x, footprint_y, filter};
    if (auto found = made.find(key); found != made.end()) return found->second;
    if (made.size() >= 256) made.clear();
    const FilterKind kind = filter_kind(filter);
    auto reconstruct = [&kind](pixman_fixed_t footprint) {
        return footprint > pixman_fixed_1 ? kind.reconstruct : PIXMAN_KERNEL_LINEAR;
    };
    auto sample = [](pixman_fixed_t footprint) {
        return footprint > pixman_fixed_1 ? PIXMAN_KERNEL_BOX : PIXMAN_KERNEL_IMPULSE;
    };
    int count = 0;
    pixman_fixed_t* parameters = pixman_filter_create_separable_convolution(
        &count, footprint_x, footprint_y, reconstruct(footprint_x), reconstruct(footprint_y),
        sample(footprint_x), sample(footprint_y), kind.subsample_bits, kind.subsample_bits);
    if (!parameters) throw HostError("cannot make the filter to scale a picture");
    std::vector<pixman_fixed_t> kept(parameters, parameters + count);
    std::free(parameters);
    return made.emplace(key, std::move(kept)).first->second;
}

// Sets the filter `source` is sampled with when it covers (footprint_x,
// footprint_y) of its pixels a target pixel.
void set_filter(pixman_image_t* source, double footprint_x, double footprint_y, Filter filter) {
    if (!shrinks(footprint_x) && !shrinks(footprint_y)) {
        pixman_image_set_filter(source, PIXMAN_FILTER_BILINEAR, nullptr, 0);
        return;
    }
    // To 1 / 256 of a pixel, so that a turned picture's footprint, which
    // wavers in its last bits from angle to angle, needs one filter.
    auto fixed = [](double footprint) {
        if (!shrinks(footprint)) return pixman_fixed_1;
        return pixman_double_to_fixed(std::round(std::min(footprint, widest_footprint) * 256) /
                                      256);
    };
    const std::vector<pixman_fixed_t>& parameters =
        filter_parameters(fixed(footprint_x), fixed(footprint_y), filter);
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

// The tiles a scaling fills, in target pixels a side.
constexpr int scale_tile = 32;

// Whether any pixel of a rectangle of a picture has coverage, from a table
// of the counts of such pixels above and left of each pixel (only `kept` of
// the picture, beyond which it is transparent or repeats its edge).
class CoverCount {
public:
    CoverCount(const Image& image, Clip kept) : kept_(kept), width_(kept.x1 - kept.x0 + 1) {
        const int height = kept.y1 - kept.y0;
        counts_.assign(static_cast<std::size_t>(width_) * (height + 1), 0);
        for (int y = 0; y < height; ++y) {
            std::uint32_t row = 0;
            const Rgba* line = image.data() + static_cast<std::size_t>(kept.y0 + y) * image.width();
            for (int x = 0; x < width_ - 1; ++x) {
                row += line[kept.x0 + x].a != 0;
                at(x + 1, y + 1) = at(x + 1, y) + row;
            }
        }
    }
    // Any pixel with coverage in [u0, u1) x [v0, v1) of the picture, the
    // rectangle taken into `kept` (what lies beyond it is transparent or
    // repeats its edge, which the rectangle then takes in).
    bool any(double u0, double v0, double u1, double v1) const {
        auto clamp = [](double value, int low, int high) {
            return static_cast<int>(std::clamp(std::floor(value), double(low), double(high)));
        };
        const int x0 = clamp(u0, kept_.x0, kept_.x1 - 1) - kept_.x0;
        const int x1 = clamp(u1, kept_.x0, kept_.x1 - 1) - kept_.x0 + 1;
        const int y0 = clamp(v0, kept_.y0, kept_.y1 - 1) - kept_.y0;
        const int y1 = clamp(v1, kept_.y0, kept_.y1 - 1) - kept_.y0 + 1;
        return get(x1, y1) - get(x0, y1) - get(x1, y0) + get(x0, y0) != 0;
    }

private:
    std::uint32_t& at(int x, int y) { return counts_[static_cast<std::size_t>(y) * width_ + x]; }
    std::uint32_t get(int x, int y) const {
        return counts_[static_cast<std::size_t>(y) * width_ + x];
    }
    Clip kept_;
    int width_;
    std::vector<std::uint32_t> counts_;
};

}  // namespace

Affine Affine::rotation(double degrees) {
    double radians = degrees * std::numbers::pi / 180.0;
    double c = std::cos(radians), s = std::sin(radians);
    return {c, -s, 0, s, c, 0};
}

Affine Affine::after(const Affine& first) const {
    return {xx * first.xx + xy * first.yx,      xx * first.xy + xy * first.yy,
            xx * first.tx + xy * first.ty + tx, yx * first.xx + yy * first.yx,
            yx * first.xy + yy * first.yy,      yx * first.tx + yy * first.ty + ty};
}

bool Affine::invertible() const {
    double det = xx * yy - xy * yx;
    return std::isfinite(det) && std::isfinite(tx) && std::isfinite(ty) && std::abs(det) > 1e-12;
}

Affine Affine::inverse() const {
    double det = xx * yy - xy * yx;
    double ixx = yy / det, ixy = -xy / det, iyx = -yx / det, iyy = xx / det;
    return {ixx, ixy, -(ixx * tx + ixy * ty), iyx, iyy, -(iyx * tx + iyy * ty)};
}

Clip Clip::intersect(const Clip& other) const {
    return {std::max(x0, other.x0), std::max(y0, other.y0), std::min(x1, other.x1),
            std::min(y1, other.y1)};
}

Surface::Surface(int width, int height) : Surface(Image(width, height)) {}

Surface::Surface(Image image) : image_(std::move(image)) { pixman_ = wrap(image_); }

Surface::Surface(Surface&& other) noexcept
    : image_(std::move(other.image_)), pixman_(std::exchange(other.pixman_, nullptr)) {}

Surface& Surface::operator=(Surface&& other) noexcept {
    if (this != &other) {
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
    if (pixman_) pixman_image_unref(std::exchange(pixman_, nullptr));
    return std::move(image_);
}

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
    Surface to(width, height);
    if (!from.pixman()) return to;
    if (sx == 1 && sy == 1 && phase_x == 0 && phase_y == 0) {
        to.image() = from.image();
        return to;
    }
    // What is sampled: the picture within the edges. Beyond an edge that lies
    // within the picture or on its border its pixels go on outward; beyond
    // the picture's own border it is transparent.
    const Clip kept =
        Clip{0, 0, from.width(), from.height()}.intersect({edges.x0, edges.y0, edges.x1, edges.y1});
    if (kept.empty()) return to;
    const bool pad[4] = {edges.x0 >= 0, edges.y0 >= 0, edges.x1 <= from.width(),
                         edges.y1 <= from.height()};
    PixmanImage part = view(from.image(), kept);
    PixmanImage padded(nullptr);
    pixman_image_t* source = part.image;
    int left = 0, top = 0;  // where `kept` lies in `source`
    if (pad[0] && pad[1] && pad[2] && pad[3]) {
        pixman_image_set_repeat(source, PIXMAN_REPEAT_PAD);
    } else if (pad[0] || pad[1] || pad[2] || pad[3]) {
        // Room for the filter's reach beyond the picture on the sides that go
        // on outward, filled with their edge pixels.
        const int reach_x = static_cast<int>(std::ceil(2 / std::min(sx, 1.0))) + 2;
        const int reach_y = static_cast<int>(std::ceil(2 / std::min(sy, 1.0))) + 2;
        left = pad[0] ? reach_x : 0, top = pad[1] ? reach_y : 0;
        const int wide = left + (kept.x1 - kept.x0) + (pad[2] ? reach_x : 0);
        const int high = top + (kept.y1 - kept.y0) + (pad[3] ? reach_y : 0);
        padded.image = pixman_image_create_bits(PIXMAN_a8r8g8b8, wide, high, nullptr, 0);
        if (!padded.image)
            throw HostError("cannot make a picture of " + std::to_string(wide) + " x " +
                            std::to_string(high) + " pixels for scaling");
        pixman_image_set_repeat(part.image, PIXMAN_REPEAT_PAD);
        pixman_image_composite32(PIXMAN_OP_SRC, part.image, nullptr, padded.image, -left, -top, 0,
                                 0, 0, 0, wide, high);
        source = padded.image;
    }
    // Target coordinates to those of `source`.
    const Affine back{1 / sx, 0,      -phase_x / sx - kept.x0 + left,
                      0,      1 / sy, -phase_y / sy - kept.y0 + top};
    if (!set_transform(source, back)) return to;
    set_filter(source, 1 / sx, 1 / sy, Filter::kept);
    PixmanImage target = view(to.image(), {0, 0, width, height});
    // Where all the filter can reach is transparent the result stays so:
    // those tiles are not filtered (a bezel's middle, most of a glass).
    const CoverCount cover(from.image(), kept);
    const double reach_x = 1 / std::min(sx, 1.0) / 2 + 2, reach_y = 1 / std::min(sy, 1.0) / 2 + 2;
    for (int y0 = 0; y0 < height; y0 += scale_tile) {
        const int y1 = std::min(height, y0 + scale_tile);
        const double v0 = (y0 - phase_y) / sy - reach_y, v1 = (y1 - phase_y) / sy + reach_y;
        int run = -1;  // the first tile of a run of tiles to filter
        for (int x0 = 0; x0 < width + scale_tile; x0 += scale_tile) {
            bool drawn = false;
            if (x0 < width) {
                const int x1 = std::min(width, x0 + scale_tile);
                drawn =
                    cover.any((x0 - phase_x) / sx - reach_x, v0, (x1 - phase_x) / sx + reach_x, v1);
            }
            if (drawn && run < 0) run = x0;
            if (!drawn && run >= 0) {
                pixman_image_composite32(PIXMAN_OP_SRC, source, nullptr, target.image, run, y0, 0,
                                         0, run, y0, std::min(width, x0) - run, y1 - y0);
                run = -1;
            }
        }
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
    if (!set_transform(turned.image, back)) return;
    if (draw.nearest)
        pixman_image_set_filter(turned.image, PIXMAN_FILTER_NEAREST, nullptr, 0);
    else if (draw.smooth)
        set_filter(turned.image, std::hypot(back.xx, back.xy), std::hypot(back.yx, back.yy),
                   Filter::turned);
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
    auto wide = [](std::uint8_t value) { return static_cast<std::uint16_t>(value * 257); };
    pixman_color_t c{wide(colour.r), wide(colour.g), wide(colour.b), wide(colour.a)};
    pixman_box32_t box{rect.x0, rect.y0, rect.x1, rect.y1};
    pixman_image_fill_boxes(PIXMAN_OP_SRC, target, &c, 1, &box);
}

void lay_over(Image& target, const Image& picture, int x, int y, int scale) {
    if (scale < 1 || picture.width() == 0 || picture.height() == 0) return;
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
