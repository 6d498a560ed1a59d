#include "host/sheet/svg_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <vector>

#include "host/core/text_file.h"

namespace kestrel::host::sheet {
namespace {

constexpr double width = 420, height = 260;
// The margins leave a plot area of 420 - 64 - 16 = 340 by 260 - 14 - 46 = 200. The wide left and
// bottom ones hold the tick labels and axis captions.
constexpr double left = 64, right = 16, top = 14, bottom = 46;

struct Range {
    double low = 0, high = 1;
};

Range range_of(const std::vector<PlotPoint>& points, bool along_x) {
    // Starts inside out, so the first finite value sets both ends.
    Range r{INFINITY, -INFINITY};
    for (const PlotPoint& p : points) {
        double v = along_x ? p.value : p.at;
        if (!std::isfinite(v)) continue;
        r.low = std::min(r.low, v);
        r.high = std::max(r.high, v);
    }
    // If low is still infinite, no point was finite, and 0 to 1 gives an empty but valid plot.
    if (!std::isfinite(r.low)) return {0, 1};
    // A single value such as 5 is widened to 4 to 6, as a zero span would divide by zero in the
    // pixel mapping.
    if (!(r.high > r.low)) return {r.low - 1, r.high + 1};
    return r;
}

// Round tick marks: 1, 2 or 5 times a power of ten, about `count` of them.
std::vector<double> ticks(Range r, int count = 6) {
    const double raw = (r.high - r.low) / std::max(count, 1);
    const double power = std::pow(10, std::floor(std::log10(raw)));
    double step = power;
    for (double f : {1.0, 2.0, 5.0, 10.0})
        if (raw <= f * power) {
            step = f * power;
            break;
        }
    std::vector<double> out;
    for (double t = std::ceil(r.low / step) * step; t <= r.high + step * 1e-9 && out.size() < 40;
         t += step)
        out.push_back(std::abs(t) < step * 1e-9 ? 0 : t);
    return out;
}

std::string fixed(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", v);
    return text;
}

// A stretch of the x axis: values from low to high drawn from x0 to x1.
struct Segment {
    double low, high;
    double x0, x1;
    int entries;  // the table's entries in it
    bool single;  // its entries are one value
    bool contains(double v) const { return v >= low && v <= high; }
    double at(double v) const { return x0 + (v - low) / (high - low) * (x1 - x0); }
};

constexpr double break_gap = 14;  // pixels between the two stretches of a broken axis

// The y of the entry at `value` (the first of them).
double at_entry(const std::vector<PlotPoint>& points, double value) {
    for (const PlotPoint& p : points)
        if (p.value == value) return p.at;
    return NAN;
}

// The x axis over `all` from x0 to x1: one stretch, or two either side of
// the widest gap between the entries when every other gap together spans
// under a tenth of the axis and the line moves across the gap by at most a
// quarter of its height (the radio altimeter's 0 to 2500 ft below its
// parking entry at 99999 ft, not the oil thermometer's two stops either end
// of its travel), each as wide as its share of the entries.
std::vector<Segment> x_axis(const std::vector<PlotPoint>& points, Range all, double x0, double x1) {
    std::vector<double> values;
    for (const PlotPoint& p : points)
        if (std::isfinite(p.value)) values.push_back(p.value);
    std::sort(values.begin(), values.end());
    const std::size_t count = values.size();
    values.erase(std::unique(values.begin(), values.end()), values.end());
    const Segment whole{all.low, all.high, x0, x1, static_cast<int>(count), false};
    if (values.size() < 3) return {whole};
    std::size_t widest = 0;
    for (std::size_t i = 1; i + 1 < values.size(); ++i)
        if (values[i + 1] - values[i] > values[widest + 1] - values[widest]) widest = i;
    const double gap = values[widest + 1] - values[widest];
    const double span = all.high - all.low;
    if (!(span - gap < span / 10)) return {whole};
    const Range ys = range_of(points, false);
    const double rise = at_entry(points, values[widest + 1]) - at_entry(points, values[widest]);
    if (!(std::abs(rise) <= (ys.high - ys.low) / 4)) return {whole};

    const double below = values[widest] - values.front(),
                 above = values.back() - values[widest + 1];
    // A stretch of one value is given a width about that value of a twentieth
    // of the other stretch's span.
    const double pad_below = below > 0 ? below * 0.04 : above * 0.05 + 1e-9;
    const double pad_above = above > 0 ? above * 0.04 : below * 0.05 + 1e-9;
    int low_entries = 0;
    for (const PlotPoint& p : points)
        if (std::isfinite(p.value) && p.value <= values[widest]) ++low_entries;
    const int high_entries = static_cast<int>(count) - low_entries;
    const double share = std::clamp(static_cast<double>(low_entries) / count, 0.15, 0.85);
    const double middle = x0 + (x1 - x0 - break_gap) * share;
    const double first_high = values[widest] + pad_below;
    const double second_low = values[widest + 1] - pad_above;
    return {{all.low, first_high, x0, middle, low_entries, below == 0},
            {second_low, std::max(all.high, values.back() + (above > 0 ? 0 : pad_above)),
             middle + break_gap, x1, high_entries, above == 0}};
}

std::string axis_label(const ElementPlot& plot) {
    if (plot.variable.empty()) return "value (no host variable)";
    if (!plot.in_its_unit) return "value the gauge works out from " + plot.variable;
    std::string label = plot.variable;
    if (!plot.unit.empty()) label += " (" + plot.unit + ")";
    return plot.worked_out ? label + ", as the gauge works it out" : label;
}

}  // namespace

std::string short_number(double value) {
    // Also catches negative zero, which would print as -0.
    if (value == 0) return "0";
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

bool svg_axis_broken(const ElementPlot& plot) {
    std::vector<PlotPoint> all = plot.curve;
    all.insert(all.end(), plot.points.begin(), plot.points.end());
    return x_axis(plot.points, range_of(all, true), left, width - right).size() > 1;
}

std::string svg_plot(const ElementPlot& plot) {
    std::vector<PlotPoint> all = plot.curve;
    all.insert(all.end(), plot.points.begin(), plot.points.end());
    const Range xs = range_of(all, true), ys = range_of(all, false);
    const double plot_w = width - left - right, plot_h = height - top - bottom;
    const double axis_y = top + plot_h;
    const std::vector<Segment> axis = x_axis(plot.points, xs, left, left + plot_w);
    auto segment_of = [&](double v) -> const Segment* {
        for (const Segment& segment : axis)
            if (segment.contains(v)) return &segment;
        return nullptr;
    };
    auto py = [&](double v) { return top + plot_h - (v - ys.low) / (ys.high - ys.low) * plot_h; };
    const std::string unit = plot.unit.empty() || !plot.in_its_unit ? "" : " " + plot.unit;

    std::ostringstream svg;
    svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"plot\" width=\"" << width
        << "\" height=\"" << height << "\" viewBox=\"0 0 " << width << ' ' << height
        << "\" role=\"img\" font-family=\"sans-serif\" font-size=\"11\">\n"
        << "<title>element " << plot.element << ", " << html_escaped(plot.what) << ": "
        << html_escaped(axis_label(plot)) << " against " << html_escaped(plot.quantity)
        << "</title>\n";
    for (const Segment& segment : axis)
        svg << "<rect class=\"stretch\" x=\"" << fixed(segment.x0) << "\" y=\"" << top
            << "\" width=\"" << fixed(segment.x1 - segment.x0) << "\" height=\"" << plot_h
            << "\" fill=\"#1e2024\" stroke=\"#888\"/>\n";
    if (axis.size() == 2) {
        // Two slashes across the gap of a broken axis.
        const double gap_x = axis[0].x1 + break_gap / 2;
        svg << "<g class=\"break\" stroke=\"#eee\" stroke-width=\"1.2\"><title>the axis is "
               "broken: no entry lies between "
            << short_number(axis[0].high) << " and " << short_number(axis[1].low)
            << "</title><line x1=\"" << fixed(gap_x - 5) << "\" y1=\"" << fixed(axis_y + 5)
            << "\" x2=\"" << fixed(gap_x - 1) << "\" y2=\"" << fixed(axis_y - 5)
            << "\"/><line x1=\"" << fixed(gap_x + 1) << "\" y1=\"" << fixed(axis_y + 5)
            << "\" x2=\"" << fixed(gap_x + 5) << "\" y2=\"" << fixed(axis_y - 5) << "\"/></g>\n";
    }
    for (const Segment& segment : axis) {
        // A stretch of one value is labelled with that value, the others with
        // round numbers, as many as its width allows.
        const double share = (segment.x1 - segment.x0) / plot_w;
        std::vector<double> marks;
        if (segment.single)
            for (const PlotPoint& p : plot.points)
                if (marks.empty() && segment.contains(p.value)) marks.push_back(p.value);
        if (marks.empty())
            marks =
                ticks({segment.low, segment.high}, std::max(1, static_cast<int>(6 * share + 0.5)));
        for (double t : marks) {
            const double x = segment.at(t);
            // No label against the gap, where the other stretch's would meet it.
            const bool by_gap = axis.size() > 1 && !segment.single &&
                                ((&segment == &axis[0] && x > segment.x1 - 12) ||
                                 (&segment == &axis[1] && x < segment.x0 + 12));
            svg << "<line x1=\"" << fixed(x) << "\" y1=\"" << top << "\" x2=\"" << fixed(x)
                << "\" y2=\"" << axis_y + 4 << "\" stroke=\"#444\"/>";
            if (!by_gap)
                svg << "<text x=\"" << fixed(x) << "\" y=\"" << axis_y + 18
                    << "\" text-anchor=\"middle\" fill=\"#ccc\">" << short_number(t) << "</text>";
            svg << "\n";
        }
    }
    for (double t : ticks(ys)) {
        svg << "<line x1=\"" << left - 4 << "\" y1=\"" << fixed(py(t)) << "\" x2=\""
            << left + plot_w << "\" y2=\"" << fixed(py(t)) << "\" stroke=\"#444\"/>"
            << "<text x=\"" << left - 6 << "\" y=\"" << fixed(py(t) + 4)
            << "\" text-anchor=\"end\" fill=\"#ccc\">" << short_number(t) << "</text>\n";
    }
    svg << "<text class=\"x-label\" x=\"" << left + plot_w / 2 << "\" y=\"" << height - 8
        << "\" text-anchor=\"middle\" fill=\"#eee\">" << html_escaped(axis_label(plot))
        << "</text>\n"
        << "<text transform=\"translate(12," << top + plot_h / 2
        << ") rotate(-90)\" text-anchor=\"middle\" fill=\"#eee\">" << html_escaped(plot.quantity)
        << "</text>\n";
    // The curve, a line a stretch of the axis.
    for (const Segment& segment : axis) {
        bool open = false;
        for (const PlotPoint& p : plot.curve) {
            if (!std::isfinite(p.value) || !std::isfinite(p.at) || !segment.contains(p.value)) {
                if (open) svg << "\"/>\n";
                open = false;
                continue;
            }
            svg << (open ? " "
                         : "<polyline class=\"curve\" fill=\"none\" stroke=\"#4fc3f7\" "
                           "stroke-width=\"1.5\" points=\"")
                << fixed(segment.at(p.value)) << ',' << fixed(py(p.at));
            open = true;
        }
        if (open) svg << "\"/>\n";
    }
    // Each entry: a tick on the axis and a dot on the curve.
    for (const PlotPoint& p : plot.points) {
        const Segment* segment = segment_of(p.value);
        if (!segment || !std::isfinite(p.at)) continue;
        const std::string x = fixed(segment->at(p.value));
        svg << "<line class=\"entry\" x1=\"" << x << "\" y1=\"" << axis_y - 6 << "\" x2=\"" << x
            << "\" y2=\"" << axis_y + 6 << "\" stroke=\"#ffb300\" stroke-width=\"1.5\"><title>"
            << short_number(p.value) << html_escaped(unit) << "</title></line>"
            << "<circle class=\"point\" cx=\"" << x << "\" cy=\"" << fixed(py(p.at))
            << "\" r=\"3.5\" fill=\"#ffb300\"><title>" << short_number(p.value)
            << html_escaped(unit) << " : " << short_number(p.at) << "</title></circle>\n";
    }
    svg << "</svg>\n";
    return svg.str();
}

}  // namespace kestrel::host::sheet
