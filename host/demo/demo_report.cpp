#include "host/demo/demo_report.h"

#include <cstdio>
#include <sstream>

#include "host/core/text_file.h"
#include "kestrel/host_vocabulary.h"

namespace kestrel::host::demo {
namespace {

// The longest result, 0xFFFFFFFF, takes ten characters and a terminator, so 16 bytes hold any id.
// The id 65637 comes out as 0x10065.
std::string hex(std::uint32_t id) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", id);
    return text;
}

// The event's name in the vocabulary and what it does.
std::string event_name(std::uint32_t id) {
    // An id the vocabulary lacks still gets a line with a remark in place of its name, so the log
    // keeps one line for each event.
    const VocabularyEntry* entry = find_entry(event_entries, id);
    if (!entry) return "(not an event of the host's vocabulary)";
    return std::string(entry->name) + " (" + std::string(entry->meaning) + ")";
}

}  // namespace

std::string event_log(const std::vector<SentEvent>& events) {
    std::ostringstream log;
    log << "# Every event the gauges sent, in order: id, value, name\n";
    for (const SentEvent& event : events)
        log << hex(event.id) << ' ' << event.value << ' ' << event_name(event.id) << '\n';
    return log.str();
}

std::string index_page(const std::vector<Scene>& scenes, const std::vector<SentEvent>& events,
                       const std::string& audio_file, double audio_seconds) {
    std::ostringstream page;
    page << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
            "<title>Kestrel Instruments: the demonstration flight</title>\n<style>\n"
            "body { font-family: sans-serif; background: #1e2226; color: #e8e8e8; margin: 2em; }\n"
            "figure { display: inline-block; margin: 0 1em 1em 0; }\n"
            "img { max-width: 100%; border: 1px solid #555; }\n"
            "figcaption { margin-top: 0.3em; }\n"
            "table { border-collapse: collapse; font-family: monospace; }\n"
            "td, th { padding: 0.1em 1em 0.1em 0; text-align: left; }\n"
            "a { color: #8cc8ff; }\n</style>\n</head>\n<body>\n"
            "<h1>Kestrel Instruments: the demonstration flight</h1>\n"
            "<p>The whole cockpit flown by the reference host's simulated aircraft, as "
            "examples/demo.scenario says; every caption below was checked against the gauges "
            "as drawn before its picture was taken.</p>\n";
    for (std::size_t n = 0; n < scenes.size(); ++n) {
        const Scene& scene = scenes[n];
        if (scene.shots.empty() && scene.title.empty()) continue;
        page << "<h2>"
             << (scene.title.empty() ? std::string("Before the flight")
                                     : std::to_string(n) + ". " + html_escaped(scene.title))
             << "</h2>\n";
        for (const RenderShot& shot : scene.shots)
            page << "<figure><a href=\"" << html_escaped(shot.file) << "\"><img src=\""
                 << html_escaped(shot.file) << "\" alt=\"" << html_escaped(shot.caption)
                 << "\"></a><figcaption>" << html_escaped(shot.caption)
                 << (shot.night ? " (by night)" : "") << "</figcaption></figure>\n";
    }
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f", audio_seconds);
    page << "<h2>The cockpit audio</h2>\n<p><audio controls src=\"" << html_escaped(audio_file)
         << "\"></audio> <a href=\"" << html_escaped(audio_file) << "\">"
         << html_escaped(audio_file) << "</a> (" << seconds
         << " s: the switch and radio clicks, and every call-out of the descent)</p>\n";
    page << "<h2>The events the gauges sent</h2>\n<p>" << events.size()
         << " events, in order (also in events.txt).</p>\n<table>\n"
            "<tr><th>#</th><th>id</th><th>value</th><th>name</th></tr>\n";
    for (std::size_t i = 0; i < events.size(); ++i)
        page << "<tr><td>" << i + 1 << "</td><td>" << hex(events[i].id) << "</td><td>"
             << events[i].value << "</td><td>" << html_escaped(event_name(events[i].id))
             << "</td></tr>\n";
    page << "</table>\n</body>\n</html>\n";
    return page.str();
}

}  // namespace kestrel::host::demo
