// What one tick of kestrel-host serve costs the server with the cockpit
// panel (examples/panels/kestrel_cockpit.cfg): the update cycle, the frame
// drawn, the changed gauges found and cut out as PNG, the values and events
// gathered for the page. Beside the plain render of the same panel
// (RenderFrame/warm_full, panel_benchmarks.cpp).
//
//   LiveCycle/still        nothing moves: no picture goes out
//   LiveCycle/one_needle   the airspeed changes before every cycle: one
//                          gauge's picture goes out
#include "live_benchmarks.h"

#include <benchmark/benchmark.h>

#include "host/live/live_session.h"
#include "host/core/module_file.h"
#include "kestrel/host_vocabulary.h"

namespace kestrel::bench {
namespace {

using host::live::LiveSession;
using host::live::Outgoing;

void live_cycle(benchmark::State& state, bool move_needle) {
    LiveSession session({.module = KESTREL_MODULE, .panel = KESTREL_DEMO_PANEL, .audio = false});
    (void)session.welcome(1);
    for (int i = 0; i < 3; ++i) (void)session.cycle();  // the whole canvas sent, caches warm
    double airspeed = 100;
    std::size_t pictures = 0, bytes = 0;
    for (auto _ : state) {
        if (move_needle) {
            airspeed = airspeed == 100 ? 120 : 100;
            session.host().variables().set(token::indicated_airspeed_knots, airspeed);
        }
        std::vector<Outgoing> out = session.cycle();
        for (const Outgoing& message : out)
            if (message.kind == Outgoing::Kind::picture) {
                ++pictures;
                bytes += message.data.size();
            }
        benchmark::DoNotOptimize(out.data());
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["pictures"] = static_cast<double>(pictures) / iterations;
    state.counters["picture_bytes"] = static_cast<double>(bytes) / iterations;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> register_live_benchmarks() {
    benchmark::RegisterBenchmark("LiveCycle/still", live_cycle, false)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("LiveCycle/one_needle", live_cycle, true)->Unit(benchmark::kMicrosecond);
    register_live_traffic_benchmarks();
    return {{"LiveCycle/still", "RenderFrame/warm_full"},
            {"LiveCycle/one_needle", "RenderFrame/warm_full"}};
}

}  // namespace kestrel::bench
