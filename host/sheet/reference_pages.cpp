#include "host/sheet/reference_pages.h"

#include <iomanip>
#include <sstream>

#include "host/core/output_file.h"
#include "host/core/text_file.h"
#include "host/core/vocabulary_names.h"
#include "host/panel/parameter_keys.h"
#include "host/render/area_overlay.h"
#include "host/render/png_file.h"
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
    "img.thumb{max-height:72px;max-width:160px}code{color:#ffd27f}"
    "h2{margin-top:22px;border-bottom:1px solid #555}</style>\n";

std::string hex(std::uint32_t value) {
    std::ostringstream text;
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
    if (source.area == 0) return "update cycle";
    return "area " + std::to_string(source.area) +
           (source.button == ClickFlag::right ? ", right" : ", left");
}

std::string box_text(const Box& box) {
    if (box.unbounded) return "whole gauge";
    return std::to_string(box.x) + "," + std::to_string(box.y) + " " + std::to_string(box.width) +
           " x " + std::to_string(box.height);
}

std::string vocabulary(std::span<const VocabularyEntry> list, std::uint32_t number, bool meaning) {
    const VocabularyEntry* entry = find_entry(list, number);
    if (!entry) return "-";
    return html_escaped(std::string(meaning ? entry->meaning : entry->name));
}

void picture(const render::Image& image, const fs::path& folder, const std::string& file,
             std::ostream* notes) {
    if (image.width() > 0) write_picture(image, folder / file, notes);
}

}  // namespace

std::string gauge_stem(const GaugeFacts& facts) {
    std::ostringstream stem;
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
            page << "<img src=\"" << stem << '/' << day << "\" alt=\"" << html_escaped(state.label)
                 << ", by day\"><img src=\"" << stem << '/' << night << "\" alt=\""
                 << html_escaped(state.label) << ", by night\">";
        page << "</div><figcaption><b>" << html_escaped(state.label) << "</b>";
        if (!state.tooltips.empty()) {
            page << "<br>Tooltip";
            for (const Tooltip& tip : state.tooltips)
                page << (tip.group == "whole gauge" ? " " : " (" + tip.group + ") ") << "&ldquo;"
                     << html_escaped(tip.text) << "&rdquo;";
        }
        if (!state.checks.empty()) {
            page << "<br><small>Checked:";
            for (const std::string& check : state.checks)
                page << "<br><code>" << html_escaped(check) << "</code>";
            page << "</small>";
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
        page << "<table><tr><th>key</th><th>name</th><th>action</th><th>element</th></tr>\n";
        for (const FailureFact& failure : facts.failures)
            page << "<tr><td>" << failure.key << "</td><td><code>"
                 << vocabulary(failure_key_entries, static_cast<std::uint32_t>(failure.key), false)
                 << "</code></td><td>" << action_name(failure.action) << "</td><td>"
                 << failure.element << "</td></tr>\n";
        page << "</table>\n";
    }

    // Scales.
    page << "<h2 id=\"scales\">Scales</h2>\n";
    if (facts.plots.empty()) page << "<p>No needle or moving element.</p>\n";
    for (const ElementPlot& plot : facts.plots)
        page << "<figure class=\"scale\">" << svg_plot(plot) << "<figcaption>Element "
             << plot.element << ", " << html_escaped(plot.what) << ": value against "
             << html_escaped(plot.quantity) << "; the dots are "
             << (plot.what == "needle"             ? "the table's entries"
                 : plot.what.starts_with("moving") ? "the ends of its range"
                                                   : "the values of the states")
             << ".</figcaption></figure>\n";
    page << "</body></html>\n";

    const std::string relative = "gauges/" + stem + ".html";
    write_output_file(folder / relative, page.str(), notes);
    return relative;
}

std::string index_page(const std::vector<GaugeFacts>& gauges,
                       const std::vector<std::string>& contact, bool night) {
    std::ostringstream html;
    html << "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">\n"
         << "<title>Kestrel Instruments: gauge reference</title>\n"
         << style << "</head><body>\n<h1>Kestrel Instruments: the " << gauges.size()
         << " gauges of the catalogue" << (night ? ", at night" : "") << "</h1>\n"
         << "<p>Each gauge's page shows it at its characteristic states by day and by night, its "
            "size, its parameter keys, the host variables it reads, the events it sends and the "
            "click areas that send them, its tooltips, its failure keys and the scales of its "
            "needles and moving elements.</p>\n"
         << "<table><tr><th>#</th><th>gauge</th><th>width (mm)</th><th>picture (pixels)</th>"
            "<th>reads</th><th>sends</th><th>as placed</th><th>states</th></tr>\n";
    for (std::size_t g = 0; g < gauges.size(); ++g) {
        const GaugeFacts& facts = gauges[g];
        const std::string stem = gauge_stem(facts);
        html << "<tr><td>" << facts.number << "</td><td><a href=\"gauges/" << stem << ".html\">"
             << html_escaped(facts.name) << "</a></td><td>" << facts.width_mm << "</td><td>"
             << facts.picture_width << " x " << facts.picture_height << "</td><td>"
             << facts.tokens.size() << "</td><td>" << facts.events.size() << "</td><td>"
             << "<a href=\"gauges/" << stem << ".html\"><img class=\"thumb\" src=\"gauges/" << stem
             << (night ? "/1_night.png" : "/1_day.png") << "\" alt=\"" << html_escaped(facts.name)
             << "\"></a></td><td><a href=\"" << contact[g] << "\">" << facts.states.size()
             << "</a></td></tr>\n";
    }
    html << "</table>\n</body></html>\n";
    return html.str();
}

}  // namespace kestrel::host::sheet
