// Listening for the module's recordings in the cockpit audio: a scenario's
// 'expect heard' line asks whether a stretch of the capture holds exactly the
// recordings it names, in order, each whole and each one itself, with silence
// around and between them.
//
// A recording is the module's WAVE resource (8- or 16-bit PCM mono) brought
// to the capture's rate by linear interpolation, as the mixer plays it. Each
// is looked for from the first sound after the previous one ended, within a
// short latency, by the normalised correlation of the capture's left channel
// with the recording over its length; where it matches best it is taken out
// of the capture with the gain that fits it best. What remains must be
// silence.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "host/core/audio_capture.h"
#include "kestrel/gauge_interface.h"

namespace kestrel::host {

// A recording needs at least this correlation to count as heard.
inline constexpr double least_heard_correlation = 0.8;

// The module's WAVE `id` as the mixer plays it: mono samples at the
// capture's rate, -1 to 1; none when the module has no such PCM recording.
std::optional<std::vector<float>> module_recording(ExtraWord module, std::uint16_t id);

struct ExpectedRecording {
    std::uint16_t wave_id = 0;
    std::vector<float> samples;  // as module_recording gives it
};

// Empty when the frames [from, to) of the capture hold exactly `expected`;
// otherwise what was heard instead, as one line.
std::string check_heard(const AudioCapture& capture, std::size_t from, std::size_t to,
                        std::span<const ExpectedRecording> expected);

}  // namespace kestrel::host
