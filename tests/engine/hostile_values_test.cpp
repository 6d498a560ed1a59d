// Every engine and systems gauge on one panel fed values no simulator should
// give (not numbers, infinities, huge and negative values) in every host value
// they read: they draw, click and show tooltips without fault (the sanitizer
// build runs this too), send only their own events and pick only their own
// images.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "host/core/host.h"
#include "kestrel/host_vocabulary.h"

namespace {

using namespace kestrel;
using namespace kestrel::host;

// Repeats one scenario for each hostile value: a new host gets the value in the listed variables,
// the gauges are placed, three rounds of clicks and updates follow, and events, tooltips and icon
// pictures are checked at the end. The tables drive it, so a new gauge needs its name here, the
// host values it reads among the tokens, and pixels for the click areas to try.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

constexpr const char* gauges[] = {
    "Fuel_Pressure",      "Oil_Pressure",      "CHT_Indicator",   "Carb_Temperature",
    "Oil_Temperature",    "Manifold_Pressure", "Tachometer",      "Fuel_Quantity",
    "Hydraulic_Pressure", "Voltmeter",         "Ammeter",         "Fuel_Qty_Switch",
    "Master_Switch",      "Low_Fuel_Light",    "Generator_Light",
};

constexpr std::int32_t tokens[] = {token::engine_rpm,
                                   token::manifold_pressure_psf,
                                   token::cylinder_head_temperature_rankine,
                                   token::oil_temperature_rankine,
                                   token::oil_pressure_psf,
                                   token::fuel_pressure_psf,
                                   token::hydraulic_pressure_psf,
                                   token::bus_volts,
                                   token::electrical_load_amps,
                                   token::fuel_left_tank_level,
                                   token::fuel_right_tank_level,
                                   token::battery_switch,
                                   token::generator_switch,
                                   token::generator_volts,
                                   token::engine_running,
                                   token::generator_warning};

struct Pixel {
    const char* gauge;
    int x, y;
    std::uint32_t button;
};
// Each pixel must lie on an area that takes the given button, since the test expects the click to
// be accepted whatever the variables hold.
constexpr Pixel clicks[] = {
    {"Master_Switch", 27, 96, ClickFlag::right},  {"Master_Switch", 27, 12, ClickFlag::left},
    {"Master_Switch", 27, 36, ClickFlag::left},   {"Master_Switch", 27, 60, ClickFlag::left},
    {"Master_Switch", 27, 60, ClickFlag::right},  {"Fuel_Qty_Switch", 10, 10, ClickFlag::left},
    {"Fuel_Qty_Switch", 70, 10, ClickFlag::left},
};

TEST(HostileHostValues, NeverUpsetTheEngineAndSystemsGauges) {
    // The last two lie just outside the 32-bit ranges: 4294967296 is one more than the largest
    // unsigned number and -2147483649 one less than the smallest signed one. They exercise
    // conversions to whole numbers.
    const double values[] = {nan, inf, -inf, 1e300, -1e300, -0.0, 4294967296.0, -2147483649.0};
    for (double value : values) {
        SCOPED_TRACE("every host value " + std::to_string(value));
        Host host(KESTREL_MODULE);
        for (std::int32_t token : tokens) host.variables().set(token, value);
        // This value is set by name, not by token, so the loop above cannot reach it.
        host.variables().set_named("RECIP CARBURETOR TEMPERATURE:1", value);
        for (const char* gauge : gauges) host.place(gauge);
        for (int round = 0; round < 3; ++round) {
            for (const Pixel& click : clicks)
                EXPECT_TRUE(host.click(click.gauge, click.x, click.y, click.button));
            // Five updates are fewer than either of the selector's countdowns needs, so the next
            // round clicks it while they still run.
            host.update(5);
        }
        for (const SentEvent& event : host.events())
            EXPECT_TRUE(event.id == event::battery_master_toggle ||
                        event.id == event::generator_switch_toggle)
                << std::hex << event.id;
        for (const char* gauge : gauges) {
            SCOPED_TRACE(gauge);
            const std::optional<std::string> tooltip = host.tooltip(gauge, 5, 5);
            // This gauge may lack a tooltip; a missing one elsewhere ends the test, because the
            // text is read next.
            if (std::string(gauge) != "Hydraulic_Pressure") {
                ASSERT_TRUE(tooltip.has_value());
                EXPECT_EQ(tooltip->find('%'), std::string::npos) << *tooltip;
            }
            for (const ElementDisplay& element : host.instance(gauge).elements) {
                if (element.element->kind != ElementKind::icon) continue;
                // The cast holds only for icons, so the kind check above must come first.
                const auto* icon = reinterpret_cast<const IconElement*>(element.element);
                // -1 stands for no picture and is allowed; the largest valid number is image_count
                // - 1.
                EXPECT_GE(element.image, -1);
                EXPECT_LT(element.image, icon->image_count);
                EXPECT_TRUE(std::isfinite(element.value)) << "icons are given image numbers";
            }
        }
    }
}

}  // namespace
