#include "host/core/sound_mix.h"

#include <algorithm>
#include <cmath>

namespace kestrel::host {

bool MixFormat::mixable() const {
    return (channels == 1 || channels == 2) && (bits == 8 || bits == 16) && rate > 0;
}

MixVoice::MixVoice(MixFormat format, std::uint32_t bytes)
    : format_(format), data_(bytes, format.bits == 8 ? 0x80 : 0) {
    frames_ = format_.mixable() ? bytes / format_.frame_bytes() : 0;
}

std::uint32_t MixVoice::position() const { return frame_ * format_.frame_bytes(); }

void MixVoice::set_position(std::uint32_t byte) {
    const std::uint32_t frame = byte / std::max<std::uint32_t>(format_.frame_bytes(), 1);
    frame_ = frame < frames_ ? frame : 0;
    fraction_ = 0;
}

void MixVoice::play(bool looping) {
    looping_ = looping;
    playing_ = frames_ > 0;
}

void MixVoice::set_volume(std::int32_t volume) {
    volume_ = std::clamp(volume, -10000, 0);
    gain_ = volume_ <= -10000 ? 0.0f : static_cast<float>(std::pow(10.0, volume_ / 2000.0));
}

float MixVoice::sample(std::uint32_t frame, int channel) const {
    const std::size_t at =
        std::size_t(frame) * format_.frame_bytes() + std::size_t(channel) * (format_.bits / 8u);
    if (format_.bits == 8) return (data_[at] - 128) / 128.0f;
    const auto value = static_cast<std::int16_t>(data_[at] | (data_[at + 1] << 8));
    return value / 32768.0f;
}

void SoundMix::attach(MixVoice& voice) {
    if (std::find(voices_.begin(), voices_.end(), &voice) == voices_.end())
        voices_.push_back(&voice);
}

void SoundMix::detach(MixVoice& voice) { std::erase(voices_, &voice); }

void SoundMix::mix(std::int16_t* stereo, std::size_t frames) {
    constexpr std::size_t block = 256;
    float sum[block * 2];
    while (frames > 0) {
        const std::size_t now = std::min(frames, block);
        std::fill(sum, sum + now * 2, 0.0f);
        for (MixVoice* voice : voices_) {
            if (!voice->playing_) continue;
            MixVoice& v = *voice;
            constexpr std::uint32_t one = 1u << fraction_bits;
            const auto step =
                static_cast<std::uint32_t>(std::lround(double(v.format_.rate) * one / rate_));
            const bool mono = v.format_.channels == 1;
            const float gain = v.gain_ * (mono ? mono_gain : 1.0f);
            for (std::size_t out = 0; out < now && v.playing_; ++out) {
                const float part = float(v.fraction_) / one;
                const bool last = v.frame_ + 1 >= v.frames_;
                for (int channel = 0; channel < 2; ++channel) {
                    const int from = mono ? 0 : channel;
                    const float here = v.sample(v.frame_, from);
                    // Past the end: the start again when looping, else silence.
                    const float next = !last        ? v.sample(v.frame_ + 1, from)
                                       : v.looping_ ? v.sample(0, from)
                                                    : 0.0f;
                    sum[out * 2 + channel] += gain * (here + (next - here) * part);
                }
                const std::uint64_t ahead = std::uint64_t(v.fraction_) + step;
                std::uint64_t frame = v.frame_ + (ahead >> fraction_bits);
                v.fraction_ = static_cast<std::uint32_t>(ahead & (one - 1));
                if (frame >= v.frames_) {
                    if (v.looping_) {
                        frame %= v.frames_;
                    } else {
                        v.playing_ = false;
                        frame = 0;
                        v.fraction_ = 0;
                    }
                }
                v.frame_ = static_cast<std::uint32_t>(frame);
            }
        }
        for (std::size_t i = 0; i < now * 2; ++i) {
            stereo[i] = delayed_[delay_at_];
            delayed_[delay_at_] = static_cast<std::int16_t>(
                std::clamp(std::lround(sum[i] * 32768.0f), -32768L, 32767L));
            delay_at_ = (delay_at_ + 1) % (latency_frames * 2);
        }
        stereo += now * 2;
        frames -= now;
    }
}

}  // namespace kestrel::host
