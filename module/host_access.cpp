/*
 * Passes each request to the matching function pointer in the host's services record. The record
 * is fetched anew on every call, and a missing record or function turns the call into a no-op, so
 * callers get no sign that nothing happened.
 */
#include "module/host_access.h"

#include "module/linkage.h"

namespace kestrel::host_access {
namespace {

HostServices* services() { return ImportTable[0].services; }

}  // namespace

// Without a host the fresh record's initial value is returned.
double read_variable(std::int32_t token) {
    HostVariable variable{.token = token};
    refresh(variable);
    return variable.current_value;
}

void refresh(HostVariable& variable) {
    if (HostServices* host = services(); host && host->lookup_var) host->lookup_var(&variable);
}

void send_event(std::uint32_t event_id, std::uint32_t value) {
    if (HostServices* host = services(); host && host->trigger_key_event)
        host->trigger_key_event(event_id, value);
}

void toggle_panel_window(std::int32_t panel_identifier) {
    if (HostServices* host = services(); host && host->panel_window_toggle)
        host->panel_window_toggle(panel_identifier);
}

void evaluate(const char* code, double& result) {
    if (HostServices* host = services(); host && host->execute_calculator_code)
        host->execute_calculator_code(code, &result, nullptr, nullptr);
}

}  // namespace kestrel::host_access
