// The recorder's replay: the input read as cockpit actions (sets, failures,
// presses, moves, releases, clicks, update cycles, the simulated aircraft on
// and off), taken by a host with a panel placed and told to the recorder as
// the live panel tells it, written as a scenario and run again on a freshly
// loaded module. The replay passes its own expectations and ends where the
// session ended: every variable of the vocabulary, every event sent, every
// element's display alike.
//
// Some gauges keep state for the module's lifetime (the master switch's
// cover), and the fuzz run keeps its module loaded: the replay runs on a copy
// of the module loaded beside it, kept loaded too. Each input then starts the
// session and its replay from the same module state, as long as every replay
// before it ended as its session did.
#include <dlfcn.h>
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz_host.h"
#include "host/aircraft/aircraft.h"
#include "host/core/host_error.h"
#include "host/core/vocabulary_names.h"
#include "host/panel/panel_file.h"
#include "host/scenario/actions.h"
#include "host/scenario/scenario.h"
#include "host/scenario/scenario_recorder.h"
#include "kestrel/host_vocabulary.h"

using namespace kestrel;
using namespace kestrel::host;

namespace {

// Gauges that open and close no window: the replay's panel stays as laid out.
constexpr const char* panel_name = "recorded.cfg";
constexpr const char* panel_text =
    "[Window00]\n"
    "size_mm=800,400\n"
    "gauge00=Kestrel_Instr!Master_Switch, 0, 0\n"
    "gauge01=Kestrel_Instr!Magnetos_Switch, 60, 0\n"
    "gauge02=Kestrel_Instr!Starter_Knob, 170, 0\n"
    "gauge03=Kestrel_Instr!Throttle_Quadrant, 250, 0\n"
    "gauge04=Kestrel_Instr!Tachometer, 400, 0\n"
    "gauge05=Kestrel_Instr!Airspeed, 600, 0, 150\n"
    "gauge06=Kestrel_Instr!Radio_COM1, 600, 160\n";
constexpr const char* gauges[] = {"Master_Switch",     "Magnetos_Switch", "Starter_Knob",
                                  "Throttle_Quadrant", "Tachometer",      "Airspeed",
                                  "Radio_COM1"};
constexpr std::int32_t tokens[] = {
    token::indicated_airspeed_knots, token::com1_frequency_bcd, token::engine_rpm,
    token::throttle_lever,           token::bus_volts,          token::battery_switch};
constexpr std::int32_t keys[] = {failure_key::airspeed_indicator, failure_key::electrical_avionics,
                                 failure_key::com_radio, failure_key::electrical_panel};
constexpr std::size_t most_actions = 200;
constexpr int most_cycles = 2000;

struct Bytes {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    bool empty() const { return at >= size; }
    std::uint8_t next() { return at < size ? data[at++] : 0; }
};

template <typename T, std::size_t N>
const T& pick(const T (&list)[N], Bytes& bytes) {
    return list[bytes.next() % N];
}

Point point(Bytes& bytes) {
    return {static_cast<std::int32_t>(bytes.next()), static_cast<std::int32_t>(bytes.next()) * 2};
}

double value(Bytes& bytes) {
    const std::uint8_t kind = bytes.next();
    const auto whole = static_cast<std::int16_t>(bytes.next() | (bytes.next() << 8));
    switch (kind % 8) {
    case 0:
        return std::nan("");
    case 1:
        return whole / 7.0;
    case 2:
        return whole * 1e6;
    default:
        return whole;
    }
}

PanelConfig built_in_panel(const std::string& file) {
    std::istringstream text(panel_text);
    return parse_panel(text, file);
}

bool same(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

void require_same(const AxisDisplay& a, const AxisDisplay& b, const std::string& where) {
    fuzz::require(a.driven == b.driven && same(a.value, b.value), where + ": an axis differs");
}

// The replay ends as the session did.
void require_same_state(Host& session, Host& replay, const std::string& scenario) {
    const std::string shown = "\n" + scenario;
    for (const VocabularyEntry& entry : token_entries) {
        const auto token = static_cast<std::int32_t>(entry.number);
        fuzz::require(same(session.variables().get(token), replay.variables().get(token)),
                      "variable " + std::string(entry.name) + " differs after the replay" + shown);
    }
    fuzz::require(session.event_count() == replay.event_count(),
                  "the replay sent another number of events" + shown);
    for (std::uint64_t n = std::max(session.forgotten_events(), replay.forgotten_events());
         n < session.event_count(); ++n)
        fuzz::require(session.event(n).id == replay.event(n).id &&
                          session.event(n).value == replay.event(n).value,
                      "event " + std::to_string(n) + " differs after the replay" + shown);
    fuzz::require(session.instances().size() == replay.instances().size(),
                  "the replay placed other gauges" + shown);
    for (std::size_t g = 0; g < session.instances().size(); ++g) {
        const GaugeInstance& a = *session.instances()[g];
        const GaugeInstance& b = *replay.instances()[g];
        fuzz::require(a.name == b.name && a.elements.size() == b.elements.size(),
                      "the replay placed other gauges" + shown);
        for (std::size_t e = 0; e < a.elements.size(); ++e) {
            const ElementDisplay& x = a.elements[e];
            const ElementDisplay& y = b.elements[e];
            const std::string where = a.name + " element " + std::to_string(e + 1);
            fuzz::require(x.computed == y.computed && x.hidden == y.hidden &&
                              same(x.value, y.value) && same(x.angle, y.angle) &&
                              x.image == y.image && x.text == y.text,
                          where + " shows otherwise after the replay" + shown);
            require_same(x.x, y.x, where + shown);
            require_same(x.y, y.y, where + shown);
            require_same(x.rotation, y.rotation, where + shown);
        }
    }
}

}  // namespace

// The module's copy the replays run on.
std::string replay_module;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::keep_module_loaded();
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("kestrel-replay-module-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path copy = folder / std::filesystem::path(KESTREL_MODULE).filename();
    std::filesystem::copy_file(KESTREL_MODULE, copy,
                               std::filesystem::copy_options::overwrite_existing);
    replay_module = copy.string();
    static void* kept = dlopen(replay_module.c_str(), RTLD_NOW | RTLD_LOCAL);
    fuzz::require(kept != nullptr, "cannot load " + replay_module);
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(std::filesystem::path(replay_module).parent_path(), ignored);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Bytes bytes{data, size};
    Host host(KESTREL_MODULE);
    aircraft::Aircraft aircraft;
    std::optional<PanelLayout> panel;
    ActionContext context{.aircraft = &aircraft, .panel = &panel, .read_panel = built_in_panel};
    ScenarioRecorder recorder;
    std::optional<action::Press> dragging;  // the live panel sends moves only during a drag
    int cycles = 0;
    auto take = [&](const Action& action) {
        const Applied applied = apply(host, action, context);
        recorder.record(action, applied);
        return applied;
    };
    take(action::Panel{panel_name});
    take(action::Update{1});
    for (std::size_t n = 0; n < most_actions && !bytes.empty(); ++n) {
        switch (bytes.next() % 8) {
        case 0: {
            const std::int32_t token = pick(tokens, bytes);
            take(action::Set{.variable = token, .value = value(bytes)});
            break;
        }
        case 1: {
            const std::int32_t key = pick(keys, bytes);
            take(action::Fail{.key = key, .on = (bytes.next() & 1) != 0});
            break;
        }
        case 2: {
            const action::Press press{
                .instance = pick(gauges, bytes),
                .at = point(bytes),
                .button = (bytes.next() & 1) ? ClickFlag::right : ClickFlag::left};
            dragging.reset();
            if (take(press).drags) dragging = press;
            break;
        }
        case 3:
            if (dragging)
                take(action::Move{
                    .instance = dragging->instance, .from = dragging->at, .to = point(bytes)});
            break;
        case 4:
            dragging.reset();
            take(action::Release{});
            break;
        case 5: {
            const int count = 1 + bytes.next() % 12;
            if (cycles + count > most_cycles) break;
            cycles += count;
            take(action::Update{count});
            break;
        }
        case 6:
            dragging.reset();
            take(action::Click{.instance = pick(gauges, bytes), .at = point(bytes)});
            break;
        case 7:
            take(action::Simulate{.on = (bytes.next() & 1) != 0});
            break;
        }
    }
    const std::string scenario = recorder.finish(host);

    Host replay(replay_module);
    ScenarioServices services{.built_in_files = {{panel_name, panel_text}}};
    services.read_files = false;
    std::istringstream script(scenario);
    std::ostringstream errors;
    fuzz::require(run_scenario(script, "recorded.scenario", replay, errors, services),
                  "the recording fails its own replay: " + errors.str() + scenario);
    require_same_state(host, replay, scenario);
    fuzz::check_panel(host);
    return 0;
}
