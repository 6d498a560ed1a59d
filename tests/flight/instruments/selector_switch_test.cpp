// The two pictures of the VOR1/ADF switch through the host: the selector they
// share, what the RMI's single pointer then shows, and the click each plays.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "host/core/host.h"
#include "kestrel/host_vocabulary.h"

namespace {

using namespace kestrel;
using namespace kestrel::host;

// The receivers' bearing status words: no names in the host's vocabulary.

constexpr double parked = 90;
// The two bearings differ from each other and from `parked`, so the pointer's value alone tells
// which source it shows or that it is parked.
constexpr double vor1_bearing = 120;  // host variable 550
constexpr double adf_bearing = 45;    // host variable 39
// Below -60 dB: what the mix leaves when nothing plays.
constexpr double silence = 0.001;

// Each picture has its own size and click area, so the tests that loop over both take their click
// points from here.
struct SwitchPicture {
    const char* gauge;
    Point inside, outside;  // of its click area
};

const SwitchPicture pictures[] = {
    {"VOR1_ADF_Switch_H", {40, 20}, {2, 2}},
    {"VOR1_ADF_Switch_V", {18, 60}, {18, 10}},
};

// Element numbers count from 1 in drawing order, as `shown` expects. The first test indexes
// `elements` directly, so there the lever is [1] and the pointer [3].
constexpr int lever = 2;
constexpr int single_pointer = 4;

// Each picture on a freshly loaded module, where the selector starts at ADF.
TEST(SelectorSwitchPicture, InstallingEitherPointsTheRmiAtVor1AndEachClickFlipsIt) {
    for (const SwitchPicture& picture : pictures) {
        SCOPED_TRACE(picture.gauge);
        Host fresh(KESTREL_BENCH_MODULE);
        fresh.variables().set(token::vor1_bearing_degrees, vor1_bearing);
        fresh.variables().set(token::adf_bearing_degrees, adf_bearing);
        GaugeInstance& rmi = fresh.place("RMI");
        fresh.update(2);
        EXPECT_EQ(rmi.elements[3].value, adf_bearing);

        GaugeInstance& selector = fresh.place(picture.gauge);
        fresh.update(2);
        EXPECT_EQ(selector.elements[1].image, 0);  // the lever towards VOR 1
        EXPECT_EQ(rmi.elements[3].value, vor1_bearing);

        EXPECT_FALSE(fresh.click(picture.gauge, picture.outside.x, picture.outside.y));
        EXPECT_TRUE(fresh.click(picture.gauge, picture.inside.x, picture.inside.y));
        fresh.update();
        EXPECT_EQ(selector.elements[1].image, 1);  // towards ADF
        EXPECT_EQ(rmi.elements[3].value, vor1_bearing) << "the RMI changes over one update late";
        fresh.update();
        EXPECT_EQ(rmi.elements[3].value, adf_bearing);

        EXPECT_TRUE(fresh.click(picture.gauge, picture.inside.x, picture.inside.y));
        fresh.update(2);
        EXPECT_EQ(selector.elements[1].image, 0);
        EXPECT_EQ(rmi.elements[3].value, vor1_bearing);
        EXPECT_TRUE(fresh.take_events().empty());
        EXPECT_FALSE(
            fresh.click(picture.gauge, picture.inside.x, picture.inside.y, ClickFlag::right));
    }
}

// GoogleTest builds a new fixture for each test, so each starts with its own host, both bearings
// set and no gauge placed.
class SelectorSwitch : public testing::Test {
protected:
    Host host{KESTREL_BENCH_MODULE};

    void SetUp() override {
        host.variables().set(token::vor1_bearing_degrees, vor1_bearing);
        host.variables().set(token::adf_bearing_degrees, adf_bearing);
    }
    // `number` counts from 1. A number outside the element tree, 0 included, makes `at` throw
    // instead of reading beyond the elements.
    const ElementDisplay& shown(const std::string& gauge, int number) {
        return host.instance(gauge).elements.at(static_cast<std::size_t>(number - 1));
    }
    // The single pointer changes over on the update after the selector moved.
    double single_pointer_after_change_over() {
        host.update(2);
        return shown("RMI", single_pointer).value;
    }
};

// Each click goes to one picture and the lever is read on the other, which works only if both use
// the same selector.
TEST_F(SelectorSwitch, BothPicturesFlipTheOneSelectorAndEitherInstallationResetsIt) {
    host.place("RMI");
    host.place("VOR1_ADF_Switch_H");
    host.place("VOR1_ADF_Switch_V");
    host.click("VOR1_ADF_Switch_H", 40, 20);
    EXPECT_EQ(single_pointer_after_change_over(), adf_bearing);
    EXPECT_EQ(shown("VOR1_ADF_Switch_V", lever).image, 1);
    host.click("VOR1_ADF_Switch_V", 18, 60);
    EXPECT_EQ(single_pointer_after_change_over(), vor1_bearing);
    EXPECT_EQ(shown("VOR1_ADF_Switch_H", lever).image, 0);

    // At ADF, a picture installed again points back at VOR 1.
    host.click("VOR1_ADF_Switch_V", 18, 60);
    // Removing a picture leaves the selector at ADF. Installing it again moves it to VOR 1, even
    // though the other picture stayed in place all along.
    host.remove("VOR1_ADF_Switch_H");
    EXPECT_EQ(single_pointer_after_change_over(), adf_bearing);
    host.place("VOR1_ADF_Switch_H");
    EXPECT_EQ(single_pointer_after_change_over(), vor1_bearing);
}

TEST_F(SelectorSwitch, AtVor1TheSinglePointerParksWhileNav1IsOffOrHasNoBearing) {
    const struct {
        double status;  // host variable 46
        bool nav1_on;
        double shown;
    } cases[] = {
        {0, true, vor1_bearing},    {0x80, true, parked}, {0x1FF, true, parked},
        {0x7F, true, vor1_bearing}, {0, false, parked},   {0x80, false, parked},
    };
    host.place("Radio_Power_Panel");
    host.place("RMI");
    host.place("VOR1_ADF_Switch_H");
    host.click("Radio_Power_Panel", 45, 5, ClickFlag::left);  // the ADF has no say at VOR 1
    for (const auto& vor1 : cases) {
        SCOPED_TRACE(testing::Message() << vor1.status << (vor1.nav1_on ? ", NAV 1 on" : ", off"));
        host.variables().set(token::vor1_bearing_status, vor1.status);
        host.click("Radio_Power_Panel", 5, 5, vor1.nav1_on ? ClickFlag::right : ClickFlag::left);
        host.update();
        EXPECT_EQ(shown("RMI", single_pointer).value, vor1.shown);
    }
}

// The lever is first clicked to ADF, since at VOR 1 it would show 0 with or without the failure.
// Its return to 1 afterwards shows that the failure changes only the picture and the selector
// keeps its position.
TEST_F(SelectorSwitch, TheLeverShowsVor1WhileTheElectricalSystemHasFailed) {
    host.place("VOR1_ADF_Switch_H");
    host.click("VOR1_ADF_Switch_H", 40, 20);
    host.set_failure(failure_key::electrical_panel, true);
    host.update();
    EXPECT_EQ(shown("VOR1_ADF_Switch_H", lever).image, 0);
    host.set_failure(failure_key::electrical_panel, false);
    host.update();
    EXPECT_EQ(shown("VOR1_ADF_Switch_H", lever).image, 1);
}

// The loudest sample over the next `updates` cycles.
double peak_over(Host& host, int updates) {
    // The frame count is taken before updating, so sound from earlier cycles does not count.
    // Callers turn on audio capture first.
    std::size_t from = host.audio()->frames();
    host.update(updates);
    return host.audio()->peak(from, host.audio()->frames());
}

TEST_F(SelectorSwitch, EachPicturePlaysItsOwnClickOncePerClick) {
    host.capture_audio(18.0);
    for (const SwitchPicture& picture : pictures) host.place(picture.gauge);
    // Placing the pictures must not make a sound, although it sets the selector.
    EXPECT_LT(peak_over(host, 3), silence);
    for (const SwitchPicture& picture : pictures) {
        SCOPED_TRACE(picture.gauge);
        // Two clicks cover both directions of the flip and show that the sound can be played
        // again.
        for (int click = 0; click < 2; ++click) {
            host.click(picture.gauge, picture.inside.x, picture.inside.y);
            EXPECT_GT(peak_over(host, 1), 0.05);
            // The click lasts 0.087 s: over after the second cycle of 1/18 s.
            host.update();
            EXPECT_LT(peak_over(host, 3), silence);
        }
        // A missed click plays nothing.
        host.click(picture.gauge, picture.outside.x, picture.outside.y);
        EXPECT_LT(peak_over(host, 2), silence);
    }
}

TEST_F(SelectorSwitch, APictureRemovedAndInstalledAgainSetsItsSoundUpAnew) {
    host.capture_audio(18.0);
    host.place("VOR1_ADF_Switch_V");
    // No click comes before this removal, so the sound heard below can only come from the second
    // installation's setup.
    host.remove("VOR1_ADF_Switch_V");
    host.place("VOR1_ADF_Switch_V");
    host.click("VOR1_ADF_Switch_V", 18, 60);
    EXPECT_GT(peak_over(host, 1), 0.05);
    host.remove("VOR1_ADF_Switch_V");
    // Only one cycle, about 0.056 s of the 0.087 s click, has run by now. The rest would be heard
    // in these cycles if removal did not stop it.
    EXPECT_LT(peak_over(host, 4), silence);
}

TEST_F(SelectorSwitch, APicturePlacedTwiceKeepsItsClickUntilTheLastInstanceGoes) {
    host.capture_audio(18.0);
    host.place("VOR1_ADF_Switch_V");
    // The second instance gets a name of its own. It is copied here because it is still needed
    // after other gauges have been removed.
    const std::string second = host.place("VOR1_ADF_Switch_V").name;
    host.remove("VOR1_ADF_Switch_V");
    host.click(second, 18, 60);
    // The first instance is gone by now, so this fails if its removal released the sound that both
    // share.
    EXPECT_GT(peak_over(host, 1), 0.05);
    host.remove(second);
    // With the last instance gone, a new one has to set the sound up again before its click can be
    // heard.
    host.place("VOR1_ADF_Switch_V");
    host.click("VOR1_ADF_Switch_V", 18, 60);
    EXPECT_GT(peak_over(host, 1), 0.05);
}

}  // namespace
