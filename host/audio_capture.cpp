// The cockpit audio capture over OpenAL Soft's loopback device. The Windows
// build of the host has no capture: constructing one throws there.
#include "host/audio_capture.h"

#if !defined(_WIN32)
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "host/host_error.h"

namespace kestrel::host {
namespace {

#if !defined(_WIN32)
// Filled by find_loopback and shared by all captures in the process. They are extension functions,
// looked up at run time, and stay null until a lookup succeeds.
LPALCLOOPBACKOPENDEVICESOFT open_loopback = nullptr;
LPALCRENDERSAMPLESSOFT render_samples = nullptr;

bool find_loopback() {
    // The null device asks about the library itself, as no device is open yet.
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return false;
    open_loopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    render_samples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(
        alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    return open_loopback && render_samples;
}
#endif

void put16(std::ofstream& out, std::uint16_t value) {
    char bytes[2] = {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
    out.write(bytes, 2);
}
void put32(std::ofstream& out, std::uint32_t value) {
    put16(out, static_cast<std::uint16_t>(value & 0xFFFF));
    put16(out, static_cast<std::uint16_t>(value >> 16));
}

}  // namespace

#if defined(_WIN32)

AudioCapture::AudioCapture() {
    throw HostError("audio capture: the Windows build of the host has no capture device");
}

AudioCapture::~AudioCapture() = default;

void AudioCapture::render(std::size_t) {}

#else

AudioCapture::AudioCapture() {
    if (!find_loopback()) throw HostError("audio capture: OpenAL has no loopback device");
    ALCdevice* device = open_loopback(nullptr);
    if (!device) throw HostError("audio capture: the OpenAL loopback device cannot be opened");
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,     ALC_SHORT_SOFT,
                                 ALC_FREQUENCY,            sample_rate,
                                 0};
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        throw HostError("audio capture: no OpenAL context on the loopback device");
    }
    device_ = device;
    context_ = context;
}

AudioCapture::~AudioCapture() {
    auto* context = static_cast<ALCcontext*>(context_);
    if (alcGetCurrentContext() == context) alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(static_cast<ALCdevice*>(device_));
}

void AudioCapture::render(std::size_t frames) {
    block_.resize(frames * channels);
    if (frames == 0) return;
    render_samples(static_cast<ALCdevice*>(device_), block_.data(), static_cast<ALCsizei>(frames));
    samples_.insert(samples_.end(), block_.begin(), block_.end());
}

#endif

double AudioCapture::peak(std::size_t from_frame, std::size_t to_frame) const {
    to_frame = std::min(to_frame, frames());
    int largest = 0;
    for (std::size_t i = from_frame * channels; i < to_frame * channels; ++i)
        largest = std::max(largest, std::abs(static_cast<int>(samples_[i])));
    return largest / 32768.0;
}

void AudioCapture::write_wave(const std::string& path) const {
    std::ofstream out(path, std::ios::binary);
    if (!out) throw HostError(path + ": cannot be written");
    const auto data_bytes = static_cast<std::uint32_t>(samples_.size() * sizeof(std::int16_t));
    out.write("RIFF", 4);
    put32(out, 36 + data_bytes);
    out.write("WAVEfmt ", 8);
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, channels);
    put32(out, sample_rate);
    put32(out, sample_rate * channels * 2);
    put16(out, channels * 2);
    put16(out, 16);
    out.write("data", 4);
    put32(out, data_bytes);
    for (std::int16_t sample : samples_) put16(out, static_cast<std::uint16_t>(sample));
    if (!out) throw HostError(path + ": cannot be written");
}

}  // namespace kestrel::host
