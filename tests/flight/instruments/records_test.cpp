// The declared shape of the pitot-static, gyro and navigation instruments as
// the host reads it: each element tree in drawing order, and which failure of
// the host does what to which element.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/core/host.h"
#include "host/core/tooltip_text.h"
#include "kestrel/host_vocabulary.h"

namespace {

using namespace kestrel;
using namespace kestrel::host;

struct TreeCase {
    const char* gauge;
    std::vector<std::int32_t> bitmaps;  // in drawing order; -1 for a string
};

// Every element of these gauges is the only child of the one before it, so
// element N lies at depth N and is drawn over all before it.
TEST(FlightInstrumentRecords, EachElementIsDrawnOverThePreviousOne) {
    const TreeCase cases[] = {
        {"Airspeed", {430, 440, 450}},
        {"Vertical_Speed", {460, 470, 480}},
        {"Altimeter", {2000, 2010, 2050, 2040, 2030, 2070, 2060}},
        {"Attitude", {2250, 2260, 2270, 2300, 2280, 2290}},
        {"Directionnal_Gyro", {2310, 2320, 2340, 2360, 2330}},
        {"Turn_Coordinator", {2130, 2150, 2160, 2140, 2180}},
        {"RMI", {280, 290, 310, 300, 320}},
        // Course deviation bar under the glide-slope bar; the marker lamp
        // between the bezel and the SET knob.
        {"VOR1_Indicator", {3400, 3380, 3330, 3390, 3340, 3350, 3370, -1, 3320, 3310, 3410}},
        // The bars change places and there is no marker lamp.
        {"VOR2_Indicator", {3400, 3380, 3390, 3330, 3340, 3350, 3370, -1, 3320, 3410}},
        {"VOR1_ADF_Switch_H", {350, 360}},
        {"VOR1_ADF_Switch_V", {330, 340}},
    };
    for (const TreeCase& tree : cases) {
        SCOPED_TRACE(tree.gauge);
        Host host(KESTREL_MODULE);
        GaugeInstance& gauge = host.place(tree.gauge);
        ASSERT_EQ(gauge.elements.size(), tree.bitmaps.size());
        for (std::size_t i = 0; i < tree.bitmaps.size(); ++i) {
            SCOPED_TRACE("element " + std::to_string(i + 1));
            EXPECT_EQ(gauge.elements[i].element->bitmap, tree.bitmaps[i]);
            EXPECT_EQ(gauge.elements[i].depth, static_cast<int>(i + 1));
            EXPECT_EQ(gauge.elements[i].element->gauge, gauge.header);
        }
    }
}

struct FailureCase {
    int element;
    std::int32_t key;
    int action;
};

struct GaugeFailures {
    const char* gauge;
    std::vector<FailureCase> failures;  // every other element and key: no effect
};

// Each host failure system switched on alone: the action of every element,
// none wherever the table lists nothing.
TEST(FlightInstrumentRecords, EachHostFailureActsOnTheElementsThatListIt) {
    using namespace FailureAction;
    const std::vector<FailureCase> vor1_receiver = {
        {2, failure_key::nav_receivers, zero},       {2, failure_key::electrical_avionics, zero},
        {2, failure_key::electrical_panel, freeze},  {3, failure_key::nav_receivers, zero},
        {3, failure_key::electrical_avionics, zero}, {3, failure_key::electrical_panel, freeze},
        {4, failure_key::nav_receivers, zero},       {4, failure_key::electrical_avionics, zero},
        {4, failure_key::electrical_panel, freeze},  {6, failure_key::nav_receivers, zero},
        {6, failure_key::electrical_avionics, zero}, {6, failure_key::electrical_panel, freeze},
        {7, failure_key::nav_receivers, zero},       {7, failure_key::electrical_avionics, zero},
        {7, failure_key::electrical_panel, freeze},
    };
    const std::vector<FailureCase> vor2_receiver = {
        {2, failure_key::nav2_receiver, zero},       {2, failure_key::electrical_avionics, zero},
        {2, failure_key::electrical_panel, freeze},  {3, failure_key::nav2_receiver, zero},
        {3, failure_key::electrical_avionics, zero}, {3, failure_key::electrical_panel, freeze},
        {4, failure_key::nav2_receiver, zero},       {4, failure_key::electrical_avionics, zero},
        {4, failure_key::electrical_panel, freeze},  {6, failure_key::nav2_receiver, zero},
        {6, failure_key::electrical_avionics, zero}, {6, failure_key::electrical_panel, freeze},
        {7, failure_key::nav2_receiver, zero},       {7, failure_key::electrical_avionics, zero},
        {7, failure_key::electrical_panel, freeze},
    };
    auto with = [](std::vector<FailureCase> list, std::vector<FailureCase> more) {
        list.insert(list.end(), more.begin(), more.end());
        return list;
    };
    const GaugeFailures cases[] = {
        {"Airspeed",
         {{2, failure_key::airspeed_indicator, freeze}, {2, failure_key::pitot_static, zero}}},
        {"Vertical_Speed",
         {{2, failure_key::vertical_speed_indicator, freeze},
          {2, failure_key::pitot_static, zero}}},
        {"Altimeter",
         {{3, failure_key::pitot_static, freeze},
          {3, failure_key::altimeter, freeze},
          {4, failure_key::pitot_static, freeze},
          {4, failure_key::altimeter, freeze},
          {5, failure_key::pitot_static, freeze},
          {5, failure_key::altimeter, freeze}}},
        {"Attitude", {}},  // its sprites list keys 8, 2 and 4 with no effect
        {"Directionnal_Gyro",
         {{2, failure_key::electrical_panel, freeze},
          {2, failure_key::heading_indicator, freeze},
          {3, failure_key::electrical_panel, freeze},
          {3, failure_key::heading_indicator, freeze}}},
        {"Turn_Coordinator", {{4, failure_key::turn_coordinator, freeze}}},
        {"RMI",
         {{2, failure_key::electrical_panel, freeze},
          {3, failure_key::electrical_panel, freeze},
          {4, failure_key::electrical_panel, freeze}}},
        {"VOR1_Indicator", with(vor1_receiver, {{8, failure_key::electrical_avionics, hide},
                                                {10, failure_key::electrical_avionics, hide}})},
        {"VOR2_Indicator", with(vor2_receiver, {{8, failure_key::electrical_avionics, hide}})},
        {"VOR1_ADF_Switch_H", {{2, failure_key::electrical_panel, zero}}},
        {"VOR1_ADF_Switch_V", {{2, failure_key::electrical_panel, zero}}},
    };
    for (const GaugeFailures& gauge_case : cases) {
        SCOPED_TRACE(gauge_case.gauge);
        Host host(KESTREL_MODULE);
        GaugeInstance& gauge = host.place(gauge_case.gauge);
        for (std::int32_t key = 1; key <= 24; ++key) {
            host.set_failure(key, true);
            host.update();
            for (std::size_t i = 0; i < gauge.elements.size(); ++i) {
                const int number = static_cast<int>(i + 1);
                int expected = none;
                for (const FailureCase& failure : gauge_case.failures)
                    if (failure.element == number && failure.key == key) expected = failure.action;
                EXPECT_EQ(gauge.elements[i].failure_action, expected)
                    << "element " << number << ", failure key " << key;
            }
            host.set_failure(key, false);
        }
    }
}

// The instruments without a tooltip of their own show the host's text for
// their ids over the whole face.
TEST(FlightInstrumentRecords, DataOnlyInstrumentsShowTheHostsTextsForTheirIds) {
    const struct {
        const char* gauge;
        std::uint32_t text_id;
    } cases[] = {
        {"Airspeed", text::airspeed_indicator_tooltip},
        {"Vertical_Speed", text::vertical_speed_tooltip},
        {"Attitude", text::attitude_indicator_tooltip},
        {"Turn_Coordinator", text::turn_coordinator_tooltip},
        {"RMI", text::rmi_help},
    };
    for (const auto& tooltip : cases) {
        SCOPED_TRACE(tooltip.gauge);
        Host host(KESTREL_MODULE);
        host.place(tooltip.gauge);
        EXPECT_EQ(host.tooltip(tooltip.gauge, 100, 100), host_text(tooltip.text_id));
        EXPECT_EQ(host.tooltip(tooltip.gauge, 200, 20), host_text(tooltip.text_id));
    }
}

}  // namespace
