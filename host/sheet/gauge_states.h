// The characteristic states the gauge reference shows each gauge in, and what
// the gauge must then show for each caption to hold.
//
// Each state is drawn from a fresh placement on a freshly loaded module: its
// host values set, one update cycle, each click followed by an update cycle,
// then `updates` more cycles. A state that builds on another (the g-meter's
// memory, a switch cover opened) names it in `after`, and that one's steps are
// taken first, on the same placement.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/scenario/actions.h"
#include "kestrel/gauge_interface.h"

namespace kestrel::host::sheet {

// A host value set: a token, or a NAME:INDEX as calculator code reads it.
using Set = action::Set;

struct Click {
    int x, y;  // in the gauge's background picture
    std::uint32_t button = ClickFlag::left;
};

struct State {
    const char* label;
    std::vector<Set> set{};
    std::vector<Set> named{};  // the NAME:INDEX values, set after the tokens
    std::vector<Click> clicks{};
    int updates = 1;
    const char* after = nullptr;  // the label of the state taken first
    // A gauge placed before the steps, one the gauge works with (the switch
    // that puts VOR 1 on the RMI's pointer); it is not drawn.
    const char* beside = nullptr;
};

// The states of a gauge, in the order shown; one "as placed" state for a
// gauge the table does not list.
const std::vector<State>& gauge_states(const std::string& gauge);

// The steps of a state as actions (host/scenario/actions.h), `instance` named
// where an action needs the gauge: the steps of the state it comes after
// first. A gauge placed beside is not among them (state_script places it).
std::vector<Action> state_actions(const std::string& gauge, const State& state,
                                  const std::string& instance);

// The steps of a state as scenario lines (host/scenario/scenario.h): the
// 'place' of the gauge beside, then the actions as write_action writes them.
std::vector<std::string> state_script(const std::string& gauge, const State& state,
                                      const std::string& instance);

// What must hold once a state's steps are taken: scenario 'expect' lines in
// which '@' stands for the gauge's instance. Throws HostError when the table
// of checks names a gauge or a state the table of states lacks.
std::vector<std::string> state_checks(const std::string& gauge, const State& state,
                                      const std::string& instance);

// Every gauge the table of states lists.
std::vector<std::string> gauges_with_states();

}  // namespace kestrel::host::sheet
