// What the demonstration leaves beside its pictures: the event log, one
// event a line with its name, and index.html, which shows the scenes'
// pictures with their captions, links the cockpit audio and lists the events.
#pragma once

#include <string>
#include <vector>

#include "host/core/host.h"
#include "host/scenario/scenario.h"

namespace kestrel::host::demo {

struct Scene {
    std::string title;
    std::vector<RenderShot> shots;  // files relative to the output folder
};

// "0x10065  0  COM1 whole MHz up" lines under a heading; throws HostError
// when the file cannot be written.
void write_event_log(const std::vector<SentEvent>& events, const std::string& path);

// The page; throws HostError when it cannot be written.
void write_index(const std::vector<Scene>& scenes, const std::vector<SentEvent>& events,
                 const std::string& audio_file, double audio_seconds, const std::string& path);

}  // namespace kestrel::host::demo
