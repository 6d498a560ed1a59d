// Bilinear, premultiplied resampling of pictures onto the renderer's images.
#include "host/render/picture_drawing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kestrel::host::render {
namespace {

// The furthest from the target that a bounding box is carried before it is
// clipped, so that huge coordinates never reach an int conversion.
constexpr double coordinate_limit = 1 << 24;

Coverage opaque(std::uint32_t colour) {
    return {static_cast<float>(colour >> 16 & 0xFF), static_cast<float>(colour >> 8 & 0xFF),
            static_cast<float>(colour & 0xFF), 1};
}

// One pixel of a module picture as coverage: nothing outside it, nothing for
// black when black is a hole.
Coverage picture_pixel(const Bitmap& picture, Keying keying, int x, int y) {
    if (x < 0 || y < 0 || x >= picture.info.width || y >= picture.info.height) return {};
    std::uint32_t colour = picture.at(x, y) & 0xFFFFFF;
    if (keying == Keying::black_is_transparent && colour == 0) return {};
    return opaque(colour);
}

// One pixel of a drawn layer, clamped to its edge, premultiplied.
Coverage layer_pixel(const Image& layer, int x, int y) {
    x = std::clamp(x, 0, layer.width() - 1);
    y = std::clamp(y, 0, layer.height() - 1);
    const Rgba& pixel = layer.at(x, y);
    float alpha = pixel.a / 255.0f;
    return {pixel.r * alpha, pixel.g * alpha, pixel.b * alpha, alpha};
}

// Bilinear sample at continuous point (u, v) through `pixel(x, y)`.
template <typename Pixel>
Coverage bilinear(double u, double v, Pixel&& pixel) {
    double fx = u - 0.5, fy = v - 0.5;
    double x0 = std::floor(fx), y0 = std::floor(fy);
    auto wx = static_cast<float>(fx - x0), wy = static_cast<float>(fy - y0);
    int ix = static_cast<int>(x0), iy = static_cast<int>(y0);
    Coverage sum;
    auto add = [&](int x, int y, float weight) {
        if (weight <= 0) return;
        Coverage c = pixel(x, y);
        sum.r += c.r * weight;
        sum.g += c.g * weight;
        sum.b += c.b * weight;
        sum.a += c.a * weight;
    };
    add(ix, iy, (1 - wx) * (1 - wy));
    add(ix + 1, iy, wx * (1 - wy));
    add(ix, iy + 1, (1 - wx) * wy);
    add(ix + 1, iy + 1, wx * wy);
    return sum;
}

bool masked_out(const PictureDraw& draw, int x, int y) {
    if (!draw.mask) return false;
    int mx = x - draw.mask_x, my = y - draw.mask_y;
    if (mx < 0 || my < 0 || mx >= draw.mask->info.width || my >= draw.mask->info.height)
        return true;
    return (draw.mask->at(mx, my) & 0xFFFFFF) == 0;
}

int clamp_coordinate(double value) {
    return static_cast<int>(std::clamp(value, -coordinate_limit, coordinate_limit));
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

void draw_picture(Image& target, const PictureDraw& draw) {
    if (!draw.picture || !draw.to_target.invertible()) return;
    const Affine& forward = draw.to_target;
    const Affine back = forward.inverse();
    const double w = draw.picture->info.width, h = draw.picture->info.height;
    double left = coordinate_limit, top = coordinate_limit;
    double right = -coordinate_limit, bottom = -coordinate_limit;
    for (auto [u, v] : {std::pair{0.0, 0.0}, {w, 0.0}, {0.0, h}, {w, h}}) {
        double x = forward.xx * u + forward.xy * v + forward.tx;
        double y = forward.yx * u + forward.yy * v + forward.ty;
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
    }
    int x0 = std::max({clamp_coordinate(std::floor(left)) - 1, draw.clip.x0, 0});
    int y0 = std::max({clamp_coordinate(std::floor(top)) - 1, draw.clip.y0, 0});
    int x1 = std::min({clamp_coordinate(std::ceil(right)) + 1, draw.clip.x1, target.width()});
    int y1 = std::min({clamp_coordinate(std::ceil(bottom)) + 1, draw.clip.y1, target.height()});
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            if (masked_out(draw, x, y)) continue;
            double cx = x + 0.5, cy = y + 0.5;
            double u = back.xx * cx + back.xy * cy + back.tx;
            double v = back.yx * cx + back.yy * cy + back.ty;
            Coverage sample = bilinear(u, v, [&](int px, int py) {
                return picture_pixel(*draw.picture, draw.keying, px, py);
            });
            if (!(sample.a > 0.002f)) continue;
            sample.r *= draw.brightness;
            sample.g *= draw.brightness;
            sample.b *= draw.brightness;
            target.blend(x, y, sample);
        }
    }
}

void draw_scaled(Image& target, const Image& layer, int x, int y, int width, int height) {
    if (width <= 0 || height <= 0 || layer.width() == 0 || layer.height() == 0) return;
    const double sx = static_cast<double>(layer.width()) / width;
    const double sy = static_cast<double>(layer.height()) / height;
    // Shrinking averages a grid of samples over each target pixel's footprint.
    const int taps_x = std::max(1, static_cast<int>(std::ceil(sx)));
    const int taps_y = std::max(1, static_cast<int>(std::ceil(sy)));
    const float share = 1.0f / static_cast<float>(taps_x * taps_y);
    int x0 = std::max(x, 0), y0 = std::max(y, 0);
    int x1 =
        static_cast<int>(std::min<long long>(static_cast<long long>(x) + width, target.width()));
    int y1 =
        static_cast<int>(std::min<long long>(static_cast<long long>(y) + height, target.height()));
    for (int ty = y0; ty < y1; ++ty) {
        for (int tx = x0; tx < x1; ++tx) {
            Coverage sum;
            for (int j = 0; j < taps_y; ++j) {
                for (int i = 0; i < taps_x; ++i) {
                    double u = (tx - x + (i + 0.5) / taps_x) * sx;
                    double v = (ty - y + (j + 0.5) / taps_y) * sy;
                    Coverage c =
                        bilinear(u, v, [&](int px, int py) { return layer_pixel(layer, px, py); });
                    sum.r += c.r * share;
                    sum.g += c.g * share;
                    sum.b += c.b * share;
                    sum.a += c.a * share;
                }
            }
            target.blend(tx, ty, sum);
        }
    }
}

}  // namespace kestrel::host::render
