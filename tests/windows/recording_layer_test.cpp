// The Windows host's recording layer over DirectSound on a small buffer: what
// the calls the module's sound layer makes do to the mix, with DirectSound's
// own device behind the layer and without one (no sound driver).
#include <dsound.h>
#include <gtest/gtest.h>
#include <mmsystem.h>
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "host/core/direct_sound_layer.h"
#include "host/core/sound_mix.h"

namespace kestrel::host {
namespace {

constexpr DWORD buffer_flags =
    DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN | DSBCAPS_CTRLFREQUENCY | DSBCAPS_GLOBALFOCUS;
constexpr int rate = 22050;
constexpr std::int16_t level = 16000;
// A mono sample of `level` as the mix gives it to each channel.
const int mono_level = static_cast<int>(std::lround(level * SoundMix::mono_gain));

// A device of the layer playing into a mix of its own, one buffer of
// `frames` frames of `left` (and `right` when stereo) written on it as the
// module writes it: lock the whole buffer, copy, unlock.
class Rig {
public:
    Rig(bool forward, std::uint16_t channels, DWORD frames, std::int16_t left = level,
        std::int16_t right = 0) {
        void* made = nullptr;
        created = direct_sound_create(nullptr, &made, nullptr, forward);
        device = static_cast<IDirectSound*>(made);
        if (!device) return;
        device->SetCooperativeLevel(nullptr, DSSCL_NORMAL);
        WAVEFORMATEX format{.wFormatTag = WAVE_FORMAT_PCM,
                            .nChannels = channels,
                            .nSamplesPerSec = rate,
                            .nAvgBytesPerSec = DWORD(rate * 2 * channels),
                            .nBlockAlign = WORD(2 * channels),
                            .wBitsPerSample = 16,
                            .cbSize = 0};
        DSBUFFERDESC description{};
        description.dwSize = sizeof description;
        description.dwFlags = buffer_flags;
        description.dwBufferBytes = frames * format.nBlockAlign;
        description.lpwfxFormat = &format;
        if (FAILED(device->CreateSoundBuffer(&description, &buffer, nullptr))) return;
        std::vector<std::int16_t> samples;
        for (DWORD i = 0; i < frames; ++i) {
            samples.push_back(left);
            if (channels == 2) samples.push_back(right);
        }
        void* first = nullptr;
        void* second = nullptr;
        DWORD first_size = 0, second_size = 0;
        written = SUCCEEDED(buffer->Lock(0, description.dwBufferBytes, &first, &first_size, &second,
                                         &second_size, 0)) &&
                  first_size == description.dwBufferBytes;
        if (written) std::memcpy(first, samples.data(), first_size);
        written = written && SUCCEEDED(buffer->Unlock(first, first_size, second, second_size));
    }
    ~Rig() {
        if (buffer) buffer->Release();
        if (device) device->Release();
    }

    // Mixes the next `frames` frames, kept in `heard`.
    void mix(std::size_t frames) {
        std::vector<std::int16_t> out(frames * 2);
        sound->mix(out.data(), frames);
        heard.insert(heard.end(), out.begin(), out.end());
    }
    // How many frames from the one mixed at `from` on hold exactly (left,
    // right), when only silence follows them to the end of what was heard;
    // 0 otherwise. The mix gives a frame out latency_frames after mixing it.
    std::size_t frames_from(std::size_t from, int left, int right) const {
        std::size_t at = (from + SoundMix::latency_frames) * 2;
        std::size_t count = 0;
        for (; at + 1 < heard.size() && heard[at] == left && heard[at + 1] == right; at += 2)
            ++count;
        for (; at < heard.size(); ++at)
            if (heard[at] != 0) return 0;
        return count;
    }
    DWORD status() {
        DWORD word = 0xFFFF;
        EXPECT_EQ(buffer->GetStatus(&word), DS_OK);
        return word;
    }

    std::shared_ptr<SoundMix> sound = std::make_shared<SoundMix>(rate);
    DirectSoundRecording recording{sound};
    long created = E_FAIL;
    IDirectSound* device = nullptr;
    IDirectSoundBuffer* buffer = nullptr;
    bool written = false;
    std::vector<std::int16_t> heard;
};

class RecordingLayerTest : public ::testing::TestWithParam<bool> {};

TEST_P(RecordingLayerTest, ABufferPlayedOnceIsMixedForItsLengthThenStops) {
    Rig rig(GetParam(), 1, 441);
    ASSERT_EQ(rig.created, DS_OK);
    ASSERT_TRUE(rig.written);
    rig.mix(300);
    ASSERT_EQ(rig.buffer->Play(0, 0, 0), DS_OK);
    EXPECT_EQ(rig.status(), DWORD(DSBSTATUS_PLAYING));
    rig.mix(400);
    EXPECT_EQ(rig.status(), DWORD(DSBSTATUS_PLAYING)) << "41 frames are left";
    rig.mix(200);
    EXPECT_EQ(rig.status(), 0u);
    const std::size_t before_play = (300 + SoundMix::latency_frames) * 2;
    EXPECT_TRUE(std::all_of(rig.heard.begin(), rig.heard.begin() + before_play,
                            [](std::int16_t sample) { return sample == 0; }))
        << "nothing plays before Play";
    EXPECT_EQ(rig.frames_from(300, mono_level, mono_level), 441u);
    // Played again, from the start.
    ASSERT_EQ(rig.buffer->Play(0, 0, 0), DS_OK);
    rig.mix(500);
    EXPECT_EQ(rig.frames_from(900, mono_level, mono_level), 441u);
}

TEST_P(RecordingLayerTest, ALoopedBufferGoesOnPastItsEnd) {
    Rig rig(GetParam(), 1, 100);
    ASSERT_TRUE(rig.written);
    ASSERT_EQ(rig.buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    rig.mix(1000 + SoundMix::latency_frames);
    EXPECT_EQ(rig.frames_from(0, mono_level, mono_level), 1000u);
    EXPECT_EQ(rig.status(), DWORD(DSBSTATUS_PLAYING | DSBSTATUS_LOOPING));
}

// Volume in hundredths of a decibel; a mono buffer in the middle, a stereo
// one's channels apart.
TEST_P(RecordingLayerTest, VolumeAndChannelsReachTheMix) {
    struct Case {
        const char* name;
        std::uint16_t channels;
        std::int16_t left, right;
        LONG volume;
        int mixed_left, mixed_right;
    };
    const int mono_at_6_db =
        static_cast<int>(std::lround(level * SoundMix::mono_gain * std::pow(10.0, -0.3)));
    const Case cases[] = {
        {"mono at full volume", 1, level, 0, 0, mono_level, mono_level},
        {"mono 6 dB down", 1, level, 0, -600, mono_at_6_db, mono_at_6_db},
        {"mono silenced", 1, level, 0, DSBVOLUME_MIN, 0, 0},
        {"stereo at full volume", 2, 12000, -6000, 0, 12000, -6000},
        {"stereo 20 dB down", 2, 12000, -6000, -2000, 1200, -600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig(GetParam(), c.channels, 200, c.left, c.right);
        ASSERT_TRUE(rig.written);
        ASSERT_EQ(rig.buffer->SetVolume(c.volume), DS_OK);
        ASSERT_EQ(rig.buffer->Play(0, 0, 0), DS_OK);
        rig.mix(300);
        // Silenced, it is silence to the end of what was heard.
        const std::size_t frames =
            c.mixed_left || c.mixed_right ? 200 : 300 - SoundMix::latency_frames;
        EXPECT_EQ(rig.frames_from(0, c.mixed_left, c.mixed_right), frames);
    }
    Rig rig(GetParam(), 1, 200);
    EXPECT_EQ(rig.buffer->SetVolume(1), DSERR_INVALIDPARAM);
    EXPECT_EQ(rig.buffer->SetVolume(DSBVOLUME_MIN - 1), DSERR_INVALIDPARAM);
}

TEST_P(RecordingLayerTest, PlayStartsWhereThePositionWasSet) {
    Rig rig(GetParam(), 1, 441);
    ASSERT_TRUE(rig.written);
    ASSERT_EQ(rig.buffer->SetCurrentPosition(201 * 2 + 1), DS_OK);  // inside frame 201
    ASSERT_EQ(rig.buffer->Play(0, 0, 0), DS_OK);
    rig.mix(300);
    EXPECT_EQ(rig.frames_from(0, mono_level, mono_level), 240u);
    EXPECT_EQ(rig.buffer->SetCurrentPosition(441 * 2), DSERR_INVALIDPARAM);
}

// Releasing the buffer, or the device under it, silences it at once; a
// buffer whose device is gone takes no call.
TEST_P(RecordingLayerTest, WhatIsReleasedIsHeardNoMore) {
    for (bool device_first : {false, true}) {
        Rig rig(GetParam(), 1, 441);
        ASSERT_TRUE(rig.written);
        ASSERT_EQ(rig.buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
        rig.mix(100);
        if (device_first) {
            rig.device->Release();
            rig.device = nullptr;
            DWORD status = 0;
            EXPECT_NE(rig.buffer->GetStatus(&status), DS_OK);
            EXPECT_NE(rig.buffer->Play(0, 0, 0), DS_OK);
        } else {
            rig.buffer->Release();
            rig.buffer = nullptr;
        }
        EXPECT_EQ(rig.sound->voices(), 0u);
        rig.mix(500);
        // What was mixed before is heard; then nothing.
        EXPECT_EQ(rig.frames_from(0, mono_level, mono_level), 100u);
    }
}

// What the module's sound layer never makes: a buffer the mixer cannot play.
TEST_P(RecordingLayerTest, BuffersOutsideWhatTheMixerPlaysAreRefused) {
    Rig rig(GetParam(), 1, 4);
    ASSERT_TRUE(rig.device);
    WAVEFORMATEX format{.wFormatTag = WAVE_FORMAT_PCM,
                        .nChannels = 1,
                        .nSamplesPerSec = rate,
                        .nAvgBytesPerSec = rate * 3,
                        .nBlockAlign = 3,
                        .wBitsPerSample = 24,
                        .cbSize = 0};
    DSBUFFERDESC description{};
    description.dwSize = sizeof description;
    description.dwFlags = buffer_flags;
    description.dwBufferBytes = 300;
    description.lpwfxFormat = &format;
    IDirectSoundBuffer* buffer = nullptr;
    EXPECT_FALSE(SUCCEEDED(rig.device->CreateSoundBuffer(&description, &buffer, nullptr)));
    EXPECT_EQ(buffer, nullptr);
    format = {.wFormatTag = WAVE_FORMAT_PCM,
              .nChannels = 1,
              .nSamplesPerSec = rate,
              .nAvgBytesPerSec = rate * 2,
              .nBlockAlign = 2,
              .wBitsPerSample = 16,
              .cbSize = 0};
    description.dwBufferBytes = 2;  // under DirectSound's least
    EXPECT_EQ(rig.device->CreateSoundBuffer(&description, &buffer, nullptr), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(rig.sound->voices(), 1u);
}

INSTANTIATE_TEST_SUITE_P(OverDirectSoundAndWithoutIt, RecordingLayerTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "OverDirectSound" : "WithoutADevice";
                         });

// A device made while no recording lives is DirectSound's own.
TEST(RecordingLayer, WithoutARecordingTheDeviceIsDirectSoundsOwn) {
    void* made = nullptr;
    EXPECT_EQ(direct_sound_create(nullptr, &made, nullptr, false), DSERR_NODRIVER);
    EXPECT_EQ(made, nullptr);
    ASSERT_EQ(recording_mix(), nullptr);
    ASSERT_EQ(direct_sound_create(nullptr, &made, nullptr, true), DS_OK);
    auto* device = static_cast<IDirectSound*>(made);
    DSCAPS caps{};
    caps.dwSize = sizeof caps;
    EXPECT_EQ(device->GetCaps(&caps), DS_OK) << "the layer's device takes no GetCaps";
    device->Release();
}

}  // namespace
}  // namespace kestrel::host
