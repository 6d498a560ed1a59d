// From an edit sent by the live page's edit mode to the pictures that show
// it, at the server, with a copy of the cockpit panel (examples/panels/
// kestrel_cockpit.cfg) served with --edit: the message handled (the action
// read, the panel file's text edited, the panel placed again from it, the
// moved gauge kept installed) and the next cycle (update, frame, pictures
// encoded). The wait for that cycle (0 to 55.6 ms) and the page's decoding
// and drawing are not measured here: the browser test gives the page's figure.
//
//   EditToPicture/move   the airspeed indicator moved by 10 pixels and back
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "click_benchmarks.h"
#include "host/live/live_session.h"

namespace kestrel::bench {
namespace {

using host::live::LiveSession;
using host::live::Outgoing;
using nlohmann::json;

void edit_to_picture(benchmark::State& state) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kestrel-edit-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path panel = folder / "cockpit.cfg";
    std::filesystem::copy_file(KESTREL_DEMO_PANEL, panel,
                               std::filesystem::copy_options::overwrite_existing);
    {
        LiveSession session(
            {.module = KESTREL_MODULE, .panel = panel.string(), .audio = false, .edit = true});
        (void)session.welcome(1);
        for (int i = 0; i < 3; ++i) (void)session.cycle();
        std::string key;
        int x = 0, y = 0;
        for (const Outgoing& message : session.welcome(1)) {
            if (message.kind != Outgoing::Kind::text) continue;
            const json layout = json::parse(message.data);
            if (layout["type"] != "layout") continue;
            for (const json& gauge : layout["gauges"])
                if (gauge["gauge"] == "Airspeed") {
                    key = gauge["key"];
                    x = gauge["place"][0];
                    y = gauge["place"][1];
                }
        }
        if (key.empty()) {
            state.SkipWithError("the cockpit panel has no airspeed indicator");
            return;
        }
        (void)session.cycle();
        bool away = false;
        double bytes = 0;
        for (auto _ : state) {
            away = !away;
            const std::string to = std::to_string(away ? x + 10 : x) + "," + std::to_string(y);
            (void)session.handle(1,
                                 json{{"type", "edit"}, {"actions", {{"move", key, to}}}}.dump());
            for (const Outgoing& message : session.cycle())
                if (message.kind == Outgoing::Kind::picture)
                    bytes += static_cast<double>(message.data.size());
        }
        state.counters["picture_bytes"] = bytes / static_cast<double>(state.iterations());
    }
    std::filesystem::remove_all(folder);
}

}  // namespace

void register_edit_benchmarks() {
    benchmark::RegisterBenchmark("EditToPicture/move", edit_to_picture)
        ->Unit(benchmark::kMillisecond);
}

}  // namespace kestrel::bench
