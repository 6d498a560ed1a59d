// The 360-degree knob: a pair of click areas over a knob picture, the left half
// turning a value in degrees down and the right half turning it up, one degree
// a left click and ten a right click, wrapping within 0 to 359. Each click
// reads the host's value, steps it and sends it back in the knob's event.
// The heading knob of Directionnal_Gyro and the course knobs of the VOR
// indicators are its members.
#pragma once

#include <cstdint>

#include "kestrel/gauge_interface.h"

namespace kestrel::gauges {

struct Knob360 {
    std::int32_t token;   // the host variable the knob sets, in degrees
    std::uint32_t event;  // sent with the stepped value
};

enum class KnobHalf { left, right };

// The value after one click on `half`: a left click steps by 1, a right click
// by 10. Clicks that are neither leave it as it is.
std::int32_t step_knob(std::int32_t degrees, KnobHalf half, std::uint32_t click_flags);

// One click: reads the knob's host variable, truncated towards zero and brought
// into 0 to 359 (a value that is not a finite number reads 0), and sends the
// stepped value, always 0 to 359; a click with neither button sends nothing.
void turn_knob(const Knob360& knob, KnobHalf half, std::uint32_t click_flags);

// The click routine of one half of a knob, for its MouseArea.
template <Knob360 knob, KnobHalf half>
std::int32_t knob_click(ClickRecord*, std::uint32_t click_flags) {
    turn_knob(knob, half, click_flags);
    return 0;
}

// Click flags of both halves: either button, repeated while held.
inline constexpr std::uint32_t knob_click_flags =
    ClickFlag::left | ClickFlag::right | ClickFlag::repeat;

}  // namespace kestrel::gauges
