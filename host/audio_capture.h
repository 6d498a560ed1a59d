// The cockpit audio as the reference host hears it. The capture opens OpenAL
// Soft's loopback device and makes its context the process's current one;
// the module's sound layer plays on the current context when there is one, so
// every click and call-out the gauges play is mixed here. The host advances
// the mix by a fixed number of frames per update cycle, which makes playback
// follow the update cycles exactly: a recording of one second stays playing
// for as many updates as one second holds.
//
// Attach a capture before placing sound-using gauges: a gauge installed
// earlier has opened an output of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kestrel::host {

class AudioCapture {
public:
    static constexpr int sample_rate = 22050;
    static constexpr int channels = 2;

    // Throws HostError when OpenAL's loopback device cannot be opened.
    AudioCapture();
    ~AudioCapture();
    AudioCapture(const AudioCapture&) = delete;
    AudioCapture& operator=(const AudioCapture&) = delete;

    // Mixes `frames` more frames of whatever plays.
    void render(std::size_t frames);

    std::size_t frames() const { return samples_.size() / channels; }
    // Interleaved 16-bit stereo, from the start of the capture.
    const std::vector<std::int16_t>& samples() const { return samples_; }
    // The largest absolute sample between two frame positions, 0 to 1.
    double peak(std::size_t from_frame, std::size_t to_frame) const;

    // Writes the capture as a 16-bit stereo PCM WAVE file; throws HostError.
    void write_wave(const std::string& path) const;

private:
    void* device_ = nullptr;
    void* context_ = nullptr;
    std::vector<std::int16_t> samples_;
    std::vector<std::int16_t> block_;
};

}  // namespace kestrel::host
