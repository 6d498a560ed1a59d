// What each host event the gauges send does to the simulated aircraft: one
// row an event, read top to bottom like the cockpit. A row names its event
// and its token by the host's vocabulary (kestrel/host_vocabulary.h), which
// holds the names; an event without a row is recorded by the aircraft and
// otherwise ignored.
#pragma once

#include <cstdint>
#include <span>

#include "host/aircraft/radio_steps.h"
#include "kestrel/host_vocabulary.h"

namespace kestrel::host::aircraft {

enum class Effect {
    nothing,        // known, but moves nothing the gauges read (views, panel windows, a tone)
    flip,           // token goes to `low` when above the middle of low and high, else to `high`
    set_to,         // token = amount
    set_scaled,     // token = the event's value x amount, held within [minimum, maximum]
    set_degrees,    // token = the event's value in degrees, brought into [0, 360)
    step,           // token += amount, held within [minimum, maximum]
    press,          // token = 1 until `updates` cycles after the last such event, then 0
    travel,         // the system at token (0 to 1) sets off towards its other end
    frequency,      // a COM or NAV knob step (`band`, `knob`, `direction`)
    adf_digit,      // an ADF digit step (`adf`, `direction`) on adf_khz_bcd and adf_khz_extra
    xpdr_digit,     // a transponder digit step (`digit` 1 to 4, `direction`)
    magnetos,       // the selector one position: up towards BOTH, down towards OFF
    clock_hours,    // the clock's hours become the event's value
    clock_minutes,  // the clock's minutes become the event's value, the seconds 0
    altimeter,      // the pressure setting one step of `amount` inHg
};

struct EventRow {
    std::uint32_t event = 0;  // its name: find_entry(event_entries, event)
    Effect effect = Effect::nothing;
    std::int32_t token = 0;
    double amount = 0;
    double low = 0, high = 1;
    double minimum = 0, maximum = 0;
    int updates = 0;
    Band band = simulated_com_band;
    RadioKnob knob = RadioKnob::whole_mhz;
    AdfDigit adf = AdfDigit::hundreds;
    int digit = 0;
    Direction direction = Direction::up;
};

// Every row, in cockpit order.
std::span<const EventRow> event_table();
// The row of an event, or null.
const EventRow* find_event(std::uint32_t event);

}  // namespace kestrel::host::aircraft
