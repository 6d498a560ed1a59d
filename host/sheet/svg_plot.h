// A plot of one element's scale for the gauge reference: value against angle
// or offset, the line sampled by the host's own rule and the table's points
// marked on the line and on the axis, axes labelled with round ticks. Plain
// SVG, no script, no font file.
#pragma once

#include <string>

#include "host/sheet/gauge_facts.h"

namespace kestrel::host::sheet {

// An <svg> element, ready to go into a page. The x axis is the variable the
// element reads, in its unit, with a tick at each of the table's entries;
// where every entry but those past one wide gap lies within a tenth of the
// axis and the line barely moves across the gap (a quarter of its height at
// most), the axis is broken across that gap, each side as wide as its share
// of the entries.
std::string svg_plot(const ElementPlot& plot);

// Whether svg_plot breaks the plot's x axis.
bool svg_axis_broken(const ElementPlot& plot);

// A number as the reference writes it: at most 6 significant digits, no
// exponent for everyday magnitudes.
std::string short_number(double value);

}  // namespace kestrel::host::sheet
