// What the cockpit costs, each beside a baseline measured in the same run
// (the update cycle's figures, PanelUpdate/*, are in update_cycle_benchmarks.cpp):
//
//   InstallEverything         every gauge installed and removed again, sounds
//                             loaded onto the cockpit audio
//   InstallEverything/copy_waves  baseline: every WAVE resource found and copied once
//   RenderFrame/demo_panel    one frame of the demonstration's cockpit panel
//   RenderFrame/copy_pixels   baseline: a plain copy of as many RGBA pixels
//
// scripts/bench builds and runs them; ratios to the baselines follow the table.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kestrel/host_vocabulary.h"
#include "baseline_reporter.h"
#include "update_cycle_benchmarks.h"
#include "host/audio_capture.h"
#include "host/panel_config.h"
#include "host/panel_host.h"
#include "host/render/panel_drawing.h"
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
    benchmark::RegisterBenchmark("InstallEverything", install_everything)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("InstallEverything/copy_waves", install_copy_waves)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("RenderFrame/demo_panel", render_demo_panel)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("RenderFrame/copy_pixels", render_copy_pixels, demo_pixels)
        ->Unit(benchmark::kMicrosecond);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    pairs.insert(pairs.end(), {
        {"InstallEverything", "InstallEverything/copy_waves"},
        {"RenderFrame/demo_panel", "RenderFrame/copy_pixels"},
    });
    kestrel::bench::BaselineReporter reporter(std::move(pairs));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
