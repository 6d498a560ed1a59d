// The order in which an update cycle of the cockpit panel calls into the
// module and reads the host's values: every gauge's update service, every
// element callback, every variable read and calculator code evaluated (the
// host's refreshes and the module's own) and every event sent, as the module
// and the read observer see them. It is held to update_order.txt, recorded
// from the host's update cycle as it stood when the cycle was first laid out
// in a plan, so that the cycle's layout may change and its order never does.
//
// A line of update_order.txt is one gauge's part of one cycle:
//   CYCLE INSTANCE: ITEM...
// where an item is
//   rTOKEN           a variable read (outside braces: the host's refresh)
//   c"CODE"          a calculator code evaluated
//   !EVENT=VALUE     an event sent (hexadecimal id, decimal value)
//   wWINDOW          a panel window toggled
//   sSERVICE{...}    the gauge callback called with that service
//   eN{...}          element N's update callback (eN.x, eN.y, eN.r: an axis's)
// with what the module did inside a call between its braces.
//
// A second test holds the order to the gauges as they are placed, removed
// and arranged.
//
// When the module's gauges change what they read, the test writes what it
// saw as update_order.actual.txt in its working folder (the build's
// tests/core/): once it is checked to be what the gauges now do, it takes
// the place of update_order.txt.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "host/core/host.h"
#include "host/panel/panel_placing.h"
#include "kestrel/host_vocabulary.h"

namespace {

using namespace kestrel;
using namespace kestrel::host;

// What the thunks write to; one recording at a time.
class Recorder {
public:
    explicit Recorder(Host& host) : host_(host) {}

    void cycle(int number) { cycle_ = number; }
    // An item made by the gauge being called now.
    void item(const std::string& text) {
        const GaugeInstance* gauge = host_.calling();
        const std::string name = gauge ? gauge->name : std::string("(none)");
        if (name != line_gauge_ || cycle_ != line_cycle_) {
            if (!line_gauge_.empty()) out_ << '\n';
            out_ << cycle_ << ' ' << name << ':';
            line_gauge_ = name;
            line_cycle_ = cycle_;
        }
        out_ << ' ' << text;
    }
    std::string text() const { return out_.str() + (line_gauge_.empty() ? "" : "\n"); }

private:
    Host& host_;
    std::ostringstream out_;
    int cycle_ = 0;
    int line_cycle_ = -1;
    std::string line_gauge_;
};

Recorder* recorder = nullptr;

// The module's callbacks, each replaced in its record by a thunk that notes
// the call, calls the module's own and notes its end.
std::map<const GaugeHeader*, GaugeCallback> gauge_callbacks;
std::map<std::pair<const Element*, int>, UpdateCallback> element_callbacks;
std::map<const Element*, int> element_numbers;  // as the instance numbers them
const HostServices* module_services = nullptr;  // the host's, which the thunks pass on to

void gauge_thunk(GaugeHeader* gauge, std::int32_t service, ExtraWord extra) {
    recorder->item("s" + std::to_string(service) + "{");
    gauge_callbacks.at(gauge)(gauge, service, extra);
    recorder->item("}");
}

constexpr const char* axis_names[] = {"", ".x", ".y", ".r"};

template <int axis>
double element_thunk(Element* element) {
    recorder->item("e" + std::to_string(element_numbers.at(element)) + axis_names[axis] + "{");
    const double value = element_callbacks.at({element, axis})(element);
    recorder->item("}");
    return value;
}

std::int32_t event_thunk(std::uint32_t id, std::uint32_t value) {
    char text[32];
    std::snprintf(text, sizeof text, "!%X=%u", id, value);
    recorder->item(text);
    return module_services->trigger_key_event(id, value);
}
std::int32_t toggle_thunk(std::int32_t identifier) {
    recorder->item("w" + std::to_string(identifier));
    return module_services->panel_window_toggle(identifier);
}
std::int32_t lookup_thunk(HostVariable* variable) { return module_services->lookup_var(variable); }
std::int32_t code_thunk(const char* code, double* number, void* integer, void* text) {
    return module_services->execute_calculator_code(code, number, integer, text);
}
HostServices recording_services{.panel_window_toggle = toggle_thunk,
                                .trigger_key_event = event_thunk,
                                .lookup_var = lookup_thunk,
                                .execute_calculator_code = code_thunk};

// Each callback slot of an element: its axis number (0 for an element's one
// callback) and the field.
std::vector<std::pair<int, UpdateCallback*>> callback_slots(Element* element) {
    switch (element->kind) {
    case ElementKind::needle:
        return {{0, &reinterpret_cast<NeedleElement*>(element)->callback}};
    case ElementKind::string:
        return {{0, &reinterpret_cast<StringElement*>(element)->callback}};
    case ElementKind::icon:
        return {{0, &reinterpret_cast<IconElement*>(element)->callback}};
    case ElementKind::slider: {
        auto* slider = reinterpret_cast<SliderElement*>(element);
        return {{1, &slider->x.callback}, {2, &slider->y.callback}};
    }
    case ElementKind::moving_image: {
        auto* moving = reinterpret_cast<MovingImageElement*>(element);
        return {{1, &moving->x.callback}, {2, &moving->y.callback}};
    }
    case ElementKind::sprite: {
        auto* sprite = reinterpret_cast<SpriteElement*>(element);
        return {
            {1, &sprite->x.callback}, {2, &sprite->y.callback}, {3, &sprite->rotation.callback}};
    }
    case ElementKind::static_image:
        break;
    }
    return {};
}

UpdateCallback thunk_for(int axis) {
    switch (axis) {
    case 1:
        return element_thunk<1>;
    case 2:
        return element_thunk<2>;
    case 3:
        return element_thunk<3>;
    default:
        return element_thunk<0>;
    }
}

// Puts the thunks in place of every callback of the placed gauges while it
// lasts, and the module's own back after.
class Thunks {
public:
    explicit Thunks(Host& host) : host_(host) {
        for (const auto& gauge : host.instances()) {
            if (gauge->header->callback && !gauge_callbacks.count(gauge->header)) {
                gauge_callbacks[gauge->header] = gauge->header->callback;
                gauge->header->callback = gauge_thunk;
            }
            for (std::size_t n = 0; n < gauge->elements.size(); ++n) {
                Element* element = gauge->elements[n].element;
                if (!element_numbers.emplace(element, static_cast<int>(n + 1)).second) continue;
                for (auto [axis, slot] : callback_slots(element)) {
                    if (!*slot) continue;
                    element_callbacks[{element, axis}] = *slot;
                    slots_.emplace_back(slot, *slot);
                    *slot = thunk_for(axis);
                }
            }
        }
        module_services = host.module().services_entry().services;
        host.module().services_entry().services = &recording_services;
    }
    ~Thunks() {
        host_.module().services_entry().services = const_cast<HostServices*>(module_services);
        for (auto [header, callback] : gauge_callbacks)
            const_cast<GaugeHeader*>(header)->callback = callback;
        for (auto [slot, callback] : slots_) *slot = callback;
        gauge_callbacks.clear();
        element_callbacks.clear();
        element_numbers.clear();
    }
    Thunks(const Thunks&) = delete;
    Thunks& operator=(const Thunks&) = delete;

private:
    Host& host_;
    std::vector<std::pair<UpdateCallback*, UpdateCallback>> slots_;
};

// Every failure key an element of the placed gauges lists.
std::set<std::int32_t> listed_failures(const Host& host) {
    std::set<std::int32_t> keys;
    for (const auto& gauge : host.instances())
        for (const ElementDisplay& display : gauge->elements)
            for (const FailureRecord* record = display.element->failures;
                 record && (record->key || record->action || record->reserved); ++record)
                keys.insert(record->key);
    return keys;
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Five cycles: after installation with nothing set; with every value read so
// far set (the supply on); with other values; with every failure the panel's
// elements list active; and with those failures over.
std::string record_cockpit_cycles() {
    Host host(KESTREL_MODULE);
    PanelLayout layout = load_panel(read_panel_file(KESTREL_COCKPIT_PANEL), host);
    EXPECT_TRUE(layout.diagnostics.empty());
    Recorder record(host);
    recorder = &record;
    const Thunks thunks(host);
    std::set<std::int32_t> tokens;
    std::set<std::string> named;
    host.observe_reads({.variable =
                            [&](std::int32_t token) {
                                tokens.insert(token);
                                record.item("r" + std::to_string(token));
                            },
                        .calculator_code =
                            [&](std::string_view code) {
                                if (auto name = calculator_code_value_name(code))
                                    named.emplace(*name);
                                record.item("c\"" + std::string(code) + "\"");
                            }});
    auto set_values = [&](int step) {
        for (std::int32_t token : tokens) host.variables().set(token, step + token % (13 + step));
        host.variables().set(token::supply_volts, 28);
        int index = 0;
        for (const std::string& name : named) host.variables().set_named(name, step + ++index);
    };
    const std::set<std::int32_t> failures = listed_failures(host);
    for (int cycle = 1; cycle <= 5; ++cycle) {
        if (cycle == 2 || cycle == 3) set_values(cycle);
        for (std::int32_t key : failures) host.set_failure(key, cycle == 4);
        record.cycle(cycle);
        host.update();
    }
    host.observe_reads({});
    recorder = nullptr;
    return record.text();
}

TEST(UpdateOrder, TheCockpitsCyclesCallAndReadInTheRecordedOrder) {
    const std::string seen = record_cockpit_cycles();
    const std::string recorded = read_file(KESTREL_UPDATE_ORDER);
    if (seen == recorded) return;
    std::ofstream("update_order.actual.txt", std::ios::binary) << seen;
    ASSERT_FALSE(recorded.empty()) << "cannot read " << KESTREL_UPDATE_ORDER;
    std::istringstream seen_lines(seen), recorded_lines(recorded);
    std::string seen_line, recorded_line;
    for (int line = 1;; ++line) {
        const bool more_seen = static_cast<bool>(std::getline(seen_lines, seen_line));
        const bool more_recorded = static_cast<bool>(std::getline(recorded_lines, recorded_line));
        if (!more_seen && !more_recorded) break;
        if (seen_line != recorded_line || more_seen != more_recorded) {
            ADD_FAILURE() << "line " << line << " differs (what was seen is in "
                          << "update_order.actual.txt)\nrecorded: " << recorded_line
                          << "\nseen:     " << seen_line;
            break;
        }
    }
}

// The plan the cycle runs through is laid out again whenever a gauge is
// placed, removed or put in another order: after each step every gauge
// placed is updated once, in the order of instances(), each into its own
// displays, and nothing is left of a gauge removed. Every_Kind's instances
// read their sources (the read observer tells which gauge reads);
// Service_Log and Nested_Tree read nothing.
TEST(UpdateOrder, FollowsTheGaugesAsTheyArePlacedRemovedAndArranged) {
    struct Step {
        const char* what;
        void (*act)(Host& host);
    };
    const Step steps[] = {
        {"placed",
         [](Host& host) {
             for (const char* gauge : {"Every_Kind", "Service_Log", "Every_Kind", "Nested_Tree"})
                 host.place(gauge);
         }},
        {"the second removed", [](Host& host) { host.remove("Service_Log"); }},
        {"arranged",
         [](Host& host) {
             const std::vector<std::string> order = {"Nested_Tree", "Every_Kind#2"};
             host.arrange(order);
         }},
        {"a third placed last", [](Host& host) { host.place("Every_Kind"); }},
        {"the last removed", [](Host& host) { host.remove("Every_Kind#3"); }},
        {"the first removed", [](Host& host) { host.remove("Nested_Tree"); }},
        {"one placed after a removal", [](Host& host) { host.place("Service_Log"); }},
    };
    Host host(KESTREL_FIXTURE_MODULE);
    std::vector<std::string> readers;  // the gauges that read, in the order they read
    host.observe_reads({.variable =
                            [&](std::int32_t) {
                                const std::string name = host.calling()->name;
                                if (readers.empty() || readers.back() != name)
                                    readers.push_back(name);
                            },
                        .calculator_code = {}});
    double dial = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act(host);
        std::vector<std::string> expected;
        std::map<std::string, std::uint64_t> updates;
        for (const auto& gauge : host.instances()) {
            if (gauge->header->name == std::string("Every_Kind")) expected.push_back(gauge->name);
            updates[gauge->name] = gauge->updates;
        }
        host.variables().set(10, ++dial);
        readers.clear();
        host.update();
        EXPECT_EQ(readers, expected);
        for (const auto& gauge : host.instances()) {
            SCOPED_TRACE(gauge->name);
            EXPECT_EQ(gauge->updates, updates[gauge->name] + 1);
            for (const ElementDisplay& display : gauge->elements) EXPECT_TRUE(display.computed);
            if (gauge->header->name == std::string("Every_Kind")) {
                EXPECT_EQ(gauge->elements.at(1).value, dial) << "the dial of its own displays";
            }
        }
    }
}

}  // namespace
