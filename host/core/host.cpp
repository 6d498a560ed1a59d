#include "host/core/host.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "host/core/host_error.h"
#include "host/core/needle_angle.h"
#include "host/core/tooltip_text.h"

namespace kestrel::host {
namespace {

// Bounds on a gauge's declarations; a tree or list past them is malformed and
// read no further.
constexpr std::size_t max_elements = 4096;
constexpr int max_depth = 64;
constexpr std::size_t max_failure_records = 64;
constexpr std::size_t max_string_characters = 256;

// The host whose call into the module is running on this thread; the
// services reach it here (hosts on other threads run calls of their own).
thread_local Host* active_host = nullptr;

std::int32_t service_panel_window_toggle(std::int32_t identifier);
std::int32_t service_trigger_key_event(std::uint32_t event_id, std::uint32_t value);
std::int32_t service_lookup_var(HostVariable* variable);
std::int32_t service_execute_calculator_code(const char* code, double* number, void*, void*);

HostServices services_table{
    .panel_window_toggle = service_panel_window_toggle,
    .trigger_key_event = service_trigger_key_event,
    .lookup_var = service_lookup_var,
    .execute_calculator_code = service_execute_calculator_code,
};

// Service calls outside a call from the host are counted by the host that
// last ran on the thread, so a test can see them.
thread_local Host* last_host = nullptr;
thread_local int stray_calls = 0;

std::int32_t service_panel_window_toggle(std::int32_t identifier) {
    if (!active_host) return ++stray_calls, 0;
    return active_host->on_panel_window_toggle(identifier);
}
std::int32_t service_trigger_key_event(std::uint32_t event_id, std::uint32_t value) {
    if (!active_host) return ++stray_calls, 0;
    return active_host->on_trigger_key_event(event_id, value);
}
std::int32_t service_lookup_var(HostVariable* variable) {
    if (!active_host) return ++stray_calls, 0;
    return active_host->on_lookup_var(variable);
}
std::int32_t service_execute_calculator_code(const char* code, double* number, void*, void*) {
    if (!active_host) return ++stray_calls, 0;
    return active_host->on_execute_calculator_code(code, number);
}

void collect_elements(Element* element, int depth, std::vector<ElementDisplay>& out) {
    if (!element || depth > max_depth || out.size() >= max_elements) return;
    out.push_back({.element = element, .depth = depth});
    if (!element->children) return;
    for (std::size_t i = 0; element->children[i] && out.size() < max_elements; ++i)
        collect_elements(element->children[i], depth + 1, out);
}

// How far an action takes the element over: not drawn, then zero, then
// freeze, then nothing. A code the host does not know ranks with nothing.
int failure_strength(std::int32_t action) {
    switch (action) {
    case FailureAction::hide:
        return 3;
    case FailureAction::zero:
        return 2;
    case FailureAction::freeze:
        return 1;
    default:
        return 0;
    }
}

// Of the records whose failure is active, the strongest action applies,
// wherever it stands in the list.
int failure_action(const Element& element, const Host& host) {
    int chosen = FailureAction::none;
    if (!host.any_failure_active() || !element.failures) return chosen;
    for (std::size_t i = 0; i < max_failure_records; ++i) {
        const FailureRecord& record = element.failures[i];
        if (record.key == 0 && record.action == 0 && record.reserved == 0) break;
        if (host.failure_active(record.key) &&
            failure_strength(record.action) > failure_strength(chosen))
            chosen = record.action;
    }
    return chosen;
}

bool driven(const HostVariable& source, UpdateCallback callback) {
    return source.token != 0 || callback != nullptr;
}

int icon_image(const IconElement& icon, double value) {
    if (!(value >= 0)) return -1;  // negative or NaN: no image
    const double scaled = value * icon.factor;
    // Below 2^52 the whole part of a value not negative is its truncation.
    const double whole = scaled >= 0 && scaled < 4503599627370496.0
                             ? static_cast<double>(static_cast<std::int64_t>(scaled))
                             : std::floor(scaled);
    double index = whole + icon.image_offset;
    if (!(index >= 0)) return -1;
    if (index > 1e9) return 1000000000;
    return static_cast<int>(index);
}

// One field of what an element shows: what it showed, and what it shows now.
template <typename T>
struct Shown {
    T& shown;
    T value;
};
template <typename T>
Shown(T&, T) -> Shown<T>;

// How two values of a field differ: 0 when they are the same (a double to
// the bit, so that a NaN shown again is no change).
inline std::uint64_t difference(double shown, double value) {
    return std::bit_cast<std::uint64_t>(shown) ^ std::bit_cast<std::uint64_t>(value);
}
template <typename T>
inline std::uint64_t difference(T shown, T value) {
    return static_cast<std::uint64_t>(shown ^ value);
}
inline std::uint64_t difference(const AxisDisplay& shown, const AxisDisplay& value) {
    return difference(shown.driven, value.driven) | difference(shown.value, value.value);
}

// Writes what the element shows now over what it showed, and notes a change
// when any field differs; the fields are compared first, all at once.
template <typename... T>
inline void show(bool& changed, Shown<T>... fields) {
    if ((difference(fields.shown, fields.value) | ...) == 0) return;
    ((fields.shown = fields.value), ...);
    changed = true;
}

}  // namespace

// Marks a call into the module: services reach this host while it lasts.
class Host::CallScope {
public:
    explicit CallScope(Host& host) : previous_(active_host) {
        active_host = &host;
        last_host = &host;
    }
    ~CallScope() { active_host = previous_; }
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;

private:
    Host* previous_;
};

namespace {

// Names the gauge being called for as long as it lasts.
class Calling {
public:
    Calling(const GaugeInstance*& slot, const GaugeInstance& gauge) : slot_(slot), previous_(slot) {
        slot_ = &gauge;
    }
    ~Calling() { slot_ = previous_; }
    Calling(const Calling&) = delete;
    Calling& operator=(const Calling&) = delete;

private:
    const GaugeInstance*& slot_;
    const GaugeInstance* previous_;
};

}  // namespace

Host::Host(const std::string& module_path) : module_(std::make_unique<ModuleFile>(module_path)) {
    stray_calls = 0;
    module_->services_entry().services = &services_table;
    panel_windows_[0] = true;
    CallScope scope(*this);
    if (module_->linkage().init) module_->linkage().init();
}

Host::~Host() {
    while (!instances_.empty()) {
        try {
            remove(instances_.back()->name);
        } catch (...) {
            instances_.pop_back();
            index_names();
            plan_.arrange(instances_);
        }
    }
    CallScope scope(*this);
    if (module_->linkage().deinit) module_->linkage().deinit();
}

GaugeInstance& Host::place(std::string_view gauge_name, std::optional<std::string> parameters) {
    GaugeHeader* header = module_->find(gauge_name);
    if (!header)
        throw HostError("no gauge named \"" + std::string(gauge_name) + "\" in " + module_->path());
    auto gauge = std::make_unique<GaugeInstance>();
    int same = 1;
    for (const auto& other : instances_)
        if (other->header == header) ++same;
    gauge->name = std::string(gauge_name);
    if (same > 1) gauge->name += "#" + std::to_string(same);
    while (true) {  // NAME#2 may have been removed and NAME#3 kept: find a free name
        bool taken = false;
        for (const auto& other : instances_) taken = taken || other->name == gauge->name;
        if (!taken) break;
        gauge->name = std::string(gauge_name) + "#" + std::to_string(++same);
    }
    gauge->header = header;
    gauge->has_parameters = parameters.has_value();
    // A block of exactly the text and its terminator: under the sanitizers a
    // gauge reading past the end of its text reads past the block.
    gauge->parameters.reserve((parameters ? parameters->size() : 0) + 1);
    if (parameters) gauge->parameters.assign(parameters->begin(), parameters->end());
    gauge->parameters.push_back('\0');
    if (header->elements) collect_elements(header->elements[0], 1, gauge->elements);
    for (ElementDisplay& display : gauge->elements) {
        if (display.element->kind != ElementKind::string) continue;
        auto* string = reinterpret_cast<StringElement*>(display.element);
        std::size_t count =
            string->char_count > 0
                ? std::min<std::size_t>(static_cast<std::size_t>(string->char_count),
                                        max_string_characters)
                : 0;
        gauge->text_buffers[string].assign(count + 1, '\0');
    }
    for (auto& [string, buffer] : gauge->text_buffers)
        gauge->bound_texts.emplace_back(const_cast<StringElement*>(string), &buffer);
    gauge->areas = read_areas(header->mouse_areas);
    // The elements' sources resolved to their slots and the needles' scales
    // made before the gauge's installation call, whatever that call changes;
    // the instance and its part of the plan are added together.
    if (instances_.size() == instances_.capacity()) instances_.reserve(2 * instances_.size() + 8);
    plan_.append(*gauge, variables_);
    instances_.push_back(std::move(gauge));
    GaugeInstance& placed = *instances_.back();
    by_name_.emplace(placed.name, &placed);
    call_gauge(placed, Service::install, module_->resource_handle());
    return placed;
}

void Host::index_names() {
    by_name_.clear();
    for (auto& gauge : instances_) by_name_.emplace(gauge->name, gauge.get());
}

GaugeInstance& Host::instance(std::string_view instance_name) {
    auto found = by_name_.find(instance_name);
    if (found == by_name_.end() || found->second->name != instance_name) {
        // A gauge's name was changed since it was placed.
        index_names();
        found = by_name_.find(instance_name);
    }
    if (found != by_name_.end()) return *found->second;
    throw HostError("no placed gauge named \"" + std::string(instance_name) + "\"");
}

void Host::remove(std::string_view instance_name) {
    GaugeInstance& gauge = instance(instance_name);
    if (held_.gauge == &gauge) release();
    call_gauge(gauge, Service::remove, 0);
    if (gauge.header->parameters == gauge.parameters.data()) gauge.header->parameters = nullptr;
    for (auto& [string, buffer] : gauge.text_buffers)
        if (string->text == buffer.data()) const_cast<StringElement*>(string)->text = nullptr;
    // (Another instance given the same name since is found again by instance().)
    const auto named = by_name_.find(gauge.name);
    const bool indexed = named != by_name_.end() && named->second == &gauge;
    if (indexed) by_name_.erase(named);
    for (auto it = instances_.begin(); it != instances_.end(); ++it) {
        if (it->get() == &gauge) {
            instances_.erase(it);
            break;
        }
    }
    if (!indexed) index_names();
    plan_.arrange(instances_);
}

void Host::arrange(std::span<const std::string> order) {
    std::vector<std::unique_ptr<GaugeInstance>> arranged;
    arranged.reserve(instances_.size());
    for (const std::string& name : order) {
        auto found = std::find_if(instances_.begin(), instances_.end(),
                                  [&](const auto& gauge) { return gauge && gauge->name == name; });
        if (found != instances_.end()) arranged.push_back(std::move(*found));
    }
    for (auto& gauge : instances_)
        if (gauge) arranged.push_back(std::move(gauge));
    instances_ = std::move(arranged);
    plan_.arrange(instances_);
}

void Host::bind(GaugeInstance& gauge) {
    gauge.header->parameters = gauge.has_parameters ? gauge.parameters.data() : nullptr;
    for (const auto& [string, buffer] : gauge.bound_texts) string->text = buffer->data();
}

void Host::call_gauge(GaugeInstance& gauge, std::int32_t service_id, ExtraWord extra) {
    bind(gauge);
    if (!gauge.header->callback) return;
    CallScope scope(*this);
    Calling calling(calling_, gauge);
    gauge.header->callback(gauge.header, service_id, extra);
}

void Host::request(std::string_view instance_name, std::int32_t service_id) {
    // As the host makes the call: an installation carries the module's
    // resource handle, every other service the extra word 0.
    call_gauge(instance(instance_name), service_id,
               service_id == Service::install ? module_->resource_handle() : 0);
}

void Host::update(int cycles) {
    for (int cycle = 0; cycle < cycles; ++cycle) {
        if (held_.gauge && ++held_.cycles >= hold_repeat_delay)
            call_area(*held_.gauge, *held_.area, held_.x, held_.y, held_.flags);
        update_gauges();
        if (simulation_) simulation_->after_update(*this);
        if (audio_) audio_->render(audio_frames_per_update_);
    }
}

AudioCapture& Host::capture_audio(double updates_per_second) {
    if (!audio_) audio_ = std::make_unique<AudioCapture>();
    double frames =
        AudioCapture::sample_rate / (updates_per_second > 0 ? updates_per_second : 18.0);
    audio_frames_per_update_ = frames >= 1 ? static_cast<std::size_t>(frames) : 1;
    return *audio_;
}

template <bool observed>
[[gnu::always_inline]] inline void Host::refresh(HostVariable& variable,
                                                 PlannedElement::Source& source) {
    if (source->token != variable.token) source = &variables_.slot(variable.token);
    if constexpr (observed)
        if (read_observer_.variable && variable.token != 0) read_observer_.variable(variable.token);
    variable.previous_value = variable.current_value;
    variable.current_value = source->value;
}

template <bool observed>
[[gnu::always_inline]] inline AxisDisplay Host::refresh_axis(HostVariable& source,
                                                             PlannedElement::Source& slot,
                                                             UpdateCallback callback,
                                                             Element* element) {
    refresh<observed>(source, slot);
    const bool is_driven = driven(source, callback);
    return {.driven = is_driven, .value = callback ? callback(element) : source.current_value};
}

// One cycle, gauge after gauge in the plan's order (that of instances_): the
// gauge's update service, then its elements in drawing order. A gauge whose
// list of displays is no longer the one planned is planned again when its
// turn comes, and the cycle goes on from it.
void Host::update_gauges() {
    if (plan_.gauges().empty()) return;
    CallScope scope(*this);
    // Nothing the module calls during a cycle sets a failure or an observer.
    const bool checked = !failures_.empty() || read_observer_.variable;
    std::size_t from = 0;
    while (true) {
        from = checked ? update_gauges_from<true>(from) : update_gauges_from<false>(from);
        if (from == plan_.gauges().size()) return;
        plan_.replan_moved(variables_);
    }
}

template <bool checked>
std::size_t Host::update_gauges_from(std::size_t first) {
    // The plan lays each gauge's elements and texts out after the previous
    // gauge's, and nothing changes it while the cycle runs.
    const PlannedGauge* const gauges = plan_.gauges().data();
    const PlannedGauge* const end = gauges + plan_.gauges().size();
    const PlannedGauge* planned = gauges + first;
    PlannedElement* element = plan_.elements() + planned->first_element;
    const PlannedText* text = plan_.texts() + planned->first_text;
    for (; planned != end; ++planned) {
        // The next gauge's instance and header, which its update begins by
        // reading and writing, are fetched while this one runs.
        if (planned + 1 != end) {
            __builtin_prefetch((planned + 1)->instance);
            __builtin_prefetch((planned + 1)->header);
        }
        GaugeInstance& gauge = *planned->instance;
        ElementDisplay* display = gauge.elements.data();
        if (display != planned->displays || gauge.elements.size() != planned->display_count)
            return static_cast<std::size_t>(planned - gauges);
        Calling calling(calling_, gauge);
        GaugeHeader* const header = gauge.header;
        header->parameters = gauge.has_parameters ? gauge.parameters.data() : nullptr;
        for (const PlannedText* const texts_end = text + planned->texts; text != texts_end; ++text)
            text->string->text = text->buffer->data();
        if (header->callback) header->callback(header, Service::update, 0);
        PlannedElement* const elements_end = element + planned->elements;
        bool changed = false;
        for (; element != elements_end; ++element, ++display) {
            switch (element->kind) {
            case ElementKind::static_image:
                update_element<ElementKind::static_image, checked>(*element, *display, changed);
                break;
            case ElementKind::needle:
                update_element<ElementKind::needle, checked>(*element, *display, changed);
                break;
            case ElementKind::string:
                update_element<ElementKind::string, checked>(*element, *display, changed);
                break;
            case ElementKind::slider:
                update_element<ElementKind::slider, checked>(*element, *display, changed);
                break;
            case ElementKind::icon:
                update_element<ElementKind::icon, checked>(*element, *display, changed);
                break;
            case ElementKind::moving_image:
                update_element<ElementKind::moving_image, checked>(*element, *display, changed);
                break;
            case ElementKind::sprite:
                update_element<ElementKind::sprite, checked>(*element, *display, changed);
                break;
            }
        }
        if (changed) ++gauge.display_changes;
        ++gauge.updates;
    }
    return static_cast<std::size_t>(end - gauges);
}

// The element's sources are refreshed and its callbacks called, then what it
// shows is written over what it showed (compared first, field by field, to
// the bit); a frozen element keeps what it showed and takes only its failure
// action and flags.
template <ElementKind kind, bool checked>
[[gnu::always_inline]] inline void Host::update_element(PlannedElement& planned,
                                                        ElementDisplay& display, bool& changed) {
    Element* const element = planned.element;
    const int action =
        checked && !failures_.empty() ? failure_action(*element, *this) : FailureAction::none;
    const bool zero = action == FailureAction::zero;
    const bool keep = action == FailureAction::freeze && display.computed;
    bool hidden = false;
    // Driven axes of a zeroed element stand at 0.
    auto axis = [&](HostVariable& source, PlannedElement::Source& slot, UpdateCallback callback) {
        AxisDisplay shown = refresh_axis<checked>(source, slot, callback, element);
        if (zero && shown.driven) shown.value = 0;
        return shown;
    };
    if constexpr (kind == ElementKind::needle) {
        auto* needle = reinterpret_cast<NeedleElement*>(element);
        const double value =
            refresh_axis<checked>(needle->source, planned.sources[0], needle->callback, element)
                .value;
        PlannedNeedle& scale = plan_.needle(planned);
        if (!scale.scale.made_from(element->position, needle->table, needle->table_entries))
            scale = {.scale = NeedleScale(element->position, needle->table, needle->table_entries)};
        const double angle = scale.angle_for(zero ? 0.0 : value);
        if (!keep) show(changed, Shown{display.value, value}, Shown{display.angle, angle});
    } else if constexpr (kind == ElementKind::string) {
        auto* string = reinterpret_cast<StringElement*>(element);
        for (int i = 0; i < 3; ++i) refresh<checked>(string->sources[i], planned.sources[i]);
        std::vector<char>& buffer = plan_.text(planned);
        string->text = buffer.data();
        std::fill(buffer.begin(), buffer.end(), '\0');
        const double value =
            string->callback ? string->callback(element) : string->sources[0].current_value;
        buffer.back() = '\0';
        if (!keep) {
            show(changed, Shown{display.value, value});
            const std::string_view text(buffer.data(), strnlen(buffer.data(), buffer.size() - 1));
            if (display.text != text) {
                display.text.assign(text);
                changed = true;
            }
        }
    } else if constexpr (kind == ElementKind::slider) {
        auto* slider = reinterpret_cast<SliderElement*>(element);
        const AxisDisplay x = axis(slider->x.source, planned.sources[0], slider->x.callback);
        const AxisDisplay y = axis(slider->y.source, planned.sources[1], slider->y.callback);
        if (!keep) show(changed, Shown{display.x, x}, Shown{display.y, y});
    } else if constexpr (kind == ElementKind::icon) {
        auto* icon = reinterpret_cast<IconElement*>(element);
        const double value =
            refresh_axis<checked>(icon->source, planned.sources[0], icon->callback, element).value;
        int image = zero ? 0 : icon_image(*icon, value);
        if (image >= icon->image_count) image = -1;  // past its images: none shown
        hidden = image < 0;
        if (!keep) show(changed, Shown{display.value, value}, Shown{display.image, image});
    } else if constexpr (kind == ElementKind::moving_image) {
        auto* moving = reinterpret_cast<MovingImageElement*>(element);
        const AxisDisplay x = axis(moving->x.source, planned.sources[0], moving->x.callback);
        const AxisDisplay y = axis(moving->y.source, planned.sources[1], moving->y.callback);
        if (!keep) show(changed, Shown{display.x, x}, Shown{display.y, y});
    } else if constexpr (kind == ElementKind::sprite) {
        auto* sprite = reinterpret_cast<SpriteElement*>(element);
        const AxisDisplay x = axis(sprite->x.source, planned.sources[0], sprite->x.callback);
        const AxisDisplay y = axis(sprite->y.source, planned.sources[1], sprite->y.callback);
        const AxisDisplay rotation =
            axis(sprite->rotation.source, planned.sources[2], sprite->rotation.callback);
        double angle = (zero ? 0.0 : rotation.value) * sprite->rotation.scale;
        if (!std::isfinite(angle)) angle = 0;  // as a needle without a table
        if (!keep)
            show(changed, Shown{display.x, x}, Shown{display.y, y},
                 Shown{display.rotation, rotation}, Shown{display.angle, angle});
    }
    const std::uint32_t flags = element->image_flags;
    if (keep)  // keeps what it last showed
        show(changed, Shown{display.failure_action, action}, Shown{display.flags, flags});
    else
        show(changed, Shown{display.failure_action, action}, Shown{display.flags, flags},
             Shown{display.computed, true},
             Shown{display.hidden, hidden || action == FailureAction::hide});
}

bool Host::click(std::string_view instance_name, int x, int y, std::uint32_t button) {
    GaugeInstance& gauge = instance(instance_name);
    release();
    const AreaNode* node = child_at(gauge.areas, x, y, button);
    if (!node) return false;
    call_area(gauge, *node, x, y, button);
    return true;
}

bool Host::press(std::string_view instance_name, int x, int y, std::uint32_t button) {
    GaugeInstance& gauge = instance(instance_name);
    release();
    const AreaNode* node = child_at(gauge.areas, x, y, button);
    if (!node) return false;
    call_area(gauge, *node, x, y, button);
    if (node->area->click_flags & ClickFlag::repeat)
        held_ = {.gauge = &gauge, .area = node, .x = x, .y = y, .flags = button};
    return true;
}

bool Host::hold(std::string_view instance_name, int x, int y, int cycles, std::uint32_t button) {
    if (!press(instance_name, x, y, button)) return false;
    if (cycles > 0) update(cycles);
    release();
    return true;
}

bool Host::drag(std::string_view instance_name, std::span<const Point> points) {
    GaugeInstance& gauge = instance(instance_name);
    release();
    if (points.empty()) return false;
    const AreaNode* node = child_at(gauge.areas, points[0].x, points[0].y, ClickFlag::left);
    if (!node) return false;
    call_area(gauge, *node, points[0].x, points[0].y, ClickFlag::left);
    if (!(node->area->click_flags & ClickFlag::drag) || !node->area->routine.click) return true;
    for (const Point& point : points.subspan(1))
        call_area(gauge, *node, point.x, point.y, ClickFlag::drag);
    return true;
}

bool Host::drag_to(std::string_view instance_name, Point from, Point to) {
    GaugeInstance& gauge = instance(instance_name);
    const AreaNode* node = child_at(gauge.areas, from.x, from.y, ClickFlag::left);
    if (!node || !(node->area->click_flags & ClickFlag::drag) || !node->area->routine.click)
        return false;
    call_area(gauge, *node, to.x, to.y, ClickFlag::drag);
    return true;
}

void Host::call_area(GaugeInstance& gauge, const AreaNode& node, int x, int y,
                     std::uint32_t flags) {
    Calling calling(calling_, gauge);
    MouseArea* area = node.area;
    if (area->routine.click) {
        bind(gauge);
        // A point dragged far outside the box stays within the record's range.
        auto relative = [](int point, int origin) {
            const std::int64_t offset = std::int64_t{point} - origin;
            return static_cast<std::int32_t>(
                std::clamp<std::int64_t>(offset, INT32_MIN, INT32_MAX));
        };
        ClickRecord record{.x = relative(x, node.box.x),
                           .y = relative(y, node.box.y),
                           .gauge = gauge.header,
                           .area = area};
        CallScope scope(*this);
        area->routine.click(&record, flags);
    } else if (area->event != 0) {
        on_trigger_key_event(area->event, 0);
    }
    if (simulation_) simulation_->after_click(*this);
}

std::optional<std::string> Host::tooltip(std::string_view instance_name, int x, int y) {
    GaugeInstance& gauge = instance(instance_name);
    const AreaNode* group = tooltip_group_at(gauge.areas, x, y);
    if (!group) return std::nullopt;
    const MouseArea* entry = group->tooltip;
    if (!entry) return windows1252_to_utf8(host_text(group->area->text_id));
    if (!entry->routine.format) return windows1252_to_utf8(host_text(entry->text_id));
    bind(gauge);
    CallScope scope(*this);
    Calling calling(calling_, gauge);
    return windows1252_to_utf8(
        format_tooltip(entry->routine.format, entry->event, entry->arguments));
}

void Host::set_failure(std::int32_t key, bool active) {
    if (active)
        failures_.insert(key);
    else
        failures_.erase(key);
}

std::vector<SentEvent> Host::take_events() {
    const std::uint64_t from = std::max(events_taken_, forgotten_events_) - forgotten_events_;
    std::vector<SentEvent> since(events_.begin() + static_cast<std::ptrdiff_t>(from),
                                 events_.end());
    events_taken_ = event_count();
    return since;
}

void Host::forget_events() {
    forgotten_events_ += events_.size();
    events_.clear();
    event_senders_.clear();
    panel_toggles_.clear();
}

bool Host::panel_window_visible(std::int32_t identifier) const {
    auto found = panel_windows_.find(identifier);
    return found != panel_windows_.end() && found->second;
}

void Host::set_panel_window_visible(std::int32_t identifier, bool visible) {
    panel_windows_[identifier] = visible;
}

int Host::stray_service_calls() const { return last_host == this ? stray_calls : 0; }

std::int32_t Host::on_panel_window_toggle(std::int32_t identifier) {
    panel_toggles_.push_back(identifier);
    panel_windows_[identifier] = !panel_window_visible(identifier);
    return 1;
}

std::int32_t Host::on_trigger_key_event(std::uint32_t event_id, std::uint32_t value) {
    events_.push_back({.id = event_id, .value = value});
    event_senders_.emplace_back(calling_ ? calling_->name : std::string());
    return 1;
}

std::int32_t Host::on_execute_calculator_code(const char* code, double* number) {
    if (!code || !number) return 0;
    const std::string_view text(code, strnlen(code, 4096));
    if (read_observer_.calculator_code) read_observer_.calculator_code(text);
    *number = evaluate_calculator_code(text, variables_);
    return 1;
}

}  // namespace kestrel::host
