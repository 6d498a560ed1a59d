// Reading panel files: windows, gauge lines and their parameter texts, every
// malformed line reported with its file and line while the rest still loads.
#include "host/panel/panel_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "host/core/host_error.h"
#include "tests/panel/panel_testing.h"

namespace {

using namespace kestrel;
using namespace kestrel::host;

using test::diagnostics;
using test::parse;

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
        {"size_mm=640,480,2", "size_mm '640,480,2' is not W,H (two whole numbers from 1 to 16384)"},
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
                  "test.cfg:10: the section name '[Window02' has no closing ']': its lines are "
                  "skipped",
              }));
    EXPECT_EQ(diagnostics(panel.warnings),
              (std::vector<std::string>{
                  "test.cfg:3: warning: a title for [window05], which the panel does not have",
                  "test.cfg:4: warning: [Window00] is not listed in [Window Titles], so the "
                  "simulator does not create it; this host draws it all the same",
                  "test.cfg:6: warning: section [window00] is given twice (first on line 4): its "
                  "lines are skipped",
                  "test.cfg:8: warning: unexpected 'extra' after the section name: it is skipped",
                  "test.cfg:8: warning: [Window01] is not listed in [Window Titles], so the "
                  "simulator does not create it; this host draws it all the same",
                  "test.cfg:8: warning: [Window01] has the ident 50 of [Window00] too: the two "
                  "are shown and hidden together",
                  "test.cfg:12: warning: [Window03] is not listed in [Window Titles], so the "
                  "simulator does not create it; this host draws it all the same",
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

// A folder of background bitmaps for one test process.
class Backgrounds {
public:
    Backgrounds() {
        const char* scratch = std::getenv("TEST_TMPDIR");
        root_ = std::filesystem::path(scratch ? scratch
                                              : std::filesystem::temp_directory_path().string()) /
                ("panel_backgrounds_" +
                 std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        folder_ = root_ / "panel";
        std::filesystem::create_directories(folder_ / "art");
    }
    ~Backgrounds() {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    std::string folder() const { return folder_.string(); }
    std::filesystem::path root() const { return root_; }

    // An uncompressed BMP file: 8 bits with a grey palette, or 24 bits; every
    // pixel `value` (an index, or 0x00RRGGBB).
    static std::vector<std::uint8_t> bmp(int width, int height, int bits, std::uint32_t value,
                                         std::uint32_t compression = 0) {
        const std::size_t row = ((static_cast<std::size_t>(width) * bits + 31) / 32) * 4;
        const std::size_t palette = bits == 8 ? 256 * 4 : 0;
        const std::size_t pixels_at = 14 + 40 + palette;
        std::vector<std::uint8_t> out(pixels_at + row * static_cast<std::size_t>(height));
        auto u32 = [&](std::size_t at, std::uint32_t v) {
            for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
        };
        out[0] = 'B', out[1] = 'M';
        u32(2, static_cast<std::uint32_t>(out.size()));
        u32(10, static_cast<std::uint32_t>(pixels_at));
        u32(14, 40);
        u32(18, static_cast<std::uint32_t>(width));
        u32(22, static_cast<std::uint32_t>(height));
        out[26] = 1;
        out[28] = static_cast<std::uint8_t>(bits);
        u32(30, compression);
        for (std::size_t i = 0; i < palette / 4; ++i)
            for (int c = 0; c < 3; ++c) out[54 + i * 4 + c] = static_cast<std::uint8_t>(i);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                std::uint8_t* at = out.data() + pixels_at + y * row;
                if (bits == 8) {
                    at[x] = static_cast<std::uint8_t>(value);
                } else {
                    at[x * 3] = static_cast<std::uint8_t>(value);
                    at[x * 3 + 1] = static_cast<std::uint8_t>(value >> 8);
                    at[x * 3 + 2] = static_cast<std::uint8_t>(value >> 16);
                }
            }
        return out;
    }
    void write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
        std::ofstream(folder_ / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }

private:
    std::filesystem::path root_, folder_;
};

// Each line of a window as an author may write it: what the reader takes
// from it, and the warning or error it gives, if any.
TEST(PanelFile, ReadsEveryKeyOfAWindowAndWarnsOfWhatItDoesNotUse) {
    Backgrounds files;
    files.write("panel.bmp", Backgrounds::bmp(40, 20, 8, 7));
    files.write("art/wide.bmp", Backgrounds::bmp(80, 40, 24, 0x112233));
    files.write("small.bmp", Backgrounds::bmp(10, 5, 24, 0xFFFFFF));
    files.write("rle.bmp", Backgrounds::bmp(8, 8, 8, 1, 1));
    std::vector<std::uint8_t> cut = Backgrounds::bmp(8, 8, 24, 1);
    cut.resize(cut.size() - 10);
    files.write("cut.bmp", cut);
    files.write("not_a_bitmap.bmp", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0, 0, 0, 0});
    { std::ofstream(files.root() / "outside.bmp", std::ios::binary) << "BM"; }
    std::error_code no_link;
    std::filesystem::create_symlink(files.root() / "outside.bmp",
                                    std::filesystem::path(files.folder()) / "link.bmp", no_link);

    using Check = std::function<void(const PanelWindowConfig&)>;
    struct Case {
        const char* line;
        const char* said;  // the warning or error of line 2, or "" for none
        Check check;
    };
    const std::string warning = "test.cfg:4: warning: ";
    const Case cases[] = {
        {"file=panel.bmp", "",
         [](const PanelWindowConfig& w) {
             ASSERT_NE(w.background_for(0), nullptr);
             EXPECT_EQ(w.background_for(0)->info.width, 40);
             EXPECT_EQ(w.background_for(0)->at(0, 0), 0x070707u);
         }},
        {"FILE=PANEL.BMP", "",  // names ignore case, as where panels are written
         [](const PanelWindowConfig& w) { EXPECT_NE(w.background_for(0), nullptr); }},
        {"file_1024=art\\wide.bmp", "",
         [](const PanelWindowConfig& w) {
             ASSERT_EQ(w.backgrounds.size(), 1u);
             EXPECT_EQ(w.backgrounds[0].screen_width, 1024);
             ASSERT_NE(w.background_for(1024), nullptr);
             EXPECT_EQ(w.background_for(1024)->at(0, 0), 0x112233u);
         }},
        {"file=missing.bmp", "the background 'missing.bmp' is not in the panel's folder (file)",
         [](const PanelWindowConfig& w) { EXPECT_EQ(w.background_for(0), nullptr); }},
        {"file=../outside.bmp",
         "the background '../outside.bmp' is not a file inside the panel's folder: it is not "
         "read (file)",
         [](const PanelWindowConfig& w) { EXPECT_EQ(w.background_for(0), nullptr); }},
        {"file=/etc/passwd",
         "the background '/etc/passwd' is not a file inside the panel's folder: it is not read "
         "(file)",
         nullptr},
        {"file=rle.bmp",
         "the background 'rle.bmp' is not an uncompressed 8- or 24-bit BMP file: it is not "
         "drawn (file)",
         [](const PanelWindowConfig& w) { EXPECT_EQ(w.background_for(0), nullptr); }},
        {"file=cut.bmp",
         "the background 'cut.bmp' is not an uncompressed 8- or 24-bit BMP file: it is not "
         "drawn (file)",
         nullptr},
        {"file=not_a_bitmap.bmp",
         "the background 'not_a_bitmap.bmp' is not an uncompressed 8- or 24-bit BMP file: it "
         "is not drawn (file)",
         nullptr},
        {"size_mm=80", "",  // W alone: H from the background's aspect
         [](const PanelWindowConfig& w) {
             EXPECT_EQ(w.width, 80);
             EXPECT_EQ(w.height, std::nullopt);
         }},
        {"window_size=0.5,0.25", "",
         [](const PanelWindowConfig& w) {
             EXPECT_EQ(w.screen_width, 0.5);
             EXPECT_EQ(w.screen_height, 0.25);
         }},
        {"window_size=0,1",
         "test.cfg:4: window_size '0,1' is not W,H (two fractions of the screen above 0, at "
         "most 1)",
         nullptr},
        {"zorder=3", "", [](const PanelWindowConfig& w) { EXPECT_EQ(w.zorder, 3); }},
        {"zorder=top", "test.cfg:4: zorder 'top' is not a number from -1000 to 1000", nullptr},
        {"nomenu=1", "", nullptr},
        {"child_3d=1", "", nullptr},
        {"type=special", "", nullptr},
        {"window_size_ratio=1.0", "", nullptr},
        {"sizemm=10,10",
         "'sizemm' is not a key of [Window00] (did you mean 'size_mm'?): it is "
         "skipped",
         [](const PanelWindowConfig& w) { EXPECT_EQ(w.width, 100); }},
        {"guage01=Kestrel_Instr!Map_Toggle, 1, 2",
         "'guage01' is not a key of [Window00] (did you mean 'gauge01'?): it is skipped",
         [](const PanelWindowConfig& w) { EXPECT_EQ(w.gauges.size(), 1u); }},
        {"windowpos=0,0",
         "'windowpos' is not a key of [Window00] (did you mean 'window_pos'?): it is skipped",
         nullptr},
        {"colour=1,2,3", "'colour' is not a key of [Window00]: it is skipped", nullptr},
        {"texture=$VC01",
         "'texture' names the texture of a [VcockpitNN] section, which [Window00] is not: it is "
         "skipped",
         nullptr},
        {"gauge00=Kestrel_Instr!Map_Toggle, 5, 5",
         "gauge00 is given twice in [Window00] (first on line 3): the simulator loads one of "
         "them; this host places both",
         [](const PanelWindowConfig& w) { EXPECT_EQ(w.gauges.size(), 2u); }},
        {"gauge01=Kestrel_Instr!Map_Toggle, 90, 40, 20, 20",
         "gauge 'Map_Toggle' at 90, 40 (20 x 20) lies partly outside its window (100 x 50): it "
         "is drawn clipped to the window",
         [](const PanelWindowConfig& w) { EXPECT_EQ(w.gauges.size(), 2u); }},
        {"gauge01=Kestrel_Instr!Map_Toggle, -1, 0",
         "gauge 'Map_Toggle' at -1, 0 lies partly outside its window (100 x 50): it is drawn "
         "clipped to the window",
         nullptr},
        {"gauge01=Kestrel_Instr!Map_Toggle, 80, 30, 20, 20", "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::istringstream text(
            std::string("[Window00]\nsize_mm=100,50\ngauge00=Kestrel_Instr!Map_Toggle, 1, 2\n") +
            c.line + "\n");
        std::string said = c.said;
        PanelConfig panel = parse_panel(text, "test.cfg", {files.folder()});
        std::vector<std::string> found = diagnostics(panel.diagnostics);
        for (const std::string& w : diagnostics(panel.warnings)) found.push_back(w);
        if (said.empty())
            EXPECT_EQ(found, std::vector<std::string>{});
        else if (said.starts_with("test.cfg:"))
            EXPECT_EQ(found, std::vector<std::string>{said});
        else
            EXPECT_EQ(found, std::vector<std::string>{warning + said});
        ASSERT_EQ(panel.windows.size(), 1u);
        if (c.check) c.check(panel.windows[0]);
    }
    if (!no_link) {
        std::istringstream text("[Window00]\n\n\nfile=link.bmp\n");
        PanelConfig panel = parse_panel(text, "test.cfg", {files.folder()});
        EXPECT_EQ(diagnostics(panel.warnings),
                  std::vector<std::string>{warning +
                                           "the background 'link.bmp' leads outside the panel's "
                                           "folder: it is not read (file)"});
    }
    // In memory there is no folder to read a background from.
    EXPECT_EQ(
        diagnostics(parse("[Window00]\n\n\nfile=panel.bmp\n").warnings),
        std::vector<std::string>{warning + "the panel was not read from a folder, so no background "
                                           "file is read (file)"});
}

// The sizes a window's own coordinate space takes from its background.
TEST(PanelFile, AWindowTakesItsSizeFromSizeMmOrItsBackground) {
    Backgrounds files;
    files.write("small.bmp", Backgrounds::bmp(10, 5, 24, 0xFFFFFF));
    files.write("large.bmp", Backgrounds::bmp(400, 100, 8, 3));
    struct Case {
        const char* lines;
        std::optional<int> width, height;
    };
    const Case cases[] = {
        {"file=small.bmp\nsize_mm=100,50\n", 100, 50},  // smaller than size_mm: stretched
        {"file=large.bmp\nsize_mm=100,50\n", 100, 50},  // larger: shrunk
        {"file=large.bmp\nsize_mm=200\n", 200, 50},     // W alone: H by the bitmap's aspect
        {"file=large.bmp\n", 400, 100},
        {"size_mm=200\n", 200, std::nullopt},  // W alone, no bitmap: H from the gauges
        {"\n", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        std::istringstream text(std::string("[Window00]\n") + c.lines);
        PanelConfig panel = parse_panel(text, "test.cfg", {files.folder()});
        ASSERT_EQ(panel.windows.size(), 1u);
        EXPECT_EQ(panel.windows[0].own_width(), c.width);
        EXPECT_EQ(panel.windows[0].own_height(), c.height);
    }
}

// Which background a screen of a given width takes among file= and file_W=.
TEST(PanelFile, ChoosesTheBackgroundForTheScreenWidth) {
    Backgrounds files;
    for (int i = 1; i <= 4; ++i)
        files.write(std::to_string(i) + ".bmp", Backgrounds::bmp(4, 4, 8, i));
    std::istringstream text(
        "[Window00]\nfile_1024=1.bmp\nfile=2.bmp\nfile_640=3.bmp\n"
        "file_1600=4.bmp\n");
    PanelConfig panel = parse_panel(text, "test.cfg", {files.folder()});
    const PanelWindowConfig& window = panel.windows.at(0);
    auto index = [&](int screen) { return window.background_for(screen)->at(0, 0) & 0xFF; };
    EXPECT_EQ(index(0), 2u);     // no screen: file=
    EXPECT_EQ(index(1024), 1u);  // its own width
    EXPECT_EQ(index(640), 3u);
    EXPECT_EQ(index(800), 2u);  // none of its width: file=
    std::istringstream variants("[Window00]\nfile_1024=1.bmp\nfile_640=3.bmp\nfile_1600=4.bmp\n");
    PanelConfig only = parse_panel(variants, "test.cfg", {files.folder()});
    const PanelWindowConfig& w = only.windows.at(0);
    EXPECT_EQ(w.background_for(1280)->at(0, 0) & 0xFF, 1u);  // the widest narrower than it
    EXPECT_EQ(w.background_for(320)->at(0, 0) & 0xFF, 3u);   // else the narrowest
}

// Sections: the windows and textures, the simulator's own sections read past,
// anything else a warning with the nearest known name.
TEST(PanelFile, ReadsTexturesAndSkipsTheSimulatorsSections) {
    PanelConfig panel = parse(
        "[Window Titles]\n"
        "Window00=Main panel\n"
        "Window01=Radios\n"
        "Window03=Past the gap\n"
        "Windw04=Typo\n"
        "[Window00]\n"
        "size_mm=100,100\n"
        "[Window01]\n"
        "[Window03]\n"
        "[Window05]\n"
        "[Vcockpit01]\n"
        "size_mm=512,256\n"
        "pixel_size=1024,512\n"
        "texture=$VC_GAUGES\n"
        "background_color=1,2,3\n"
        "visible=0\n"
        "window_pos=0,0\n"
        "gauge00=Kestrel_Instr!Take_Off_Placard_VC, 0, 0, 120\n"
        "[Views]\n"
        "VIEW_FORWARD_WINDOWS=MAIN_PANEL\n"
        "[Default View]\n"
        "X=0\n"
        "[Color]\n"
        "Day=255,255,255\n"
        "[8 Bit Colors]\n"
        "[Windows Titles]\n"
        "[Vcokpit02]\n"
        "[Sound]\n");
    EXPECT_EQ(diagnostics(panel.diagnostics), std::vector<std::string>{});
    EXPECT_EQ(diagnostics(panel.warnings),
              (std::vector<std::string>{
                  "test.cfg:4: warning: [Window03] is listed in [Window Titles] after a gap "
                  "(Window02 is missing), so the simulator does not create it; this host draws "
                  "it all the same",
                  "test.cfg:5: warning: 'Windw04' is not a title of [Window Titles] (WindowNN=) "
                  "(did you mean 'Window04'?): it is skipped",
                  "test.cfg:10: warning: [Window05] is not listed in [Window Titles], so the "
                  "simulator does not create it; this host draws it all the same",
                  "test.cfg:17: warning: 'window_pos' places a window on the screen; "
                  "[Vcockpit01] is a virtual-cockpit texture, which has no place there: it is "
                  "skipped",
                  "test.cfg:26: warning: section [Windows Titles] is not one of a panel file "
                  "(did you mean 'Window Titles'?): its lines are skipped",
                  "test.cfg:27: warning: section [Vcokpit02] is not one of a panel file (did "
                  "you mean 'Vcockpit02'?): its lines are skipped",
                  "test.cfg:28: warning: section [Sound] is not one of a panel file: its lines "
                  "are skipped",
              }));
    ASSERT_EQ(panel.windows.size(), 5u);
    EXPECT_TRUE(panel.windows[0].listed);
    EXPECT_TRUE(panel.windows[1].listed);
    EXPECT_FALSE(panel.windows[2].listed);
    const PanelWindowConfig& texture = panel.windows[4];
    EXPECT_EQ(texture.kind, PanelWindowConfig::Kind::texture);
    EXPECT_EQ(texture.width, 512);
    EXPECT_EQ(texture.pixel_width, 1024);
    EXPECT_EQ(texture.pixel_height, 512);
    EXPECT_EQ(texture.texture, "VC_GAUGES");
    EXPECT_EQ(texture.background, 0x010203u);
    EXPECT_EQ(texture.placement.kind, WindowPlacement::Kind::top_left);
    ASSERT_EQ(texture.gauges.size(), 1u);
    EXPECT_EQ(texture.gauges[0].gauge, "Take_Off_Placard_VC");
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
