// A sound-using gauge installed through the host on DirectSound: Click_Sound
// of the test module (tests/core/sound_fixture) opens a device for the
// simulator's window at installation, loads the WAVE its parameter names into
// a PCM buffer (the ADPCM radio click decoded first), plays it on a click and
// releases buffer and device at removal. The module's DirectSound objects are
// seen through the watch (directsound_watch.h).
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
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

constexpr int playing_lamp = 2;
constexpr int loaded_bytes = 3;

struct GaugeWave {
    const char* what;
    const char* parameters;  // the WAVE id
    double bytes;            // of PCM samples
    WORD channels;
    DWORD rate;
    WORD bits;
};

void PrintTo(const GaugeWave& wave, std::ostream* out) { *out << wave.what; }

const GaugeWave gauge_waves[] = {
    {"switch click", "10", 3828, 1, 22050, 16},
    {"ADPCM radio click", "30", 4048, 2, 22050, 16},
    {"call-out", "1280", 11322, 1, 11025, 8},
};

class ModuleSound : public ::testing::TestWithParam<GaugeWave> {
protected:
    void SetUp() override {
        host.emplace(KESTREL_SOUND_FIXTURE_MODULE);
        auto module = reinterpret_cast<HMODULE>(host->module().resource_handle());
        ASSERT_TRUE(watch_direct_sound(module)) << "the module does not import DirectSoundCreate";
        host->place("Click_Sound", std::string(GetParam().parameters));
        host->update();
        ASSERT_EQ(watched_devices().size(), 1u);
        device = watched_devices().front().get();
        ASSERT_EQ(device->buffers().size(), 1u);
        buffer = device->buffers().front();
    }
    // The module lets go of what it still holds before the watch goes.
    void TearDown() override {
        host.reset();
        watched_devices().clear();
    }

    const ElementDisplay& element(int number) {
        return host->instance("Click_Sound").elements.at(static_cast<std::size_t>(number - 1));
    }
    DWORD status() {
        DWORD word = 0;
        EXPECT_EQ(buffer->GetStatus(&word), DS_OK);
        return word;
    }

    TestWindow simulator{"FS98MAIN", "Kestrel test cockpit"};
    std::optional<Host> host;
    WatchedDevice* device = nullptr;
    IDirectSoundBuffer* buffer = nullptr;
};

TEST_P(ModuleSound, InstallationLoadsTheWaveIntoAPcmBufferForTheSimulatorsWindow) {
    EXPECT_EQ(device->window(), simulator.handle());
    EXPECT_EQ(device->level(), static_cast<DWORD>(DSSCL_NORMAL));
    EXPECT_EQ(device->module_references(), 1u);
    EXPECT_DOUBLE_EQ(element(loaded_bytes).value, GetParam().bytes);
    WAVEFORMATEX format{};
    DWORD written = 0;
    ASSERT_EQ(buffer->GetFormat(&format, sizeof format, &written), DS_OK);
    EXPECT_EQ(format.wFormatTag, WAVE_FORMAT_PCM);
    EXPECT_EQ(format.nChannels, GetParam().channels);
    EXPECT_EQ(format.nSamplesPerSec, GetParam().rate);
    EXPECT_EQ(format.wBitsPerSample, GetParam().bits);
    DSBCAPS caps{};
    caps.dwSize = sizeof caps;
    ASSERT_EQ(buffer->GetCaps(&caps), DS_OK);
    EXPECT_EQ(caps.dwBufferBytes, GetParam().bytes);
    EXPECT_EQ(status() & DSBSTATUS_PLAYING, 0u) << "playing before any click";
}

// Wine's null output plays faster than real time (a click lasts some 20 ms):
// the click may have ended before the buffer is asked, so the witness tells
// whether it was played, and the buffer is then waited for.
TEST_P(ModuleSound, AClickPlaysTheBufferOnceToItsEnd) {
    EXPECT_EQ(element(playing_lamp).image, 0);
    const PlayWitness witness(buffer);
    ASSERT_FALSE(witness.played());
    ASSERT_TRUE(host->click("Click_Sound", 5, 5));
    EXPECT_TRUE(witness.played()) << "the click played nothing";
    EXPECT_EQ(status() & DSBSTATUS_LOOPING, 0u) << "played in a loop";
    const ULONGLONG give_up = GetTickCount64() + 60000;
    while ((status() & DSBSTATUS_PLAYING) && GetTickCount64() < give_up) Sleep(5);
    EXPECT_EQ(status() & DSBSTATUS_PLAYING, 0u) << "still playing after a minute";
    host->update();
    EXPECT_EQ(element(playing_lamp).image, 0);
    EXPECT_EQ(device->module_references(), 1u);
}

TEST_P(ModuleSound, RemovalReleasesTheBufferAndTheDevice) {
    ASSERT_TRUE(host->click("Click_Sound", 5, 5));
    host->remove("Click_Sound");
    EXPECT_EQ(device->module_references(), 0u);
    EXPECT_EQ(device->let_go_of_buffer(0), 0u) << "the module still holds its buffer";
}

INSTANTIATE_TEST_SUITE_P(Waves, ModuleSound, ::testing::ValuesIn(gauge_waves),
                         [](const ::testing::TestParamInfo<GaugeWave>& info) {
                             return "Wave" + std::string(info.param.parameters);
                         });

}  // namespace
}  // namespace kestrel::host
