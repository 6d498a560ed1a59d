/*
 * Holds the single definition of the power flags, each starting at 1.
 */
#include "gauges/radios/radio_power.h"

namespace kestrel::gauges {

RadioPowerFlags radio_power;

}  // namespace kestrel::gauges
