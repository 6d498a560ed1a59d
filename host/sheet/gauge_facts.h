// What the gauge reference says of one gauge, learned from the module: the
// gauge placed alone on a freshly loaded module, driven through its states
// with the host watching what it reads, every click area clicked on a fresh
// placement, the tooltips built as the host builds them, and the records
// (element tree, failure lists, needle tables) read as the host reads them.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "host/core/host_error.h"
#include "host/core/mouse.h"
#include "host/render/fonts.h"
#include "host/render/image.h"
#include "host/sheet/gauge_states.h"

namespace kestrel::host::sheet {

// A state's caption that does not hold: names the gauge and the state.
struct CaptionFailure : HostError {
    using HostError::HostError;
};

// A click area (a child area of the list), numbered from 1 in list order.
struct AreaFact {
    int number = 0;
    Box box{};  // in background pixels
    std::int32_t cursor = 0;
    std::uint32_t flags = 0;
    bool left = false, right = false;  // the buttons it takes
};

// Where an event was seen sent from: a click area and button, or (area 0) an
// update cycle without a click.
struct EventSource {
    int area = 0;
    std::uint32_t button = 0;
    friend auto operator<=>(const EventSource&, const EventSource&) = default;
};

struct EventFact {
    std::set<std::uint32_t> values;
    std::set<EventSource> sources;
};

struct FailureFact {
    int element = 0;  // element number, depth first from 1
    std::int32_t key = 0;
    std::int32_t action = 0;
};

struct PlotPoint {
    double value = 0;
    double at = 0;  // an angle in degrees, or an offset in pixels
};

// How a needle's value maps onto its angle, or a moving element's onto its
// offset along one axis.
struct ElementPlot {
    int element = 0;
    std::string what;               // "needle", "moving image, x", "slider, y"
    std::string quantity;           // the y axis: "angle (degrees)", "offset (pixels)"
    std::vector<PlotPoint> curve;   // sampled over the range shown
    std::vector<PlotPoint> points;  // the table's entries (moving images: its ends)
    // The x axis: the host variable the element reads (0 none), its name and
    // its unit in words; whether the gauge's callback works the value shown
    // out from it, and if so whether what it showed over the states stayed in
    // the variable's unit.
    std::int32_t token = 0;
    std::string variable{};  // "radio_height_metres"; empty without a token
    std::string unit{};      // "metres"; empty when the vocabulary gives none
    bool worked_out = false;
    bool in_its_unit = true;
};

struct Tooltip {
    std::string group;  // the group's box, "x,y w x h", or "whole gauge"
    int x = 0, y = 0;   // the pixel it was built at
    std::string text;   // UTF-8
};

struct StateFacts {
    std::string label;
    std::vector<std::string> script;  // the scenario lines of its steps
    std::vector<std::string> checks;  // the expect lines that held
    std::vector<Tooltip> tooltips;
    render::Image day, night;  // empty when not drawn
};

struct GaugeFacts {
    std::string name;
    int number = 0;  // in the catalogue, from 1
    std::int32_t width_mm = 0;
    int picture_width = 0, picture_height = 0;
    std::set<std::int32_t> tokens;       // host variables read
    std::set<std::string> named_values;  // calculator codes' values ("NAME:INDEX")
    std::set<std::string> codes;         // calculator codes evaluated, as written
    std::vector<AreaFact> areas;
    std::map<std::uint32_t, EventFact> events;
    std::vector<FailureFact> failures;
    std::vector<ElementPlot> plots;
    std::vector<StateFacts> states;
    render::Image areas_picture;  // the first state, areas outlined, with the key
};

// Studies one gauge of the module. With `fonts` every state is drawn by day
// and by night and the area picture made; without, nothing is drawn. Throws
// CaptionFailure when a state's check does not hold, HostError otherwise.
GaugeFacts study_gauge(const std::string& module, const std::string& gauge, int number,
                       render::FontLibrary* fonts);

// The same, through the given states instead of the gauge's own table; each
// state's checks are still those the table of checks gives for its label.
GaugeFacts study_gauge(const std::string& module, const std::string& gauge, int number,
                       render::FontLibrary* fonts, const std::vector<State>& states);

}  // namespace kestrel::host::sheet
