#include "host/panel_host.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "host/host_error.h"
#include "host/needle_angle.h"
#include "host/tooltip_text.h"

namespace kestrel::host {
namespace {

// Bounds on a gauge's declarations; a tree or list past them is malformed and
// read no further.
constexpr std::size_t max_elements = 4096;
// The root element has depth 1. The limit also ends the descent if an element is its own
// descendant.
constexpr int max_depth = 64;
// Ends the scan of a failure list that lacks its all-zero record.
constexpr std::size_t max_failure_records = 64;
// Limits a string element's buffer, whatever length it declares; the terminator comes on top.
constexpr std::size_t max_string_characters = 256;

// The host whose call into the module is running; the services reach it here.
Host* active_host = nullptr;

// Declared ahead so that services_table can hold their addresses.
std::int32_t service_panel_window_toggle(std::int32_t identifier);
std::int32_t service_trigger_key_event(std::uint32_t event_id, std::uint32_t value);
std::int32_t service_lookup_var(HostVariable* variable);
std::int32_t service_execute_calculator_code(const char* code, double* number, void*, void*);

// One table for every Host. It does not say which host is meant, so the functions look that up in
// active_host.
HostServices services_table{
    .panel_window_toggle = service_panel_window_toggle,
    .trigger_key_event = service_trigger_key_event,
    .lookup_var = service_lookup_var,
    .execute_calculator_code = service_execute_calculator_code,
};

// Service calls outside a call from the host are counted by the host that
// last ran, so a test can see them.
Host* last_host = nullptr;
// Set back to 0 by each new Host, and reported only by the host in last_host.
int stray_calls = 0;

// Without a running call there is no host to act on: the call is counted and the module gets 0,
// while a handled call returns 1.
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

// Lists a tree with each parent before its children and siblings in order. children is an array
// ended by a null pointer. The size is tested in the loop as well as on entry, so a full list
// stops the walk at every level.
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
    case FailureAction::hide: return 3;
    case FailureAction::zero: return 2;
    case FailureAction::freeze: return 1;
    default: return 0;
    }
}

// Of the records whose failure is active, the strongest action applies,
// wherever it stands in the list.
int failure_action(const Element& element, const Host& host) {
    int chosen = FailureAction::none;
    if (!element.failures) return chosen;
    for (std::size_t i = 0; i < max_failure_records; ++i) {
        const FailureRecord& record = element.failures[i];
        if (record.key == 0 && record.action == 0 && record.reserved == 0) break;
        if (host.failure_active(record.key) &&
            failure_strength(record.action) > failure_strength(chosen))
            chosen = record.action;
    }
    return chosen;
}

// Token 0 stands for no variable, so an axis with neither a token nor a callback is not driven and
// a zero failure leaves its value alone.
bool driven(const HostVariable& source, UpdateCallback callback) {
    return source.token != 0 || callback != nullptr;
}

int icon_image(const IconElement& icon, double value) {
    if (!(value >= 0)) return -1;  // negative or NaN: no image
    // A value of 2.5 with factor 2 and offset 1 gives floor(5) + 1 = 6. The offset may be
    // negative, hence the second test below, which also catches a NaN from the multiplication.
    double index = std::floor(value * icon.factor) + icon.image_offset;
    if (!(index >= 0)) return -1;
    // Converting a double beyond the range of int is undefined, so a huge or infinite index stops
    // here. The caller then compares it with the number of images.
    if (index > 1e9) return 1000000000;
    return static_cast<int>(index);
}

}  // namespace

// Marks a call into the module: services reach this host while it lasts.
class Host::CallScope {
public:
    // Saves the previous host so that scopes can nest: when the inner one ends, the outer call's
    // host is active again. last_host is not restored, so a later stray call is counted for the
    // host that ran last.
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

// The service table is in place and this host active before init runs, so init can already call
// services. Identifier 0 starts visible; any other window is hidden until something shows it.
Host::Host(const std::string& module_path) : module_(std::make_unique<ModuleFile>(module_path)) {
    stray_calls = 0;
    module_->services_entry().services = &services_table;
    panel_windows_[0] = true;
    CallScope scope(*this);
    if (module_->linkage().init) module_->linkage().init();
}

Host::~Host() {
    // Removes gauges from the last to the first, all of them before deinit. If a removal throws,
    // the instance is dropped without more calls, so the loop still ends and nothing leaves the
    // destructor from here.
    while (!instances_.empty()) {
        try {
            remove(instances_.back()->name);
        } catch (...) {
            instances_.pop_back();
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
        std::size_t count = string->char_count > 0
                                ? std::min<std::size_t>(static_cast<std::size_t>(string->char_count),
                                                        max_string_characters)
                                : 0;
        gauge->text_buffers[string].assign(count + 1, '\0');
    }
    gauge->areas = read_areas(header->mouse_areas);
    instances_.push_back(std::move(gauge));
    GaugeInstance& placed = *instances_.back();
    call_gauge(placed, Service::install, module_->resource_handle());
    return placed;
}

GaugeInstance& Host::instance(std::string_view instance_name) {
    for (auto& gauge : instances_)
        if (gauge->name == instance_name) return *gauge;
    throw HostError("no placed gauge named \"" + std::string(instance_name) + "\"");
}

void Host::remove(std::string_view instance_name) {
    GaugeInstance& gauge = instance(instance_name);
    call_gauge(gauge, Service::remove, 0);
    if (gauge.header->parameters == gauge.parameters.data()) gauge.header->parameters = nullptr;
    for (auto& [string, buffer] : gauge.text_buffers)
        if (string->text == buffer.data()) const_cast<StringElement*>(string)->text = nullptr;
    for (auto it = instances_.begin(); it != instances_.end(); ++it) {
        if (it->get() == &gauge) {
            instances_.erase(it);
            break;
        }
    }
}

void Host::bind(GaugeInstance& gauge) {
    gauge.header->parameters = gauge.has_parameters ? gauge.parameters.data() : nullptr;
    for (auto& [string, buffer] : gauge.text_buffers)
        const_cast<StringElement*>(string)->text = buffer.data();
}

void Host::call_gauge(GaugeInstance& gauge, std::int32_t service_id, ExtraWord extra) {
    // Done even for a gauge without a callback: update_elements comes next in update, and the
    // elements' own callbacks read these pointers.
    bind(gauge);
    if (!gauge.header->callback) return;
    CallScope scope(*this);
    gauge.header->callback(gauge.header, service_id, extra);
}

void Host::request(std::string_view instance_name, std::int32_t service_id) {
    call_gauge(instance(instance_name), service_id, 0);
}

void Host::update(int cycles) {
    for (int cycle = 0; cycle < cycles; ++cycle) {
        for (std::size_t i = 0; i < instances_.size(); ++i) {
            GaugeInstance& gauge = *instances_[i];
            call_gauge(gauge, Service::update, 0);
            update_elements(gauge);
            ++gauge.updates;
        }
        if (simulation_) simulation_->after_update(*this);
        if (audio_) audio_->render(audio_frames_per_update_);
    }
}

AudioCapture& Host::capture_audio(double updates_per_second) {
    if (!audio_) audio_ = std::make_unique<AudioCapture>();
    // A rate of 0, below 0 or NaN falls back to 18 updates a second. The fraction is dropped, so
    // 2450.5 frames would become 2450, and at least one frame is rendered per update. A second
    // call keeps the capture and changes only this number.
    double frames = AudioCapture::sample_rate / (updates_per_second > 0 ? updates_per_second : 18.0);
    audio_frames_per_update_ = frames >= 1 ? static_cast<std::size_t>(frames) : 1;
    return *audio_;
}

void Host::update_elements(GaugeInstance& gauge) {
    CallScope scope(*this);
    auto refresh = [&](HostVariable& variable) { on_lookup_var(&variable); };
    auto axis = [&](HostVariable& source, UpdateCallback callback, Element* element) {
        refresh(source);
        return AxisDisplay{.driven = driven(source, callback),
                           .value = callback ? callback(element) : source.current_value};
    };
    for (ElementDisplay& display : gauge.elements) {
        Element* element = display.element;
        ElementDisplay next = display;
        next.computed = true;
        next.hidden = false;
        next.failure_action = failure_action(*element, *this);
        switch (element->kind) {
        case ElementKind::static_image:
            break;
        case ElementKind::needle: {
            auto* needle = reinterpret_cast<NeedleElement*>(element);
            next.value = axis(needle->source, needle->callback, element).value;
            double shown = next.failure_action == FailureAction::zero ? 0.0 : next.value;
            next.angle = needle_angle(element->position, needle->table, needle->table_entries, shown);
            break;
        }
        case ElementKind::string: {
            auto* string = reinterpret_cast<StringElement*>(element);
            for (HostVariable& source : string->sources) refresh(source);
            std::vector<char>& buffer = gauge.text_buffers[string];
            string->text = buffer.data();
            std::fill(buffer.begin(), buffer.end(), '\0');
            next.value = string->callback ? string->callback(element) : string->sources[0].current_value;
            buffer.back() = '\0';
            next.text.assign(buffer.data(), strnlen(buffer.data(), buffer.size() - 1));
            break;
        }
        case ElementKind::slider: {
            auto* slider = reinterpret_cast<SliderElement*>(element);
            next.x = axis(slider->x.source, slider->x.callback, element);
            next.y = axis(slider->y.source, slider->y.callback, element);
            break;
        }
        case ElementKind::icon: {
            auto* icon = reinterpret_cast<IconElement*>(element);
            next.value = axis(icon->source, icon->callback, element).value;
            next.image = next.failure_action == FailureAction::zero ? 0 : icon_image(*icon, next.value);
            if (next.image >= icon->image_count) next.image = -1;  // past its images: none shown
            next.hidden = next.image < 0;
            break;
        }
        case ElementKind::moving_image: {
            auto* moving = reinterpret_cast<MovingImageElement*>(element);
            next.x = axis(moving->x.source, moving->x.callback, element);
            next.y = axis(moving->y.source, moving->y.callback, element);
            break;
        }
        case ElementKind::sprite: {
            auto* sprite = reinterpret_cast<SpriteElement*>(element);
            next.x = axis(sprite->x.source, sprite->x.callback, element);
            next.y = axis(sprite->y.source, sprite->y.callback, element);
            next.rotation = axis(sprite->rotation.source, sprite->rotation.callback, element);
            double shown = next.failure_action == FailureAction::zero ? 0.0 : next.rotation.value;
            next.angle = shown * sprite->rotation.scale;
            if (!std::isfinite(next.angle)) next.angle = 0;  // as a needle without a table
            break;
        }
        }
        if (next.failure_action == FailureAction::zero) {
            for (AxisDisplay* each : {&next.x, &next.y, &next.rotation})
                if (each->driven) each->value = 0;
        }
        next.flags = element->image_flags;
        if (next.failure_action == FailureAction::freeze && display.computed) {
            display.failure_action = next.failure_action;
            display.flags = next.flags;
            continue;  // keeps what it last showed
        }
        if (next.failure_action == FailureAction::hide) next.hidden = true;
        display = std::move(next);
    }
}

bool Host::click(std::string_view instance_name, int x, int y, std::uint32_t button) {
    GaugeInstance& gauge = instance(instance_name);
    const AreaNode* node = child_at(gauge.areas, x, y, button);
    if (!node) return false;
    press(gauge, *node, x, y, button);
    return true;
}

bool Host::drag(std::string_view instance_name, std::span<const Point> points) {
    GaugeInstance& gauge = instance(instance_name);
    if (points.empty()) return false;
    const AreaNode* node = child_at(gauge.areas, points[0].x, points[0].y, ClickFlag::left);
    if (!node) return false;
    press(gauge, *node, points[0].x, points[0].y, ClickFlag::left);
    if (!(node->area->click_flags & ClickFlag::drag) || !node->area->routine.click) return true;
    for (const Point& point : points.subspan(1))
        press(gauge, *node, point.x, point.y, ClickFlag::drag);
    return true;
}

void Host::press(GaugeInstance& gauge, const AreaNode& node, int x, int y, std::uint32_t flags) {
    MouseArea* area = node.area;
    if (area->routine.click) {
        bind(gauge);
        // A point dragged far outside the box stays within the record's range.
        auto relative = [](int point, int origin) {
            const std::int64_t offset = std::int64_t{point} - origin;
            return static_cast<std::int32_t>(
                std::clamp<std::int64_t>(offset, INT32_MIN, INT32_MAX));
        };
        ClickRecord record{.x = relative(x, node.box.x), .y = relative(y, node.box.y),
                           .gauge = gauge.header, .area = area};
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
    // Without a tooltip entry the text comes from the group's own area; an entry without a
    // formatter gives its own text id. Only the formatter below runs module code, so only that
    // path binds the gauge and opens a scope.
    if (!entry) return windows1252_to_utf8(host_text(group->area->text_id));
    if (!entry->routine.format) return windows1252_to_utf8(host_text(entry->text_id));
    bind(gauge);
    CallScope scope(*this);
    return windows1252_to_utf8(format_tooltip(entry->routine.format, entry->event, entry->arguments));
}

void Host::set_failure(std::int32_t key, bool active) {
    if (active)
        failures_.insert(key);
    else
        failures_.erase(key);
}

std::vector<SentEvent> Host::take_events() {
    std::vector<SentEvent> since(events_.begin() + static_cast<std::ptrdiff_t>(events_taken_),
                                 events_.end());
    events_taken_ = events_.size();
    return since;
}

bool Host::panel_window_visible(std::int32_t identifier) const {
    // A window never mentioned counts as hidden, and asking about it adds no entry.
    auto found = panel_windows_.find(identifier);
    return found != panel_windows_.end() && found->second;
}

void Host::set_panel_window_visible(std::int32_t identifier, bool visible) {
    panel_windows_[identifier] = visible;
}

int Host::stray_service_calls() const { return last_host == this ? stray_calls : 0; }

// Takes effect at once and sends no event, unlike a toggle sent as a key event, which changes the
// window only when PanelWindowEvents::apply reads it. A window not known before becomes visible.
std::int32_t Host::on_panel_window_toggle(std::int32_t identifier) {
    panel_toggles_.push_back(identifier);
    panel_windows_[identifier] = !panel_window_visible(identifier);
    return 1;
}

std::int32_t Host::on_trigger_key_event(std::uint32_t event_id, std::uint32_t value) {
    events_.push_back({.id = event_id, .value = value});
    return 1;
}

std::int32_t Host::on_lookup_var(HostVariable* variable) {
    if (!variable) return 0;
    if (read_observer_.variable && variable->token != 0) read_observer_.variable(variable->token);
    // The same shift as in refresh: the old value moves to previous_value before the new one is
    // stored, so swapping these two lines would lose it.
    variable->previous_value = variable->current_value;
    variable->current_value = variables_.get(variable->token);
    return 1;
}

std::int32_t Host::on_execute_calculator_code(const char* code, double* number) {
    if (!code || !number) return 0;
    // Reads at most 4096 characters, so code without a terminator does not run on, and longer code
    // is cut there. The observer and the evaluator get the same text.
    const std::string_view text(code, strnlen(code, 4096));
    if (read_observer_.calculator_code) read_observer_.calculator_code(text);
    *number = evaluate_calculator_code(text, variables_);
    return 1;
}

}  // namespace kestrel::host
