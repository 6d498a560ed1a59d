// What the radio heads play, heard through the host's cockpit audio: a click
// on every power change and on nothing else, COM2's own switch sound, and a
// sound of its own for every head from installation to removal.
#include "radio_bench.h"

namespace kestrel::radio_tests {
namespace {

struct SwitchedHead {
    const char* gauge;
    Point off;
    Point on;      // the same point as `off` where one area toggles
    Point tuning;  // a tuning area
};

const SwitchedHead switched_heads[] = {
    {"Radio_COM1", {10, 80}, {30, 80}, {60, 35}},
    {"Radio_COM2", {10, 80}, {30, 80}, {130, 110}},
    {"Radio_NAV1", {15, 85}, {40, 85}, {60, 60}},
    {"Radio_NAV2", {15, 85}, {45, 85}, {110, 110}},
    {"Radio_ADF", {40, 125}, {70, 100}, {55, 70}},
    {"Radio_IFF_XPDR", {60, 200}, {60, 200}, {50, 50}},
};

bool toggles(const SwitchedHead& head) {
    return head.off.x == head.on.x && head.off.y == head.on.y;
}

// Installation and tuning are silent; switching off and on clicks once each;
// an area that would not change the power plays nothing.
TEST(RadioSound, AHeadClicksOnlyWhenItsPowerChanges) {
    for (const SwitchedHead& head : switched_heads) {
        SCOPED_TRACE(head.gauge);
        Bench bench;
        bench.listen();
        bench.place(head.gauge);
        EXPECT_LT(bench.heard_over(3), silence) << "installed";
        bench.click(head.gauge, head.tuning);
        EXPECT_LT(bench.heard_over(3), silence) << "tuned while on";
        bench.click(head.gauge, head.off);
        EXPECT_GT(bench.heard_over(2), 0.01) << "switched off";
        EXPECT_LT(bench.heard_over(3), silence) << "after the click";
        bench.click(head.gauge, head.tuning);
        EXPECT_LT(bench.heard_over(3), silence) << "tuned while off";
        if (!toggles(head)) {
            bench.click(head.gauge, head.off);
            EXPECT_LT(bench.heard_over(3), silence) << "off again";
        }
        bench.click(head.gauge, head.on);
        EXPECT_GT(bench.heard_over(2), 0.01) << "switched on";
        if (!toggles(head)) {
            bench.click(head.gauge, head.on);
            EXPECT_LT(bench.heard_over(3), silence) << "on again";
        }
    }
}

// COM2 clicks with the switch sound; the other heads all play the radio
// click, so the same moment after their switch sounds the same on each.
TEST(RadioSound, Com2ClicksWithTheSwitchSoundTheOthersWithTheRadioClick) {
    auto heard_after_switching_off = [](const SwitchedHead& head) {
        Bench bench;
        bench.listen();
        bench.place(head.gauge);
        bench.click(head.gauge, head.off);
        const host::AudioCapture& audio = *bench.host.audio();
        const std::size_t from = audio.frames();
        EXPECT_GT(bench.heard_over(3), 0.01) << head.gauge;
        std::vector<std::int16_t> heard;
        for (std::size_t frame = from; frame < audio.frames(); ++frame)
            for (int channel = 0; channel < host::AudioCapture::channels; ++channel)
                heard.push_back(audio.sample(frame, channel));
        return heard;
    };
    const std::vector<std::int16_t> radio_click = heard_after_switching_off(switched_heads[0]);
    for (const SwitchedHead& head : switched_heads) {
        SCOPED_TRACE(head.gauge);
        const bool switch_sound = std::string_view(head.gauge) == "Radio_COM2";
        EXPECT_EQ(heard_after_switching_off(head) == radio_click, !switch_sound);
    }
}

// Removing a head releases its own sound only; placed again, it has a sound
// anew.
TEST(RadioSound, EveryHeadHasItsOwnSoundFromInstallationToRemoval) {
    Bench bench;
    bench.listen();
    for (const SwitchedHead& head : switched_heads) bench.place(head.gauge);
    bench.host.remove("Radio_COM1");
    bench.host.remove("Radio_ADF");
    for (const SwitchedHead& head : switched_heads) {
        const std::string_view gauge = head.gauge;
        if (gauge == "Radio_COM1" || gauge == "Radio_ADF") continue;
        SCOPED_TRACE(head.gauge);
        bench.click(head.gauge, head.off);
        EXPECT_GT(bench.heard_over(2), 0.01);
    }
    bench.place("Radio_COM1");
    bench.place("Radio_ADF");
    for (const char* gauge : {"Radio_COM1", "Radio_ADF"}) {
        SCOPED_TRACE(gauge);
        bench.click(gauge, gauge == std::string_view("Radio_ADF") ? Point{40, 125} : Point{10, 80});
        EXPECT_GT(bench.heard_over(2), 0.01);
    }
}

}  // namespace
}  // namespace kestrel::radio_tests
