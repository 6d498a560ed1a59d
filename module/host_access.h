// What gauge callbacks use to reach the host: every call goes through the
// services pointer that the host stores in ImportTable before any gauge code
// runs. Return values of the host are never examined.
#pragma once

#include <cstdint>

#include "kestrel/gauge_interface.h"

namespace kestrel::host_access {

// The current value of host variable `token`, read through lookup_var.
double read_variable(std::int32_t token);

// Refreshes a HostVariable record held in module data.
void refresh(HostVariable& variable);

void send_event(std::uint32_t event_id, std::uint32_t value = 0);

void toggle_panel_window(std::int32_t panel_identifier);

// Evaluates calculator code into `result`; `result` keeps its value if the
// host does not store one.
void evaluate(const char* code, double& result);

}  // namespace kestrel::host_access
