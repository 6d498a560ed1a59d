// The scenario runner over any script: every command and expectation parsed
// and run against the real module, whatever the words and numbers. Scripts
// that would run more than a few thousand update cycles are left out (a
// script may ask for a million, which is slow, not wrong).
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "fuzz_host.h"
#include "host/render/bitmap_source.h"
#include "host/render/fonts.h"
#include "host/render/gauge_drawing.h"
#include "host/render/panel_renderer.h"
#include "host/scenario/scenario.h"

using namespace kestrel;

namespace {

constexpr double most_cycles = 5000;

// The update cycles a script asks for, read roughly: the count after update
// and wait, the last word of ramp.
double cycles_asked(const std::string& script) {
    std::istringstream lines(script);
    std::string line;
    double cycles = 0;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string command, word, last;
        words >> command;
        while (words >> word) last = word;
        if (command != "update" && command != "wait" && command != "ramp") continue;
        cycles += last.empty() ? 1 : std::strtod(last.c_str(), nullptr);
        if (!(cycles <= most_cycles)) return cycles;  // NaN included
    }
    return cycles;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::keep_module_loaded();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (!(cycles_asked(text) <= most_cycles)) return -1;
    host::Host host(KESTREL_MODULE);
    std::istringstream script(text);
    std::ostringstream errors, output;
    // 'render' lines are drawn, in memory: a scenario's file names are not
    // written; and a 'panel' line reads no file (it could name a device that
    // never ends).
    host::render::ModuleBitmaps bitmaps(host.module().resource_handle(), host.module().path());
    static host::render::FontLibrary fonts;
    host::render::PanelRenderer renderer(bitmaps, fonts);
    auto draw = [&](host::Host& drawn, const host::RenderShot& shot) {
        const host::render::PanelDrawOptions options{.gauges = {.night = shot.night},
                                                     .show_areas = shot.show_areas};
        if (shot.panel) {
            renderer.draw(drawn, *shot.panel, options);
            return;
        }
        for (const auto& gauge : drawn.instances())
            host::render::draw_gauge(*gauge, bitmaps, fonts, options.gauges);
    };
    host::ScenarioServices services{.output = &output, .render = draw};
    services.read_files = false;
    const bool passed = host::run_scenario(script, "fuzz.scenario", host, errors, services);
    const std::string message = errors.str();
    fuzz::require(passed == message.empty(), "a failed run says why, a passing one says nothing");
    fuzz::require(passed || message.rfind("fuzz.scenario:", 0) == 0,
                  "a failure names the file and line: " + message);
    fuzz::check_panel(host);
    return 0;
}
