// The gauge reference read as a panel author reads it: the index by family
// with a line on each gauge and its filter, the state captions, the failure
// keys, the small gauges enlarged, the scale plots' axes, and the one line
// the sheet prints. The whole reference is written once, into a scratch
// folder, and its pages parsed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "host/core/gauge_families.h"
#include "host/core/module_file.h"
#include "host/sheet/contact_sheet.h"
#include "host/sheet/gauge_descriptions.h"
#include "host/sheet/gauge_facts.h"
#include "host/sheet/reference_pages.h"
#include "host/sheet/svg_plot.h"
#include "kestrel/host_vocabulary.h"

namespace {

using namespace kestrel;
namespace fs = std::filesystem;
namespace sheet = host::sheet;

std::string read_all(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Every piece of `text` from an `open` to the `close` after it, the markers
// left out.
std::vector<std::string> pieces(const std::string& text, const std::string& open,
                                const std::string& close) {
    std::vector<std::string> found;
    for (std::size_t at = text.find(open); at != std::string::npos; at = text.find(open, at)) {
        at += open.size();
        const std::size_t end = text.find(close, at);
        if (end == std::string::npos) break;
        found.push_back(text.substr(at, end - at));
        at = end + close.size();
    }
    return found;
}

// The value of attribute `name` in a tag's text; empty when it has none.
std::string attribute(const std::string& tag, const std::string& name) {
    const std::string key = " " + name + "=\"";
    const std::size_t at = tag.find(key);
    if (at == std::string::npos) return "";
    const std::size_t end = tag.find('"', at + key.size());
    return tag.substr(at + key.size(), end - at - key.size());
}

std::vector<std::string> catalogue() {
    std::vector<std::string> names;
    host::ModuleFile module(KESTREL_MODULE);
    for (const GaugeHeader* gauge : module.gauges()) names.push_back(gauge->name);
    return names;
}

// The reference, written once for every test here.
class CataloguePages : public testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ =
            fs::path(testing::TempDir()) / ("kestrel_catalogue_pages_" + std::to_string(getpid()));
        fs::remove_all(folder_);
        std::ostringstream out, errors;
        status_ = sheet::run_sheet({.out = folder_.string(), .module = KESTREL_MODULE, .jobs = 4},
                                   out, errors);
        printed_ = out.str();
        errors_ = errors.str();
    }
    static void TearDownTestSuite() { fs::remove_all(folder_); }

    void SetUp() override { ASSERT_EQ(status_, 0) << errors_; }

    static std::string page(const std::string& stem) {
        return read_all(folder_ / "gauges" / (stem + ".html"));
    }
    // The figure of a gauge's page whose caption names `label`.
    static std::string state_figure(const std::string& stem, const std::string& label) {
        for (const std::string& figure :
             pieces(page(stem), "<figure class=\"state\">", "</figure>"))
            if (figure.find("<b class=\"state-name\">" + label + "</b>") != std::string::npos)
                return figure;
        ADD_FAILURE() << stem << " has no state \"" << label << "\"";
        return "";
    }

    static inline fs::path folder_;
    static inline int status_ = -1;
    static inline std::string printed_, errors_;
};

// One line: how many pages (each gauge's and the index) and which to open.
TEST_F(CataloguePages, TheSheetSaysInOneLineWhatToOpen) {
    EXPECT_EQ(printed_, "wrote " + std::to_string(catalogue().size() + 1) + " pages: open " +
                            (folder_ / "index.html").string() + "\n");
    EXPECT_EQ(errors_, "") << "a fresh folder replaces nothing";
}

// Every gauge of the module stands in exactly one family of the index, the
// one host/core/gauge_families gives it, with its line; each family's count
// is its rows.
TEST_F(CataloguePages, TheIndexListsEveryGaugeUnderItsFamilyWithItsLine) {
    const std::string index = read_all(folder_ / "index.html");
    std::map<std::string, int> rows;
    for (const std::string& family : pieces(index, "<tbody class=\"family\"", "</tbody>")) {
        const std::string name = attribute(family, "data-family");
        SCOPED_TRACE(name);
        const std::vector<std::string> gauges = pieces(family, "<tr class=\"gauge\">", "</tr>");
        EXPECT_NE(family.find(name + " (" + std::to_string(gauges.size()) + ")</th>"),
                  std::string::npos);
        for (const std::string& row : gauges) {
            const std::vector<std::string> links = pieces(row, ".html\">", "</a>");
            ASSERT_FALSE(links.empty()) << row;
            const std::string gauge = links[0];
            ++rows[gauge];
            EXPECT_EQ(host::gauge_family(gauge), name) << gauge;
            const std::vector<std::string> line =
                pieces(row, "<td class=\"description\">", "</td>");
            ASSERT_EQ(line.size(), 1u) << gauge;
            EXPECT_GT(line[0].size(), 10u) << gauge << " has no line of its own";
        }
    }
    const std::vector<std::string> names = catalogue();
    for (const std::string& gauge : names) EXPECT_EQ(rows[gauge], 1) << gauge;
    EXPECT_EQ(rows.size(), names.size());
}

// Each gauge of the module has its line; a name the catalogue lacks none.
TEST(GaugeDescriptions, EveryGaugeOfTheModuleHasOne) {
    std::set<std::string_view> lines;
    for (const std::string& gauge : catalogue()) {
        const std::string_view line = sheet::gauge_description(gauge);
        EXPECT_FALSE(line.empty()) << gauge << " has no description";
        EXPECT_TRUE(line.empty() || line.ends_with('.')) << gauge;
    }
    EXPECT_EQ(sheet::gauge_description("No_Such_Gauge"), "");
}

// The filter is a few lines of inline script; without script the box stays
// hidden and nothing else is: every row is in the page as written, none
// hidden by attribute or style, and no script or style comes from elsewhere.
TEST_F(CataloguePages, TheIndexFiltersWithScriptAndShowsEverythingWithout) {
    const std::string index = read_all(folder_ / "index.html");
    const std::vector<std::string> scripts = pieces(index, "<script", "</script>");
    ASSERT_EQ(scripts.size(), 1u);
    EXPECT_EQ(scripts[0][0], '>') << "an inline script, no src";
    EXPECT_NE(scripts[0].find("getElementById('filter')"), std::string::npos);
    EXPECT_NE(scripts[0].find("tr.gauge"), std::string::npos);
    EXPECT_NE(scripts[0].find("tbody.family"), std::string::npos);

    const std::vector<std::string> inputs = pieces(index, "<input", ">");
    ASSERT_EQ(inputs.size(), 1u);
    EXPECT_EQ(attribute(inputs[0], "id"), "filter");
    EXPECT_NE(inputs[0].find(" hidden"), std::string::npos) << "shown by the script alone";

    const std::string without_script = index.substr(0, index.find("<script"));
    EXPECT_EQ(pieces(without_script, "<tr class=\"gauge\"", "</tr>").size(), catalogue().size());
    for (const std::string& tag : pieces(without_script, "<tr", ">"))
        EXPECT_EQ(tag.find("hidden"), std::string::npos) << tag;
    for (const std::string& tag : pieces(without_script, "<tbody", ">"))
        EXPECT_EQ(tag.find("hidden"), std::string::npos) << tag;
    EXPECT_EQ(index.find("display:none"), std::string::npos);
    EXPECT_EQ(index.find("http://"), std::string::npos);
    EXPECT_EQ(index.find("https://"), std::string::npos);
}

// A caption is the state's name, its tooltips each in a paragraph of its
// own, and the checks that held as a list, one item a check.
TEST_F(CataloguePages, ACaptionNamesTheStateThenItsTooltipThenItsChecks) {
    const sheet::GaugeFacts facts =
        sheet::study_gauge(KESTREL_MODULE, "Radio_Altimeter", 50, nullptr);
    for (const sheet::StateFacts& state : facts.states) {
        SCOPED_TRACE(state.label);
        const std::string figure = state_figure("50_Radio_Altimeter", state.label);
        const std::string caption = pieces(figure, "<figcaption>", "</figcaption>").at(0);
        EXPECT_TRUE(caption.starts_with("<b class=\"state-name\">" + state.label + "</b>"));
        const std::vector<std::string> tips = pieces(caption, "<p class=\"tooltip\">", "</p>");
        ASSERT_EQ(tips.size(), state.tooltips.size());
        for (std::size_t t = 0; t < tips.size(); ++t)
            EXPECT_NE(tips[t].find(state.tooltips[t].text), std::string::npos) << tips[t];
        const std::vector<std::string> lists = pieces(caption, "<ul class=\"checks\">", "</ul>");
        ASSERT_EQ(lists.size(), 1u);
        const std::vector<std::string> items = pieces(lists[0], "<li><code>", "</code></li>");
        ASSERT_EQ(items.size(), state.checks.size());
        ASSERT_GE(items.size(), 2u);
        for (std::size_t c = 0; c < items.size(); ++c) EXPECT_EQ(items[c], state.checks[c]);
        EXPECT_LT(caption.find("class=\"tooltip\""), caption.find("class=\"checks\""));
    }
}

// The failure table has a row a key, naming its action and every element it
// acts on: COM1's two keys over its six elements are two rows, not twelve.
TEST_F(CataloguePages, TheFailureTableHasOneRowAKey) {
    const sheet::GaugeFacts facts = sheet::study_gauge(KESTREL_MODULE, "Radio_COM1", 24, nullptr);
    std::map<std::int32_t, std::set<int>> elements;
    for (const sheet::FailureFact& failure : facts.failures)
        elements[failure.key].insert(failure.element);
    ASSERT_EQ(elements.size(), 2u);
    ASSERT_GT(facts.failures.size(), 2u);

    const std::vector<std::string> rows =
        pieces(page("24_Radio_COM1"), "<tr class=\"failure\">", "</tr>");
    ASSERT_EQ(rows.size(), elements.size());
    for (const std::string& row : rows) {
        const std::vector<std::string> cells = pieces(row, "<td>", "</td>");
        ASSERT_EQ(cells.size(), 4u) << row;
        const std::int32_t key = std::atoi(cells[0].c_str());
        ASSERT_TRUE(elements.count(key)) << row;
        EXPECT_NE(cells[2], "") << "the action";
        for (int element : elements[key])
            EXPECT_NE(cells[3].find(std::to_string(element)), std::string::npos)
                << "key " << key << " acts on element " << element << ": " << cells[3];
    }
    EXPECT_NE(rows[0].find("com_radio"), std::string::npos);
}

// A key that acts differently on two elements is still one row, each action
// beside the elements that take it.
TEST(FailureTable, AKeyWithTwoActionsIsOneRow) {
    sheet::GaugeFacts facts;
    facts.name = "Fixture";
    facts.number = 7;
    facts.failures = {{2, failure_key::electrical_panel, FailureAction::zero},
                      {3, failure_key::electrical_panel, FailureAction::hide},
                      {4, failure_key::electrical_panel, FailureAction::zero},
                      {4, failure_key::instrument_panel, FailureAction::freeze}};
    const fs::path folder =
        fs::path(testing::TempDir()) / ("kestrel_failure_table_" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string text = read_all(folder / sheet::write_gauge_page(facts, folder));
    fs::remove_all(folder);
    const std::vector<std::string> rows = pieces(text, "<tr class=\"failure\">", "</tr>");
    ASSERT_EQ(rows.size(), 2u);
    const std::string electrical =
        rows[0].find("electrical_panel") != std::string::npos ? rows[0] : rows[1];
    const std::vector<std::string> cells = pieces(electrical, "<td>", "</td>");
    ASSERT_EQ(cells.size(), 4u);
    EXPECT_EQ(cells[2], "zero<br>not drawn");
    EXPECT_EQ(cells[3], "elements 2 and 4<br>element 3");
}

// A picture under 64 pixels a side is shown at its size and beside it
// enlarged by a whole factor, pixel for pixel; a large one only at its size.
TEST_F(CataloguePages, SmallGaugesAreShownEnlargedBesideTheirSize) {
    struct Case {
        const char* stem;
        int width, height;
        bool enlarged;
    };
    for (const Case& c :
         {Case{"02_Map_Toggle", 12, 12, true}, Case{"61_VOR1_ADF_Switch_H", 80, 47, true},
          Case{"29_Airspeed", 300, 300, false}}) {
        SCOPED_TRACE(c.stem);
        const std::string text = page(c.stem);
        const std::string pair = pieces(text, "<div class=\"pair\">", "</div>").at(0);
        const std::vector<std::string> images = pieces(pair, "<img", ">");
        ASSERT_EQ(images.size(), c.enlarged ? 4u : 2u);
        for (std::size_t i = 0; i < images.size(); i += c.enlarged ? 2 : 1) {
            EXPECT_EQ(attribute(images[i], "width"), std::to_string(c.width));
            EXPECT_EQ(attribute(images[i], "height"), std::to_string(c.height));
            if (!c.enlarged) continue;
            const std::string& big = images[i + 1];
            EXPECT_EQ(attribute(big, "class"), "enlarged");
            EXPECT_EQ(attribute(big, "src"), attribute(images[i], "src"));
            const int factor = std::atoi(attribute(big, "data-factor").c_str());
            EXPECT_GE(factor, 2);
            EXPECT_EQ(attribute(big, "width"), std::to_string(c.width * factor));
            EXPECT_EQ(attribute(big, "height"), std::to_string(c.height * factor));
        }
        EXPECT_NE(text.find("img.enlarged{image-rendering:crisp-edges;image-rendering:pixelated}"),
                  std::string::npos);
    }
    // The index's thumbnail of a 19-pixel icon: three times, no more than 72.
    const std::string index = read_all(folder_ / "index.html");
    std::string thumbnail;
    for (const std::string& tag : pieces(index, "<img", ">"))
        if (attribute(tag, "alt") == "Radios_Toggle") thumbnail = tag;
    EXPECT_EQ(attribute(thumbnail, "class"), "thumb enlarged");
    EXPECT_EQ(attribute(thumbnail, "data-factor"), "3");
    EXPECT_EQ(attribute(thumbnail, "width"), "57");
    EXPECT_EQ(attribute(thumbnail, "height"), "57");
    EXPECT_NE(index.find("img.thumb.enlarged{max-height:none;max-width:none}"), std::string::npos)
        << "not shrunk back by a fraction";
}

// On a page, to about 128 pixels; in the index, within its 160 x 72
// thumbnails; neither at all for a picture 64 pixels or more either way.
TEST(Enlargement, AWholeFactorOfTwoOrMoreUnderSixtyFourPixels) {
    struct Case {
        int width, height, page, thumbnail;
    };
    for (const Case& c : {Case{19, 19, 6, 3}, Case{12, 12, 10, 6}, Case{80, 47, 2, 1},
                          Case{63, 200, 2, 1}, Case{40, 30, 3, 2}, Case{64, 64, 1, 1},
                          Case{300, 300, 1, 1}, Case{0, 0, 1, 1}, Case{1, 1, 128, 72}}) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        EXPECT_EQ(sheet::enlargement_factor(c.width, c.height), c.page);
        EXPECT_EQ(sheet::thumbnail_factor(c.width, c.height), c.thumbnail);
    }
}

// The x axis of a plot, as the page draws it.
struct Axis {
    std::string label;
    std::vector<double> entries;  // each entry tick's x, in the table's order
    bool broken = false;
};

Axis axis_of(const std::string& svg) {
    Axis axis;
    const std::vector<std::string> labels = pieces(svg, "<text class=\"x-label\"", "</text>");
    if (!labels.empty()) axis.label = labels[0].substr(labels[0].find('>') + 1);
    for (const std::string& tick : pieces(svg, "<line class=\"entry\"", ">"))
        axis.entries.push_back(std::atof(attribute(tick, "x1").c_str()));
    axis.broken = svg.find("<g class=\"break\"") != std::string::npos;
    return axis;
}

// The radio altimeter's needle reads the radio height in metres, its entries
// 0 to 2500 ft and one at 99999 ft: the axis says so, has a tick at each
// entry in order, and is broken so that the first eleven take most of it.
TEST_F(CataloguePages, TheRadioAltimetersScaleShowsItsUnitAndWhereItsEntriesLie) {
    const sheet::GaugeFacts facts =
        sheet::study_gauge(KESTREL_MODULE, "Radio_Altimeter", 50, nullptr);
    const sheet::ElementPlot* height = nullptr;
    for (const sheet::ElementPlot& plot : facts.plots)
        if (plot.token == token::radio_height_metres) height = &plot;
    ASSERT_NE(height, nullptr);
    ASSERT_EQ(height->points.size(), 12u);

    const std::vector<std::string> svgs = pieces(page("50_Radio_Altimeter"), "<svg", "</svg>");
    const std::string* svg = nullptr;
    for (const std::string& s : svgs)
        if (s.find("radio_height_metres") != std::string::npos) svg = &s;
    ASSERT_NE(svg, nullptr);
    const Axis axis = axis_of(*svg);
    EXPECT_NE(axis.label.find("radio_height_metres"), std::string::npos) << axis.label;
    EXPECT_NE(axis.label.find("(metres)"), std::string::npos) << axis.label;
    ASSERT_EQ(axis.entries.size(), 12u);
    EXPECT_TRUE(axis.broken);
    for (std::size_t i = 1; i < axis.entries.size(); ++i)
        EXPECT_GT(axis.entries[i], axis.entries[i - 1] + 2) << "entry " << i;
    // 0 to 2500 ft over most of the plot's 340 pixels, the parking entry apart.
    EXPECT_GT(axis.entries[10] - axis.entries[0], 200);
    EXPECT_GT(axis.entries[11] - axis.entries[10], 14);
}

// A table whose entries spread over the axis keeps one straight axis, each
// entry's tick where its value lies; a table with one far entry, the line
// flat across the gap, is broken; two stops either end of the travel, the
// line rising across the gap, are not.
TEST(ScalePlot, TheAxisBreaksOnlyWhereTheEntriesCrowd) {
    // Each entry's angle: its value over 10, but past `flat` the angle at it.
    auto plot_of = [](std::vector<double> values, double flat = INFINITY) {
        sheet::ElementPlot plot;
        plot.element = 2;
        plot.what = "needle";
        plot.quantity = "angle";
        for (double v : values) {
            const double angle = std::min(v, flat) / 10;
            plot.points.push_back({v, angle});
            plot.curve.push_back({v, angle});
        }
        plot.variable = "indicated_airspeed_knots";
        plot.unit = "knots";
        return plot;
    };
    const Axis even = axis_of(sheet::svg_plot(plot_of({0, 100, 200, 300, 400})));
    EXPECT_FALSE(even.broken);
    EXPECT_EQ(even.label, "indicated_airspeed_knots (knots)");
    ASSERT_EQ(even.entries.size(), 5u);
    for (std::size_t i = 2; i < 5; ++i)
        EXPECT_NEAR(even.entries[i] - even.entries[i - 1], even.entries[1] - even.entries[0], 0.2);

    // The rest spans a tenth of the axis or more: straight.
    EXPECT_FALSE(axis_of(sheet::svg_plot(plot_of({0, 50, 100, 1000}, 100))).broken);
    const Axis crowded = axis_of(sheet::svg_plot(plot_of({0, 20, 40, 60, 80, 1000}, 90)));
    EXPECT_TRUE(crowded.broken);
    ASSERT_EQ(crowded.entries.size(), 6u);
    EXPECT_GT(crowded.entries[4] - crowded.entries[0], 200);
    // The far entry alone at the low end breaks the axis as well.
    sheet::ElementPlot low_end = plot_of({-1000, 0, 20, 40, 60, 80});
    low_end.points[0].at = low_end.curve[0].at = -1;
    const Axis low = axis_of(sheet::svg_plot(low_end));
    EXPECT_TRUE(low.broken);
    ASSERT_EQ(low.entries.size(), 6u);
    EXPECT_GT(low.entries[5] - low.entries[1], 200);
    // The oil thermometer's table: two stops at each end, the travel between.
    const Axis stops = axis_of(sheet::svg_plot(plot_of({347.67, 365.67, 761.67, 779.67})));
    EXPECT_FALSE(stops.broken);
    // And the sheet's own plots: the radio altimeter's is broken, the oil
    // thermometer's is not.
    for (auto [gauge, broken] : {std::pair{"Radio_Altimeter", true}, {"Oil_Temperature", false}}) {
        const sheet::GaugeFacts facts = sheet::study_gauge(KESTREL_MODULE, gauge, 1, nullptr);
        ASSERT_FALSE(facts.plots.empty());
        EXPECT_EQ(sheet::svg_axis_broken(facts.plots.back()), broken) << gauge;
    }
}

// A value the gauge's callback works out is put in its variable's unit only
// where it showed in it over the states: the radio altimeter's height less
// its 1.7 m and the g-meter's memories do; pounds of fuel from a tank's level
// and a turn rate in 1/256ths shown in units do not, and their axes say so.
TEST(ScalePlot, AWorkedOutValueIsInItsVariablesUnitOnlyWhereItShowedInIt) {
    struct Case {
        const char* gauge;
        std::int32_t token;
        bool in_its_unit;
        const char* label;
    };
    const Case cases[] = {
        {"Radio_Altimeter", token::radio_height_metres, true,
         "radio_height_metres (metres), as the gauge works it out"},
        {"Accelerometer", token::load_factor_624ths_g, true,
         "load_factor_624ths_g (1/624 g), as the gauge works it out"},
        {"Fuel_Quantity", token::fuel_left_tank_level, false,
         "value the gauge works out from fuel_left_tank_level"},
        {"Turn_Coordinator", token::turn_rate, false, "value the gauge works out from turn_rate"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gauge);
        const sheet::GaugeFacts facts = sheet::study_gauge(KESTREL_MODULE, c.gauge, 1, nullptr);
        int plots = 0;
        for (const sheet::ElementPlot& plot : facts.plots) {
            if (plot.token != c.token || !plot.worked_out) continue;
            ++plots;
            EXPECT_EQ(plot.in_its_unit, c.in_its_unit) << "element " << plot.element;
            EXPECT_EQ(axis_of(sheet::svg_plot(plot)).label, c.label);
        }
        EXPECT_GT(plots, 0);
    }
}

// The two captions that said less than their pictures: each now says it and
// is checked, so that a state that does not show it stops the sheet.
TEST_F(CataloguePages, TheThrottleAndGMeterCaptionsSayWhatTheirPicturesShow) {
    struct Case {
        const char* gauge;
        const char* stem;
        const char* label;
        std::vector<const char*> checks;
    };
    const Case cases[] = {
        {"Throttle_Quadrant",
         "47_Throttle_Quadrant",
         "cruise, half flaps, dive brakes half out",
         {"expect element Throttle_Quadrant 2 value y 8192",
          "expect element Throttle_Quadrant 3 value y 8192"}},
        {"Accelerometer",
         "51_Accelerometer",
         "1 g, lowest memory resting at 0 g",
         {"expect element Accelerometer 2 value 624", "expect element Accelerometer 3 value 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gauge);
        const std::string figure = state_figure(c.stem, c.label);
        for (const char* check : c.checks)
            EXPECT_NE(figure.find(std::string("<li><code>") + check + "</code></li>"),
                      std::string::npos)
                << check;
    }
}

// The same captions over states that do not show them: the dive brakes left
// back, the g-meter come back to 1 g after a push to -1.5 g (its lowest
// memory kept there).
TEST(GaugeReference, TheThrottleAndGMeterCaptionsFailWhenTheirPicturesDiffer) {
    constexpr double g = unit::load_factor_per_g;
    struct Case {
        const char* gauge;
        std::vector<sheet::State> states;
        const char* says;
    };
    const Case cases[] = {
        {"Throttle_Quadrant",
         {{.label = "cruise, half flaps, dive brakes half out",
           .set = {{token::throttle_lever, 0.6},
                   {token::propeller_lever, 1},
                   {token::mixture_lever, 1},
                   {token::dive_brake_lever, 0},
                   {token::flap_lever, 8192}}}},
         "element 3 of Throttle_Quadrant"},
        {"Accelerometer",
         {{.label = "1 g, lowest memory resting at 0 g",
           .set = {{token::load_factor_624ths_g, 1 * g}},
           .after = "pushed -1.5 g, memory kept"}},
         "element 3 of Accelerometer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gauge);
        try {
            sheet::study_gauge(KESTREL_MODULE, c.gauge, 1, nullptr, c.states);
            ADD_FAILURE() << "the caption held over a state that does not show it";
        } catch (const sheet::CaptionFailure& failure) {
            EXPECT_NE(std::string(failure.what()).find(c.says), std::string::npos)
                << failure.what();
        }
    }
}

}  // namespace
