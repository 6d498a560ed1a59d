// The whole catalogue on one panel, exercised the way a pilot and a simulator
// would and then some: every gauge placed, every click area clicked at its
// centre and corners with either button and with its own flags, every
// tooltip built at a point where its group wins, and what each gauge shows
// and sends checked against the bounds that hold whatever the host feeds it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host/core/host.h"
#include "kestrel/host_vocabulary.h"

namespace kestrel::hardening {

// Every gauge name of the catalogue, in catalogue order.
std::vector<std::string> catalogue_names(host::Host& host);

// The parameter text a whole panel gives a gauge: the radio altimeter's
// call-outs on ("s1"), a registration mark of its own; none for the others.
std::optional<std::string> panel_parameters(const std::string& gauge);

// Places the whole catalogue with its panel parameters, in catalogue order.
void place_catalogue(host::Host& host);

// The host values of a descent through the call-out heights.
namespace descent {
inline constexpr std::int32_t radio_height_token = token::radio_height_metres;
inline constexpr std::int32_t vertical_speed_token = token::vertical_speed_256ths_mps;
inline constexpr std::int32_t supply_voltage_token = token::supply_volts;
}  // namespace descent

// Radio_Alti_Switch turns the radio altimeter off as it is installed: one
// click turns it on again. Returns whether the click was taken.
bool switch_radio_altimeter_on(host::Host& host);

// A descent at 5 m/s on a 28 V supply, from `from` metres by `step` metres an
// update cycle for `cycles` cycles (never below the ground), calling
// `after_cycle` with the cycle's number after each.
void fly_descent(host::Host& host, int cycles, double from, double step,
                 const std::function<void(int cycle)>& after_cycle = {});

// What a gauge reads from the host: tokens and simulation values.
struct GaugeReads {
    std::set<std::int32_t> tokens;
    std::set<std::string> named;  // "NAME:INDEX" as set_named takes it
};

// Places each gauge of the catalogue alone (with its panel parameters),
// updates it, clicks every area and builds every tooltip, and notes what it
// read. The gauges are removed again.
std::map<std::string, GaugeReads> learn_reads(host::Host& host);

// The background box of a placed gauge, from its first element's bitmap.
host::Box background_box(host::Host& host, const host::GaugeInstance& gauge);

// The centre and the four corners of a box (a whole-gauge box is read as
// `whole`).
std::vector<Point> probe_points(const host::Box& box, const host::Box& whole);

// Clicks every child area of the instance at each of its probe points with
// the left button, the right button and the area's own flags (where they are
// more than one button). Five clicks of a switch that one button flips leave
// it flipped: a pass over the panel changes the state of its switches.
void click_every_area(host::Host& host, const host::GaugeInstance& gauge);

// Builds the tooltip of every group that shows one, at a point where it wins.
void build_every_tooltip(host::Host& host, const host::GaugeInstance& gauge);

// What the instance shows after its last update that no host value may bring
// about: a needle or sprite angle that is not a number, an icon image outside
// its images (or a callback's value that would pick one), a text longer than
// its field. Empty when all is well.
std::vector<std::string> display_faults(const host::GaugeInstance& gauge);

// Events no host value may bring about: a value from a bad conversion of a
// number (0x80000000, 0x7FFFFFFF, 0xFFFFFFFF; the panel window events, which
// carry an identifier from a parameter text, aside), or, for the events that
// carry a host value brought back, a value outside its range. Empty when all
// is well.
std::vector<std::string> event_faults(const std::vector<host::SentEvent>& events);

}  // namespace kestrel::hardening
