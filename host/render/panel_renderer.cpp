// The panel kept between frames: static layers, pre-scaled pictures, the
// canvas, and what each gauge showed when it was last drawn.
#include "host/render/panel_renderer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "host/render/picture_drawing.h"
#include "host/render/picture_store.h"

namespace kestrel::host::render {
namespace {

// What an element shows, as far as drawing goes: its display after the
// update, and the picture and place its record names (which a gauge's code
// may change between updates). Numbers are compared by their bits, so that a
// value that is not a number compares as itself.
struct Drawn {
    bool computed = false, hidden = false;
    std::uint32_t flags = 0;
    int image = -1;
    std::uint64_t angle = 0, x = 0, y = 0;
    std::string text;
    std::int32_t bitmap = -1;
    Point position{}, offset{};

    static std::uint64_t bits(double value) { return std::bit_cast<std::uint64_t>(value); }
    static bool same(const Point& a, const Point& b) { return a.x == b.x && a.y == b.y; }
    bool shows(const ElementDisplay& display) const {
        const Element* record = display.element;
        return computed == display.computed && hidden == display.hidden && flags == display.flags &&
               image == display.image && angle == bits(display.angle) &&
               x == bits(display.x.value) && y == bits(display.y.value) && text == display.text &&
               (!record || (bitmap == record->bitmap && same(position, record->position) &&
                            same(offset, record->offset)));
    }
    void take(const ElementDisplay& display) {
        computed = display.computed, hidden = display.hidden, flags = display.flags;
        image = display.image, angle = bits(display.angle);
        x = bits(display.x.value), y = bits(display.y.value);
        text = display.text;
        if (const Element* record = display.element) {
            bitmap = record->bitmap, position = record->position, offset = record->offset;
        }
    }
};

struct GaugeCache {
    const GaugeInstance* instance = nullptr;
    CanvasRect rect{};
    std::vector<Drawn> drawn;  // as the last frame drew it
    bool layer_built = false;
    std::size_t static_count = 0;  // elements in the layer
    std::optional<Surface> layer;  // none: they are drawn every time
    // Lets redraw start at this gauge and ignore what lies under it, and lets the layer be copied
    // instead of blended.
    bool layer_opaque = false;
};

// Clips are half open: x = 10 with width 50 gives 10 to 60, and pixel 60 is outside.
Clip clip_of(const CanvasRect& rect) {
    return {rect.x, rect.y, rect.x + rect.width, rect.y + rect.height};
}

bool contains(const Clip& outer, const Clip& inner) {
    return outer.x0 <= inner.x0 && outer.y0 <= inner.y0 && outer.x1 >= inner.x1 &&
           outer.y1 >= inner.y1;
}

// Two hidden windows count as the same; a hidden and a visible one do not, so showing or hiding a
// window redraws the whole canvas.
bool same_rect(const std::optional<CanvasRect>& a, const std::optional<CanvasRect>& b) {
    if (a.has_value() != b.has_value()) return false;
    return !a || (a->x == b->x && a->y == b->y && a->width == b->width && a->height == b->height);
}

}  // namespace

struct PanelRenderer::State {
    BitmapSource& bitmaps;
    FontLibrary& fonts;
    std::size_t layer_budget;
    PictureCache pictures;
    Surface canvas;
    bool valid = false;    // the canvas holds the last frame
    bool cleared = false;  // the canvas was made for this frame: all of it transparent
    const PanelLayout* panel = nullptr;
    PanelGeometry geometry;
    PanelDrawOptions options;
    std::vector<GaugeCache> gauges;
    std::size_t layer_bytes = 0;
    std::size_t banded_canvas_bytes = std::size_t(32) << 20, band_bytes = std::size_t(2) << 20;
    // Each window's background converted and scaled to its rectangle.
    struct Background {
        const Bitmap* picture = nullptr;
        int width = 0, height = 0;
        bool night = false;
        Surface surface;
    };
    std::vector<Background> backgrounds;

    State(BitmapSource& b, FontLibrary& f, std::size_t budget, PictureStore* store)
        : bitmaps(b), fonts(f), layer_budget(budget / 2), pictures(budget - budget / 2, b, store) {}

    void drop_layers() {
        for (GaugeCache& gauge : gauges) gauge.layer_built = false, gauge.layer.reset();
        layer_bytes = 0;
    }

    // Keeps layer_bytes equal to the sum of the layers held, so the size is subtracted before the
    // layer is reset.
    void drop_layer(GaugeCache& gauge) {
        if (gauge.layer) layer_bytes -= gauge.layer->bytes();
        gauge.layer.reset();
        gauge.layer_built = false;
    }

    // Draws the gauge's leading static elements once into a surface of their own. Does nothing
    // until the layer is dropped again, so callers may call it freely before they look at `layer`
    // or `layer_opaque`.
    void build_layer(GaugeCache& gauge) {
        if (gauge.layer_built) return;
        // Set before the early return below, so that a refusal is remembered as well.
        gauge.layer_built = true;
        gauge.static_count = static_elements(*gauge.instance);
        gauge.layer_opaque = false;
        const std::size_t bytes =
            static_cast<std::size_t>(gauge.rect.width) * gauge.rect.height * sizeof(Rgba);
        // A layer that does not fit is refused, not traded for an older one. A 1000 x 1000 gauge
        // takes 4,000,000 bytes, so 12 of them fit in 48 MiB and a thirteenth is drawn element by
        // element.
        if (gauge.static_count == 0 || gauge.rect.width <= 0 || gauge.rect.height <= 0 ||
            layer_bytes + bytes > layer_budget)
            return;
        Surface layer(gauge.rect.width, gauge.rect.height);
        // Drawn at the layer's own origin; draw_gauge moves it to the gauge's place. The night
        // option is baked into these pixels, which is why draw() drops the layers when it changes.
        draw_gauge_elements(layer.pixman(), *gauge.instance, bitmaps, fonts, pictures,
                            options.gauges, {0, 0, gauge.rect.width, gauge.rect.height},
                            {0, 0, gauge.rect.width, gauge.rect.height}, 0, gauge.static_count);
        // Reads every pixel of an opaque layer, so the answer is stored once per build instead of
        // being sought in each frame.
        gauge.layer_opaque = layer.opaque();
        layer_bytes += layer.bytes();
        gauge.layer = std::move(layer);
    }

    // Lays gauge `g` over the canvas within `clip`.
    void draw_gauge(GaugeCache& gauge, const Clip& clip) {
        build_layer(gauge);
        const GaugePlacement placed{gauge.rect.x, gauge.rect.y, gauge.rect.width,
                                    gauge.rect.height};
        // Without a layer this stays 0 and all elements are drawn one by one; with one, drawing
        // resumes after those it holds.
        std::size_t first = 0;
        if (gauge.layer) {
            // An opaque layer replaces the pixels below it. One with holes must be blended, or the
            // window's background would be lost under them.
            composite(canvas, {.source = &*gauge.layer,
                               .to_target = Affine::translation(gauge.rect.x, gauge.rect.y),
                               .clip = clip.intersect(clip_of(gauge.rect)),
                               .replace = gauge.layer_opaque});
            first = gauge.static_count;
        }
        draw_gauge_elements(canvas.pixman(), *gauge.instance, bitmaps, fonts, pictures,
                            options.gauges, placed, clip, first, gauge.instance->elements.size());
    }

    const Surface* background(std::size_t w) {
        const Bitmap* picture = geometry.backgrounds[w];
        if (!picture) return nullptr;
        backgrounds.resize(panel->windows.size());
        Background& kept = backgrounds[w];
        const CanvasRect& rect = *geometry.windows[w];
        if (kept.picture != picture || kept.width != rect.width || kept.height != rect.height ||
            kept.night != options.gauges.night) {
            const Surface converted = convert(*picture, Keying::black_is_transparent,
                                              options.gauges.night ? night_brightness : 1.0f);
            kept = {
                .picture = picture,
                .width = rect.width,
                .height = rect.height,
                .night = options.gauges.night,
                .surface = scale(converted, static_cast<double>(rect.width) / picture->info.width,
                                 static_cast<double>(rect.height) / picture->info.height, 0, 0,
                                 {0, 0, picture->info.width, picture->info.height})};
        }
        return &kept.surface;
    }

    void draw_placeholder(std::size_t p, const Clip& clip) {
        const CanvasRect& rect = geometry.placeholders[p];
        const Clip box =
            clip_of(rect).intersect(clip).intersect(window_clip(panel->placeholders[p].window));
        if (box.empty()) return;
        const float shade = options.gauges.night ? night_brightness : 1.0f;
        auto grey = [shade](int value) {
            return static_cast<std::uint8_t>(std::lround(value * shade));
        };
        fill(canvas.pixman(), box, {grey(200), grey(200), grey(200), 255});
        const Clip inner{rect.x + 1, rect.y + 1, rect.x + rect.width - 1, rect.y + rect.height - 1};
        fill(canvas.pixman(), inner.intersect(box), {grey(70), grey(70), grey(74), 255});
        fonts.draw_text(canvas.image(), {.x = rect.x + 2,
                                         .y = rect.y + 2,
                                         .width = std::max(0, rect.width - 4),
                                         .height = std::max(0, rect.height - 4),
                                         .text = panel->placeholders[p].label,
                                         .face = "sans-serif",
                                         .colour = {grey(230), grey(230), grey(230), 255},
                                         .flags = TextFlag::centre | TextFlag::middle});
    }

    Clip window_clip(std::size_t w) const { return clip_of(*geometry.windows[w]); }

    void fill_window(std::size_t w, const Clip& clip) {
        if (const Surface* picture = background(w)) {
            const CanvasRect& rect = *geometry.windows[w];
            const Clip area = clip_of(rect).intersect(clip);
            // Black is a hole: what lies behind the window shows through.
            if (!area.empty())
                composite(canvas, {.source = picture,
                                   .to_target = Affine::translation(rect.x, rect.y),
                                   .clip = area});
            return;
        }
        const std::uint32_t colour = panel->windows[w].background;
        const float shade = options.gauges.night ? night_brightness : 1.0f;
        auto channel = [shade](std::uint32_t value) {
            return static_cast<std::uint8_t>(std::lround((value & 0xFF) * shade));
        };
        fill(canvas.pixman(), clip_of(*geometry.windows[w]).intersect(clip),
             {channel(colour >> 16), channel(colour >> 8), channel(colour), 255});
    }

    // What a frame draws, in drawing order (each window, then its gauges and
    // placeholders in file order), with the part of the canvas each covers:
    // laid out once a frame, for every rectangle drawn again.
    enum class Kind { window, gauge, placeholder };
    struct Item {
        Kind kind;
        std::size_t index;
        Clip area;
    };
    std::vector<Item> order;
    // Which items of the order cover any of each cell of the canvas (cells of
    // cell_side pixels a side, row after row), in drawing order: a rectangle
    // drawn again looks only at those of its cells.
    static constexpr int cell_side = 256;
    int cells_x = 0, cells_y = 0;
    std::vector<std::vector<std::uint32_t>> cells;

    // The cells [x0, x1) x [y0, y1) under `area`, none for an empty one.
    Clip cells_under(const Clip& area) const {
        const Clip canvas_area = area.intersect({0, 0, geometry.width, geometry.height});
        if (canvas_area.empty()) return {};
        return {canvas_area.x0 / cell_side, canvas_area.y0 / cell_side,
                (canvas_area.x1 - 1) / cell_side + 1, (canvas_area.y1 - 1) / cell_side + 1};
    }

    // The items whose part of the canvas meets `clip`, in drawing order.
    std::vector<std::uint32_t> items_meeting(const Clip& clip) const {
        std::vector<std::uint32_t> found;
        const Clip under = cells_under(clip);
        for (int y = under.y0; y < under.y1; ++y)
            for (int x = under.x0; x < under.x1; ++x)
                for (std::uint32_t i : cells[static_cast<std::size_t>(y) * cells_x + x])
                    if (!order[i].area.intersect(clip).empty()) found.push_back(i);
        std::sort(found.begin(), found.end());
        found.erase(std::unique(found.begin(), found.end()), found.end());
        return found;
    }

    void lay_out_order() {
        order.clear();
        std::vector<std::vector<std::size_t>> gauges_of(panel->windows.size()),
            placeholders_of(panel->windows.size());
        for (std::size_t g = 0; g < panel->gauges.size(); ++g)
            if (panel->gauges[g].window < gauges_of.size())
                gauges_of[panel->gauges[g].window].push_back(g);
        for (std::size_t p = 0; p < panel->placeholders.size(); ++p)
            if (panel->placeholders[p].window < placeholders_of.size())
                placeholders_of[panel->placeholders[p].window].push_back(p);
        for (std::size_t w : geometry.order) {
            const Clip window = window_clip(w);
            order.push_back({Kind::window, w, window});
            for (std::size_t g : gauges_of[w])
                order.push_back({Kind::gauge, g, clip_of(gauges[g].rect).intersect(window)});
            for (std::size_t p : placeholders_of[w])
                order.push_back(
                    {Kind::placeholder, p, clip_of(geometry.placeholders[p]).intersect(window)});
        }
        cells_x = (geometry.width + cell_side - 1) / cell_side;
        cells_y = (geometry.height + cell_side - 1) / cell_side;
        cells.assign(static_cast<std::size_t>(cells_x) * cells_y, {});
        for (std::size_t i = 0; i < order.size(); ++i) {
            const Clip under = cells_under(order[i].area);
            for (int y = under.y0; y < under.y1; ++y)
                for (int x = under.x0; x < under.x1; ++x)
                    cells[static_cast<std::size_t>(y) * cells_x + x].push_back(
                        static_cast<std::uint32_t>(i));
        }
    }

    // Everything in `clip` drawn again, in drawing order, from the last thing
    // that covers it opaquely. Returns the gauges drawn; with `counted`, only
    // those not counted yet (marked there).
    std::size_t redraw(const Clip& clip, std::vector<char>* counted = nullptr) {
        // Only what meets the rectangle can cover it or be drawn in it.
        const std::vector<std::uint32_t> meeting = items_meeting(clip);
        std::size_t start = meeting.size();
        while (start > 0) {
            const Item& item = order[meeting[start - 1]];
            if (contains(item.area, clip)) {
                if (item.kind == Kind::window && !geometry.backgrounds[item.index]) break;
                if (item.kind != Kind::gauge) {
                    --start;
                    continue;
                }
                GaugeCache& gauge = gauges[item.index];
                build_layer(gauge);
                if (gauge.layer && gauge.layer_opaque) break;
            }
            --start;
        }
        if (start == 0) {
            if (!cleared) fill(canvas.pixman(), clip, {});
        } else {
            --start;
        }
        std::size_t drawn = 0;
        for (std::size_t k = start; k < meeting.size(); ++k) {
            const Item& item = order[meeting[k]];
            if (item.kind == Kind::window) {
                fill_window(item.index, clip);
            } else if (item.kind == Kind::placeholder) {
                draw_placeholder(item.index, clip);
            } else {
                const std::size_t g = item.index;
                draw_gauge(gauges[g], clip.intersect(window_clip(panel->gauges[g].window)));
                if (!counted || !std::exchange((*counted)[g], 1)) ++drawn;
            }
        }
        return drawn;
    }
};

PanelRenderer::PanelRenderer(BitmapSource& bitmaps, FontLibrary& fonts, std::size_t budget_bytes,
                             PictureStore* store)
    : state_(std::make_unique<State>(bitmaps, fonts, budget_bytes, store)) {}

PanelRenderer::~PanelRenderer() = default;

void PanelRenderer::redraw_everything() { state_->valid = false; }

void PanelRenderer::draw_in_bands(std::size_t canvas_bytes, std::size_t band_bytes) {
    state_->banded_canvas_bytes = canvas_bytes;
    state_->band_bytes = band_bytes;
}

// layer_bytes is reset by hand because clearing the list bypasses drop_layer.
void PanelRenderer::forget() {
    state_->valid = false;
    state_->gauges.clear();
    state_->layer_bytes = 0;
    state_->pictures.clear();
}

// The pixels leave with the returned image, so the next frame cannot build on them.
Image PanelRenderer::take_canvas() {
    state_->valid = false;
    return state_->canvas.release();
}

const Image& PanelRenderer::draw(Host& host, const PanelLayout& panel,
                                 const PanelDrawOptions& options) {
    State& s = *state_;
    s.cleared = false;  // (a frame that threw may have drawn into a canvas made for it)
    PanelGeometry geometry = panel_geometry(host, panel, s.bitmaps);
    if (s.panel != &panel || s.gauges.size() != panel.gauges.size()) {
        s.gauges.clear();
        s.gauges.resize(panel.gauges.size());
        s.layer_bytes = 0;
        s.valid = false;
    }
    if (options.gauges.night != s.options.gauges.night) {
        s.drop_layers();
        s.valid = false;
    }
    bool whole = !s.valid || options.show_areas != s.options.show_areas ||
                 geometry.width != s.geometry.width || geometry.height != s.geometry.height;
    for (std::size_t w = 0; !whole && w < geometry.windows.size(); ++w)
        whole = !same_rect(geometry.windows[w], s.geometry.windows[w]) ||
                geometry.backgrounds[w] != s.geometry.backgrounds[w];
    whole = whole || geometry.order != s.geometry.order;
    s.panel = &panel;
    s.options = options;
    s.geometry = std::move(geometry);
    if (whole) {
        for (const PlacedGauge& gauge : panel.gauges)
            check_gauge_bitmaps(host.instance(gauge.instance), s.bitmaps);
        if (s.canvas.width() != s.geometry.width || s.canvas.height() != s.geometry.height) {
            s.canvas = Surface(s.geometry.width, s.geometry.height);
            s.cleared = true;
        }
    }

    report_ = {.whole = whole};
    const std::size_t scalings = s.pictures.scalings(), stored = s.pictures.stored_read();
    std::vector<Clip> dirty;
    for (std::size_t g = 0; g < panel.gauges.size(); ++g) {
        GaugeCache& gauge = s.gauges[g];
        const GaugeInstance& instance = host.instance(panel.gauges[g].instance);
        const CanvasRect& rect = s.geometry.gauges[g];
        bool changed = false;
        if (gauge.instance != &instance || gauge.rect.x != rect.x || gauge.rect.y != rect.y ||
            gauge.rect.width != rect.width || gauge.rect.height != rect.height) {
            // What lies under the rectangle it left shows again.
            if (!whole && gauge.instance) dirty.push_back(clip_of(gauge.rect));
            s.drop_layer(gauge);
            gauge.instance = &instance;
            gauge.rect = rect;
            gauge.drawn.clear();
            changed = true;
        }
        if (gauge.drawn.size() != instance.elements.size()) {
            gauge.drawn.assign(instance.elements.size(), {});
            s.drop_layer(gauge);
            changed = true;
        }
        for (std::size_t e = 0; e < instance.elements.size(); ++e) {
            if (gauge.drawn[e].shows(instance.elements[e])) continue;
            // A static layer shows what its elements showed when it was drawn.
            if (gauge.layer_built && e < gauge.static_count) s.drop_layer(gauge);
            gauge.drawn[e].take(instance.elements[e]);
            changed = true;
        }
        if (!changed || !s.geometry.windows[panel.gauges[g].window]) continue;
        ++report_.gauges_changed;
        if (!whole) dirty.push_back(clip_of(rect));
    }
    if (whole) {
        // A large canvas is drawn again in bands of rows, each while it
        // lies in the processor's cache.
        const std::size_t row_bytes = static_cast<std::size_t>(s.geometry.width) * sizeof(Rgba);
        const int band = row_bytes * s.geometry.height > s.banded_canvas_bytes
                             ? static_cast<int>(std::clamp<std::size_t>(s.band_bytes / row_bytes, 1,
                                                                        s.geometry.height))
                             : s.geometry.height;
        dirty.clear();
        for (int y = 0; y < s.geometry.height; y += band)
            dirty.push_back({0, y, s.geometry.width, std::min(s.geometry.height, y + band)});
    }
    if (!dirty.empty()) s.lay_out_order();
    std::vector<char> counted(whole ? panel.gauges.size() : 0);
    for (const Clip& clip : dirty)
        report_.gauges_drawn += s.redraw(clip, whole ? &counted : nullptr);
    if (whole)
        for (const WindowCaption& caption : s.geometry.captions)
            s.fonts.draw_text(s.canvas.image(), {.x = caption.rect.x,
                                                 .y = caption.rect.y,
                                                 .width = caption.rect.width,
                                                 .height = caption.rect.height,
                                                 .text = caption.text,
                                                 .face = "sans-serif",
                                                 .flags = TextFlag::middle});

    if (options.show_areas) {
        std::vector<const GaugeInstance*> shown;
        for (std::size_t g = 0; g < panel.gauges.size(); ++g) {
            if (!s.geometry.windows[panel.gauges[g].window]) continue;
            shown.push_back(&host.instance(panel.gauges[g].instance));
            draw_areas(s.canvas.image(), *shown.back(), s.geometry.gauges[g],
                       s.geometry.pictures[g].width, s.geometry.pictures[g].height, s.fonts);
        }
        draw_area_legend(s.canvas.image(), area_cursors(shown), s.fonts);
    }
    s.valid = true;
    s.cleared = false;
    report_.cache_bytes = s.layer_bytes + s.pictures.bytes();
    report_.pictures_scaled = s.pictures.scalings() - scalings;
    report_.pictures_read = s.pictures.stored_read() - stored;
    return s.canvas.image();
}

}  // namespace kestrel::host::render
