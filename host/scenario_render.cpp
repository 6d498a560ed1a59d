#include "host/scenario_render.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "host/host_error.h"
#include "host/render/area_overlay.h"
#include "host/render/gauge_drawing.h"
#include "host/render/panel_drawing.h"
#include "host/render/panel_renderer.h"
#include "host/render/picture_drawing.h"
#include "host/render/png_file.h"

namespace kestrel::host {
namespace {

constexpr render::Rgba ground{40, 40, 40, 255};


void draw_in_a_row(Host& host, const RenderShot& shot, render::BitmapSource& bitmaps,
                   render::FontLibrary& fonts) {
    std::vector<render::Image> pictures;
    std::vector<render::CanvasRect> places;
    int x = gauge_gap, y = gauge_gap, row_height = 0, width = 0;
    for (const auto& gauge : host.instances()) {
        render::Image picture = render::draw_gauge(*gauge, bitmaps, fonts, {.night = shot.night});
        if (x > gauge_gap && x + picture.width() > row_width) {
            x = gauge_gap;
            y += row_height + gauge_gap;
            row_height = 0;
        }
        places.push_back({.x = x, .y = y, .width = picture.width(), .height = picture.height()});
        x += picture.width() + gauge_gap;
        width = std::max(width, x);
        row_height = std::max(row_height, picture.height());
        pictures.push_back(std::move(picture));
    }
    render::Image canvas(width, y + row_height + gauge_gap, ground);
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        render::lay_over(canvas, pictures[i], places[i].x, places[i].y);
        if (shot.show_areas)
            render::draw_areas(canvas, *host.instances()[i], places[i], pictures[i].width(),
                               pictures[i].height(), fonts);
    }
    render::write_png(canvas, shot.file);
}

class RenderService {
public:
    void operator()(Host& host, const RenderShot& shot) {
        // Bitmaps come from the host's module, so another host needs its own. The old renderer
        // goes first because it was built on the bitmaps that the next statement replaces; fonts_
        // belong to no module and stay.
        if (&host != host_) {
            renderer_.reset();
            bitmaps_ = std::make_unique<render::ModuleBitmaps>(host.module().resource_handle(),
                                                               host.module().path());
            renderer_ = std::make_unique<render::PanelRenderer>(*bitmaps_, fonts_);
            host_ = &host;
        }
        // Rows of gauges are drawn anew for each shot: they gain from the kept bitmaps_ and fonts_
        // but do not touch renderer_.
        if (!shot.panel) {
            draw_in_a_row(host, shot, *bitmaps_, fonts_);
            return;
        }
        render::write_png(renderer_->draw(host, *shot.panel,
                                          {.gauges = {.night = shot.night},
                                           .show_areas = shot.show_areas}),
                          shot.file);
    }

private:
    const Host* host_ = nullptr;
    render::FontLibrary fonts_;
    std::unique_ptr<render::ModuleBitmaps> bitmaps_;
    // Declared after fonts_ and bitmaps_, on which it is built, so that it is destroyed before
    // them.
    std::unique_ptr<render::PanelRenderer> renderer_;
};

}  // namespace

void render_placed_gauges(Host& host, const RenderShot& shot) {
    render::ModuleBitmaps bitmaps(host.module().resource_handle(), host.module().path());
    static render::FontLibrary fonts;  // loaded once a run: a scenario may draw many pictures
    if (shot.panel) {
        render::write_png(render::draw_panel(host, *shot.panel, bitmaps, fonts,
                                             {.gauges = {.night = shot.night},
                                              .show_areas = shot.show_areas}),
                          shot.file);
        return;
    }
    draw_in_a_row(host, shot, bitmaps, fonts);
}

std::function<void(Host& host, const RenderShot& shot)> render_service() {
    // std::function needs a target that can be copied, which RenderService with its unique_ptr
    // members is not. Copies of the returned function share this one service and its caches.
    auto service = std::make_shared<RenderService>();
    return [service](Host& host, const RenderShot& shot) { (*service)(host, shot); };
}

}  // namespace kestrel::host
