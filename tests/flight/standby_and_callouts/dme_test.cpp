// Bendix_DME through the host: the three readouts' formats and the bounds of
// their fields, the labels, the selector picture and the tooltip that follows
// host variable 355, and the knob's host event.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "host/core/host.h"
#include "kestrel/host_vocabulary.h"

namespace {

using namespace kestrel;
using namespace kestrel::host;

// Ground speed (knots) and time to the station (minutes): no names in the
// host's vocabulary.

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

// Element numbers of the gauge.
constexpr int distance = 2, speed = 3, time_to_station = 4, selector = 8;

const std::string& text(Host& host, int element) {
    return host.instance("Bendix_DME").elements[element - 1].text;
}

struct ReadoutCase {
    double distance_nm, speed_kt, minutes;
    const char* distance;
    const char* speed;
    const char* time;
};
const ReadoutCase readout_cases[] = {
    {5.03, 85, 7, "5.0 ", "085", "07"},
    {42.36, 120.4, 21.2, "42.4", "120", "21"},
    {99.9, 0, 0, "99.9", "000", "00"},
    // From 99.95 the one-decimal text would be five characters: the
    // whole form takes over there, as it does at 100.
    {99.96, 140, 59.4, "0100", "140", "59"},
    {100, 1234, 99.4, "0100", "1234", "99"},
    {123.4, 85, 7, "0123", "085", "07"},
    // No signal: the distance and speed show dashes, the time keeps its
    // formatted value.
    {-1, 85, -1, "----", "----", "-1"},
    {-0.01, 85, 3, "----", "----", "03"},
    // Values too long for a field show the nearest value that fits.
    {9999.4, 9999.6, 99.6, "9999", "9999", "99"},
    {1e300, 1e300, 1e300, "9999", "9999", "99"},
    {infinity, -infinity, -infinity, "9999", "-999", "-9"},
    {12, -1500, -12, "12.0", "-999", "-9"},
    // A value that is not a number is shown as dashes.
    {nan, 85, nan, "----", "----", "--"},
    {12, nan, 5, "12.0", "----", "05"},
};

void expect_readouts(Host& host, const ReadoutCase& c) {
    SCOPED_TRACE(testing::Message()
                 << c.distance_nm << " NM, " << c.speed_kt << " kt, " << c.minutes << " min");
    host.variables().set(token::dme_distance_nm, c.distance_nm);
    host.variables().set(token::dme_speed_knots, c.speed_kt);
    host.variables().set(token::dme_time_minutes, c.minutes);
    host.update();
    EXPECT_EQ(text(host, distance), c.distance);
    EXPECT_EQ(text(host, speed), c.speed);
    EXPECT_EQ(text(host, time_to_station), c.time);
}

TEST(BendixDme, ReadoutsFormatTheHostValuesWithinTheirFields) {
    for (const ReadoutCase& c : readout_cases) {
        Host host(KESTREL_MODULE);
        host.place("Bendix_DME");
        expect_readouts(host, c);
    }
}

// The same values one after the other in one host, there and back, each
// twice: every update writes what its own values make, whatever the one
// before wrote.
TEST(BendixDme, ReadoutsWriteEachUpdatesValuesAfterAnyOthers) {
    Host host(KESTREL_MODULE);
    host.place("Bendix_DME");
    std::vector<const ReadoutCase*> order;
    for (const ReadoutCase& c : readout_cases) order.push_back(&c);
    for (auto c = std::rbegin(readout_cases); c != std::rend(readout_cases); ++c)
        order.push_back(&*c);
    for (const ReadoutCase* c : order) {
        expect_readouts(host, *c);
        expect_readouts(host, *c);
    }
}

TEST(BendixDme, ReadoutsFollowEachUpdateAndReturnTheirOwnValue) {
    Host host(KESTREL_MODULE);
    host.place("Bendix_DME");
    host.variables().set(token::dme_distance_nm, 12.5);
    host.variables().set(token::dme_speed_knots, 140);
    host.variables().set(token::dme_time_minutes, 5);
    host.update();
    host.variables().set(token::dme_distance_nm, -1);
    host.update();
    EXPECT_EQ(text(host, distance), "----");
    EXPECT_EQ(text(host, speed), "----");
    EXPECT_EQ(text(host, time_to_station), "05");
    const std::vector<ElementDisplay>& shown = host.instance("Bendix_DME").elements;
    EXPECT_EQ(shown[distance - 1].value, -1);
    EXPECT_EQ(shown[speed - 1].value, 140);
    EXPECT_EQ(shown[time_to_station - 1].value, 5);
}

TEST(BendixDme, LabelsAreWrittenOnEveryUpdate) {
    Host host(KESTREL_MODULE);
    host.place("Bendix_DME");
    for (int update = 0; update < 3; ++update) {
        host.variables().set(token::dme_distance_nm, update == 1 ? -1 : 40);
        host.update();
        EXPECT_EQ(text(host, 5), "NM");
        EXPECT_EQ(text(host, 6), "KT");
        EXPECT_EQ(text(host, 7), "MIN");
    }
}

TEST(BendixDme, SelectorShowsTheFollowedReceiverAndTheTooltipNamesIt) {
    struct Case {
        double receiver;
        int image;  // -1: none
        const char* tooltip;
    };
    const Case cases[] = {
        {1, 0, "Distance Measuring Equipment set on VOR1"},
        {2, 1, "Distance Measuring Equipment set on VOR2"},
        {2.7, 1, "Distance Measuring Equipment set on VOR2"},
        // Any other number has no picture of its own: the knob shows none.
        {0, -1, "Distance Measuring Equipment set on VOR0"},
        {3, -1, "Distance Measuring Equipment set on VOR3"},
        {-1, -1, "Distance Measuring Equipment set on VOR0"},
        {nan, -1, "Distance Measuring Equipment set on VOR0"},
        {1e300, -1, "Distance Measuring Equipment set on VOR4294967295"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.receiver);
        Host host(KESTREL_MODULE);
        host.place("Bendix_DME");
        host.variables().set(token::dme_source, c.receiver);
        host.update();
        EXPECT_EQ(host.instance("Bendix_DME").elements[selector - 1].image, c.image);
        EXPECT_EQ(host.tooltip("Bendix_DME", 60, 20), c.tooltip);
    }
}

TEST(BendixDme, TooltipBeforeTheFirstUpdateNamesNav1) {
    Host host(KESTREL_MODULE);
    host.place("Bendix_DME");
    host.variables().set(token::dme_source, 2);
    EXPECT_EQ(host.tooltip("Bendix_DME", 5, 5), "Distance Measuring Equipment set on VOR1");
}

TEST(BendixDme, KnobMakesTheHostSendItsSwitchEvent) {
    Host host(KESTREL_MODULE);
    host.place("Bendix_DME");
    host.update();
    EXPECT_TRUE(host.click("Bendix_DME", 58, 44));
    EXPECT_EQ(host.take_events(),
              (std::vector<SentEvent>{{.id = event::dme_source_toggle, .value = 0}}));
    EXPECT_FALSE(host.click("Bendix_DME", 58, 44, ClickFlag::right));
    EXPECT_FALSE(host.click("Bendix_DME", 50, 36));
    EXPECT_TRUE(host.take_events().empty());
}

}  // namespace
