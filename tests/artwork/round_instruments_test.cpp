// The round instruments drawn with the module's own pictures. For each dial,
// at a few values of its scale: the face carries a graduation on the ray
// along which the host turns the needle for that value, and the needle, drawn
// by the renderer with the bezel and glass over it, lies along that ray and
// reaches the graduation.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "host/core/bitmap.h"
#include "host/core/host.h"
#include "host/render/gauge_drawing.h"

namespace {

using namespace kestrel;
using namespace kestrel::host;
using namespace kestrel::host::render;

constexpr double pi = std::numbers::pi;
constexpr double degrees_per_radian = 180 / pi;

double feet_per_minute(double thousands) { return thousands * 1000 / 3.28084 / 60 * 256; }
double rankine(double celsius) { return (celsius + 273.15) * 1.8; }
double metres(double feet) { return feet / 3.28084; }
constexpr double psf_per_psi = 144;
constexpr double psf_per_inch_of_mercury = 70.7328;
constexpr double g = 624;
// A tank level holding `pounds`, on the scale where 8388608 is a full 531 lb.
double tank_level(double pounds) { return pounds * 8388608 / 531; }

struct Setting {
    std::int32_t token;
    double value;
};

struct DialCase {
    const char* gauge;
    std::int32_t needle;  // the needle's bitmap
    std::vector<Setting> settings;
    double shown;     // the value the needle shows then, a graduation of the face
    int updates = 1;  // the flaps needle closes on its value over several
};

std::string describe(const DialCase& c) {
    return std::string(c.gauge) + " needle " + std::to_string(c.needle) + " at " +
           std::to_string(c.shown);
}

void PrintTo(const DialCase& c, std::ostream* out) { *out << describe(c); }

struct Ray {
    double cx, cy;  // the pivot pixel's centre
    double angle;   // degrees, clockwise from three o'clock
    double x(double r) const { return cx + r * std::cos(angle / degrees_per_radian); }
    double y(double r) const { return cy + r * std::sin(angle / degrees_per_radian); }
};

bool graduation_white(std::uint32_t pixel) {
    return (pixel >> 16 & 0xFF) >= 160 && (pixel >> 8 & 0xFF) >= 160 && (pixel & 0xFF) >= 160;
}

std::uint32_t face_pixel(const Bitmap& face, double x, double y) {
    int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    if (ix < 0 || iy < 0 || ix >= face.info.width || iy >= face.info.height) return 0;
    return face.at(ix, iy) & 0xFFFFFF;
}

// The radii, between r0 and r1, at which the face shows a graduation on the
// ray: white on the ray, and not white four pixels to either side of it (so
// that a white band across the ray does not count), for at least two pixels
// running along the ray.
std::vector<double> graduation_radii(const Bitmap& face, const Ray& ray, double r0, double r1) {
    std::vector<double> found, run;
    const double nx = -std::sin(ray.angle / degrees_per_radian);
    const double ny = std::cos(ray.angle / degrees_per_radian);
    for (double r = r0; r <= r1 + 0.75; r += 0.5) {
        double x = ray.x(r), y = ray.y(r);
        if (r <= r1 && graduation_white(face_pixel(face, x, y)) &&
            !graduation_white(face_pixel(face, x + 4 * nx, y + 4 * ny)) &&
            !graduation_white(face_pixel(face, x - 4 * nx, y - 4 * ny))) {
            run.push_back(r);
            continue;
        }
        if (run.size() >= 5) found.insert(found.end(), run.begin(), run.end());
        run.clear();
    }
    return found;
}

// Where the drawn needle lies: the pixels that drawing the needles changes,
// within `sector` degrees of the expected ray and between r0 and r1 of the
// pivot. Their mean angle, and the farthest of them from the pivot.
struct NeedleSeen {
    int pixels = 0;
    double angle = 0;
    double farthest = 0;
};

NeedleSeen needle_seen(const Image& with, const Image& without, const Ray& ray, double r0,
                       double r1, double sector) {
    NeedleSeen seen;
    double sum = 0;
    for (int y = 0; y < with.height(); ++y) {
        for (int x = 0; x < with.width(); ++x) {
            if (with.at(x, y) == without.at(x, y)) continue;
            double dx = x + 0.5 - ray.cx, dy = y + 0.5 - ray.cy;
            double r = std::hypot(dx, dy);
            if (r < r0 || r > r1) continue;
            double off = std::remainder(std::atan2(dy, dx) * degrees_per_radian - ray.angle, 360.0);
            if (std::abs(off) > sector) continue;
            ++seen.pixels;
            sum += off;
            seen.farthest = std::max(seen.farthest, r);
        }
    }
    if (seen.pixels) seen.angle = ray.angle + sum / seen.pixels;
    return seen;
}

const std::vector<DialCase>& dial_cases() {
    static const std::vector<DialCase> cases = {
        {"Airspeed", 440, {{61, 60}}, 60},
        {"Airspeed", 440, {{61, 100}}, 100},
        {"Airspeed", 440, {{61, 250}}, 250},
        {"Vertical_Speed", 470, {{65, feet_per_minute(-2)}}, feet_per_minute(-2)},
        {"Vertical_Speed", 470, {{65, feet_per_minute(0.5)}}, feet_per_minute(0.5)},
        {"Vertical_Speed", 470, {{65, feet_per_minute(4)}}, feet_per_minute(4)},
        {"Altimeter", 2030, {{74, 200}}, 200},
        {"Altimeter", 2030, {{74, 700}}, 700},
        {"Tachometer", 2110, {{390, 1000}}, 1000},
        {"Tachometer", 2110, {{390, 2500}}, 2500},
        {"Tachometer", 2110, {{390, 3500}}, 3500},
        {"Manifold_Pressure",
         1430,
         {{391, 15 * psf_per_inch_of_mercury}},
         15 * psf_per_inch_of_mercury},
        {"Manifold_Pressure",
         1430,
         {{391, 30 * psf_per_inch_of_mercury}},
         30 * psf_per_inch_of_mercury},
        {"Manifold_Pressure",
         1430,
         {{391, 60 * psf_per_inch_of_mercury}},
         60 * psf_per_inch_of_mercury},
        {"Fuel_Quantity", 2470, {{291, tank_level(100)}, {297, tank_level(100)}}, 200},
        {"Fuel_Quantity", 2470, {{291, tank_level(450)}, {297, tank_level(450)}}, 900},
        {"CHT_Indicator", 1230, {{415, rankine(100)}}, rankine(100)},
        {"CHT_Indicator", 1230, {{415, rankine(300)}}, rankine(300)},
        {"Oil_Temperature", 1010, {{416, rankine(0)}}, rankine(0)},
        {"Oil_Temperature", 1010, {{416, rankine(100)}}, rankine(100)},
        {"Oil_Pressure", 2230, {{418, 40 * psf_per_psi}}, 40 * psf_per_psi},
        {"Oil_Pressure", 2230, {{418, 80 * psf_per_psi}}, 80 * psf_per_psi},
        {"Fuel_Pressure", 1040, {{425, 10 * psf_per_psi}}, 10 * psf_per_psi},
        {"Fuel_Pressure", 1040, {{425, 30 * psf_per_psi}}, 30 * psf_per_psi},
        {"Hydraulic_Pressure", 4100, {{732, 500 * psf_per_psi}}, 500 * psf_per_psi},
        {"Hydraulic_Pressure", 4100, {{732, 1500 * psf_per_psi}}, 1500 * psf_per_psi},
        {"Voltmeter", 380, {{753, 10}}, 10},
        {"Voltmeter", 380, {{753, 25}}, 25},
        {"Ammeter", 410, {{751, -5}}, -5},
        {"Ammeter", 410, {{751, 5}}, 5},
        {"Accelerometer", 1460, {{351, 2 * g}}, 2 * g},
        {"Accelerometer", 1460, {{351, 6 * g}}, 6 * g},
        {"OAT_Indicator", 4290, {{341, -30}}, -30},
        {"OAT_Indicator", 4290, {{341, 20}}, 20},
        // The pointer's zero stands 1.7 m above the host's ground.
        {"Radio_Altimeter", 1070, {{614, metres(100) + 1.7}}, metres(100)},
        {"Radio_Altimeter", 1070, {{614, metres(1000) + 1.7}}, metres(1000)},
        {"Flaps_Position", 2200, {{330, 4096}}, 4096, 120},
        {"Flaps_Position", 2200, {{330, 12288}}, 12288, 120},
        {"Clock", 3440, {{557, 2 * 3600 + 15 * 60}}, 2 * 3600 + 15 * 60},            // 2:15
        {"Clock", 3430, {{557, 2 * 3600 + 15 * 60 + 40}}, 2 * 3600 + 15 * 60 + 40},  // 40 s
        {"Turn_Coordinator", 2140, {{70, 0}}, 0},
        {"Turn_Coordinator", 2140, {{70, 4.5 * 256}}, 4.5},
        {"Aileron_Trim_Wheel", 4220, {{785, -10 / degrees_per_radian}}, -10},
        {"Aileron_Trim_Wheel", 4220, {{785, 5 / degrees_per_radian}}, 5},
    };
    return cases;
}

class RoundInstrument : public testing::TestWithParam<DialCase> {
protected:
    RoundInstrument() { host.capture_audio(); }

    Host host{KESTREL_MODULE};
    ModuleBitmaps bitmaps{host.module().resource_handle(), host.module().path()};
    FontLibrary fonts;
};

TEST_P(RoundInstrument, NeedleLiesOverTheGraduationOfItsValue) {
    const DialCase& c = GetParam();
    SCOPED_TRACE(describe(c));
    GaugeInstance& gauge = host.place(c.gauge);
    for (const Setting& s : c.settings) host.variables().set(s.token, s.value);
    host.update(c.updates);

    ElementDisplay* shown = nullptr;
    for (ElementDisplay& display : gauge.elements)
        if (display.element->kind == ElementKind::needle && display.element->bitmap == c.needle) {
            shown = &display;
            break;
        }
    ASSERT_NE(shown, nullptr);
    EXPECT_NEAR(shown->value, c.shown, std::max(1e-6, std::abs(c.shown) * 2e-4));

    const Element& needle = *shown->element;
    const Ray ray{needle.position.x + 0.5, needle.position.y + 0.5, shown->angle};
    const Bitmap* needle_picture = bitmaps.find(c.needle);
    const Bitmap* face = bitmaps.find(gauge.elements[0].element->bitmap);
    ASSERT_TRUE(needle_picture && face);
    // How far the needle reaches from its pivot: to the end of its picture.
    const double reach = needle_picture->info.width - needle.offset.x - 0.5;

    // The face: a graduation on the needle's ray, under the needle's tip.
    std::vector<double> marks = graduation_radii(*face, ray, reach - 10, reach + 2);
    ASSERT_FALSE(marks.empty()) << "no graduation on the ray at " << ray.angle << " degrees";

    // The drawn gauge: the needle along the ray, over the graduation.
    Image with = draw_gauge(gauge, bitmaps, fonts);
    for (ElementDisplay& display : gauge.elements)
        if (display.element->kind == ElementKind::needle &&
            display.element->position.x == needle.position.x &&
            display.element->position.y == needle.position.y)
            display.hidden = true;
    Image without = draw_gauge(gauge, bitmaps, fonts);
    NeedleSeen seen = needle_seen(with, without, ray, reach - 16, reach + 2, 12);
    ASSERT_GT(seen.pixels, 5) << "no needle near the ray at " << ray.angle << " degrees";
    EXPECT_NEAR(seen.angle, ray.angle, 1.0);
    EXPECT_GE(seen.farthest, marks.front() + 2) << "the needle stops short of the graduation";
}

INSTANTIATE_TEST_SUITE_P(Dials, RoundInstrument, testing::ValuesIn(dial_cases()),
                         [](const testing::TestParamInfo<DialCase>& info) {
                             return std::string(info.param.gauge) + "_" +
                                    std::to_string(info.index);
                         });

}  // namespace
