// The COM and NAV heads: their whole-MHz bands, the fraction areas that
// always send, clicks that read the host first, heads that are off, the
// power switches, NAV1's installation, the tooltips and the knobs.
#include "host/core/needle_angle.h"
#include "radio_bench.h"

namespace kestrel::radio_tests {
namespace {

// Where the tuning areas are, the same on the four heads.
constexpr Point whole_up_digits{60, 35};
constexpr Point whole_down_digits{60, 60};
constexpr Point whole_up_knob{40, 110};
constexpr Point whole_down_knob{15, 110};
constexpr Point fraction_up_digits{90, 35};
constexpr Point fraction_down_digits{90, 60};
constexpr Point fraction_up_knob{130, 110};
constexpr Point fraction_down_knob{110, 110};

struct FrequencyHead {
    const char* gauge;
    std::int32_t token;
    std::uint32_t whole_up;
    std::uint32_t whole_down;
    std::uint32_t fraction_up;
    std::uint32_t fraction_down;
    Point off;                   // a point in the power off area
    Point on;                    // and in the power on area
    Events switched_off;         // what switching it off sends
    const char* frequency_text;  // the tooltip up to the frequency
    const char* switch_text;     // the switch tooltip up to the state
};

const FrequencyHead com1{
    .gauge = "Radio_COM1",
    .token = token::com1_frequency_bcd,
    .whole_up = event::com1_whole_inc,
    .whole_down = event::com1_whole_dec,
    .fraction_up = event::com1_fraction_inc,
    .fraction_down = event::com1_fraction_dec,
    .off = {10, 80},
    .on = {30, 80},
    .switched_off = {},
    .frequency_text = "Communications Radio COM1 - ",
    .switch_text = "COM1 main switch (",
};
const FrequencyHead com2{
    .gauge = "Radio_COM2",
    .token = token::com2_frequency_bcd,
    .whole_up = event::com2_whole_inc,
    .whole_down = event::com2_whole_dec,
    .fraction_up = event::com2_fraction_inc,
    .fraction_down = event::com2_fraction_dec,
    .off = {10, 80},
    .on = {30, 80},
    .switched_off = sent({event::nav_tone_off}),
    .frequency_text = "Communications Radio COM2 - ",
    .switch_text = "COM2 main switch (",
};
const FrequencyHead nav1{
    .gauge = "Radio_NAV1",
    .token = token::nav1_frequency_bcd,
    .whole_up = event::nav1_whole_inc,
    .whole_down = event::nav1_whole_dec,
    .fraction_up = event::nav1_fraction_inc,
    .fraction_down = event::nav1_fraction_dec,
    .off = {15, 85},
    .on = {40, 85},
    .switched_off = sent({event::nav_tone_off}),
    .frequency_text = "Navigation Radio NAV1 - ",
    .switch_text = "NAV1 main switch (",
};
const FrequencyHead nav2{
    .gauge = "Radio_NAV2",
    .token = token::nav2_frequency_bcd,
    .whole_up = event::nav2_whole_inc,
    .whole_down = event::nav2_whole_dec,
    .fraction_up = event::nav2_fraction_inc,
    .fraction_down = event::nav2_fraction_dec,
    .off = {15, 85},
    .on = {45, 85},
    .switched_off = sent({event::nav_tone_off}),
    .frequency_text = "Navigation Radio NAV2 - ",
    .switch_text = "NAV2 main switch (",
};
const FrequencyHead* const heads[] = {&com1, &com2, &nav1, &nav2};

// A bench with one head placed on the host's word `raw`.
struct HeadBench : Bench {
    HeadBench(const FrequencyHead& head, double raw) {
        host.variables().set(head.token, raw);
        place(head.gauge);
    }
};

// Each whole-MHz direction has two areas (digits and knob); both obey the band.
TEST(FrequencyHeads, WholeMhzStopsAtTheEdgesOfTheBand) {
    struct EdgeCase {
        const FrequencyHead* head;
        double raw;
        bool up;
        bool sends;
    };
    const EdgeCase cases[] = {
        {&com1, 0x3500, true, false},  {&com1, 0x3497, true, true},  {&com1, 0x1800, false, false},
        {&com1, 0x1900, false, true},  {&com1, 0x3600, false, true}, {&com1, 0x3600, true, false},
        {&com2, 0x3550, true, false},  {&com2, 0x3400, true, true},  {&com2, 0x1875, false, false},
        {&com2, 0x1900, false, true},  {&nav1, 0x1795, true, false}, {&nav1, 0x1695, true, true},
        {&nav1, 0x0815, false, false}, {&nav1, 0x0915, false, true}, {&nav1, 0x0815, true, true},
        {&nav1, 0x1795, false, true},  {&nav2, 0x1700, true, false}, {&nav2, 0x1600, true, true},
        {&nav2, 0x0800, false, false}, {&nav2, 0x0900, false, true},
    };
    for (const EdgeCase& edge : cases) {
        SCOPED_TRACE(std::string(edge.head->gauge) + " " + std::to_string(int(edge.raw)) +
                     (edge.up ? " up" : " down"));
        HeadBench bench(*edge.head, edge.raw);
        const std::uint32_t event = edge.up ? edge.head->whole_up : edge.head->whole_down;
        const Events expected = edge.sends ? sent({event}) : Events{};
        for (Point at : {edge.up ? whole_up_digits : whole_down_digits,
                         edge.up ? whole_up_knob : whole_down_knob})
            EXPECT_EQ(bench.click(edge.head->gauge, at), expected);
    }
}

TEST(FrequencyHeads, FractionAreasAlwaysSend) {
    for (const FrequencyHead* head : heads) {
        for (double raw : {0x1800, 0x3599, 0x0800, 0x1795, 0x1899}) {
            SCOPED_TRACE(std::string(head->gauge) + " " + std::to_string(int(raw)));
            HeadBench bench(*head, raw);
            for (Point at : {fraction_up_digits, fraction_up_knob})
                EXPECT_EQ(bench.click(head->gauge, at), sent({head->fraction_up}));
            for (Point at : {fraction_down_digits, fraction_down_knob})
                EXPECT_EQ(bench.click(head->gauge, at), sent({head->fraction_down}));
        }
    }
}

// A click reads the host's frequency afresh: the band is checked on what the
// host holds now, not on what the last update saw.
TEST(FrequencyHeads, TuningClickReadsTheHostBeforeItChecksTheBand) {
    HeadBench bench(com1, 0x3500);
    bench.host.variables().set(token::com1_frequency_bcd, 0x3400);
    EXPECT_EQ(bench.click(com1.gauge, whole_up_digits), sent({com1.whole_up}));
    bench.host.variables().set(token::com1_frequency_bcd, 0x3500);
    EXPECT_EQ(bench.click(com1.gauge, whole_up_digits), Events{});

    bench.host.variables().set(token::nav2_frequency_bcd, 0x0900);
    bench.place(nav2.gauge);
    bench.host.variables().set(token::nav2_frequency_bcd, 0x0800);
    EXPECT_EQ(bench.click(nav2.gauge, whole_down_knob), Events{});
}

// Switched off, a head sends nothing, but its clicks still store what the
// host holds: the tooltip shows it before any update.
TEST(FrequencyHeads, AHeadThatIsOffSendsNothingButStillReadsTheHost) {
    for (const FrequencyHead* head : heads) {
        SCOPED_TRACE(head->gauge);
        HeadBench bench(*head, 0x1800);
        bench.click(head->gauge, head->off);
        bench.host.variables().set(head->token, 0x1150);
        const std::string before = head->frequency_text;
        for (Point at : {whole_up_digits, whole_down_knob})
            EXPECT_EQ(bench.click(head->gauge, at), Events{});
        EXPECT_EQ(bench.tooltip(head->gauge, {20, 20}), before + "111.000 MHz");
        for (Point at : {fraction_up_knob, fraction_down_digits})
            EXPECT_EQ(bench.click(head->gauge, at), Events{});
        EXPECT_EQ(bench.tooltip(head->gauge, {20, 20}), before + "111.500 MHz");
    }
}

// The off area acts only on a head that is on, the on area only on one that
// is off; the tooltip over the switch tells which.
TEST(FrequencyHeads, PowerSwitchActsOncePerChange) {
    for (const FrequencyHead* head : heads) {
        SCOPED_TRACE(head->gauge);
        HeadBench bench(*head, 0x1800);
        const std::string switch_text = head->switch_text;
        EXPECT_EQ(bench.click(head->gauge, head->on), Events{});
        EXPECT_EQ(bench.click(head->gauge, head->off), head->switched_off);
        EXPECT_EQ(bench.tooltip(head->gauge, head->off), switch_text + "off)");
        EXPECT_EQ(bench.click(head->gauge, head->off), Events{});
        EXPECT_EQ(bench.click(head->gauge, head->on), Events{});
        EXPECT_EQ(bench.tooltip(head->gauge, head->off), switch_text + "on)");
        EXPECT_EQ(bench.click(head->gauge, head->on), Events{});
        EXPECT_EQ(bench.click(head->gauge, head->off), head->switched_off);
    }
}

// NAV1 asks for the receivers' tone off at every installation, on or off;
// the other three heads send nothing when placed.
TEST(FrequencyHeads, Nav1TurnsTheToneOffAtEveryInstallation) {
    Bench bench;
    Host& host = bench.host;
    host.place(nav1.gauge);
    EXPECT_EQ(host.take_events(), sent({event::nav_tone_off}));
    bench.click(nav1.gauge, nav1.off);
    host.remove(nav1.gauge);
    host.place(nav1.gauge);
    EXPECT_EQ(host.take_events(), sent({event::nav_tone_off})) << "while off";
    host.place(nav1.gauge);
    EXPECT_EQ(host.take_events(), sent({event::nav_tone_off})) << "a second instance";
    for (const FrequencyHead* head : {&com1, &com2, &nav2}) {
        host.place(head->gauge);
        host.update();
        EXPECT_EQ(host.take_events(), Events{}) << head->gauge;
    }
}

// The host's word keeps two decimals; the COM tooltip gives back the third
// of the 25 kHz channels ending in 2 or 7. NAV channels need no correction.
TEST(FrequencyHeads, ComTooltipRestoresTheQuarterChannels) {
    struct ChannelCase {
        const FrequencyHead* head;
        double raw;
        const char* frequency;
    };
    const ChannelCase cases[] = {
        {&com1, 0x1802, "118.025"}, {&com1, 0x1807, "118.075"}, {&com1, 0x1800, "118.000"},
        {&com1, 0x1805, "118.050"}, {&com1, 0x1852, "118.525"}, {&com1, 0x1897, "118.975"},
        {&com2, 0x3650, "136.500"}, {&com2, 0x2172, "121.725"}, {&com2, 0x2127, "121.275"},
        {&nav1, 0x1002, "110.020"}, {&nav1, 0x0897, "108.970"}, {&nav2, 0x1757, "117.570"},
    };
    for (const ChannelCase& channel : cases) {
        SCOPED_TRACE(channel.frequency);
        HeadBench bench(*channel.head, channel.raw);
        EXPECT_EQ(bench.tooltip(channel.head->gauge, {20, 20}),
                  std::string(channel.head->frequency_text) + channel.frequency + " MHz");
    }
}

// The frequency tooltip covers the face above, beside and below the switch;
// the switch has its own.
TEST(FrequencyHeads, TooltipsCoverTheFaceAndTheSwitch) {
    for (const FrequencyHead* head : heads) {
        SCOPED_TRACE(head->gauge);
        HeadBench bench(*head, 0x1450);
        const std::string frequency = std::string(head->frequency_text) + "114.500 MHz";
        for (Point at :
             {Point{0, 0}, Point{150, 70}, Point{100, 85}, Point{60, 100}, Point{150, 150}})
            EXPECT_EQ(bench.tooltip(head->gauge, at), frequency) << at.x << "," << at.y;
        EXPECT_EQ(bench.tooltip(head->gauge, {5, 85}), std::string(head->switch_text) + "on)");
    }
}

// The whole-MHz knob turns half a turn for 4 MHz from straight up at the
// bottom of the band; COM2's fraction knob does the same for 50 hundredths,
// while the other heads' fraction knobs start from their tips at the left.
TEST(FrequencyHeads, KnobsTurnWithTheirValues) {
    struct KnobCase {
        const FrequencyHead* head;
        double raw;
        double whole_angle, fraction_angle;
    };
    const double tips_left = -150.945;  // from the pivot (125, 116) towards (35, 66)
    const KnobCase cases[] = {
        {&com1, 0x1800, -90, tips_left}, {&com1, 0x2250, 90, 150.945},
        {&com2, 0x1800, -90, -90},       {&com2, 0x2025, 0, 0},
        {&nav1, 0x0800, -90, tips_left}, {&nav2, 0x1250, 90, 150.945},
    };
    for (const KnobCase& knob : cases) {
        SCOPED_TRACE(std::string(knob.head->gauge) + " " + std::to_string(int(knob.raw)));
        HeadBench bench(*knob.head, knob.raw);
        const auto& shown = bench.host.instance(knob.head->gauge).elements;
        EXPECT_NEAR(host::wrap_degrees(shown[7].angle), host::wrap_degrees(knob.whole_angle), 1e-3);
        EXPECT_NEAR(host::wrap_degrees(shown[6].angle), host::wrap_degrees(knob.fraction_angle),
                    1e-3);
    }
}

}  // namespace
}  // namespace kestrel::radio_tests
