// Reading panel files: windows, gauge lines and their parameter texts, every
// malformed line reported with its file and line while the rest still loads.
#include "host/panel/panel_file.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "host/core/host_error.h"

namespace {

using namespace kestrel;
using namespace kestrel::host;

PanelConfig parse(const std::string& text) {
    std::istringstream stream(text);
    return parse_panel(stream, "test.cfg");
}

std::vector<std::string> diagnostics(const std::vector<PanelDiagnostic>& found) {
    std::vector<std::string> texts;
    for (const PanelDiagnostic& diagnostic : found) texts.push_back(diagnostic.text());
    return texts;
}

TEST(PanelFile, ReadsWindowsAndGaugeLines) {
    PanelConfig panel = parse(
        "// Kestrel trainer\n"
        "[Window Titles]\n"
        "Window00=Main panel\n"
        "Window01=Radios\n"
        "\n"
        "[Window00]\n"
        "size_mm=640,480\n"
        "ident=MAIN_PANEL\n"
        "gauge00=Kestrel_Instr!Map_Toggle, 10, 20\n"
        "gauge01=Kestrel_Instr!Registration, 30, 40, 300\n"
        "gauge02=Kestrel_Instr!Registration, 30, 80, , , tF-AZBC r255 fArial Black\n"
        "gauge03=Kestrel_Instr!Radios_Toggle, 5, 6, 38, 38, t50, and, commas // kept\n"
        "\n"
        "[Window01]\n"
        "size_mm=200,100\n"
        "window_pos=0.25,0.5\n"
        "position=8\n"
        "visible=0\n"
        "ident=10050\n"
        "background_color=10,20,30\n"
        "type=special                  // the simulator's own keys are skipped\n"
        "[Views]\n"
        "gauge00=not a gauge line here\n");
    EXPECT_EQ(diagnostics(panel.diagnostics), std::vector<std::string>{});
    ASSERT_EQ(panel.windows.size(), 2u);

    const PanelWindowConfig& main = panel.windows[0];
    EXPECT_EQ(main.section, "Window00");
    EXPECT_EQ(main.title, "Main panel");
    EXPECT_EQ(main.ident, 0);
    EXPECT_EQ(main.width, 640);
    EXPECT_EQ(main.height, 480);
    EXPECT_TRUE(main.visible);
    EXPECT_EQ(main.placement.kind, WindowPlacement::Kind::top_left);
    ASSERT_EQ(main.gauges.size(), 4u);
    EXPECT_EQ(main.gauges[0].module, "Kestrel_Instr");
    EXPECT_EQ(main.gauges[0].gauge, "Map_Toggle");
    EXPECT_EQ(main.gauges[0].line, 9);
    EXPECT_EQ(main.gauges[0].x, 10);
    EXPECT_EQ(main.gauges[0].y, 20);
    EXPECT_EQ(main.gauges[0].width, std::nullopt);
    EXPECT_EQ(main.gauges[0].parameters, std::nullopt);
    EXPECT_EQ(main.gauges[1].width, 300);
    EXPECT_EQ(main.gauges[1].height, std::nullopt);
    EXPECT_EQ(main.gauges[2].width, std::nullopt);
    EXPECT_EQ(main.gauges[2].parameters, "tF-AZBC r255 fArial Black");
    EXPECT_EQ(main.gauges[3].height, 38);
    EXPECT_EQ(main.gauges[3].parameters, "t50, and, commas // kept");

    const PanelWindowConfig& radios = panel.windows[1];
    EXPECT_EQ(radios.title, "Radios");
    EXPECT_EQ(radios.ident, 10050);
    EXPECT_FALSE(radios.visible);
    EXPECT_EQ(radios.background, 0x0A141Eu);
    EXPECT_EQ(radios.placement.kind, WindowPlacement::Kind::fraction);  // window_pos wins
    EXPECT_DOUBLE_EQ(radios.placement.fx, 0.25);
    EXPECT_DOUBLE_EQ(radios.placement.fy, 0.5);
}

TEST(PanelFile, KnowsThePanelNames) {
    const std::pair<const char*, std::int32_t> names[] = {
        {"MAIN_PANEL", 0},           {"THROTTLE_PANEL", 10},       {"RADIO_STACK_PANEL", 50},
        {"COMPASS_PANEL", 75},       {"MINI_CONTROLS_PANEL", 100}, {"ANNUNCIATOR_PANEL", 125},
        {"ANNUNCIATOR2_PANEL", 150}, {"IFR_MAIN_PANEL", 175},      {"COLLECTIVE_PANEL", 200},
        {"GPS_PANEL", 225},          {"OVERHEAD_PANEL", 250},
    };
    for (auto [name, identifier] : names) EXPECT_EQ(panel_identifier(name), identifier) << name;
    EXPECT_EQ(panel_identifier("radio_stack_panel"), 50);
    EXPECT_EQ(panel_identifier("MAIN"), std::nullopt);
}

TEST(PanelFile, ReportsEachMalformedLineWithFileAndLineAndLoadsTheRest) {
    struct BadLine {
        const char* text;
        const char* message;
    };
    const BadLine cases[] = {
        {"size_mm=640", "size_mm '640' is not W,H (two whole numbers from 1 to 16384)"},
        {"size_mm=0,480", "size_mm '0,480' is not W,H (two whole numbers from 1 to 16384)"},
        {"size_mm=99999999999999999999,480",
         "size_mm '99999999999999999999,480' is not W,H (two whole numbers from 1 to 16384)"},
        {"position=9", "position '9' is not a number from 0 to 8"},
        {"window_pos=1.5,0",
         "window_pos '1.5,0' is not X,Y (two fractions of the screen from 0 to 1)"},
        {"window_pos=nan,0",
         "window_pos 'nan,0' is not X,Y (two fractions of the screen from 0 to 1)"},
        {"visible=yes", "visible 'yes' is not 0 or 1"},
        {"ident=SIDE_PANEL",
         "ident 'SIDE_PANEL' is not a number or a panel name (MAIN_PANEL, THROTTLE_PANEL, "
         "RADIO_STACK_PANEL, COMPASS_PANEL, MINI_CONTROLS_PANEL, ANNUNCIATOR_PANEL, "
         "ANNUNCIATOR2_PANEL, IFR_MAIN_PANEL, COLLECTIVE_PANEL, GPS_PANEL, OVERHEAD_PANEL)"},
        {"background_color=1,2",
         "background_color '1,2' is not R,G,B (three whole numbers from 0 to 255)"},
        {"gauge09=", "a gauge line needs MODULE!GAUGE, X, Y[, W[, H[, PARAMETERS]]]"},
        {"gauge09=Map_Toggle, 1, 2",
         "gauge 'Map_Toggle' is not MODULE!GAUGE (as in MODULE!GAUGE, X, Y[, W[, H[, "
         "PARAMETERS]]])"},
        {"gauge09=Kestrel_Instr!, 1, 2",
         "gauge 'Kestrel_Instr!' is not MODULE!GAUGE (as in MODULE!GAUGE, X, Y[, W[, H[, "
         "PARAMETERS]]])"},
        {"gauge09=Kestrel_Instr!Map_Toggle",
         "gauge 'Map_Toggle' needs its position X, Y (as in MODULE!GAUGE, X, Y[, W[, H[, "
         "PARAMETERS]]])"},
        {"gauge09=Kestrel_Instr!Map_Toggle, 1 // no Y",
         "gauge 'Map_Toggle' needs its position X, Y (as in MODULE!GAUGE, X, Y[, W[, H[, "
         "PARAMETERS]]])"},
        {"gauge09=Kestrel_Instr!Map_Toggle, left, 2",
         "X 'left' is not a whole number from -16384 to 16384"},
        {"gauge09=Kestrel_Instr!Map_Toggle, 1, 2.5",
         "Y '2.5' is not a whole number from -16384 to 16384"},
        {"gauge09=Kestrel_Instr!Map_Toggle, 1, 99999",
         "Y '99999' is not a whole number from -16384 to 16384"},
        {"gauge09=Kestrel_Instr!Map_Toggle, 1, 2, 0",
         "width '0' is not a whole number from 1 to 4096"},
        {"gauge09=Kestrel_Instr!Map_Toggle, 1, 2, 19, -19",
         "height '-19' is not a whole number from 1 to 4096"},
        {"gauge09=Kestrel_Instr!Map_Toggle, 1, 2, 1e9",
         "width '1e9' is not a whole number from 1 to 4096"},
        {"gauge09=Kestrel_Instr!Map_Toggle, 1, 2, 8192, 8192",
         "width '8192' of gauge 'Map_Toggle' is larger than 4096 pixels, more than a screen "
         "shows: it is not placed"},
        // A user's text is shown with its control bytes escaped, never sent to the terminal.
        {"\x1b]2;owned\x07\x1b[2J", "'\\x1b]2;owned\\x07\\x1b[2J' is not KEY=VALUE"},
        {"size_mm", "'size_mm' is not KEY=VALUE"},
    };
    for (const BadLine& bad : cases) {
        SCOPED_TRACE(bad.text);
        PanelConfig panel = parse(std::string("[Window00]\nsize_mm=100,50\n") + bad.text +
                                  "\ngauge00=Kestrel_Instr!Map_Toggle, 1, 2\n");
        EXPECT_EQ(diagnostics(panel.diagnostics),
                  std::vector<std::string>{std::string("test.cfg:3: ") + bad.message});
        ASSERT_FALSE(panel.windows.empty());
        EXPECT_EQ(panel.windows[0].width, 100);
        ASSERT_EQ(panel.windows[0].gauges.size(), 1u);
        EXPECT_EQ(panel.windows[0].gauges[0].line, 4);
    }
}

TEST(PanelFile, ReportsLinesThatBelongNowhere) {
    PanelConfig panel = parse(
        "size_mm=100,50\n"
        "[Window Titles]\n"
        "Window05=Nowhere\n"
        "[Window00]\n"
        "ident=50\n"
        "[window00]\n"
        "gauge00=Kestrel_Instr!Map_Toggle, 1, 2\n"
        "[Window01] extra\n"
        "ident=RADIO_STACK_PANEL\n"
        "[Window02\n"
        "gauge00=Kestrel_Instr!Map_Toggle, 1, 2\n"
        "[Window03]\n"
        "gauge00=Kestrel_Instr!Map_Toggle, 1, 2\n");
    EXPECT_EQ(diagnostics(panel.diagnostics),
              (std::vector<std::string>{
                  "test.cfg:1: 'size_mm=100,50' comes before any section",
                  "test.cfg:3: a title for [window05], which the panel does not have",
                  "test.cfg:6: section [window00] is given twice (first on line 4): its lines are "
                  "skipped",
                  "test.cfg:8: unexpected 'extra' after the section name",
                  "test.cfg:8: [Window01] has the ident 50 of [Window00] too: the two are shown "
                  "and hidden together",
                  "test.cfg:10: the section name '[Window02' has no closing ']': its lines are "
                  "skipped",
              }));
    ASSERT_EQ(panel.windows.size(), 3u);
    EXPECT_TRUE(panel.windows[0].gauges.empty());
    EXPECT_EQ(panel.windows[2].section, "Window03");
    EXPECT_EQ(panel.windows[2].gauges.size(), 1u);
}

TEST(PanelFile, ReadsCommentsLineEndsAndCodePages) {
    PanelConfig panel = parse(
        "\xEF\xBB\xBF; written on Windows\r\n"
        "[WINDOW00]\r\n"
        "  SIZE_MM = 320 , 200   // after a value\r\n"
        "Gauge00=Kestrel_Instr!Map_Toggle, 1, 2, 19 // after the size\r\n"
        "gauge01=Kestrel_Instr!Registration, 1, 2, 150, 25, t\xC3\xA9t\xC3\xA9\r\n"
        "gauge02=Kestrel_Instr!Registration, 1, 2, 150, 25, t\xE9t\xE9\r\n"
        "gauge03=Kestrel_Instr!Registration, 1, 2, 150, 25,\r\n");
    EXPECT_EQ(diagnostics(panel.diagnostics), std::vector<std::string>{});
    ASSERT_EQ(panel.windows.size(), 1u);
    EXPECT_EQ(panel.windows[0].width, 320);
    ASSERT_EQ(panel.windows[0].gauges.size(), 4u);
    EXPECT_EQ(panel.windows[0].gauges[0].width, 19);
    EXPECT_EQ(panel.windows[0].gauges[0].parameters, std::nullopt);
    EXPECT_EQ(panel.windows[0].gauges[1].parameters, "t\xE9t\xE9");  // UTF-8 to Windows-1252
    EXPECT_EQ(panel.windows[0].gauges[2].parameters, "t\xE9t\xE9");  // already Windows-1252
    EXPECT_EQ(panel.windows[0].gauges[3].parameters, "");            // given, and empty
}

TEST(PanelFile, MissingFileIsAHostErrorNamingIt) {
    try {
        read_panel_file("no/such/panel.cfg");
        ADD_FAILURE() << "read a file that does not exist";
    } catch (const HostError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "no/such/panel.cfg: cannot open the panel file (No such file or directory)");
    }
}

}  // namespace
