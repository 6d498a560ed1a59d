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

// The event log's text: "0x10065  0  COM1 whole MHz up" lines under a
// heading.
std::string event_log(const std::vector<SentEvent>& events);

// The page's text.
std::string index_page(const std::vector<Scene>& scenes, const std::vector<SentEvent>& events,
                       const std::string& audio_file, double audio_seconds);

}  // namespace kestrel::host::demo
