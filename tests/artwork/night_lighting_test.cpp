// Night lighting as the module's pictures give it: the host draws luminous
// elements as by day and darkens the rest, so what stays lit at night is what
// the luminous pictures carry. That must be the markings (graduations,
// numerals, pointers, digits, flags), never the case: every gauge of the
// catalogue is drawn by day and at night, and the pixels that keep their day
// colour at night are looked at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "host/core/host.h"
#include "host/render/gauge_drawing.h"
#include "kestrel/gauge_interface.h"

namespace {

using namespace kestrel;
using namespace kestrel::host;
using namespace kestrel::host::render;

bool unchanged(Rgba day, Rgba night) {
    return std::abs(day.r - night.r) <= 2 && std::abs(day.g - night.g) <= 2 &&
           std::abs(day.b - night.b) <= 2;
}

int brightest(Rgba p) { return std::max({p.r, p.g, p.b}); }

// The colours of mounting flanges, bezels, screws and knobs: a neutral grey,
// lighter than the dial faces and drums (below 35) and darker than the
// lettering (from 150).
bool case_grey(Rgba p) {
    const int hi = brightest(p), lo = std::min({p.r, p.g, p.b});
    return hi - lo <= 12 && hi >= 35 && hi <= 125;
}

struct NightLook {
    int lit_case = 0;      // lit case grey with lit case grey all round (5 x 5)
    int lit_markings = 0;  // lit and bright
};

NightLook look(const Image& day, const Image& night) {
    auto lit_case_at = [&](int x, int y) {
        return day.contains(x, y) && day.at(x, y).a != 0 &&
               unchanged(day.at(x, y), night.at(x, y)) && case_grey(day.at(x, y));
    };
    NightLook seen;
    for (int y = 0; y < day.height(); ++y) {
        for (int x = 0; x < day.width(); ++x) {
            const Rgba d = day.at(x, y);
            if (d.a == 0 || !unchanged(d, night.at(x, y))) continue;
            if (brightest(d) >= 150) ++seen.lit_markings;
            bool patch = true;
            for (int dy = -2; dy <= 2 && patch; ++dy)
                for (int dx = -2; dx <= 2 && patch; ++dx) patch = lit_case_at(x + dx, y + dy);
            seen.lit_case += patch;
        }
    }
    return seen;
}

bool has_luminous_element(const GaugeInstance& gauge) {
    for (const ElementDisplay& display : gauge.elements)
        if (display.element->image_flags & ImageFlag::luminous) return true;
    return false;
}

TEST(NightLighting, CaseAndBezelDimOnEveryGaugeWhileItsMarkingsStayLit) {
    Host host{KESTREL_MODULE};
    host.capture_audio();
    ModuleBitmaps bitmaps{host.module().resource_handle(), host.module().path()};
    FontLibrary fonts;
    for (const GaugeHeader* header : host.module().gauges()) host.place(header->name);
    host.update();
    int gauges_with_lit_elements = 0;
    for (const auto& placed : host.instances()) {
        SCOPED_TRACE(placed->name);
        const Image day = draw_gauge(*placed, bitmaps, fonts);
        const Image night = draw_gauge(*placed, bitmaps, fonts, {.night = true});
        const NightLook seen = look(day, night);
        // No more than the cap of a pointer's hub: a lit flange, bezel ring,
        // lamp housing or knob body is thousands of pixels.
        EXPECT_LE(seen.lit_case, 64) << "case or bezel pixels stay lit at night";
        if (has_luminous_element(*placed)) {
            ++gauges_with_lit_elements;
            EXPECT_GE(seen.lit_markings, 100) << "the markings went dark at night";
        }
    }
    EXPECT_GT(gauges_with_lit_elements, 0);
}

}  // namespace
