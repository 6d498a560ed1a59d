#include "host/scenario/audio_match.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "host/core/byte_reader.h"
#include "kestrel/resources.h"

namespace kestrel::host {
namespace {

// Sound left once the recordings heard are taken out: far below any
// recording, far above what the mixer's dither and rounding leave.
constexpr double residual_silence = 0.01;
// How far before and after the first sound a recording may start: the quiet
// lead-in of a recording (the voices begin some 700 frames in below the
// silence level), and the mixer's latency.
constexpr std::size_t lead_in = 2048;  // frames
constexpr std::size_t latency = 128;   // frames
// Where a recording starts is found on its first frames alone; it is then
// compared whole there.
constexpr std::size_t alignment_frames = 4096;

// The PCM samples of a RIFF WAVE held in `bytes`, mono, -1 to 1, and the rate.
struct Pcm {
    std::vector<float> samples;
    std::uint32_t rate = 0;
};

std::optional<Pcm> read_pcm(platform::ResourceBytes bytes) {
    if (bytes.size() < 12 ||
        std::string_view(reinterpret_cast<const char*>(bytes.data()), 4) != "RIFF" ||
        std::string_view(reinterpret_cast<const char*>(bytes.data() + 8), 4) != "WAVE")
        return std::nullopt;
    std::uint32_t tag = 0, channels = 0, rate = 0, bits = 0;
    std::optional<platform::ResourceBytes> data;
    const ByteReader fields(bytes);
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::string_view id(reinterpret_cast<const char*>(bytes.data() + at), 4);
        const std::size_t size = fields.u32(at + 4);
        if (size > bytes.size() - at - 8) return std::nullopt;
        const std::size_t body = at + 8;
        if (id == "fmt " && size >= 16) {
            tag = fields.u16(body);
            channels = fields.u16(body + 2);
            rate = fields.u32(body + 4);
            bits = fields.u16(body + 14);
        } else if (id == "data") {
            data = bytes.subspan(at + 8, size);
        }
        at += 8 + size + (size & 1);
    }
    if (!data || tag != 1 || channels != 1 || rate == 0 || (bits != 8 && bits != 16))
        return std::nullopt;
    Pcm pcm{.samples = {}, .rate = rate};
    if (bits == 8) {
        for (std::uint8_t byte : *data) pcm.samples.push_back((byte - 128) / 128.0f);
    } else {
        for (std::size_t i = 0; i + 1 < data->size(); i += 2)
            pcm.samples.push_back(static_cast<std::int16_t>(ByteReader(*data).u16(i)) / 32768.0f);
    }
    return pcm;
}

std::vector<float> at_capture_rate(const Pcm& pcm) {
    std::vector<float> out;
    if (pcm.samples.empty()) return out;
    const double step = double(pcm.rate) / AudioCapture::sample_rate;
    const double last = double(pcm.samples.size() - 1);
    out.reserve(static_cast<std::size_t>(last / step) + 1);
    for (double at = 0; at <= last; at += step) {
        const auto i = static_cast<std::size_t>(at);
        const double part = at - double(i);
        const float next = i + 1 < pcm.samples.size() ? pcm.samples[i + 1] : pcm.samples[i];
        out.push_back(static_cast<float>(pcm.samples[i] * (1 - part) + next * part));
    }
    return out;
}

double peak(const std::vector<float>& sound, std::size_t from, std::size_t to) {
    double largest = 0;
    for (std::size_t i = from; i < std::min(to, sound.size()); ++i)
        largest = std::max(largest, double(std::fabs(sound[i])));
    return largest;
}

std::size_t first_sound(const std::vector<float>& sound, std::size_t from) {
    for (std::size_t i = from; i < sound.size(); ++i)
        if (std::fabs(sound[i]) >= residual_silence) return i;
    return sound.size();
}

// Normalised correlation of the recording with the sound from `frame` over
// the recording's whole length (what lies past the sound's end counts as
// silence).
double correlation(const std::vector<float>& sound, std::size_t frame,
                   const std::vector<float>& recording, std::size_t length) {
    double both = 0, heard = 0, played = 0;
    for (std::size_t i = 0; i < length; ++i) {
        const double s = frame + i < sound.size() ? sound[frame + i] : 0.0;
        both += s * recording[i];
        heard += s * s;
        played += double(recording[i]) * recording[i];
    }
    return heard > 0 && played > 0 ? both / std::sqrt(heard * played) : 0;
}

void take_out(std::vector<float>& sound, std::size_t frame, const std::vector<float>& recording) {
    double both = 0, played = 0;
    const std::size_t length = std::min(recording.size(), sound.size() - frame);
    for (std::size_t i = 0; i < length; ++i) {
        both += double(sound[frame + i]) * recording[i];
        played += double(recording[i]) * recording[i];
    }
    const double gain = played > 0 ? both / played : 0;
    for (std::size_t i = 0; i < length; ++i)
        sound[frame + i] -= static_cast<float>(gain * recording[i]);
}

std::string seconds(std::size_t frames) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", double(frames) / AudioCapture::sample_rate);
    return text;
}

std::string fixed(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

}  // namespace

std::optional<std::vector<float>> module_recording(ExtraWord module, std::uint16_t id) {
    std::optional<platform::ResourceBytes> bytes =
        platform::find_resource(module, platform::resource_type::wave, id);
    if (!bytes) return std::nullopt;
    std::optional<Pcm> pcm = read_pcm(*bytes);
    if (!pcm || pcm->samples.empty()) return std::nullopt;
    return at_capture_rate(*pcm);
}

std::string check_heard(const AudioCapture& capture, std::size_t from, std::size_t to,
                        std::span<const ExpectedRecording> expected) {
    to = std::min(to, capture.frames());
    from = std::min(from, to);
    std::vector<float> sound(to - from);
    for (std::size_t i = 0; i < sound.size(); ++i)
        sound[i] = capture.sample(from + i, 0) / 32768.0f;

    std::size_t cursor = 0;  // where the previous recording ended
    for (std::size_t n = 0; n < expected.size(); ++n) {
        const ExpectedRecording& wanted = expected[n];
        const std::string which = "recording " + std::to_string(wanted.wave_id) +
                                  (expected.size() > 1 ? " (the " + std::to_string(n + 1) +
                                                             (n == 0   ? "st"
                                                              : n == 1 ? "nd"
                                                              : n == 2 ? "rd"
                                                                       : "th") +
                                                             " expected)"
                                                       : "");
        const std::size_t onset = first_sound(sound, cursor);
        if (onset == sound.size())
            return "expected " + which + " but " +
                   (n == 0 ? std::string("nothing was heard") : "nothing more was heard") +
                   " (over " + seconds(sound.size()) + ")";
        const std::size_t earliest = onset > cursor + lead_in ? onset - lead_in : cursor;
        const std::size_t latest = std::min(onset + latency, sound.size() - 1);
        double best = -1;
        std::size_t best_frame = onset;
        const std::size_t prefix = std::min(alignment_frames, wanted.samples.size());
        for (std::size_t frame = earliest; frame <= latest; ++frame) {
            const double c = correlation(sound, frame, wanted.samples, prefix);
            if (c > best) {
                best = c;
                best_frame = frame;
            }
        }
        best = correlation(sound, best_frame, wanted.samples, wanted.samples.size());
        if (best < least_heard_correlation)
            return "expected " + which + " at " + seconds(onset) +
                   " but heard another sound there" + " (correlation " + fixed(best) +
                   ", at least " + fixed(least_heard_correlation) + " needed)";
        if (best_frame + wanted.samples.size() > sound.size())
            return "expected " + which +
                   " whole, but it was still playing at the end (it started " +
                   seconds(best_frame) + " in)";
        take_out(sound, best_frame, wanted.samples);
        // What the recording leaves must be silence before the next one.
        const double left = peak(sound, cursor, best_frame + wanted.samples.size());
        if (left >= residual_silence)
            return "heard " + which + " at " + seconds(best_frame) +
                   ", but another sound with it or before it (peak " + fixed(left) + ")";
        cursor = best_frame + wanted.samples.size();
    }
    const std::size_t extra = first_sound(sound, cursor);
    if (extra != sound.size())
        return std::string(expected.empty() ? "expected nothing" : "heard what was expected") +
               ", then a further sound at " + seconds(extra) + " (peak " +
               fixed(peak(sound, extra, sound.size())) + ")";
    return {};
}

}  // namespace kestrel::host
