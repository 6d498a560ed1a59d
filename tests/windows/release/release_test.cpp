// The Windows release as a user unpacks it, inside its one top folder:
// Gauges/Kestrel_Instr.gau is the module the Windows tests ran on, byte for
// byte; panel/panel.cfg is read by the host's panel reader without a
// diagnostic, with its background bitmap beside it, places every gauge of the
// trainer's example panel where the example does, at the size the host gives
// it, with both sizes written out as the simulator wants them, and keeps its
// pop-ups wholly on the screen; the read-me, in Windows line ends, has its
// sections in order, names every gauge of the module and holds the host's own
// words on every parameter key; the reference's index and every page it
// links are there; the licence and the change log are there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "host/core/bitmap.h"
#include "host/core/host.h"
#include "host/panel/panel_file.h"
#include "host/panel/panel_placing.h"
#include "host/panel/parameter_guide.h"
#include "host/panel/parameter_keys.h"

namespace {

using namespace kestrel;
using namespace kestrel::host;

const std::string folder = KESTREL_RELEASE_FOLDER;
const std::string released_module = folder + "/Gauges/Kestrel_Instr.gau";
const std::string released_panel = folder + "/panel/panel.cfg";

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

// A text file of the release: in Windows line ends, the last line ended too.
std::string windows_text(const std::string& path) {
    const std::string text = contents(path);
    EXPECT_GE(text.size(), 2u) << path << " is empty";
    if (text.size() < 2) return text;
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
        EXPECT_TRUE(at > 0 && text[at - 1] == '\r')
            << path << ": a line end without CR at byte " << at;
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n") << path;
    return text;
}

std::string without_cr(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

// Every run of blanks and line ends as one blank.
std::string single_spaced(const std::string& text) {
    std::string out;
    for (char c : text) {
        const bool blank = c == ' ' || c == '\n';
        if (!blank || out.empty() || out.back() != ' ') out += blank ? ' ' : c;
    }
    return out;
}

TEST(WindowsRelease, PanelPlacesTheWholeExamplePanelWithBothSizesWrittenAndNoDiagnostic) {
    const PanelConfig release = read_panel_file(released_panel);
    for (const PanelDiagnostic& d : release.diagnostics) ADD_FAILURE() << d.text();
    for (const PanelDiagnostic& d : release.warnings) ADD_FAILURE() << d.text();
    const PanelConfig example = read_panel_file(KESTREL_TRAINER_PANEL);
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
        EXPECT_EQ(ours.kind, theirs.kind);
        EXPECT_EQ(ours.texture, theirs.texture);
        ASSERT_EQ(ours.backgrounds.size(), theirs.backgrounds.size());
        for (std::size_t b = 0; b < ours.backgrounds.size(); ++b) {
            EXPECT_EQ(ours.backgrounds[b].file, theirs.backgrounds[b].file);
            EXPECT_TRUE(ours.backgrounds[b].picture)
                << ours.backgrounds[b].file << " is not beside panel.cfg";
        }
        // A window placed by fractions of the screen lies wholly on it.
        if (ours.placement.kind == WindowPlacement::Kind::fraction) {
            EXPECT_LE(ours.placement.fx + ours.screen_width.value_or(0), 1.0);
            EXPECT_LE(ours.placement.fy + ours.screen_height.value_or(0), 1.0);
        }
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

TEST(WindowsRelease, ReadMeHasItsSectionsInOrderAndNamesEveryGaugeAndEveryParameterKey) {
    const std::string text = without_cr(windows_text(folder + "/README.txt"));
    // Each section's heading stands alone on its line, in this order.
    const char* sections[] = {
        "What is in this folder",
        "Installing",
        "The other way, riskier: replacing the aircraft's panel.cfg",
        "Naming the gauges",
        "Panel windows and their toggle icons",
        "The virtual cockpit",
        "Sound",
        "Parameter texts",
        "The gauge reference, and the panel tools on Linux",
        "Uninstalling",
        "Licence",
    };
    std::size_t at = 0;
    for (const char* section : sections) {
        const std::size_t found = text.find("\n\n" + std::string(section) + "\n\n", at);
        ASSERT_NE(found, std::string::npos) << "no section \"" << section << "\" after byte " << at;
        at = found + 1;
    }
    // Copying the gauge lines is the first way; replacing the file comes second.
    const std::size_t copy = text.find("Copy the gauge lines you want from panel\\panel.cfg");
    const std::size_t replace = text.find("in place\n   of the aircraft's own panel.cfg");
    ASSERT_NE(copy, std::string::npos);
    ASSERT_NE(replace, std::string::npos);
    EXPECT_LT(copy, replace);
    for (const char* word : {"Gauges folder", "aircraft's panel folder", "texture=$KESTREL_VC",
                             "DirectSound", "render", "sheet", "serve", "reference\\index.html",
                             "gaugeNN=Kestrel_Instr!GAUGE, X, Y, WIDTH, HEIGHT"})
        EXPECT_NE(text.find(word), std::string::npos) << "the read-me never says " << word;

    Host host(released_module);
    std::vector<std::string> names;
    for (const GaugeHeader* gauge : host.module().gauges()) {
        names.emplace_back(gauge->name);
        const std::string listed = "    Kestrel_Instr!" + std::string(gauge->name) + " ";
        EXPECT_NE(text.find(listed), std::string::npos) << gauge->name << " is not listed";
    }

    // The parameter texts are the host's own words on its keys, whole, and
    // then every key of every gauge that reads a text is on a line of its
    // own under the gauge's name, with what it takes.
    const std::size_t parameters = text.find("\nParameter texts\n");
    ASSERT_NE(parameters, std::string::npos);
    const PanelConfig panel = read_panel_file(released_panel);
    EXPECT_NE(text.find(parameter_guide("Kestrel_Instr", names, &panel), parameters),
              std::string::npos)
        << "the parameter texts are not the host's guide to them";
    std::size_t keyed = 0;
    for (const std::string& name : names) {
        const std::size_t gauge = text.find("Kestrel_Instr!" + name, parameters);
        if (parameter_keys(name).empty()) continue;
        ++keyed;
        ASSERT_NE(gauge, std::string::npos) << name << " has keys the read-me never gives";
        for (const ParameterKey& key : parameter_keys(name)) {
            const std::size_t line = text.find("\n    " + std::string(key.key) + "  ", gauge);
            EXPECT_NE(line, std::string::npos) << name << "'s key " << key.key;
            if (line == std::string::npos) continue;
            // What it takes, wrapped over lines as it may be.
            EXPECT_NE(single_spaced(text.substr(line)).find("takes " + parameter_takes(key)),
                      std::string::npos)
                << name << "'s key " << key.key;
        }
    }
    EXPECT_GT(keyed, 0u);
    // And the example panel's own texts are each explained.
    for (const char* own : {"\"tF-KSTR\"", "\"s1\"", "\"tRADIO_STACK_PANEL\"", "\"c50 c10\""})
        EXPECT_NE(text.find(own, parameters), std::string::npos) << own << " is not explained";
}

TEST(WindowsRelease, ReferenceHasItsIndexAndEveryPageItLinks) {
    namespace fs = std::filesystem;
    const fs::path reference = fs::path(folder) / "reference";
    const std::string index = contents((reference / "index.html").string());
    ASSERT_FALSE(index.empty());
    std::size_t links = 0;
    for (std::size_t at = index.find("href=\""); at != std::string::npos;
         at = index.find("href=\"", at + 1)) {
        const std::size_t from = at + 6, to = index.find('"', from);
        ASSERT_NE(to, std::string::npos);
        const std::string target = index.substr(from, to - from);
        if (target.empty() || target[0] == '#' || target.find(':') != std::string::npos) continue;
        ++links;
        EXPECT_TRUE(fs::is_regular_file(reference / target)) << "index.html links " << target;
    }
    Host host(released_module);
    int number = 0;
    for (const GaugeHeader* gauge : host.module().gauges()) {
        char page[64];
        std::snprintf(page, sizeof page, "gauges/%02d_%s.html", ++number, gauge->name);
        EXPECT_TRUE(fs::is_regular_file(reference / page)) << page;
        EXPECT_NE(index.find(page), std::string::npos) << "index.html does not link " << page;
    }
    EXPECT_GE(links, host.module().gauges().size());
}

TEST(WindowsRelease, LicenceAndChangeLogAreThere) {
    const std::string licence = windows_text(folder + "/LICENSE.txt");
    EXPECT_NE(licence.find("MIT License"), std::string::npos);
    EXPECT_NE(licence.find("The Kestrel Instruments developers"), std::string::npos);
    const std::string changes = windows_text(folder + "/CHANGES.txt");
    EXPECT_NE(changes.find(KESTREL_VERSION), std::string::npos)
        << "the change log does not name release " << KESTREL_VERSION;
}

}  // namespace
