// What the aircraft tests share: a host with the simulated aircraft attached,
// and readable events in failure messages.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "host/aircraft/aircraft.h"
#include "host/core/host.h"
#include "host/core/vocabulary_names.h"
#include "kestrel/host_vocabulary.h"

namespace kestrel::host {

// An event as the scenario runner shows it: its name=VALUE (0xID).
inline void PrintTo(const SentEvent& event, std::ostream* out) {
    *out << shown_event(event.id, event.value);
}

}  // namespace kestrel::host

namespace kestrel::aircraft_tests {

using host::Host;
using host::SentEvent;
using host::VariableStore;
using host::aircraft::Aircraft;

// The real module on a fresh host, flown by the aircraft from the start. The
// host is declared first so that the aircraft leaves it before it goes.
struct Flight {
    Host host{KESTREL_MODULE};
    Aircraft aircraft;
    Flight() { aircraft.attach(host); }

    double var(std::int32_t token) { return host.variables().get(token); }
    void set(std::int32_t token, double value) { host.variables().set(token, value); }
    const host::ElementDisplay& element(const std::string& gauge, int number) {
        return host.instance(gauge).elements.at(static_cast<std::size_t>(number - 1));
    }
    void click(const std::string& gauge, int x, int y) {
        EXPECT_TRUE(host.click(gauge, x, y)) << gauge << " at " << x << "," << y;
    }
    std::string tooltip(const std::string& gauge, int x, int y) {
        return host.tooltip(gauge, x, y).value_or("(none)");
    }
};

}  // namespace kestrel::aircraft_tests
