// What one update cycle of the cockpit costs, each figure beside a baseline
// measured in the same run:
//
//   PanelUpdate/host          one update cycle of the full 93-gauge panel
//                             (Host::update: the host's refresh of every
//                             element's variables, the module's callbacks and
//                             the host's drawing rules)
//   PanelUpdate/callbacks     the module's callbacks alone: every gauge's update
//                             service and every element callback, their own
//                             lookups answered from a flat table
//   PanelUpdate/bare_refresh  the host refreshing, with no module code, the
//                             same variables a cycle refreshes, each looked up
//                             by its token through the module's service
//   PanelUpdate/map_lookups   the fixed baseline: one std::map<int32_t, double>
//                             lookup per variable a cycle reads, the same
//                             variables, as the host's store once answered
//                             them; it measures the machine, not the host
#include "update_cycle_benchmarks.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/core/host.h"
#include "kestrel/host_vocabulary.h"

namespace kestrel::bench {
namespace {

using namespace kestrel::host;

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
        for (GaugeHeader* gauge : host.module().gauges())
            host.place(gauge->name, parameters_for(gauge->name));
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
    std::size_t elements = 0;
    for (const auto& gauge : panel.host.instances()) elements += gauge->elements.size();
    state.counters["elements"] = static_cast<double>(elements);
    // The variables a cycle as timed reads (the host's refreshes and the
    // module's own lookups, token 0 aside): what the baselines read.
    std::size_t reads = 0;
    panel.host.observe_reads({.variable = [&](std::int32_t) { ++reads; }, .calculator_code = {}});
    panel.host.update();
    panel.host.observe_reads({});
    state.counters["reads"] = static_cast<double>(reads);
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

// The same refreshes as bare_refresh, each answered by a std::map holding
// the values the panel's store holds.
void panel_update_map_lookups(benchmark::State& state) {
    FullPanel panel;
    std::map<std::int32_t, double> values;
    for (std::int32_t token : panel.refreshed) values[token] = panel.host.variables().get(token);
    values[token::supply_volts] = panel.host.variables().get(token::supply_volts);
    for (auto _ : state) {
        for (std::int32_t token : panel.refreshed) {
            HostVariable variable{.token = token};
            variable.previous_value = variable.current_value;
            auto found = values.find(variable.token);
            variable.current_value = found == values.end() ? 0.0 : found->second;
            benchmark::DoNotOptimize(variable.current_value);
        }
    }
    state.counters["refreshes"] = static_cast<double>(panel.refreshed.size());
}

}  // namespace

std::vector<std::pair<std::string, std::string>> register_update_cycle_benchmarks() {
    benchmark::RegisterBenchmark("PanelUpdate/host", panel_update_host)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("PanelUpdate/callbacks", panel_update_callbacks)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("PanelUpdate/bare_refresh", panel_update_bare_refresh)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("PanelUpdate/map_lookups", panel_update_map_lookups)
        ->Unit(benchmark::kMicrosecond);
    return {
        {"PanelUpdate/host", "PanelUpdate/map_lookups"},
        {"PanelUpdate/callbacks", "PanelUpdate/map_lookups"},
        {"PanelUpdate/bare_refresh", "PanelUpdate/map_lookups"},
        {"PanelUpdate/host", "PanelUpdate/bare_refresh"},
    };
}

}  // namespace kestrel::bench
