// The element tree of one gauge drawn by the host's rules (see the header).
#include "host/render/gauge_drawing.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/core/element_kind.h"
#include "host/core/host_error.h"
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

// A NaN or infinite product becomes 0, and anything larger is held to max_offset, so 5e7 comes
// back as 1e6. The transforms built from the result therefore never contain a non-finite shift.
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
        // The cast is valid only because the kind has just been checked: it says which larger
        // record this Element belongs to.
        auto count = reinterpret_cast<const IconElement&>(element).image_count;
        // A count of zero or below still yields one id, so an icon's base bitmap is always looked
        // up. The upper bound keeps a wild count from producing an enormous list.
        count = std::clamp(count, 1, max_icon_images);
        // The sum is made in 64 bits and held at INT32_MAX, so ids near the top repeat the largest
        // id instead of overflowing. Repeats only cost another lookup.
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
const BitmapInfo& element_bitmap(const GaugeInstance& gauge, BitmapSource& bitmaps,
                                 std::size_t number, std::int32_t id) {
    if (const BitmapInfo* found = bitmaps.info(id)) return *found;
    const Element& element = *gauge.elements[number].element;
    throw HostError(gauge.name + ", element " + std::to_string(number + 1) + " (" +
                    element_kind_name(element.kind) + "): bitmap " + std::to_string(id) + " " +
                    bitmaps.why_missing(id));
}

// The budget of the pictures a single draw_gauge call converts and scales.
constexpr std::size_t single_gauge_budget = std::size_t(32) << 20;

// Taking the floor rather than truncating keeps the fraction from going negative left of or above
// the origin: -2.25 gives 0.75, which belongs with the whole pixel -3. Callers must pair it with
// std::floor for the same reason.
double fraction(double value) { return value - std::floor(value); }

class GaugePainter {
public:
    GaugePainter(const GaugeInstance& gauge, BitmapSource& bitmaps, FontLibrary& fonts,
                 PictureCache& cache, const DrawOptions& options, GaugePlacement placed, Clip clip)
        : gauge_(gauge),
          bitmaps_(bitmaps),
          fonts_(fonts),
          cache_(cache),
          options_(options),
          placed_(placed) {
        const BitmapInfo& background = bitmap(0, gauge_.elements[0].element->bitmap);
        picture_ = {background.width, background.height};
        sx_ = picture_.width > 0 ? static_cast<double>(placed.width) / picture_.width : 1;
        sy_ = picture_.height > 0 ? static_cast<double>(placed.height) / picture_.height : 1;
        clip_ =
            clip.intersect({placed.x, placed.y, placed.x + placed.width, placed.y + placed.height});
    }

    const BitmapInfo& bitmap(std::size_t number, std::int32_t id) {
        return element_bitmap(gauge_, bitmaps_, number, id);
    }

    // A bitmap's size and its id, by which the cache finds its pictures
    // (and decodes it only when it has to convert it).
    struct Picture {
        const BitmapInfo& info;
        std::int32_t id;
    };
    Picture picture(std::size_t number, std::int32_t id) { return {bitmap(number, id), id}; }

    void draw(pixman_image* target, std::size_t first, std::size_t last) {
        target_ = target;
        if (clip_.empty()) return;
        for (std::size_t number = first; number < last && number < gauge_.elements.size();
             ++number) {
            const ElementDisplay& display = gauge_.elements[number];
            if (!display.computed)
                throw HostError(gauge_.name +
                                " has not been updated yet: drawing shows what "
                                "the last update computed");
            if (display.hidden) continue;
            const ElementKind kind = display.element->kind;
            if (kind == ElementKind::static_image || kind == ElementKind::icon)
                draw_element(number, display);
            else
                draw_kept(number, display);
        }
    }

private:
    float brightness(const ElementDisplay& display) const {
        // The flags come from the display, not from the declared element, so lighting follows what
        // the last update left there.
        bool lit = (display.flags & ImageFlag::luminous) != 0;
        return options_.night && !lit ? night_brightness : 1.0f;
    }

    // The top element, the background, is opaque; black is a hole in the rest.
    static Keying keying(std::size_t number) {
        // `number` is the index in the whole gauge, not in the range being drawn. A range starting
        // at element 3 therefore treats none of its pictures as the background.
        return number == 0 ? Keying::opaque : Keying::black_is_transparent;
    }

    // Exact comparison is sound here: equal placed and picture sizes divide to exactly 1, and any
    // other size needs resampling.
    bool scaled() const { return sx_ != 1 || sy_ != 1; }

    // A picture that stays where it is (at picture pixel `at`): brought to
    // the placed size once, with its place's fraction of a pixel, then
    // copied.
    void draw_fixed(Picture picture, std::size_t number, const ElementDisplay& display, Point at) {
        const double x = at.x * sx_, y = at.y * sy_;
        auto placed = cache_.get(picture.id, keying(number), brightness(display), sx_, sy_,
                                 fraction(x), fraction(y), edges_from(at.x, at.y));
        lay(*placed, Affine::translation(placed_.x + std::floor(x), placed_.y + std::floor(y)));
    }

    // A picture that moves or turns (`to_picture` takes it into the gauge's
    // picture pixels), seen only through `window` at picture pixel
    // `window_at` when there is one.
    //   - At the size of the gauge's pictures it is sampled bilinearly
    //     straight onto the target.
    //   - Scaled, a picture that turns (`turns`: a needle, a sprite) is
    //     turned, scaled and placed in one pass from its own pixels:
    //     interpolated bilinearly and averaged over each target pixel's
    //     footprint where it shrinks, through the window brought to the
    //     placed size once, as a fixed picture is.
    //   - Scaled, a picture that only moves (a slider, a moving image) is
    //     drawn bilinearly into the picture pixels it covers, through the
    //     window, and those are brought to the placed size as a fixed picture
    //     is, but anew each time.
    // (Brought to the placed size once and then turned or moved bilinearly,
    // a slim needle or a strip's graduation comes out a pixel wider and
    // half as bright; pre-scaled at the fraction of a pixel where it lies, a
    // strip comes out sharper than its picture moved by a fraction is.)
    void draw_moving(Picture picture, std::size_t number, const ElementDisplay& display,
                     const Affine& to_picture, bool turns,
                     std::optional<Picture> window = std::nullopt, Point window_at = {}) {
        auto converted = cache_.get(picture.id, keying(number), brightness(display));
        if (!scaled() || turns) {
            std::shared_ptr<const Surface> through;
            int mask_x = 0, mask_y = 0;
            if (window) {
                const double x = window_at.x * sx_, y = window_at.y * sy_;
                through =
                    cache_.get(window->id, Keying::black_is_transparent, 1, sx_, sy_, fraction(x),
                               fraction(y), edges_from(window_at.x, window_at.y));
                mask_x =
                    clamp_int(std::int64_t(placed_.x) + static_cast<std::int64_t>(std::floor(x)));
                mask_y =
                    clamp_int(std::int64_t(placed_.y) + static_cast<std::int64_t>(std::floor(y)));
            }
            // The picture's pixels to the target's: its move, then the placed scaling.
            const Affine to_target{
                sx_ * to_picture.xx, sx_ * to_picture.xy, placed_.x + sx_ * to_picture.tx,
                sy_ * to_picture.yx, sy_ * to_picture.yy, placed_.y + sy_ * to_picture.ty};
            composite(target_, {.source = converted.get(),
                                .to_target = to_target,
                                .clip = clip_,
                                .mask = through.get(),
                                .mask_x = mask_x,
                                .mask_y = mask_y,
                                .smooth = true});
            return;
        }
        if (!to_picture.invertible()) return;
        // The picture pixels it covers, within the gauge and the window.
        double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
        const double w = picture.info.width, h = picture.info.height;
        for (auto [u, v] : {std::pair{0.0, 0.0}, {w, 0.0}, {0.0, h}, {w, h}}) {
            double x = to_picture.xx * u + to_picture.xy * v + to_picture.tx;
            double y = to_picture.yx * u + to_picture.yy * v + to_picture.ty;
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
        // A bilinear sample takes from up to a pixel beyond the picture's edge.
        Clip covered{static_cast<int>(std::floor(std::max(left, -1e9))) - 1,
                     static_cast<int>(std::floor(std::max(top, -1e9))) - 1,
                     static_cast<int>(std::ceil(std::min(right, 1e9))) + 1,
                     static_cast<int>(std::ceil(std::min(bottom, 1e9))) + 1};
        covered = covered.intersect(picture_clip());
        if (window)
            covered =
                covered.intersect({window_at.x, window_at.y,
                                   clamp_int(std::int64_t(window_at.x) + window->info.width),
                                   clamp_int(std::int64_t(window_at.y) + window->info.height)});
        if (covered.empty()) return;
        std::shared_ptr<const Surface> through;
        if (window) through = cache_.get(window->id, Keying::black_is_transparent, 1);
        Surface drawn(covered.x1 - covered.x0, covered.y1 - covered.y0);
        composite(drawn,
                  {.source = converted.get(),
                   .to_target = Affine::translation(-covered.x0, -covered.y0).after(to_picture),
                   .clip = {0, 0, drawn.width(), drawn.height()},
                   .mask = through.get(),
                   .mask_x = clamp_int(std::int64_t(window_at.x) - covered.x0),
                   .mask_y = clamp_int(std::int64_t(window_at.y) - covered.y0)});
        lay_placed(drawn, covered.x0, covered.y0);
    }

    // A picture drawn at the size of the gauge's pictures, with its corner at
    // picture pixel (x, y), laid over the target at the placed size.
    void lay_placed(const Surface& drawn, int x, int y) {
        if (!scaled()) {
            lay(drawn, Affine::translation(placed_.x + x, placed_.y + y));
            return;
        }
        const double px = x * sx_, py = y * sy_;
        Surface placed = scale(drawn, sx_, sy_, fraction(px), fraction(py), edges_from(x, y));
        lay(placed, Affine::translation(placed_.x + std::floor(px), placed_.y + std::floor(py)));
    }

    Clip picture_clip() const { return {0, 0, picture_.width, picture_.height}; }

    // The gauge's picture as seen from a picture whose corner lies at
    // picture pixel (x, y).
    Edges edges_from(std::int64_t x, std::int64_t y) const {
        // Distances are computed in 64 bits and then held to plus or minus 2^30, so a position
        // near the limits of int cannot overflow the subtraction or the conversion.
        auto side = [](std::int64_t value) {
            return static_cast<int>(std::clamp<std::int64_t>(value, -(1 << 30), 1 << 30));
        };
        // Left, top, right and bottom of the gauge, relative to the picture's corner. For a 200 x
        // 100 gauge and a picture at (10, 20) they are -10, -20, 190 and 80.
        return {side(-x), side(-y), side(picture_.width - x), side(picture_.height - y)};
    }

    void lay(const Surface& source, const Affine& to_target) {
        composite(target_, {.source = &source, .to_target = to_target, .clip = clip_});
    }

    // What element `number` shows, as far as its drawing goes: its record
    // (which the gauge's code may change), its display, its brightness and
    // the gauge's placed size.
    std::string shown(std::size_t number, const ElementDisplay& display) const {
        std::string state;
        auto put = [&state](const void* data, std::size_t size) {
            state.append(static_cast<const char*>(data), size);
        };
        const Element& element = *display.element;
        put(&number, sizeof number);
        switch (element.kind) {
        case ElementKind::needle:
            put(&element, sizeof(NeedleElement));
            break;
        case ElementKind::slider:
            put(&element, sizeof(SliderElement));
            break;
        case ElementKind::moving_image:
            put(&element, sizeof(MovingImageElement));
            break;
        case ElementKind::sprite:
            put(&element, sizeof(SpriteElement));
            break;
        case ElementKind::string:
            put(&element, sizeof(StringElement));
            break;
        default:
            put(&element, sizeof(Element));
            break;
        }
        for (double value : {display.angle, display.x.value, display.y.value, sx_, sy_})
            put(&value, sizeof value);
        const float shade = brightness(display);
        put(&shade, sizeof shade);
        state += display.text;
        return state;
    }

    // An element that moves, turns or writes. Drawn twice running with what
    // it shows the same, it is drawn alone and kept (PictureCache::drawing),
    // then laid over the target as long as it shows the same: a whole frame
    // drawn again copies it. One that shows something else every time is
    // drawn straight onto the target.
    void draw_kept(std::size_t number, const ElementDisplay& display) {
        std::string state = shown(number, display);
        std::shared_ptr<const PictureCache::Drawing> kept = cache_.drawing(&gauge_, number);
        if (!kept || kept->state != state) {
            cache_.keep_drawing(&gauge_, number, std::move(state), nullptr);
            draw_element(number, display);
            return;
        }
        if (!kept->drawn) {
            Surface alone(placed_.width, placed_.height);
            pixman_image* target = std::exchange(target_, alone.pixman());
            const GaugePlacement placed =
                std::exchange(placed_, {0, 0, placed_.width, placed_.height});
            const Clip clip = std::exchange(clip_, {0, 0, placed_.width, placed_.height});
            draw_element(number, display);
            target_ = target, placed_ = placed, clip_ = clip;
            kept = cache_.keep_drawing(&gauge_, number, std::move(state), &alone);
        }
        if (kept->picture)
            lay(*kept->picture, Affine::translation(placed_.x + kept->x, placed_.y + kept->y));
    }

    void draw_element(std::size_t number, const ElementDisplay& display) {
        const Element& element = *display.element;
        const Point at = element.position;
        switch (element.kind) {
        case ElementKind::static_image:
            draw_fixed(picture(number, element.bitmap), number, display, at);
            break;
        case ElementKind::needle: {
            double angle = std::isfinite(display.angle) ? std::fmod(display.angle, 360.0) : 0;
            Affine to_picture =
                Affine::translation(at.x + 0.5, at.y + 0.5)
                    .after(Affine::rotation(angle))
                    .after(Affine::translation(-0.5 - element.offset.x, -0.5 - element.offset.y));
            draw_moving(picture(number, element.bitmap), number, display, to_picture, true);
            break;
        }
        case ElementKind::icon: {
            if (display.image < 0) break;
            std::int64_t id = std::int64_t(element.bitmap) + display.image;
            if (id > INT32_MAX) break;
            draw_fixed(picture(number, static_cast<std::int32_t>(id)), number, display, at);
            break;
        }
        case ElementKind::slider: {
            const auto& slider = reinterpret_cast<const SliderElement&>(element);
            Affine to_picture =
                Affine::translation(at.x + finite_or_zero(display.x.value * slider.x.scale),
                                    at.y + finite_or_zero(display.y.value * slider.y.scale));
            draw_moving(picture(number, element.bitmap), number, display, to_picture, false);
            break;
        }
        case ElementKind::moving_image:
            draw_moving_image(number, display);
            break;
        case ElementKind::sprite:
            draw_sprite(number, display);
            break;
        case ElementKind::string:
            draw_string(display);
            break;
        }
    }

    // How far the strip has moved along one axis.
    static double strip_offset(double value, double minimum, double maximum, int strip,
                               int window) {
        // Equal limits would divide by zero, so such an axis stays still. NaN limits compare as
        // different and are caught by the finite tests.
        if (!(minimum != maximum) || !std::isfinite(minimum) || !std::isfinite(maximum)) return 0;
        // With limits 0 and 120, a strip of 500 and a window of 100, the value 30 gives 0.25 and a
        // shift of 0.25 x 400 = 100. Limits in reverse order also work: from 100 down to 0, the
        // value 25 gives 0.75.
        double fraction = (value - minimum) / (maximum - minimum);
        // NaN has to be replaced before the clamp, which would let it through. An infinite
        // fraction goes to the end its sign points to.
        if (!std::isfinite(fraction)) fraction = std::isnan(fraction) ? 0 : fraction > 0 ? 1 : 0;
        return std::clamp(fraction, 0.0, 1.0) * (strip - window);
    }

    void draw_moving_image(std::size_t number, const ElementDisplay& display) {
        const auto& moving = reinterpret_cast<const MovingImageElement&>(*display.element);
        const Element& element = moving.element;
        const Picture strip = picture(number, element.bitmap);
        const Picture window = picture(number, next_id(element.bitmap));
        double dx = strip_offset(display.x.value, moving.x.minimum, moving.x.maximum,
                                 strip.info.width, window.info.width);
        double dy = strip_offset(display.y.value, moving.y.minimum, moving.y.maximum,
                                 strip.info.height, window.info.height);
        draw_moving(strip, number, display,
                    Affine::translation(element.position.x - dx, element.position.y - dy), false,
                    window, element.position);
    }

    void draw_sprite(std::size_t number, const ElementDisplay& display) {
        const auto& sprite = reinterpret_cast<const SpriteElement&>(*display.element);
        const Element& element = sprite.element;
        const Picture texture = picture(number, element.bitmap);
        const Picture companion = picture(number, next_id(element.bitmap));
        double cx = element.offset.x + finite_or_zero(display.x.value * sprite.x.scale);
        double cy = element.offset.y + finite_or_zero(display.y.value * sprite.y.scale);
        double angle = std::isfinite(display.angle) ? std::fmod(display.angle, 360.0) : 0;
        Affine to_picture =
            Affine::translation(cx, cy)
                .after(Affine::rotation(-angle))  // a positive rotation turns a card anticlockwise
                .after(Affine::scaling(sprite.texture_scale_x, sprite.texture_scale_y))
                .after(Affine::translation(-texture.info.width / 2.0, -texture.info.height / 2.0));
        draw_moving(texture, number, display, to_picture, true, companion, element.position);
    }

    void draw_string(const ElementDisplay& display) {
        const auto& string = reinterpret_cast<const StringElement&>(*display.element);
        const Element& element = string.element;
        // Only the part of the box over the gauge's pictures can show.
        const Clip box = Clip{element.position.x, element.position.y,
                              clamp_int(std::int64_t(element.position.x) + string.box_width),
                              clamp_int(std::int64_t(element.position.y) + string.box_height)}
                             .intersect(picture_clip());
        if (box.empty()) return;
        float shade = brightness(display);
        // Red is in the lowest byte, so 0x00C88000 is blue 200, green 128, red 0. At night these
        // become 60, 38 and 0. Alpha is 255, so the premultiplied and plain colours are the same.
        auto rgb = [shade](std::uint32_t colour) {
            auto channel = [shade](std::uint32_t value) {
                return static_cast<std::uint8_t>(std::lround((value & 0xFF) * shade));
            };
            return Rgba{channel(colour), channel(colour >> 8), channel(colour >> 16), 255};
        };
        // Sized by the clipped box, so a box declared far larger than the gauge takes no more
        // memory than the gauge's own picture.
        Image text(box.x1 - box.x0, box.y1 - box.y0);
        // The top byte is not part of the colour and is masked off. For black the picture simply
        // keeps its transparent pixels.
        if ((string.background_colour & 0xFFFFFF) != 0)
            text.fill(0, 0, text.width(), text.height(), rgb(string.background_colour));
        // A face name that fills the whole array has no terminating zero, so the length is bounded
        // by the array's size.
        std::string_view face(string.font_face, strnlen(string.font_face, sizeof string.font_face));
        // Text is placed in the full box, not the clipped one: a box starting at -10 is passed as
        // x = -10 on a picture that starts at 0, so centring does not shift when part of the box
        // is cut off. Brightness is 1 because rgb() has already darkened the colour; passing the
        // shade again would darken it twice.
        fonts_.draw_text(text, {.x = element.position.x - box.x0,
                                .y = element.position.y - box.y0,
                                .width = string.box_width,
                                .height = string.box_height,
                                .text = display.text,
                                .face = face,
                                .bold = string.font_weight >= 600,
                                .colour = rgb(string.text_colour),
                                .flags = string.draw_flags,
                                .brightness = 1});
        lay_placed(Surface(std::move(text)), box.x0, box.y0);
    }

    static int clamp_int(std::int64_t value) {
        // Positions plus sizes are summed in 64 bits by the callers; holding the sum at the int
        // limits keeps a far edge far away instead of wrapping it to the other side.
        return static_cast<int>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
    }

    const GaugeInstance& gauge_;
    BitmapSource& bitmaps_;
    FontLibrary& fonts_;
    PictureCache& cache_;
    const DrawOptions& options_;
    GaugePlacement placed_;
    PictureSize picture_;
    double sx_ = 1, sy_ = 1;
    Clip clip_;
    // Null until draw() sets it, so the drawing helpers may run only from within draw().
    pixman_image* target_ = nullptr;
};

}  // namespace

PictureSize gauge_picture_size(const GaugeInstance& gauge, BitmapSource& bitmaps) {
    if (gauge.elements.empty()) throw HostError(gauge.name + " has no elements to draw");
    const BitmapInfo& background =
        element_bitmap(gauge, bitmaps, 0, gauge.elements[0].element->bitmap);
    return {background.width, background.height};
}

// Every bitmap of every element, so that a missing one is found at once.
void check_gauge_bitmaps(const GaugeInstance& gauge, BitmapSource& bitmaps) {
    // The lookups are made only for their exceptions. They go by the declared elements and not by
    // the displays, so this works before the first update and covers hidden elements too.
    for (std::size_t number = 0; number < gauge.elements.size(); ++number)
        for (std::int32_t id : bitmaps_named(*gauge.elements[number].element))
            element_bitmap(gauge, bitmaps, number, id);
}

std::size_t static_elements(const GaugeInstance& gauge) {
    std::size_t count = 0;
    while (count < gauge.elements.size()) {
        const Element& element = *gauge.elements[count].element;
        // Counting stops at the first element that can change, even if static images follow: those
        // lie over it and must be redrawn after it. For image, image, needle, image the result is
        // 2.
        if (element.kind != ElementKind::static_image || element.failures) break;
        ++count;
    }
    return count;
}

void draw_gauge_elements(pixman_image* target, const GaugeInstance& gauge, BitmapSource& bitmaps,
                         FontLibrary& fonts, PictureCache& cache, const DrawOptions& options,
                         GaugePlacement placed, Clip clip, std::size_t first, std::size_t last) {
    // Must come before the painter is built, since its constructor reads element 0 unchecked.
    if (gauge.elements.empty()) throw HostError(gauge.name + " has no elements to draw");
    GaugePainter(gauge, bitmaps, fonts, cache, options, placed, clip).draw(target, first, last);
}

Image draw_gauge(const GaugeInstance& gauge, BitmapSource& bitmaps, FontLibrary& fonts,
                 const DrawOptions& options) {
    check_gauge_bitmaps(gauge, bitmaps);
    const PictureSize size = gauge_picture_size(gauge, bitmaps);
    Surface layer(size.width, size.height);
    PictureCache cache(single_gauge_budget, bitmaps);
    draw_gauge_elements(layer.pixman(), gauge, bitmaps, fonts, cache, options,
                        {0, 0, size.width, size.height}, {0, 0, size.width, size.height}, 0,
                        gauge.elements.size());
    return layer.release();
}

}  // namespace kestrel::host::render
