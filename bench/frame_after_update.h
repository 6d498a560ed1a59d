// The frame a panel renderer draws after one update cycle, as the live panel
// and a scenario's render lines draw it: the cycle and the window events it
// raised are left out of the time, the frame is timed. Counts the gauges the
// renderer found changed and drew again, on average a frame.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>

#include "host/core/host.h"
#include "host/panel/panel_placing.h"
#include "host/render/panel_renderer.h"

namespace kestrel::bench {

inline void time_frames_after_update(benchmark::State& state, host::Host& host,
                                     host::PanelLayout& layout) {
    host::render::ModuleBitmaps bitmaps(host.module().resource_handle(), host.module().path());
    host::render::FontLibrary fonts;
    host::render::PanelRenderer renderer(bitmaps, fonts);
    renderer.draw(host, layout);
    double changed = 0, drawn = 0, frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        host.update();
        layout.window_events.apply(host);
        state.ResumeTiming();
        benchmark::DoNotOptimize(renderer.draw(host, layout).data());
        changed += static_cast<double>(renderer.last_frame().gauges_changed);
        drawn += static_cast<double>(renderer.last_frame().gauges_drawn);
        frames += 1;
    }
    state.counters["gauges_changed"] = changed / std::max(frames, 1.0);
    state.counters["gauges_drawn"] = drawn / std::max(frames, 1.0);
}

}  // namespace kestrel::bench
