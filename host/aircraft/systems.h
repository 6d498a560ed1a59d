// The aircraft's systems between events: what moves on its own over update
// cycles, one fixed step a cycle at 18 cycles a second. Everything is
// deterministic; the host variables are the only inputs and outputs, and a
// variable a scenario sets is picked up on the next cycle.
//
//   Gear      the legs 332 (nose), 333 and 334 (left, right) run from 0 (up) to
//             16384 (down and locked) towards the lever 331 (down above
//             8192): the nose leg in 5 s, the main legs in 6 s.
//   Flaps     the position 330 follows the flap lever 329 at 10 s for the
//             whole travel of 0 to 16384.
//   Dive      the speed brake position 326 follows its lever 325 at 3 s for
//   brakes    the whole travel.
//   Canopy,   868 and 869 run from 0 to 1 towards where the last toggle sent
//   hook      them: the canopy in 4 s, the hook in 2 s.
//   Buttons   the starter 401 and the primer 361 spring back to 0 one second
//             after the last event that pressed them.
//   Engine    while the starter is pressed, the engine cranks at 300 rpm; with
//             a magneto on (399 left, 400 right) and fuel in a tank it catches
//             after half a second of cranking. Running, its rpm (390) heads
//             for 700 at idle to 2600 at full throttle (558, 0 to 1) at 100
//             rpm a cycle, and the manifold pressure (391, pounds per square
//             foot, 70.7328 to the inch of mercury) for 12 to 28.5 inHg at
//             0.5 inHg a cycle; stopped (both magnetos off or both tanks
//             empty), the rpm falls to 0 and the pressure returns to the
//             ambient 29.92 inHg at the same rates. 364 is 1 while it runs.
//   Fuel      running, the engine burns 40 lb/h at idle to 160 lb/h at full
//             throttle, half from each tank (291 left, 297 right; 8388608 is a
//             full tank of 531 lb), all from the other once one is empty.
//   Electric  the generator (761 on) gives 28 V (565) while the engine runs
//             at 500 rpm or more; the bus (753, and the supply 755) heads for
//             28 V on the generator, 24 V on the battery (759 on) alone, else
//             0, at 2 V a cycle; the load current 751 reads +5 A charging on
//             the generator, -5 A on the battery alone, else 0.
//   Clock     the time of day 557 (seconds) runs on 1/18 s a cycle, round
//             midnight.
#pragma once

#include <cstdint>
#include <map>

#include "host/variables.h"

namespace kestrel::host::aircraft {

inline constexpr int updates_per_second = 18;

// What the systems keep beside the host variables.
struct SystemsState {
    bool engine_running = false;
    int cranking_updates = 0;                // cycles the starter has cranked
    std::map<std::int32_t, int> pressed;     // button token -> cycles left pressed
    std::map<std::int32_t, double> heading;  // canopy, hook token -> where it is going
};

// One update cycle of every system.
void step_systems(SystemsState& state, VariableStore& variables);

}  // namespace kestrel::host::aircraft
