// The simulated aircraft: it plays the simulator's part for the reference
// host. Attached to a host, it applies after every update cycle and every
// click the events the gauges sent since it last looked (each through its row
// of the event table, event_table.h), and after every update cycle it runs
// the systems one step (systems.h). An event without a row is recorded and
// changes nothing.
//
// The first time it is attached it puts the aircraft in its start state
// (start(), systems.h's start_values): full tanks, COM1 118.300, COM2
// 121.900, NAV1 110.50, NAV2 113.90, ADF 385.0 kHz, transponder 7000, the
// altimeter at 29.92 inHg, the clock at 10:00:00, the engine cold and stopped
// with the propeller and mixture forward. A variable already set on the
// host (by a scenario or a test before attaching) keeps its value; a later
// attach starts nothing again, so a detached aircraft flies on from where it
// was.
#pragma once

#include <cstddef>
#include <vector>

#include "host/aircraft/event_table.h"
#include "host/aircraft/systems.h"
#include "host/core/host.h"
#include "host/core/variables.h"

namespace kestrel::host::aircraft {

class Aircraft final : public Simulation {
public:
    Aircraft() = default;
    ~Aircraft() override;
    Aircraft(const Aircraft&) = delete;
    Aircraft& operator=(const Aircraft&) = delete;

    // Starts flying on `host`: the events sent from now on are applied, none
    // sent before. Leaves the host it flew on before.
    void attach(Host& host);
    // Stops; the aircraft keeps its state for a later attach. Destroying an
    // attached aircraft detaches it, so it must not outlive its host.
    void detach();
    bool attached() const { return host_ != nullptr; }

    // Writes the start values into `variables`, each only where its token is
    // not set yet. attach() does this on the first attach.
    static void start(VariableStore& variables);

    // One event, as the simulator would take it; false (and the event
    // recorded) when it has no row.
    bool apply(const SentEvent& event, VariableStore& variables);
    // One update cycle of the systems.
    void step(VariableStore& variables) { step_systems(systems_, variables); }

    // The events that had no row, in the order they came: the latest
    // ignored_kept / 2 to ignored_kept of them.
    static constexpr std::size_t ignored_kept = 1024;
    const std::vector<SentEvent>& ignored() const { return ignored_; }
    const SystemsState& systems() const { return systems_; }

    void after_update(Host& host) override;
    void after_click(Host& host) override;

private:
    void apply_new_events(Host& host);

    Host* host_ = nullptr;
    std::uint64_t applied_ = 0;  // the number of the host's first event not yet applied
    bool started_ = false;       // the start values have been written on a host
    SystemsState systems_;
    std::vector<SentEvent> ignored_;
};

}  // namespace kestrel::host::aircraft
