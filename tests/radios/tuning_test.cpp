// The tuning model the radio heads share, seen through the host: the BCD
// words decoded onto drums, knobs and tooltips, values the host should never
// hold, what a head that is switched off draws, and the power switches and
// caches that outlive a gauge.
#include <cmath>
#include <limits>

#include "radio_bench.h"

namespace kestrel::radio_tests {
namespace {

// COM and NAV elements: 2 hundredths, 3 tenths, 4 units, 5 tens of MHz, 6 the
// leading 1, 7 the fraction knob, 8 the whole-MHz knob.
TEST(RadioTuning, FrequencyHeadsShowTheirBcdWordsOnDrumsAndKnobs) {
    struct WordCase {
        const char* gauge;
        std::int32_t token;
        double raw;
        double tens, units, tenths, hundredths;
        double whole_knob, fraction_knob;
    };
    const WordCase cases[] = {
        {"Radio_COM1", token::com1_frequency_bcd, 0x1897, 1, 8, 9, 7, 118, 97},
        {"Radio_COM1", token::com1_frequency_bcd, 0x3600, 3, 6, 0, 0, 136, 0},
        {"Radio_COM2", token::com2_frequency_bcd, 0x2150, 2, 1, 5, 0, 121, 50},
        {"Radio_COM2", token::com2_frequency_bcd, 0x1805, 1, 8, 0, 5, 118, 5},
        {"Radio_NAV1", token::nav1_frequency_bcd, 0x0815, 0, 8, 1, 5, 108, 15},
        {"Radio_NAV1", token::nav1_frequency_bcd, 0x1000, 1, 0, 0, 0, 110, 0},
        {"Radio_NAV2", token::nav2_frequency_bcd, 0x1795, 1, 7, 9, 5, 117, 95},
    };
    for (const WordCase& word : cases) {
        SCOPED_TRACE(std::string(word.gauge) + " " + std::to_string(int(word.raw)));
        Bench bench;
        bench.host.variables().set(word.token, word.raw);
        bench.place(word.gauge);
        const auto& shown = bench.host.instance(word.gauge).elements;
        EXPECT_EQ(shown[4].y.value, word.tens);
        EXPECT_EQ(shown[3].y.value, word.units);
        EXPECT_EQ(shown[2].y.value, word.tenths);
        EXPECT_EQ(shown[1].y.value, word.hundredths);
        EXPECT_EQ(shown[5].image, 0) << "the leading 1";
        EXPECT_EQ(shown[7].value, word.whole_knob);
        EXPECT_EQ(shown[6].value, word.fraction_knob);
    }
}

// ADF elements: 11 thousands (an icon), 10 hundreds, 9 tens, 8 units, 6 tenths;
// knobs 4 left outer, 5 left inner, 2 right outer, 3 right inner.
TEST(RadioTuning, AdfShowsItsTwoWordsAsFiveDigits) {
    struct AdfCase {
        double frequency_word, extra_word;
        int thousands;
        double hundreds, tens, units, tenths;
        const char* tooltip;
    };
    const AdfCase cases[] = {
        {0x0385, 0, 0, 3, 8, 5, 0, "Navigation Radio ADF - 0385.00 MHz"},
        {0x0385, 261, 1, 3, 8, 5, 5, "Navigation Radio ADF - 1385.50 MHz"},
        {0x0199, 9, 0, 1, 9, 9, 9, "Navigation Radio ADF - 0199.90 MHz"},
        {0x0600, 256, 1, 6, 0, 0, 0, "Navigation Radio ADF - 1600.00 MHz"},
    };
    for (const AdfCase& adf : cases) {
        SCOPED_TRACE(adf.tooltip);
        Bench bench;
        bench.host.variables().set(token::adf_khz_bcd, adf.frequency_word);
        bench.host.variables().set(token::adf_khz_extra, adf.extra_word);
        bench.place("Radio_ADF");
        const auto& shown = bench.host.instance("Radio_ADF").elements;
        EXPECT_EQ(shown[10].image, adf.thousands);
        EXPECT_EQ(shown[9].y.value, adf.hundreds);
        EXPECT_EQ(shown[8].y.value, adf.tens);
        EXPECT_EQ(shown[7].y.value, adf.units);
        EXPECT_EQ(shown[5].y.value, adf.tenths);
        EXPECT_EQ(shown[6].image, 0) << "the decimal point";
        EXPECT_EQ(shown[3].value, 10 * adf.thousands + adf.hundreds) << "left outer ring";
        EXPECT_EQ(shown[4].value, adf.tens) << "left inner knob";
        EXPECT_EQ(shown[1].value, adf.units) << "right outer ring";
        EXPECT_EQ(shown[2].value, adf.tenths) << "right inner knob";
        EXPECT_EQ(bench.tooltip("Radio_ADF", {20, 20}), adf.tooltip);
    }
}

// Transponder drums, left to right: elements 5, 4, 3, 2.
TEST(RadioTuning, TransponderShowsItsFourNibbles) {
    struct CodeCase {
        double raw;
        double first, second, third, fourth;
    };
    const CodeCase cases[] = {
        {0x1200, 1, 2, 0, 0}, {0x7777, 7, 7, 7, 7}, {0x7700, 7, 7, 0, 0},
        {0x0001, 0, 0, 0, 1}, {0x0460, 0, 4, 6, 0},
    };
    Bench bench;
    bench.place("Radio_IFF_XPDR");
    for (const CodeCase& code : cases) {
        SCOPED_TRACE(code.raw);
        bench.host.variables().set(token::transponder_code_bcd, code.raw);
        bench.host.update();
        EXPECT_EQ(bench.drum("Radio_IFF_XPDR", 5), code.first);
        EXPECT_EQ(bench.drum("Radio_IFF_XPDR", 4), code.second);
        EXPECT_EQ(bench.drum("Radio_IFF_XPDR", 3), code.third);
        EXPECT_EQ(bench.drum("Radio_IFF_XPDR", 2), code.fourth);
    }
}

// Below 0x1000 a COM word is read as its digits say: tens of MHz 0.
TEST(RadioTuning, ComWordBelowTheBandReadsAsItsDigits) {
    Bench bench;
    bench.host.variables().set(token::com1_frequency_bcd, 0x0815);
    bench.place("Radio_COM1");
    EXPECT_EQ(bench.drum("Radio_COM1", 5), 0);
    EXPECT_EQ(bench.drum("Radio_COM1", 4), 8);
    EXPECT_EQ(bench.element("Radio_COM1", 8).value, 108);
    EXPECT_EQ(bench.tooltip("Radio_COM1", {20, 20}), "Communications Radio COM1 - 108.150 MHz");
    EXPECT_EQ(bench.click("Radio_COM1", {60, 35}), sent({event::com1_whole_inc}))
        << "below 135: up";
    EXPECT_EQ(bench.click("Radio_COM1", {60, 60}), Events{}) << "not above 118: no down";
}

// Whatever a host variable holds, every drum stays on one of its cells, each
// digit icon on one of its images, and nothing shown is NaN or infinite.
TEST(RadioTuning, ValuesOutsideTheBandsStayInsideTheDrums) {
    struct Head {
        const char* gauge;
        std::vector<std::int32_t> tokens;
    };
    const Head heads[] = {
        {"Radio_COM1", {token::com1_frequency_bcd}},
        {"Radio_COM2", {token::com2_frequency_bcd}},
        {"Radio_NAV1", {token::nav1_frequency_bcd}},
        {"Radio_NAV2", {token::nav2_frequency_bcd}},
        {"Radio_ADF", {token::adf_khz_bcd, token::adf_khz_extra}},
        {"Radio_IFF_XPDR", {token::transponder_code_bcd}},
    };
    const double inf = std::numeric_limits<double>::infinity();
    const double raws[] = {std::nan(""), -1.0,   -1e300,    1e300,        inf,          -inf,
                           0.0,          0x0FFF, 0x1FFF,    0x39FF,       0x4A00,       0xAAAA,
                           0xFFFF,       0xFF,   0x1000000, 4294967295.0, 4294967296.5, 0x18.8p0};
    for (const Head& head : heads) {
        for (double raw : raws) {
            SCOPED_TRACE(std::string(head.gauge) + " " + std::to_string(raw));
            Bench bench;
            for (std::int32_t token : head.tokens) bench.host.variables().set(token, raw);
            bench.place(head.gauge);
            for (const ElementDisplay& shown : bench.host.instance(head.gauge).elements) {
                if (shown.element->kind == ElementKind::moving_image) {
                    auto* drum = reinterpret_cast<MovingImageElement*>(shown.element);
                    EXPECT_GE(shown.y.value, 0);
                    EXPECT_LE(shown.y.value, std::min(9.0, drum->y.maximum));
                    EXPECT_EQ(shown.y.value, std::floor(shown.y.value));
                } else if (shown.element->kind == ElementKind::icon) {
                    EXPECT_FALSE(shown.hidden) << "icon with bitmap " << shown.element->bitmap;
                } else if (shown.element->kind == ElementKind::needle) {
                    EXPECT_TRUE(std::isfinite(shown.value));
                }
            }
            const std::string text = bench.tooltip(head.gauge, {20, 20});
            EXPECT_EQ(text.find("nan"), std::string::npos) << text;
            EXPECT_EQ(text.find("inf"), std::string::npos) << text;
        }
    }
}

// Each head switched off and on again through its own controls: the digits
// lose and regain the luminous bit (and are always marked shown), the lamp
// goes dark and comes back, the power picture follows.
TEST(RadioTuning, AHeadThatIsOffIsDrawnDark) {
    struct Head {
        const char* gauge;
        Point off, on;
        std::vector<int> digits;
        int lamp;        // element number
        int picture;     // element number of the power picture
        int picture_on;  // its image while on; 0 while off
    };
    const Head heads[] = {
        {"Radio_COM1", {10, 80}, {30, 80}, {2, 3, 4, 5, 6}, 10, 9, 1},
        {"Radio_COM2", {10, 80}, {30, 80}, {2, 3, 4, 5, 6}, 10, 9, 1},
        {"Radio_NAV1", {15, 85}, {40, 85}, {2, 3, 4, 5, 6}, 10, 9, 1},
        {"Radio_NAV2", {15, 85}, {45, 85}, {2, 3, 4, 5, 6}, 10, 9, 1},
        {"Radio_ADF", {40, 125}, {70, 100}, {6, 7, 8, 9, 10, 11}, 12, 13, 2},
        {"Radio_IFF_XPDR", {60, 200}, {60, 200}, {2, 3, 4, 5}, 6, 7, 1},
    };
    for (const Head& head : heads) {
        SCOPED_TRACE(head.gauge);
        Bench bench;
        bench.host.place(head.gauge);
        auto& shown = bench.host.instance(head.gauge).elements;
        // The host may mark an element hidden between updates; a digit shows it again.
        for (int digit : head.digits)
            shown[digit - 1].element->image_flags |= ImageFlag::host_redraw;
        bench.host.update();
        for (int digit : head.digits) {
            EXPECT_EQ(shown[digit - 1].flags & ImageFlag::luminous, ImageFlag::luminous) << digit;
            EXPECT_EQ(shown[digit - 1].flags & ImageFlag::host_redraw, 0u) << digit;
        }
        EXPECT_EQ(shown[head.lamp - 1].image, 0);
        EXPECT_EQ(shown[head.picture - 1].image, head.picture_on);

        bench.click(head.gauge, head.off);
        bench.host.update();
        for (int digit : head.digits)
            EXPECT_EQ(shown[digit - 1].flags & ImageFlag::luminous, 0u) << digit;
        EXPECT_TRUE(shown[head.lamp - 1].hidden);
        EXPECT_EQ(shown[head.picture - 1].image, 0);

        bench.click(head.gauge, head.on);
        bench.host.update();
        for (int digit : head.digits)
            EXPECT_EQ(shown[digit - 1].flags & ImageFlag::luminous, ImageFlag::luminous) << digit;
        EXPECT_EQ(shown[head.lamp - 1].image, 0);
        EXPECT_EQ(shown[head.picture - 1].image, head.picture_on);
    }
}

// Power flags and caches are the module's: removing a head and placing it
// again keeps both, until the module is loaded anew.
TEST(RadioTuning, PowerAndCacheOutliveTheGauge) {
    {
        Bench bench;
        bench.host.variables().set(token::com2_frequency_bcd, 0x2150);
        bench.place("Radio_COM2");
        bench.click("Radio_COM2", {10, 80});
        bench.host.remove("Radio_COM2");
        bench.host.variables().set(token::com2_frequency_bcd, 0x1800);
        bench.host.place("Radio_COM2");
        EXPECT_EQ(bench.tooltip("Radio_COM2", {20, 20}), "Communications Radio COM2 - 121.500 MHz")
            << "the cache as the last update left it";
        EXPECT_EQ(bench.tooltip("Radio_COM2", {10, 80}), "COM2 main switch (off)");
        bench.host.update();
        EXPECT_TRUE(bench.element("Radio_COM2", 10).hidden);
        EXPECT_EQ(bench.tooltip("Radio_COM2", {20, 20}), "Communications Radio COM2 - 118.000 MHz");
    }
    Bench reloaded;
    reloaded.place("Radio_COM2");
    EXPECT_EQ(reloaded.element("Radio_COM2", 10).image, 0) << "on again after a load";
}

}  // namespace
}  // namespace kestrel::radio_tests
