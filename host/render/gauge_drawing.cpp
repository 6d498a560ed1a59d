// The element tree of one gauge drawn by the host's rules (see the header).
#include "host/render/gauge_drawing.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "host/element_kind.h"
#include "host/host_error.h"
#include "host/render/picture_drawing.h"

namespace kestrel::host::render {
namespace {

// More images than any icon has; a larger count is read as this many.
constexpr std::int32_t max_icon_images = 256;
// Offsets beyond this many pixels put a picture far outside any gauge.
constexpr double max_offset = 1e6;

// The id after `id`: a moving image's window, a sprite's companion. The
// largest id has none; it names itself again, and is found or not as such.
std::int32_t next_id(std::int32_t id) { return id == INT32_MAX ? id : id + 1; }

double finite_or_zero(double value) {
    if (!std::isfinite(value)) return 0;
    return std::clamp(value, -max_offset, max_offset);
}

// The bitmap ids an element draws from, whether or not it shows them now.
std::vector<std::int32_t> bitmaps_named(const Element& element) {
    std::vector<std::int32_t> ids;
    switch (element.kind) {
    case ElementKind::string:
        break;
    case ElementKind::icon: {
        auto count = reinterpret_cast<const IconElement&>(element).image_count;
        count = std::clamp(count, 1, max_icon_images);
        for (std::int32_t image = 0; image < count; ++image)
            ids.push_back(static_cast<std::int32_t>(
                std::min<std::int64_t>(std::int64_t(element.bitmap) + image, INT32_MAX)));
        break;
    }
    case ElementKind::moving_image:
    case ElementKind::sprite:
        ids.push_back(element.bitmap);
        ids.push_back(next_id(element.bitmap));
        break;
    default:
        ids.push_back(element.bitmap);
        break;
    }
    return ids;
}

// Bitmap `id` of element `number`, or the error that names them.
const Bitmap& element_bitmap(const GaugeInstance& gauge, BitmapSource& bitmaps, std::size_t number,
                             std::int32_t id) {
    if (const Bitmap* found = bitmaps.find(id)) return *found;
    const Element& element = *gauge.elements[number].element;
    throw HostError(gauge.name + ", element " + std::to_string(number + 1) + " (" +
                    element_kind_name(element.kind) + "): bitmap " + std::to_string(id) + " " +
                    bitmaps.why_missing(id));
}

class GaugePainter {
public:
    GaugePainter(const GaugeInstance& gauge, BitmapSource& bitmaps, FontLibrary& fonts,
                 const DrawOptions& options)
        : gauge_(gauge), bitmaps_(bitmaps), fonts_(fonts), options_(options) {}

    const Bitmap& bitmap(std::size_t number, std::int32_t id) {
        return element_bitmap(gauge_, bitmaps_, number, id);
    }

    Image draw() {
        if (gauge_.elements.empty()) throw HostError(gauge_.name + " has no elements to draw");
        check_gauge_bitmaps(gauge_, bitmaps_);
        const Bitmap& background = bitmap(0, gauge_.elements[0].element->bitmap);
        Image layer(background.info.width, background.info.height);
        for (std::size_t number = 0; number < gauge_.elements.size(); ++number) {
            const ElementDisplay& display = gauge_.elements[number];
            if (!display.computed)
                throw HostError(gauge_.name +
                                " has not been updated yet: drawing shows what "
                                "the last update computed");
            if (display.hidden) continue;
            draw_element(layer, number, display);
        }
        return layer;
    }

private:
    float brightness(const ElementDisplay& display) const {
        bool lit = (display.flags & ImageFlag::luminous) != 0;
        return options_.night && !lit ? night_brightness : 1.0f;
    }

    // The top element, the background, is opaque; black is a hole in the rest.
    PictureDraw picture(const Image& layer, const Bitmap& bitmap, std::size_t number,
                        const ElementDisplay& display) const {
        return {.picture = &bitmap,
                .keying = number == 0 ? Keying::opaque : Keying::black_is_transparent,
                .clip = {0, 0, layer.width(), layer.height()},
                .brightness = brightness(display)};
    }

    void draw_element(Image& layer, std::size_t number, const ElementDisplay& display) {
        const Element& element = *display.element;
        const Point at = element.position;
        switch (element.kind) {
        case ElementKind::static_image: {
            PictureDraw draw = picture(layer, bitmap(number, element.bitmap), number, display);
            draw.to_target = Affine::translation(at.x, at.y);
            draw_picture(layer, draw);
            break;
        }
        case ElementKind::needle: {
            PictureDraw draw = picture(layer, bitmap(number, element.bitmap), number, display);
            double angle = std::isfinite(display.angle) ? std::fmod(display.angle, 360.0) : 0;
            draw.to_target =
                Affine::translation(at.x + 0.5, at.y + 0.5)
                    .after(Affine::rotation(angle))
                    .after(Affine::translation(-0.5 - element.offset.x, -0.5 - element.offset.y));
            draw_picture(layer, draw);
            break;
        }
        case ElementKind::icon: {
            if (display.image < 0) break;
            std::int64_t id = std::int64_t(element.bitmap) + display.image;
            if (id > INT32_MAX) break;
            PictureDraw draw =
                picture(layer, bitmap(number, static_cast<std::int32_t>(id)), number, display);
            draw.to_target = Affine::translation(at.x, at.y);
            draw_picture(layer, draw);
            break;
        }
        case ElementKind::slider: {
            const auto& slider = reinterpret_cast<const SliderElement&>(element);
            PictureDraw draw = picture(layer, bitmap(number, element.bitmap), number, display);
            draw.to_target =
                Affine::translation(at.x + finite_or_zero(display.x.value * slider.x.scale),
                                    at.y + finite_or_zero(display.y.value * slider.y.scale));
            draw_picture(layer, draw);
            break;
        }
        case ElementKind::moving_image:
            draw_moving_image(layer, number, display);
            break;
        case ElementKind::sprite:
            draw_sprite(layer, number, display);
            break;
        case ElementKind::string:
            draw_string(layer, display);
            break;
        }
    }

    // How far the strip has moved along one axis.
    static double strip_offset(double value, double minimum, double maximum, int strip,
                               int window) {
        if (!(minimum != maximum) || !std::isfinite(minimum) || !std::isfinite(maximum)) return 0;
        double fraction = (value - minimum) / (maximum - minimum);
        if (!std::isfinite(fraction)) fraction = std::isnan(fraction) ? 0 : fraction > 0 ? 1 : 0;
        return std::clamp(fraction, 0.0, 1.0) * (strip - window);
    }

    void draw_moving_image(Image& layer, std::size_t number, const ElementDisplay& display) {
        const auto& moving = reinterpret_cast<const MovingImageElement&>(*display.element);
        const Element& element = moving.element;
        const Bitmap& strip = bitmap(number, element.bitmap);
        const Bitmap& window = bitmap(number, next_id(element.bitmap));
        double dx = strip_offset(display.x.value, moving.x.minimum, moving.x.maximum,
                                 strip.info.width, window.info.width);
        double dy = strip_offset(display.y.value, moving.y.minimum, moving.y.maximum,
                                 strip.info.height, window.info.height);
        PictureDraw draw = picture(layer, strip, number, display);
        draw.to_target = Affine::translation(element.position.x - dx, element.position.y - dy);
        draw.mask = &window;
        draw.mask_x = element.position.x;
        draw.mask_y = element.position.y;
        draw_picture(layer, draw);
    }

    void draw_sprite(Image& layer, std::size_t number, const ElementDisplay& display) {
        const auto& sprite = reinterpret_cast<const SpriteElement&>(*display.element);
        const Element& element = sprite.element;
        const Bitmap& texture = bitmap(number, element.bitmap);
        const Bitmap& companion = bitmap(number, next_id(element.bitmap));
        double cx = element.offset.x + finite_or_zero(display.x.value * sprite.x.scale);
        double cy = element.offset.y + finite_or_zero(display.y.value * sprite.y.scale);
        double angle = std::isfinite(display.angle) ? std::fmod(display.angle, 360.0) : 0;
        PictureDraw draw = picture(layer, texture, number, display);
        draw.to_target =
            Affine::translation(cx, cy)
                .after(Affine::rotation(-angle))  // a positive rotation turns a card anticlockwise
                .after(Affine::scaling(sprite.texture_scale_x, sprite.texture_scale_y))
                .after(Affine::translation(-texture.info.width / 2.0, -texture.info.height / 2.0));
        draw.mask = &companion;
        draw.mask_x = element.position.x;
        draw.mask_y = element.position.y;
        draw_picture(layer, draw);
    }

    void draw_string(Image& layer, const ElementDisplay& display) {
        const auto& string = reinterpret_cast<const StringElement&>(*display.element);
        const Element& element = string.element;
        float shade = brightness(display);
        auto rgb = [shade](std::uint32_t colour) {
            auto channel = [shade](std::uint32_t value) {
                return static_cast<std::uint8_t>(std::lround((value & 0xFF) * shade));
            };
            return Rgba{channel(colour), channel(colour >> 8), channel(colour >> 16), 255};
        };
        if ((string.background_colour & 0xFFFFFF) != 0)
            layer.fill(element.position.x, element.position.y, string.box_width, string.box_height,
                       rgb(string.background_colour));
        std::string_view face(string.font_face, strnlen(string.font_face, sizeof string.font_face));
        fonts_.draw_text(layer, {.x = element.position.x,
                                 .y = element.position.y,
                                 .width = string.box_width,
                                 .height = string.box_height,
                                 .text = display.text,
                                 .face = face,
                                 .bold = string.font_weight >= 600,
                                 .colour = rgb(string.text_colour),
                                 .flags = string.draw_flags,
                                 .brightness = 1});
    }

    const GaugeInstance& gauge_;
    BitmapSource& bitmaps_;
    FontLibrary& fonts_;
    const DrawOptions& options_;
};

}  // namespace

PictureSize gauge_picture_size(const GaugeInstance& gauge, BitmapSource& bitmaps) {
    if (gauge.elements.empty()) throw HostError(gauge.name + " has no elements to draw");
    const Bitmap& background = element_bitmap(gauge, bitmaps, 0, gauge.elements[0].element->bitmap);
    return {background.info.width, background.info.height};
}

// Every bitmap of every element, so that a missing one is found at once.
void check_gauge_bitmaps(const GaugeInstance& gauge, BitmapSource& bitmaps) {
    for (std::size_t number = 0; number < gauge.elements.size(); ++number)
        for (std::int32_t id : bitmaps_named(*gauge.elements[number].element))
            element_bitmap(gauge, bitmaps, number, id);
}

Image draw_gauge(const GaugeInstance& gauge, BitmapSource& bitmaps, FontLibrary& fonts,
                 const DrawOptions& options) {
    return GaugePainter(gauge, bitmaps, fonts, options).draw();
}

}  // namespace kestrel::host::render
