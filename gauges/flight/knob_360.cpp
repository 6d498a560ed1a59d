#include "gauges/flight/knob_360.h"

#include <cmath>

#include "module/host_access.h"
#include "kestrel/numbers.h"

namespace kestrel::gauges {
namespace {

// The host's value in whole degrees of the dial: truncated towards zero and
// brought into 0 to 359; a value that is not a finite number reads 0.
std::int32_t knob_degrees(double value) {
    if (!std::isfinite(value)) return 0;
    double degrees = std::fmod(std::trunc(value), 360.0);
    if (degrees < 0) degrees += 360.0;
    return numbers::to_int32(degrees);
}

}  // namespace

std::int32_t step_knob(std::int32_t degrees, KnobHalf half, std::uint32_t click_flags) {
    const bool down = half == KnobHalf::left;
    if (click_flags & ClickFlag::left) {
        if (down) return degrees > 0 ? degrees - 1 : 359;
        return degrees < 359 ? degrees + 1 : 0;
    }
    if (click_flags & ClickFlag::right) {
        if (down) return degrees >= 10 ? degrees - 10 : degrees + 350;
        return degrees <= 349 ? degrees + 10 : degrees - 350;
    }
    return degrees;
}

void turn_knob(const Knob360& knob, KnobHalf half, std::uint32_t click_flags) {
    if (!(click_flags & (ClickFlag::left | ClickFlag::right))) return;
    HostVariable setting{.token = knob.token};
    host_access::refresh(setting);
    const std::int32_t degrees = knob_degrees(setting.current_value);
    host_access::send_event(knob.event,
                            static_cast<std::uint32_t>(step_knob(degrees, half, click_flags)));
}

}  // namespace kestrel::gauges
