// What the cockpit costs, each beside a baseline measured in the same run
// (the update cycle's figures, PanelUpdate/*, are in update_cycle_benchmarks.cpp,
// the live panel's, LiveCycle/*, in live_benchmarks.cpp, the cockpit placed
// several times and the live panel with several pages, PanelScale/* and
// LivePages/*, in panel_scale_benchmarks.cpp):
//
//   InstallEverything         every gauge installed and removed again, sounds
//                             loaded onto the cockpit audio
//   InstallEverything/copy_waves  baseline: every WAVE resource found and copied once
//   RenderFrame/demo_panel    one frame of the demonstration's cockpit panel
//                             drawn from nothing (draw_panel)
//   RenderFrame/first_frame   the same through a new PanelRenderer: its static
//                             layers and pre-scaled pictures cold (the module's
//                             bitmaps decoded once before)
//   RenderFrame/warm_full     the whole canvas drawn again, the caches warm
//   RenderFrame/after_update  the frame after one update cycle of the
//                             demonstration's flight (the cockpit at cruise
//                             power, the simulated aircraft flying on): only
//                             the gauges that changed
//   RenderFrame/twice_scale   warm_full with every window and gauge of the
//                             panel twice as large (4 times the pixels); its
//                             ratio is to warm_full
//   RenderFrame/write_png     the frame written as a PNG file
//   RenderFrame/copy_pixels   baseline: a plain copy of as many RGBA pixels
//   Process/render_cockpit    kestrel-host render of the cockpit panel to PNG,
//                             as a whole process
//   Process/list              baseline: kestrel-host list as a whole process
//
// scripts/bench builds and runs them; ratios to the baselines follow the table.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "kestrel/host_vocabulary.h"
#include "baseline_reporter.h"
#include "update_cycle_benchmarks.h"
#include "click_benchmarks.h"
#include "frame_after_update.h"
#include "live_benchmarks.h"
#include "host/aircraft/aircraft.h"
#include "host/core/audio_capture.h"
#include "host/demo/demo.h"
#include "host/panel/panel_file.h"
#include "host/panel/panel_placing.h"
#include "host/core/host.h"
#include "host/render/panel_drawing.h"
#include "host/render/panel_renderer.h"
#include "host/render/png_file.h"
#include "host/scenario/scenario.h"
#include "kestrel/resources.h"

namespace {

using namespace kestrel;
using namespace kestrel::host;

std::vector<std::string> catalogue_names(Host& host) {
    std::vector<std::string> names;
    for (GaugeHeader* gauge : host.module().gauges()) names.push_back(gauge->name);
    return names;
}

std::optional<std::string> parameters_for(const std::string& gauge) {
    if (gauge == "Radio_Altimeter") return "s1";
    return std::nullopt;
}

void install_everything(benchmark::State& state) {
    Host host(KESTREL_MODULE);
    const std::vector<std::string> names = catalogue_names(host);
    for (auto _ : state) {
        for (const std::string& name : names) host.place(name, parameters_for(name));
        while (!host.instances().empty()) host.remove(host.instances().back()->name);
    }
}

// The module's WAVE resources, each found and copied once.
void install_copy_waves(benchmark::State& state) {
    Host host(KESTREL_MODULE);
    std::vector<std::uint16_t> ids = {10, 20, 30};
    for (std::uint16_t id = 1280; id <= 1400; id += 10) ids.push_back(id);
    std::vector<std::uint8_t> copy;
    std::size_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        for (std::uint16_t id : ids) {
            auto wave = platform::find_resource(host.module().resource_handle(),
                                                platform::resource_type::wave, id);
            if (!wave) continue;
            copy.assign(wave->begin(), wave->end());
            bytes += copy.size();
            benchmark::DoNotOptimize(copy.data());
        }
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}

// The demonstration's panel, placed, updated and drawn once before timing
// (the pictures are decoded on first use and kept).
struct DemoPanel {
    Host host{KESTREL_MODULE};
    PanelLayout layout;
    render::ModuleBitmaps bitmaps{host.module().resource_handle(), host.module().path()};
    render::FontLibrary fonts;
    std::size_t pixels = 0;

    DemoPanel() : layout(load_panel(read_panel_file(KESTREL_DEMO_PANEL), host)) {
        host.update(3);
        const render::Image first = render::draw_panel(host, layout, bitmaps, fonts);
        pixels = first.pixels().size();
    }
};

void render_demo_panel(benchmark::State& state) {
    DemoPanel demo;
    for (auto _ : state) {
        render::Image image = render::draw_panel(demo.host, demo.layout, demo.bitmaps, demo.fonts);
        benchmark::DoNotOptimize(image.pixels().data());
    }
    state.counters["pixels"] = static_cast<double>(demo.pixels);
}

void render_first_frame(benchmark::State& state) {
    DemoPanel demo;
    for (auto _ : state) {
        render::PanelRenderer renderer(demo.bitmaps, demo.fonts);
        benchmark::DoNotOptimize(renderer.draw(demo.host, demo.layout).data());
    }
}

// The panel with every window and gauge `factor` times as large.
PanelLayout scaled(PanelLayout layout, int factor) {
    for (PanelWindowConfig& window : layout.windows) {
        if (window.width) *window.width *= factor;
        if (window.height) *window.height *= factor;
    }
    for (PlacedGauge& gauge : layout.gauges) {
        gauge.x *= factor, gauge.y *= factor;
        if (gauge.width) *gauge.width *= factor;
        if (gauge.height) *gauge.height *= factor;
    }
    return layout;
}

void render_warm_full(benchmark::State& state, int factor) {
    DemoPanel demo;
    const PanelLayout layout = scaled(demo.layout, factor);
    render::PanelRenderer renderer(demo.bitmaps, demo.fonts);
    std::size_t pixels = renderer.draw(demo.host, layout).pixels().size();
    for (auto _ : state) {
        renderer.redraw_everything();
        benchmark::DoNotOptimize(renderer.draw(demo.host, layout).data());
    }
    state.counters["pixels"] = static_cast<double>(pixels);
}

// The demonstration flown up to its cruise-power picture; the panel as the
// scenario laid it out, the simulated aircraft flying on.
struct DemoFlight {
    Host host{KESTREL_MODULE};
    std::optional<PanelLayout> layout;
    aircraft::Aircraft aircraft;

    DemoFlight() {
        host.capture_audio();
        std::string script = demo::demo_scenario;
        const std::string cruise = "render 03_cruise_power.png";
        script = script.substr(0, script.find('\n', script.find(cruise)) + 1);
        ScenarioServices services{.render = [&](Host&, const RenderShot& shot) {
            if (shot.panel) layout = *shot.panel;
        }};
        services.built_in_files[demo::cockpit_panel_name] = demo::cockpit_panel;
        std::istringstream stream(script);
        std::ostringstream errors;
        if (!run_scenario(stream, demo::demo_scenario_name, host, errors, services) || !layout)
            throw std::runtime_error("the demonstration did not reach cruise: " + errors.str());
        aircraft.attach(host);
        host.update();
    }
};

void render_after_update(benchmark::State& state) {
    DemoFlight flight;
    bench::time_frames_after_update(state, flight.host, *flight.layout);
}

void render_write_png(benchmark::State& state) {
    DemoPanel demo;
    const render::Image frame = render::draw_panel(demo.host, demo.layout, demo.bitmaps, demo.fonts);
    const std::string file =
        (std::filesystem::temp_directory_path() / "kestrel_bench_frame.png").string();
    for (auto _ : state) render::write_png(frame, file);
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(file));
    std::filesystem::remove(file);
}

void run_process(benchmark::State& state, const std::string& command) {
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) state.SkipWithError(("failed: " + command).c_str());
}

void render_copy_pixels(benchmark::State& state, std::size_t pixels) {
    std::vector<render::Rgba> from(pixels, render::Rgba{1, 2, 3, 255}), to(pixels);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), pixels * sizeof(render::Rgba));
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.counters["pixels"] = static_cast<double>(pixels);
}

}  // namespace

int main(int argc, char** argv) {
    // The gauges' sounds play on the cockpit audio's loopback output, which
    // no benchmark mixes: no sound card, and no device opened per install.
    const AudioCapture cockpit_audio;

    const std::size_t demo_pixels = DemoPanel().pixels;
    std::vector<std::pair<std::string, std::string>> pairs =
        kestrel::bench::register_update_cycle_benchmarks();
    for (auto& pair : kestrel::bench::register_live_benchmarks()) pairs.push_back(std::move(pair));
    for (auto& pair : kestrel::bench::register_panel_scale_benchmarks())
        pairs.push_back(std::move(pair));
    kestrel::bench::register_click_benchmarks();
    kestrel::bench::register_edit_benchmarks();
    benchmark::RegisterBenchmark("InstallEverything", install_everything)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("InstallEverything/copy_waves", install_copy_waves)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("RenderFrame/demo_panel", render_demo_panel)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("RenderFrame/first_frame", render_first_frame)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("RenderFrame/warm_full", render_warm_full, 1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("RenderFrame/after_update", render_after_update)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("RenderFrame/twice_scale", render_warm_full, 2)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("RenderFrame/write_png", render_write_png)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("RenderFrame/copy_pixels", render_copy_pixels, demo_pixels)
        ->Unit(benchmark::kMicrosecond);
    const std::string quiet = " >/dev/null 2>&1";
    const std::string png =
        (std::filesystem::temp_directory_path() / "kestrel_bench_cockpit.png").string();
    benchmark::RegisterBenchmark("Process/render_cockpit", run_process,
                                 std::string(KESTREL_HOST) + " render " + KESTREL_DEMO_PANEL +
                                     " -o " + png + quiet)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Process/list", run_process,
                                 std::string(KESTREL_HOST) + " list" + quiet)
        ->Unit(benchmark::kMillisecond);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    pairs.insert(pairs.end(), {
        {"InstallEverything", "InstallEverything/copy_waves"},
        {"RenderFrame/demo_panel", "RenderFrame/copy_pixels"},
        {"RenderFrame/first_frame", "RenderFrame/copy_pixels"},
        {"RenderFrame/warm_full", "RenderFrame/copy_pixels"},
        {"RenderFrame/after_update", "RenderFrame/copy_pixels"},
        {"RenderFrame/twice_scale", "RenderFrame/warm_full"},
        {"RenderFrame/write_png", "RenderFrame/copy_pixels"},
        {"Process/render_cockpit", "Process/list"},
    });
    kestrel::bench::BaselineReporter reporter(std::move(pairs));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
