#include "host/scenario/scenario_render.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/core/host_error.h"
#include "host/core/output_file.h"
#include "host/render/area_overlay.h"
#include "host/render/gauge_drawing.h"
#include "host/render/panel_drawing.h"
#include "host/render/panel_renderer.h"
#include "host/render/picture_drawing.h"
#include "host/render/png_file.h"

namespace kestrel::host {
namespace {

constexpr render::Rgba ground{40, 40, 40, 255};

// Where a service writes: the output folder, whose folders are never
// followed when they are links, and where a file replaced is named.
struct Output {
    std::ostream* notes = nullptr;
    std::string folder;
};

// The picture into the shot's file, as host/core/output_file.h writes files.
void write_picture(const render::Image& picture, const RenderShot& shot, const Output& output) {
    if (!output.folder.empty()) refuse_links_inside(output.folder, shot.file);
    write_output_file(shot.file,
                      render::encode_png(picture, 0, 0, picture.width(), picture.height()),
                      output.notes, "picture");
}

void draw_in_a_row(Host& host, const RenderShot& shot, render::BitmapSource& bitmaps,
                   render::FontLibrary& fonts, const Output& output) {
    // The layout first, from the pictures' sizes: a canvas too large for the
    // renderer is refused before any gauge is drawn.
    std::vector<render::CanvasRect> places;
    std::int64_t x = gauge_gap, y = gauge_gap, row_height = 0, width = 0;
    for (const auto& gauge : host.instances()) {
        const render::PictureSize size = render::gauge_picture_size(*gauge, bitmaps);
        if (x > gauge_gap && x + size.width > row_width) {
            x = gauge_gap;
            y += row_height + gauge_gap;
            row_height = 0;
        }
        places.push_back({.x = static_cast<int>(x),
                          .y = static_cast<int>(std::min<std::int64_t>(y, INT32_MAX)),
                          .width = size.width,
                          .height = size.height});
        x += size.width + gauge_gap;
        width = std::max(width, x);
        row_height = std::max<std::int64_t>(row_height, size.height);
    }
    const std::int64_t height = y + row_height + gauge_gap;
    if (width > render::max_image_side || height > render::max_image_side ||
        static_cast<std::uint64_t>(width * height) > render::max_image_pixels)
        throw HostError("the " + std::to_string(host.instances().size()) +
                        " placed gauges would make a picture of " + std::to_string(width) + " x " +
                        std::to_string(height) + " pixels, more than the renderer makes (" +
                        std::to_string(render::max_image_side) + " a side): place fewer, or " +
                        "lay them out with 'panel'");
    std::vector<render::Image> pictures;
    for (const auto& gauge : host.instances())
        pictures.push_back(render::draw_gauge(*gauge, bitmaps, fonts, {.night = shot.night}));
    render::Image canvas(static_cast<int>(width), static_cast<int>(height), ground);
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        render::lay_over(canvas, pictures[i], places[i].x, places[i].y);
        if (shot.show_areas)
            render::draw_areas(canvas, *host.instances()[i], places[i], pictures[i].width(),
                               pictures[i].height(), fonts);
    }
    if (shot.show_areas) {
        std::vector<const GaugeInstance*> shown;
        for (const auto& gauge : host.instances()) shown.push_back(gauge.get());
        render::draw_area_legend(canvas, render::area_cursors(shown), fonts);
    }
    write_picture(canvas, shot, output);
}

class RenderService {
public:
    explicit RenderService(Output output) : output_(std::move(output)) {}

    void operator()(Host& host, const RenderShot& shot) {
        if (&host != host_) {
            renderer_.reset();
            bitmaps_ = std::make_unique<render::ModuleBitmaps>(host.module().resource_handle(),
                                                               host.module().path());
            renderer_ = std::make_unique<render::PanelRenderer>(*bitmaps_, fonts_);
            host_ = &host;
        }
        if (!shot.panel) {
            draw_in_a_row(host, shot, *bitmaps_, fonts_, output_);
            return;
        }
        write_picture(
            renderer_->draw(host, *shot.panel,
                            {.gauges = {.night = shot.night}, .show_areas = shot.show_areas}),
            shot, output_);
    }

private:
    Output output_;
    const Host* host_ = nullptr;
    render::FontLibrary fonts_;
    std::unique_ptr<render::ModuleBitmaps> bitmaps_;
    std::unique_ptr<render::PanelRenderer> renderer_;
};

}  // namespace

void render_placed_gauges(Host& host, const RenderShot& shot) {
    render::ModuleBitmaps bitmaps(host.module().resource_handle(), host.module().path());
    static render::FontLibrary fonts;  // loaded once a run: a scenario may draw many pictures
    if (shot.panel) {
        write_picture(
            render::draw_panel(host, *shot.panel, bitmaps, fonts,
                               {.gauges = {.night = shot.night}, .show_areas = shot.show_areas}),
            shot, {});
        return;
    }
    draw_in_a_row(host, shot, bitmaps, fonts, {});
}

std::function<void(Host& host, const RenderShot& shot)> render_service(
    std::ostream* notes, const std::string& output_folder) {
    auto service = std::make_shared<RenderService>(Output{.notes = notes, .folder = output_folder});
    return [service](Host& host, const RenderShot& shot) { (*service)(host, shot); };
}

}  // namespace kestrel::host
