// The host's own mixer (what the Windows host captures DirectSound with)
// against OpenAL Soft's loopback device, which the Linux capture mixes with:
// the same buffer played the same way gives the same frames, and stops
// playing at the same update.
#include "host/core/sound_mix.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "host/core/audio_capture.h"

namespace kestrel::host {
namespace {

constexpr int rate = AudioCapture::sample_rate;
// Frames mixed at a time: what one update cycle of a 150-a-second host mixes.
constexpr std::size_t chunk = 147;

// How a buffer is played: its format and length, once or looping, at which
// volume; let go of after `released_after` frames (0: kept). Always from its
// start, as the module plays (OpenAL fades in a source started part way,
// over the first frames it renders; the mixer does not).
struct Playing {
    const char* name;
    MixFormat format;
    std::uint32_t frames;
    bool looping = false;
    std::int32_t volume = 0;
    std::size_t released_after = 0;
    std::size_t mixed = 6000;  // frames mixed in all
};

const Playing cases[] = {
    {.name = "mono 16-bit at the capture's rate, once",
     .format = {.channels = 1, .bits = 16, .rate = 22050},
     .frames = 1900},
    {.name = "mono 8-bit at half the rate, once",
     .format = {.channels = 1, .bits = 8, .rate = 11025},
     .frames = 1200},
    {.name = "stereo 16-bit, its channels apart",
     .format = {.channels = 2, .bits = 16, .rate = 22050},
     .frames = 1012},
    {.name = "stereo 8-bit at another rate",
     .format = {.channels = 2, .bits = 8, .rate = 16000},
     .frames = 900},
    {.name = "looped, round the end and on",
     .format = {.channels = 1, .bits = 16, .rate = 22050},
     .frames = 700,
     .looping = true},
    {.name = "looped at half the rate",
     .format = {.channels = 1, .bits = 8, .rate = 11025},
     .frames = 333,
     .looping = true},
    {.name = "quieter by 6 dB",
     .format = {.channels = 1, .bits = 16, .rate = 22050},
     .frames = 1500,
     .volume = -600},
    {.name = "stereo at -20 dB",
     .format = {.channels = 2, .bits = 16, .rate = 22050},
     .frames = 1500,
     .volume = -2000},
    {.name = "let go of while it plays",
     .format = {.channels = 1, .bits = 16, .rate = 22050},
     .frames = 4000,
     .released_after = 1470},
};

// A sound that is never the same twice over a buffer: two sines, the right
// channel another one, near full scale.
std::vector<std::uint8_t> samples(const MixFormat& format, std::uint32_t frames) {
    std::vector<std::uint8_t> bytes;
    for (std::uint32_t i = 0; i < frames; ++i) {
        for (int channel = 0; channel < format.channels; ++channel) {
            const double t = i + 37.0 * channel;
            const double value = 0.6 * std::sin(t * 0.071) + 0.3 * std::sin(t * 0.313 + channel);
            if (format.bits == 8) {
                bytes.push_back(static_cast<std::uint8_t>(128 + std::lround(value * 127)));
            } else {
                const auto sample = static_cast<std::uint16_t>(std::lround(value * 32767));
                bytes.push_back(static_cast<std::uint8_t>(sample & 0xFF));
                bytes.push_back(static_cast<std::uint8_t>(sample >> 8));
            }
        }
    }
    return bytes;
}

// What a mixer made: the frames, and whether the buffer played after each chunk.
struct Mixed {
    std::vector<std::int16_t> frames;
    std::vector<bool> playing;
};

class OpenAlLoopback {
public:
    OpenAlLoopback() {
        auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
            alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        render_ = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(
            alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
        if (!open || !render_) return;
        device_ = open(nullptr);
        const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                     ALC_STEREO_SOFT,
                                     ALC_FORMAT_TYPE_SOFT,
                                     ALC_SHORT_SOFT,
                                     ALC_FREQUENCY,
                                     rate,
                                     0};
        if (device_) context_ = alcCreateContext(device_, attributes);
        previous_ = alcGetCurrentContext();
        if (context_) alcMakeContextCurrent(context_);
    }
    ~OpenAlLoopback() {
        alcMakeContextCurrent(previous_);
        if (context_) alcDestroyContext(context_);
        if (device_) alcCloseDevice(device_);
    }
    bool open() const { return context_ != nullptr; }

    Mixed play(const Playing& playing, const std::vector<std::uint8_t>& bytes) {
        const bool mono = playing.format.channels == 1;
        const ALenum format = playing.format.bits == 8
                                  ? (mono ? AL_FORMAT_MONO8 : AL_FORMAT_STEREO8)
                                  : (mono ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16);
        ALuint buffer = 0, source = 0;
        alGenBuffers(1, &buffer);
        alGenSources(1, &source);
        alBufferData(buffer, format, bytes.data(), static_cast<ALsizei>(bytes.size()),
                     static_cast<ALsizei>(playing.format.rate));
        alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
        alSourcei(source, AL_LOOPING, playing.looping ? AL_TRUE : AL_FALSE);
        alSourcef(source, AL_GAIN, static_cast<ALfloat>(std::pow(10.0, playing.volume / 2000.0)));
        // What the case before left in OpenAL's latency goes out first.
        std::vector<std::int16_t> before(256 * 2);
        render_(device_, before.data(), 256);
        alSourcePlay(source);
        Mixed mixed;
        for (std::size_t done = 0; done < playing.mixed; done += chunk) {
            if (playing.released_after && done == playing.released_after) alSourceStop(source);
            std::vector<std::int16_t> frames(chunk * 2);
            render_(device_, frames.data(), static_cast<ALCsizei>(chunk));
            mixed.frames.insert(mixed.frames.end(), frames.begin(), frames.end());
            ALint state = AL_INITIAL;
            alGetSourcei(source, AL_SOURCE_STATE, &state);
            mixed.playing.push_back(state == AL_PLAYING);
        }
        alDeleteSources(1, &source);
        alDeleteBuffers(1, &buffer);
        EXPECT_EQ(alGetError(), AL_NO_ERROR);
        return mixed;
    }

private:
    LPALCRENDERSAMPLESSOFT render_ = nullptr;
    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    ALCcontext* previous_ = nullptr;
};

Mixed mix(const Playing& playing, const std::vector<std::uint8_t>& bytes) {
    SoundMix mixer(rate);
    MixVoice voice(playing.format, static_cast<std::uint32_t>(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), voice.data());
    voice.set_volume(playing.volume);
    mixer.attach(voice);
    voice.play(playing.looping);
    Mixed mixed;
    for (std::size_t done = 0; done < playing.mixed; done += chunk) {
        if (playing.released_after && done == playing.released_after) mixer.detach(voice);
        std::vector<std::int16_t> frames(chunk * 2);
        mixer.mix(frames.data(), chunk);
        mixed.frames.insert(mixed.frames.end(), frames.begin(), frames.end());
        mixed.playing.push_back(mixer.voices() > 0 && voice.playing());
    }
    return mixed;
}

// The largest difference between OpenAL's frames and the mixer's.
int largest_difference(const Mixed& openal, const Mixed& ours) {
    int largest = 0;
    for (std::size_t i = 0; i < openal.frames.size(); ++i)
        largest = std::max(largest, std::abs(openal.frames[i] - ours.frames[i]));
    return largest;
}

TEST(SoundMixTest, PlaysEachBufferAsOpenAlSoftsLoopbackDeviceDoes) {
    OpenAlLoopback openal;
    ASSERT_TRUE(openal.open()) << "OpenAL Soft has no loopback device";
    for (const Playing& playing : cases) {
        SCOPED_TRACE(playing.name);
        const std::vector<std::uint8_t> bytes = samples(playing.format, playing.frames);
        const Mixed expected = openal.play(playing, bytes);
        const Mixed ours = mix(playing, bytes);
        // OpenAL dithers: a step or two either way.
        EXPECT_LE(largest_difference(expected, ours), 3);
        int loudest = 0;
        for (std::int16_t sample : ours.frames) loudest = std::max(loudest, std::abs(int(sample)));
        EXPECT_GT(loudest, 1000) << "nothing was mixed";
        EXPECT_EQ(ours.playing, expected.playing);
    }
}

}  // namespace
}  // namespace kestrel::host
