// The recordings are read from the module's WAVE files (8- or 16-bit PCM mono)
// and brought to the capture's rate by linear interpolation, which is how the
// mixer resamples them. At each update cycle whose mix holds sound not yet
// accounted for, the recording that correlates best with it (normalised
// correlation of the left channel over the recording's length, at an offset of
// up to most_latency frames) is taken as starting there, and subtracted with
// the gain that fits it best; what remains is examined again.
#include "recordings.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "sound/wave_reader.h"

namespace kestrel::test {
namespace {

// Sound that remains once every recording found is taken out: far below any
// call-out, far above what the mixer's dither and rounding leave.
constexpr double residual_silence = 0.01;
constexpr double least_correlation = 0.5;
constexpr std::size_t most_latency = 64;  // frames
constexpr int most_starts_per_update = 4;

struct Recording {
    std::uint16_t wave_id = 0;
    std::vector<double> samples;  // mono, at the capture's rate
};

std::vector<double> pcm_mono(const sound::WaveView& wave) {
    std::vector<double> values;
    const sound::WaveFormat& format = wave.format;
    if (format.format_tag != sound::wave_tag::pcm || format.channels != 1) return values;
    if (format.bits_per_sample == 8) {
        for (std::uint8_t byte : wave.data) values.push_back((byte - 128) / 128.0);
    } else if (format.bits_per_sample == 16) {
        for (std::size_t i = 0; i + 1 < wave.data.size(); i += 2)
            values.push_back(static_cast<std::int16_t>(sound::read_u16(&wave.data[i])) / 32768.0);
    }
    return values;
}

std::vector<double> at_capture_rate(const std::vector<double>& values, std::uint32_t rate) {
    std::vector<double> out;
    if (values.empty() || rate == 0) return out;
    const double step = double(rate) / host::AudioCapture::sample_rate;
    for (double at = 0; at <= double(values.size() - 1); at += step) {
        auto i = static_cast<std::size_t>(at);
        double part = at - double(i);
        double next = i + 1 < values.size() ? values[i + 1] : values[i];
        out.push_back(values[i] * (1 - part) + next * part);
    }
    return out;
}

std::vector<Recording> load_recordings() {
    std::vector<Recording> recordings;
    for (const auto& entry : std::filesystem::directory_iterator(KESTREL_WAVES_DIR)) {
        if (entry.path().extension() != ".wav") continue;
        std::ifstream file(entry.path(), std::ios::binary);
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                        std::istreambuf_iterator<char>());
        std::optional<sound::WaveView> wave = sound::read_wave(bytes);
        if (!wave) continue;
        std::vector<double> samples =
            at_capture_rate(pcm_mono(*wave), wave->format.samples_per_second);
        if (samples.empty()) continue;
        const std::string name = entry.path().filename().string();
        auto id = static_cast<std::uint16_t>(std::strtoul(name.c_str(), nullptr, 10));
        recordings.push_back({id, std::move(samples)});
    }
    return recordings;
}

const std::vector<Recording>& recordings() {
    static const std::vector<Recording> loaded = load_recordings();
    return loaded;
}

double peak(const std::vector<double>& sound, std::size_t from, std::size_t to) {
    double largest = 0;
    for (std::size_t i = from; i < std::min(to, sound.size()); ++i)
        largest = std::max(largest, std::fabs(sound[i]));
    return largest;
}

struct Match {
    const Recording* recording = nullptr;
    std::size_t frame = 0;
    double correlation = 0;
};

double correlation(const std::vector<double>& sound, std::size_t frame,
                   const std::vector<double>& recording) {
    std::size_t length = std::min(recording.size(), sound.size() - frame);
    double both = 0, heard = 0, played = 0;
    for (std::size_t i = 0; i < length; ++i) {
        both += sound[frame + i] * recording[i];
        heard += sound[frame + i] * sound[frame + i];
        played += recording[i] * recording[i];
    }
    return heard > 0 && played > 0 ? both / std::sqrt(heard * played) : 0;
}

Match best_match(const std::vector<double>& sound, std::size_t frame) {
    Match best;
    for (const Recording& recording : recordings())
        for (std::size_t lag = 0; lag <= most_latency && frame + lag < sound.size(); ++lag)
            if (double c = correlation(sound, frame + lag, recording.samples); c > best.correlation)
                best = {&recording, frame + lag, c};
    return best;
}

// Takes the match out of the sound with the gain that fits it best; the gain.
double take_out(std::vector<double>& sound, const Match& match) {
    const std::vector<double>& recording = match.recording->samples;
    std::size_t length = std::min(recording.size(), sound.size() - match.frame);
    double both = 0, played = 0;
    for (std::size_t i = 0; i < length; ++i) {
        both += sound[match.frame + i] * recording[i];
        played += recording[i] * recording[i];
    }
    const double gain = played > 0 ? both / played : 0;
    for (std::size_t i = 0; i < length; ++i) sound[match.frame + i] -= gain * recording[i];
    return gain;
}

}  // namespace

void PrintTo(const Heard& heard, std::ostream* out) {
    *out << "{update " << heard.update << ": " << heard.wave_id << "}";
}

Transcript transcribe(const host::AudioCapture& capture, std::size_t frames_per_update,
                      std::vector<double>* gains) {
    Transcript heard;
    if (frames_per_update == 0) return heard;
    std::vector<double> sound(capture.frames());
    for (std::size_t i = 0; i < sound.size(); ++i) sound[i] = capture.sample(i, 0) / 32768.0;
    bool unknown_sound = false;  // an unrecognised sound is listed once, where it starts
    for (std::size_t frame = 0; frame < sound.size(); frame += frames_per_update) {
        const int update = static_cast<int>(frame / frames_per_update);
        const std::size_t end = frame + frames_per_update;
        for (int start = 0;
             start < most_starts_per_update && peak(sound, frame, end) >= residual_silence;
             ++start) {
            Match match = best_match(sound, frame);
            if (match.correlation < least_correlation) break;
            const double gain = take_out(sound, match);
            heard.push_back({update, match.recording->wave_id});
            if (gains) gains->push_back(gain);
        }
        const bool unknown = peak(sound, frame, end) >= residual_silence;
        if (unknown && !unknown_sound) {
            heard.push_back({update, 0});
            if (gains) gains->push_back(0);
        }
        unknown_sound = unknown;
    }
    return heard;
}

}  // namespace kestrel::test
