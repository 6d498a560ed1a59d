// The Windows release as a user unpacks it: the module is the one the Windows
// tests ran on, byte for byte; panel.cfg is read by the host's panel reader
// without a diagnostic, places every gauge of the example cockpit where the
// example does, at the size the host gives it, with both sizes written out
// as the simulator wants them; the read-me, in Windows line ends, says where
// the files go and names every gauge of the module.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "host/core/bitmap.h"
#include "host/core/host.h"
#include "host/panel/panel_file.h"
#include "host/panel/panel_placing.h"

namespace {

using namespace kestrel;
using namespace kestrel::host;

const std::string folder = KESTREL_RELEASE_FOLDER;
const std::string released_module = folder + "/Kestrel_Instr.gau";

std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << "cannot open " << path;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(WindowsRelease, ModuleIsTheOneTheWindowsTestsRanOn) {
    const std::string tested = contents(KESTREL_MODULE);
    ASSERT_GT(tested.size(), 0u);
    EXPECT_TRUE(contents(released_module) == tested)
        << released_module << " differs from " << KESTREL_MODULE;
}

const GaugeInstance* instance(const Host& host, const std::string& name) {
    for (const auto& placed : host.instances())
        if (placed->name == name) return placed.get();
    return nullptr;
}

// The size the reference host gives a gauge line: the background picture's,
// or the width given and the height to the picture's aspect.
std::pair<int, int> placed_size(const PanelGaugeLine& line, const Bitmap& background) {
    const int w = background.info.width, h = background.info.height;
    if (!line.width) return {w, h};
    if (line.height) return {*line.width, *line.height};
    return {*line.width,
            std::max(1, static_cast<int>(std::lround(static_cast<double>(*line.width) * h / w)))};
}

TEST(WindowsRelease, PanelPlacesTheWholeExampleCockpitWithBothSizesWrittenAndNoDiagnostic) {
    const PanelConfig release = read_panel_file(folder + "/panel.cfg");
    for (const PanelDiagnostic& d : release.diagnostics) ADD_FAILURE() << d.text();
    const PanelConfig example = read_panel_file(KESTREL_COCKPIT_PANEL);
    ASSERT_TRUE(example.diagnostics.empty());

    Host host(released_module);
    const PanelLayout layout = load_panel(release, host);
    for (const PanelDiagnostic& d : layout.diagnostics) ADD_FAILURE() << d.text();
    EXPECT_EQ(layout.gauges.size(), host.module().gauges().size())
        << "the cockpit places every gauge of the module once";

    ASSERT_EQ(release.windows.size(), example.windows.size());
    std::size_t placed = 0;
    for (std::size_t w = 0; w < release.windows.size(); ++w) {
        const PanelWindowConfig& ours = release.windows[w];
        const PanelWindowConfig& theirs = example.windows[w];
        SCOPED_TRACE(ours.section);
        EXPECT_EQ(ours.section, theirs.section);
        EXPECT_EQ(ours.title, theirs.title);
        EXPECT_EQ(ours.ident, theirs.ident);
        EXPECT_EQ(ours.width, theirs.width);
        EXPECT_EQ(ours.height, theirs.height);
        EXPECT_EQ(ours.visible, theirs.visible);
        EXPECT_EQ(ours.background, theirs.background);
        ASSERT_EQ(ours.gauges.size(), theirs.gauges.size());
        for (std::size_t g = 0; g < ours.gauges.size(); ++g, ++placed) {
            const PanelGaugeLine& line = ours.gauges[g];
            const PanelGaugeLine& source = theirs.gauges[g];
            SCOPED_TRACE("panel.cfg line " + std::to_string(line.line) + ": " + line.gauge);
            EXPECT_EQ(line.module, "Kestrel_Instr");
            EXPECT_EQ(line.gauge, source.gauge);
            EXPECT_EQ(line.x, source.x);
            EXPECT_EQ(line.y, source.y);
            EXPECT_EQ(line.parameters, source.parameters);
            ASSERT_TRUE(line.width && line.height) << "the simulator needs both sizes";
            ASSERT_LT(placed, layout.gauges.size());
            const GaugeInstance* gauge = instance(host, layout.gauges[placed].instance);
            ASSERT_TRUE(gauge && !gauge->elements.empty());
            const std::optional<Bitmap> background =
                load_module_bitmap(host.module().resource_handle(),
                                   static_cast<std::uint16_t>(gauge->elements[0].element->bitmap));
            ASSERT_TRUE(background);
            EXPECT_EQ(placed_size(line, *background), placed_size(source, *background));
        }
    }
}

TEST(WindowsRelease, ReadMeInWindowsLineEndsSaysWhereTheFilesGoAndNamesEveryGauge) {
    const std::string text = contents(folder + "/README.txt");
    ASSERT_FALSE(text.empty());
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
        ASSERT_TRUE(at > 0 && text[at - 1] == '\r') << "a line end without CR at byte " << at;
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    EXPECT_NE(text.find("Gauges folder"), std::string::npos);
    EXPECT_NE(text.find("aircraft's panel folder"), std::string::npos);
    EXPECT_NE(text.find("gaugeNN=Kestrel_Instr!GAUGE, X, Y, WIDTH, HEIGHT"), std::string::npos);

    Host host(released_module);
    for (const GaugeHeader* gauge : host.module().gauges()) {
        const std::string listed = "    Kestrel_Instr!" + std::string(gauge->name) + " ";
        EXPECT_NE(text.find(listed), std::string::npos) << gauge->name << " is not listed";
    }
}

}  // namespace
