// The host's own mixer of sound buffers, for a build whose sound device cannot
// be read back (Windows: DirectSound, host/core/direct_sound_layer.h). It
// mixes 8- and 16-bit PCM buffers, mono or stereo, at any rate, into 16-bit
// stereo frames at the capture's rate, as the Linux capture's OpenAL Soft
// loopback device mixes the same buffers: resampled by linear interpolation
// in steps of 1/4096 of a frame (OpenAL Soft's), a stereo buffer's channels
// kept apart, a mono one in the middle at OpenAL
// Soft's gain for a source at the listener (mono_gain), the volume in
// hundredths of a decibel (10^(volume/2000)), and what is mixed heard
// latency_frames later (OpenAL Soft's latency). A voice plays only as far as
// the mix goes: its position, and whether it still plays, follow mix() alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kestrel::host {

struct MixFormat {
    std::uint16_t channels = 1;  // 1 or 2
    std::uint16_t bits = 16;     // 8 (unsigned) or 16 (signed)
    std::uint32_t rate = 22050;  // frames a second

    std::uint32_t frame_bytes() const { return channels * bits / 8u; }
    // Whether the mixer can play buffers of this format.
    bool mixable() const;
};

// One buffer of samples and how it plays.
class MixVoice {
public:
    // `bytes` of silence in `format` (format.mixable()), at position 0, stopped.
    MixVoice(MixFormat format, std::uint32_t bytes);

    const MixFormat& format() const { return format_; }
    std::uint32_t size() const { return static_cast<std::uint32_t>(data_.size()); }
    std::uint8_t* data() { return data_.data(); }

    // The position in bytes: the start of the frame that plays next.
    std::uint32_t position() const;
    // From the frame holding `byte` (less than size()).
    void set_position(std::uint32_t byte);

    // Plays from the position on, once or looping; a voice that plays
    // already goes on from where it is (the looping changed).
    void play(bool looping);
    bool playing() const { return playing_; }
    bool looping() const { return playing_ && looping_; }

    // Hundredths of a decibel, -10000 (silent) to 0 (full).
    void set_volume(std::int32_t volume);
    std::int32_t volume() const { return volume_; }

private:
    friend class SoundMix;
    // Sample `channel` of `frame`, -1 to 1.
    float sample(std::uint32_t frame, int channel) const;

    MixFormat format_;
    std::vector<std::uint8_t> data_;
    std::uint32_t frames_ = 0;
    std::uint32_t frame_ = 0;     // the frame that plays next
    std::uint32_t fraction_ = 0;  // and how far past it, in 1/4096 of a frame
    bool playing_ = false;
    bool looping_ = false;
    std::int32_t volume_ = 0;
    float gain_ = 1;
};

// The voices mixed together. The mix holds voices it does not own: each is
// detached before it goes.
class SoundMix {
public:
    static constexpr int fraction_bits = 12;

    // What OpenAL Soft gives each channel of a stereo output for a mono
    // source at the listener's place (measured on its loopback device).
    static constexpr float mono_gain = 0.5956f;
    // How many frames later than a voice is mixed OpenAL Soft's loopback
    // device gives it out (the voice's status does not wait).
    static constexpr std::size_t latency_frames = 22;

    explicit SoundMix(int rate) : rate_(rate) {}

    void attach(MixVoice& voice);
    void detach(MixVoice& voice);
    std::size_t voices() const { return voices_.size(); }

    // Mixes the next `frames` frames of every voice that plays into
    // `stereo` (2 x frames samples, overwritten), advancing each voice;
    // a voice played once stops at its end, at position 0. Allocates nothing.
    void mix(std::int16_t* stereo, std::size_t frames);

private:
    int rate_;
    std::vector<MixVoice*> voices_;
    // The last latency_frames frames mixed, not yet given out: a ring.
    std::int16_t delayed_[latency_frames * 2] = {};
    std::size_t delay_at_ = 0;
};

}  // namespace kestrel::host
