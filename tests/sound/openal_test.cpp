// The sound layer on the OpenAL backend, rendered through OpenAL's loopback
// device so that playback is sample-exact: a played click really reaches
// OpenAL and ends after exactly its length, decoded ADPCM plays, volume is
// the source's gain, devices share one output, and the backend lets go of
// everything it holds at tear-down.
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "resource_table.h"
#include "sound/openal/testing.h"
#include "sound/sound.h"
#include "sound/testing.h"

namespace kestrel::sound {
namespace {

namespace al = openal_testing;

// Gives each test one device on a fresh loopback output, with the committed waves in a resource
// table in place of a real module. Time passes only through `render`, so a test decides to the
// frame how far playback has come.
class OpenAlSound : public ::testing::Test {
protected:
    void SetUp() override {
        // Order matters: tear-down drops what an earlier test left, the loopback choice must
        // precede the first device because that opens the output, and the sound flag is restored
        // because a failed load or play leaves it at 0.
        al::tear_down();
        al::use_loopback_device(true);
        testing::reset_sound_enabled();
        test::add_committed_waves(resources);
        window = find_host_window();
        ASSERT_EQ(create_sound_device(window, device), 1);
    }
    void TearDown() override {
        al::tear_down();
        al::use_loopback_device(false);
        testing::reset_sound_enabled();
    }

    SoundBuffer load(std::uint16_t id, std::uint32_t expected_bytes) {
        SoundBuffer buffer;
        // An `EXPECT` is used because GoogleTest's fatal assertions need a function returning
        // void. After a failed load the test therefore goes on with the buffer as the load left
        // it.
        EXPECT_EQ(load_wave_resource(window, device, buffer, id, resources.module()),
                  expected_bytes);
        return buffer;
    }

    // Renders `frames` frames; the rendered stereo samples are returned.
    std::vector<std::int16_t> render(std::uint32_t frames) {
        std::vector<std::int16_t> samples;
        EXPECT_TRUE(al::render(frames, &samples));
        return samples;
    }

    test::ResourceTable resources;
    HostWindow window = nullptr;
    SoundDevice device;
};

int peak(const std::vector<std::int16_t>& samples) {
    int largest = 0;
    // Each sample is widened to int before `abs`, so -32768 gives 32768, which 16 bits could not
    // hold. An empty vector gives 0.
    for (std::int16_t sample : samples) largest = std::max(largest, std::abs(int(sample)));
    return largest;
}

TEST_F(OpenAlSound, APlayedClickPlaysForExactlyItsLength) {
    SoundBuffer click = load(10, 3828);  // 1914 frames at the output's 22050 Hz
    EXPECT_EQ(is_sound_playing(click), 0) << "loaded, not played";
    ASSERT_EQ(play_sound(click), 1);
    EXPECT_EQ(is_sound_playing(click), 1);
    std::vector<std::int16_t> heard = render(1913);
    EXPECT_EQ(is_sound_playing(click), 1);
    EXPECT_GT(peak(heard), 1000) << "the click reaches the output";
    render(1);
    EXPECT_EQ(is_sound_playing(click), 0);
    EXPECT_EQ(peak(render(256)), 0) << "silence after the end";
    EXPECT_EQ(SoundEnabled, 1);
}

TEST_F(OpenAlSound, ACallOutAtHalfTheRatePlaysForTwiceAsManyOutputFrames) {
    SoundBuffer call_out = load(1280, 11322);  // 11322 frames at 11025 Hz
    ASSERT_EQ(play_sound(call_out), 1);
    // At 11025 Hz each source frame lasts two output frames, so the end comes at 22644. The test
    // stops at 22643, sees the sound still playing, and renders the last one.
    render(2 * 11322 - 1);
    EXPECT_EQ(is_sound_playing(call_out), 1);
    render(1);
    EXPECT_EQ(is_sound_playing(call_out), 0);
}

TEST_F(OpenAlSound, TheAdpcmClickPlaysAsSixteenBitPcm) {
    SoundBuffer click = load(30, 4048);  // one block of 1012 stereo frames
    ALint bits = 0, channels = 0, frequency = 0, size = 0;
    // These values are read back from OpenAL itself, so they show what the backend uploaded: 1012
    // frames of two 16-bit channels are 1012 * 4 = 4048 bytes.
    alGetBufferi(al::al_buffer(click), AL_BITS, &bits);
    alGetBufferi(al::al_buffer(click), AL_CHANNELS, &channels);
    alGetBufferi(al::al_buffer(click), AL_FREQUENCY, &frequency);
    alGetBufferi(al::al_buffer(click), AL_SIZE, &size);
    EXPECT_EQ(bits, 16);
    EXPECT_EQ(channels, 2);
    EXPECT_EQ(frequency, 22050);
    EXPECT_EQ(size, 4048);
    ASSERT_EQ(play_sound(click), 1);
    EXPECT_GT(peak(render(1011)), 100);
    EXPECT_EQ(is_sound_playing(click), 1);
    render(1);
    EXPECT_EQ(is_sound_playing(click), 0);
}

// A stereo MS-ADPCM file of `blocks` blocks of 66 frames whose headers use
// every predictor and whose samples and nibbles are pseudo-random, so that
// negative predictions with fractions and clipping occur.
test::ByteVector varied_adpcm_wave(int blocks) {
    constexpr std::uint16_t block_align = 14 + 64;
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 16;
    };
    test::ByteVector data;
    for (int block = 0; block < blocks; ++block) {
        for (int c = 0; c < 2; ++c) data.push_back(std::uint8_t((block + 3 * c) % 7));
        for (int c = 0; c < 2; ++c) test::append_u16(data, std::uint16_t(16 + next() % 3000));
        for (int c = 0; c < 4; ++c) test::append_u16(data, std::uint16_t(next() % 60000 - 30000));
        // Mostly nibbles that shrink the delta, as an encoder's are; one in
        // ten of any size.
        auto nibble = [&] {
            std::uint32_t any = next();
            return std::uint8_t(any % 10 == 0 ? any % 16 : "\x0\x1\x2\x3\xD\xE\xF"[any % 7]);
        };
        for (int n = 0; n < 64; ++n) data.push_back(std::uint8_t(nibble() << 4 | nibble()));
    }
    return test::riff_wave({
        test::chunk("fmt ", test::format_contents({.format_tag = 2,
                                                   .channels = 2,
                                                   .average_bytes_per_second = 26000,
                                                   .block_align = block_align,
                                                   .bits_per_sample = 4},
                                                  test::standard_adpcm_extra(66))),
        test::chunk("data", data),
    });
}

// OpenAL Soft decodes MS-ADPCM itself (AL_SOFT_MSADPCM): played side by side
// through the output with direct channels, its decoding and ours must give
// the same samples.
TEST_F(OpenAlSound, OurAdpcmDecodingMatchesOpenAls) {
    ASSERT_TRUE(alIsExtensionPresent("AL_SOFT_MSADPCM"));
    struct Case {
        const char* name;
        test::ByteVector file;
        std::uint32_t data_bytes;
        ALint samples_per_block;
    };
    const Case cases[] = {
        {"the radio click", test::wave_file(30), 1024, 1012},
        {"every predictor", varied_adpcm_wave(14), 14 * 78, 66},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Whole blocks times frames per block. The click has 1024 / (14 + 1010) = 1 block, so 1012
        // frames; the made file has 1092 / 78 = 14 blocks, so 924 frames.
        const std::uint32_t frames = c.data_bytes / (14 + 2 * (c.samples_per_block - 2) / 2) *
                                     std::uint32_t(c.samples_per_block);
        ALuint buffer = 0, source = 0;
        alGenBuffers(1, &buffer);
        // The block length has to be set before the upload, which uses it to split the data.
        // Otherwise OpenAL would assume its own default length and decode headers as samples.
        alBufferi(buffer, AL_UNPACK_BLOCK_ALIGNMENT_SOFT, c.samples_per_block);
        // The samples are located by counting back from the end of the file. This works because
        // the data chunk comes last and its even size needs no padding byte; a case with chunks
        // after the data would need another way.
        alBufferData(buffer, AL_FORMAT_STEREO_MSADPCM_SOFT,
                     c.file.data() + c.file.size() - c.data_bytes, ALsizei(c.data_bytes), 22050);
        alGenSources(1, &source);
        alSourcei(source, AL_BUFFER, ALint(buffer));
        // Direct channels send left and right straight to the matching outputs, without the
        // virtual speaker mixing that would alter the samples.
        alSourcei(source, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
        ASSERT_EQ(alGetError(), AL_NO_ERROR);
        alSourcePlay(source);
        std::vector<std::int16_t> theirs = render(frames);
        // The source goes first, because OpenAL refuses to delete a buffer that is still attached
        // to one.
        alDeleteSources(1, &source);
        alDeleteBuffers(1, &buffer);

        resources.add(70, c.file);
        // Decoded frames are two 16-bit samples, 4 bytes each: 4048 bytes for the click and 3696
        // for the made file.
        SoundBuffer ours_buffer = load(70, frames * 4);
        // Our source needs the same routing as theirs, set before playing, or the mixing would
        // differ and not just the decoding.
        alSourcei(al::al_source(ours_buffer), AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
        ASSERT_EQ(play_sound(ours_buffer), 1);
        std::vector<std::int16_t> ours = render(frames);
        release_sound_buffer(ours_buffer);

        ASSERT_EQ(ours.size(), theirs.size());
        std::size_t differing = 0;
        // Adds 1 for each unequal sample, so a failure reports a count and not two long vectors.
        for (std::size_t i = 0; i < ours.size(); ++i) differing += ours[i] != theirs[i];
        EXPECT_EQ(differing, 0u) << "of " << ours.size();
        // Two silent renderings would also match, so the result must be audible too.
        EXPECT_GT(peak(ours), 100);
    }
}

TEST_F(OpenAlSound, VolumeIsTheSourceGain) {
    struct Case {
        std::int32_t volume;
        float gain;
    };
    const Case cases[] = {{0, 1.0f},          {-500, 0.5623f},    {-2000, 0.1f},
                          {-10000, 0.00001f}, {-20000, 0.00001f}, {300, 1.0f}};
    SoundBuffer click = load(10, 3828);
    for (const Case& c : cases) {
        ASSERT_EQ(set_sound_volume(click, c.volume), 1);
        ALfloat gain = 0;
        alGetSourcef(al::al_source(click), AL_GAIN, &gain);
        EXPECT_NEAR(gain, c.gain, c.gain * 1e-3) << c.volume;
    }
}

TEST_F(OpenAlSound, VolumeScalesWhatIsHeard) {
    SoundBuffer click = load(10, 3828);
    ASSERT_EQ(play_sound(click), 1);
    // Rendering all 1914 frames also brings the click to its end, so the second play starts over
    // and both peaks come from the same samples.
    const int full = peak(render(1914));
    ASSERT_EQ(set_sound_volume(click, -1204), 1);  // 10^(-1204/2000) = 0.2500
    ASSERT_EQ(play_sound(click), 1);               // a stopped buffer plays from its start
    const int quarter = peak(render(1914));
    // The margin of 2 leaves room for the rounded volume and for rounding to 16 bits.
    EXPECT_NEAR(quarter, full * 0.25, 2.0) << "full " << full;
}

TEST_F(OpenAlSound, PlayingAPlayingBufferDoesNotRestartIt) {
    SoundBuffer click = load(10, 3828);
    ASSERT_EQ(play_sound(click), 1);
    render(1000);
    ASSERT_EQ(play_sound(click), 1);
    // 1000 + 914 = 1914, the click's whole length. Had the second play restarted it, 1000 frames
    // would still be left.
    render(914);
    EXPECT_EQ(is_sound_playing(click), 0);
}

TEST_F(OpenAlSound, ALoopingBufferPlaysOn) {
    SoundBuffer click = load(10, 3828);
    ASSERT_EQ(play_sound(click, 1), 1);
    // This runs through three full passes and five frames into the fourth, where an unlooped click
    // would have stopped long before.
    render(3 * 1914 + 5);
    EXPECT_EQ(is_sound_playing(click), 1);
}

TEST_F(OpenAlSound, DevicesShareOneOutput) {
    SoundDevice more[2];
    // With the fixture's device these make three holders of a single opened output.
    for (SoundDevice& other : more) ASSERT_EQ(create_sound_device(window, other), 1);
    EXPECT_EQ(al::output_opens(), 1);
    EXPECT_EQ(al::devices_held(), 3u);
    EXPECT_NE(more[0].handle, more[1].handle);

    // The devices go in an order other than that of their creation, and the output stays open
    // until the last holder leaves, whichever that is.
    release_sound_device(more[0]);
    release_sound_device(device);
    EXPECT_TRUE(al::output_open());
    release_sound_device(more[1]);
    EXPECT_FALSE(al::output_open()) << "closed with the last device";
    EXPECT_EQ(al::devices_held(), 0u);

    ASSERT_EQ(create_sound_device(window, device), 1);
    // The count of opens goes on across the close, so a device made afterwards shows as the second
    // open.
    EXPECT_EQ(al::output_opens(), 2);
}

TEST_F(OpenAlSound, EachDeviceLoadsAndPlaysOnTheSharedOutput) {
    SoundDevice second;
    ASSERT_EQ(create_sound_device(window, second), 1);
    SoundBuffer first_click = load(10, 3828);
    SoundBuffer second_click;
    // The second wave is longer than the first, so after 1914 frames one has ended while the other
    // plays on.
    ASSERT_EQ(load_wave_resource(window, second, second_click, 20, resources.module()), 10304u);
    ASSERT_EQ(play_sound(first_click), 1);
    ASSERT_EQ(play_sound(second_click), 1);
    render(1914);
    EXPECT_EQ(is_sound_playing(first_click), 0);
    EXPECT_EQ(is_sound_playing(second_click), 1);
}

TEST_F(OpenAlSound, ABufferOutlivingItsDeviceFailsCleanly) {
    SoundBuffer click = load(10, 3828);
    SoundDevice other;
    // The other device keeps the output open, so the play below fails because the buffer's own
    // device is gone and not because the output closed.
    ASSERT_EQ(create_sound_device(window, other), 1);
    release_sound_device(device);
    EXPECT_EQ(al::al_source(click), 0u) << "its sound went with the device";
    // A failed play does more than return 0: it clears the buffer's handle and turns sound off.
    EXPECT_EQ(play_sound(click), 0);
    EXPECT_EQ(click.handle, nullptr);
    EXPECT_EQ(SoundEnabled, 0);
}

TEST_F(OpenAlSound, ReleasingLetsGoOfTheAlObjects) {
    SoundBuffer click = load(10, 3828);
    // The names are noted before the release, since afterwards `click` no longer leads to them.
    const ALuint source = al::al_source(click);
    const ALuint buffer = al::al_buffer(click);
    ASSERT_TRUE(alIsSource(source));
    release_sound_buffer(click);
    // These queries need a current context, so they come before the device, the last holder of the
    // output, is released.
    EXPECT_FALSE(alIsSource(source));
    EXPECT_FALSE(alIsBuffer(buffer));
    EXPECT_EQ(al::buffers_held(), 0u);
    release_sound_device(device);
    EXPECT_FALSE(al::output_open());
}

// With sound off the rules release nothing; the backend's tear-down, which
// also runs when the module is unloaded, still lets go of all of it.
TEST_F(OpenAlSound, TearDownLetsGoOfWhatSoundOffLeftBehind) {
    SoundBuffer click = load(10, 3828);
    SoundBuffer missing;
    // Id 99 is not in the table, so this load fails and turns sound off. The two releases that
    // follow then do nothing, and the counts stay at 1.
    EXPECT_EQ(load_wave_resource(window, device, missing, 99, resources.module()), 0u);
    ASSERT_EQ(SoundEnabled, 0);
    release_sound_buffer(click);
    release_sound_device(device);
    EXPECT_EQ(al::buffers_held(), 1u);
    EXPECT_EQ(al::devices_held(), 1u);
    EXPECT_TRUE(al::output_open());
    al::tear_down();
    EXPECT_EQ(al::buffers_held(), 0u);
    EXPECT_EQ(al::devices_held(), 0u);
    EXPECT_FALSE(al::output_open());
    EXPECT_EQ(alcGetCurrentContext(), nullptr);
}

TEST_F(OpenAlSound, NoWindowMeansNoDevice) {
    SoundDevice windowless;
    // The null window also turns sound off for the layer, while the fixture's device stays held.
    EXPECT_EQ(create_sound_device(nullptr, windowless), 0);
    EXPECT_EQ(windowless.handle, nullptr);
    EXPECT_EQ(al::devices_held(), 1u) << "only the fixture's";
    EXPECT_EQ(SoundEnabled, 0);
}

TEST_F(OpenAlSound, FormatsOpenAlCannotPlayFailTheLoad) {
    const test::ByteVector format = test::format_contents(
        {.average_bytes_per_second = 66150, .block_align = 3, .bits_per_sample = 24});
    resources.add(60, test::riff_wave({test::chunk("fmt ", format),
                                       test::chunk("data", test::ByteVector(30, 0))}));
    SoundBuffer buffer;
    EXPECT_EQ(load_wave_resource(window, device, buffer, 60, resources.module()), 0u);
    EXPECT_EQ(buffer.handle, nullptr);
    EXPECT_EQ(al::buffers_held(), 0u);
    EXPECT_EQ(SoundEnabled, 0);
}

// The default output, not the loopback device: the null driver the tests name.
TEST(OpenAlDefaultOutput, OpensWithTheNullDriver) {
    al::tear_down();
    testing::reset_sound_enabled();
    SoundDevice device;
    ASSERT_EQ(create_sound_device(find_host_window(), device), 1);
    // Only a loopback device can be rendered on demand, so a false result shows that the ordinary
    // output was opened.
    EXPECT_FALSE(al::render(16)) << "not a loopback device";
    release_sound_device(device);
    EXPECT_FALSE(al::output_open());
    al::tear_down();
}

}  // namespace
}  // namespace kestrel::sound
