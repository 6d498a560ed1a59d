// The transponder head: its digit areas and its power knob.
#include "host/core/tooltip_text.h"
#include "radio_bench.h"

namespace kestrel::radio_tests {
namespace {

constexpr const char* iff = "Radio_IFF_XPDR";
constexpr Point power_knob{60, 200};

// Each digit's up area covers its upper part and the space above, its down
// area the lower part and the space below; no bound at 0 or 7.
TEST(Transponder, DigitAreasStepTheirDigits) {
    struct DigitArea {
        Point at;
        std::uint32_t event;
    };
    const DigitArea areas[] = {
        {{50, 50}, event::transponder_first_inc},   {{70, 139}, event::transponder_first_dec},
        {{90, 93}, event::transponder_second_inc},  {{90, 94}, event::transponder_second_dec},
        {{130, 60}, event::transponder_third_inc},  {{150, 120}, event::transponder_third_dec},
        {{170, 50}, event::transponder_fourth_inc}, {{198, 139}, event::transponder_fourth_dec},
    };
    Bench bench;
    bench.place(iff);
    for (double code : {0x0000, 0x7777}) {
        bench.host.variables().set(token::transponder_code_bcd, code);
        bench.host.update();
        for (const DigitArea& area : areas)
            EXPECT_EQ(bench.click(iff, area.at), sent({area.event}))
                << area.at.x << "," << area.at.y;
    }
}

// The knob switches the transponder in the module only: no event either way;
// off, the digit areas stop, the lamp goes dark and the knob shows image 0.
TEST(Transponder, PowerKnobTogglesInTheModule) {
    Bench bench;
    bench.host.variables().set(token::transponder_code_bcd, 0x1200);
    bench.place(iff);
    EXPECT_EQ(bench.element(iff, 7).image, 1) << "on at load";
    EXPECT_EQ(bench.element(iff, 6).image, 0);
    EXPECT_EQ(bench.tooltip(iff, {30, 170}), "Transponder (IFF) main switch (on)");

    EXPECT_EQ(bench.click(iff, power_knob), Events{});
    bench.host.update();
    EXPECT_EQ(bench.element(iff, 7).image, 0);
    EXPECT_TRUE(bench.element(iff, 6).hidden);
    EXPECT_EQ(bench.tooltip(iff, {100, 240}), "Transponder (IFF) main switch (off)");
    for (Point at : {Point{50, 50}, Point{198, 139}, Point{130, 60}})
        EXPECT_EQ(bench.click(iff, at), Events{});
    EXPECT_EQ(bench.drum(iff, 5), 1) << "the code is still shown, unlit";
    EXPECT_EQ(bench.element(iff, 5).flags & ImageFlag::luminous, 0u);

    EXPECT_EQ(bench.click(iff, power_knob), Events{});
    bench.host.update();
    EXPECT_EQ(bench.element(iff, 7).image, 1);
    EXPECT_FALSE(bench.element(iff, 6).hidden);
    EXPECT_EQ(bench.click(iff, {50, 50}), sent({event::transponder_first_inc}));
}

// Over the face and right of the knob the host's own transponder text.
TEST(Transponder, FaceShowsTheHostsText) {
    Bench bench;
    bench.place(iff);
    const std::string host_text = host::host_text(text::transponder_tooltip);
    for (Point at : {Point{0, 0}, Point{249, 162}, Point{103, 163}, Point{249, 279}})
        EXPECT_EQ(bench.tooltip(iff, at), host_text) << at.x << "," << at.y;
    EXPECT_EQ(bench.tooltip(iff, {102, 240}), "Transponder (IFF) main switch (on)");
}

}  // namespace
}  // namespace kestrel::radio_tests
