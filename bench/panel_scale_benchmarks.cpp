// How the cockpit's costs grow with the number of gauges: the cockpit panel
// (examples/panels/kestrel_cockpit.cfg, 93 gauges in three windows) placed
// once, 3 times and 10 times on one panel that the benchmark writes (into
// its scratch folder): copies of its windows side by side at 1:1, in rows,
// on a screen as large as they need (within the largest image, 16384 pixels
// a side). Every copy flies the demonstration's flight up to its
// cruise-power picture (the scenario's steps without its checks; its clicks
// reach the first copy's gauges; every copy reads the same values), the
// simulated aircraft flying on.
//
//   PanelScale/update/copies:N        one update cycle of every gauge
//                                     (Host::update; no aircraft, no audio)
//   PanelScale/full_frame/copies:N    the whole canvas drawn again, the
//                                     caches warm (as RenderFrame/warm_full)
//   PanelScale/after_update/copies:N  the frame after one update cycle of
//                                     the flight, the cockpit audio mixed
//                                     (as RenderFrame/after_update)
//
// and what one tick of kestrel-host serve costs with pages open (a
// LiveSession cycle of the cockpit panel; every message goes to every page):
//
//   LivePages/still/pages:P           nothing moves
//   LivePages/idling/pages:P          the aircraft simulated, its engine
//                                     started and left at idle
//
// After the table, the figures for 3 and 10 copies as ratios to 1 copy (no
// faster than the gauges: 3 and 10), and 10 pages to 1.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "frame_after_update.h"
#include "host/aircraft/aircraft.h"
#include "host/core/host.h"
#include "host/demo/demo.h"
#include "host/live/live_session.h"
#include "host/panel/panel_file.h"
#include "host/panel/panel_placing.h"
#include "host/render/image.h"
#include "host/render/panel_renderer.h"
#include "host/scenario/scenario.h"
#include "live_benchmarks.h"

namespace kestrel::bench {
namespace {

using namespace kestrel::host;
namespace fs = std::filesystem;

std::string read_text(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The cockpit panel's text with its windows `copies` times, and the screen
// it is laid out on: rows of copies side by side, each copy's windows at 1:1
// where they lie in the cockpit (the radio stack right of the main panel,
// the throttle quadrant over its bottom right). Every window has its place
// and size on the screen as fractions of it (window_pos, window_size).
struct CopiedPanel {
    std::string text;
    int width = 0, height = 0;  // the screen
};

CopiedPanel copied_panel(int copies) {
    const std::string text = read_text(KESTREL_DEMO_PANEL);
    const PanelConfig cockpit = read_panel_file(KESTREL_DEMO_PANEL);
    const PanelWindowConfig& main = cockpit.windows.at(0);
    const int main_w = *main.width, main_h = *main.height;
    int copy_w = 0, copy_h = 0;
    std::vector<std::pair<int, int>> at;  // each window's corner in a copy
    for (const PanelWindowConfig& window : cockpit.windows) {
        const int x = static_cast<int>(window.placement.fx * main_w + 0.5);
        const int y = static_cast<int>(window.placement.fy * main_h + 0.5);
        at.emplace_back(x, y);
        copy_w = std::max(copy_w, x + *window.width);
        copy_h = std::max(copy_h, y + *window.height);
    }
    const int rows = (copies * copy_w + render::max_image_side - 1) / render::max_image_side;
    const int columns = (copies + rows - 1) / rows;
    CopiedPanel copied{.text = {}, .width = columns * copy_w, .height = rows * copy_h};
    if (copied.width > render::max_image_side || copied.height > render::max_image_side)
        throw std::runtime_error("the copies do not fit in one canvas");

    // Each window section's own lines, its place left out.
    std::vector<std::vector<std::string>> sections;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("[Window") && line != "[Window Titles]") {
            sections.emplace_back();
            continue;
        }
        if (sections.empty() || line.starts_with("window_pos=") || line.starts_with("//") ||
            line.empty())
            continue;
        sections.back().push_back(line);
    }
    if (sections.size() != cockpit.windows.size())
        throw std::runtime_error("the cockpit panel's sections were not all read");

    std::ostringstream panel;
    panel << "// The cockpit panel " << copies << " times (bench/panel_scale_benchmarks.cpp)\n"
          << "[Window Titles]\n";
    const int windows = static_cast<int>(sections.size());
    // "Window00", "Window01", ...
    auto section = [](int number) {
        return std::string("Window") + (number < 10 ? "0" : "") + std::to_string(number);
    };
    char place[160];
    for (int n = 0; n < copies * windows; ++n) {
        panel << section(n) << "=" << cockpit.windows[n % windows].title << " " << n / windows + 1
              << "\n";
    }
    for (int copy = 0; copy < copies; ++copy)
        for (int w = 0; w < windows; ++w) {
            const int x = copy % columns * copy_w + at[w].first;
            const int y = copy / columns * copy_h + at[w].second;
            const PanelWindowConfig& window = cockpit.windows[w];
            std::snprintf(place, sizeof place, "window_pos=%.12f,%.12f\nwindow_size=%.12f,%.12f\n",
                          double(x) / copied.width, double(y) / copied.height,
                          double(*window.width) / copied.width,
                          double(*window.height) / copied.height);
            panel << "\n[" << section(copy * windows + w) << "]\n" << place;
            for (const std::string& line : sections[w]) panel << line << "\n";
        }
    copied.text = panel.str();
    return copied;
}

// The demonstration flown up to its cruise-power picture on the copied
// panel, laid out on its screen, the simulated aircraft flying on. With
// `audio`, the host mixes the cockpit audio every cycle, as the
// demonstration does.
struct CopiedFlight {
    Host host{KESTREL_MODULE};
    std::optional<PanelLayout> layout;
    aircraft::Aircraft aircraft;

    CopiedFlight(int copies, bool audio) {
        if (audio) host.capture_audio();
        const CopiedPanel panel = copied_panel(copies);
        // Written out, to be read and looked at as any panel file.
        const fs::path folder = fs::path(KESTREL_BENCH_SCRATCH) / "panels";
        fs::create_directories(folder);
        std::ofstream(folder / ("cockpit_" + std::to_string(copies) + "_times.cfg"),
                      std::ios::binary)
            << panel.text;
        // Its steps without its checks, which hold for one cockpit (the
        // events expected are sent by every copy).
        std::string whole = demo::demo_scenario;
        const std::string cruise = "render 03_cruise_power.png";
        whole = whole.substr(0, whole.find('\n', whole.find(cruise)) + 1);
        std::istringstream steps(whole);
        std::string script;
        for (std::string line; std::getline(steps, line);)
            if (!line.starts_with("expect ")) script += line + "\n";
        ScenarioServices services{.render = [&](Host&, const RenderShot& shot) {
            if (shot.panel) layout = *shot.panel;
        }};
        services.built_in_files[demo::cockpit_panel_name] = panel.text;
        std::istringstream stream(script);
        std::ostringstream errors;
        if (!run_scenario(stream, demo::demo_scenario_name, host, errors, services) || !layout)
            throw std::runtime_error("the demonstration did not reach cruise: " + errors.str());
        if (!layout->diagnostics.empty())
            throw std::runtime_error("the copied panel: " + layout->diagnostics[0].text());
        layout->screen.width = panel.width;
        layout->screen.height = panel.height;
        aircraft.attach(host);
        host.update();
    }
};

void count_gauges(benchmark::State& state, const Host& host) {
    state.counters["gauges"] = static_cast<double>(host.instances().size());
}

void scaled_update(benchmark::State& state, int copies) {
    CopiedFlight flight(copies, false);
    flight.host.set_simulation(nullptr);
    for (auto _ : state) flight.host.update();
    count_gauges(state, flight.host);
}

void scaled_full_frame(benchmark::State& state, int copies) {
    CopiedFlight flight(copies, false);
    render::ModuleBitmaps bitmaps(flight.host.module().resource_handle(),
                                  flight.host.module().path());
    render::FontLibrary fonts;
    render::PanelRenderer renderer(bitmaps, fonts);
    const std::size_t pixels = renderer.draw(flight.host, *flight.layout).pixels().size();
    for (auto _ : state) {
        renderer.redraw_everything();
        benchmark::DoNotOptimize(renderer.draw(flight.host, *flight.layout).data());
    }
    count_gauges(state, flight.host);
    state.counters["pixels"] = static_cast<double>(pixels);
}

void scaled_after_update(benchmark::State& state, int copies) {
    CopiedFlight flight(copies, true);
    time_frames_after_update(state, flight.host, *flight.layout);
    count_gauges(state, flight.host);
}

void set(live::LiveSession& session, int token, double value) {
    (void)session.handle(1, R"({"type":"set","token":)" + std::to_string(token) + R"(,"value":)" +
                                std::to_string(value) + "}");
}

// A LiveSession cycle of the cockpit with `pages` pages open, each welcomed.
void live_pages(benchmark::State& state, bool idling, int pages) {
    live::LiveSession session(
        {.module = KESTREL_MODULE, .panel = KESTREL_DEMO_PANEL, .simulate = idling});
    for (int page = 1; page <= pages; ++page) (void)session.welcome(page);
    const live::Watching watching{.pages = static_cast<std::size_t>(pages)};
    if (idling) {
        // As LiveTraffic/idling starts it: battery, generator, mixture,
        // propeller, magnetos, the throttle closed, the starter held 2 s.
        for (int token : {759, 761, 560, 559, 399, 400}) set(session, token, 1);
        set(session, 558, 0);
        set(session, 401, 1);
        for (int i = 0; i < 2 * live::cycles_per_second; ++i) (void)session.cycle(watching);
        set(session, 401, 0);
    }
    for (int i = 0; i < 4 * live::cycles_per_second; ++i) (void)session.cycle(watching);
    double bytes = 0;
    for (auto _ : state) {
        std::vector<live::Outgoing> out = session.cycle(watching);
        for (const live::Outgoing& message : out) bytes += static_cast<double>(message.data.size());
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes_per_cycle"] = bytes / static_cast<double>(state.iterations());
}

}  // namespace

std::vector<std::pair<std::string, std::string>> register_panel_scale_benchmarks() {
    std::vector<std::pair<std::string, std::string>> pairs;
    const std::pair<const char*, void (*)(benchmark::State&, int)> kinds[] = {
        {"PanelScale/update", scaled_update},
        {"PanelScale/full_frame", scaled_full_frame},
        {"PanelScale/after_update", scaled_after_update},
    };
    for (const auto& [kind, run] : kinds) {
        for (int copies : {1, 3, 10}) {
            const std::string name = std::string(kind) + "/copies:" + std::to_string(copies);
            benchmark::RegisterBenchmark(name.c_str(), run, copies)
                ->Unit(run == scaled_update ? benchmark::kMicrosecond : benchmark::kMillisecond);
            if (copies != 1) pairs.emplace_back(name, std::string(kind) + "/copies:1");
        }
    }
    for (bool idling : {false, true}) {
        const std::string kind = idling ? "LivePages/idling" : "LivePages/still";
        for (int pages : {1, 10})
            benchmark::RegisterBenchmark((kind + "/pages:" + std::to_string(pages)).c_str(),
                                         live_pages, idling, pages)
                ->Unit(benchmark::kMicrosecond);
        pairs.emplace_back(kind + "/pages:10", kind + "/pages:1");
    }
    return pairs;
}

}  // namespace kestrel::bench
