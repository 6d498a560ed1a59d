// A head's gauge callback and clicks over a sound layer that records its
// calls: what installation, update and removal ask of the sound layer and in
// which order, and what a click plays. The tuning model is compiled into this
// test with the host's services and the sound operations stood in for here.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "gauges/radios/tuning.h"
#include "kestrel/host_vocabulary.h"
#include "module/linkage.h"

// ---- Stand-ins: the host's services table and the sound operations.

extern "C" {
kestrel::ImportEntry ImportTable[2] = {{.identifier = kestrel::import_services_id}, {}};
}

namespace {

std::vector<std::string> calls;  // what the head asked of the host and the sound layer

int window_record;
int device_record;
int buffer_record;

std::int32_t record_event(std::uint32_t event_id, std::uint32_t) {
    calls.push_back("event " + std::to_string(event_id));
    return 1;
}
std::int32_t record_lookup(kestrel::HostVariable* variable) {
    calls.push_back("read " + std::to_string(variable->token));
    variable->current_value = 0x1897;
    return 1;
}
kestrel::HostServices services{.panel_window_toggle = nullptr,
                               .trigger_key_event = record_event,
                               .lookup_var = record_lookup,
                               .execute_calculator_code = nullptr};

}  // namespace

namespace kestrel::sound {
std::int32_t SoundEnabled = 1;
HostWindow find_host_window() {
    calls.push_back("find window");
    return &window_record;
}
int create_sound_device(HostWindow window, SoundDevice& device) {
    calls.push_back(window == &window_record ? "create device" : "create device elsewhere");
    device.handle = &device_record;
    return 1;
}
std::uint32_t load_wave_resource(HostWindow, SoundDevice& device, SoundBuffer& buffer,
                                 std::uint16_t wave_id, ExtraWord module) {
    calls.push_back("load " + std::to_string(wave_id) + " from " + std::to_string(module) +
                    (device.handle == &device_record ? "" : " without a device"));
    buffer.handle = &buffer_record;
    return 4048;
}
int play_sound(SoundBuffer& buffer, std::uint32_t flags) {
    calls.push_back(buffer.handle == &buffer_record ? "play " + std::to_string(flags)
                                                    : "play none");
    return 1;
}
void release_sound_buffer(SoundBuffer& buffer) {
    calls.push_back(buffer.handle == &buffer_record ? "release buffer" : "release no buffer");
    buffer.handle = nullptr;
}
void release_sound_device(SoundDevice& device) {
    calls.push_back(device.handle == &device_record ? "release device" : "release no device");
    device.handle = nullptr;
}
}  // namespace kestrel::sound

namespace kestrel::gauges {
namespace {

using Calls = std::vector<std::string>;

const std::string read_frequency = "read " + std::to_string(token::nav2_frequency_bcd);
std::string sent(std::uint32_t event_id) { return "event " + std::to_string(event_id); }

TuningCache cache;
OneSound sound;

void tone_off() { calls.push_back("first steps"); }

constexpr RadioHead head{
    .power = &radio_power.nav2,
    .cache = &cache,
    .sound = &sound,
    .wave = 30,
    .refresh = refresh_frequency,
    .first_steps = tone_off,
    .token = token::nav2_frequency_bcd,
    .band = &nav_band,
    .whole_up = event::nav2_whole_inc,
    .whole_down = event::nav2_whole_dec,
    .fraction_up = event::nav2_fraction_inc,
    .fraction_down = event::nav2_fraction_dec,
    .off_event = event::nav_tone_off,
};

class HeadLifecycle : public testing::Test {
protected:
    void SetUp() override {
        ImportTable[0].services = &services;
        calls.clear();
        radio_power = RadioPowerFlags{};
        cache = TuningCache{};
        sound = OneSound{};
    }
    Calls take() { return std::exchange(calls, {}); }
};

TEST_F(HeadLifecycle, InstallationSetsUpTheSoundAfterTheFirstStepsAndRemovalReleasesIt) {
    radio_gauge_callback<head>(nullptr, Service::install, 0x5000);
    EXPECT_EQ(take(), (Calls{"first steps", "find window", "create device", "load 30 from 20480"}));
    EXPECT_EQ(sound.module, 0x5000u);

    radio_gauge_callback<head>(nullptr, Service::update, 0);
    EXPECT_EQ(take(), (Calls{read_frequency, read_frequency}));
    EXPECT_EQ(cache.whole_mhz, 118);
    EXPECT_EQ(cache.hundredths, 97);

    for (std::int32_t other : {0, 1, 3, 7, 13, 14, -1}) {
        radio_gauge_callback<head>(nullptr, other, 0x5000);
        EXPECT_EQ(take(), Calls{}) << "service " << other;
    }

    radio_gauge_callback<head>(nullptr, Service::remove, 0);
    EXPECT_EQ(take(), (Calls{"release buffer", "release device"}));
    EXPECT_EQ(sound.buffers[0].handle, nullptr);
    EXPECT_EQ(sound.device.handle, nullptr);
}

// The click plays once, with flags 0, before the head's own extra step.
TEST_F(HeadLifecycle, SwitchingOffClicksBeforeItsExtraStep) {
    radio_gauge_callback<head>(nullptr, Service::install, 0x5000);
    take();
    power_off_click<head>(nullptr, ClickFlag::left);
    EXPECT_EQ(take(), (Calls{"play 0", sent(event::nav_tone_off)}));
    power_off_click<head>(nullptr, ClickFlag::left);
    power_on_click<head>(nullptr, ClickFlag::left);
    EXPECT_EQ(take(), (Calls{"play 0"}));
    tuning_click<head, Tuning::fraction_up>(nullptr, ClickFlag::left);
    EXPECT_EQ(take(), (Calls{read_frequency, sent(event::nav2_fraction_inc)}))
        << "a tuning click plays nothing";
}

// A head placed twice shares one sound: the second installation takes its
// first steps but creates nothing, the first removal releases nothing and
// the click still plays; the last removal releases the buffer, then the
// device; placed again, the head starts over with the handle it is given.
TEST_F(HeadLifecycle, AHeadPlacedTwiceSharesOneSoundUntilItsLastRemoval) {
    radio_gauge_callback<head>(nullptr, Service::install, 0x5000);
    take();
    radio_gauge_callback<head>(nullptr, Service::install, 0x6000);
    EXPECT_EQ(take(), (Calls{"first steps"}));
    EXPECT_EQ(sound.module, 0x5000u) << "the first installation's handle is kept";

    radio_gauge_callback<head>(nullptr, Service::remove, 0);
    EXPECT_EQ(take(), Calls{});
    power_off_click<head>(nullptr, ClickFlag::left);
    EXPECT_EQ(take(), (Calls{"play 0", sent(event::nav_tone_off)}));

    radio_gauge_callback<head>(nullptr, Service::remove, 0);
    EXPECT_EQ(take(), (Calls{"release buffer", "release device"}));
    radio_gauge_callback<head>(nullptr, Service::remove, 0);
    EXPECT_EQ(take(), Calls{}) << "a removal with nothing placed does nothing";

    radio_gauge_callback<head>(nullptr, Service::install, 0x7000);
    EXPECT_EQ(take(), (Calls{"first steps", "find window", "create device", "load 30 from 28672"}));
    power_on_click<head>(nullptr, ClickFlag::left);
    EXPECT_EQ(take(), (Calls{"play 0"}));
}

}  // namespace
}  // namespace kestrel::gauges
