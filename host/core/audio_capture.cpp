// The cockpit audio capture: over OpenAL Soft's loopback device on Linux, over
// the recording layer's mix of what the gauges play through DirectSound on
// Windows.
#include "host/core/audio_capture.h"

#if defined(_WIN32)
#include "host/core/direct_sound_layer.h"
#include "host/core/sound_mix.h"
#else
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "host/core/host_error.h"
#include "host/core/output_file.h"

namespace kestrel::host {
namespace {

#if !defined(_WIN32)
// OpenAL Soft's loopback device, and the contexts of one thread alone.
struct Extensions {
    LPALCLOOPBACKOPENDEVICESOFT open_loopback = nullptr;
    LPALCRENDERSAMPLESSOFT render_samples = nullptr;
    PFNALCSETTHREADCONTEXTPROC set_thread_context = nullptr;
    PFNALCGETTHREADCONTEXTPROC get_thread_context = nullptr;
};

// Looked up once for the process, whichever thread asks first.
const Extensions& extensions() {
    static const Extensions found = [] {
        Extensions al;
        if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
            al.open_loopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
                alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
            al.render_samples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(
                alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
        }
        if (alcIsExtensionPresent(nullptr, "ALC_EXT_thread_local_context")) {
            al.set_thread_context = reinterpret_cast<PFNALCSETTHREADCONTEXTPROC>(
                alcGetProcAddress(nullptr, "alcSetThreadContext"));
            al.get_thread_context = reinterpret_cast<PFNALCGETTHREADCONTEXTPROC>(
                alcGetProcAddress(nullptr, "alcGetThreadContext"));
            if (!al.set_thread_context || !al.get_thread_context)
                al.set_thread_context = nullptr, al.get_thread_context = nullptr;
        }
        return al;
    }();
    return found;
}
#endif

// The keeper of the running thread, if any.
thread_local AudioCaptureKeeper* thread_keeper = nullptr;

// The 44-byte header of a 16-bit stereo PCM WAVE file of `frames` frames.
void wave_header(unsigned char (&header)[44], std::uint64_t frames) {
    const std::uint64_t bytes = frames * AudioCapture::channels * 2;
    const auto data_bytes =
        static_cast<std::uint32_t>(std::min<std::uint64_t>(bytes, 0xFFFFFFFFu - 36));
    auto put = [&](int at, std::uint32_t value, int width) {
        for (int i = 0; i < width; ++i)
            header[at + i] = static_cast<unsigned char>(value >> (8 * i));
    };
    std::memcpy(header, "RIFF\0\0\0\0WAVEfmt ", 16);
    put(4, 36 + data_bytes, 4);
    put(16, 16, 4);
    put(20, 1, 2);  // PCM
    put(22, AudioCapture::channels, 2);
    put(24, AudioCapture::sample_rate, 4);
    put(28, AudioCapture::sample_rate * AudioCapture::channels * 2, 4);
    put(32, AudioCapture::channels * 2, 2);
    put(34, 16, 2);
    std::memcpy(header + 36, "data", 4);
    put(40, data_bytes, 4);
}

// Writes frames [from, to) of the ring to `file`, little-endian; false when a
// write failed.
bool write_frames(std::FILE* file, const std::int16_t* ring, std::size_t from, std::size_t to) {
    unsigned char block[4096];
    std::size_t filled = 0;
    for (std::size_t frame = from; frame < to; ++frame) {
        const std::size_t at = (frame % AudioCapture::kept_frames) * AudioCapture::channels;
        for (int c = 0; c < AudioCapture::channels; ++c) {
            const auto sample = static_cast<std::uint16_t>(ring[at + c]);
            block[filled++] = static_cast<unsigned char>(sample & 0xFF);
            block[filled++] = static_cast<unsigned char>(sample >> 8);
        }
        if (filled == sizeof block) {
            if (std::fwrite(block, 1, filled, file) != filled) return false;
            filled = 0;
        }
    }
    return filled == 0 || std::fwrite(block, 1, filled, file) == filled;
}

}  // namespace

#if defined(_WIN32)

// The recording layer's mix (host/core/direct_sound_layer.h), the recording
// that hands it to the devices the gauges create, and the ring it mixes into.
struct AudioLoopback {
    std::shared_ptr<SoundMix> mix = std::make_shared<SoundMix>(AudioCapture::sample_rate);
    DirectSoundRecording recording{mix};
    std::vector<std::int16_t> ring;
};

AudioCaptureKeeper::AudioCaptureKeeper() : previous_(thread_keeper) { thread_keeper = this; }

AudioCaptureKeeper::~AudioCaptureKeeper() { thread_keeper = previous_; }

// Each capture has a mix of its own: a keeper lends nothing on Windows.
AudioCapture::AudioCapture() {
    own_ = std::make_unique<AudioLoopback>();
    own_->ring.assign(kept_frames * channels, 0);
    loopback_ = own_.get();
    device_ = own_->mix.get();
    ring_ = own_->ring.data();
}

AudioCapture::~AudioCapture() {
    if (stream_) std::fclose(stream_);
}

void AudioCapture::render(std::size_t frames) {
    frames = std::min(frames, kept_frames);
    while (frames > 0) {
        const std::size_t at = mixed_ % kept_frames;
        const std::size_t now = std::min(frames, kept_frames - at);
        static_cast<SoundMix*>(device_)->mix(ring_ + at * channels, now);
        mixed_ += now;
        frames -= now;
    }
}

#else

// A loopback device, its context and the ring the capture mixes into.
struct AudioLoopback {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool thread_context = false;  // made current for its thread alone
    // Left as the memory holds it: a frame is read only once it was mixed
    // (AudioCapture::sample), and the pages of a ring mixed into for a few
    // seconds are never all touched.
    std::unique_ptr<std::int16_t[]> ring;
};

namespace {

// Makes the loopback's context current: for this thread alone, or for the
// process.
bool make_current(const AudioLoopback& loopback) {
    return loopback.thread_context ? extensions().set_thread_context(loopback.context) != ALC_FALSE
                                   : alcMakeContextCurrent(loopback.context) != ALC_FALSE;
}

// Leaves the loopback's context current nowhere on this thread (a gauge's
// output may have made it the process's own meanwhile), so that what plays
// later without a capture does not play on it.
void let_go(const AudioLoopback& loopback) {
    const Extensions& al = extensions();
    if (al.get_thread_context && al.get_thread_context() == loopback.context)
        al.set_thread_context(nullptr);
    if (alcGetCurrentContext() == loopback.context) alcMakeContextCurrent(nullptr);
}

void close(AudioLoopback& loopback) {
    let_go(loopback);
    alcDestroyContext(loopback.context);
    alcCloseDevice(loopback.device);
    loopback.context = nullptr;
    loopback.device = nullptr;
}

// Opens a loopback device and a context on it, made current; its context for
// this thread alone when `thread_context` and OpenAL can.
std::unique_ptr<AudioLoopback> open_loopback(bool thread_context) {
    const Extensions& al = extensions();
    if (!al.open_loopback || !al.render_samples)
        throw HostError("audio capture: OpenAL has no loopback device");
    ALCdevice* device = al.open_loopback(nullptr);
    if (!device) throw HostError("audio capture: the OpenAL loopback device cannot be opened");
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_SHORT_SOFT,
                                 ALC_FREQUENCY,
                                 AudioCapture::sample_rate,
                                 0};
    auto loopback = std::make_unique<AudioLoopback>();
    loopback->device = device;
    loopback->context = alcCreateContext(device, attributes);
    loopback->thread_context = thread_context && al.set_thread_context;
    if (!loopback->context || !make_current(*loopback)) {
        if (loopback->context) alcDestroyContext(loopback->context);
        alcCloseDevice(device);
        throw HostError("audio capture: no OpenAL context on the loopback device");
    }
    loopback->ring.reset(new std::int16_t[AudioCapture::kept_frames * AudioCapture::channels]);
    return loopback;
}

}  // namespace

AudioCaptureKeeper::AudioCaptureKeeper() : previous_(thread_keeper) { thread_keeper = this; }

AudioCaptureKeeper::~AudioCaptureKeeper() {
    if (loopback_) close(*loopback_);
    thread_keeper = previous_;
}

AudioCapture::AudioCapture() {
    AudioCaptureKeeper* keeper = thread_keeper;
    if (keeper && !keeper->lent_) {
        if (!keeper->loopback_)
            keeper->loopback_ = open_loopback(true);
        else if (!make_current(*keeper->loopback_))
            throw HostError("audio capture: no OpenAL context on the loopback device");
        keeper->lent_ = true;
        keeper_ = keeper;
        loopback_ = keeper->loopback_.get();
    } else {
        own_ = open_loopback(false);
        loopback_ = own_.get();
    }
    device_ = loopback_->device;
    ring_ = loopback_->ring.get();
}

AudioCapture::~AudioCapture() {
    if (stream_) std::fclose(stream_);
    if (keeper_) {
        let_go(*loopback_);
        keeper_->lent_ = false;
    } else {
        close(*own_);
    }
}

void AudioCapture::render(std::size_t frames) {
    frames = std::min(frames, kept_frames);
    while (frames > 0) {
        // Straight into the ring, up to its end, then on from its start.
        const std::size_t at = mixed_ % kept_frames;
        const std::size_t now = std::min(frames, kept_frames - at);
        extensions().render_samples(static_cast<ALCdevice*>(device_), ring_ + at * channels,
                                    static_cast<ALCsizei>(now));
        mixed_ += now;
        frames -= now;
    }
}

#endif

std::int16_t AudioCapture::sample(std::size_t frame, int channel) const {
    if (frame < first_kept_frame() || frame >= mixed_ || channel < 0 || channel >= channels)
        return 0;
    return ring_[(frame % kept_frames) * channels + static_cast<std::size_t>(channel)];
}

double AudioCapture::peak(std::size_t from_frame, std::size_t to_frame) const {
    from_frame = std::max(from_frame, first_kept_frame());
    to_frame = std::min(to_frame, frames());
    int largest = 0;
    for (std::size_t frame = from_frame; frame < to_frame; ++frame)
        for (int c = 0; c < channels; ++c)
            largest = std::max(largest, std::abs(static_cast<int>(sample(frame, c))));
    return largest / 32768.0;
}

void AudioCapture::stream_to(const std::string& path) {
    if (stream_) throw HostError(path + ": the audio already goes to " + stream_path_);
    stream_ = std::fopen(path.c_str(), "wb");
    if (!stream_) throw HostError(path + ": cannot be written (" + std::strerror(errno) + ")");
    stream_path_ = path;
    streamed_ = first_kept_frame();
    stream_start_ = streamed_;
    unsigned char header[44];
    wave_header(header, 0);
    if (std::fwrite(header, 1, sizeof header, stream_) != sizeof header)
        throw HostError(path + ": cannot be written");
}

void AudioCapture::drain() {
    if (!stream_) return;
    if (mixed_ - streamed_ > kept_frames)
        throw HostError(stream_path_ + ": " + std::to_string(mixed_ - streamed_ - kept_frames) +
                        " frames of audio were mixed over before they were written");
    if (!write_frames(stream_, ring_, streamed_, mixed_))
        throw HostError(stream_path_ + ": cannot be written (" + std::strerror(errno) + ")");
    streamed_ = mixed_;
}

void AudioCapture::finish_stream() {
    if (!stream_) return;
    drain();
    unsigned char header[44];
    wave_header(header, streamed_ - stream_start_);
    bool written = std::fflush(stream_) == 0 && std::fseek(stream_, 0, SEEK_SET) == 0 &&
                   std::fwrite(header, 1, sizeof header, stream_) == sizeof header &&
                   std::fflush(stream_) == 0;
    written = std::fclose(stream_) == 0 && written;
    stream_ = nullptr;
    if (!written)
        throw HostError(stream_path_ + ": cannot be written (" + std::strerror(errno) + ")");
}

bool AudioCapture::write_wave(const std::string& path, std::ostream* notes) const {
    unsigned char header[44];
    wave_header(header, frames() - first_kept_frame());
    std::string bytes(reinterpret_cast<const char*>(header), sizeof header);
    bytes.reserve(sizeof header + (frames() - first_kept_frame()) * channels * 2);
    for (std::size_t frame = first_kept_frame(); frame < frames(); ++frame)
        for (int c = 0; c < channels; ++c) {
            const auto value = static_cast<std::uint16_t>(sample(frame, c));
            bytes += static_cast<char>(value & 0xFF);
            bytes += static_cast<char>(value >> 8);
        }
    return write_output_file(path, bytes, notes, "audio");
}

}  // namespace kestrel::host
