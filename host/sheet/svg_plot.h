// A plot of one element's scale for the gauge reference: value against angle
// or offset, the line sampled by the host's own rule and the table's points
// marked, axes labelled with round ticks. Plain SVG, no script, no font file.
#pragma once

#include <string>

#include "host/sheet/gauge_facts.h"

namespace kestrel::host::sheet {

// An <svg> element, ready to go into a page.
std::string svg_plot(const ElementPlot& plot);

// A number as the reference writes it: at most 6 significant digits, no
// exponent for everyday magnitudes.
std::string short_number(double value);

}  // namespace kestrel::host::sheet
