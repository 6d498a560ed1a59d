#include "host/sheet/contact_sheet.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <ostream>
#include <sstream>
#include <thread>

#include "host/core/audio_capture.h"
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

// Rounds the division up, so that the longer side reaches at least small_picture: a side of 50
// gives 169 / 50 = 3 and is drawn at 150, a side of 119 gives 2, and from 120 on the picture keeps
// its size.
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

namespace {

// What one gauge's task made: the lines it prints, in order, and the facts
// the index needs; or why it stopped.
struct GaugeSheet {
    std::string notes;  // the files replaced, for `errors`
    GaugeFacts facts;
    std::string contact;
    std::string caption_failure;  // a caption that does not hold
    std::exception_ptr error;     // any other failure
};

// Studies gauge `number` (from 0) and writes its files, on the calling
// thread, with that thread's fonts.
GaugeSheet draw_gauge(const std::string& module, const std::string& name, std::size_t number,
                      const std::filesystem::path& folder, bool night, render::FontLibrary& fonts) {
    GaugeSheet sheet;
    try {
        sheet.facts = study_gauge(module, name, static_cast<int>(number) + 1, &fonts);
        GaugeFacts& facts = sheet.facts;
        std::ostringstream notes;
        std::vector<Shot> shots;
        for (const StateFacts& state : facts.states)
            shots.push_back({state.label, night ? state.night : state.day});
        sheet.contact = gauge_stem(facts) + ".png";
        std::ostringstream title;
        title << number + 1 << ". " << facts.name;
        write_picture(compose(title.str(), shots, fonts), folder / sheet.contact, &notes);
        write_gauge_page(facts, folder, &notes);
        sheet.notes = notes.str();
        // The pictures are on disk; the index needs only the facts.
        for (StateFacts& state : facts.states) state.day = state.night = {};
        facts.areas_picture = {};
    } catch (const CaptionFailure& failure) {
        sheet.caption_failure = failure.what();
    } catch (...) {
        sheet.error = std::current_exception();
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
    const std::size_t count = names.size();
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t jobs = std::clamp<std::size_t>(request.jobs > 0 ? request.jobs : cores, 1,
                                                     std::max<std::size_t>(count, 1));

    // Each gauge is one task. With one job they run here, one after the
    // other; with more, each is taken in catalogue order by the next free
    // thread. Each thread has its own fonts and its own audio (every
    // placement of a thread plays on one capture device), each placement
    // its own load of the module. What a task made is printed in catalogue
    // order, once every gauge before it is done. A task that fails stops the
    // others taking more; the first failure in catalogue order is told (every
    // gauge before it was taken before it, so is done). Once the index is
    // written one line says how many pages there are and which to open.
    std::vector<GaugeSheet> sheets(count);
    std::vector<char> done(count, 0);
    std::mutex mutex;
    std::condition_variable finished;
    std::atomic<std::size_t> next{0};
    std::atomic<bool> stop{false};
    auto work = [&] {
        AudioCaptureKeeper audio;
        render::FontLibrary fonts;
        for (std::size_t number; !stop && (number = next++) < count;) {
            GaugeSheet sheet =
                draw_gauge(module, names[number], number, folder, request.night, fonts);
            if (!sheet.caption_failure.empty() || sheet.error) stop = true;
            std::lock_guard<std::mutex> lock(mutex);
            sheets[number] = std::move(sheet);
            done[number] = 1;
            finished.notify_all();
        }
    };
    std::vector<std::thread> threads;
    struct Joined {
        std::vector<std::thread>& threads;
        std::atomic<bool>& stop;
        ~Joined() {
            stop = true;
            for (std::thread& thread : threads) thread.join();
        }
    } joined{threads, stop};
    if (jobs > 1)
        for (std::size_t t = 0; t < jobs; ++t) threads.emplace_back(work);
    std::optional<AudioCaptureKeeper> audio;
    std::optional<render::FontLibrary> fonts;
    if (jobs == 1) {
        audio.emplace();
        fonts.emplace();
    }

    // The files of an earlier reference replaced, counted: told in one line.
    std::size_t replaced = 0;
    auto tell_replaced = [&] {
        if (replaced > 0)
            errors << "replaced " << replaced << " files written before in " << folder.string()
                   << '\n';
    };
    std::vector<GaugeFacts> studied;
    std::vector<std::string> contact;
    for (std::size_t number = 0; number < count; ++number) {
        GaugeSheet sheet;
        if (jobs == 1) {
            sheet = draw_gauge(module, names[number], number, folder, request.night, *fonts);
        } else {
            std::unique_lock<std::mutex> lock(mutex);
            finished.wait(lock, [&] { return done[number] != 0; });
            sheet = std::move(sheets[number]);
        }
        if (!sheet.caption_failure.empty()) {
            out.flush();
            tell_replaced();
            errors << sheet.caption_failure << '\n';
            return 1;
        }
        if (sheet.error) {
            tell_replaced();
            std::rethrow_exception(sheet.error);
        }
        replaced +=
            static_cast<std::size_t>(std::count(sheet.notes.begin(), sheet.notes.end(), '\n'));
        contact.push_back(sheet.contact);
        studied.push_back(std::move(sheet.facts));
    }
    if (write_output_file(folder / "index.html", index_page(studied, contact, request.night),
                          nullptr))
        ++replaced;
    tell_replaced();
    out << "wrote " << studied.size() + 1 << " pages: open " << (folder / "index.html").string()
        << '\n';
    return 0;
}

}  // namespace kestrel::host::sheet
