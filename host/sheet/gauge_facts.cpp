#include "host/sheet/gauge_facts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <sstream>

#include "host/core/host.h"
#include "host/core/needle_angle.h"
#include "host/core/variables.h"
#include "host/core/vocabulary_names.h"
#include "host/panel/parameter_keys.h"
#include "host/render/area_overlay.h"
#include "host/render/bitmap_source.h"
#include "host/render/gauge_drawing.h"
#include "host/render/picture_drawing.h"
#include "host/scenario/scenario.h"
#include "host/sheet/gauge_states.h"
#include "kestrel/host_vocabulary.h"

namespace kestrel::host::sheet {
namespace {

// An odd count gives 160 equal steps with both ends of the range sampled.
constexpr int plot_samples = 161;
// Pictures smaller than this a side are shown larger, pixel for pixel.
constexpr int small_picture = 120;

// The longer side is scaled up to at least small_picture by a rounded-up division: 40 gives 159 /
// 40 = 3. An empty picture gives 1, which also keeps the division from a zero side.
int enlargement(int width, int height) {
    int side = std::max(width, height);
    return side <= 0 || side >= small_picture ? 1 : (small_picture + side - 1) / side;
}

// A gauge placed alone on a freshly loaded module, every read it makes told
// to the facts. What it plays goes to the host's audio capture, never to the
// machine's speakers.
struct Placement {
    // Capture and observers are set before the gauge is placed, so that the reads of its
    // installation and first update are recorded too. The observers hold a reference to facts,
    // which must outlive this placement.
    Placement(const std::string& module, const std::string& gauge_name, GaugeFacts& facts,
              std::optional<std::string> parameters = std::nullopt)
        : host(module) {
        host.capture_audio();
        host.observe_reads({
            .variable = [&facts](std::int32_t token) { facts.tokens.insert(token); },
            .calculator_code =
                [&facts](std::string_view code) {
                    facts.codes.emplace(code);
                    // The code's text is recorded in any case; a named value is added just when
                    // one can be made out in it.
                    if (auto name = calculator_code_value_name(code))
                        facts.named_values.emplace(*name);
                },
        });
        gauge = &host.place(gauge_name, std::move(parameters));
        host.update();
        // What installation sends (a toggle icon's a key).
        install_events = host.take_events();
    }
    // Taken out of the host after the first update, so they do not mix with the events of later
    // clicks.
    std::vector<SentEvent> install_events;
    Host host;
    // Points at the instance that host.place returned, so it is good for as long as host is.
    GaugeInstance* gauge = nullptr;
};

// Stands in for an unbounded area. The picture size in facts must be set before this is called,
// which study_gauge does at the first state.
Box whole_picture(const GaugeFacts& facts) {
    return {0, 0, facts.picture_width, facts.picture_height, false};
}

// A pixel of `box` where `wins` holds, the box's middle first; none when the
// area is covered everywhere.
template <typename Wins>
std::optional<Point> point_where(Box box, const Box& whole, Wins wins) {
    // An unbounded box has no extents of its own to search, so the whole picture is searched
    // instead.
    if (box.unbounded) box = whole;
    if (box.width <= 0 || box.height <= 0) return std::nullopt;
    if (wins(box.x + box.width / 2, box.y + box.height / 2))
        return Point{box.x + box.width / 2, box.y + box.height / 2};
    // Tries a grid from the top left corner, not each pixel: a box of 60 x 24 is tried at every
    // 5th column and 2nd row. The step is at least 1, so a box under 12 pixels a side still moves
    // on and the loops end.
    const int step_x = std::max(1, box.width / 12), step_y = std::max(1, box.height / 12);
    for (int y = box.y; y < box.y + box.height; y += step_y)
        for (int x = box.x; x < box.x + box.width; x += step_x)
            if (wins(x, y)) return Point{x, y};
    return std::nullopt;
}

// Where to click an area: its middle and a quarter of the way in from each
// side (a knob may step down on its left half and up on its right), each
// where the area wins.
std::vector<Point> click_points(const GaugeInstance& gauge, std::size_t child, std::uint32_t button,
                                const Box& whole) {
    // Areas are told apart by address: a point counts when child_at returns this very node, not
    // another one lying over it.
    const AreaNode* node = &gauge.areas.children[child];
    auto wins = [&](int x, int y) { return child_at(gauge.areas, x, y, button) == node; };
    std::vector<Point> points;
    if (auto middle = point_where(node->box, whole, wins)) points.push_back(*middle);
    const Box box = node->box.unbounded ? whole : node->box;
    // For a box of 100 x 40 at 0,0 the middle is 50,20 and these are 25,20, 75,20, 50,10 and
    // 50,30. In a tiny box some coincide, and the same pixel is then listed more than once. An
    // area that wins at none of them gives an empty list.
    const Point around[] = {{box.x + box.width / 4, box.y + box.height / 2},
                            {box.x + box.width * 3 / 4, box.y + box.height / 2},
                            {box.x + box.width / 2, box.y + box.height / 4},
                            {box.x + box.width / 2, box.y + box.height * 3 / 4}};
    for (const Point& at : around)
        if (wins(at.x, at.y)) points.push_back(at);
    return points;
}

// Events with the same id share one entry, made at the first of them, which collects the values
// sent and the sources that sent them.
void note_events(GaugeFacts& facts, const std::vector<SentEvent>& sent, EventSource source) {
    for (const SentEvent& event : sent) {
        EventFact& fact = facts.events[event.id];
        fact.values.insert(event.value);
        fact.sources.insert(source);
    }
}

// Numbers areas from 1 in list order, leaving 0 for no area. node must point into
// gauge.areas.children, since its number is its distance from the first child.
int area_number(const GaugeInstance& gauge, const AreaNode* node) {
    if (!node) return 0;
    return static_cast<int>(node - gauge.areas.children.data()) + 1;
}

std::string group_name(const AreaNode& group) {
    if (group.box.unbounded) return "whole gauge";
    std::ostringstream text;
    text << group.box.x << "," << group.box.y << " " << group.box.width << " x "
         << group.box.height;
    return text.str();
}

std::vector<Tooltip> tooltips(Host& host, const GaugeInstance& gauge, const Box& whole) {
    std::vector<Tooltip> found;
    for (const AreaNode& group : gauge.areas.groups) {
        // A group with neither a tooltip nor a text id has nothing to show.
        if (!group.tooltip && group.area->text_id == 0) continue;
        auto at = point_where(group.box, whole, [&](int x, int y) {
            return tooltip_group_at(gauge.areas, x, y) == &group;
        });
        // A group without a point of its own among those tried is left out, as the host could be
        // asked only where another group answers.
        if (!at) continue;
        if (auto text = host.tooltip(gauge.name, at->x, at->y))
            found.push_back({group_name(group), at->x, at->y, *text});
    }
    return found;
}

// Runs a state's lines one by one, telling the events each click and update
// sends to the facts; then its checks. Throws CaptionFailure naming the line
// that failed.
void take_state(Placement& placement, GaugeFacts& facts, const State& state, StateFacts& shot) {
    Host& host = placement.host;
    GaugeInstance& gauge = *placement.gauge;
    host.take_events();
    EventSource source{};
    auto run = [&](const std::string& line, bool is_check) {
        std::istringstream script(line);
        std::ostringstream errors;
        if (!run_scenario(script, "-", host, errors)) {
            std::string message = errors.str();
            if (message.starts_with("-:1: ")) message.erase(0, 5);
            while (!message.empty() && message.back() == '\n') message.pop_back();
            throw CaptionFailure("sheet: " + facts.name + ", state \"" + state.label +
                                 "\": " + (is_check ? "" : "step '" + line + "': ") + message);
        }
    };
    for (const std::string& line : shot.script) {
        if (line.starts_with("click ")) {
            int x = 0, y = 0;
            std::istringstream words(line.substr(6 + gauge.name.size()));
            char comma = 0;
            words >> x >> comma >> y;
            const std::uint32_t button =
                line.ends_with(" right") ? ClickFlag::right : ClickFlag::left;
            source = {area_number(gauge, child_at(gauge.areas, x, y, button)), button};
        }
        run(line, false);
        note_events(facts, host.take_events(), source);
    }
    for (const std::string& line : shot.checks) run(line, true);
}

// ---- The records

void read_failures(const GaugeInstance& gauge, GaugeFacts& facts) {
    // A table of failures ends at a record with neither key nor action; the limit of 64 bounds the
    // walk when no such record comes. An element without a table adds nothing.
    for (std::size_t e = 0; e < gauge.elements.size(); ++e) {
        const FailureRecord* record = gauge.elements[e].element->failures;
        for (int n = 0; record && n < 64 && (record->key || record->action); ++n, ++record)
            facts.failures.push_back({static_cast<int>(e) + 1, record->key, record->action});
    }
}

// Both ends are included: from 0 to 80 the values go up by 0.5, the first being 0 and the last 80.
std::vector<PlotPoint> sample(double low, double high, const auto& at) {
    std::vector<PlotPoint> curve;
    for (int i = 0; i < plot_samples; ++i) {
        double value = low + (high - low) * i / (plot_samples - 1);
        curve.push_back({value, at(value)});
    }
    return curve;
}

// A needle's curve: the same number of samples between each two entries of
// its table, in the order of their values, so that entries crowded at one
// end of a long table are drawn as finely as the rest.
std::vector<PlotPoint> sample_between(const NonlinearityEntry* table, int entries, const auto& at) {
    std::vector<double> values;
    for (int i = 0; i < entries; ++i)
        if (std::isfinite(table[i].value)) values.push_back(table[i].value);
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    if (values.size() < 2) {
        const double v = values.empty() ? 0 : values[0];
        return sample(v - 1, v + 1, at);
    }
    const int each = std::max(8, plot_samples / static_cast<int>(values.size() - 1));
    std::vector<PlotPoint> curve;
    for (std::size_t i = 0; i + 1 < values.size(); ++i)
        for (int k = 0; k < each; ++k) {
            const double v = values[i] + (values[i + 1] - values[i]) * k / each;
            curve.push_back({v, at(v)});
        }
    curve.push_back({values.back(), at(values.back())});
    return curve;
}

// The values an axis showed over the states, for the range of a plot, and
// beside each the value of the variable it reads.
struct Seen {
    double low = INFINITY, high = -INFINITY;
    std::vector<double> values;
    std::vector<std::pair<double, double>> readings;  // the variable's, the shown
    void add(double v) {
        if (!std::isfinite(v)) return;
        low = std::min(low, v);
        high = std::max(high, v);
        values.push_back(v);
    }
    void read(double variable, double shown) {
        if (std::isfinite(variable) && std::isfinite(shown)) readings.push_back({variable, shown});
    }
};

// Whether what a callback showed over the states is in its variable's unit:
// the same value where the variable kept one value; else a span of values
// shown between a quarter and four times the variable's. The radio
// altimeter's height less its 1.7 m above the ground, the altimeter's setting
// less 29.92 and the g-meter's memories are; pounds of fuel from a tank's
// level, a turn rate in 1/256ths shown in units, a trim's radians shown in
// degrees and the slip ball's travel, its position squared, are not.
bool in_variables_unit(const Seen& seen) {
    if (seen.readings.empty()) return false;
    double low = INFINITY, high = -INFINITY, shown_low = INFINITY, shown_high = -INFINITY;
    for (const auto& [variable, shown] : seen.readings) {
        low = std::min(low, variable), high = std::max(high, variable);
        shown_low = std::min(shown_low, shown), shown_high = std::max(shown_high, shown);
    }
    if (!(high > low)) {
        const double v = seen.readings.front().first, shown = seen.readings.front().second;
        return shown_high == shown_low && std::abs(shown - v) <= 1e-9 * std::max(1.0, std::abs(v));
    }
    const double ratio = (shown_high - shown_low) / (high - low);
    return ratio >= 0.25 && ratio <= 4;
}

// The x axis of a plot: the variable the element reads and its unit.
void name_value(ElementPlot& plot, const HostVariable& source, bool worked_out, const Seen& seen) {
    plot.token = source.token;
    plot.worked_out = worked_out;
    plot.in_its_unit = !worked_out || in_variables_unit(seen);
    if (source.token == 0) return;
    const VocabularyEntry* entry =
        find_entry(token_entries, static_cast<std::uint32_t>(source.token));
    plot.variable = entry ? std::string(entry->name) : shown_token(source.token);
    if (const TokenUnit* unit = entry ? find_unit(entry->unit) : nullptr)
        plot.unit = std::string(unit->words);
}

// Gives a range without width some room, so 5 to 5 becomes 4 to 6. A range that already has width
// is left alone.
void widen(double& low, double& high) {
    if (!(high > low)) {
        low -= 1;
        high += 1;
    }
}

// The extents of a bitmap, 0 when the module lacks it.
std::pair<int, int> extents(render::BitmapSource& bitmaps, std::int32_t id) {
    const Bitmap* bitmap = bitmaps.find(id);
    return bitmap ? std::pair{bitmap->info.width, bitmap->info.height} : std::pair{0, 0};
}

void read_plots(const GaugeInstance& gauge, render::BitmapSource& bitmaps,
                const std::map<std::pair<int, int>, Seen>& seen, GaugeFacts& facts) {
    for (std::size_t e = 0; e < gauge.elements.size(); ++e) {
        Element* element = gauge.elements[e].element;
        const int number = static_cast<int>(e) + 1;
        auto seen_of = [&](int axis) {
            auto found = seen.find({number, axis});
            return found == seen.end() ? Seen{} : found->second;
        };
        if (element->kind == ElementKind::needle) {
            auto* needle = reinterpret_cast<NeedleElement*>(element);
            if (!needle->table || needle->table_entries <= 0) continue;
            const int entries = std::min(needle->table_entries, 256);
            double low = INFINITY, high = -INFINITY;
            for (int i = 0; i < entries; ++i) {
                low = std::min(low, needle->table[i].value);
                high = std::max(high, needle->table[i].value);
            }
            if (!std::isfinite(low) || !std::isfinite(high)) continue;
            widen(low, high);
            auto angle = [&](double v) {
                return needle_angle(element->position, needle->table, entries, v);
            };
            ElementPlot plot{number,
                             "needle",
                             "angle (degrees clockwise from three o'clock)",
                             sample_between(needle->table, entries, angle),
                             {}};
            name_value(plot, needle->source, needle->callback != nullptr, seen_of(3));
            for (int i = 0; i < entries; ++i)
                plot.points.push_back({needle->table[i].value, angle(needle->table[i].value)});
            facts.plots.push_back(std::move(plot));
        } else if (element->kind == ElementKind::moving_image) {
            auto* moving = reinterpret_cast<MovingImageElement*>(element);
            auto [strip_w, strip_h] = extents(bitmaps, element->bitmap);
            auto [window_w, window_h] = extents(bitmaps, element->bitmap + 1);
            const RangedAxis* axes[] = {&moving->x, &moving->y};
            const int travel[] = {strip_w - window_w, strip_h - window_h};
            for (int a = 0; a < 2; ++a) {
                const RangedAxis& axis = *axes[a];
                if (!(axis.minimum != axis.maximum) || !std::isfinite(axis.minimum) ||
                    !std::isfinite(axis.maximum))
                    continue;
                double low = std::min(axis.minimum, axis.maximum);
                double high = std::max(axis.minimum, axis.maximum);
                const double margin = (high - low) / 10;
                auto offset = [&](double v) {
                    return std::clamp((v - axis.minimum) / (axis.maximum - axis.minimum), 0.0,
                                      1.0) *
                           travel[a];
                };
                ElementPlot plot{number,
                                 a == 0 ? "moving image, x" : "moving image, y",
                                 "offset (pixels)",
                                 sample(low - margin, high + margin, offset),
                                 {}};
                plot.points = {{axis.minimum, offset(axis.minimum)},
                               {axis.maximum, offset(axis.maximum)}};
                name_value(plot, axis.source, axis.callback != nullptr, seen_of(a));
                facts.plots.push_back(std::move(plot));
            }
        } else if (element->kind == ElementKind::slider || element->kind == ElementKind::sprite) {
            const bool slider = element->kind == ElementKind::slider;
            const ScaledAxis* axes[3];
            if (slider) {
                auto* s = reinterpret_cast<SliderElement*>(element);
                axes[0] = &s->x, axes[1] = &s->y, axes[2] = nullptr;
            } else {
                auto* s = reinterpret_cast<SpriteElement*>(element);
                axes[0] = &s->x, axes[1] = &s->y, axes[2] = &s->rotation;
            }
            static const char* const names[] = {"x", "y", "rotation"};
            for (int a = 0; a < 3; ++a) {
                const ScaledAxis* axis = axes[a];
                if (!axis || axis->scale == 0 || !std::isfinite(axis->scale) ||
                    (axis->source.token == 0 && !axis->callback))
                    continue;
                Seen shown = seen_of(a);
                double low = shown.low, high = shown.high;
                if (!std::isfinite(low)) low = high = 0;
                widen(low, high);
                const double margin = (high - low) / 10;
                const double scale = axis->scale;
                auto offset = [scale](double v) { return v * scale; };
                ElementPlot plot{number,
                                 std::string(slider ? "slider, " : "sprite, ") + names[a],
                                 a == 2 ? "rotation (degrees)" : "offset (pixels)",
                                 sample(low - margin, high + margin, offset),
                                 {}};
                for (double v : shown.values) plot.points.push_back({v, offset(v)});
                name_value(plot, axis->source, axis->callback != nullptr, seen_of(a));
                facts.plots.push_back(std::move(plot));
            }
        }
    }
}

// The sources of an element's axes: x, y and rotation, then a needle's.
std::array<const HostVariable*, 4> axis_sources(Element* element) {
    switch (element->kind) {
    case ElementKind::needle:
        return {nullptr, nullptr, nullptr, &reinterpret_cast<NeedleElement*>(element)->source};
    case ElementKind::slider: {
        auto* slider = reinterpret_cast<SliderElement*>(element);
        return {&slider->x.source, &slider->y.source, nullptr, nullptr};
    }
    case ElementKind::sprite: {
        auto* sprite = reinterpret_cast<SpriteElement*>(element);
        return {&sprite->x.source, &sprite->y.source, &sprite->rotation.source, nullptr};
    }
    case ElementKind::moving_image: {
        auto* moving = reinterpret_cast<MovingImageElement*>(element);
        return {&moving->x.source, &moving->y.source, nullptr, nullptr};
    }
    default:
        return {};
    }
}

// What each axis shows at a state, and beside it the value of its variable
// (axes 0 to 2: x, y, rotation; 3: a needle).
void remember_axes(const GaugeInstance& gauge, std::map<std::pair<int, int>, Seen>& seen) {
    for (std::size_t e = 0; e < gauge.elements.size(); ++e) {
        const ElementDisplay& display = gauge.elements[e];
        const int number = static_cast<int>(e) + 1;
        const AxisDisplay* axes[] = {&display.x, &display.y, &display.rotation};
        const std::array<const HostVariable*, 4> sources = axis_sources(display.element);
        for (int a = 0; a < 3; ++a)
            if (axes[a]->driven) {
                seen[{number, a}].add(axes[a]->value);
                if (sources[a]) seen[{number, a}].read(sources[a]->current_value, axes[a]->value);
            }
        if (sources[3] && display.computed)
            seen[{number, 3}].read(sources[3]->current_value, display.value);
    }
}

// Clicks every area of the placement in list order, with each button it
// takes, at each of its click points, `rounds` times, telling the events to
// the facts.
void click_every_area(Placement& placement, GaugeFacts& facts, int rounds) {
    // Both the picture size and the list of areas come from facts, so the first state must have
    // been read before this is called.
    const Box whole = whole_picture(facts);
    for (int round = 0; round < rounds; ++round)
        for (const AreaFact& area : facts.areas)
            for (std::uint32_t button : {ClickFlag::left, ClickFlag::right}) {
                if ((area.flags & button) == 0) continue;
                const std::size_t c = static_cast<std::size_t>(area.number - 1);
                // The points are found anew for each area and button, on the gauge as the clicks
                // before have left it.
                for (const Point& at : click_points(*placement.gauge, c, button, whole)) {
                    // Whatever is waiting belongs to something earlier and must not be credited to
                    // this click.
                    placement.host.take_events();
                    placement.host.click(placement.gauge->name, at.x, at.y, button);
                    // The update comes before the events are taken, so that what the gauge sends
                    // while updating is credited to the click as well.
                    placement.host.update(2);
                    note_events(facts, placement.host.take_events(), {area.number, button});
                }
            }
}

render::Image areas_picture(const render::Image& picture, const GaugeInstance& gauge,
                            render::FontLibrary& fonts) {
    const int scale = enlargement(picture.width(), picture.height());
    const std::set<std::int32_t> cursors = render::area_cursors({&gauge});
    // The key below the picture takes 12 pixels a line: with 3 cursors that is 5 lines and 6
    // pixels more, 66 in all. A 50 x 40 picture at scale 3 then needs a canvas of 180 x 190, the
    // width raised from 150 to give the key room.
    const int key_height = (2 + static_cast<int>(cursors.size())) * 12 + 6;
    const int width = std::max(picture.width() * scale, 180);
    render::Image canvas(width, picture.height() * scale + key_height + 4, {58, 60, 64, 255});
    render::lay_over(canvas, picture, 0, 0, scale);
    // Gets the enlarged rectangle together with the picture's own size, so that the outlines can
    // be scaled to match the enlarged pixels.
    render::draw_areas(canvas, gauge, {0, 0, picture.width() * scale, picture.height() * scale},
                       picture.width(), picture.height(), fonts);
    render::draw_area_legend(canvas, cursors, fonts);
    return canvas;
}

}  // namespace

GaugeFacts study_gauge(const std::string& module, const std::string& name, int number,
                       render::FontLibrary* fonts) {
    return study_gauge(module, name, number, fonts, gauge_states(name));
}

GaugeFacts study_gauge(const std::string& module, const std::string& name, int number,
                       render::FontLibrary* fonts, const std::vector<State>& states) {
    // states should hold at least one state: the size, areas and failures are read at the first
    // one, and without areas nothing is clicked.
    GaugeFacts facts;
    facts.name = name;
    facts.number = number;
    std::map<std::pair<int, int>, Seen> seen;
    for (std::size_t s = 0; s < states.size(); ++s) {
        StateFacts shot;
        shot.label = states[s].label;
        // The instance is the first of its gauge on a fresh host: named as the gauge.
        shot.script = state_script(name, states[s], name);
        shot.checks = state_checks(name, states[s], name);
        // A new placement for each state, so that no state starts from what the scripts or clicks
        // of another left behind.
        Placement placement(module, name, facts);
        GaugeInstance& gauge = *placement.gauge;
        render::ModuleBitmaps bitmaps(placement.host.module().resource_handle(),
                                      placement.host.module().path());
        if (s == 0) {
            facts.width_mm = gauge.header->default_width_mm;
            render::PictureSize size = render::gauge_picture_size(gauge, bitmaps);
            facts.picture_width = size.width;
            facts.picture_height = size.height;
            for (std::size_t c = 0; c < gauge.areas.children.size(); ++c) {
                const AreaNode& child = gauge.areas.children[c];
                facts.areas.push_back({static_cast<int>(c) + 1, child.box, child.area->cursor,
                                       child.area->click_flags,
                                       (child.area->click_flags & ClickFlag::left) != 0,
                                       (child.area->click_flags & ClickFlag::right) != 0});
            }
            read_failures(gauge, facts);
            // Credited to area 0 and no button, since no click caused them.
            note_events(facts, placement.install_events, {});
        }
        // The script and checks come first; axes, tooltips and pictures then all describe the
        // state that was checked.
        take_state(placement, facts, states[s], shot);
        remember_axes(gauge, seen);
        shot.tooltips = tooltips(placement.host, gauge, whole_picture(facts));
        // Without fonts no picture is drawn, but the other facts are still gathered.
        if (fonts) {
            shot.day = render::draw_gauge(gauge, bitmaps, *fonts, {.night = false});
            shot.night = render::draw_gauge(gauge, bitmaps, *fonts, {.night = true});
            if (s == 0) facts.areas_picture = areas_picture(shot.day, gauge, *fonts);
        }
        // Waits for the last state, when seen is complete, and runs while this placement still
        // holds the element records it reads.
        if (s + 1 == states.size()) read_plots(gauge, bitmaps, seen, facts);
        facts.states.push_back(std::move(shot));
        // What the areas send at this state (a knob that steps down only
        // above the bottom of its band).
        click_every_area(placement, facts, 1);
    }

    // What every click area sends: after each state above; then on a fresh
    // placement, each clicked in list order and all of them again, for the
    // areas that act only once another has (a cover opened over a switch).
    // A gauge that reads a parameter text is also placed with each of the
    // texts that use its keys.
    std::vector<std::optional<std::string>> texts{std::nullopt};
    // The list starts with no text at all, so the plain placement comes before those with
    // parameters.
    for (const char* text : parameter_texts(name)) texts.emplace_back(text);
    for (const std::optional<std::string>& text : texts) {
        // A gauge without areas has nothing to click, so its plain placement is passed over. One
        // with a parameter text is still placed, as installing and updating it may bring out other
        // reads and events.
        if (facts.areas.empty() && !text) continue;
        Placement placement(module, name, facts, text);
        note_events(facts, placement.install_events, {});
        // Two rounds let an area early in the list act on what a later one changed in the first
        // round.
        click_every_area(placement, facts, 2);
    }
    return facts;
}

}  // namespace kestrel::host::sheet
