// The reference host: loads a gauge module, hands it the host services,
// places gauges, runs their update cycle, routes clicks, builds tooltips and
// records everything the module sends. Scenarios, the CLI and the tests all
// drive the module through this class.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "host/core/audio_capture.h"
#include "host/core/module_file.h"
#include "host/core/mouse.h"
#include "host/core/update_plan.h"
#include "host/core/variables.h"
#include "kestrel/gauge_interface.h"

namespace kestrel::host {

// Watches what the module reads from the host: every token refreshed through
// lookup_var (the host's own refresh of element sources included) and every
// calculator code evaluated. Tests use it to learn which values a gauge reads.
struct ReadObserver {
    std::function<void(std::int32_t token)> variable;
    std::function<void(std::string_view code)> calculator_code;
};

struct SentEvent {
    std::uint32_t id = 0;
    std::uint32_t value = 0;
    friend bool operator==(const SentEvent&, const SentEvent&) = default;
};

// One axis of a moving image, slider or sprite as the last update computed it.
struct AxisDisplay {
    bool driven = false;  // has a source token or a callback
    double value = 0;     // the displayed value (callback result, else source)
};

// What one element shows after the last update. Element numbers count the
// tree depth-first from 1, the gauge's top element.
//
// A record begins a cache line, and what the update cycle compares of a
// static image, a needle or an icon (and a moving image's or slider's x axis)
// lies in that line: a cycle that changes nothing reads one line an element.
struct alignas(64) ElementDisplay {
    Element* element = nullptr;
    int depth = 0;
    bool computed = false;  // at least one update has run
    bool hidden = false;    // nothing of the element is drawn
    double value = 0;       // needle, icon, string: the displayed value
    double angle = 0;  // needle: degrees clockwise from three o'clock; sprite: rotation degrees
    std::uint32_t flags = 0;  // image flags after the update
    int failure_action = FailureAction::none;
    int image = -1;  // icon: the image index shown, -1 for none
    AxisDisplay x{}, y{}, rotation{};
    std::string text{};  // string: the text written, Windows-1252
};

// A gauge placed on the panel. Instances of one gauge share its static
// records; each has its own parameter text and string buffers, which the host
// binds before every call into the instance.
struct GaugeInstance {
    std::string name;  // the gauge's name, then NAME#2, NAME#3 for further instances
    GaugeHeader* header = nullptr;
    bool has_parameters = false;
    std::vector<char> parameters;  // writable copy, zero-terminated
    std::vector<ElementDisplay> elements;
    // The host's: text_buffers as a list, bound before every call.
    std::vector<std::pair<StringElement*, std::vector<char>*>> bound_texts;
    std::map<const StringElement*, std::vector<char>> text_buffers;
    AreaTree areas;
    std::uint64_t updates = 0;
    // The updates in which any field of any of the elements' ElementDisplay
    // changed (the first update included): a gauge whose count is the same as
    // when it was last drawn shows the same picture.
    std::uint64_t display_changes = 0;
};

class Host;

// Plays the simulator's part beside the host (the simulated aircraft of
// host/aircraft/ is one): the host tells it after every update cycle and after
// every click or drag step, and it may read the events the gauges sent and
// change the host's variables.
class Simulation {
public:
    virtual ~Simulation() = default;
    virtual void after_update(Host& host) = 0;
    virtual void after_click(Host& host) = 0;
};

class Host {
public:
    // Loads the module and fills its ImportTable; throws HostError.
    explicit Host(const std::string& module_path);
    ~Host();  // removes every placed gauge, then unloads the module
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    ModuleFile& module() { return *module_; }
    VariableStore& variables() { return variables_; }

    // Installation (service 2). `parameters` absent means the panel line had
    // no parameter text. Throws HostError for an unknown gauge name.
    GaugeInstance& place(std::string_view gauge_name,
                         std::optional<std::string> parameters = std::nullopt);
    // Removal (service 12). Throws HostError for an unknown instance.
    void remove(std::string_view instance_name);
    // Puts the named instances first, in the order given, and the others
    // after them in the order they had: the order of the update cycle and of
    // the removals when the host goes. A name not placed is passed over.
    void arrange(std::span<const std::string> order);
    // The placed instance of that name (found through an index of the
    // names, made again when a name was changed since). Throws HostError
    // when none is.
    GaugeInstance& instance(std::string_view instance_name);
    const std::vector<std::unique_ptr<GaugeInstance>>& instances() const { return instances_; }

    // One update cycle of every placed gauge, in placing order: service 6,
    // then every element's variables and callbacks.
    void update(int cycles = 1);
    // Calls the gauge callback with any service id (14 resets the radio
    // altimeter's memory), with the extra word the host passes for it (the
    // module's resource handle for an installation, else 0).
    void request(std::string_view instance_name, std::int32_t service_id);

    // A click at a pixel of the gauge's background. Returns false when no
    // click area under the pointer takes that button.
    bool click(std::string_view instance_name, int x, int y,
               std::uint32_t button = ClickFlag::left);
    // A drag with the left button: a press on the area under the first point,
    // as a click there, then a call of that same area's routine for each
    // following point, relative to that area's box even where the point lies
    // outside it, with the flags ClickFlag::drag (the pointer moved with the
    // left button down). Only an area with the drag flag and a routine is
    // called again; any other gets the press alone. Returns false when no area
    // under the first point takes the left button (or no point is given).
    bool drag(std::string_view instance_name, std::span<const Point> points);
    // One further step of a drag begun with drag() at `from`: the area that
    // took the press there is called with `to` and ClickFlag::drag, as drag()
    // calls it for each following point. Returns false (and calls nothing)
    // when no area under `from` takes the left button and follows drags.
    bool drag_to(std::string_view instance_name, Point from, Point to);
    // Holding a button down on an area: `press` acts as click does (and
    // returns what click would) and, when the area under the pointer carries
    // ClickFlag::repeat, holds it. While it is held, every update cycle from
    // the hold_repeat_delay-th after the press on calls the area again, at the
    // start of the cycle, with the same point and flags: each call a click to
    // the simulation and the event log (the rule is written beside
    // ClickFlag::repeat in kestrel/gauge_interface.h). An area without the
    // flag gets the press alone. `release` ends the hold and sends nothing;
    // so do another press, a click, a drag and the removal of the held gauge.
    static constexpr int hold_repeat_delay = 6;  // a third of a second at 18 cycles a second
    bool press(std::string_view instance_name, int x, int y,
               std::uint32_t button = ClickFlag::left);
    void release() { held_ = {}; }
    bool holding() const { return held_.gauge != nullptr; }
    // A press, `cycles` update cycles with the button down, then the release.
    // Returns false, and runs no update, when no area takes the press.
    bool hold(std::string_view instance_name, int x, int y, int cycles,
              std::uint32_t button = ClickFlag::left);
    // The tooltip at a pixel, UTF-8; none when no group there has one.
    std::optional<std::string> tooltip(std::string_view instance_name, int x, int y);

    // Starts capturing the cockpit audio: from now on every update cycle mixes
    // 1/updates_per_second of a second of sound. Call it before placing
    // sound-using gauges. Throws HostError when there is no capture device.
    AudioCapture& capture_audio(double updates_per_second = 18.0);
    AudioCapture* audio() { return audio_.get(); }
    std::size_t audio_frames_per_update() const { return audio_frames_per_update_; }

    // The simulation told after every update cycle and every click or drag
    // step; null for none. The host does not own it.
    void set_simulation(Simulation* simulation) { simulation_ = simulation; }
    Simulation* simulation() const { return simulation_; }

    // Host failure systems.
    void set_failure(std::int32_t key, bool active);
    bool failure_active(std::int32_t key) const { return failures_.count(key) != 0; }
    bool any_failure_active() const { return !failures_.empty(); }

    // Everything the module sent, in order (since the last forget_events).
    const std::vector<SentEvent>& events() const { return events_; }
    // Events are numbered from 0 in the order sent, for as long as the host
    // lives; events() holds those from number forgotten_events() on.
    std::uint64_t event_count() const { return forgotten_events_ + events_.size(); }
    std::uint64_t forgotten_events() const { return forgotten_events_; }
    const SentEvent& event(std::uint64_t number) const {
        return events_[number - forgotten_events_];
    }
    // Drops the events kept so far (their numbers stay used), so that a host
    // that runs for hours keeps memory flat. Call it only when every reader
    // of the events (the simulation, the panel's window events, take_events)
    // has seen them: it runs after an update cycle's readers.
    void forget_events();
    // The events sent since the previous call.
    std::vector<SentEvent> take_events();
    // The panel toggles the module asked for, in order (since the last forget_events).
    const std::vector<std::int32_t>& panel_toggles() const { return panel_toggles_; }
    bool panel_window_visible(std::int32_t identifier) const;
    void set_panel_window_visible(std::int32_t identifier, bool visible);
    // Service calls the module made outside any call from the host.
    int stray_service_calls() const;
    // From now on the observer sees every read; an empty one sees none.
    void observe_reads(ReadObserver observer) { read_observer_ = std::move(observer); }
    // The gauge whose code or elements the host is running now (an update,
    // a click, a tooltip), so that an observer knows which gauge reads; null
    // between calls.
    const GaugeInstance* calling() const { return calling_; }
    // The instance that was being called when event `number` was sent;
    // empty when none was (an area's own event names its gauge).
    std::string_view event_sender(std::uint64_t number) const {
        return event_senders_[number - forgotten_events_];
    }

    // The host's side of the services table.
    std::int32_t on_panel_window_toggle(std::int32_t identifier);
    std::int32_t on_trigger_key_event(std::uint32_t event_id, std::uint32_t value);
    std::int32_t on_lookup_var(HostVariable* variable);
    std::int32_t on_execute_calculator_code(const char* code, double* number);

private:
    class CallScope;
    void bind(GaugeInstance& gauge);
    void call_gauge(GaugeInstance& gauge, std::int32_t service_id, ExtraWord extra);
    // One update cycle of the gauges, through the plan.
    void update_gauges();
    // The plan's gauges from the one numbered `first` on, until one whose list
    // of displays is no longer the one planned: returns its number, or the
    // count of gauges. `checked`: failures are active or an observer is set
    // (else the cycle looks at neither).
    template <bool checked>
    std::size_t update_gauges_from(std::size_t first);
    // An element of one kind and its display; notes whether what it shows
    // changed.
    template <ElementKind kind, bool checked>
    [[gnu::always_inline]] void update_element(PlannedElement& planned, ElementDisplay& display,
                                               bool& changed);
    // An element source's refresh through its slot (resolved again first if
    // the module changed its token), as on_lookup_var refreshes it; the
    // observer is told only when `observed`.
    template <bool observed>
    void refresh(HostVariable& variable, PlannedElement::Source& source);
    template <bool observed>
    AxisDisplay refresh_axis(HostVariable& source, PlannedElement::Source& slot,
                             UpdateCallback callback, Element* element);
    // Calls the area's routine with the point relative to its box, or sends
    // the event it names when it has no routine; then tells the simulation.
    void call_area(GaugeInstance& gauge, const AreaNode& node, int x, int y, std::uint32_t flags);

    // The area held down by press, if any.
    struct Held {
        GaugeInstance* gauge = nullptr;
        const AreaNode* area = nullptr;  // one of gauge->areas.children
        int x = 0, y = 0;
        std::uint32_t flags = 0;
        int cycles = 0;  // update cycles begun since the press
    };

    // Declared before the module so that it outlives the module's own sound.
    std::unique_ptr<AudioCapture> audio_;
    std::size_t audio_frames_per_update_ = 0;
    std::unique_ptr<ModuleFile> module_;
    VariableStore variables_;
    std::vector<std::unique_ptr<GaugeInstance>> instances_;
    // Each instance by its name, the first in instances_ for a name given
    // twice.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const {
            return std::hash<std::string_view>{}(name);
        }
    };
    std::unordered_map<std::string, GaugeInstance*, NameHash, std::equal_to<>> by_name_;
    void index_names();
    UpdatePlan plan_;  // the instances' elements, in the order of instances_
    std::set<std::int32_t> failures_;
    std::vector<SentEvent> events_;
    std::vector<std::string> event_senders_;  // beside events_, one an event
    const GaugeInstance* calling_ = nullptr;
    std::uint64_t forgotten_events_ = 0;
    std::uint64_t events_taken_ = 0;  // the number of the first event not yet taken
    std::vector<std::int32_t> panel_toggles_;
    std::map<std::int32_t, bool> panel_windows_;
    ReadObserver read_observer_;
    Simulation* simulation_ = nullptr;
    Held held_{};
};

// Inline: the module's own lookups, through service_lookup_var, are most of
// the services it asks for in an update cycle.
inline std::int32_t Host::on_lookup_var(HostVariable* variable) {
    if (!variable) return 0;
    if (read_observer_.variable && variable->token != 0) read_observer_.variable(variable->token);
    variable->previous_value = variable->current_value;
    variable->current_value = variables_.get(variable->token);
    return 1;
}

}  // namespace kestrel::host
