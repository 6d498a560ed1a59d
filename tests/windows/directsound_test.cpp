// The sound layer on DirectSound with the WAVE resources of the real module,
// found through its LoadLibrary handle as a gauge finds them (FindResourceEx,
// then mmio over the resource): every carried recording makes a secondary
// buffer of its PCM samples (the ADPCM radio click decoded first), a played
// buffer reports playing until it ends, the call-outs' volume reaches the
// buffer within the device's range, and releasing lets go of each object.
#include <dsound.h>
#include <gtest/gtest.h>
#include <mmsystem.h>
#include <windows.h>

#include <cstring>
#include <vector>

#include "directsound_watch.h"
#include "kestrel/resources.h"
#include "sound/adpcm.h"
#include "sound/sound.h"
#include "sound/testing.h"
#include "sound/wave_reader.h"
#include "test_window.h"
#include "wave_bytes.h"

namespace kestrel::sound {
namespace {

using windows_test::TestWindow;

IDirectSoundBuffer* direct_buffer(const SoundBuffer& buffer) {
    return static_cast<IDirectSoundBuffer*>(buffer.handle);
}

// The format a secondary buffer was made with.
WAVEFORMATEX buffer_format(const SoundBuffer& buffer) {
    WAVEFORMATEX format{};
    DWORD written = 0;
    EXPECT_EQ(direct_buffer(buffer)->GetFormat(&format, sizeof format, &written), DS_OK);
    return format;
}

// Everything a buffer holds, read back through Lock.
std::vector<std::uint8_t> buffer_bytes(const SoundBuffer& buffer) {
    DSBCAPS caps{};
    caps.dwSize = sizeof caps;
    EXPECT_EQ(direct_buffer(buffer)->GetCaps(&caps), DS_OK);
    void* first = nullptr;
    void* second = nullptr;
    DWORD first_size = 0;
    DWORD second_size = 0;
    std::vector<std::uint8_t> bytes;
    if (direct_buffer(buffer)->Lock(0, caps.dwBufferBytes, &first, &first_size, &second,
                                    &second_size, 0) != DS_OK)
        return bytes;
    bytes.assign(static_cast<std::uint8_t*>(first), static_cast<std::uint8_t*>(first) + first_size);
    if (second)
        bytes.insert(bytes.end(), static_cast<std::uint8_t*>(second),
                     static_cast<std::uint8_t*>(second) + second_size);
    direct_buffer(buffer)->Unlock(first, first_size, second, second_size);
    return bytes;
}

// The PCM samples a recording must reach the device as: its data chunk, or
// for MS-ADPCM the 16-bit samples decoded from it.
std::vector<std::uint8_t> expected_samples(std::uint16_t id) {
    const test::ByteVector file = test::wave_file(id);
    std::optional<WaveView> wave = read_wave(file);
    if (!wave) return {};
    if (wave->format.format_tag != wave_tag::ms_adpcm)
        return std::vector<std::uint8_t>(wave->data.begin(), wave->data.end());
    std::optional<AdpcmLayout> layout = read_adpcm_layout(wave->format, wave->format_extra);
    std::vector<std::uint8_t> pcm;
    if (!layout || !decode_adpcm(*layout, wave->data, pcm)) return {};
    return pcm;
}

struct CarriedWave {
    std::uint16_t id;
    std::uint32_t bytes;  // of PCM samples in the buffer
    WORD channels;
    DWORD rate;
    WORD bits;
};

const CarriedWave carried[] = {
    {10, 3828, 1, 22050, 16},   {20, 10304, 1, 22050, 8},  {30, 4048, 2, 22050, 16},
    {1280, 11322, 1, 11025, 8}, {1290, 9944, 1, 11025, 8}, {1300, 10231, 1, 11025, 8},
    {1310, 10021, 1, 11025, 8}, {1320, 9569, 1, 11025, 8}, {1330, 9580, 1, 11025, 8},
    {1340, 9889, 1, 11025, 8},  {1350, 5446, 1, 11025, 8}, {1360, 4465, 1, 11025, 8},
    {1370, 4531, 1, 11025, 8},  {1380, 3273, 1, 11025, 8}, {1390, 5093, 1, 11025, 8},
    {1400, 6096, 1, 11025, 8},
};

class DirectSoundLayer : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(library, nullptr) << "LoadLibrary failed: " << GetLastError();
        testing::reset_sound_enabled();
        window = find_host_window();
        ASSERT_EQ(window, simulator.handle());
        ASSERT_EQ(create_sound_device(window, device), 1);
    }
    void TearDown() override {
        release_sound_device(device);
        testing::reset_sound_enabled();
    }
    ~DirectSoundLayer() override {
        if (library) FreeLibrary(library);
    }

    std::uint32_t load(SoundBuffer& buffer, std::uint16_t id) {
        return load_wave_resource(window, device, buffer, id, module);
    }

    TestWindow simulator{"FS98MAIN", "Kestrel test cockpit"};
    HMODULE library = LoadLibraryA(KESTREL_MODULE);
    ExtraWord module = reinterpret_cast<ExtraWord>(library);
    HostWindow window = nullptr;
    SoundDevice device;
};

TEST_F(DirectSoundLayer, EveryCarriedWaveMakesABufferOfItsPcmSamples) {
    for (const CarriedWave& wave : carried) {
        SCOPED_TRACE("WAVE " + std::to_string(wave.id));
        SoundBuffer buffer;
        ASSERT_EQ(load(buffer, wave.id), wave.bytes);
        ASSERT_NE(buffer.handle, nullptr);
        WAVEFORMATEX format = buffer_format(buffer);
        EXPECT_EQ(format.wFormatTag, WAVE_FORMAT_PCM);
        EXPECT_EQ(format.nChannels, wave.channels);
        EXPECT_EQ(format.nSamplesPerSec, wave.rate);
        EXPECT_EQ(format.wBitsPerSample, wave.bits);
        EXPECT_EQ(format.nBlockAlign, wave.channels * wave.bits / 8);
        EXPECT_EQ(format.nAvgBytesPerSec, wave.rate * format.nBlockAlign);
        EXPECT_EQ(buffer_bytes(buffer), expected_samples(wave.id));
        release_sound_buffer(buffer);
    }
    EXPECT_EQ(SoundEnabled, 1);
}

TEST_F(DirectSoundLayer, BuffersAreMadeWithVolumePanFrequencyAndGlobalFocus) {
    SoundBuffer buffer;
    ASSERT_EQ(load(buffer, 10), 3828u);
    DSBCAPS caps{};
    caps.dwSize = sizeof caps;
    ASSERT_EQ(direct_buffer(buffer)->GetCaps(&caps), DS_OK);
    const DWORD wanted =
        DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN | DSBCAPS_CTRLFREQUENCY | DSBCAPS_GLOBALFOCUS;
    EXPECT_EQ(caps.dwFlags & wanted, wanted);
    EXPECT_EQ(caps.dwBufferBytes, 3828u);
    release_sound_buffer(buffer);
}

// Wine's null output plays faster than real time (this half second in some
// 150 ms), so right after play only what cannot have changed yet is asked: a
// looping buffer is playing; a buffer played once was played (the witness
// tells), and is then waited for.
TEST_F(DirectSoundLayer, APlayedBufferIsPlayingUntilItsEndOnce) {
    SoundBuffer buffer;
    ASSERT_EQ(load(buffer, 1280), 11322u);
    EXPECT_EQ(is_sound_playing(buffer), 0);
    DWORD status = 0;
    ASSERT_EQ(play_sound(buffer, DSBPLAY_LOOPING), 1);
    EXPECT_EQ(is_sound_playing(buffer), 1);
    ASSERT_EQ(direct_buffer(buffer)->GetStatus(&status), DS_OK);
    EXPECT_EQ(status & DSBSTATUS_LOOPING, static_cast<DWORD>(DSBSTATUS_LOOPING));
    ASSERT_EQ(direct_buffer(buffer)->Stop(), DS_OK);
    EXPECT_EQ(is_sound_playing(buffer), 0);

    const windows_test::PlayWitness witness(direct_buffer(buffer));
    ASSERT_FALSE(witness.played());
    ASSERT_EQ(play_sound(buffer), 1);
    EXPECT_TRUE(witness.played());
    ASSERT_EQ(direct_buffer(buffer)->GetStatus(&status), DS_OK);
    EXPECT_EQ(status & DSBSTATUS_LOOPING, 0u) << "played in a loop";
    const ULONGLONG give_up = GetTickCount64() + 60000;
    while (is_sound_playing(buffer) == 1 && GetTickCount64() < give_up) Sleep(5);
    EXPECT_EQ(is_sound_playing(buffer), 0) << "still playing after a minute";
    EXPECT_EQ(SoundEnabled, 1);
    release_sound_buffer(buffer);
}

TEST_F(DirectSoundLayer, VolumeReachesTheBufferWithinTheDeviceRange) {
    struct VolumeCase {
        std::int32_t asked;
        LONG set;
    };
    const VolumeCase cases[] = {
        {-2500, -2500}, {0, 0}, {-10000, -10000}, {-20000, -10000}, {600, 0}, {-1, -1},
    };
    SoundBuffer callout;
    ASSERT_EQ(load(callout, 1290), 9944u);
    for (const VolumeCase& volume : cases) {
        SCOPED_TRACE("volume " + std::to_string(volume.asked));
        ASSERT_EQ(set_sound_volume(callout, volume.asked), 1);
        LONG now = 1;
        ASSERT_EQ(direct_buffer(callout)->GetVolume(&now), DS_OK);
        EXPECT_EQ(now, volume.set);
    }
    EXPECT_EQ(SoundEnabled, 1);
    release_sound_buffer(callout);
}

// The test keeps a reference of its own to each object: once the layer has
// released its reference, giving back the test's own leaves nothing.
TEST_F(DirectSoundLayer, ReleasingLetsGoOfTheBufferAndTheDevice) {
    SoundBuffer buffer;
    ASSERT_EQ(load(buffer, 30), 4048u);
    IDirectSoundBuffer* held_buffer = direct_buffer(buffer);
    held_buffer->AddRef();
    release_sound_buffer(buffer);
    EXPECT_EQ(buffer.handle, nullptr);
    EXPECT_EQ(held_buffer->Release(), 0u);

    auto* held_device = static_cast<IDirectSound*>(device.handle);
    held_device->AddRef();
    release_sound_device(device);
    EXPECT_EQ(device.handle, nullptr);
    EXPECT_EQ(held_device->Release(), 0u);
    EXPECT_EQ(SoundEnabled, 1);
}

TEST_F(DirectSoundLayer, AWaveTheModuleDoesNotCarrySwitchesSoundOff) {
    SoundBuffer buffer;
    EXPECT_EQ(load(buffer, 11), 0u);
    EXPECT_EQ(buffer.handle, nullptr);
    EXPECT_EQ(SoundEnabled, 0);
    SoundBuffer click;
    EXPECT_EQ(load(click, 10), 0u) << "loaded while sound is off";
}

}  // namespace
}  // namespace kestrel::sound
