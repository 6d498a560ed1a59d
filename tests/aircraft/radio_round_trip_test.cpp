// The aircraft's radio steps read back through the module's own decoders:
// tuning by clicks on the real heads with the aircraft flying, every channel
// of each band in turn and round its edge, the drums, knobs and tooltips
// showing what the aircraft holds.
#include <cmath>
#include <cstdio>
#include <string>

#include "aircraft_testing.h"

namespace kestrel::aircraft_tests {
namespace {

// Where the tuning areas are, the same on the COM and NAV heads.
struct Point {
    int x, y;
};
constexpr Point whole_up{60, 35};
constexpr Point whole_down{60, 60};
constexpr Point fraction_up{90, 35};
constexpr Point fraction_down{90, 60};
constexpr Point frequency_tooltip{10, 10};

struct Head {
    const char* gauge;
    std::int32_t token;
    std::uint32_t bottom_bcd;  // the band's first channel
    int lowest_mhz;
    int mhz_count;
    int channel_khz;
    int highest_whole_up;  // the whole-MHz areas stop stepping up here
    const char* tooltip;   // up to the frequency
};
const Head heads[] = {
    {"Radio_COM1", 23, 0x1800, 118, 19, 25, 135, "Communications Radio COM1 - "},
    {"Radio_COM2", 870, 0x1800, 118, 19, 25, 135, "Communications Radio COM2 - "},
    {"Radio_NAV1", 24, 0x0800, 108, 10, 50, 117, "Navigation Radio NAV1 - "},
    {"Radio_NAV2", 27, 0x0800, 108, 10, 50, 117, "Navigation Radio NAV2 - "},
};

// A channel counted from the band's bottom, as MHz and kHz.
struct Channel {
    int mhz;
    int khz;
};
Channel channel(const Head& head, int number) {
    const int per_mhz = 1000 / head.channel_khz;
    return {.mhz = head.lowest_mhz + number / per_mhz, .khz = number % per_mhz * head.channel_khz};
}

struct Tuning : Flight {
    const Head& head;
    explicit Tuning(const Head& tuned) : head(tuned) {
        host.place(head.gauge);
        set(head.token, head.bottom_bcd);
        host.update();
    }
    void press(Point at) {
        click(head.gauge, at.x, at.y);
        host.update();
    }
    // What the head shows agrees with the channel: the drums (element 5 tens,
    // 4 units, 3 tenths, 2 hundredths of MHz), the knobs (8 whole MHz, 7
    // hundredths) and the tooltip with the channel in full.
    void expect_shows(Channel expected) {
        const std::string gauge = head.gauge;
        char text[64];
        std::snprintf(text, sizeof text, "%s%07.3f MHz", head.tooltip,
                      expected.mhz + expected.khz / 1000.0);
        SCOPED_TRACE(text);
        EXPECT_EQ(element(gauge, 5).y.value, expected.mhz / 10 % 10);
        EXPECT_EQ(element(gauge, 4).y.value, expected.mhz % 10);
        EXPECT_EQ(element(gauge, 3).y.value, expected.khz / 100);
        EXPECT_EQ(element(gauge, 2).y.value, expected.khz / 10 % 10);
        EXPECT_EQ(element(gauge, 8).value, expected.mhz);
        EXPECT_EQ(element(gauge, 7).value, expected.khz / 10);
        EXPECT_EQ(tooltip(gauge, frequency_tooltip.x, frequency_tooltip.y), text);
    }
};

TEST(RadioRoundTrip, FractionUpVisitsEveryChannelOfTheBandThenWrapsToItsBottom) {
    for (const Head& head : heads) {
        SCOPED_TRACE(head.gauge);
        Tuning tuning(head);
        const int channels = head.mhz_count * 1000 / head.channel_khz;
        tuning.expect_shows(channel(head, 0));
        for (int number = 1; number <= channels; ++number) {
            tuning.press(fraction_up);
            tuning.expect_shows(channel(head, number % channels));
            if (testing::Test::HasFailure()) return;  // one channel's report is enough
        }
    }
}

TEST(RadioRoundTrip, FractionDownFromTheBottomGoesRoundToTheTopChannel) {
    for (const Head& head : heads) {
        SCOPED_TRACE(head.gauge);
        Tuning tuning(head);
        const int channels = head.mhz_count * 1000 / head.channel_khz;
        tuning.press(fraction_down);
        tuning.expect_shows(channel(head, channels - 1));
        tuning.press(fraction_down);
        tuning.expect_shows(channel(head, channels - 2));
        tuning.press(fraction_up);
        tuning.press(fraction_up);
        tuning.expect_shows(channel(head, 0));
    }
}

// The whole-MHz areas: the aircraft steps a MHz and keeps the fraction; the
// head's own bound stops the up areas one MHz below the band's top, and from
// the top (reached by the fraction knob) the down areas tune back.
TEST(RadioRoundTrip, WholeMhzStepsKeepTheFractionUpToTheHeadsBound) {
    for (const Head& head : heads) {
        SCOPED_TRACE(head.gauge);
        Tuning tuning(head);
        tuning.press(fraction_up);
        tuning.press(fraction_up);  // .050 on COM, .10 on NAV
        const int khz = 2 * head.channel_khz;
        for (int mhz = head.lowest_mhz + 1; mhz <= head.highest_whole_up; ++mhz) {
            tuning.press(whole_up);
            tuning.expect_shows({.mhz = mhz, .khz = khz});
        }
        tuning.press(whole_up);  // refused by the head: nothing sent
        tuning.expect_shows({.mhz = head.highest_whole_up, .khz = khz});
        int at = head.highest_whole_up;
        const int top = head.lowest_mhz + head.mhz_count - 1;
        if (top > at) {  // COM: a MHz of fraction steps carries into 136
            for (int step = 0; step < 1000 / head.channel_khz; ++step) tuning.press(fraction_up);
            tuning.expect_shows({.mhz = top, .khz = khz});
            at = top;
        }
        tuning.press(whole_down);
        tuning.expect_shows({.mhz = at - 1, .khz = khz});
    }
}

// Radio_ADF: the hundreds areas carry into the thousands (the head stops them
// in the 1600s), the other digits turn alone; the drums (11 thousands icon,
// 10 hundreds, 9 tens, 8 units, 6 tenths) and the tooltip follow.
TEST(RadioRoundTrip, AdfDigitsTunedByClicksReadBackOnTheHead) {
    Flight flight;
    flight.host.place("Radio_ADF");
    flight.set(token::adf_khz_bcd, 0x0385);
    flight.set(token::adf_khz_extra, 0);
    flight.host.update();
    auto press = [&](int x, int y, int times = 1) {
        for (int i = 0; i < times; ++i) {
            flight.click("Radio_ADF", x, y);
            flight.host.update();
        }
    };
    auto expect_shows = [&](int khz, int tenths) {
        char text[64];
        std::snprintf(text, sizeof text, "Navigation Radio ADF - %07.2f MHz", khz + tenths / 10.0);
        SCOPED_TRACE(text);
        EXPECT_EQ(flight.element("Radio_ADF", 11).image, khz / 1000);
        EXPECT_EQ(flight.element("Radio_ADF", 10).y.value, khz / 100 % 10);
        EXPECT_EQ(flight.element("Radio_ADF", 9).y.value, khz / 10 % 10);
        EXPECT_EQ(flight.element("Radio_ADF", 8).y.value, khz % 10);
        EXPECT_EQ(flight.element("Radio_ADF", 6).y.value, tenths);
        EXPECT_EQ(flight.tooltip("Radio_ADF", 10, 10), text);
    };
    press(63, 20, 12);  // hundreds up: 385 to 1585
    expect_shows(1585, 0);
    press(63, 20);
    expect_shows(1685, 0);
    press(63, 20);  // the head refuses the 1700s
    expect_shows(1685, 0);
    press(76, 20, 2);  // tens up: 1685, 1695, then round to 1605
    press(89, 45, 6);  // units down: 1604 ... 1600, then round to 1609
    expect_shows(1609, 0);
    press(106, 20, 13);  // tenths up 13 times: .3
    expect_shows(1609, 3);
    press(63, 45, 9);  // hundreds down: through 1000 to 709.3
    expect_shows(709, 3);
}

// Radio_IFF_XPDR: each digit turns round 0 to 7 on its own; the drums (5
// first digit to 2 fourth) follow.
TEST(RadioRoundTrip, TransponderDigitsTunedByClicksReadBackOnTheHead) {
    Flight flight;
    flight.host.place("Radio_IFF_XPDR");
    flight.set(token::transponder_code_bcd, 0x1200);
    flight.host.update();
    struct Press {
        int x, y, times;
        int code;  // the code shown afterwards
    };
    const Press presses[] = {
        {50, 50, 6, 7200},   // first digit up six times
        {50, 50, 1, 200},    // and round from 7 to 0
        {90, 120, 3, 700},   // second digit down three times: 2 to 1, 0, 7
        {170, 50, 8, 700},   // fourth digit up eight times: round to where it was
        {130, 120, 1, 770},  // third digit down: 0 to 7
    };
    for (const Press& press : presses) {
        for (int i = 0; i < press.times; ++i) {
            flight.click("Radio_IFF_XPDR", press.x, press.y);
            flight.host.update();
        }
        SCOPED_TRACE("code " + std::to_string(press.code));
        EXPECT_EQ(flight.element("Radio_IFF_XPDR", 5).y.value, press.code / 1000);
        EXPECT_EQ(flight.element("Radio_IFF_XPDR", 4).y.value, press.code / 100 % 10);
        EXPECT_EQ(flight.element("Radio_IFF_XPDR", 3).y.value, press.code / 10 % 10);
        EXPECT_EQ(flight.element("Radio_IFF_XPDR", 2).y.value, press.code % 10);
    }
}

}  // namespace
}  // namespace kestrel::aircraft_tests
