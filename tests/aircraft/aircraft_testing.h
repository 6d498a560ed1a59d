// What the aircraft tests share: readable events in failure messages.
#pragma once

#include <cstdio>
#include <ostream>

#include "host/panel_host.h"

namespace kestrel::host {

// An event as the scenarios write it: 0xID=VALUE.
inline void PrintTo(const SentEvent& event, std::ostream* out) {
    char id[16];
    std::snprintf(id, sizeof id, "0x%X", event.id);
    *out << id << '=' << event.value;
}

}  // namespace kestrel::host
