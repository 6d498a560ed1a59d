// Whatever the host's variables hold (NaN, infinities, huge values of either
// sign), every instrument updates, answers clicks and tooltips, and keeps its
// texts within their fields. Run in the sanitizer build too, where a value
// converted to an integer without a bound would stop the test.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "host/core/host.h"
#include "kestrel/host_vocabulary.h"

namespace {

using namespace kestrel;
using namespace kestrel::host;

// Every host variable these instruments read.
// The receivers' bearing status words have no names in the vocabulary.
constexpr std::int32_t tokens[] = {
    token::adf_bearing_degrees,
    token::vor1_course_deviation,
    token::vor1_glide_slope_deviation,
    token::vor1_signal,
    token::vor1_glide_slope_valid,
    token::vor1_course_degrees,
    token::vor1_bearing_status,
    token::vor2_course_deviation,
    token::vor2_signal,
    token::vor2_glide_slope_valid,
    token::vor2_course_degrees,
    token::vor2_bearing_status,
    token::vor2_bearing_degrees,
    token::indicated_airspeed_knots,
    token::vertical_speed_256ths_mps,
    token::turn_ball_position,
    token::turn_rate,
    token::indicated_altitude_feet,
    token::altimeter_setting_millibars,
    token::altimeter_setting_inhg,
    token::pitch_degrees,
    token::bank_degrees,
    token::heading_degrees,
    token::gyro_warning_second,
    token::gyro_warning_first,
    token::marker_beacon,
    token::vor1_bearing_degrees,
    token::attitude_bars_offset,
    token::desired_heading_degrees,
    token::vor2_glide_slope_deviation,
};

constexpr const char* gauges[] = {"Airspeed",
                                  "Vertical_Speed",
                                  "Altimeter",
                                  "Attitude",
                                  "Directionnal_Gyro",
                                  "Turn_Coordinator",
                                  "RMI",
                                  "VOR1_Indicator",
                                  "VOR2_Indicator",
                                  "VOR1_ADF_Switch_H",
                                  "VOR1_ADF_Switch_V"};

TEST(FlightInstruments, HostileHostValuesNeverBreakAGaugeOrOverflowAText) {
    const double hostile[] = {
        std::numeric_limits<double>::quiet_NaN(),
        std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(),
        1e300,
        -1e300,
        4294967296.0,
        -2147483649.0,
        std::numeric_limits<double>::denorm_min(),
    };
    for (double value : hostile) {
        SCOPED_TRACE(value);
        Host host(KESTREL_MODULE);
        for (const char* gauge : gauges) host.place(gauge);
        for (std::int32_t token : tokens) host.variables().set(token, value);
        host.update(2);
        for (const char* name : gauges) {
            SCOPED_TRACE(name);
            for (const ElementDisplay& element : host.instance(name).elements) {
                if (element.element->kind != ElementKind::string) continue;
                const auto* string = reinterpret_cast<const StringElement*>(element.element);
                EXPECT_LE(element.text.size(), static_cast<std::size_t>(string->char_count))
                    << element.text;
            }
            for (int x = 5; x < 300; x += 20)
                for (int y = 5; y < 320; y += 20) {
                    host.click(name, x, y, ClickFlag::left);
                    host.click(name, x, y, ClickFlag::right);
                    (void)host.tooltip(name, x, y);
                }
        }
        host.update();
    }
}

}  // namespace
