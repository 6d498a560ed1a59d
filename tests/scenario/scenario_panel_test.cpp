// The scenario lines that lay a panel out and file its pictures: 'panel'
// places a panel file as kestrel-host render does and 'render' then draws it
// as that command would; relative pictures land in the output folder;
// 'scene' titles and every picture are told to the run's services; the panel
// windows follow the window events the gauges send.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/panel/panel_file.h"
#include "host/panel/panel_placing.h"
#include "host/render/fonts.h"
#include "host/render/panel_drawing.h"
#include "host/render/png_file.h"
#include "host/scenario/scenario.h"
#include "host/scenario/scenario_render.h"
#include "tests/aircraft/aircraft_testing.h"

namespace kestrel::aircraft_tests {
namespace {

namespace fs = std::filesystem;

constexpr const char* small_panel = R"([Window00]
size_mm=400,200
ident=MAIN_PANEL
gauge00=Kestrel_Instr!Gear_Lever, 10, 10
gauge01=Kestrel_Instr!Radios_Toggle, 100, 10, 38, 38, tRADIO_STACK_PANEL
[Window01]
ident=RADIO_STACK_PANEL
window_pos=0.0,1.0
gauge00=Kestrel_Instr!Radio_COM1, 0, 0
)";

struct PanelLine : testing::Test {
    Host host{KESTREL_MODULE};
    fs::path folder = fs::path(testing::TempDir()) /
                      testing::UnitTest::GetInstance()->current_test_info()->name();
    std::string errors, output;
    std::vector<host::SceneTitle> scenes;
    std::vector<host::RenderShot> shots;

    PanelLine() {
        fs::remove_all(folder);
        fs::create_directories(folder);
        std::ofstream(folder / "small.cfg") << small_panel;
    }

    bool run(const std::string& script, host::ScenarioServices services = {}) {
        std::istringstream in(script);
        std::ostringstream messages, printed;
        services.output = &printed;
        services.render = host::render_placed_gauges;
        services.on_scene = [&](const host::SceneTitle& scene) { scenes.push_back(scene); };
        services.on_shot = [&](const host::RenderShot& shot) { shots.push_back(shot); };
        const bool passed =
            host::run_scenario(in, (folder / "flight.scenario").string(), host, messages, services);
        errors = messages.str();
        output = printed.str();
        return passed;
    }
};

TEST_F(PanelLine, DrawsThePanelAsTheRenderCommandLaysItOutIntoTheOutputFolder) {
    ASSERT_TRUE(run("panel small.cfg\nupdate\nrender shots/panel.png\n",
                    {.output_folder = (folder / "out").string()}))
        << errors;
    const fs::path written = folder / "out" / "shots" / "panel.png";
    ASSERT_TRUE(fs::exists(written)) << written;
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0].file, written.string());

    // The same panel placed and drawn the way kestrel-host render does it.
    Host other(KESTREL_MODULE);
    std::istringstream text(small_panel);
    host::PanelLayout layout = host::load_panel(host::parse_panel(text, "small.cfg"), other);
    other.update();
    layout.window_events.apply(other);
    host::render::ModuleBitmaps bitmaps(other.module().resource_handle(), other.module().path());
    host::render::FontLibrary fonts;
    const host::render::Image expected = host::render::draw_panel(other, layout, bitmaps, fonts);
    const host::render::Image drawn = host::render::read_png(written.string());
    ASSERT_EQ(drawn.width(), expected.width());
    ASSERT_EQ(drawn.height(), expected.height());
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            ASSERT_EQ(drawn.at(x, y), expected.at(x, y)) << x << "," << y;
}

// The words after the file give the screen, as render's options do, and the
// panel's warnings are said without stopping the run.
TEST_F(PanelLine, DrawsThePanelOnTheScreenItNames) {
    std::ofstream(folder / "odd.cfg") << "[Window00]\nsize_mm=400,200\nsizemm=1,1\n"
                                         "gauge00=Kestrel_Instr!Gear_Lever, 10, 10\n";
    ASSERT_TRUE(run("panel odd.cfg screen 800x600 window 00\nupdate\nrender shots/screen.png\n",
                    {.output_folder = (folder / "out").string()}))
        << errors;
    EXPECT_EQ(errors, (folder / "odd.cfg").string() +
                          ":3: warning: 'sizemm' is not a key of [Window00] (did you mean "
                          "'size_mm'?): it is skipped\n");
    const host::render::Image drawn =
        host::render::read_png((folder / "out" / "shots" / "screen.png").string());
    EXPECT_EQ(drawn.width(), 800);
    EXPECT_EQ(drawn.height(), 600);
    const std::string scenario = (folder / "flight.scenario").string();
    const std::pair<const char*, std::string> wrong[] = {
        {"panel small.cfg screen 800\n", ":1: 'screen 800' is not WxH, as 1024x768\n"},
        {"panel small.cfg window Window09\n",
         ":1: the panel has no window 'Window09' (name one by its ident, title, section or "
         "number)\n"},
        {"panel small.cfg wide\n",
         ":1: unknown word 'wide' after the file in 'panel' (screen WxH, window NAME or "
         "all-windows)\n"},
    };
    for (const auto& [script, message] : wrong) {
        Host fresh(KESTREL_MODULE);
        std::ofstream(folder / "flight.scenario") << script;
        std::ostringstream again;
        EXPECT_FALSE(host::run_scenario_file(scenario, fresh, again));
        EXPECT_EQ(again.str(), scenario + message) << script;
    }
}

TEST_F(PanelLine, WindowsFollowTheWindowEventsOfTheGaugesItPlaced) {
    // The radio stack shows at first; the toggle icon hides it, so the
    // picture loses the window below the main panel.
    ASSERT_TRUE(
        run("panel small.cfg\nupdate\nrender both.png\nclick Radios_Toggle 10,10\n"
            "update\nrender main_only.png\n",
            {.output_folder = folder.string()}))
        << errors;
    const host::render::Image both = host::render::read_png((folder / "both.png").string());
    const host::render::Image main = host::render::read_png((folder / "main_only.png").string());
    EXPECT_EQ(main.width(), 400);
    EXPECT_EQ(main.height(), 200);
    EXPECT_GT(both.height(), main.height());
}

TEST_F(PanelLine, ScenesAndCaptionsReachTheServicesInOrder) {
    ASSERT_TRUE(
        run("panel small.cfg\nupdate\nrender first.png \"before\"\n"
            "scene \"Gear down\"\nrender second.png night \"after\"\n",
            {.output_folder = folder.string()}))
        << errors;
    EXPECT_EQ(output, "[1] Gear down\n");
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_EQ(scenes[0].title, "Gear down");
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_EQ(shots[0].scene, 0);
    EXPECT_EQ(shots[0].caption, "before");
    EXPECT_EQ(shots[1].scene, 1);
    EXPECT_EQ(shots[1].caption, "after");
    EXPECT_TRUE(shots[1].night);
}

TEST_F(PanelLine, ABuiltInFileNeedsNoFileOnDisk) {
    host::ScenarioServices services{.output_folder = folder.string()};
    services.built_in_files["panels/cockpit.cfg"] = small_panel;
    ASSERT_TRUE(
        run("panel panels/cockpit.cfg\nupdate\nexpect element Gear_Lever 2 image 0\n", services))
        << errors;
}

TEST_F(PanelLine, ARunThatReadsNoFilesRefusesAPanelOnDisk) {
    host::ScenarioServices services{.read_files = false};
    EXPECT_FALSE(run("panel small.cfg\n", services));
    EXPECT_EQ(errors, (folder / "flight.scenario").string() +
                          ":1: this run reads no panel file from disk\n");
}

TEST_F(PanelLine, LinesThatCannotPlaceAPanelStopTheRunWithTheirFileLine) {
    std::ofstream(folder / "broken.cfg") << "[Window00]\ngauge00=Kestrel_Instr!No_Such, 0, 0\n";
    const std::string scenario = (folder / "flight.scenario").string();
    struct Case {
        std::string script;
        std::string message;
    };
    const Case cases[] = {
        {"panel broken.cfg\n", scenario + ":1: panel " + (folder / "broken.cfg").string() +
                                   ":2: the module has no gauge named 'No_Such'\n"},
        {"panel small.cfg\npanel small.cfg\n", scenario + ":2: a panel is placed already (" +
                                                   (folder / "small.cfg").string() +
                                                   "): one panel a run\n"},
        {"panel\n", scenario + ":1: 'panel' needs the panel file to place\n"},
        {"scene Gear\n", scenario + ":1: the scene's title goes in quotes: \"Gear\"\n"},
    };
    for (const Case& c : cases) {
        Host fresh(KESTREL_MODULE);
        std::istringstream in(c.script);
        std::ostringstream messages;
        EXPECT_FALSE(host::run_scenario(in, scenario, fresh, messages, {}));
        EXPECT_EQ(messages.str(), c.message) << c.script;
    }
}

}  // namespace
}  // namespace kestrel::aircraft_tests
