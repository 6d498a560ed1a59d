#include "host/sheet/contact_sheet.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <map>
#include <ostream>
#include <sstream>

#include "host/core/host.h"
#include "host/core/host_error.h"
#include "host/core/module_file.h"
#include "host/core/output_file.h"
#include "host/render/bitmap_source.h"
#include "host/render/fonts.h"
#include "host/render/gauge_drawing.h"
#include "host/render/picture_drawing.h"
#include "host/render/png_file.h"
#include "host/sheet/gauge_facts.h"
#include "host/sheet/reference_pages.h"
#include "kestrel/host_vocabulary.h"

namespace kestrel::host::sheet {
namespace {

using render::Image;
using render::Rgba;

// ---- What each gauge is shown doing

// ---- Drawing the sheet of one gauge

constexpr Rgba sheet_colour{58, 60, 64, 255};
constexpr Rgba caption_colour{230, 230, 224, 255};
constexpr int gap = 16;
constexpr int title_height = 26;
constexpr int caption_height = 18;
// Pictures smaller than this a side are drawn larger, pixel for pixel.
constexpr int small_picture = 120;

int enlargement(const Image& picture) {
    int side = std::max(picture.width(), picture.height());
    return side >= small_picture ? 1 : (small_picture + side - 1) / side;
}

void lay(Image& sheet, const Image& picture, int x0, int y0, int scale) {
    render::lay_over(sheet, picture, x0, y0, scale);
}

void caption(render::FontLibrary& fonts, Image& sheet, int x, int y, int width, int height,
             const std::string& text, bool bold) {
    fonts.draw_text(sheet, {.x = x,
                            .y = y,
                            .width = width,
                            .height = height,
                            .text = text,
                            .face = "Arial",
                            .bold = bold,
                            .colour = caption_colour});
}

struct Shot {
    std::string label;
    Image picture;
};

Image compose(const std::string& title, const std::vector<Shot>& shots,
              render::FontLibrary& fonts) {
    int width = gap, height = 0;
    for (const Shot& shot : shots) {
        int scale = enlargement(shot.picture);
        width += std::max(shot.picture.width() * scale, 110) + gap;
        height = std::max(height, shot.picture.height() * scale);
    }
    width = std::max(width, 260);
    Image sheet(width, title_height + height + caption_height + 2 * gap, sheet_colour);
    caption(fonts, sheet, gap, 4, width - 2 * gap, title_height - 6, title, true);
    int x = gap;
    for (const Shot& shot : shots) {
        int scale = enlargement(shot.picture);
        int cell = std::max(shot.picture.width() * scale, 110);
        lay(sheet, shot.picture, x + (cell - shot.picture.width() * scale) / 2,
            title_height + gap / 2, scale);
        caption(fonts, sheet, x - gap / 2, title_height + gap / 2 + height + 4, cell + gap,
                caption_height - 4, shot.label, false);
        x += cell + gap;
    }
    return sheet;
}

}  // namespace

int run_sheet(const SheetRequest& request, std::ostream& out) {
    return run_sheet(request, out, std::cerr);
}

int run_sheet(const SheetRequest& request, std::ostream& out, std::ostream& errors) {
    const std::string module = request.module.empty() ? default_module_path() : request.module;
    std::filesystem::path folder(request.out);
    make_output_folder(folder);

    std::vector<std::string> names;
    {
        ModuleFile catalogue(module);
        for (const GaugeHeader* gauge : catalogue.gauges())
            names.push_back(gauge->name ? gauge->name : "");
    }

    render::FontLibrary fonts;
    std::vector<GaugeFacts> studied;
    std::vector<std::string> contact;
    for (std::size_t number = 0; number < names.size(); ++number) {
        GaugeFacts facts;
        try {
            facts = study_gauge(module, names[number], static_cast<int>(number) + 1, &fonts);
        } catch (const CaptionFailure& failure) {
            out.flush();
            errors << failure.what() << '\n';
            return 1;
        }
        std::vector<Shot> shots;
        for (const StateFacts& state : facts.states)
            shots.push_back({state.label, request.night ? state.night : state.day});
        const std::string file = gauge_stem(facts) + ".png";
        std::ostringstream title;
        title << number + 1 << ". " << facts.name;
        write_picture(compose(title.str(), shots, fonts), folder / file, &errors);
        out << (folder / file).string() << '\n';
        out << (folder / write_gauge_page(facts, folder, &errors)).string() << '\n';
        contact.push_back(file);
        // The pictures are on disk; the index needs only the facts.
        for (StateFacts& state : facts.states) state.day = state.night = {};
        facts.areas_picture = {};
        studied.push_back(std::move(facts));
    }
    write_output_file(folder / "index.html", index_page(studied, contact, request.night), &errors);
    out << (folder / "index.html").string() << '\n';
    return 0;
}

}  // namespace kestrel::host::sheet
