// The ADF head: its selector and the host's tone, at installation and on
// every click; the hundreds band; the steps without a bound; the tooltips.
#include <cmath>

#include "radio_bench.h"

namespace kestrel::radio_tests {
namespace {

constexpr const char* adf = "Radio_ADF";

constexpr std::uint32_t tone_off = event::adf_tone_off;
constexpr std::uint32_t tone_on = event::adf_tone_on;

constexpr Point selector_off{40, 125};
constexpr Point selector_on{70, 100};
constexpr Point selector_tone{110, 105};

// A bench with the ADF placed. Element 12 is the power lamp, 13 the selector
// picture.
struct AdfBench : Bench {
    explicit AdfBench(bool listening = false) {
        if (listening) listen();
        place(adf);
    }
    int selector() {
        host.update();
        return element(adf, 13).image;
    }
    bool lamp_lit() { return !element(adf, 12).hidden; }
    void tune_to(double frequency_word, double extra_word) {
        host.variables().set(token::adf_khz_bcd, frequency_word);
        host.variables().set(token::adf_khz_extra, extra_word);
        host.update();
        host.take_events();
    }
};

TEST(AdfHead, FirstInstallationTurnsTheToneOffAndShowsOn) {
    Bench bench;
    bench.host.place(adf);
    EXPECT_EQ(bench.host.take_events(), sent({tone_off}));
    bench.host.update();
    EXPECT_EQ(bench.element(adf, 13).image, 2);
    EXPECT_FALSE(bench.element(adf, 12).hidden);
}

// Each step from the selector as the one before left it, and whether its
// click is heard (from off to tone it plays twice, heard as one).
TEST(AdfHead, SelectorSetsPowerAndToneInOrder) {
    struct Step {
        const char* what;
        Point area;
        Events events;
        int picture;
        bool on;
        bool heard;
    };
    const Step steps[] = {
        {"on while on", selector_on, {}, 2, true, false},
        {"tone", selector_tone, sent({tone_on}), 3, true, true},
        {"tone again", selector_tone, {}, 3, true, false},
        {"back to on", selector_on, sent({tone_off}), 2, true, true},
        {"off", selector_off, {}, 0, false, true},
        {"off again", selector_off, {}, 0, false, false},
        {"tone from off", selector_tone, sent({tone_on}), 3, true, true},
        {"off from tone", selector_off, sent({tone_off}), 0, false, true},
        {"on from off", selector_on, {}, 2, true, true},
    };
    AdfBench bench(true);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        EXPECT_EQ(bench.click(adf, step.area), step.events);
        const double peak = bench.heard_over(2);
        if (step.heard)
            EXPECT_GT(peak, 0.01);
        else
            EXPECT_LT(peak, silence);
        EXPECT_EQ(bench.element(adf, 13).image, step.picture);
        EXPECT_EQ(bench.lamp_lit(), step.on);
        EXPECT_EQ(bench.tooltip(adf, {70, 120}).substr(0, 20),
                  step.on ? "ADF Main switch (on)" : "ADF Main switch (off");
    }
}

// At every installation the module tells the host the tone is off, then on
// again if the module had switched it on; the picture follows.
TEST(AdfHead, InstallationBringsTheSelectorAndToneInLine) {
    struct Before {
        const char* what;
        Point last_click;
        Events installation;
        int picture;
    };
    const Before cases[] = {
        {"on with tone", selector_tone, sent({tone_off, tone_on}), 3},
        {"on", selector_on, sent({tone_off}), 2},
        {"off", selector_off, sent({tone_off}), 0},
    };
    for (const Before& before : cases) {
        SCOPED_TRACE(before.what);
        AdfBench bench;
        bench.click(adf, before.last_click);
        bench.host.remove(adf);
        bench.host.place(adf);
        EXPECT_EQ(bench.host.take_events(), before.installation);
        EXPECT_EQ(bench.selector(), before.picture);
    }
}

// The hundreds go up below 1000 kHz and in the 1000s to 1500s, down in the
// 1000s and from the 200s; each direction has a knob edge and a digit half.
TEST(AdfHead, HundredsStayBetweenTheHundredsAndTheSixteenHundreds) {
    struct BandCase {
        double frequency_word, extra_word;  // token::adf_khz_bcd and token::adf_khz_extra
        bool up, down;                      // whether each sends
    };
    const BandCase cases[] = {
        {0x0950, 0, true, true},   {0x0650, 256, false, true}, {0x0599, 256, true, true},
        {0x0050, 256, true, true}, {0x0199, 0, true, false},   {0x0250, 0, true, true},
        {0x0100, 0, true, false},  {0x0699, 265, false, true}, {0x0999, 9, true, true},
    };
    const Point up_areas[] = {{65, 70}, {60, 15}};
    const Point down_areas[] = {{35, 70}, {60, 45}};
    for (const BandCase& band : cases) {
        SCOPED_TRACE(std::to_string(int(band.frequency_word)) + " / " +
                     std::to_string(int(band.extra_word)));
        AdfBench bench;
        bench.tune_to(band.frequency_word, band.extra_word);
        for (Point at : up_areas)
            EXPECT_EQ(bench.click(adf, at), band.up ? sent({event::adf_hundreds_inc}) : Events{});
        for (Point at : down_areas)
            EXPECT_EQ(bench.click(adf, at), band.down ? sent({event::adf_hundreds_dec}) : Events{});
    }
}

// The hundreds areas judge the frequency the display last read, not the host's.
TEST(AdfHead, HundredsUseTheFrequencyLastDrawn) {
    AdfBench bench;
    bench.tune_to(0x0650, 256);
    bench.host.variables().set(token::adf_khz_bcd, 0x0550);
    EXPECT_EQ(bench.click(adf, {65, 70}), Events{});
    bench.host.update();
    EXPECT_EQ(bench.click(adf, {65, 70}), sent({event::adf_hundreds_inc}));
}

// Tens, units and tenths send at any frequency, and nothing sends while the
// ADF is off.
TEST(AdfHead, OtherStepsHaveNoBoundAndStopWhileOff) {
    struct StepArea {
        Point at;
        std::uint32_t event;
    };
    const StepArea areas[] = {
        {{55, 70}, event::adf_tens_inc},    {{45, 70}, event::adf_tens_dec},
        {{118, 70}, event::adf_units_inc},  {{88, 70}, event::adf_units_dec},
        {{108, 70}, event::adf_tenths_inc}, {{98, 70}, event::adf_tenths_dec},
        {{75, 15}, event::adf_tens_inc},    {{75, 45}, event::adf_tens_dec},
        {{88, 15}, event::adf_units_inc},   {{88, 45}, event::adf_units_dec},
        {{105, 15}, event::adf_tenths_inc}, {{105, 45}, event::adf_tenths_dec},
    };
    AdfBench bench;
    for (double frequency_word : {0x0100, 0x0699}) {
        bench.tune_to(frequency_word, frequency_word > 0x0600 ? 265 : 0);
        for (const StepArea& area : areas)
            EXPECT_EQ(bench.click(adf, area.at), sent({area.event}))
                << area.at.x << "," << area.at.y << " at " << frequency_word;
    }
    bench.click(adf, selector_off);
    bench.tune_to(0x0385, 0);
    for (const StepArea& area : areas) EXPECT_EQ(bench.click(adf, area.at), Events{});
    for (Point at : {Point{65, 70}, Point{35, 70}}) EXPECT_EQ(bench.click(adf, at), Events{});
    EXPECT_EQ(bench.selector(), 0);
}

// The tone half of the selector tooltip says what the host's tone state is,
// "on" only for exactly 1.
TEST(AdfHead, ToneTooltipReadsTheHost) {
    struct ToneCase {
        double host_tone;
        const char* text;
    };
    const ToneCase cases[] = {
        {1.0, "ADF Main switch (on) - Tone switch (on)"},
        {0.0, "ADF Main switch (on) - Tone switch (off)"},
        {0.999, "ADF Main switch (on) - Tone switch (off)"},
        {2.0, "ADF Main switch (on) - Tone switch (off)"},
        {std::nan(""), "ADF Main switch (on) - Tone switch (off)"},
    };
    AdfBench bench;
    for (const ToneCase& tone : cases) {
        bench.host.variables().set(token::adf_tone, tone.host_tone);
        EXPECT_EQ(bench.tooltip(adf, {70, 120}), tone.text) << tone.host_tone;
    }
    bench.host.variables().set(token::adf_tone, 1.0);
    bench.click(adf, selector_off);
    EXPECT_EQ(bench.tooltip(adf, {80, 140}), "ADF Main switch (off) - Tone switch (on)");
    EXPECT_EQ(bench.tooltip(adf, {150, 100}), "Navigation Radio ADF - 0000.00 MHz");
}

}  // namespace
}  // namespace kestrel::radio_tests
