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
constexpr double left = 64, right = 16, top = 14, bottom = 46;

struct Range {
    double low = 0, high = 1;
};

Range range_of(const std::vector<PlotPoint>& points, bool along_x) {
    Range r{INFINITY, -INFINITY};
    for (const PlotPoint& p : points) {
        double v = along_x ? p.value : p.at;
        if (!std::isfinite(v)) continue;
        r.low = std::min(r.low, v);
        r.high = std::max(r.high, v);
    }
    if (!std::isfinite(r.low)) return {0, 1};
    if (!(r.high > r.low)) return {r.low - 1, r.high + 1};
    return r;
}

// Round tick marks: 1, 2 or 5 times a power of ten, about six of them.
std::vector<double> ticks(Range r) {
    const double raw = (r.high - r.low) / 6;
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

}  // namespace

std::string short_number(double value) {
    if (value == 0) return "0";
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

std::string svg_plot(const ElementPlot& plot) {
    std::vector<PlotPoint> all = plot.curve;
    all.insert(all.end(), plot.points.begin(), plot.points.end());
    const Range xs = range_of(all, true), ys = range_of(all, false);
    const double plot_w = width - left - right, plot_h = height - top - bottom;
    auto px = [&](double v) { return left + (v - xs.low) / (xs.high - xs.low) * plot_w; };
    auto py = [&](double v) { return top + plot_h - (v - ys.low) / (ys.high - ys.low) * plot_h; };

    std::ostringstream svg;
    svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"plot\" width=\"" << width
        << "\" height=\"" << height << "\" viewBox=\"0 0 " << width << ' ' << height
        << "\" role=\"img\" font-family=\"sans-serif\" font-size=\"11\">\n"
        << "<title>element " << plot.element << ", " << html_escaped(plot.what)
        << ": value against " << html_escaped(plot.quantity) << "</title>\n"
        << "<rect x=\"" << left << "\" y=\"" << top << "\" width=\"" << plot_w << "\" height=\""
        << plot_h << "\" fill=\"#1e2024\" stroke=\"#888\"/>\n";
    for (double t : ticks(xs)) {
        svg << "<line x1=\"" << fixed(px(t)) << "\" y1=\"" << top << "\" x2=\"" << fixed(px(t))
            << "\" y2=\"" << top + plot_h + 4 << "\" stroke=\"#444\"/>"
            << "<text x=\"" << fixed(px(t)) << "\" y=\"" << top + plot_h + 16
            << "\" text-anchor=\"middle\" fill=\"#ccc\">" << short_number(t) << "</text>\n";
    }
    for (double t : ticks(ys)) {
        svg << "<line x1=\"" << left - 4 << "\" y1=\"" << fixed(py(t)) << "\" x2=\""
            << left + plot_w << "\" y2=\"" << fixed(py(t)) << "\" stroke=\"#444\"/>"
            << "<text x=\"" << left - 6 << "\" y=\"" << fixed(py(t) + 4)
            << "\" text-anchor=\"end\" fill=\"#ccc\">" << short_number(t) << "</text>\n";
    }
    svg << "<text x=\"" << left + plot_w / 2 << "\" y=\"" << height - 8
        << "\" text-anchor=\"middle\" fill=\"#eee\">value</text>\n"
        << "<text transform=\"translate(12," << top + plot_h / 2
        << ") rotate(-90)\" text-anchor=\"middle\" fill=\"#eee\">" << html_escaped(plot.quantity)
        << "</text>\n<polyline class=\"curve\" fill=\"none\" stroke=\"#4fc3f7\" "
           "stroke-width=\"1.5\" points=\"";
    bool first = true;
    for (const PlotPoint& p : plot.curve) {
        if (!std::isfinite(p.value) || !std::isfinite(p.at)) continue;
        svg << (first ? "" : " ") << fixed(px(p.value)) << ',' << fixed(py(p.at));
        first = false;
    }
    svg << "\"/>\n";
    for (const PlotPoint& p : plot.points) {
        if (!std::isfinite(p.value) || !std::isfinite(p.at)) continue;
        svg << "<circle class=\"point\" cx=\"" << fixed(px(p.value)) << "\" cy=\""
            << fixed(py(p.at)) << "\" r=\"3.5\" fill=\"#ffb300\"><title>" << short_number(p.value)
            << " : " << short_number(p.at) << "</title></circle>\n";
    }
    svg << "</svg>\n";
    return svg.str();
}

}  // namespace kestrel::host::sheet
