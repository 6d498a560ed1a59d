// What the cockpit costs, each beside a baseline measured in the same run:
//
//   PanelUpdate/host          one update cycle of the full 93-gauge panel
//                             (Host::update: the host's refresh of every
//                             element's variables, the module's callbacks and
//                             the host's drawing rules)
//   PanelUpdate/callbacks     the module's callbacks alone: every gauge's update
//                             service and every element callback, their own
//                             lookups answered from a flat table
//   PanelUpdate/bare_refresh  baseline: the host refreshing, with no module code,
//                             the same variables a cycle refreshes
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
#include <vector>

#include "kestrel/host_vocabulary.h"
#include "baseline_reporter.h"
#include "host/aircraft/aircraft.h"
#include "host/audio_capture.h"
#include "host/demo/demo.h"
#include "host/panel_config.h"
#include "host/panel_host.h"
#include "host/render/panel_drawing.h"
#include "host/render/panel_renderer.h"
#include "host/render/png_file.h"
#include "host/scenario.h"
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

// The full panel, updated once with every value it reads set to something
// other than 0, so that the callbacks take their ordinary paths.
struct FullPanel {
    Host host{KESTREL_MODULE};
    std::vector<std::int32_t> refreshed;  // every token one cycle refreshes, in order

    FullPanel() {
        for (const std::string& name : catalogue_names(host)) host.place(name, parameters_for(name));
        host.observe_reads({.variable = [&](std::int32_t token) { refreshed.push_back(token); },
                            .calculator_code = {}});
        host.update();
        host.observe_reads({});
        for (std::int32_t token : refreshed) host.variables().set(token, 1 + token % 17);
        host.variables().set(token::supply_volts, 28);
        refreshed.clear();
        host.observe_reads({.variable = [&](std::int32_t token) { refreshed.push_back(token); },
                            .calculator_code = {}});
        host.update();
        host.observe_reads({});
        host.update(10);
    }
};

void panel_update_host(benchmark::State& state) {
    FullPanel panel;
    for (auto _ : state) panel.host.update();
    state.counters["gauges"] = static_cast<double>(panel.host.instances().size());
}

// The services the module reaches while its callbacks run alone: lookups
// from a flat table, everything else taken and dropped.
std::vector<double> flat_values(1024, 1.0);
std::int32_t flat_lookup(HostVariable* variable) {
    const auto token = static_cast<std::size_t>(variable->token);
    variable->current_value = token < flat_values.size() ? flat_values[token] : 0.0;
    return 1;
}
std::int32_t dropped_toggle(std::int32_t) { return 1; }
std::int32_t dropped_event(std::uint32_t, std::uint32_t) { return 1; }
std::int32_t flat_code(const char*, double* number, void*, void*) {
    *number = 1;
    return 1;
}
HostServices flat_services{.panel_window_toggle = dropped_toggle,
                           .trigger_key_event = dropped_event,
                           .lookup_var = flat_lookup,
                           .execute_calculator_code = flat_code};

double run_callbacks(Element* element) {
    double sum = 0;
    auto call = [&](UpdateCallback callback) {
        if (callback) sum += callback(element);
    };
    switch (element->kind) {
    case ElementKind::static_image: break;
    case ElementKind::needle: call(reinterpret_cast<NeedleElement*>(element)->callback); break;
    case ElementKind::string: call(reinterpret_cast<StringElement*>(element)->callback); break;
    case ElementKind::icon: call(reinterpret_cast<IconElement*>(element)->callback); break;
    case ElementKind::slider: {
        auto* slider = reinterpret_cast<SliderElement*>(element);
        call(slider->x.callback);
        call(slider->y.callback);
        break;
    }
    case ElementKind::moving_image: {
        auto* moving = reinterpret_cast<MovingImageElement*>(element);
        call(moving->x.callback);
        call(moving->y.callback);
        break;
    }
    case ElementKind::sprite: {
        auto* sprite = reinterpret_cast<SpriteElement*>(element);
        call(sprite->x.callback);
        call(sprite->y.callback);
        call(sprite->rotation.callback);
        break;
    }
    }
    return sum;
}

// The host's last update left every gauge bound to its one instance (its
// parameter text, its text buffers), so the callbacks can be called as the
// host calls them.
void panel_update_callbacks(benchmark::State& state) {
    FullPanel panel;
    ImportEntry& services = panel.host.module().services_entry();
    HostServices* host_services = services.services;
    services.services = &flat_services;
    for (auto _ : state) {
        double sum = 0;
        for (const auto& gauge : panel.host.instances()) {
            if (gauge->header->callback) gauge->header->callback(gauge->header, Service::update, 0);
            for (const ElementDisplay& element : gauge->elements) sum += run_callbacks(element.element);
        }
        benchmark::DoNotOptimize(sum);
    }
    services.services = host_services;
}

void panel_update_bare_refresh(benchmark::State& state) {
    FullPanel panel;
    for (auto _ : state) {
        for (std::int32_t token : panel.refreshed) {
            HostVariable variable{.token = token};
            panel.host.on_lookup_var(&variable);
            benchmark::DoNotOptimize(variable.current_value);
        }
    }
    state.counters["refreshes"] = static_cast<double>(panel.refreshed.size());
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
    render::ModuleBitmaps bitmaps(flight.host.module().resource_handle(), flight.host.module().path());
    render::FontLibrary fonts;
    render::PanelRenderer renderer(bitmaps, fonts);
    renderer.draw(flight.host, *flight.layout);
    double changed = 0, drawn = 0, frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        flight.host.update();
        flight.layout->window_events.apply(flight.host);
        state.ResumeTiming();
        benchmark::DoNotOptimize(renderer.draw(flight.host, *flight.layout).data());
        changed += static_cast<double>(renderer.last_frame().gauges_changed);
        drawn += static_cast<double>(renderer.last_frame().gauges_drawn);
        frames += 1;
    }
    state.counters["gauges_changed"] = changed / std::max(frames, 1.0);
    state.counters["gauges_drawn"] = drawn / std::max(frames, 1.0);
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
    benchmark::RegisterBenchmark("PanelUpdate/host", panel_update_host)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("PanelUpdate/callbacks", panel_update_callbacks)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("PanelUpdate/bare_refresh", panel_update_bare_refresh)
        ->Unit(benchmark::kMicrosecond);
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
    kestrel::bench::BaselineReporter reporter({
        {"PanelUpdate/host", "PanelUpdate/bare_refresh"},
        {"PanelUpdate/callbacks", "PanelUpdate/bare_refresh"},
        {"InstallEverything", "InstallEverything/copy_waves"},
        {"RenderFrame/demo_panel", "RenderFrame/copy_pixels"},
        {"RenderFrame/first_frame", "RenderFrame/copy_pixels"},
        {"RenderFrame/warm_full", "RenderFrame/copy_pixels"},
        {"RenderFrame/after_update", "RenderFrame/copy_pixels"},
        {"RenderFrame/twice_scale", "RenderFrame/warm_full"},
        {"RenderFrame/write_png", "RenderFrame/copy_pixels"},
        {"Process/render_cockpit", "Process/list"},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
