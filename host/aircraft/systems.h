// The aircraft's systems between events: what moves on its own over update
// cycles, one fixed step a cycle at 18 cycles a second. Everything is
// deterministic; the host variables are the inputs and outputs (a variable a
// scenario sets is picked up on the next cycle), beside the little the
// systems keep in SystemsState. A value that heads for a target "with a lag
// of T s" closes the gap by dt / (T + dt) each cycle (dt = 1/18 s) and
// arrives once within a small tolerance, so it settles on the target exactly.
// Any non-finite input reads 0 (a lever, a temperature) and never stays in
// the model.
//
//   Gear      the legs 332 (nose), 333 and 334 (left, right) run from 0 (up) to
//             16384 (down and locked; the leg indicators count above 16300)
//             towards the lever 331 (down above 8192): the nose leg in 5 s,
//             the main legs in 6 s.
//   Flaps     the position 330 follows the flap lever 329 (0 to 16384) at
//             16384 per 10 s; fully down it stops at 16382, the DOWN mark of
//             the flap position dial, so the lever's last detent gives 16382.
//   Dive      the speed brake position 326 follows its lever 325 at 3 s for
//   brakes    the whole travel of 0 to 16384.
//   Canopy,   868 and 869 run from 0 to 1 towards where the last toggle sent
//   hook      them: the canopy in 4 s, the hook in 2 s.
//   Buttons   the starter 401 and the primer 361 spring back to 0 one second
//             after the last event that pressed them.
//   Engine    burns with a magneto on (399 left, 400 right), fuel in a tank
//             (291, 297) and the mixture (560, 0 CUT-OFF to 1 RICH) above
//             0.1; without one of them it stops, and 364 is 0. The starter
//             (401) cranks it towards 300 rpm (lag 0.3 s) while the battery
//             (759) is on and the engine stopped; it catches after half a
//             second of cranking, or by itself while it still turns at 500
//             rpm or more. Running, the rpm (390) heads
//             with a lag of 0.8 s for 700 at idle up to 2800 at full throttle
//             (558, 0 to 1), held by the propeller governor at 1600 (559 at
//             0, DECREASE) to 2600 (559 at 1, INCREASE); a mixture leaner
//             than 0.6 takes up to 40% of the throttle's power. Stopped, it
//             runs down to 0 with a lag of 1.2 s.
//   Manifold  391, pounds per square foot (70.7328 to the inHg): running,
//   pressure  12 inHg at idle to 28.5 inHg at full throttle, 0.1 inHg more
//             for each 100 rpm the governor holds back, never above the
//             ambient 29.92 inHg it returns to when stopped; lag 0.5 s.
//   Power     the share of full power the engine gives, 0 at idle to 1: the
//             manifold pressure's share of idle to full, times rpm / 2600,
//             times the mixture's part. It drives the fuel flow and heat.
//   Fuel      the flow heads with a lag of 0.5 s for 40 lb/h at idle to
//   flow      220 lb/h at full power, times the mixture (1 RICH); the engine
//             burns it half from each tank (8388608 is a full tank of 531
//             lb), all from the other once one is empty. Kept in
//             SystemsState: no gauge reads it.
//   Fuel      425, pounds per square foot: the engine pump gives 16 psi from
//   pressure  1000 rpm up, in proportion below, 0 with the tanks dry; lag
//             0.3 s.
//   Oil       418, pounds per square foot: 80 psi at 2000 rpm and above, in
//   pressure  proportion below (28 psi at idle), up to 30% more while the
//             oil is colder than 70 C, never above 100 psi; lag 0.5 s.
//   Oil       416, degrees Rankine: running, 50 C at idle to 85 C at full
//   temp.     power with a lag of 90 s; stopped, back to the ambient 15 C
//             with a lag of 300 s.
//   Cylinder  415, degrees Rankine: running, 95 C at idle to 220 C at full
//   head      power, up to 30 C more as the mixture is leaned, with a lag of
//   temp.     40 s; stopped, back to the ambient 15 C with a lag of 200 s.
//   Hydraulic 732, pounds per square foot: the engine pump gives 1500 psi
//   pressure  from 1000 rpm up, in proportion below, with a lag of 1 s;
//             stopped, the pressure bleeds away with a lag of 30 s.
//   Electric  the generator (761 on) gives 28 V (565) while the engine runs
//             at 500 rpm or more; the bus (753, and the supply 755) heads for
//             28 V on the generator, 24 V on the battery (759 on) alone (22 V
//             while the starter cranks), else 0, at 2 V a cycle. The loads:
//             5 A for the instruments while the bus is up, more for each
//             light, the avionics and the pitot heat switched on, 120 A for
//             the starter. The ammeter's current 751 (amperes, + charging)
//             reads minus the loads on the battery alone, and what the
//             battery takes back with the generator online: 2 A and 30 A
//             for each amp-hour drawn from it before, at most 12 A; 0
//             without the battery.
//   Radio     the below-decision-height flag 616 is 1 while the radio height
//   altimeter 614 is below the decision height 615 (both metres), else 0.
//   Clock     the time of day 557 (seconds) runs on 1/18 s a cycle, round
//             midnight.
#pragma once

#include <cstdint>
#include <map>
#include <span>

#include "host/core/variables.h"

namespace kestrel::host::aircraft {

inline constexpr int updates_per_second = 18;

// What the systems keep beside the host variables.
struct SystemsState {
    bool engine_running = false;
    bool cranking = false;                   // the starter turns the engine
    int cranking_updates = 0;                // cycles the starter has cranked
    double fuel_flow = 0;                    // pounds an hour
    double battery_drawn = 0;                // amp-hours taken from the battery
    std::map<std::int32_t, int> pressed;     // button token -> cycles left pressed
    std::map<std::int32_t, double> heading;  // canopy, hook token -> where it is going
};

// One update cycle of every system.
void step_systems(SystemsState& state, VariableStore& variables);

// A host variable as the aircraft finds it when it is first flown.
struct StartValue {
    std::int32_t token;
    double value;
    const char* what;
};
// The aircraft on the ground, cold and dark but ready to start: full tanks,
// the radios tuned, the altimeter at standard pressure, the clock at 10:00,
// the engine at the ambient temperature and pressure, the propeller and the
// mixture forward.
std::span<const StartValue> start_values();

}  // namespace kestrel::host::aircraft
