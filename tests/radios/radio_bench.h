// What the radio head tests share: a bench that loads the module afresh, and
// short ways to read what a head drew and sent. Only one bench may live at a
// time: two hosts at once share one loaded module and its state.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/host.h"
#include "kestrel/host_vocabulary.h"

namespace kestrel::radio_tests {

using host::ElementDisplay;
using host::Host;
using host::SentEvent;
using Events = std::vector<SentEvent>;

// Events of value 0, in order.
inline Events sent(std::initializer_list<std::uint32_t> ids) {
    Events events;
    for (std::uint32_t id : ids) events.push_back({.id = id, .value = 0});
    return events;
}

// The loudest sample below this is silence (what OpenAL's dither leaves);
// a click is heard well above it.
inline constexpr double silence = 0.001;

struct Point {
    int x, y;
};

struct Bench {
    Host host{KESTREL_MODULE};

    // Places a head and runs one update; what installation sent is dropped.
    void place(std::string_view gauge) {
        host.place(gauge);
        host.update();
        host.take_events();
    }

    const ElementDisplay& element(std::string_view gauge, int number) {
        return host.instance(gauge).elements.at(static_cast<std::size_t>(number - 1));
    }
    // The value a digit drum shows: its y axis.
    double drum(std::string_view gauge, int number) { return element(gauge, number).y.value; }

    // The events one click sent.
    Events click(std::string_view gauge, Point at) {
        EXPECT_TRUE(host.click(gauge, at.x, at.y)) << gauge << " at " << at.x << "," << at.y;
        return host.take_events();
    }

    std::string tooltip(std::string_view gauge, Point at) {
        return host.tooltip(gauge, at.x, at.y).value_or("(none)");
    }

    // Captures the cockpit audio from now on, 18 updates a second; before any
    // head is placed.
    void listen() { host.capture_audio(18.0); }
    // The loudest sample mixed over the next `updates` update cycles.
    double heard_over(int updates) {
        const std::size_t from = host.audio()->frames();
        host.update(updates);
        return host.audio()->peak(from, host.audio()->frames());
    }
};

}  // namespace kestrel::radio_tests
