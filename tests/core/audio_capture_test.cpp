// The cockpit audio the host captures: a sound the module plays is mixed into
// the capture, for as many update cycles as the recording lasts.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "host/core/host.h"
#include "host/core/host_error.h"

namespace kestrel::host {
namespace {

constexpr int playing_lamp = 2;
constexpr int loaded_bytes = 3;
// Below -60 dB: what OpenAL's dither leaves when nothing plays.
constexpr double silence = 0.001;

class AudioCaptureTest : public ::testing::Test {
protected:
    Host host{KESTREL_SOUND_FIXTURE_MODULE};

    const ElementDisplay& element(int number) {
        return host.instance("Click_Sound").elements[static_cast<std::size_t>(number - 1)];
    }
    // The loudest sample over the next `updates` cycles.
    double peak_over(int updates) {
        std::size_t from = host.audio()->frames();
        host.update(updates);
        return host.audio()->peak(from, host.audio()->frames());
    }
};

TEST_F(AudioCaptureTest, AClickIsHeardForTheLengthOfItsRecordingOnly) {
    host.capture_audio(18.0);
    host.place("Click_Sound");
    EXPECT_LT(peak_over(3), silence);
    EXPECT_DOUBLE_EQ(element(loaded_bytes).value, 3828);

    ASSERT_TRUE(host.click("Click_Sound", 5, 5));
    // 3828 bytes of 16-bit mono at 22050 Hz last 0.087 s: the mix of the first
    // cycle after the click (1/18 s) plays part of it, the second the rest.
    EXPECT_GT(peak_over(1), 0.05);
    EXPECT_EQ(element(playing_lamp).image, 1);
    host.update(1);
    EXPECT_EQ(element(playing_lamp).image, 1);
    host.update(1);
    EXPECT_EQ(element(playing_lamp).image, 0);
    EXPECT_LT(peak_over(5), silence);
}

TEST_F(AudioCaptureTest, TheAdpcmRadioClickIsDecodedAndHeard) {
    host.capture_audio();
    host.place("Click_Sound", "30");
    host.update(1);
    EXPECT_DOUBLE_EQ(element(loaded_bytes).value, 4048);  // 1012 stereo 16-bit frames
    host.click("Click_Sound", 5, 5);
    EXPECT_GT(peak_over(1), 0.01);
}

TEST_F(AudioCaptureTest, WithoutACaptureTheGaugeStillPlaysOnTheDefaultDevice) {
    host.place("Click_Sound");
    host.update(1);
    EXPECT_DOUBLE_EQ(element(loaded_bytes).value, 3828) << "ALSOFT_DRIVERS=null must be set";
    host.click("Click_Sound", 5, 5);
    host.update(1);
    EXPECT_EQ(host.audio(), nullptr);
}

TEST_F(AudioCaptureTest, TheCaptureIsWrittenAsAStereoPcmWave) {
    host.capture_audio(10.0);
    host.place("Click_Sound");
    host.click("Click_Sound", 5, 5);
    host.update(4);
    const std::string path = ::testing::TempDir() + "kestrel_capture.wav";
    host.audio()->write_wave(path);
    std::ifstream file(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::remove(path.c_str());
    ASSERT_EQ(bytes.size(), 44u + 4 * 2205 * 4);  // four cycles of 2205 stereo 16-bit frames
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(bytes.substr(36, 4), "data");
    EXPECT_EQ(static_cast<unsigned char>(bytes[22]), 2u);  // channels
}

// The ring keeps the last kept_frames: once the mix has gone round it, the
// frames it wrote over are gone. Their slots now hold the click, mixed a
// ring later; a reader that fell behind must never take it for them.
TEST_F(AudioCaptureTest, AReaderThatFellBehindTheRingGetsNothingOverwritten) {
    AudioCapture& audio = host.capture_audio(18.0);
    host.place("Click_Sound");
    host.update(1);
    const std::string path = ::testing::TempDir() + "kestrel_fallen_behind.wav";
    audio.stream_to(path);  // from frame 0, never drained
    audio.render(AudioCapture::kept_frames - audio.frames());
    ASSERT_TRUE(host.click("Click_Sound", 5, 5));
    host.update(1);
    const std::size_t over = audio.frames() - AudioCapture::kept_frames;
    ASSERT_EQ(audio.first_kept_frame(), over);
    ASSERT_GT(audio.peak(AudioCapture::kept_frames, audio.frames()), 0.05);

    EXPECT_EQ(audio.peak(0, over), 0);
    EXPECT_EQ(audio.peak(0, AudioCapture::kept_frames),
              audio.peak(over, AudioCapture::kept_frames));
    std::size_t nonzero = 0;
    for (std::size_t frame = 0; frame < over; ++frame)
        nonzero += audio.sample(frame, 0) != 0 || audio.sample(frame, 1) != 0;
    EXPECT_EQ(nonzero, 0u);
    try {
        audio.drain();
        ADD_FAILURE() << "the stream took overwritten frames";
    } catch (const HostError& error) {
        EXPECT_EQ(error.what(), path + ": " + std::to_string(over) +
                                    " frames of audio were mixed over before they were written");
    }
    // What the capture writes as a file starts at the oldest frame kept.
    const std::string wave = ::testing::TempDir() + "kestrel_fallen_behind_whole.wav";
    audio.write_wave(wave);
    std::ifstream file(wave, std::ios::binary | std::ios::ate);
    EXPECT_EQ(static_cast<std::size_t>(file.tellg()), 44 + AudioCapture::kept_frames * 4);
    std::remove(wave.c_str());
    std::remove(path.c_str());
}

}  // namespace
}  // namespace kestrel::host
