// Premultiplied compositing through pixman, and the reduction of pictures to
// their placed size.
#include "host/render/picture_drawing.h"

#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <utility>
#include <vector>

#include "host/core/host_error.h"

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

// The weights of one axis of a reduction: for every target pixel, the
// source pixels it takes and their shares.
struct Tap {
    int from;
    float weight;
};
struct AxisWeights {
    std::vector<std::size_t> start;  // into taps, one more than target pixels
    std::vector<Tap> taps;
};

// Target pixel i averages `count` = ceil(source pixels per target pixel)
// bilinear samples spread evenly over its footprint; each sample weighs the
// two source pixels nearest it by distance. A pixel beyond [low, high) is
// taken from the nearest within it.
AxisWeights axis_weights(int source, int target, double scale, double phase, int low, int high) {
    AxisWeights axis;
    const double per_pixel = 1 / scale;  // source pixels a target pixel
    const int count = std::max(1, static_cast<int>(std::ceil(per_pixel - 1e-9)));
    const float share = 1.0f / static_cast<float>(count);
    std::vector<float> row;
    for (int i = 0; i < target; ++i) {
        axis.start.push_back(axis.taps.size());
        const std::size_t first = axis.taps.size();
        for (int j = 0; j < count; ++j) {
            const double u = (i - phase + (j + 0.5) / count) * per_pixel - 0.5;
            const double left = std::floor(u);
            const auto w = static_cast<float>(u - left);
            for (auto [at, weight] : {std::pair{left, 1 - w}, {left + 1, w}}) {
                if (weight <= 0) continue;
                int q = static_cast<int>(std::clamp(at, -1e9, 1e9));
                if (low < high) q = std::clamp(q, low, high - 1);
                if (q < 0 || q >= source) continue;
                auto same =
                    std::find_if(axis.taps.begin() + static_cast<std::ptrdiff_t>(first),
                                 axis.taps.end(), [q](const Tap& t) { return t.from == q; });
                if (same != axis.taps.end())
                    same->weight += weight * share;
                else
                    axis.taps.push_back({q, weight * share});
            }
        }
    }
    axis.start.push_back(axis.taps.size());
    return axis;
}

std::uint8_t level(float value) {
    if (!(value > 0)) return 0;
    if (value >= 255) return 255;
    return static_cast<std::uint8_t>(value + 0.5f);
}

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

Surface resample(const Surface& from, double sx, double sy, double phase_x, double phase_y,
                 Edges edges) {
    const int width = std::max(1, static_cast<int>(std::ceil(from.width() * sx + phase_x - 1e-9)));
    const int height =
        std::max(1, static_cast<int>(std::ceil(from.height() * sy + phase_y - 1e-9)));
    Surface to(width, height);
    if (!from.pixman()) return to;
    const AxisWeights across = axis_weights(from.width(), width, sx, phase_x, edges.x0, edges.x1);
    const AxisWeights down = axis_weights(from.height(), height, sy, phase_y, edges.y0, edges.y1);
    // Rows first, into floats, then columns.
    std::vector<float> rows(static_cast<std::size_t>(from.height()) * width * 4, 0.0f);
    const Image& source = from.image();
    for (int y = 0; y < from.height(); ++y) {
        const Rgba* line = source.data() + static_cast<std::size_t>(y) * from.width();
        float* out = rows.data() + static_cast<std::size_t>(y) * width * 4;
        for (int x = 0; x < width; ++x, out += 4)
            for (std::size_t t = across.start[x]; t < across.start[x + 1]; ++t) {
                const Rgba p = line[across.taps[t].from];
                const float w = across.taps[t].weight;
                out[0] += p.r * w, out[1] += p.g * w, out[2] += p.b * w, out[3] += p.a * w;
            }
    }
    Image& image = to.image();
    for (int y = 0; y < height; ++y) {
        Rgba* line = image.data() + static_cast<std::size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            float sum[4] = {0, 0, 0, 0};
            for (std::size_t t = down.start[y]; t < down.start[y + 1]; ++t) {
                const float* in =
                    rows.data() + (static_cast<std::size_t>(down.taps[t].from) * width + x) * 4;
                const float w = down.taps[t].weight;
                sum[0] += in[0] * w, sum[1] += in[1] * w, sum[2] += in[2] * w, sum[3] += in[3] * w;
            }
            const std::uint8_t a = level(sum[3]);
            line[x] = {std::min(level(sum[0]), a), std::min(level(sum[1]), a),
                       std::min(level(sum[2]), a), a};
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
    // A bilinear sample takes from up to a pixel beyond the picture's edge.
    const int margin = copy ? 0 : 1;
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
    // Source coordinates of the target pixels from the region's corner.
    const Affine back = forward.inverse().after(Affine::translation(region.x0, region.y0));
    if (!set_transform(source, back)) return;
    pixman_image_set_filter(source, draw.nearest ? PIXMAN_FILTER_NEAREST : PIXMAN_FILTER_BILINEAR,
                            nullptr, 0);
    pixman_image_composite32(op, source, mask, target, 0, 0, mx, my, region.x0, region.y0, width,
                             height);
    pixman_image_set_transform(source, nullptr);
    pixman_image_set_filter(source, PIXMAN_FILTER_NEAREST, nullptr, 0);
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

std::shared_ptr<const Surface> PictureCache::get(const Bitmap& picture, Keying keying,
                                                 float brightness, double sx, double sy,
                                                 double phase_x, double phase_y, Edges edges) {
    if (sx == 1 && sy == 1 && phase_x == 0 && phase_y == 0) edges = {};
    const Key key{&picture, static_cast<int>(keying), brightness, sx, sy, phase_x, phase_y, edges};
    if (auto found = entries_.find(key); found != entries_.end()) return found->second;
    std::shared_ptr<const Surface> made;
    if (sx == 1 && sy == 1 && phase_x == 0 && phase_y == 0) {
        made = std::make_shared<const Surface>(convert(picture, keying, brightness));
    } else {
        auto converted = get(picture, keying, brightness);
        made =
            std::make_shared<const Surface>(resample(*converted, sx, sy, phase_x, phase_y, edges));
    }
    if (made->bytes() > budget_) return made;  // drawn, never kept
    if (bytes_ + made->bytes() > budget_) clear();
    bytes_ += made->bytes();
    entries_.emplace(key, made);
    return made;
}

void PictureCache::clear() {
    entries_.clear();
    bytes_ = 0;
}

}  // namespace kestrel::host::render
