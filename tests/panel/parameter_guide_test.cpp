// The parameter texts in words: only gauges that read a text appear, those
// sharing their keys under one heading; every key is on a line of its own
// with what it takes, the lines no wider than the guide's width; a panel's
// gauge lines with a text are explained key by key as the gauge reads them,
// a text the gauge makes nothing of said to be so.
#include "host/panel/parameter_guide.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "host/panel/parameter_keys.h"
#include "tests/panel/panel_testing.h"

namespace {

using namespace kestrel::host;

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(ParameterGuide, GroupsGaugesByTheirKeysAndGivesEveryKeyOnALineOfItsOwn) {
    const std::vector<std::string> gauges = {"Airspeed",   "Registration",   "Radios_Toggle",
                                             "Map_Toggle", "Close_Subpanel", "Radio_Altimeter",
                                             "Gear_Lever"};
    const std::string guide = parameter_guide("Kestrel_Instr", gauges);
    for (const char* silent : {"Airspeed", "Map_Toggle", "Gear_Lever"})
        EXPECT_EQ(guide.find(silent), std::string::npos) << silent << " reads no text";

    const std::vector<std::string> lines = lines_of(guide);
    for (const std::string& line : lines) EXPECT_LE(line.size(), guide_width) << line;
    // The headings, in the order of the gauges given, the toggle icons together.
    std::vector<std::string> headings;
    for (const std::string& line : lines)
        if (line.rfind("Kestrel_Instr!", 0) == 0) headings.push_back(line);
    EXPECT_EQ(headings,
              (std::vector<std::string>{"Kestrel_Instr!Registration",
                                        "Kestrel_Instr!Radios_Toggle, Kestrel_Instr!Close_Subpanel",
                                        "Kestrel_Instr!Radio_Altimeter"}));

    struct Case {
        const char* gauge;
        const char* heading;
    } cases[] = {{"Registration", "Kestrel_Instr!Registration"},
                 {"Close_Subpanel", "Kestrel_Instr!Radios_Toggle, Kestrel_Instr!Close_Subpanel"},
                 {"Radio_Altimeter", "Kestrel_Instr!Radio_Altimeter"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gauge);
        const std::size_t from = guide.find(std::string(c.heading) + "\n");
        ASSERT_NE(from, std::string::npos);
        const std::size_t to = guide.find("\n\n", from);
        const std::string part = guide.substr(from, to - from);
        EXPECT_NE(part.find(std::string("for example: \"") + parameter_example(c.gauge) + "\""),
                  std::string::npos);
        for (const ParameterKey& key : parameter_keys(c.gauge))
            EXPECT_NE(part.find("\n    " + std::string(key.key) + "  "), std::string::npos)
                << "key " << key.key;
    }
}

TEST(ParameterGuide, ExplainsAPanelsTextsKeyByKeyAsTheGaugeReadsThem) {
    const PanelConfig panel = kestrel::test::parse(
        "[Window00]\n"
        "size_mm=400,300\n"
        "gauge00=Kestrel_Instr!Registration, 0, 0, 150, , tF-KSTR\n"
        "gauge01=Kestrel_Instr!Close_Subpanel, 0, 60, 30, , c50 c10\n"
        "gauge02=Kestrel_Instr!Airspeed, 40, 60, 100, , s1\n"
        "gauge03=Kestrel_Instr!Radio_Altimeter, 150, 60, 100, , /s1\n"
        "gauge04=Kestrel_Instr!Attitude, 250, 60, 100\n");
    ASSERT_TRUE(panel.diagnostics.empty());
    const std::string guide =
        parameter_guide("Kestrel_Instr", std::vector<std::string>{"Registration"}, &panel);
    const std::string explained = guide.substr(guide.find("[Window00]"));
    const ParameterKey* mark = parameter_key("Registration", "t");
    const ParameterKey* close = parameter_key("Close_Subpanel", "c");
    ASSERT_TRUE(mark && close);
    const std::string close_meaning = close->meaning;
    EXPECT_EQ(explained,
              "[Window00] Kestrel_Instr!Registration, \"tF-KSTR\":\n"
              "    t=F-KSTR: the mark, from the t at the very start of the text up to the\n"
              "       first blank; every _ is shown as a blank\n"
              "[Window00] Kestrel_Instr!Close_Subpanel, \"c50 c10\":\n"
              "    c=50: " +
                  close_meaning +
                  "\n"
                  "    c=10: " +
                  close_meaning +
                  "\n"
                  "[Window00] Kestrel_Instr!Radio_Altimeter, \"/s1\":\n"
                  "    nothing the gauge reads\n");
}

}  // namespace
