// The live panel's session: the update cycle, the pictures, sounds, values
// and events that go to the page, and the page's messages.
#include "host/live/live_session.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>

#include "host/core/cockpit_units.h"
#include "host/core/host_error.h"
#include "host/core/vocabulary_names.h"
#include "host/live/session_internals.h"
#include "host/panel/panel_reload.h"
#include "host/render/png_file.h"
#include "host/scenario/actions.h"
#include "host/scenario/scenario_recorder.h"
#include "host/scenario/scenario_words.h"
#include "kestrel/host_vocabulary.h"

namespace kestrel::host::live {

using nlohmann::json;

namespace {

constexpr int values_every_ticks = 3;  // variable values and tooltips: 6 a second
constexpr int panel_check_ticks = 9;   // the panel file looked at twice a second
// Only the newest events up to this number go into one message; a longer burst loses its oldest
// ones for the page.
constexpr std::size_t events_per_message = 200;
constexpr std::size_t events_kept = 4096;  // the host's event log is forgotten past this

void put_int(std::string& bytes, std::int32_t value) {
    const auto word = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<char>((word >> shift) & 0xFF));
}

Outgoing text(json message, int page = -1) {
    return {.kind = Outgoing::Kind::text,
            .data = message.dump(-1, ' ', false, json::error_handler_t::replace),
            .gauge = -1,
            .page = page};
}

// A picture message: its kind ('P' replaces the page's pixels of the
// rectangle; 'D' is drawn over them, its see-through pixels leaving them as
// they are), the rectangle's place on the canvas and size, then a PNG of
// `rect` of `picture`. `at_x`, `at_y` place it elsewhere than `rect` does.
Outgoing picture(const render::Image& picture, render::CanvasRect rect, int gauge, char kind = 'P',
                 std::optional<int> at_x = {}, std::optional<int> at_y = {}) {
    std::string bytes;
    bytes.push_back(kind);
    const int x = std::max(rect.x, 0), y = std::max(rect.y, 0);
    const int width = std::min(rect.x + rect.width, picture.width()) - x;
    const int height = std::min(rect.y + rect.height, picture.height()) - y;
    put_int(bytes, at_x.value_or(x));
    put_int(bytes, at_y.value_or(y));
    put_int(bytes, width);
    put_int(bytes, height);
    bytes += render::encode_png(picture, x, y, width, height);
    return {.kind = Outgoing::Kind::picture, .data = std::move(bytes), .gauge = gauge};
}

// The changed pixels of `part` alone, the others see-through, when that is
// the smaller picture to send: every changed pixel opaque (drawn over the
// page's, it replaces it) and at most half of the rectangle changed (a
// needle's sweep changes the pixels along its edges, a small share of the
// slim rectangles about it; see-through pixels pack to almost nothing).
std::optional<render::Image> overlay(const render::Image& now, const render::Image& was,
                                     render::CanvasRect part) {
    long long changed = 0;
    for (int y = part.y; y < part.y + part.height; ++y)
        for (int x = part.x; x < part.x + part.width; ++x) {
            const render::Rgba& pixel = now.at(x, y);
            if (pixel == was.at(x, y)) continue;
            if (pixel.a != 255) return std::nullopt;
            ++changed;
        }
    if (changed * 2 > static_cast<long long>(part.width) * part.height) return std::nullopt;
    render::Image over(part.width, part.height);
    for (int y = 0; y < part.height; ++y)
        for (int x = 0; x < part.width; ++x) {
            const render::Rgba& pixel = now.at(part.x + x, part.y + y);
            if (!(pixel == was.at(part.x + x, part.y + y))) over.at(x, y) = pixel;
        }
    return over;
}

// A gauge's changed pixels are looked for in bands of this many rows; two
// bands' rectangles go as one while it is at most this many pixels larger.
constexpr int band_rows = 16;
constexpr long long merge_slack = 512;

// The mix between two frames is silence: no sample louder than this (of
// 32767), about -66 dB, goes out.
constexpr int silence_level = 16;

bool silent(const AudioCapture& audio, std::size_t from, std::size_t to) {
    for (std::size_t frame = from; frame < to; ++frame)
        for (int channel = 0; channel < AudioCapture::channels; ++channel) {
            const int sample = audio.sample(frame, channel);
            if (sample > silence_level || sample < -silence_level) return false;
        }
    return true;
}

// Falls back to the decimal number for a token the vocabulary does not list, so a variable read by
// an unknown token still gets a name on the page.
std::string token_name(std::int32_t token) {
    if (const VocabularyEntry* entry = find_entry(token_entries, static_cast<std::uint32_t>(token)))
        return std::string(entry->name);
    return std::to_string(token);
}

// The unit of a token, as its vocabulary row gives it; empty for a token the
// vocabulary does not name.
std::string unit_of(std::int32_t token) {
    const VocabularyEntry* entry = find_entry(token_entries, static_cast<std::uint32_t>(token));
    return entry ? std::string(entry->unit) : std::string();
}

const char* form_name(CockpitForm form) {
    switch (form) {
    case CockpitForm::com_mhz:
        return "com";
    case CockpitForm::nav_mhz:
        return "nav";
    case CockpitForm::adf_khz:
        return "adf";
    case CockpitForm::transponder:
        return "transponder";
    case CockpitForm::linear:
        break;
    }
    return "linear";
}

// How the page reads a host value in its cockpit unit, as the host does
// (host/core/cockpit_units.h): the values that follow come in host units.
json cockpit_of(const CockpitUnit& unit) {
    return {{"unit", unit.unit},     {"form", form_name(unit.form)}, {"scale", unit.scale},
            {"offset", unit.offset}, {"decimals", unit.decimals},    {"step", unit.step}};
}

// A message without a button means the left one, while a button with any other content gives
// nothing, which the caller turns into a refusal instead of a wrong click.
std::optional<std::uint32_t> button_flag(const json& message) {
    if (!message.contains("button")) return ClickFlag::left;
    const json& button = message["button"];
    if (button == "left") return ClickFlag::left;
    if (button == "right") return ClickFlag::right;
    return std::nullopt;
}

bool same_rect(const std::optional<render::CanvasRect>& a,
               const std::optional<render::CanvasRect>& b) {
    if (!a || !b) return !a && !b;
    return a->x == b->x && a->y == b->y && a->width == b->width && a->height == b->height;
}

// Whether the windows lie elsewhere, or others show.
bool windows_moved(const render::PanelGeometry& before, const render::PanelGeometry& after) {
    if (before.windows.size() != after.windows.size()) return true;
    for (std::size_t i = 0; i < before.windows.size(); ++i)
        if (!same_rect(before.windows[i], after.windows[i])) return true;
    return false;
}

json diagnostic_lines(const std::vector<PanelDiagnostic>& diagnostics) {
    json lines = json::array();
    for (const PanelDiagnostic& diagnostic : diagnostics) lines.push_back(diagnostic.text());
    return lines;
}

// Gives nothing for a missing field, a field of another type and a number that is not finite, so
// callers can go on to compare and convert the result without testing for these again.
std::optional<double> number_field(const json& message, const char* name) {
    auto found = message.find(name);
    if (found == message.end() || !found->is_number()) return std::nullopt;
    const double value = found->get<double>();
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace

// A button held down on the panel.
struct LiveSession::Press {
    // The page that pressed. Only its own moves, release or leaving act on this press; other
    // pages' messages are ignored.
    int page = -1;
    std::string instance;
    // Position in layout_.gauges and in the geometry's lists alike. It holds only for the present
    // layout, which is why a reload ends the press before it replaces the layout.
    std::size_t index = 0;
    // In the gauge's background pixels, not in canvas pixels.
    Point start{};
    std::uint32_t button = ClickFlag::left;
    // A press is a drag, a hold or neither, never both: on_press sets one of the two flags in
    // separate branches. The flag decides what a move does and what end_press writes into a
    // recording.
    bool drags = false;
    bool holds = false;
    std::uint64_t pressed_at = 0;  // cycles_run_ when pressed
    // Consecutive equal points are left out, so a pointer resting on one pixel adds nothing.
    std::vector<Point> points;     // a drag's, from the press on
};

// Exists only while recording, so a null recording_ is the test for it throughout. Each recorded
// action is preceded by the update cycles that passed since the one before it, which flush_waits
// works out from waited_from.
struct LiveSession::Recording {
    ScenarioRecorder recorder;
    std::uint64_t waited_from = 0;  // cycles_run_ at the last action recorded
};

LiveSession::LiveSession(const SessionOptions& options)
    : options_(options), panel_path_(options.panel) {
    std::error_code ignored;
    panel_time_ = std::filesystem::last_write_time(panel_path_, ignored);
    if (options_.edit) editing_ = std::make_unique<Editing>();
    start(options.simulate);
}

LiveSession::~LiveSession() { stop(); }

void LiveSession::start(bool simulate) {
    host_ = std::make_unique<Host>(options_.module);
    if (options_.audio) host_->capture_audio(cycles_per_second);
    // A restart (a recording's) places the edits, not the file.
    layout_ = load_panel(editing_ && editing_->dirty() ? edited_config() : file_config(), *host_);
    for (const std::string& name : options_.screen.windows)
        if (!layout_.named_window(name))
            throw HostError(panel_path_.string() + ": the panel has no window '" + name +
                            "' (name one by its ident, title, section or number)");
    window_choices_.clear();
    windows_visible_.clear();
    layout_.screen = options_.screen;
    bitmaps_ = std::make_unique<render::ModuleBitmaps>(host_->module().resource_handle(),
                                                       host_->module().path());
    fonts_ = std::make_unique<render::FontLibrary>();
    renderer_ = std::make_unique<render::PanelRenderer>(*bitmaps_, *fonts_);
    host_->observe_reads({.variable =
                              [this](std::int32_t token) {
                                  if (tokens_read_.insert(token).second) variables_due_ = true;
                                  note_read(token);
                              },
                          .calculator_code =
                              [this](std::string_view code) {
                                  auto name = calculator_code_value_name(code);
                                  if (name && !values_read_.contains(*name)) {
                                      values_read_.emplace(*name);
                                      variables_due_ = true;
                                  }
                                  if (name) note_read(std::string_view(*name));
                              }});
    aircraft_ = std::make_unique<aircraft::Aircraft>();
    simulate_ = simulate;
    if (simulate) {
        aircraft_->attach(*host_);
        host_->set_simulation(aircraft_.get());
    }
    audio_sent_ = host_->audio() ? host_->audio()->frames() : 0;
    events_sent_ = 0;
    events_noted_ = 0;
    last_reader_ = nullptr;  // instances of another host may lie where these lay
    gauge_events_.clear();
    values_sent_.clear();
    named_sent_.clear();
    drawn_changes_.clear();
    hovers_.clear();
    press_.reset();
    page_tokens_.clear();
    page_names_.clear();
    geometry_known_ = false;
    whole_due_ = layout_due_ = state_due_ = true;
    learn_panel();
    run_update();
}

// Takes things down in reverse order of dependence: the renderer before the bitmaps it draws from,
// the bitmaps before the host whose module they read, and the aircraft while the host it detaches
// from still exists. Clearing the simulation first leaves the host no pointer to a destroyed
// aircraft. It also works when no host was made.
void LiveSession::stop() {
    press_.reset();
    renderer_.reset();
    bitmaps_.reset();
    if (host_) {
        host_->set_simulation(nullptr);
        host_->observe_reads({});
    }
    aircraft_.reset();  // detaches itself
    host_.reset();
}

void LiveSession::learn_panel() {
    failure_keys_.clear();
    token_ranges_.clear();
    for (const auto& gauge : host_->instances()) {
        for (const ElementDisplay& display : gauge->elements) {
            const Element* element = display.element;
            if (!element) continue;
            for (const FailureRecord* failure = element->failures; failure && failure->key != 0;
                 ++failure)
                failure_keys_.insert(failure->key);
            if (element->kind != ElementKind::needle) continue;
            const auto* needle = reinterpret_cast<const NeedleElement*>(element);
            if (!needle->table || needle->table_entries < 2 || needle->source.token == 0) continue;
            double low = needle->table[0].value, high = low;
            for (std::int32_t i = 1; i < needle->table_entries; ++i) {
                low = std::min(low, needle->table[i].value);
                high = std::max(high, needle->table[i].value);
            }
            if (!(low < high)) continue;
            auto [range, fresh] = token_ranges_.try_emplace(needle->source.token, low, high);
            if (!fresh)
                range->second = {std::min(range->second.first, low),
                                 std::max(range->second.second, high)};
        }
    }
    failures_due_ = true;
    variables_due_ = true;
}

// The gauge of the topmost shown window there, through its window's scale.
std::optional<LiveSession::GaugeHit> LiveSession::gauge_at(double x, double y) const {
    if (!geometry_known_) return std::nullopt;
    const std::optional<render::GaugePoint> hit = render::gauge_point(layout_, geometry_, x, y);
    if (!hit) return std::nullopt;
    return GaugeHit{layout_.gauges[hit->gauge].instance, hit->gauge, Point{hit->x, hit->y}};
}

// A point of the canvas in the gauge's background pixels, where its areas are
// given; outside the gauge too (a drag goes on beyond it).
Point LiveSession::local_point(std::size_t index, double x, double y) const {
    const render::CanvasRect& rect = geometry_.gauges[index];
    const render::PictureSize& picture = geometry_.pictures[index];
    auto scale = [](double offset, int placed, int drawn) {
        const double value = placed > 0 ? std::floor(offset * drawn / placed) : 0.0;
        return static_cast<std::int32_t>(std::clamp(value, -1.0e6, 1.0e6));
    };
    return {scale(x - rect.x, rect.width, picture.width),
            scale(y - rect.y, rect.height, picture.height)};
}

std::string LiveSession::error(std::string_view message) const {
    return json{{"type", "error"}, {"message", message}}.dump(-1, ' ', false,
                                                              json::error_handler_t::replace);
}

void LiveSession::flush_waits() {
    if (!recording_) return;
    const std::uint64_t waited = cycles_run_ - recording_->waited_from;
    if (waited > 0)
        recording_->recorder.record(
            action::Update{.cycles = static_cast<int>(std::min<std::uint64_t>(waited, INT32_MAX))});
    recording_->waited_from = cycles_run_;
}

namespace {

// The rectangle of the pixels of `area` that differ between two pictures of
// one size; none (width 0) when none does.
render::CanvasRect changed_rect(const render::Image& now, const render::Image& was,
                                render::CanvasRect area) {
    const auto span = static_cast<std::size_t>(area.width);
    int first = -1, last = -1;
    for (int y = area.y; y < area.y + area.height; ++y)
        if (std::memcmp(&now.at(area.x, y), &was.at(area.x, y), span * sizeof(render::Rgba)) != 0) {
            if (first < 0) first = y;
            last = y;
        }
    if (first < 0) return {0, 0, 0, 0};
    const int right = area.x + area.width;
    int from = right, to = area.x;
    for (int y = first; y <= last; ++y) {
        const render::Rgba* row = &now.at(0, y);
        const render::Rgba* old = &was.at(0, y);
        for (int x = area.x; x < from; ++x)
            if (!(row[x] == old[x])) {
                from = x;
                break;
            }
        for (int x = right; x-- > std::max(to, from);)
            if (!(row[x] == old[x])) {
                to = x + 1;
                break;
            }
    }
    return {from, first, std::max(to, from + 1) - from, last - first + 1};
}

}  // namespace

std::vector<Outgoing> LiveSession::changed_pictures(const render::Image& canvas,
                                                    render::CanvasRect rect, int gauge) {
    if (sent_.width() != canvas.width() || sent_.height() != canvas.height()) sent_ = canvas;
    const int left = std::max(rect.x, 0), top = std::max(rect.y, 0);
    const int right = std::min(rect.x + rect.width, canvas.width());
    const int bottom = std::min(rect.y + rect.height, canvas.height());
    if (left >= right || top >= bottom) return {};
    // The changed pixels of each band of rows, bands merged while one
    // rectangle of them is hardly larger than the two: a rotating needle goes
    // as a few slim rectangles along it rather than the square about it.
    std::vector<render::CanvasRect> parts;
    for (int y = top; y < bottom; y += band_rows) {
        const render::CanvasRect band =
            changed_rect(canvas, sent_, {left, y, right - left, std::min(band_rows, bottom - y)});
        if (band.width == 0) continue;
        if (!parts.empty()) {
            render::CanvasRect& last = parts.back();
            const int x0 = std::min(last.x, band.x), y0 = std::min(last.y, band.y);
            const int x1 = std::max(last.x + last.width, band.x + band.width);
            const int y1 = std::max(last.y + last.height, band.y + band.height);
            const long long joined = static_cast<long long>(x1 - x0) * (y1 - y0);
            if (joined <= static_cast<long long>(last.width) * last.height +
                              static_cast<long long>(band.width) * band.height + merge_slack) {
                last = {x0, y0, x1 - x0, y1 - y0};
                continue;
            }
        }
        parts.push_back(band);
    }
    std::vector<Outgoing> out;
    for (const render::CanvasRect& part : parts) {
        if (std::optional<render::Image> over = overlay(canvas, sent_, part))
            out.push_back(
                picture(*over, {0, 0, part.width, part.height}, gauge, 'D', part.x, part.y));
        else
            out.push_back(picture(canvas, part, gauge));
        for (int y = part.y; y < part.y + part.height; ++y)
            std::memcpy(&sent_.at(part.x, y), &canvas.at(part.x, y),
                        static_cast<std::size_t>(part.width) * sizeof(render::Rgba));
    }
    return out;
}

std::vector<Outgoing> LiveSession::welcome(int page) {
    whole_for_.insert(page);  // the whole canvas goes to this page with the next cycle
    std::vector<Outgoing> out;
    auto add = [&](const std::string& message) {
        out.push_back({.kind = Outgoing::Kind::text, .data = message, .gauge = -1, .page = page});
    };
    add(layout_message());
    add(state_message());
    add(variables_message());
    add(failures_message());
    values_sent_.clear();
    named_sent_.clear();
    return out;
}

std::optional<double> LiveSession::Message::number(const char* name) const {
    return number_field(fields, name);
}

const std::map<std::string_view, LiveSession::Handler>& LiveSession::handlers() {
    static const std::map<std::string_view, Handler> table = {
        {"press", &LiveSession::on_press},
        {"move", &LiveSession::on_move},
        {"release", &LiveSession::on_release},
        {"hover", &LiveSession::on_hover},
        {"leave", &LiveSession::on_leave},
        {"set", &LiveSession::on_set},
        {"fail", &LiveSession::on_fail},
        {"night", &LiveSession::on_switch},
        {"areas", &LiveSession::on_switch},
        {"audio", &LiveSession::on_switch},
        {"simulate", &LiveSession::on_switch},
        {"pause", &LiveSession::on_pause},
        {"resume", &LiveSession::on_pause},
        {"step", &LiveSession::on_step},
        {"record", &LiveSession::on_record},
        {"window", &LiveSession::on_window},
        {"inspect", &LiveSession::on_inspect},
        {"edit", &LiveSession::on_edit},
        {"parameter_values", &LiveSession::on_parameter_values},
        {"undo", &LiveSession::on_history},
        {"redo", &LiveSession::on_history},
        {"save", &LiveSession::on_save},
        {"discard", &LiveSession::on_discard},
        {"catalogue", &LiveSession::on_catalogue},
    };
    return table;
}

LiveSession::Handled LiveSession::refusal(int page, std::string_view why) const {
    Handled handled;
    handled.out.push_back(
        {.kind = Outgoing::Kind::text, .data = error(why), .gauge = -1, .page = page});
    return handled;
}

Applied LiveSession::take(const Action& action) {
    ActionContext context{.aircraft = aircraft_.get()};
    const Applied applied = apply(*host_, action, context);
    if (recording_) {
        flush_waits();
        recording_->recorder.record(action, applied);
    }
    return applied;
}

std::vector<Outgoing> LiveSession::handle(int page, std::string_view message) {
    if (message.size() > max_message_bytes)
        return refusal(page, "a message of " + std::to_string(message.size()) +
                                 " bytes is past the limit of " + std::to_string(max_message_bytes))
            .out;
    json parsed = json::parse(message, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object())
        return refusal(page, "a message is not a JSON object").out;
    auto type_field = parsed.find("type");
    if (type_field == parsed.end() || !type_field->is_string())
        return refusal(page, "a message has no type").out;
    const std::string type = type_field->get<std::string>();
    auto handler = handlers().find(type);
    if (handler == handlers().end())
        return refusal(page, "unknown message type '" + type.substr(0, 40) + "'").out;
    Handled handled = (this->*handler->second)(page, Message{parsed, type});
    if (handled.action) {
        const Applied applied = take(*handled.action);
        if (handled.then) handled.then(applied);
    }
    return std::move(handled.out);
}

LiveSession::Handled LiveSession::on_move(int page, const Message& message) {
    auto x = message.number("x"), y = message.number("y");
    if (!x || !y) return refusal(page, "'move' needs numbers x and y");
    if (!press_ || press_->page != page || !press_->drags) return {};
    const Point to = local_point(press_->index, *x, *y);
    if (!press_->points.empty() && press_->points.back().x == to.x &&
        press_->points.back().y == to.y)
        return {};
    press_->points.push_back(to);
    return {.action = action::Move{.instance = press_->instance, .from = press_->start, .to = to}};
}

LiveSession::Handled LiveSession::on_release(int page, const Message&) {
    end_press(page);
    return {};
}

LiveSession::Handled LiveSession::on_hover(int page, const Message& message) {
    Handled handled;
    std::vector<Outgoing>& out = handled.out;
    auto x = message.number("x"), y = message.number("y");
    if (!x || !y) return refusal(page, "'hover' needs numbers x and y");
    auto hit = gauge_at(*x, *y);
    if (!hit) {
        hovers_.erase(page);
        out.push_back(
            text({{"type", "hover"}, {"tooltip", nullptr}, {"cursor", Cursor::none}}, page));
        return handled;
    }
    Hover& hover = hovers_[page];
    if (hover.instance != hit->instance || hover.local.x != hit->local.x ||
        hover.local.y != hit->local.y) {
        hover = {hit->instance, hit->local, std::nullopt, -2};
    }
    // The cursor and tooltip go out with the next look, at once for a new point.
    std::optional<std::string> tip = host_->tooltip(hover.instance, hover.local.x, hover.local.y);
    const GaugeInstance& gauge = host_->instance(hover.instance);
    const AreaNode* node = child_at(gauge.areas, hover.local.x, hover.local.y, ClickFlag::left);
    if (!node) node = child_at(gauge.areas, hover.local.x, hover.local.y, ClickFlag::right);
    const int cursor = node ? node->area->cursor : Cursor::none;
    if (tip != hover.shown || cursor != hover.cursor) {
        hover.shown = tip;
        hover.cursor = cursor;
        out.push_back(text({{"type", "hover"},
                            {"gauge", hover.instance},
                            {"line", panel_line(hover.instance)},
                            {"tooltip", tip ? json(*tip) : json(nullptr)},
                            {"cursor", cursor}},
                           page));
    }
    return handled;
}

LiveSession::Handled LiveSession::on_leave(int page, const Message&) {
    hovers_.erase(page);
    return {};
}

LiveSession::Handled LiveSession::on_set(int page, const Message& message) {
    auto token_field = message.fields.find("token");
    if (token_field == message.fields.end()) return refusal(page, "'set' needs a token");
    Variable variable;
    if (token_field->is_number_integer()) {
        const auto token = token_field->get<std::int64_t>();
        if (token < min_token || token > max_token)
            return refusal(page, "'set' needs a token from 1 up");
        variable = Variable(static_cast<std::int32_t>(token));
    } else if (token_field->is_string()) {
        const std::string name = token_field->get<std::string>();
        if (name.size() > max_value_name_bytes)
            return refusal(page, "'set' names a token of more than " +
                                     std::to_string(max_value_name_bytes) + " characters");
        try {
            variable = read_variable(name);
        } catch (const LineFailure& failure) {
            return refusal(page, failure.message);
        }
    } else {
        return refusal(page, "'set' needs a token by number or name");
    }
    // The value: a number in the host's unit, or text typed in the cockpit
    // unit ("shown") or in the host's ("host"), converted as the page shows it.
    std::optional<double> value = message.number("value");
    const auto shown = message.fields.find("shown");
    const auto typed = message.fields.find("host");
    const auto text_field = shown != message.fields.end() ? shown : typed;
    if (!value && text_field != message.fields.end()) {
        if (!text_field->is_string()) return refusal(page, "'set' needs its entry as text");
        const std::string& text = text_field->get_ref<const std::string&>();
        const Entry entry =
            text_field == shown
                ? host_value(cockpit_unit(variable.token ? *variable.token : 0), text)
                : plain_number(text);
        if (!entry.taken())
            return refusal(page, variable.shown().substr(0, 80) + ": " + entry.refusal);
        value = entry.value;
    }
    if (!value)
        return refusal(page, "'set' needs a value that is a finite number, or an entry as text");
    if (!admit(variable))
        return refusal(page, "the pages have made " + std::to_string(max_page_values) +
                                 " tokens and named values that neither the vocabulary nor a "
                                 "placed gauge knows, the most they may: " +
                                 variable.shown().substr(0, 80) +
                                 " is not set (any value made before still is)");
    return {.action = action::Set{.variable = std::move(variable), .value = *value}};
}

bool LiveSession::admit(const Variable& variable) {
    if (variable.token) {
        const std::int32_t token = *variable.token;
        if (find_entry(token_entries, static_cast<std::uint32_t>(token)) ||
            tokens_read_.contains(token) || page_tokens_.contains(token))
            return true;
        if (page_tokens_.size() + page_names_.size() >= max_page_values) return false;
        page_tokens_.insert(token);
        return true;
    }
    // Named values compare without regard to case and the blanks around.
    auto key_of = [](std::string_view name) {
        const auto first = name.find_first_not_of(" \t");
        if (first == std::string_view::npos) return std::string();
        return lower(name.substr(first, name.find_last_not_of(" \t") - first + 1));
    };
    const std::string key = key_of(variable.name);
    if (page_names_.contains(key)) return true;
    for (const std::string& read : values_read_)
        if (key_of(read) == key) return true;
    if (page_tokens_.size() + page_names_.size() >= max_page_values) return false;
    page_names_.insert(key);
    return true;
}

LiveSession::Handled LiveSession::on_fail(int page, const Message& message) {
    auto key = message.fields.find("key");
    auto on = message.on();
    if (key == message.fields.end() || !(key->is_number_integer() || key->is_string()) || !on)
        return refusal(page, "'fail' needs a key number and on: true or false");
    std::int64_t number = 0;
    if (key->is_string()) {
        const std::string word = key->get<std::string>().substr(0, max_value_name_bytes + 1);
        try {
            number = read_failure_key(word);
        } catch (const LineFailure& failure) {
            return refusal(page, failure.message);
        }
    } else {
        number = key->get<std::int64_t>();
    }
    if (number < min_token || number > max_token ||
        !failure_keys_.contains(static_cast<std::int32_t>(number)))
        return refusal(page, "no gauge of the panel lists failure key " + std::to_string(number));
    failures_due_ = true;
    return {.action = action::Fail{.key = static_cast<std::int32_t>(number), .on = *on}};
}

LiveSession::Handled LiveSession::on_switch(int page, const Message& message) {
    auto on = message.on();
    if (!on) return refusal(page, "'" + message.type + "' needs on: true or false");
    const bool value = *on;
    state_due_ = true;
    if (message.type == "night") {
        night_ = value;
    } else if (message.type == "areas") {
        areas_ = value;
    } else if (message.type == "audio") {
        audio_wanted_ = value && host_->audio();
        if (host_->audio()) audio_sent_ = host_->audio()->frames();
    } else if (value != simulate_) {
        simulate_ = value;
        return {.action = action::Simulate{.on = value}};
    }
    return {};
}

LiveSession::Handled LiveSession::on_pause(int, const Message& message) {
    paused_ = message.type == "pause";
    state_due_ = true;
    return {};
}

LiveSession::Handled LiveSession::on_step(int page, const Message&) {
    if (!paused_) return refusal(page, "'step' runs one update cycle while paused: pause first");
    ++steps_due_;
    return {};
}

LiveSession::Handled LiveSession::on_record(int page, const Message& message) {
    auto on = message.on();
    if (!on) return refusal(page, "'record' needs on: true or false");
    Handled handled;
    if (*on) {
        // A recording starts from the cockpit as the panel file places it
        // on a freshly loaded module, as its replay will.
        const bool simulate = simulate_;
        stop();
        start(simulate);
        recording_ = std::make_unique<Recording>();
        recording_->waited_from = cycles_run_;
        ScenarioRecorder& recorder = recording_->recorder;
        // The panel by its name alone: a scenario's relative panel is found
        // beside the scenario, so the recording replays wherever it is saved
        // beside its panel, in any checkout.
        recorder.record(
            action::Panel{.file = panel_path_.filename().string(), .screen = options_.screen});
        if (simulate_) recorder.record(action::Simulate{.on = true});
        recorder.record(action::Update{.cycles = 1});  // the first update, run by start()
        notices_.push_back(
            "recording: the module was loaded afresh and the panel placed again, as the "
            "scenario's replay will start");
    } else {
        if (!recording_) return refusal(page, "nothing is being recorded");
        flush_waits();
        std::string scenario = recording_->recorder.finish(*host_);
        recording_.reset();
        handled.out.push_back(text(
            {{"type", "recording"},
             {"scenario", scenario},
             {"panel", panel_path_.filename().string()},
             {"folder",
              std::filesystem::absolute(panel_path_).lexically_normal().parent_path().string()}},
            page));
    }
    state_due_ = true;
    return handled;
}

// ---------------------------------------------------------------------------
// The window list

PanelScreen LiveSession::chosen_screen(const std::map<std::size_t, bool>& choices) const {
    PanelScreen screen = options_.screen;
    for (const auto& [window, shown] : choices)
        (shown ? screen.windows : screen.hidden).push_back(layout_.windows.at(window).section);
    return screen;
}

void LiveSession::note_window_changes() {
    const std::size_t count = layout_.windows.size();
    bool changed = false;
    for (std::size_t i = 0; i < count; ++i) {
        const bool visible = layout_.window_visible(*host_, i);
        if (i < windows_visible_.size() && windows_visible_[i] != visible)
            changed = window_choices_.erase(i) > 0 || changed;
        if (i >= windows_visible_.size()) windows_visible_.push_back(visible);
        windows_visible_[i] = visible;
    }
    if (!changed) return;
    layout_.screen = chosen_screen(window_choices_);
    layout_due_ = true;
}

LiveSession::Handled LiveSession::on_window(int page, const Message& message) {
    auto window = message.fields.find("window");
    auto shown = message.fields.find("shown");
    if (window == message.fields.end() || !window->is_number_integer() ||
        shown == message.fields.end() || !shown->is_boolean())
        return refusal(page, "'window' needs a window number and shown: true or false");
    const auto index = window->get<std::int64_t>();
    if (index < 0 || index >= static_cast<std::int64_t>(layout_.windows.size()))
        return refusal(page, "the panel has no window " + std::to_string(index) + " (it has " +
                                 std::to_string(layout_.windows.size()) + ", from 0)");
    std::map<std::size_t, bool> choices = window_choices_;
    choices[static_cast<std::size_t>(index)] = shown->get<bool>();
    // Tried on the layout first: a choice that leaves nothing to draw is refused.
    PanelScreen screen = chosen_screen(choices);
    std::swap(layout_.screen, screen);
    try {
        (void)render::panel_geometry(*host_, layout_, *bitmaps_);
    } catch (const HostError& problem) {
        std::swap(layout_.screen, screen);
        return refusal(page, problem.what());
    }
    window_choices_ = std::move(choices);
    layout_due_ = true;
    return {};
}

LiveSession::Handled LiveSession::on_press(int page, const Message& message) {
    auto x = message.number("x"), y = message.number("y");
    if (!x || !y) return refusal(page, "'press' needs numbers x and y");
    auto button = button_flag(message.fields);
    if (!button) return refusal(page, "'press' takes button \"left\" or \"right\"");
    if (!geometry_known_) return refusal(page, "the panel is not drawn yet");
    GaugeHit hit;
    if (auto gauge = message.fields.find("gauge"); gauge != message.fields.end()) {
        if (!gauge->is_string())
            return refusal(page, "'press' names its gauge by its instance name");
        const std::string name = gauge->get<std::string>();
        auto placed = std::find_if(layout_.gauges.begin(), layout_.gauges.end(),
                                   [&](const PlacedGauge& g) { return g.instance == name; });
        if (placed == layout_.gauges.end())
            return refusal(page, "the panel has no gauge '" + name.substr(0, 64) + "'");
        hit.instance = name;
        hit.index = static_cast<std::size_t>(placed - layout_.gauges.begin());
        const render::PictureSize& size = geometry_.pictures[hit.index];
        if (*x < 0 || *y < 0 || *x >= size.width || *y >= size.height)
            return refusal(page, "the point lies outside gauge '" + name + "'");
        hit.local = {static_cast<std::int32_t>(*x), static_cast<std::int32_t>(*y)};
    } else {
        if (*x < 0 || *y < 0 || *x >= geometry_.width || *y >= geometry_.height)
            return refusal(page, "the point lies outside the panel (" +
                                     std::to_string(geometry_.width) + " x " +
                                     std::to_string(geometry_.height) + " pixels)");
        auto found = gauge_at(*x, *y);
        if (!found) return refusal(page, "no gauge lies at that point of the panel");
        hit = *found;
    }
    end_press(page);
    press_ = std::make_unique<Press>();
    press_->page = page;
    press_->instance = hit.instance;
    press_->index = hit.index;
    press_->start = hit.local;
    press_->button = *button;
    press_->pressed_at = cycles_run_;
    return {.action = action::Press{.instance = hit.instance, .at = hit.local, .button = *button},
            .then = [this](const Applied& applied) {
                press_->drags = applied.drags;
                press_->holds = applied.holds;
                if (applied.drags) press_->points.push_back(press_->start);
            }};
}

void LiveSession::end_press(int page) {
    if (!press_ || press_->page != page) return;
    take(action::Release{});
    press_.reset();
}

// A page that goes away counts as letting go of its button, or a hold would repeat on with nobody
// left to release it.
void LiveSession::leave(int page) {
    hovers_.erase(page);
    end_press(page);
}

void LiveSession::run_update() {
    host_->update();
    ++cycles_run_;
    layout_.window_events.apply(*host_);
    note_window_changes();
}

void LiveSession::check_panel_file() {
    std::error_code failed;
    auto time = std::filesystem::last_write_time(panel_path_, failed);
    if (failed) {
        // Said once, until the file is back.
        if (!panel_missing_)
            notices_.push_back("the panel file " + panel_path_.filename().string() +
                               " is gone (deleted or moved): the panel stays as it was; it "
                               "reloads once the file is back");
        panel_missing_ = true;
        return;
    }
    const bool back = std::exchange(panel_missing_, false);
    if (time == panel_time_ && !back) return;
    panel_time_ = time;
    if (editing_ && editing_->dirty()) {
        // The page's edits are not thrown away for the file's: Save refuses
        // until the page reloads the file (discard).
        if (!std::exchange(editing_->changed_on_disk, true))
            notices_.push_back("the panel file " + panel_path_.filename().string() +
                               " changed on disk while the page has unsaved edits: the edits "
                               "stay; Save is refused until you reload the file from disk");
        return;
    }
    reload();
}

void LiveSession::reload() {
    PanelConfig config;
    try {
        config = file_config();
    } catch (const HostError& problem) {
        reload_notes_.push_back(problem.what());
        return;
    }
    reload(config);
}

void LiveSession::reload(const PanelConfig& config) {
    end_press(press_ ? press_->page : -1);
    hovers_.clear();
    if (recording_) {
        // A scenario places its panel once: what was recorded no longer replays.
        recording_.reset();
        state_due_ = true;
        reload_notes_.push_back(
            "the recording stopped, as a scenario places its panel once: record again");
    }
    last_reader_ = nullptr;  // a gauge installed afresh may lie where another lay
    PanelReload result = reload_panel(config, std::move(layout_), *host_);
    layout_ = std::move(result.layout);
    layout_.diagnostics = std::move(result.diagnostics);
    window_choices_.clear();
    windows_visible_.clear();
    layout_.screen = options_.screen;
    // Drawn again whole; the pictures scaled and the static layers stay, as
    // each is kept with what it was drawn from.
    renderer_->redraw_everything();
    drawn_changes_.clear();
    geometry_known_ = false;  // the next frame's pixels go as they changed, or whole
    layout_due_ = true;
    learn_panel();
    reload_notes_.push_back(
        "kept " + std::to_string(result.kept) +
        (result.moved ? " (" + std::to_string(result.moved) + " moved or resized)" : "") +
        ", placed " + std::to_string(result.placed) + ", removed " +
        std::to_string(result.removed));
}

std::vector<Outgoing> LiveSession::cycle(const Watching& watching) {
    std::vector<Outgoing> out;
    ++ticks_;
    if (ticks_ % panel_check_ticks == 0) check_panel_file();
    if (!paused_) {
        run_update();
    } else if (steps_due_ > 0) {
        --steps_due_;
        run_update();
        state_due_ = true;
    }

    // The picture, drawn only while a page watches: the first frame watched
    // again goes out whole, as the pages' canvas is not the one last sent.
    const bool watched = watching.pages > 0;
    if (!watched) {
        watched_ = false;
        canvas_ = nullptr;
    } else if (!watched_) {
        whole_due_ = true;
    }
    render::PanelDrawOptions draw_options{.gauges = {.night = night_}, .show_areas = areas_};
    const render::Image* canvas = nullptr;
    if (watched) try {
            canvas = canvas_ = &renderer_->draw(*host_, layout_, draw_options);
            ++frames_drawn_;
            if (renderer_->last_frame().whole || !geometry_known_ || !watched_) {
                render::PanelGeometry geometry = panel_geometry(*host_, layout_, *bitmaps_);
                if (!geometry_known_ || geometry.width != geometry_.width ||
                    geometry.height != geometry_.height || windows_moved(geometry_, geometry))
                    layout_due_ = true;
                // Drawn again whole at the size the pages have: only what
                // changed goes to them.
                if (watched_ && sent_.width() == canvas->width() &&
                    sent_.height() == canvas->height())
                    redrawn_ = true;
                else
                    whole_due_ = true;
                geometry_ = std::move(geometry);
                geometry_known_ = true;
            }
        } catch (const HostError& problem) {
            if (layout_due_) {
                out.push_back(text({{"type", "error"}, {"message", problem.what()}}));
                layout_due_ = false;
            }
            return out;
        }
    watched_ = watched;
    if (watched && layout_due_) {
        out.push_back({.kind = Outgoing::Kind::text, .data = layout_message()});
        layout_due_ = false;
    }
    if (!reload_notes_.empty()) {
        out.push_back(text({{"type", "reloaded"},
                            {"notes", reload_notes_},
                            {"diagnostics", diagnostic_lines(layout_.diagnostics)},
                            {"warnings", diagnostic_lines(layout_.warnings)}}));
        reload_notes_.clear();
    }
    if (editing_) {
        for (std::string& edited : editing_->outgoing)
            out.push_back({.kind = Outgoing::Kind::text, .data = std::move(edited)});
        editing_->outgoing.clear();
    }
    for (std::string& notice : notices_)
        out.push_back(text({{"type", "notice"}, {"message", std::move(notice)}}));
    notices_.clear();
    for (int page : watching.behind) whole_for_.insert(page);
    // A page just come (or fallen behind) gets the canvas as the others have
    // it now, then this cycle's changes with them.
    auto whole_to_pages_owed = [&] {
        if (whole_for_.empty()) return;
        Outgoing whole = picture(*canvas, {0, 0, canvas->width(), canvas->height()}, -1);
        for (int page : whole_for_) {
            whole.page = page;
            out.push_back(whole);
        }
        whole_for_.clear();
    };
    if (!watched) {
        // Nothing drawn: the pictures wait for a page.
    } else if (whole_due_) {
        out.push_back(picture(*canvas, {0, 0, canvas->width(), canvas->height()}, -1));
        sent_ = *canvas;
        for (const PlacedGauge& placed : layout_.gauges)
            drawn_changes_[placed.instance] = host_->instance(placed.instance).display_changes;
        whole_due_ = redrawn_ = false;
        whole_for_.clear();
    } else if (redrawn_) {
        whole_to_pages_owed();
        for (Outgoing& part : changed_pictures(*canvas, {0, 0, canvas->width(), canvas->height()},
                                               Outgoing::canvas_part))
            out.push_back(std::move(part));
        for (const PlacedGauge& placed : layout_.gauges)
            drawn_changes_[placed.instance] = host_->instance(placed.instance).display_changes;
        redrawn_ = false;
    } else {
        whole_to_pages_owed();
        for (std::size_t i = 0; i < layout_.gauges.size() && i < geometry_.gauges.size(); ++i) {
            const PlacedGauge& placed = layout_.gauges[i];
            const std::uint64_t changes = host_->instance(placed.instance).display_changes;
            std::uint64_t& drawn = drawn_changes_[placed.instance];
            if (drawn == changes) continue;
            drawn = changes;
            if (placed.window >= geometry_.windows.size() || !geometry_.windows[placed.window])
                continue;
            for (Outgoing& part :
                 changed_pictures(*canvas, geometry_.gauges[i], static_cast<int>(i)))
                out.push_back(std::move(part));
        }
    }

    // The sound mixed since the last cycle.
    if (AudioCapture* audio = host_->audio()) {
        const std::size_t now = audio->frames();
        if (watched && audio_wanted_ && now > audio_sent_ &&
            !silent(*audio, std::max(audio_sent_, audio->first_kept_frame()), now)) {
            const std::size_t from = std::max(audio_sent_, audio->first_kept_frame());
            std::string bytes;
            bytes.reserve(1 + (now - from) * 4);
            bytes.push_back('A');
            for (std::size_t frame = from; frame < now; ++frame)
                for (int channel = 0; channel < AudioCapture::channels; ++channel) {
                    const auto sample = static_cast<std::uint16_t>(audio->sample(frame, channel));
                    bytes.push_back(static_cast<char>(sample & 0xFF));
                    bytes.push_back(static_cast<char>(sample >> 8));
                }
            out.push_back({.kind = Outgoing::Kind::audio, .data = std::move(bytes)});
        }
        audio_sent_ = now;
    }

    note_gauge_events();
    // The events sent since the last cycle, newest last.
    const std::uint64_t count = host_->event_count();
    if (!watched) events_sent_ = count;  // nobody to tell
    if (count > events_sent_) {
        const std::uint64_t from =
            std::max({events_sent_, host_->forgotten_events(),
                      count - std::min<std::uint64_t>(count, events_per_message)});
        json list = json::array();
        for (std::uint64_t number = from; number < count; ++number) {
            const SentEvent& event = host_->event(number);
            auto name = event_name(event.id);
            list.push_back({{"name", name ? std::string(*name) : std::string()},
                            {"id", event.id},
                            {"value", event.value}});
        }
        out.push_back(text({{"type", "events"}, {"list", list}}));
        events_sent_ = count;
    }
    // Every reader has seen the events by now (the aircraft and the window
    // events during the cycle, the page just above): past a bound the host
    // forgets them, so that a session of hours keeps memory flat.
    if (host_->events().size() >= events_kept) host_->forget_events();

    if (variables_due_) {
        out.push_back({.kind = Outgoing::Kind::text, .data = variables_message()});
        variables_due_ = false;
    }
    if (failures_due_) {
        out.push_back({.kind = Outgoing::Kind::text, .data = failures_message()});
        failures_due_ = false;
    }
    if (state_due_) {
        out.push_back({.kind = Outgoing::Kind::text, .data = state_message()});
        state_due_ = false;
    }

    // What changed is found by comparison with what was last sent: a page
    // that comes is told then.
    if (watched && ticks_ % values_every_ticks == 0) {
        json values = json::object();
        for (std::int32_t token : tokens_read_) {
            const double value = host_->variables().get(token);
            auto [sent, fresh] = values_sent_.try_emplace(token, value);
            if (!fresh &&
                (sent->second == value || (std::isnan(value) && std::isnan(sent->second))))
                continue;
            sent->second = value;
            values[std::to_string(token)] = std::isfinite(value) ? json(value) : json(nullptr);
        }
        for (const std::string& name : values_read_) {
            const double value = host_->variables().get_named(name);
            auto [sent, fresh] = named_sent_.try_emplace(name, value);
            if (!fresh && sent->second == value) continue;
            sent->second = value;
            values[name] = std::isfinite(value) ? json(value) : json(nullptr);
        }
        if (!values.empty()) out.push_back(text({{"type", "values"}, {"values", values}}));
        // Tooltips change as the values under them do.
        for (auto& [page, hover] : hovers_) {
            std::optional<std::string> tip;
            try {
                tip = host_->tooltip(hover.instance, hover.local.x, hover.local.y);
            } catch (const HostError&) {
                continue;
            }
            if (tip == hover.shown) continue;
            hover.shown = tip;
            out.push_back(text({{"type", "hover"},
                                {"gauge", hover.instance},
                                {"line", panel_line(hover.instance)},
                                {"tooltip", tip ? json(*tip) : json(nullptr)},
                                {"cursor", hover.cursor}},
                               page));
        }
    }
    return out;
}

// The inspector's side of the session.

// A gauge's line in the panel file, as "FILE:LINE"; empty for an instance the
// panel did not place.
std::string LiveSession::panel_line(std::string_view instance) const {
    for (const PlacedGauge& placed : layout_.gauges)
        if (placed.instance == instance)
            return panel_path_.filename().string() + ":" + std::to_string(placed.line);
    return {};
}

// A read seen by the host's observer, put down to the gauge being called.
LiveSession::GaugeReads* LiveSession::reads_of_calling_gauge() {
    if (!host_) return nullptr;
    const GaugeInstance* gauge = host_->calling();
    if (!gauge) return nullptr;
    if (gauge != last_reader_ || !last_reads_) {
        auto reads = gauge_reads_.find(gauge->name);
        if (reads == gauge_reads_.end()) reads = gauge_reads_.try_emplace(gauge->name).first;
        last_reader_ = gauge;
        last_reads_ = &reads->second;
    }
    return last_reads_;
}

void LiveSession::note_read(std::int32_t token) {
    if (GaugeReads* reads = reads_of_calling_gauge()) reads->tokens.insert(token);
}

void LiveSession::note_read(std::string_view name) {
    if (GaugeReads* reads = reads_of_calling_gauge(); reads && !reads->names.contains(name))
        reads->names.emplace(name);
}

// The events sent since the last look, each put down to the gauge that sent it.
void LiveSession::note_gauge_events() {
    const std::uint64_t count = host_->event_count();
    for (std::uint64_t number = std::max(events_noted_, host_->forgotten_events()); number < count;
         ++number) {
        const std::string_view sender = host_->event_sender(number);
        if (sender.empty()) continue;
        auto sent = gauge_events_.find(sender);
        if (sent == gauge_events_.end())
            sent = gauge_events_.try_emplace(std::string(sender)).first;
        sent->second.push_back(host_->event(number));
        if (sent->second.size() > events_per_gauge) sent->second.erase(sent->second.begin());
    }
    events_noted_ = count;
}

LiveSession::Handled LiveSession::on_inspect(int page, const Message& message) {
    auto name = message.fields.find("gauge");
    if (name == message.fields.end() || !name->is_string())
        return refusal(page, "'inspect' needs a gauge's instance name");
    const std::string instance = name->get<std::string>();
    auto placed =
        std::find_if(layout_.gauges.begin(), layout_.gauges.end(),
                     [&](const PlacedGauge& gauge) { return gauge.instance == instance; });
    if (placed == layout_.gauges.end())
        return refusal(page, "no gauge '" + instance.substr(0, 60) + "' is placed");
    note_gauge_events();
    const auto index = static_cast<std::size_t>(placed - layout_.gauges.begin());
    const GaugeInstance& gauge = host_->instance(instance);
    json rect = nullptr;
    bool shown = false;
    if (geometry_known_ && index < geometry_.gauges.size()) {
        const render::CanvasRect& box = geometry_.gauges[index];
        rect = {box.x, box.y, box.width, box.height};
        shown = placed->window < geometry_.windows.size() && geometry_.windows[placed->window];
    }
    json reads = json::array();
    if (auto found = gauge_reads_.find(instance); found != gauge_reads_.end()) {
        for (std::int32_t token : found->second.tokens) reads.push_back(token);
        for (const std::string& name : found->second.names) reads.push_back(name);
    }
    json events = json::array();
    if (auto found = gauge_events_.find(instance); found != gauge_events_.end()) {
        for (const SentEvent& event : found->second) {
            auto event_label = event_name(event.id);
            events.push_back({{"name", event_label ? std::string(*event_label) : std::string()},
                              {"id", event.id},
                              {"value", event.value}});
        }
    }
    Handled handled;
    handled.out.push_back(
        text({{"type", "gauge"},
              {"name", instance},
              {"gauge", std::string(gauge.header->name ? gauge.header->name : "")},
              {"line", panel_line(instance)},
              {"rect", rect},
              {"shown", shown},
              {"reads", reads},
              {"events", events}},
             page));
    return handled;
}

std::string LiveSession::layout_message() const {
    json gauges = json::array();
    for (std::size_t i = 0; i < layout_.gauges.size(); ++i) {
        const PlacedGauge& placed = layout_.gauges[i];
        json entry = {{"name", placed.instance},
                      {"gauge", std::string(host_->instance(placed.instance).header->name
                                                ? host_->instance(placed.instance).header->name
                                                : "")},
                      {"line", placed.line},
                      {"window", placed.window}};
        if (geometry_known_ && i < geometry_.gauges.size()) {
            const render::CanvasRect& rect = geometry_.gauges[i];
            const bool shown =
                placed.window < geometry_.windows.size() && geometry_.windows[placed.window];
            entry["rect"] = {rect.x, rect.y, rect.width, rect.height};
            entry["picture"] = {geometry_.pictures[i].width, geometry_.pictures[i].height};
            entry["shown"] = shown;
        }
        gauges.push_back(entry);
    }
    json windows = json::array();
    for (std::size_t i = 0; i < layout_.windows.size(); ++i) {
        const PanelWindowConfig& window = layout_.windows[i];
        json entry = {
            {"window", i},
            {"section", window.section},
            {"title", window.title},
            {"kind", window.kind == PanelWindowConfig::Kind::texture ? "texture" : "window"}};
        if (geometry_known_ && i < geometry_.windows.size()) {
            const std::optional<render::CanvasRect>& rect = geometry_.windows[i];
            entry["shown"] = rect.has_value();
            if (rect) entry["rect"] = {rect->x, rect->y, rect->width, rect->height};
        }
        if (auto choice = window_choices_.find(i); choice != window_choices_.end())
            entry["chosen"] = choice->second;
        windows.push_back(entry);
    }
    const PanelScreen& screen = options_.screen;
    json message{{"type", "layout"},
                 {"file", panel_path_.filename().string()},
                 {"width", geometry_known_ ? geometry_.width : 0},
                 {"height", geometry_known_ ? geometry_.height : 0},
                 {"screen", screen.width && screen.height
                                ? json{{"width", *screen.width}, {"height", *screen.height}}
                                : json(nullptr)},
                 {"gauges", gauges},
                 {"windows", windows},
                 {"diagnostics", diagnostic_lines(layout_.diagnostics)},
                 {"warnings", diagnostic_lines(layout_.warnings)}};
    add_editing_fields(message);
    return message.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string LiveSession::state_message() const {
    return json{{"type", "state"},
                {"paused", paused_},
                {"night", night_},
                {"areas", areas_},
                {"simulate", simulate_},
                {"recording", recording_ != nullptr},
                {"audio", host_->audio() != nullptr},
                {"cycles", cycles_run_}}
        .dump();
}

std::string LiveSession::variables_message() const {
    json list = json::array();
    for (std::int32_t token : tokens_read_) {
        const std::string name = token_name(token);
        const VocabularyEntry* entry = find_entry(token_entries, static_cast<std::uint32_t>(token));
        const double value = host_->variables().get(token);
        const CockpitUnit unit = cockpit_unit(token);
        const auto table = token_ranges_.find(token);
        auto [low, high] = slider_range(
            token, value,
            table == token_ranges_.end() ? std::nullopt : std::optional(table->second));
        const auto shown = shown_text(unit, value);
        list.push_back({{"token", token},
                        {"name", name},
                        {"unit", unit_of(token)},
                        {"meaning", entry ? std::string(entry->meaning) : std::string()},
                        {"cockpit", cockpit_of(unit)},
                        {"shown", shown ? json(*shown) : json(nullptr)},
                        {"min", low},
                        {"max", high},
                        {"value", std::isfinite(value) ? json(value) : json(nullptr)}});
    }
    for (const std::string& name : values_read_) {
        const double value = host_->variables().get_named(name);
        const CockpitUnit unit = cockpit_unit("");
        const auto shown = shown_text(unit, value);
        auto [low, high] = slider_range(0, value, std::nullopt);
        list.push_back({{"token", name},
                        {"name", name},
                        {"unit", ""},
                        {"meaning", "simulation value read through calculator code"},
                        {"cockpit", cockpit_of(unit)},
                        {"shown", shown ? json(*shown) : json(nullptr)},
                        {"min", low},
                        {"max", high},
                        {"value", std::isfinite(value) ? json(value) : json(nullptr)}});
    }
    return json{{"type", "variables"}, {"list", list}}.dump(-1, ' ', false,
                                                            json::error_handler_t::replace);
}

std::string LiveSession::failures_message() const {
    json list = json::array();
    for (std::int32_t key : failure_keys_) {
        const VocabularyEntry* entry =
            find_entry(failure_key_entries, static_cast<std::uint32_t>(key));
        list.push_back({{"key", key},
                        {"name", entry ? std::string(entry->name) : std::to_string(key)},
                        {"on", host_->failure_active(key)}});
    }
    return json{{"type", "failures"}, {"list", list}}.dump();
}

}  // namespace kestrel::host::live
