// kestrel-host render: its arguments, and one frame of a panel file written
// as a PNG with the panel's diagnostics beside it.
#include "host/cli/render_command.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "host/core/host_error.h"
#include "host/render/png_file.h"
#include "kestrel/host_vocabulary.h"
#include "tests/render/pictures.h"

namespace {

using namespace kestrel::host::render;
using kestrel::host::HostError;
using kestrel::test::count_pixels;

TEST(RenderArguments, SayWhatIsWrongWithThem) {
    struct ArgumentCase {
        std::vector<std::string> arguments;
        std::string problem;
    };
    const ArgumentCase cases[] = {
        {{}, "'render' needs a panel file"},
        {{"panel.cfg"}, "'render' needs '-o FILE.png'"},
        {{"panel.cfg", "-o"}, "'-o' needs the PNG file to write"},
        {{"panel.cfg", "-o", "a.png", "-o", "b.png"}, "'-o' is given twice"},
        {{"panel.cfg", "other.cfg", "-o", "a.png"},
         "'render' takes one panel file, not also 'other.cfg'"},
        {{"panel.cfg", "-o", "a.png", "--set"}, "'--set' needs TOKEN=VALUE"},
        {{"panel.cfg", "-o", "a.png", "--set", "23"}, "'--set 23' is not TOKEN=VALUE"},
        {{"panel.cfg", "-o", "a.png", "--set", "=5"}, "'--set =5' is not TOKEN=VALUE"},
        {{"panel.cfg", "-o", "a.png", "--set", "23=fast"},
         "the value of '--set 23=fast' is not a number"},
        {{"panel.cfg", "-o", "a.png", "--module"}, "'--module' needs a module file"},
        {{"panel.cfg", "-o", "a.png", "--colour"}, "unknown option '--colour'"},
        {{"panel.cfg", "-o", "a.png", "--night", "--night"}, "'--night' is given twice"},
        {{"panel.cfg", "-o", "a.png", "--show-areas", "--show-areas"},
         "'--show-areas' is given twice"},
        {{"panel.cfg", "-o", "a.png", "--set", "99999999999=1"},
         "the token of '--set 99999999999=1' is out of range (1 to 2147483647)"},
        // Tokens run from 1, and are whole numbers, as in scenarios.
        {{"panel.cfg", "-o", "a.png", "--set", "0=1"},
         "the token of '--set 0=1' is out of range (1 to 2147483647)"},
        {{"panel.cfg", "-o", "a.png", "--set", "-3=1"},
         "the token of '--set -3=1' is out of range (1 to 2147483647)"},
        {{"panel.cfg", "-o", "a.png", "--set", "1.5=1"},
         "'--set 1.5=1': token '1.5' is not a whole number"},
        {{"panel.cfg", "-o", "a.png", "--set", "nan=1"},
         "'--set nan=1': token 'nan' is not a whole number"},
        {{"panel.cfg", "-o", "a.png", "--set", "23=nan(1)"},
         "the value of '--set 23=nan(1)' is not a number"},
        {{"panel.cfg", "-o", "a.png", "--set", std::string(70, 'A') + ":1=1"},
         "'--set " + std::string(70, 'A') +
             ":1=1': the name of a simulation value is longer than 64 bytes"},
    };
    for (const ArgumentCase& bad : cases) {
        auto parsed = parse_render_arguments(bad.arguments);
        ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << bad.problem;
        EXPECT_EQ(std::get<std::string>(parsed), bad.problem);
    }
}

TEST(RenderArguments, ReadEveryOption) {
    auto parsed = parse_render_arguments(
        {"panel.cfg", "--set", "23=0x1234", "-o", "out.png", "--set", "GENERAL ENG RPM:1=2400.5",
         "--night", "--show-areas", "--module", "other.gau", "--set", "engine_rpm=1800"});
    ASSERT_TRUE(std::holds_alternative<RenderRequest>(parsed)) << std::get<std::string>(parsed);
    const RenderRequest& request = std::get<RenderRequest>(parsed);
    EXPECT_EQ(request.panel, "panel.cfg");
    EXPECT_EQ(request.output, "out.png");
    ASSERT_EQ(request.settings.size(), 3u);
    EXPECT_EQ(request.settings[0].token, 23);
    EXPECT_EQ(request.settings[0].value, 0x1234);
    EXPECT_EQ(request.settings[1].token, std::nullopt);
    EXPECT_EQ(request.settings[1].name, "GENERAL ENG RPM:1");
    EXPECT_EQ(request.settings[1].value, 2400.5);
    EXPECT_EQ(request.settings[2].token, kestrel::token::engine_rpm);  // a vocabulary name
    EXPECT_EQ(request.settings[2].value, 1800);
    EXPECT_TRUE(request.night);
    EXPECT_TRUE(request.show_areas);
    EXPECT_EQ(request.module, "other.gau");
}

// A token in hexadecimal and numbers with a leading '+' read as in scenarios.
TEST(RenderArguments, ReadTokensAndNumbersAsScenariosDo) {
    auto parsed = parse_render_arguments(
        {"panel.cfg", "-o", "out.png", "--set", "0x3D=+120", "--set", "+390=1800"});
    ASSERT_TRUE(std::holds_alternative<RenderRequest>(parsed)) << std::get<std::string>(parsed);
    const RenderRequest& request = std::get<RenderRequest>(parsed);
    ASSERT_EQ(request.settings.size(), 2u);
    EXPECT_EQ(request.settings[0].token, kestrel::token::indicated_airspeed_knots);
    EXPECT_EQ(request.settings[0].value, 120);
    EXPECT_EQ(request.settings[1].token, kestrel::token::engine_rpm);
    EXPECT_EQ(request.settings[1].value, 1800);
}

class RenderCommand : public testing::Test {
protected:
    std::string stem = testing::TempDir() + "kestrel_render_" +
                       testing::UnitTest::GetInstance()->current_test_info()->name();
    std::string panel = stem + ".cfg";
    std::string output = stem + ".png";
    std::ostringstream out, errors;

    void TearDown() override {
        std::remove(panel.c_str());
        std::remove(output.c_str());
    }
    int render(const std::string& text, std::vector<std::string> options = {}) {
        std::ofstream(panel) << text;
        std::vector<std::string> arguments{panel, "-o", output, "--module", KESTREL_MODULE};
        arguments.insert(arguments.end(), options.begin(), options.end());
        return run_render(std::get<RenderRequest>(parse_render_arguments(arguments)), out, errors);
    }
};

// What would change nothing in the picture is said on standard error, and the
// picture is still written: a value no placed gauge reads, a panel with no gauge.
TEST_F(RenderCommand, WarnsOfASettingNoGaugeReadsAndOfAPanelWithoutGauges) {
    EXPECT_EQ(render("[Window00]\nsize_mm=200,200\ngauge00=Kestrel_Instr!Airspeed, 0, 0, 150\n",
                     {"--set", "indicated_airspeed_knots=120", "--set", "engine_rpm=2000", "--set",
                      "NO_SUCH:1=1"}),
              0);
    EXPECT_EQ(
        errors.str(),
        "kestrel-host: warning: --set engine_rpm (390): no gauge of the panel reads it, so it "
        "changes nothing in the picture\n"
        "kestrel-host: warning: --set NO_SUCH:1: no gauge of the panel reads it, so it changes "
        "nothing in the picture\n");
    errors.str("");
    errors.str("");
    EXPECT_EQ(render("[Window00]\nsize_mm=100,100\ngauge00=Kestrel_Instr!Airspeed, 500, 500, 50\n"),
              0);
    EXPECT_EQ(errors.str(), panel +
                                ":3: warning: gauge 'Airspeed' at 500, 500 lies partly outside its "
                                "window (100 x 100): it is drawn clipped to the window\n"
                                "kestrel-host: warning: " +
                                panel +
                                ": no gauge lies inside a shown window: the picture shows none\n");
    errors.str("");
    EXPECT_EQ(render("[Window00]\nsize_mm=100,100\n"), 0);
    EXPECT_EQ(errors.str(),
              "kestrel-host: warning: " + panel +
                  ": the panel places no gauge: the picture shows its windows only\n");
    EXPECT_TRUE(std::filesystem::exists(output));
}

TEST_F(RenderCommand, WritesThePanelAsAPng) {
    EXPECT_EQ(render("[Window00]\n"
                     "size_mm=200,60\n"
                     "gauge00=Kestrel_Instr!Registration, 0, 0, , , tKESTREL r255 g0 b0\n"
                     "gauge01=Kestrel_Instr!Radios_Toggle, 160, 0\n"),
              0);
    EXPECT_EQ(errors.str(), "");
    EXPECT_EQ(out.str(), output + ": 200 x 60 pixels, 2 gauges\n");
    Image picture = read_png(output);
    ASSERT_EQ(picture.width(), 200);
    auto red = [](Rgba p) { return p.r > 200 && p.g < 60 && p.b < 60; };
    EXPECT_GT(count_pixels(picture, 0, 0, 150, 25, red), 40);
    EXPECT_EQ(count_pixels(picture, 0, 25, 150, 35, red), 0);  // nothing below the strip
}

TEST_F(RenderCommand, SetValuesReachTheGaugesBeforeTheUpdate) {
    const std::string airspeed = "[Window00]\ngauge00=Kestrel_Instr!Airspeed, 0, 0\n";
    // The needle points at (260, 150) for 100 knots and straight up for 0:
    // the two pictures differ where it lies at 100.
    ASSERT_EQ(render(airspeed, {"--set", "indicated_airspeed_knots=100"}), 0);
    Image at_100 = read_png(output);
    ASSERT_EQ(render(airspeed), 0);
    Image at_0 = read_png(output);
    int moved = 0;
    for (int y = 147; y < 154; ++y)
        for (int x = 230; x < 250; ++x) moved += at_100.at(x, y) != at_0.at(x, y);
    EXPECT_GT(moved, 10);
}

TEST_F(RenderCommand, ReportsTheDiagnosticsAndStillWritesThePicture) {
    EXPECT_EQ(render("[Window00]\n"
                     "size_mm=40,40\n"
                     "gauge00=Kestrel_Instr!Radios_Toggle, 0, 0\n"
                     "gauge01=Kestrel_Instr!No_Such_Gauge, 0, 0\n"
                     "visible=maybe\n"),
              1);
    EXPECT_EQ(errors.str(), panel + ":4: the module has no gauge named 'No_Such_Gauge'\n" + panel +
                                ":5: visible 'maybe' is not 0 or 1\n");
    EXPECT_EQ(read_png(output).width(), 40);
}

// Warnings are said and leave the status 0; errors make it 1. Both by line.
TEST_F(RenderCommand, WarningsLeaveTheStatusAndErrorsSetIt) {
    EXPECT_EQ(render("[Window00]\n"
                     "size_mm=200,100\n"
                     "gauge00=Other_Module!Fuel_Gauge, 0, 0, 80, 40\n"
                     "sizemm=1,1\n"),
              0);
    EXPECT_EQ(errors.str(), panel +
                                ":3: warning: gauge 'Fuel_Gauge' is from module 'Other_Module', "
                                "not from Kestrel_Instr: it is not placed, and a box of its size "
                                "stands in its place\n" +
                                panel +
                                ":4: warning: 'sizemm' is not a key of [Window00] (did you mean "
                                "'size_mm'?): it is skipped\n");
    EXPECT_EQ(out.str(), output + ": 200 x 100 pixels, 0 gauges\n");
    errors.str("");
    EXPECT_EQ(render("[Window00]\nsizemm=1,1\nvisible=maybe\n"), 1);
    EXPECT_EQ(errors.str(), panel +
                                ":2: warning: 'sizemm' is not a key of [Window00] (did you mean "
                                "'size_mm'?): it is skipped\n" +
                                panel + ":3: visible 'maybe' is not 0 or 1\n" +
                                "kestrel-host: warning: " + panel +
                                ": the panel places no gauge: the picture shows its windows "
                                "only\n");
}

// --screen lays the panel out on a screen of that size; --window shows a
// hidden window; a window that the panel lacks stops the command.
TEST_F(RenderCommand, DrawsThePanelOnAScreen) {
    const std::string text =
        "[Window00]\nsize_mm=200,100\ngauge00=Kestrel_Instr!Radios_Toggle, 0, 0\n"
        "[Window01]\nsize_mm=50,50\nvisible=0\nwindow_pos=0.5,0.5\n";
    ASSERT_EQ(render(text, {"--screen", "1024x768"}), 0);
    EXPECT_EQ(out.str(), output + ": 1024 x 768 pixels, 1 gauge\n");
    out.str("");
    ASSERT_EQ(render(text, {"--window", "01", "--all-windows"}), 0);
    EXPECT_EQ(out.str(), output + ": 266 x 120 pixels, 1 gauge\n");
    EXPECT_THROW(render(text, {"--window", "Window07"}), HostError);
    for (const char* bad : {"1024", "0x768", "big"})
        EXPECT_TRUE(std::holds_alternative<std::string>(
            parse_render_arguments({"p.cfg", "-o", "p.png", "--screen", bad})))
            << bad;
}

TEST_F(RenderCommand, StopsWithAHostErrorWhenNothingCanBeDrawn) {
    EXPECT_THROW(render("[Window00]\nvisible=0\n"), HostError);
    EXPECT_THROW(render("[Window00]\nsize_mm=16384,16384\n"), HostError);  // too large a picture
    std::remove(panel.c_str());
    EXPECT_THROW(run_render(std::get<RenderRequest>(parse_render_arguments(
                                {panel, "-o", output, "--module", KESTREL_MODULE})),
                            out, errors),
                 HostError);
}

TEST_F(RenderCommand, UnwritableOutputIsAHostErrorNamingTheFile) {
    output = stem + "/no/such/folder/out.png";
    try {
        render("[Window00]\nsize_mm=10,10\n");
        ADD_FAILURE() << "wrote into a folder that does not exist";
    } catch (const HostError& error) {
        EXPECT_EQ(std::string(error.what()),
                  output + ": cannot write the picture (No such file or directory)");
    }
}

}  // namespace
