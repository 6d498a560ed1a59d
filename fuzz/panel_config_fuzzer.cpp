// The panel configuration reader over any file: windows, textures and gauge
// lines read with their diagnostics, backgrounds read from a fixed fixture
// folder (fuzz/panel_backgrounds: an 8-bit, a 24-bit and a compressed BMP;
// never a path the input chooses outside it), then the panel placed into a
// host with the real module, updated, its window events applied, and drawn by
// the renderer by day, then by night with the area overlay, then again after
// one more update, on the screen the input's length chooses: today's, a
// 1024 x 768 one with the textures named, or every window side by side.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "fuzz_host.h"
#include "host/core/host_error.h"
#include "host/panel/panel_file.h"
#include "host/panel/panel_placing.h"
#include "host/render/bitmap_source.h"
#include "host/render/fonts.h"
#include "host/render/panel_renderer.h"

using namespace kestrel;

namespace {

// A file may place the same gauge thousands of times; a few hundred tell
// as much.
constexpr std::size_t most_gauges = 300;
// Pictures past these sizes are slow to draw under the sanitizers, not wrong:
// such a panel is read and placed but not drawn.
constexpr long long most_window_pixels = 1'000'000;
constexpr long long most_gauge_pixels = 250'000;
constexpr std::size_t most_gauges_drawn = 24;

bool too_large_to_draw(const host::PanelConfig& config) {
    long long windows = 0;
    for (const host::PanelWindowConfig& window : config.windows) {
        windows +=
            static_cast<long long>(window.width.value_or(1024)) * window.height.value_or(768);
        windows += static_cast<long long>(window.pixel_width.value_or(0)) *
                   window.pixel_height.value_or(0);
        for (const host::PanelGaugeLine& gauge : window.gauges)
            if (static_cast<long long>(gauge.width.value_or(300)) * gauge.height.value_or(300) >
                most_gauge_pixels)
                return true;
    }
    return windows > most_window_pixels;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::keep_module_loaded();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream text(std::string(reinterpret_cast<const char*>(data), size));
    const host::PanelConfig config =
        host::parse_panel(text, "fuzz.cfg", {KESTREL_PANEL_BACKGROUNDS});
    std::size_t gauges = 0;
    for (const host::PanelWindowConfig& window : config.windows) gauges += window.gauges.size();
    for (const auto* said : {&config.diagnostics, &config.warnings})
        for (const host::PanelDiagnostic& diagnostic : *said)
            fuzz::require(diagnostic.line >= 0 && !diagnostic.message.empty(),
                          "a diagnostic names its line and says what is wrong");
    for (const host::PanelWindowConfig& window : config.windows)
        for (const host::PanelBackground& background : window.backgrounds)
            fuzz::require(
                !background.picture || static_cast<long long>(background.picture->info.width) *
                                               background.picture->info.height <=
                                           host::max_background_pixels,
                "a background read is within the bounds");
    if (gauges > most_gauges) return -1;
    host::Host host(KESTREL_MODULE);
    host::PanelLayout panel = host::load_panel(config, host);
    if (size % 3 == 1) {
        panel.screen = {.width = 1024, .height = 768};
        for (const host::PanelWindowConfig& window : panel.windows)
            if (window.kind == host::PanelWindowConfig::Kind::texture)
                panel.screen.windows.push_back(window.section);
    } else if (size % 3 == 2) {
        panel.screen.all_windows = true;
    }
    host.update(2);
    panel.window_events.apply(host);
    for (std::size_t window = 0; window < panel.windows.size(); ++window)
        panel.window_visible(host, window);
    fuzz::check_panel(host);
    if (gauges > most_gauges_drawn || too_large_to_draw(config)) return 0;
    host::render::ModuleBitmaps bitmaps(host.module().resource_handle(), host.module().path());
    static host::render::FontLibrary fonts;
    host::render::PanelRenderer renderer(bitmaps, fonts);
    try {
        renderer.draw(host, panel);
        renderer.draw(host, panel, {.gauges = {.night = true}, .show_areas = true});
        host.update();
        panel.window_events.apply(host);
        renderer.draw(host, panel);
    } catch (const host::HostError&) {
        // No window shown, or a picture the renderer refuses: said, not drawn.
    }
    return 0;
}
