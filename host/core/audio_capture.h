// The cockpit audio as the reference host hears it. On Linux the capture
// opens OpenAL Soft's loopback device and makes its context the process's
// current one; the module's sound layer plays on the current context when
// there is one. On Windows the capture mixes what the module plays through
// DirectSound, which the host's recording layer keeps
// (host/core/direct_sound_layer.h), as the loopback device would. Either way
// every click and call-out the gauges play is mixed here. The host advances
// the mix by a fixed number of frames per update cycle, which makes playback
// follow the update cycles exactly: a recording of one second stays playing
// for as many updates as one second holds.
//
// Memory does not grow with the run: the capture keeps the last
// `kept_seconds` of the mix in a ring allocated once, which is what
// expectations on the audio look at. With stream_to, everything mixed also
// goes to a WAVE file, written by drain() — to be called between update
// cycles, never inside one — so that the update cycle itself never writes or
// allocates. Frames are numbered from the start of the capture.
//
// Attach a capture before placing sound-using gauges: a gauge installed
// earlier has opened an output of its own.
//
// A capture opens a loopback device and a context of its own, unless an
// AudioCaptureKeeper lives on its thread (below): then it takes the
// keeper's. (On Windows every capture has a mix of its own.)
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace kestrel::host {

struct AudioLoopback;

// While it lives, the captures made on its thread take one loopback device
// and context (and the ring, below) from it, one capture after another,
// instead of opening one each: for a run that makes a fresh host, with a
// fresh capture, for every placement (the gauge reference). The first
// capture opens them; the keeper closes them. Its context is this thread's
// own (OpenAL's ALC_EXT_thread_local_context), not the process's, so that
// threads that each hold a keeper play apart: the gauges placed on a thread
// play on its context alone. A capture made while another of the same keeper
// lives opens its own device, as without a keeper. Without the extension the
// context is the process's, as a capture's own is.
class AudioCaptureKeeper {
public:
    AudioCaptureKeeper();
    ~AudioCaptureKeeper();  // on the thread that made it, after its captures
    AudioCaptureKeeper(const AudioCaptureKeeper&) = delete;
    AudioCaptureKeeper& operator=(const AudioCaptureKeeper&) = delete;

    // Loopback devices opened for this keeper's captures so far: 0 or 1.
    int devices_opened() const { return loopback_ ? 1 : 0; }

private:
    friend class AudioCapture;
    std::unique_ptr<AudioLoopback> loopback_;
    bool lent_ = false;
    AudioCaptureKeeper* previous_ = nullptr;  // the thread's keeper before this one
};

class AudioCapture {
public:
    static constexpr int sample_rate = 22050;
    static constexpr int channels = 2;
    static constexpr std::size_t kept_seconds = 120;
    static constexpr std::size_t kept_frames = kept_seconds * sample_rate;

    // Throws HostError when OpenAL's loopback device cannot be opened.
    // On Windows, the DirectSound devices created on this thread from now on
    // while it lives play into it.
    AudioCapture();
    ~AudioCapture();
    AudioCapture(const AudioCapture&) = delete;
    AudioCapture& operator=(const AudioCapture&) = delete;

    // Mixes `frames` more frames of whatever plays (at most kept_frames at a
    // time). Allocates nothing and writes nothing.
    void render(std::size_t frames);

    // Frames mixed since the capture began.
    std::size_t frames() const { return mixed_; }
    // The oldest frame still kept.
    std::size_t first_kept_frame() const { return mixed_ > kept_frames ? mixed_ - kept_frames : 0; }
    // One sample of a kept frame (channel 0 left, 1 right); 0 for a frame no
    // longer kept or not yet mixed.
    std::int16_t sample(std::size_t frame, int channel) const;
    // The largest absolute sample between two frame positions, 0 to 1, over
    // what is kept of them.
    double peak(std::size_t from_frame, std::size_t to_frame) const;

    // From now on, everything mixed also goes to the 16-bit stereo PCM WAVE
    // file `path` (frames mixed before are written too while still kept).
    // Throws HostError when the file cannot be made.
    void stream_to(const std::string& path);
    // Writes what was mixed since the last drain to the stream, if any;
    // throws HostError naming the file when a write fails, or when more than
    // kept_frames were mixed since (drain more often).
    void drain();
    // Drains, completes the file's header and closes it, checking every
    // write; throws HostError naming the file when any failed.
    void finish_stream();

    // Writes what is kept of the capture as a 16-bit stereo PCM WAVE file,
    // as host/core/output_file.h writes files (never through a symbolic
    // link; a file replaced is named on `notes` and the result is true);
    // throws HostError naming the file when a write fails.
    bool write_wave(const std::string& path, std::ostream* notes = nullptr) const;

private:
    std::unique_ptr<AudioLoopback> own_;  // null when the keeper's is lent
    AudioCaptureKeeper* keeper_ = nullptr;
    AudioLoopback* loopback_ = nullptr;
    void* device_ = nullptr;
    // kept_frames x channels, allocated once (kept by the keeper between
    // captures: no frame of a capture before is ever read, see sample)
    std::int16_t* ring_ = nullptr;
    std::size_t mixed_ = 0;
    std::FILE* stream_ = nullptr;
    std::string stream_path_;
    std::size_t streamed_ = 0;      // frames written to the stream
    std::size_t stream_start_ = 0;  // its first frame
};

}  // namespace kestrel::host
