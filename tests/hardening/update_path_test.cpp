// The update path allocates nothing and does no I/O: the full panel (all 93
// gauges, the radio altimeter calling out a descent) is flown through a
// varied stretch of host values once to warm up, then once more while every
// allocation and I/O call on this thread is counted. What is counted is the
// whole of Host::update, the host's refresh and drawing rules as well as the
// module's callbacks: the host keeps its own part free of allocation too, so
// that a count above zero always means a fault.
//
// One library is counted apart: OpenAL Soft, which the module's sound backend
// asks to start a call-out, now and then allocates inside alSourcePlay (it
// refills its pool of voice updates when its mixer thread has not yet given
// them back, as on a loaded machine). That is the platform's sound library at
// work, not code of ours; the count is reported, not held to zero.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "counting_hooks.h"
#include "host/core/host.h"
#include "panel_exercise.h"

namespace {

using namespace kestrel;
using namespace kestrel::host;
using namespace kestrel::hardening;

using descent::radio_height_token;
using descent::supply_voltage_token;
using descent::vertical_speed_token;
constexpr int cycles = 600;

// Every token the panel reads, set for every cycle of the stretch before it
// is flown, so that setting them touches no new entry of the host's store.
struct Stretch {
    std::vector<std::int32_t> tokens;
    std::vector<std::string> named;
    std::vector<std::vector<double>> values;  // [cycle][token, then named]
};

// A descent from 900 m at 5 m/s on a 28 V supply, every other value swinging
// through its range at its own pace, and every 50th cycle a burst of values
// no simulator should give.
Stretch make_stretch(const std::map<std::string, GaugeReads>& reads) {
    std::set<std::int32_t> tokens = {radio_height_token, vertical_speed_token,
                                     supply_voltage_token};
    std::set<std::string> named;
    for (const auto& [gauge, read] : reads) {
        tokens.insert(read.tokens.begin(), read.tokens.end());
        named.insert(read.named.begin(), read.named.end());
    }
    Stretch stretch{.tokens = {tokens.begin(), tokens.end()},
                    .named = {named.begin(), named.end()},
                    .values = {}};
    const double odd[] = {std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::infinity(), -1e300, 4294967296.0};
    for (int cycle = 0; cycle < cycles; ++cycle) {
        std::vector<double> values;
        for (std::int32_t token : stretch.tokens) {
            if (token == radio_height_token) {
                values.push_back(std::fmax(0, 900 - 1.6 * cycle));
            } else if (token == vertical_speed_token) {
                values.push_back(-5 * 256);
            } else if (token == supply_voltage_token) {
                values.push_back(28);
            } else if (cycle % 50 == 49) {
                values.push_back(odd[(cycle / 50 + token) % 4]);
            } else {
                values.push_back(1000 * std::sin(cycle * 0.01 * (1 + token % 7) + token));
            }
        }
        for (std::size_t i = 0; i < stretch.named.size(); ++i)
            values.push_back(30 * std::cos(cycle * 0.02 + static_cast<double>(i)));
        stretch.values.push_back(std::move(values));
    }
    return stretch;
}

// Flies the stretch; with `count`, only the update calls are counted.
Counts fly(Host& host, const Stretch& stretch, bool count) {
    Counts total{};
    for (const std::vector<double>& values : stretch.values) {
        std::size_t i = 0;
        for (std::int32_t token : stretch.tokens) host.variables().set(token, values[i++]);
        for (const std::string& name : stretch.named) host.variables().set_named(name, values[i++]);
        if (!count) {
            host.update();
            continue;
        }
        start_counting();
        host.update();
        const Counts cycle = stop_counting();
        total.allocations += cycle.allocations;
        total.frees += cycle.frees;
        total.sound_library_allocations += cycle.sound_library_allocations;
        total.sound_library_frees += cycle.sound_library_frees;
        total.io_calls += cycle.io_calls;
        if (!total.first_io) total.first_io = cycle.first_io;
    }
    return total;
}

TEST(UpdatePath, TheCountingHooksSeeTheModulesAllocationsAndIo) {
    // A control: what the counting window sees when something does allocate
    // and write, so that a count of zero below means something.
    start_counting();
    std::string* text = new std::string(100, 'x');
    std::FILE* null = std::fopen("/dev/null", "w");
    std::fputs(text->c_str(), null);
    std::fclose(null);
    delete text;
    const Counts counts = stop_counting();
    EXPECT_GE(counts.allocations, 2u);
    EXPECT_GE(counts.frees, 2u);
    EXPECT_GE(counts.io_calls, 2u);

    // Code the host loads binds to the hooks too: a switch's installation
    // decodes its click into the module's vectors and hands it to OpenAL, a
    // placard's installation allocates nothing.
    Host host(KESTREL_MODULE);
    host.place("Take_Off_Placard_VC");
    host.place("Taxi_Light_Switch");
    start_counting();
    host.request("Take_Off_Placard_VC", Service::install);
    const Counts placard = stop_counting();
    start_counting();
    host.request("Taxi_Light_Switch", Service::remove);
    host.request("Taxi_Light_Switch", Service::install);
    const Counts switch_sound = stop_counting();
    EXPECT_EQ(placard.allocations, 0u);
    EXPECT_GT(switch_sound.allocations, 0u);
}

TEST(UpdatePath, TheFullPanelUpdatesWithoutAllocationOrIo) {
    Host host(KESTREL_MODULE);
    const std::map<std::string, GaugeReads> reads = learn_reads(host);
    const Stretch stretch = make_stretch(reads);
    place_catalogue(host);
    ASSERT_EQ(host.instances().size(), 93u);
    ASSERT_TRUE(switch_radio_altimeter_on(host));
    host.update();
    ASSERT_EQ(host.instance("Radio_Alti_Switch").elements.at(1).image, 1) << "switched on";

    fly(host, stretch, false);
    host.request("Radio_Altimeter", Service::reset_memory);
    host.take_events();

    const Counts counts = fly(host, stretch, true);
    EXPECT_EQ(counts.allocations, 0u);
    EXPECT_EQ(counts.frees, 0u);
    if (counts.sound_library_allocations + counts.sound_library_frees > 0)
        std::printf("OpenAL Soft allocated %zu and freed %zu blocks of its own\n",
                    counts.sound_library_allocations, counts.sound_library_frees);
    EXPECT_EQ(counts.io_calls, 0u) << "the first: " << (counts.first_io ? counts.first_io : "");
    EXPECT_EQ(host.stray_service_calls(), 0);
}

}  // namespace
