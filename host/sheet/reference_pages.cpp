#include "host/sheet/reference_pages.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <map>
#include <sstream>

#include "host/core/cockpit_units.h"
#include "host/core/gauge_families.h"
#include "host/core/output_file.h"
#include "host/core/text_file.h"
#include "host/core/vocabulary_names.h"
#include "host/panel/parameter_keys.h"
#include "host/render/area_overlay.h"
#include "host/render/png_file.h"
#include "host/sheet/gauge_descriptions.h"
#include "host/sheet/svg_plot.h"
#include "kestrel/host_vocabulary.h"

namespace kestrel::host::sheet {
namespace {

namespace fs = std::filesystem;

constexpr const char* style =
    "<style>body{background:#2a2c30;color:#e6e6e0;font-family:sans-serif;margin:16px}"
    "a{color:#8ec8ff}table{border-collapse:collapse;margin:6px 0 14px}"
    "td,th{border:1px solid #555;padding:3px 7px;text-align:left;vertical-align:top}"
    "th{background:#3a3c42}figure{display:inline-block;margin:6px 10px 10px 0;vertical-align:top}"
    "figcaption{font-size:13px;max-width:340px}.pair img{margin-right:4px}"
    "img.thumb{max-height:72px;max-width:160px}img.thumb.enlarged{max-height:none;max-width:none}"
    "code{color:#ffd27f}"
    "h2{margin-top:22px;border-bottom:1px solid #555}"
    "img.enlarged{image-rendering:crisp-edges;image-rendering:pixelated}"
    "figcaption p{margin:3px 0}ul.checks{margin:2px 0;padding-left:18px;font-size:12px}"
    "td.description{max-width:420px}tr.family th{background:#464a52;font-size:15px}"
    "#filter{font-size:14px;padding:3px 6px;width:320px}</style>\n";

std::string hex(std::uint32_t value) {
    std::ostringstream text;
    // The 0x is written as plain text so that uppercase affects the digits only: 43520 gives
    // 0xAA00, not 0XAA00. There is no padding to a fixed width.
    text << "0x" << std::uppercase << std::hex << value;
    return text.str();
}

std::string action_name(std::int32_t action) {
    switch (action) {
    case FailureAction::none:
        return "nothing";
    case FailureAction::freeze:
        return "freeze";
    case FailureAction::zero:
        return "zero";
    case FailureAction::hide:
        return "not drawn";
    default:
        return "unknown action " + std::to_string(action) + " (nothing)";
    }
}

// The hex value comes first and is shown even when no bit has a name here, so an unnamed bit still
// appears in the number. With left and drag set the text is the hex value followed by (left,
// drag).
std::string flag_names(std::uint32_t flags) {
    std::string names;
    auto add = [&](std::uint32_t bit, const char* name) {
        if (flags & bit) names += std::string(names.empty() ? "" : ", ") + name;
    };
    add(ClickFlag::left, "left");
    add(ClickFlag::right, "right");
    add(ClickFlag::repeat, "repeat");
    add(ClickFlag::drag, "drag");
    return hex(flags) + (names.empty() ? "" : " (" + names + ")");
}

std::string source_text(const EventSource& source) {
    // Area 0 marks an event sent by the update cycle and not by a click, so the button has no
    // meaning there. For a real area, whatever is not the right button reads as left.
    if (source.area == 0) return "update cycle";
    return "area " + std::to_string(source.area) +
           (source.button == ClickFlag::right ? ", right" : ", left");
}

std::string box_text(const Box& box) {
    // An unbounded box has to be caught first, as its position and size are not used.
    if (box.unbounded) return "whole gauge";
    return std::to_string(box.x) + "," + std::to_string(box.y) + " " + std::to_string(box.width) +
           " x " + std::to_string(box.height);
}

std::string vocabulary(std::span<const VocabularyEntry> list, std::uint32_t number, bool meaning) {
    const VocabularyEntry* entry = find_entry(list, number);
    if (!entry) return "-";
    return html_escaped(std::string(meaning ? entry->meaning : entry->name));
}

// "element 2", "elements 2, 3 and 7".
std::string element_list(const std::vector<int>& elements) {
    std::string text = elements.size() == 1 ? "element " : "elements ";
    for (std::size_t e = 0; e < elements.size(); ++e)
        text += (e == 0                     ? ""
                 : e + 1 == elements.size() ? " and "
                                            : ", ") +
                std::to_string(elements[e]);
    return text;
}

// An <img> at its own size; a small picture also enlarged beside it, pixel
// for pixel.
std::string picture_tag(const std::string& source, const std::string& alt, int width, int height) {
    std::ostringstream tag;
    tag << "<img src=\"" << source << "\" alt=\"" << html_escaped(alt) << "\" width=\"" << width
        << "\" height=\"" << height << "\">";
    if (const int factor = enlargement_factor(width, height); factor > 1)
        tag << "<img class=\"enlarged\" src=\"" << source << "\" alt=\"" << html_escaped(alt)
            << ", " << factor << " times\" width=\"" << width * factor << "\" height=\""
            << height * factor << "\" data-factor=\"" << factor << "\">";
    return tag.str();
}

// How the cockpit reads the plot's variable when its unit is not the host's
// (host/core/cockpit_units.h): " (ft in the cockpit: metres &times; 3.28084)",
// " (g in the cockpit: 1/624 g &divide; 624)".
std::string cockpit_note(const ElementPlot& plot) {
    if (plot.token == 0) return "";
    const CockpitUnit unit = cockpit_unit(plot.token);
    if (unit.form != CockpitForm::linear || unit.unit == unit.host_unit ||
        (unit.scale == 1 && unit.offset == 0) || unit.scale == 0)
        return "";
    std::string note = " (" + html_escaped(unit.unit) +
                       " in the cockpit: " + html_escaped(plot.unit) +
                       (std::abs(unit.scale) < 1 ? " &divide; " + short_number(1 / unit.scale)
                                                 : " &times; " + short_number(unit.scale));
    if (unit.offset != 0)
        note += (unit.offset < 0 ? " &minus; " : " + ") + short_number(std::abs(unit.offset));
    return note + ")";
}

void picture(const render::Image& image, const fs::path& folder, const std::string& file,
             std::ostream* notes) {
    if (image.width() > 0) write_picture(image, folder / file, notes);
}

}  // namespace

int enlargement_factor(int width, int height) {
    if (width <= 0 || height <= 0 || (width >= small_side && height >= small_side)) return 1;
    return std::max(2, enlarged_side / std::max(width, height));
}

int thumbnail_factor(int width, int height) {
    if (enlargement_factor(width, height) == 1) return 1;
    const int factor = std::min(thumbnail_height / height, thumbnail_width / width);
    return factor >= 2 ? factor : 1;
}

std::string gauge_stem(const GaugeFacts& facts) {
    std::ostringstream stem;
    // The width applies to the number alone: gauge 7 starts with 07_, while a number of three
    // digits is kept whole. The name goes unchanged into file paths and links, so it has to be
    // valid in both.
    stem << std::setw(2) << std::setfill('0') << facts.number << '_' << facts.name;
    return stem.str();
}

std::string token_unit(std::int32_t token) {
    const VocabularyEntry* entry = find_entry(token_entries, static_cast<std::uint32_t>(token));
    const TokenUnit* unit = entry ? find_unit(entry->unit) : nullptr;
    return unit ? std::string(unit->words) : "-";
}

void write_picture(const render::Image& image, const fs::path& path, std::ostream* notes) {
    write_output_file(path, render::encode_png(image, 0, 0, image.width(), image.height()), notes,
                      "picture");
}

std::string write_gauge_page(const GaugeFacts& facts, const fs::path& folder, std::ostream* notes) {
    const std::string stem = gauge_stem(facts);
    const fs::path pictures = make_folder_inside(folder, fs::path("gauges") / stem);

    std::ostringstream page;
    page << "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">\n<title>" << facts.number << ". "
         << html_escaped(facts.name) << ": Kestrel Instruments gauge reference</title>\n"
         << style << "</head><body>\n<p><a href=\"../index.html\">Every gauge</a></p>\n<h1>"
         << facts.number << ". " << html_escaped(facts.name) << "</h1>\n"
         << "<p id=\"size\">Default size: " << facts.width_mm
         << " mm wide (the gauge header); its background picture is " << facts.picture_width
         << " x " << facts.picture_height << " pixels. On a panel: <code>gaugeNN=Kestrel_Instr!"
         << html_escaped(facts.name) << ", X, Y, " << facts.picture_width << ", "
         << facts.picture_height << "</code></p>\n";

    // States.
    page << "<h2 id=\"states\">States</h2>\n<p>Each state drawn from a fresh placement, by day and "
            "by night, and checked against its caption.</p>\n";
    for (std::size_t s = 0; s < facts.states.size(); ++s) {
        const StateFacts& state = facts.states[s];
        const std::string day = std::to_string(s + 1) + "_day.png";
        const std::string night = std::to_string(s + 1) + "_night.png";
        picture(state.day, pictures, day, notes);
        picture(state.night, pictures, night, notes);
        page << "<figure class=\"state\"><div class=\"pair\">";
        if (state.day.width() > 0)
            page << picture_tag(stem + '/' + day, state.label + ", by day", state.day.width(),
                                state.day.height())
                 << picture_tag(stem + '/' + night, state.label + ", by night", state.night.width(),
                                state.night.height());
        page << "</div><figcaption><b class=\"state-name\">" << html_escaped(state.label) << "</b>";
        for (const Tooltip& tip : state.tooltips)
            page << "<p class=\"tooltip\">Tooltip"
                 << (tip.group == "whole gauge" ? "" : " (" + tip.group + ")") << ": &ldquo;"
                 << html_escaped(tip.text) << "&rdquo;</p>";
        if (!state.checks.empty()) {
            page << "<p class=\"checked\">Checked:</p><ul class=\"checks\">";
            for (const std::string& check : state.checks)
                page << "<li><code>" << html_escaped(check) << "</code></li>";
            page << "</ul>";
        }
        page << "</figcaption></figure>\n";
    }

    // Parameters.
    page << "<h2 id=\"parameters\">Parameter text</h2>\n";
    auto keys = parameter_keys(facts.name);
    if (keys.empty()) {
        page << "<p>Reads no parameter text.</p>\n";
    } else {
        page << "<table><tr><th>key</th><th>meaning</th><th>takes</th><th>without it</th></tr>\n";
        for (const ParameterKey& key : keys)
            page << "<tr><td><code>" << html_escaped(key.key) << "</code></td><td>"
                 << html_escaped(key.meaning) << (key.repeats ? "; every one counts" : "")
                 << "</td><td>" << html_escaped(parameter_takes(key)) << "</td><td>"
                 << html_escaped(key.without) << "</td></tr>\n";
        page << "</table>\n";
        if (const char* example = parameter_example(facts.name))
            page << "<p>For example: <code>gaugeNN=Kestrel_Instr!" << html_escaped(facts.name)
                 << ", X, Y, W, H, " << html_escaped(example) << "</code></p>\n";
    }

    // Host variables.
    page << "<h2 id=\"reads\">Host variables read</h2>\n";
    if (facts.tokens.empty()) {
        page << "<p>Reads no host variable.</p>\n";
    } else {
        page << "<table><tr><th>token</th><th>name</th><th>unit</th><th>what it holds</th></tr>\n";
        for (std::int32_t token : facts.tokens)
            page << "<tr><td>" << token << "</td><td><code>"
                 << vocabulary(token_entries, static_cast<std::uint32_t>(token), false)
                 << "</code></td><td>" << html_escaped(token_unit(token)) << "</td><td>"
                 << vocabulary(token_entries, static_cast<std::uint32_t>(token), true)
                 << "</td></tr>\n";
        page << "</table>\n";
    }
    if (!facts.codes.empty()) {
        page << "<p>Calculator code evaluated:";
        for (const std::string& code : facts.codes)
            page << " <code>" << html_escaped(code) << "</code>";
        page << "</p>\n";
    }

    // Events and click areas.
    page << "<h2 id=\"events\">Events sent</h2>\n";
    if (facts.events.empty()) {
        page << "<p>Sends no event.</p>\n";
    } else {
        page << "<table><tr><th>id</th><th>name</th><th>what it does</th><th>values seen</th>"
                "<th>sent by</th></tr>\n";
        for (const auto& [id, event] : facts.events) {
            page << "<tr><td>" << hex(id) << "</td><td><code>"
                 << vocabulary(event_entries, id, false) << "</code></td><td>"
                 << vocabulary(event_entries, id, true) << "</td><td>";
            std::size_t shown = 0;
            for (std::uint32_t value : event.values) {
                if (shown++ == 8) {
                    page << " ...";
                    break;
                }
                page << (shown > 1 ? ", " : "") << value;
            }
            page << "</td><td>";
            bool first = true;
            for (const EventSource& source : event.sources) {
                page << (first ? "" : "; ") << source_text(source);
                first = false;
            }
            page << "</td></tr>\n";
        }
        page << "</table>\n";
    }
    page << "<h2 id=\"areas\">Click areas</h2>\n";
    if (facts.areas.empty()) {
        page << "<p>No click area.</p>\n";
    } else {
        if (facts.areas_picture.width() > 0) {
            picture(facts.areas_picture, pictures, "areas.png", notes);
            page << "<figure><img src=\"" << stem << "/areas.png\" alt=\"the click areas of "
                 << html_escaped(facts.name) << "\"><figcaption>Click areas outlined in cyan with "
                 << "their cursor numbers, tooltip groups dashed in yellow, over the first state."
                 << "</figcaption></figure>\n";
        }
        page << "<table><tr><th>area</th><th>box (pixels)</th><th>cursor</th><th>flags</th>"
                "<th>sends</th></tr>\n";
        for (const AreaFact& area : facts.areas) {
            page << "<tr><td>" << area.number << "</td><td>" << box_text(area.box) << "</td><td>"
                 << area.cursor << " " << render::cursor_name(area.cursor) << "</td><td>"
                 << flag_names(area.flags) << "</td><td>";
            bool first = true;
            for (const auto& [id, event] : facts.events)
                for (const EventSource& source : event.sources)
                    if (source.area == area.number) {
                        page << (first ? "" : ", ") << "<code>" << html_escaped(shown_event(id))
                             << "</code>" << (source.button == ClickFlag::right ? " (right)" : "");
                        first = false;
                    }
            page << "</td></tr>\n";
        }
        page << "</table>\n";
    }

    // Failures.
    page << "<h2 id=\"failures\">Failure keys</h2>\n";
    if (facts.failures.empty()) {
        page << "<p>Lists no failure.</p>\n";
    } else {
        page << "<table class=\"failures\"><tr><th>key</th><th>name</th><th>action</th>"
                "<th>elements it acts on</th></tr>\n";
        // One row a key: each action it takes, with the elements that take it.
        std::map<std::int32_t, std::map<std::int32_t, std::vector<int>>> keys;
        for (const FailureFact& failure : facts.failures)
            keys[failure.key][failure.action].push_back(failure.element);
        for (const auto& [key, actions] : keys) {
            page << "<tr class=\"failure\"><td>" << key << "</td><td><code>"
                 << vocabulary(failure_key_entries, static_cast<std::uint32_t>(key), false)
                 << "</code></td><td>";
            bool first = true;
            for (const auto& [action, elements] : actions) {
                page << (first ? "" : "<br>") << action_name(action);
                first = false;
            }
            page << "</td><td>";
            first = true;
            for (const auto& [action, elements] : actions) {
                page << (first ? "" : "<br>") << element_list(elements);
                first = false;
            }
            page << "</td></tr>\n";
        }
        page << "</table>\n";
    }

    // Scales.
    page << "<h2 id=\"scales\">Scales</h2>\n";
    if (facts.plots.empty()) page << "<p>No needle or moving element.</p>\n";
    for (const ElementPlot& plot : facts.plots)
        page << "<figure class=\"scale\">" << svg_plot(plot) << "<figcaption>Element "
             << plot.element << ", " << html_escaped(plot.what) << ": "
             << html_escaped(plot.variable.empty() ? "its value" : plot.variable)
             << (!plot.worked_out   ? ""
                 : plot.in_its_unit ? " as the gauge works it out"
                                    : " as the gauge works it out, in a unit of its own")
             << (plot.unit.empty() || !plot.in_its_unit ? "" : ", in " + html_escaped(plot.unit))
             << (plot.in_its_unit ? cockpit_note(plot) : "") << ", against "
             << html_escaped(plot.quantity) << "; the orange ticks and dots are "
             << (plot.what == "needle"             ? "the table's entries"
                 : plot.what.starts_with("moving") ? "the ends of its range"
                                                   : "the values of the states")
             << (svg_axis_broken(plot) ? "; the axis is broken where no entry lies" : "")
             << ".</figcaption></figure>\n";
    page << "</body></html>\n";

    const std::string relative = "gauges/" + stem + ".html";
    write_output_file(folder / relative, page.str(), notes);
    return relative;
}

std::string index_page(const std::vector<GaugeFacts>& gauges,
                       const std::vector<std::string>& contact, bool night) {
    // The families in their order, "Other" last for a gauge none lists.
    std::vector<std::string> families(gauge_families().begin(), gauge_families().end());
    std::map<std::string, std::vector<std::size_t>> members;
    for (std::size_t g = 0; g < gauges.size(); ++g) {
        const std::string family(gauge_family(gauges[g].name));
        if (std::find(families.begin(), families.end(), family) == families.end())
            families.push_back(family);
        members[family].push_back(g);
    }

    std::ostringstream html;
    html << "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">\n"
         << "<title>Kestrel Instruments: gauge reference</title>\n"
         << style << "</head><body>\n<h1>Kestrel Instruments: the " << gauges.size()
         << " gauges of the catalogue" << (night ? ", at night" : "") << "</h1>\n"
         << "<p>Each gauge's page shows it at its characteristic states by day and by night, its "
            "size, its parameter keys, the host variables it reads, the events it sends and the "
            "click areas that send them, its tooltips, its failure keys and the scales of its "
            "needles and moving elements.</p>\n"
         << "<p><input id=\"filter\" type=\"search\" hidden placeholder=\"Filter: a name, a "
            "word of the description, a family\" aria-label=\"Filter the gauges\"></p>\n"
         << "<table id=\"gauges\">\n";
    for (const std::string& family : families) {
        auto found = members.find(family);
        if (found == members.end()) continue;
        html << "<tbody class=\"family\" data-family=\"" << html_escaped(family)
             << "\">\n<tr class=\"family\"><th colspan=\"9\">" << html_escaped(family) << " ("
             << found->second.size() << ")</th></tr>\n"
             << "<tr><th>#</th><th>gauge</th><th>what it is</th><th>width (mm)</th>"
                "<th>picture (pixels)</th><th>reads</th><th>sends</th><th>as placed</th>"
                "<th>states</th></tr>\n";
        for (std::size_t g : found->second) {
            const GaugeFacts& facts = gauges[g];
            const std::string stem = gauge_stem(facts);
            const int factor = thumbnail_factor(facts.picture_width, facts.picture_height);
            html << "<tr class=\"gauge\"><td>" << facts.number << "</td><td><a href=\"gauges/"
                 << stem << ".html\">" << html_escaped(facts.name)
                 << "</a></td><td class=\"description\">"
                 << html_escaped(gauge_description(facts.name)) << "</td><td>" << facts.width_mm
                 << "</td><td>" << facts.picture_width << " x " << facts.picture_height
                 << "</td><td>" << facts.tokens.size() << "</td><td>" << facts.events.size()
                 << "</td><td>"
                 << "<a href=\"gauges/" << stem << ".html\"><img class=\""
                 << (factor > 1 ? "thumb enlarged" : "thumb") << "\" src=\"gauges/" << stem
                 << (night ? "/1_night.png" : "/1_day.png") << "\" alt=\""
                 << html_escaped(facts.name) << "\"";
            if (factor > 1)
                html << " width=\"" << facts.picture_width * factor << "\" height=\""
                     << facts.picture_height * factor << "\" data-factor=\"" << factor << "\"";
            html << "></a></td><td><a href=\"" << contact[g] << "\">" << facts.states.size()
                 << "</a></td></tr>\n";
        }
        html << "</tbody>\n";
    }
    // The filter: a row shows when every word typed is in its text or its
    // family's name; a family shows while a row of it does.
    html << "</table>\n<script>\n"
            "(function () {\n"
            "  var box = document.getElementById('filter');\n"
            "  box.hidden = false;\n"
            "  box.addEventListener('input', function () {\n"
            "    var words = box.value.toLowerCase().split(/\\s+/).filter(Boolean);\n"
            "    document.querySelectorAll('tbody.family').forEach(function (family) {\n"
            "      var name = family.dataset.family.toLowerCase(), shown = 0;\n"
            "      family.querySelectorAll('tr.gauge').forEach(function (row) {\n"
            "        var text = name + ' ' + row.textContent.toLowerCase();\n"
            "        var match = words.every(function (w) { return text.indexOf(w) >= 0; });\n"
            "        row.hidden = !match;\n"
            "        if (match) shown++;\n"
            "      });\n"
            "      family.hidden = shown === 0;\n"
            "    });\n"
            "  });\n"
            "})();\n"
            "</script>\n</body></html>\n";
    return html.str();
}

}  // namespace kestrel::host::sheet
