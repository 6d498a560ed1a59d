// The gauges' parameter keys, and their texts read and written as the module
// reads them: values written to a text read back as written; a written text,
// placed on its gauge through a panel line, gives the gauge what the values
// say; and what the reader makes of a text is what the module makes of it.
#include "host/panel/parameter_keys.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "host/core/host.h"
#include "host/core/host_error.h"
#include "host/panel/panel_placing.h"
#include "kestrel/host_vocabulary.h"
#include "tests/panel/panel_testing.h"

namespace {

using namespace kestrel;
using namespace kestrel::host;

std::string shown(const ParameterValues& values) {
    std::string text;
    for (const auto& [key, value] : values) text += " " + key + "=\"" + value + "\"";
    return text.empty() ? "(none)" : text;
}

std::string hex(std::uint32_t number) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", number);
    return text;
}

std::string events(const std::vector<SentEvent>& sent) {
    std::string text;
    for (const SentEvent& event : sent)
        text += " " + std::to_string(event.id) + ":" + std::to_string(event.value);
    return text;
}

// The gauge placed alone on a freshly loaded module through a panel line
// with the text, and what it then shows and does: for the registration
// placard its mark, colour and font; for a toggle icon its picture and
// tooltip and what installation and a click send. The module keeps its
// state while a host holds it, so each placing has a host of its own, and
// one at a time.
std::string behaviour(const std::string& gauge, const std::string& text) {
    Host host(KESTREL_MODULE);
    const PanelConfig config =
        test::parse("[Window00]\nsize_mm=100,100\ngauge00=Kestrel_Instr!" + gauge + ", 0, 0" +
                    (text.empty() ? "" : ", , , " + text));
    EXPECT_EQ(config.windows.at(0).gauges.at(0).parameters.value_or(""), text)
        << "the panel file reads the text as written";
    load_panel(config, host);
    GaugeInstance& placed = host.instance(gauge);
    host.update();
    if (gauge == "Registration") {
        auto& mark = *reinterpret_cast<StringElement*>(placed.elements.at(1).element);
        return "mark \"" + placed.elements.at(1).text + "\" colour " + hex(mark.text_colour) +
               " font \"" + mark.font_face + "\"";
    }
    std::string said = "picture " + std::to_string(placed.header->elements[0]->bitmap) +
                       " tooltip " + hex(placed.header->mouse_areas[0].text_id) +
                       " installed:" + events(host.take_events());
    host.click(gauge, 9, 9);
    said += " clicked:" + events(host.take_events());
    for (std::int32_t window : host.panel_toggles()) said += " toggled " + std::to_string(window);
    return said;
}

struct Written {
    std::string gauge;
    ParameterValues values;  // in the order of the gauge's keys
    std::string text;        // as the writer writes it
    std::string gives;       // the gauge's behaviour with it; empty: not looked at
};

// Each written text reads back as the values, survives the panel file, and
// gives the gauge what its values say.
TEST(ParameterText, WrittenFromValuesReadsBackAsTheValuesAndGivesTheGaugeWhatTheySay) {
    auto sent = [](std::uint32_t id, std::uint32_t value, int times = 1) {
        std::string text;
        for (int i = 0; i < times; ++i)
            text += " " + std::to_string(id) + ":" + std::to_string(value);
        return text;
    };
    const std::string every_toggle_key =
        "picture 150 tooltip " + hex(text::fuel_panel_toggle_help) +
        " installed:" + sent(event::panel_window_close, 50) +
        " clicked:" + sent(event::panel_window_open, 225) + sent(event::panel_window_open, 10) +
        sent(event::panel_window_close, 0) + sent(event::panel_window_toggle, 250) +
        sent(event::view_step_below_zero, 0, 3);
    const std::string most_steps = "picture 270 tooltip 0xA000 installed: clicked:" +
                                   sent(event::view_step_above_zero, 0, 1000);
    const std::vector<Written> rows = {
        {"Registration",
         {{"t", "F-AZBC"}, {"r", "255"}, {"g", "200"}, {"b", "0"}, {"f", "Arial Black"}},
         "tF-AZBC r255 g200 b0 fArial Black",
         "mark \"F-AZBC\" colour 0xC8FF font \"Arial Black\""},
        {"Registration", {{"r", "0"}}, "- r0", "mark \"N700MS\" colour 0xFFFF00 font \"Arial\""},
        {"Registration",
         {{"f", " Courier New/#'"}},
         "- f Courier New/#'",
         "mark \"N700MS\" colour 0xFFFFFF font \" Courier New/#'\""},
        {"Registration",
         {{"t", "A_B-CDE"}, {"g", "0"}},
         "tA_B-CDE g0",
         "mark \"A B-CDE\" colour 0xFF00FF font \"Arial\""},
        {"Registration",
         {{"t", ""}, {"b", "12"}},
         "t b12",
         "mark \"\" colour 0xCFFFF font \"Arial\""},
        {"Registration", {{"t", "fr"}}, "tfr", "mark \"fr\" colour 0xFFFFFF font \"Arial\""},
        {"Registration",
         {{"f", std::string(31, 'W')}},
         "- f" + std::string(31, 'W'),
         "mark \"N700MS\" colour 0xFFFFFF font \"" + std::string(31, 'W') + "\""},
        {"Registration", {}, "", "mark \"N700MS\" colour 0xFFFFFF font \"Arial\""},
        {"Radios_Toggle",
         {{"o", "GPS_PANEL"},
          {"o", "10"},
          {"c", "0"},
          {"t", "OVERHEAD_PANEL"},
          {"p", "-3"},
          {"b", "150"},
          {"h", "TOGGLE_FUEL_WINDOW"},
          {"a", "RADIO_STACK_PANEL"}},
         "oGPS_PANEL o10 c0 tOVERHEAD_PANEL p-3 b150 hTOGGLE_FUEL_WINDOW aRADIO_STACK_PANEL",
         every_toggle_key},
        {"Seat_Up_Toggle",
         {{"p", "1000"}, {"b", "270"}, {"h", "40960"}},
         "p1000 b270 h40960",
         most_steps},
        {"GPS_Toggle", {{"h", "0"}}, "h0", "picture 130 tooltip 0x0 installed: clicked:"},
        {"Fuel_Zoom", {{"o", "2147483647"}, {"p", "-1000"}}, "o2147483647 p-1000", ""},
        {"Radio_Altimeter", {{"s", "1"}}, "s1", ""},
        {"Radio_Altimeter", {{"s", "0"}}, "s0", ""},
    };
    for (const Written& row : rows) {
        SCOPED_TRACE(row.gauge + shown(row.values));
        const std::string text = write_parameter_text(row.gauge, row.values);
        EXPECT_EQ(text, row.text);
        EXPECT_EQ(shown(read_parameter_values(row.gauge, text)), shown(row.values));
        if (!row.gives.empty()) {
            EXPECT_EQ(behaviour(row.gauge, text), row.gives);
        }
    }
}

// Values given out of the gauge's order come out in it.
TEST(ParameterText, IsWrittenInTheOrderOfTheGaugesKeys) {
    EXPECT_EQ(write_parameter_text("Registration", {{"f", "Times"}, {"b", "1"}, {"t", "X"}}),
              "tX b1 fTimes");
    EXPECT_EQ(write_parameter_text("Radios_Toggle",
                                   {{"a", "1"}, {"t", "2"}, {"o", "3"}, {"c", "4"}, {"o", "5"}}),
              "o3 o5 c4 t2 a1");
}

// Every example and learning text is in the writer's own form, so that a
// form shows it and writes it back unchanged.
TEST(ParameterText, TheExamplesAreWrittenAsTheWriterWritesThem) {
    Host host(KESTREL_MODULE);
    for (const GaugeHeader* header : host.module().gauges()) {
        const std::string gauge = header->name;
        SCOPED_TRACE(gauge);
        std::vector<std::string> texts;
        if (const char* example = parameter_example(gauge)) texts.emplace_back(example);
        for (const char* text : parameter_texts(gauge)) texts.emplace_back(text);
        EXPECT_EQ(texts.empty(), parameter_keys(gauge).empty());
        for (const std::string& text : texts)
            EXPECT_EQ(write_parameter_text(gauge, read_parameter_values(gauge, text)), text);
    }
}

struct Read {
    std::string gauge;
    std::string text;
    ParameterValues values;
};

// Texts the writer would not write, read as the module reads them; the
// values written again give the gauge the same as the text itself.
TEST(ParameterText, IsReadAsTheModuleReadsIt) {
    const Read rows[] = {
        {"Registration",
         "tF-ABCD r300 g-1 b7",
         {{"t", "F-ABCD"}, {"r", "255"}, {"g", "255"}, {"b", "7"}}},
        {"Registration",
         "tF-ABCD r+5 g 6 b",
         {{"t", "F-ABCD"}, {"r", "5"}, {"g", "6"}, {"b", "0"}}},
        {"Registration", "tF-ABCD fCourier r0 g0", {{"t", "F-ABCD"}, {"f", "Courier r0 g0"}}},
        {"Registration", "tF-ABCD r0 # g0 fTimes", {{"t", "F-ABCD"}, {"r", "0"}}},
        {"Registration", "tABCDEFGHIJ g0", {{"t", "ABCDEFG"}, {"g", "0"}}},
        {"Registration", "_tF-ABCD r0 fTimes", {{"r", "0"}, {"f", "Times"}}},
        {"Registration", "x r1 g2", {{"r", "1"}, {"g", "2"}}},
        {"Registration", "r0 g0", {{"g", "0"}}},
        {"Registration", "tr0g0b0fCourier", {{"t", "r0g0b0f"}}},
        {"Registration",
         "tR0 G0 fCourier " + std::string(40, 'X'),
         {{"t", "R0"}, {"f", "Courier " + std::string(23, 'X')}}},
        {"Radios_Toggle",
         "oRADIO_STACK_PANEL o-5 o  7 cGPS_PANELX p-5000 b120 h43520 a",
         {{"o", "RADIO_STACK_PANEL"},
          {"o", "7"},
          {"c", "GPS_PANEL"},
          {"p", "-1000"},
          {"b", "120"},
          {"h", "43520"}}},
        {"Radios_Toggle", "p2 b125 hTOGGLE_GPS_WINDOW", {{"p", "2"}}},
        {"Radios_Toggle", "h100 p", {{"p", "0"}, {"h", "0"}}},
        {"Radios_Toggle", "hTOGGLE_GPS_WINDOWS", {{"h", "TOGGLE_GPS_WINDOW"}}},
        {"Radios_Toggle", "omain_panel", {{"o", "0"}, {"p", "0"}, {"a", "0"}}},
        {"Radios_Toggle", "o10 # o20 c30", {{"o", "10"}}},
        {"Radios_Toggle", "o99999999999", {{"o", "2147483647"}}},
        {"Radio_Altimeter", "s1", {{"s", "1"}}},
        {"Radio_Altimeter", "s2", {{"s", "0"}}},
        {"Radio_Altimeter", "# s1", {}},
        {"Airspeed", "s1", {}},
    };
    for (const Read& row : rows) {
        SCOPED_TRACE(row.gauge + " \"" + row.text + "\"");
        const ParameterValues values = read_parameter_values(row.gauge, row.text);
        EXPECT_EQ(shown(values), shown(row.values));
        if (row.gauge == "Registration" || row.gauge.ends_with("_Toggle")) {
            EXPECT_EQ(behaviour(row.gauge, write_parameter_text(row.gauge, values)),
                      behaviour(row.gauge, row.text));
        }
    }
}

struct Refused {
    const char* gauge;
    ParameterValues values;
    const char* error;  // or null: any
};

TEST(ParameterText, AValueTheKeyDoesNotTakeIsRefusedWithWhatItTakes) {
    const Refused rows[] = {
        {"Registration",
         {{"r", "256"}},
         "Registration: r takes a whole number from 0 to 255, not '256'"},
        {"Registration", {{"r", "-1"}}, nullptr},
        {"Registration", {{"r", "1.5"}}, nullptr},
        {"Registration", {{"r", ""}}, nullptr},
        {"Registration", {{"r", " 1"}}, nullptr},
        {"Registration", {{"r", "+-1"}}, nullptr},
        {"Registration",
         {{"t", "F ABC"}},
         "Registration: t takes a text of at most 7 characters, without a blank or any of / # ', "
         "not 'F ABC'"},
        {"Registration", {{"t", "F/ABC"}}, nullptr},
        {"Registration", {{"t", "F#ABC"}}, nullptr},
        {"Registration", {{"t", "F'ABC"}}, nullptr},
        {"Registration", {{"t", "ABCDEFGH"}}, nullptr},
        {"Registration", {{"t", "AB\tC"}}, nullptr},
        {"Registration", {{"f", std::string(32, 'W')}}, nullptr},
        {"Registration",
         {{"f", "Arial "}},
         "Registration: f takes a text of at most 31 characters, not ending in a blank, not "
         "'Arial '"},
        {"Registration", {{"f", "Arial\nBlack"}}, nullptr},
        {"Registration",
         {{"r", "1"}, {"r", "2"}},
         "Registration: r is given twice, and counts once"},
        {"Registration",
         {{"x", "1"}},
         "Registration has no parameter key 'x' (its keys: t, r, g, b, f)"},
        {"Radios_Toggle",
         {{"b", "125"}},
         "Radios_Toggle: b takes a multiple of 10 from 100 to 270, not '125'"},
        {"Radios_Toggle", {{"b", "90"}}, nullptr},
        {"Radios_Toggle",
         {{"h", "100"}},
         "Radios_Toggle: h takes 0, or a whole number from 40960 to 2147483647, or "
         "TOGGLE_RADIO_WINDOW, TOGGLE_GPS_WINDOW, TOGGLE_THROTTLE_WINDOW, TOGGLE_COMPASS_WINDOW, "
         "TOGGLE_FUEL_WINDOW or TOGGLE_COLLECTIVE_WINDOW, not '100'"},
        {"Radios_Toggle", {{"o", "main_panel"}}, nullptr},
        {"Radios_Toggle", {{"o", "-1"}}, nullptr},
        {"Radios_Toggle", {{"o", "2147483648"}}, nullptr},
        {"Radios_Toggle", {{"p", "1001"}}, nullptr},
        {"Radios_Toggle", {{"p", "1"}, {"p", "2"}}, nullptr},
        {"Radios_Toggle", {{"a", "1"}, {"a", "2"}}, nullptr},
        {"Radio_Altimeter", {{"s", "2"}}, nullptr},
        {"Airspeed", {{"s", "1"}}, "Airspeed reads no parameter text"},
    };
    for (const Refused& row : rows) {
        SCOPED_TRACE(std::string(row.gauge) + shown(row.values));
        try {
            const std::string text = write_parameter_text(row.gauge, row.values);
            ADD_FAILURE() << "written as \"" << text << "\"";
        } catch (const HostError& error) {
            if (row.error) {
                EXPECT_EQ(error.what(), std::string(row.error));
            }
        }
        const ParameterKey* key = parameter_key(row.gauge, row.values.back().first);
        if (key && row.values.size() == 1) {
            EXPECT_TRUE(parameter_value_problem(*key, row.values.back().second).has_value());
        }
    }
}

}  // namespace
