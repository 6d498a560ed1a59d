// Random and pathological parameter texts through every gauge that reads one:
// the registration placard and the eighteen panel toggle icons are placed,
// drawn, clicked, asked for their tooltip, removed and placed again, and what
// they show and send must stay within bounds whatever the text. Built with
// the sanitizers, the same run checks every read and write of the texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "host/core/host.h"
#include "kestrel/host_vocabulary.h"

namespace {

using namespace kestrel;
using namespace kestrel::host;

const char* const toggle_icons[] = {
    "Invisible_Toggle",
    "Radios_Toggle",
    "GPS_Toggle",
    "Throttle_Toggle",
    "Compass_Toggle",
    "Close_Subpanel",
    "Nav_Instruments_Toggle",
    "Seat_Up_Toggle",
    "Seat_Down_Toggle",
    "Landing_View_Toggle",
    "Left_Taxi_Toggle",
    "Right_Taxi_Toggle",
    "Show_Yoke",
    "Overhead_Toggle",
    "Electricity_Toggle",
    "Fuel_Zoom",
    "ADF_Indicator_Toggle",
    "VOR_Indicator_Toggle",
};

// A click sends at most one event for each command its text holds, plus the
// capped view steps of one p command: never more than the text is long, plus
// that cap.
constexpr std::size_t max_view_steps = 1000;
std::size_t max_events_per_click(const std::string& text) { return text.size() + max_view_steps; }

// Everything a toggle icon may send, at installation or on a click.
const std::set<std::uint32_t> toggle_events = {event::panel_window_open,
                                               event::panel_window_close,
                                               event::panel_window_toggle,
                                               event::view_step_at_zero,
                                               event::view_step_above_zero,
                                               event::view_step_below_zero,
                                               event::seat_up,
                                               event::seat_down};

constexpr char key_letters[] = "ocptbhafrgs";

// A short form of a text for failure messages: the start, the length and any
// byte that would not print shown as \xNN.
std::string traced(const std::string& text) {
    std::string shown;
    for (unsigned char c : text.substr(0, 48)) {
        if (c >= 0x20 && c < 0x7F) {
            shown += static_cast<char>(c);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            shown += escaped;
        }
    }
    return "\"" + shown + (text.size() > 48 ? "...\"" : "\"") + " (" + std::to_string(text.size()) +
           " bytes)";
}

// Texts built from the pieces parameter texts are made of: keys, numbers of
// every size, signs, blanks, comment characters, names, and any byte at all.
class TextMaker {
public:
    explicit TextMaker(std::uint32_t seed) : random_(seed) {}

    std::string next() {
        std::string text;
        const int pieces = pick(0, 24);
        for (int i = 0; i < pieces; ++i) text += piece();
        return text;
    }

private:
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

    std::string number() {
        static const char* const edges[] = {
            "0",          "1",          "9",          "10",
            "100",        "155",        "270",        "1000",
            "1001",       "40959",      "40960",      "43912",
            "2147483647", "2147483648", "4294967297", "99999999999999999999",
        };
        std::string sign[] = {"", "", "", "-", "+", " ", "  -"};
        std::string digits;
        if (pick(0, 1)) {
            digits = edges[pick(0, std::size(edges) - 1)];
        } else {
            for (int i = pick(1, 25); i > 0; --i) digits += static_cast<char>('0' + pick(0, 9));
        }
        return sign[pick(0, std::size(sign) - 1)] + digits;
    }

    std::string piece() {
        static const char* const names[] = {
            "MAIN_PANEL",         "RADIO_STACK_PANEL",        "COMPASS_PANEL",
            "ANNUNCIATOR_PANEL",  "ANNUNCIATOR2_PANEL",       "COLLECTIVE_PANEL",
            "THROTTLE_PANEL",     "MINI_CONTROLS_PANEL",      "IFR_MAIN_PANEL",
            "GPS_PANEL",          "OVERHEAD_PANEL",           "TOGGLE_RADIO_WINDOW",
            "TOGGLE_GPS_WINDOW",  "TOGGLE_THROTTLE_WINDOW",   "TOGGLE_COMPASS_WINDOW",
            "TOGGLE_FUEL_WINDOW", "TOGGLE_COLLECTIVE_WINDOW", "RADIO_STACK",
            "Courier New",
        };
        switch (pick(0, 9)) {
        case 0:
        case 1:
        case 2:
            return std::string(1, key_letters[pick(0, std::size(key_letters) - 2)]) + number();
        case 3:
            return std::string(1, key_letters[pick(0, std::size(key_letters) - 2)]) +
                   names[pick(0, std::size(names) - 1)];
        case 4:
            return std::string(pick(1, 3), ' ');
        case 5:
            return std::string(1, "/#'_"[pick(0, 3)]);
        case 6:
            return std::string(1, key_letters[pick(0, std::size(key_letters) - 2)]);
        case 7:
            return number();
        case 8:
            return std::string(1, static_cast<char>(pick(1, 255)));
        default:
            return std::string(1, static_cast<char>(pick('A', 'Z')));
        }
    }

    std::mt19937 random_;
};

// Texts of 100 kB: one character, one command or one word over and over, and
// a key with a 100 kB value.
std::vector<std::string> very_long_texts() {
    std::vector<std::string> texts;
    const std::size_t long_text = 100 * 1024;
    auto repeat_to = [](const std::string& unit, std::size_t size) {
        std::string text;
        while (text.size() < size) text += unit;
        return text;
    };
    for (char c : std::string(key_letters) + "_ 9-/#'AO")
        texts.push_back(std::string(long_text, c));
    for (const char* unit :
         {"o50 ", "cGPS_PANEL ", "p9", "b150 hTOGGLE_GPS_WINDOW ", "tX_", "r300 g-1 b7 ", "a-1 "})
        texts.push_back(repeat_to(unit, long_text));
    texts.push_back("t" + std::string(long_text, 'A'));
    texts.push_back("tX f" + std::string(long_text, 'A'));
    texts.push_back("tX r" + std::string(long_text, '9'));
    texts.push_back("p" + std::string(long_text, '9'));
    texts.push_back("p-" + std::string(long_text, '9'));
    texts.push_back(std::string(long_text, ' ') + "tX r0 fCourier");
    texts.push_back(std::string(long_text, '0') + "1");
    std::string bytes;
    for (std::size_t i = 0; bytes.size() < long_text; ++i) bytes += static_cast<char>(1 + i % 255);
    texts.push_back(bytes);
    return texts;
}

// Texts at the edges: none with a blank, nothing but comments, numbers far out
// of range, keys repeated, every byte, and keys at the very end.
std::vector<std::string> pathological_texts() {
    std::vector<std::string> texts;
    texts.push_back("tABCDEFGHIJKLMNOP");
    texts.push_back("o50c75t10p3b150h43912a50");
    texts.push_back("tN123/r0/g0/fCourier");

    for (const char* comments : {"/", "#", "'", "///", "#'/", "'#/ '#/", " # "})
        texts.push_back(comments);
    texts.push_back(std::string(1000, '#'));

    for (char key : std::string(key_letters)) {
        for (const char* huge :
             {"99999999999999999999", "-99999999999999999999", "2147483648", "-2147483649"}) {
            texts.push_back(key + std::string(huge));
            texts.push_back("tX " + std::string(1, key) + huge);
        }
        texts.push_back(std::string(64, key));
        texts.push_back(std::string(1, key));  // a key at the very end
        texts.push_back("tX " + std::string(1, key));
    }
    texts.push_back("o c t p b h a f r g s");
    texts.push_back("tttt tttt");

    std::string every_byte;
    for (int byte = 1; byte <= 0xFF; ++byte) every_byte += static_cast<char>(byte);
    texts.push_back(every_byte);
    texts.push_back("t" + every_byte);
    texts.push_back("tX " + every_byte);
    for (int byte = 1; byte <= 0xFF; ++byte) {
        const std::string b(1, static_cast<char>(byte));
        texts.push_back(b);
        texts.push_back("o" + b + "c" + b + "t" + b + "p" + b);
        texts.push_back("b" + b + "h" + b + "a" + b);
        texts.push_back("t" + b + "_ r" + b + " f" + b);
    }

    for (const char* ending :
         {"o",    "c",    "t",    "p",       "b", "h", "a",   "o50 c", "c50 t", "b150 h", "tX f",
          "tX r", "tX g", "tX b", "tX r0 g", "t", " ", "tX ", "p-",    "o-",    "h-",     "b+"})
        texts.push_back(ending);
    return texts;
}

// One text through one gauge, twice over, checking everything it shows and
// sends against the bounds that hold for any text.
class ParameterFuzz : public testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        // The pictures and tooltips as declared, before any text changes them.
        Host& first = reload();
        for (const char* icon : toggle_icons) {
            GaugeHeader* header = first.module().find(icon);
            ASSERT_NE(header, nullptr) << icon;
            declared_bitmap_[icon] = header->elements[0]->bitmap;
            declared_tooltip_[icon] = header->mouse_areas[0].text_id;
        }
    }

    // The module keeps its state while a host holds it; a test never has two
    // hosts at once.
    Host& reload() {
        host_.reset();
        host_.emplace(KESTREL_MODULE);
        return *host_;
    }
    Host& host() { return *host_; }

    // Place, draw, click, ask for the tooltip, remove; then place again, on
    // whatever state the first installation left in the module.
    void exercise(const std::string& gauge, const std::string& text) {
        SCOPED_TRACE(gauge + " " + traced(text));
        const bool icon = gauge != "Registration";
        for (int round = 1; round <= 2; ++round) {
            SCOPED_TRACE("placing " + std::to_string(round));
            GaugeInstance& placed = host().place(gauge, text);
            check_events(host().take_events(), 1);

            // Installed once more on a buffer of exactly the text's size, so
            // that the sanitizers see any read or write past its end.
            placed.parameters.shrink_to_fit();
            host().request(placed.name, Service::install);
            check_events(host().take_events(), 1);

            host().update(2);
            check_events(host().take_events(), 0);
            check_display(placed, text);
            if (icon) check_icon(placed, gauge);
            if (round == 2) break;

            EXPECT_EQ(host().click(placed.name, 8, 8), icon);
            check_events(host().take_events(), max_events_per_click(text));
            host().tooltip(placed.name, 8, 8);
            host().tooltip(placed.name, 0, 0);
            host().remove(placed.name);
        }
        host().remove(gauge);
        EXPECT_EQ(host().stray_service_calls(), 0);
    }

private:
    void check_events(const std::vector<SentEvent>& sent, std::size_t most) {
        EXPECT_LE(sent.size(), most);
        for (const SentEvent& event : sent)
            if (!toggle_events.count(event.id)) ADD_FAILURE() << "unknown event " << event.id;
    }

    void check_icon(GaugeInstance& placed, const std::string& gauge) {
        const std::int32_t bitmap = placed.header->elements[0]->bitmap;
        const bool in_set = bitmap >= 100 && bitmap <= 270 && bitmap % 10 == 0;
        EXPECT_TRUE(in_set || bitmap == declared_bitmap_[gauge]) << "picture " << bitmap;
        const std::uint32_t tooltip = placed.header->mouse_areas[0].text_id;
        EXPECT_TRUE(tooltip == 0 || tooltip == declared_tooltip_[gauge] ||
                    (tooltip >= 0xA000 && tooltip <= 0x7FFFFFFF))
            << "tooltip id " << tooltip;
    }

    // The mark is "N700MS" or the start of what follows the t, with "_" shown
    // as blanks; the record around the font face is intact.
    void check_display(GaugeInstance& placed, const std::string& text) {
        if (placed.header->name != std::string("Registration")) return;
        const std::string& shown = placed.elements.at(1).text;
        EXPECT_LE(shown.size(), 7u);
        if (!text.empty() && text[0] == 't') {
            ASSERT_LE(shown.size(), text.size() - 1);
            for (std::size_t i = 0; i < shown.size(); ++i) {
                const char from = text[i + 1];
                EXPECT_TRUE(shown[i] == from || (from == '_' && shown[i] == ' '))
                    << "character " << i << " of the mark " << traced(shown);
            }
        } else {
            EXPECT_EQ(shown, "N700MS");
        }
        const auto& mark = *reinterpret_cast<const StringElement*>(placed.elements.at(1).element);
        EXPECT_NE(std::memchr(mark.font_face, '\0', sizeof mark.font_face), nullptr)
            << "the font face is not terminated";
        EXPECT_LE(mark.text_colour, 0xFFFFFFu);
        EXPECT_EQ(mark.font_weight, 400);
        EXPECT_EQ(mark.charset, 1);
        EXPECT_EQ(mark.draw_flags, 0x25u);
        EXPECT_EQ(mark.char_count, 7);
    }

    std::optional<Host> host_;
    std::map<std::string, std::int32_t> declared_bitmap_;
    std::map<std::string, std::uint32_t> declared_tooltip_;
};

std::vector<std::string> all_gauges() {
    std::vector<std::string> gauges = {"Registration"};
    gauges.insert(gauges.end(), std::begin(toggle_icons), std::end(toggle_icons));
    return gauges;
}

// A fixed seed, so that a failure is the same on every run.
TEST_P(ParameterFuzz, RandomTextsStayWithinBounds) {
    constexpr int text_count = 3000;
    constexpr int texts_per_load = 250;  // a new load now and then keeps the host's log short
    TextMaker maker(20240611);
    for (int i = 0; i < text_count; ++i) {
        if (i % texts_per_load == 0) reload();
        exercise(GetParam(), maker.next());
    }
}

TEST_P(ParameterFuzz, PathologicalTextsStayWithinBounds) {
    reload();
    for (const std::string& text : pathological_texts()) exercise(GetParam(), text);
}

TEST_P(ParameterFuzz, VeryLongTextsStayWithinBounds) {
    for (const std::string& text : very_long_texts()) {
        reload();
        exercise(GetParam(), text);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryGauge, ParameterFuzz, testing::ValuesIn(all_gauges()),
                         [](const testing::TestParamInfo<std::string>& gauge) {
                             return gauge.param;
                         });

}  // namespace
