// What kestrel-host serve sends a page over one simulated minute (1080
// cycles) of the cockpit panel (examples/panels/kestrel_cockpit.cfg) with the
// aircraft simulated and the sound on, and what a cycle costs with no page
// open. Reported, not asserted (docs/performance.md keeps the figures).
//
//   LiveTraffic/parked         the engine off, the clock running
//   LiveTraffic/idling         the engine started as the aircraft starts it
//                              (battery, generator, mixture rich, magnetos on
//                              both, the starter) and left at idle
//   LiveTraffic/no_page_parked, LiveTraffic/no_page_idling
//                              the same cycles with no page open: the time a
//                              cycle is the cost of serving nobody
// Counters: bytes_per_second (pictures, sound and texts), pictures_per_second
// and audio_bytes_per_second.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "host/live/live_session.h"
#include "live_benchmarks.h"

namespace kestrel::bench {
namespace {

using host::live::LiveSession;
using host::live::Outgoing;

constexpr int minute_cycles = 60 * host::live::cycles_per_second;

void set(LiveSession& session, int token, double value) {
    (void)session.handle(1, R"({"type":"set","token":)" + std::to_string(token) + R"(,"value":)" +
                                std::to_string(value) + "}");
}

// Battery 759 and generator 761 on, the mixture 560 rich, the propeller 559
// forward, the throttle 558 closed, the magnetos 399 and 400 on, the starter
// 401 held for two seconds, then four seconds to settle at idle.
void start_engine(LiveSession& session) {
    for (int token : {759, 761, 560, 559, 399, 400}) set(session, token, 1);
    set(session, 558, 0);
    set(session, 401, 1);
    for (int i = 0; i < 2 * host::live::cycles_per_second; ++i) (void)session.cycle();
    set(session, 401, 0);
    for (int i = 0; i < 4 * host::live::cycles_per_second; ++i) (void)session.cycle();
}

void live_traffic(benchmark::State& state, bool idling) {
    LiveSession session({.module = KESTREL_MODULE, .panel = KESTREL_DEMO_PANEL, .simulate = true});
    (void)session.welcome(1);
    (void)session.handle(1, R"({"type":"audio","on":true})");
    if (idling) start_engine(session);
    for (int i = 0; i < host::live::cycles_per_second; ++i) (void)session.cycle();
    double bytes = 0, pictures = 0, audio = 0, seconds = 0;
    for (auto _ : state) {
        for (int i = 0; i < minute_cycles; ++i)
            for (const Outgoing& message : session.cycle()) {
                bytes += static_cast<double>(message.data.size());
                if (message.kind == Outgoing::Kind::picture) ++pictures;
                if (message.kind == Outgoing::Kind::audio)
                    audio += static_cast<double>(message.data.size());
            }
        seconds += 60;
    }
    state.counters["bytes_per_second"] = bytes / seconds;
    state.counters["pictures_per_second"] = pictures / seconds;
    state.counters["audio_bytes_per_second"] = audio / seconds;
}

void no_page(benchmark::State& state, bool idling) {
    LiveSession session({.module = KESTREL_MODULE, .panel = KESTREL_DEMO_PANEL, .simulate = true});
    if (idling) start_engine(session);
    for (int i = 0; i < host::live::cycles_per_second; ++i) (void)session.cycle();
    const host::live::Watching nobody{.pages = 0};
    for (int i = 0; i < host::live::cycles_per_second; ++i) (void)session.cycle(nobody);
    for (auto _ : state) {
        std::vector<Outgoing> out = session.cycle(nobody);
        benchmark::DoNotOptimize(out.data());
    }
}

}  // namespace

void register_live_traffic_benchmarks() {
    benchmark::RegisterBenchmark("LiveTraffic/parked", live_traffic, false)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("LiveTraffic/idling", live_traffic, true)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("LiveTraffic/no_page_parked", no_page, false)
        ->Iterations(minute_cycles)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("LiveTraffic/no_page_idling", no_page, true)
        ->Iterations(minute_cycles)
        ->Unit(benchmark::kMicrosecond);
}

}  // namespace kestrel::bench
