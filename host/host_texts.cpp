// The host's own tooltip and help texts, by text id. Gauges name these ids in
// their mouse areas; the host shows the text.
#include <cstdio>

#include "host/tooltip_text.h"

namespace kestrel::host {
namespace {

struct HostText {
    std::uint32_t id;
    const char* text;
};

constexpr HostText host_texts[] = {
    {0x3002, "Airspeed indicator"},
    {0xAB05, "Instrument help"},
    {0xAB07, "Setting knob help"},
    {0xAB86, "Toggle radio stack"},
    {0xAB87, "Toggle GPS"},
    {0xAB88, "Toggle throttle quadrant"},
    {0xAB89, "Toggle compass"},
    {0xAB8A, "Toggle fuel panel"},
    {0xAB8B, "Toggle collective"},
    {0xAB8F, "Map"},
    {0xAB93, "Kneeboard"},
    {0xAB94, "ATC window"},
};

}  // namespace

std::string host_text(std::uint32_t text_id) {
    for (const HostText& entry : host_texts)
        if (entry.id == text_id) return entry.text;
    char fallback[32];
    std::snprintf(fallback, sizeof fallback, "Text 0x%X", text_id);
    return fallback;
}

}  // namespace kestrel::host
