#include "panel_exercise.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

#include "host/core/bitmap.h"
#include "host/core/mouse.h"
#include "host/core/variables.h"
#include "kestrel/host_vocabulary.h"

namespace kestrel::hardening {

using host::AreaNode;
using host::Box;
using host::GaugeInstance;
using host::Host;
using host::SentEvent;

namespace {

// Where a gauge has no background bitmap to measure: a box larger than any
// of the catalogue's.
constexpr Box fallback_whole{.x = 0, .y = 0, .width = 600, .height = 600};

// The longest result, 0xFFFFFFFF, takes 10 characters and a terminator, so 16 are enough.
std::string hex(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", value);
    return text;
}

}  // namespace

std::vector<std::string> catalogue_names(Host& host) {
    std::vector<std::string> names;
    for (GaugeHeader* gauge : host.module().gauges()) names.push_back(gauge->name);
    return names;
}

// Both place_catalogue and learn_reads place gauges with these, so the reads learnt belong to the
// same configuration as the panel under test. A gauge not named here is placed without parameters.
std::optional<std::string> panel_parameters(const std::string& gauge) {
    if (gauge == "Radio_Altimeter") return "s1";
    if (gauge == "Registration") return "tF-AZBC r255 g0 b0";
    return std::nullopt;
}

void place_catalogue(Host& host) {
    for (const std::string& name : catalogue_names(host)) host.place(name, panel_parameters(name));
}

// The switch gauge has to be on the panel first. The host's answer to the click is passed on, so a
// caller can check it.
bool switch_radio_altimeter_on(Host& host) { return host.click("Radio_Alti_Switch", 25, 50); }

// The height starts at `from` and loses `step` a cycle: from 400 by 10, 40 cycles end at 10.
// `after_cycle` may be empty; otherwise it runs after the update, so it sees what the gauges show
// for that cycle.
void fly_descent(Host& host, int cycles, double from, double step,
                 const std::function<void(int cycle)>& after_cycle) {
    host.variables().set(descent::supply_voltage_token, 28);
    // Five units down in 256ths, or -1280. It is independent of `step` and stays set after the
    // height has reached 0.
    host.variables().set(descent::vertical_speed_token, -5 * 256);
    for (int cycle = 0; cycle < cycles; ++cycle) {
        // The height stops at 0 when the cycles outlast it: from 100 by 30 gives 100, 70, 40, 10,
        // 0, 0.
        host.variables().set(descent::radio_height_token, std::fmax(0, from - step * cycle));
        host.update();
        if (after_cycle) after_cycle(cycle);
    }
}

// The first element's bitmap gives the size. No elements, no bitmap, a resource not found or a
// header that cannot be read all lead to the fallback box, so callers always get a box with an
// area to probe in those cases.
Box background_box(Host& host, const GaugeInstance& gauge) {
    if (gauge.elements.empty() || gauge.elements[0].element->bitmap < 0) return fallback_whole;
    // The negative numbers must be gone by now: narrowed to 16 bits, -1 would become 65535 and
    // look like a real identifier.
    auto id = static_cast<std::uint16_t>(gauge.elements[0].element->bitmap);
    std::optional<host::BitmapInfo> info;
    if (auto bytes = platform::find_resource(host.module().resource_handle(),
                                             platform::resource_type::bitmap, id))
        info = host::read_bitmap_info(*bytes);
    if (!info) return fallback_whole;
    return {.x = 0, .y = 0, .width = info->width, .height = info->height};
}

// The centre comes first, then the four corners. An unbounded box has no usable size of its own
// and takes that of the whole gauge.
std::vector<Point> probe_points(const Box& box, const Box& whole) {
    const Box& b = box.unbounded ? whole : box;
    // The last column inside the box, not the one after it: x 10 and width 20 give 29. A width of
    // 0 counts as 1, so the right edge falls back on x.
    const int right = b.x + std::max(b.width, 1) - 1;
    const int bottom = b.y + std::max(b.height, 1) - 1;
    return {{b.x + b.width / 2, b.y + b.height / 2},
            {b.x, b.y},
            {right, b.y},
            {b.x, bottom},
            {right, bottom}};
}

void click_every_area(Host& host, const GaugeInstance& gauge) {
    const Box whole = background_box(host, gauge);
    // The tree is the instance's own and lives as long as it does; clicks do
    // not change it.
    for (const AreaNode& child : gauge.areas.children) {
        // Both plain buttons are tried even where the area does not ask for them. Flags of its own
        // that are neither exactly left nor exactly right are sent as a third, making 10 or 15
        // clicks an area.
        std::vector<std::uint32_t> buttons = {ClickFlag::left, ClickFlag::right};
        const std::uint32_t own = child.area->click_flags;
        if (own != ClickFlag::left && own != ClickFlag::right) buttons.push_back(own);
        for (const Point& at : probe_points(child.box, whole))
            for (std::uint32_t button : buttons) host.click(gauge.name, at.x, at.y, button);
    }
}

// Builds at most one tooltip a group, at the first candidate point the host's lookup assigns to
// that group. A group with no such point among the candidates is passed over silently.
void build_every_tooltip(Host& host, const GaugeInstance& gauge) {
    const Box whole = background_box(host, gauge);
    for (const AreaNode& group : gauge.areas.groups) {
        if (!group.tooltip && group.area->text_id == 0) continue;
        const Box& box = group.box.unbounded ? whole : group.box;
        std::vector<Point> candidates = probe_points(group.box, whole);
        // A step of at least 1 keeps the loops moving in boxes under 16 pixels. A width of 600
        // gives steps of 37 and 17 columns; the grid never exceeds 31 columns, reached at width
        // 31.
        const int step_x = std::max(1, box.width / 16), step_y = std::max(1, box.height / 16);
        for (int y = box.y; y < box.y + box.height; y += step_y)
            for (int x = box.x; x < box.x + box.width; x += step_x) candidates.push_back({x, y});
        for (const Point& at : candidates) {
            // Groups may overlap, so a point inside this box can belong to another group.
            // Comparing addresses works because the lookup searches the same tree this loop walks.
            if (host::tooltip_group_at(gauge.areas, at.x, at.y) != &group) continue;
            host.tooltip(gauge.name, at.x, at.y);
            break;
        }
    }
}

// Expects a host with no gauges placed: reads are credited to the gauge being exercised, so one
// already there would have its own reads counted as another's.
std::map<std::string, GaugeReads> learn_reads(Host& host) {
    std::map<std::string, GaugeReads> reads;
    // The observers write through this pointer, so it must be set before a gauge is placed. It
    // stays valid as the map grows, since std::map does not move its entries.
    GaugeReads* current = nullptr;
    host.observe_reads({
        .variable = [&](std::int32_t token) { current->tokens.insert(token); },
        .calculator_code =
            [&](std::string_view code) {
                if (auto name = host::calculator_code_value_name(code))
                    current->named.emplace(*name);
            },
    });
    for (const std::string& name : catalogue_names(host)) {
        current = &reads[name];
        GaugeInstance& gauge = host.place(name, panel_parameters(name));
        host.update(2);
        // Clicking between updates lets reads that depend on a switch's position show up as well.
        click_every_area(host, gauge);
        host.update(2);
        build_every_tooltip(host, gauge);
        host.remove(gauge.name);
    }
    // The observers refer to locals of this function and must be gone before it returns.
    host.observe_reads({});
    return reads;
}

std::vector<std::string> display_faults(const GaugeInstance& gauge) {
    std::vector<std::string> faults;
    auto fault = [&](std::size_t number, const std::string& what) {
        faults.push_back(gauge.name + " element " + std::to_string(number) + ": " + what);
    };
    for (std::size_t i = 0; i < gauge.elements.size(); ++i) {
        const host::ElementDisplay& shown = gauge.elements[i];
        const std::size_t number = i + 1;
        // An axis a callback drives is computed by the module: never a non-number.
        auto axis = [&](const char* name, const host::AxisDisplay& value, UpdateCallback callback) {
            if (callback && !std::isfinite(value.value))
                fault(number, std::string(name) + " callback gives " + std::to_string(value.value));
        };
        switch (shown.element->kind) {
        case ElementKind::needle:
            if (!std::isfinite(shown.angle)) fault(number, "angle " + std::to_string(shown.angle));
            break;
        case ElementKind::sprite: {
            const auto* sprite = reinterpret_cast<const SpriteElement*>(shown.element);
            if (!std::isfinite(shown.angle)) fault(number, "angle " + std::to_string(shown.angle));
            axis("x", shown.x, sprite->x.callback);
            axis("y", shown.y, sprite->y.callback);
            axis("rotation", shown.rotation, sprite->rotation.callback);
            break;
        }
        case ElementKind::slider: {
            const auto* slider = reinterpret_cast<const SliderElement*>(shown.element);
            axis("x", shown.x, slider->x.callback);
            axis("y", shown.y, slider->y.callback);
            break;
        }
        case ElementKind::moving_image: {
            const auto* moving = reinterpret_cast<const MovingImageElement*>(shown.element);
            axis("x", shown.x, moving->x.callback);
            axis("y", shown.y, moving->y.callback);
            break;
        }
        case ElementKind::icon: {
            const auto* icon = reinterpret_cast<const IconElement*>(shown.element);
            if (shown.image < -1 || shown.image >= icon->image_count)
                fault(number, "image " + std::to_string(shown.image));
            if (!icon->callback) break;  // the host's own value: the host's rule picks
            if (!std::isfinite(shown.value)) {
                fault(number, "the callback gives " + std::to_string(shown.value));
            } else if (shown.value >= 0) {
                const double index = std::floor(shown.value * icon->factor) + icon->image_offset;
                if (index < 0 || index >= icon->image_count)
                    fault(number, "the callback's value " + std::to_string(shown.value) +
                                      " picks image " + std::to_string(index) + " of " +
                                      std::to_string(icon->image_count));
            }
            break;
        }
        case ElementKind::string: {
            const auto* string = reinterpret_cast<const StringElement*>(shown.element);
            const std::size_t field =
                string->char_count > 0 ? static_cast<std::size_t>(string->char_count) : 0;
            if (shown.text.size() > field)
                fault(number, "text of " + std::to_string(shown.text.size()) +
                                  " characters in a field of " + std::to_string(field));
            auto buffer = gauge.text_buffers.find(string);
            if (buffer == gauge.text_buffers.end() || buffer->second.size() != field + 1 ||
                buffer->second.back() != '\0')
                fault(number, "text buffer not terminated where its field ends");
            break;
        }
        default:
            break;
        }
    }
    return faults;
}

std::vector<std::string> event_faults(const std::vector<SentEvent>& events) {
    // Events whose value is a host value brought back by a gauge, and the
    // range a well-formed value lies in.
    struct Carried {
        std::uint32_t event;
        std::uint32_t highest;
        const char* what;
    };
    static constexpr Carried carried[] = {
        {event::desired_heading_set, 359, "desired heading"},
        {event::vor1_course_set, 359, "VOR 1 course"},
        {event::vor2_course_set, 359, "VOR 2 course"},
        {event::clock_hours_set, 23, "clock hours"},
        {event::clock_minutes_set, 59, "clock minutes"},
    };
    // The panel window events carry the window's identifier as the panel line
    // wrote it, any 32-bit number: not a converted host value.
    static constexpr std::uint32_t window_events[] = {
        event::panel_window_toggle, event::panel_window_open, event::panel_window_close};
    std::vector<std::string> faults;
    for (const SentEvent& event : events) {
        if (std::find(std::begin(window_events), std::end(window_events), event.id) !=
            std::end(window_events))
            continue;
        // The ends of the signed 32-bit range and -1 seen as unsigned, typical of a conversion
        // that went wrong. They are faults for any event but the window ones.
        if (event.value == 0x80000000u || event.value == 0x7FFFFFFFu || event.value == 0xFFFFFFFFu)
            faults.push_back("event " + hex(event.id) + " with value " + hex(event.value));
        // Values are unsigned, so the upper limit also catches negatives: a heading of -1 arrives
        // as 4294967295. That one is reported twice, here and by the check above, while 360 is
        // reported only here.
        for (const Carried& range : carried)
            if (event.id == range.event && event.value > range.highest)
                faults.push_back("event " + hex(event.id) + " (" + range.what + ") with value " +
                                 std::to_string(event.value));
    }
    return faults;
}

}  // namespace kestrel::hardening
