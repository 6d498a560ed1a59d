// The real module's sound-using gauges installed through the host on
// DirectSound, their objects seen through the watch (directsound_watch.h):
// a COM radio clicks when its power switch moves (COM2 with the switch click,
// WAVE 10; COM1 with the ADPCM radio click, WAVE 30, decoded to PCM), the
// radio altimeter makes its call-outs 5 dB down, and removal releases every
// buffer and the device.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "directsound_watch.h"
#include "host/core/host.h"
#include "test_window.h"

namespace kestrel::host {
namespace {

using windows_test::PlayWitness;
using windows_test::TestWindow;
using windows_test::watch_direct_sound;
using windows_test::watched_devices;
using windows_test::WatchedDevice;

WAVEFORMATEX format_of(IDirectSoundBuffer* buffer) {
    WAVEFORMATEX format{};
    DWORD written = 0;
    EXPECT_EQ(buffer->GetFormat(&format, sizeof format, &written), DS_OK);
    return format;
}

DWORD size_of(IDirectSoundBuffer* buffer) {
    DSBCAPS caps{};
    caps.dwSize = sizeof caps;
    EXPECT_EQ(buffer->GetCaps(&caps), DS_OK);
    return caps.dwBufferBytes;
}

bool playing(IDirectSoundBuffer* buffer) {
    DWORD status = 0;
    EXPECT_EQ(buffer->GetStatus(&status), DS_OK);
    return (status & DSBSTATUS_PLAYING) != 0;
}

class InstrSound : public ::testing::Test {
protected:
    void SetUp() override {
        host.emplace(KESTREL_MODULE);
        auto module = reinterpret_cast<HMODULE>(host->module().resource_handle());
        ASSERT_TRUE(watch_direct_sound(module)) << "the module does not import DirectSoundCreate";
    }
    // The module lets go of what it still holds before the watch goes.
    void TearDown() override {
        host.reset();
        watched_devices().clear();
    }

    // The device the gauge placed last opened, for the simulator's window.
    WatchedDevice* place(const std::string& gauge,
                         std::optional<std::string> parameters = std::nullopt) {
        const std::size_t before = watched_devices().size();
        host->place(gauge, parameters);
        host->update();
        EXPECT_EQ(watched_devices().size(), before + 1) << gauge << " opened no device";
        if (watched_devices().size() != before + 1) return nullptr;
        WatchedDevice* device = watched_devices().back().get();
        EXPECT_EQ(device->window(), simulator.handle());
        EXPECT_EQ(device->level(), static_cast<DWORD>(DSSCL_NORMAL));
        return device;
    }

    TestWindow simulator{"FS98MAIN", "Kestrel test cockpit"};
    std::optional<Host> host;
};

// Wine's null output plays a click in some 20 ms, which may have ended before
// the buffer is asked: the witness tells whether it was played.
TEST_F(InstrSound, TheComRadiosClickWhenTheirPowerSwitchMoves) {
    struct RadioClick {
        const char* gauge;
        DWORD bytes;
        WORD channels;
    };
    const RadioClick radios[] = {
        {"Radio_COM2", 3828, 1},  // the switch click
        {"Radio_COM1", 4048, 2},  // the ADPCM radio click, decoded
    };
    for (const RadioClick& radio : radios) {
        SCOPED_TRACE(radio.gauge);
        WatchedDevice* device = place(radio.gauge);
        ASSERT_NE(device, nullptr);
        ASSERT_EQ(device->buffers().size(), 1u);
        IDirectSoundBuffer* click = device->buffers().front();
        WAVEFORMATEX format = format_of(click);
        EXPECT_EQ(format.wFormatTag, WAVE_FORMAT_PCM);
        EXPECT_EQ(format.nChannels, radio.channels);
        EXPECT_EQ(format.wBitsPerSample, 16);
        EXPECT_EQ(format.nSamplesPerSec, 22050u);
        EXPECT_EQ(size_of(click), radio.bytes);
        EXPECT_FALSE(playing(click)) << "clicked before the switch moved";

        const PlayWitness witness(click);
        ASSERT_FALSE(witness.played());
        ASSERT_TRUE(host->click(radio.gauge, 10, 80));  // off
        EXPECT_TRUE(witness.played()) << "switching off made no click";

        host->remove(radio.gauge);
        EXPECT_EQ(device->module_references(), 0u) << "the device was not released";
        EXPECT_EQ(device->let_go_of_buffer(0), 0u) << "the click was not released";
    }
}

TEST_F(InstrSound, TheRadioAltimeterMakesItsCallOutsFiveDecibelsDown) {
    WatchedDevice* device = place("Radio_Altimeter", "s1");
    ASSERT_NE(device, nullptr);
    // The decision height's call-out and the twelve heights'.
    ASSERT_EQ(device->buffers().size(), 13u);
    for (IDirectSoundBuffer* callout : device->buffers()) {
        LONG volume = 0;
        ASSERT_EQ(callout->GetVolume(&volume), DS_OK);
        EXPECT_EQ(volume, -500);
        WAVEFORMATEX format = format_of(callout);
        EXPECT_EQ(format.wFormatTag, WAVE_FORMAT_PCM);
        EXPECT_EQ(format.nSamplesPerSec, 11025u);
        EXPECT_EQ(format.wBitsPerSample, 8);
        EXPECT_FALSE(playing(callout));
    }

    host->remove("Radio_Altimeter");
    EXPECT_EQ(device->module_references(), 0u) << "the device was not released";
    for (std::size_t i = 0; i < 13; ++i)
        EXPECT_EQ(device->let_go_of_buffer(i), 0u) << "call-out " << i << " was not released";
}

}  // namespace
}  // namespace kestrel::host
