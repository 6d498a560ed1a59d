// The gauge interface: the records a gauge module declares and the host reads,
// the callback shapes, the host's services table and the named constants of
// both sides. The module fills these records; the host reads them. Neither
// side reaches behind this header.
//
// Widths: the host's words are 32 bits. Fields that hold a reference (a
// pointer, a routine, the resource handle passed at installation) are
// pointer-sized, which is 32 bits in the host's own 32-bit build.
#pragma once

#include <cstdint>

namespace kestrel {

struct GaugeHeader;
struct Element;
struct MouseArea;
struct TooltipArgument;

// ---------------------------------------------------------------------------
// Host variables

// A host value identified by a token. Embedded in elements and tooltip
// arguments, or built for the moment by a callback and refreshed through
// HostServices::lookup_var.
struct HostVariable {
    std::int32_t token = 0;  // host variable number; 0 = none
    std::int32_t host_word_1 = 0;
    std::int32_t host_word_2 = 0;
    double current_value = 0;
    double previous_value = 0;  // the host's; the module never reads it
};

// ---------------------------------------------------------------------------
// Callback shapes

// The extra word of a gauge call: at installation the handle of the module's
// resources.
using ExtraWord = std::uintptr_t;

using GaugeCallback = void (*)(GaugeHeader* gauge, std::int32_t service_id, ExtraWord extra);
using UpdateCallback = double (*)(Element* element);

// What a click area's routine receives: the pointer relative to the area's box.
struct ClickRecord {
    std::int32_t x = 0;
    std::int32_t y = 0;
    GaugeHeader* gauge = nullptr;
    MouseArea* area = nullptr;
};
using MouseCallback = std::int32_t (*)(ClickRecord* click, std::uint32_t click_flags);

// Tooltip argument callbacks. The host passes the argument record; the
// module's callbacks never read it. A text callback returns a text that stays
// valid after the call.
using NumberTooltipCallback = double (*)(TooltipArgument* argument);
using TextTooltipCallback = const char* (*)(TooltipArgument* argument);

// Service ids of GaugeCallback. Every other id is ignored by the module.
namespace Service {
inline constexpr std::int32_t install = 2;
inline constexpr std::int32_t update = 6;
inline constexpr std::int32_t remove = 12;
inline constexpr std::int32_t reset_memory = 14;  // radio altimeter only
}  // namespace Service

// ---------------------------------------------------------------------------
// Gauge header

inline constexpr std::int32_t gauge_header_version = 800;

struct GaugeHeader {
    std::int32_t version = gauge_header_version;
    const char* name = nullptr;
    Element** elements = nullptr;  // one-slot list: the gauge's top element
    std::int32_t default_width_mm = 0;
    MouseArea* mouse_areas = nullptr;
    GaugeCallback callback = nullptr;
    std::uint32_t user_word = 0;  // the gauge's own; 0 at load
    char* parameters = nullptr;   // filled by the host: the placing line's text, writable
};

// ---------------------------------------------------------------------------
// Elements

enum class ElementKind : std::int32_t {
    static_image = 0,
    needle = 1,
    string = 2,
    slider = 3,
    icon = 4,
    moving_image = 5,
    sprite = 6,
};

namespace ImageFlag {
inline constexpr std::uint32_t standard = 0x3;         // set on every element
inline constexpr std::uint32_t light_emitting = 0x4;   // lamps and displays
inline constexpr std::uint32_t moves = 0x80;           // needles, moving images, sprites
inline constexpr std::uint32_t luminous = 0x4000;      // drawn backlit
inline constexpr std::uint32_t host_redraw = 0x80000000u;  // cleared by radio displays
}  // namespace ImageFlag

// Failure actions; their effect is the host's rule:
//   none   the failure has no visible effect
//   freeze the element keeps what it showed on the update before the failure
//   zero   the element is drawn as if its value were 0: a needle where its
//          table puts 0, a sprite unturned, the driven axes of a slider, moving
//          image or sprite at 0, an icon with image 0; a string keeps the text
//          its callback wrote, and a static image is drawn as ever
//   hide   the element is not drawn
// When several failures an element lists are active at once, the strongest of
// their actions applies, wherever it stands in the list: hide, then zero, then
// freeze, then none. An action code other than these four has no effect.
namespace FailureAction {
inline constexpr std::int32_t none = 0;
inline constexpr std::int32_t freeze = 1;
inline constexpr std::int32_t zero = 2;
inline constexpr std::int32_t hide = 3;
}  // namespace FailureAction

// A FailureList is an array of these ended by an all-zero record.
struct FailureRecord {
    std::int32_t key = 0;  // the host's failure system number
    std::int32_t action = 0;
    std::int32_t reserved = 0;
};

struct Point {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

// The part every element kind begins with. A kind's record holds it as its
// first member, so a pointer to that member is a pointer to the whole record.
struct Element {
    ElementKind kind = ElementKind::static_image;
    std::int32_t bitmap = -1;
    Point position{};  // needle: pivot; icon, moving image: window; sprite: anchor
    Point offset{};    // needle: pivot inside its bitmap; sprite: texture centre
    GaugeHeader* gauge = nullptr;
    Element** children = nullptr;  // null-terminated, drawn over this element
    const FailureRecord* failures = nullptr;
    std::uint32_t image_flags = 0;
    std::uint32_t special_flags = 0;
};

struct StaticImageElement {
    Element element{};
};

// One point of a needle's scale: the tip is over pixel (x, y) of the background
// when the displayed value equals `value`.
struct NonlinearityEntry {
    std::int32_t x = 0;
    std::int32_t y = 0;
    double value = 0;
    double host_angle = 0;  // the host's
};

// Needle angles, the host's rule (written here once; the reference host's
// needle_angle and renderer follow it):
//   - An entry's point gives an angle about the pivot (`position`), in
//     degrees, 0 at three o'clock, increasing clockwise (screen y grows
//     downwards).
//   - From one entry to the next the needle turns the way the table's scale
//     runs, the angle interpolated linearly in the value. A scale runs
//     clockwise for a rising value, as instrument scales are drawn (a segment
//     may then sweep more than half a turn, as a tachometer's 500 to 2500 rpm
//     does), unless the other way round sweeps the whole table shorter by more
//     than a quarter turn (a deviation bar listed from its right end to its
//     left). Two entries at one point hold the needle there; between entries
//     of one value it takes the shorter way.
//   - Beyond the first and the last entry it goes on at the rate of the
//     nearest two. The angle is not wrapped: a needle may turn more than once.
//   - A NaN value stands at the first entry; an infinite one at the end it
//     points past. A needle without a table shows its value as the angle.
//   - Drawn, the needle's bitmap as stored points right (three o'clock) from
//     its pivot `offset`; the pivot is laid on `position` and the bitmap
//     turned clockwise by the angle.
struct NeedleElement {
    Element element{};
    HostVariable source{};
    NonlinearityEntry* table = nullptr;
    std::int32_t table_entries = 0;
    std::int32_t max_rotation_rate = 0;  // degrees per second; 0 = immediate
    UpdateCallback callback = nullptr;
};

struct StringElement {
    Element element{};
    HostVariable sources[3]{};
    std::int32_t box_width = 0;
    std::int32_t box_height = 0;
    std::uint32_t text_colour = 0;  // 0x00BBGGRR
    std::uint32_t background_colour = 0;
    std::uint32_t highlight_colour = 0;
    char font_face[32] = {};  // at most 31 characters and the terminator
    std::int32_t font_weight = 400;
    std::int32_t charset = 1;
    std::uint32_t draw_flags = 0x25;
    std::int32_t char_count = 0;  // the text holds at most this many characters
    UpdateCallback callback = nullptr;
    // The host's: the placed instance's text buffer, char_count + 1 bytes.
    char* text = nullptr;
};

// Axis of a slider or a sprite: displayed offset = value * scale.
struct ScaledAxis {
    HostVariable source{};
    double scale = 0;
    UpdateCallback callback = nullptr;
};

struct SliderElement {
    Element element{};
    ScaledAxis x{};
    ScaledAxis y{};
};

// An icon shows image whole(value * factor) + offset among its image_count
// consecutive bitmaps; a negative value (the module returns -1) shows none.
struct IconElement {
    Element element{};
    HostVariable source{};
    double factor = 1.0;
    std::int32_t image_offset = 0;
    std::int32_t image_count = 1;
    UpdateCallback callback = nullptr;
};

// Axis of a moving image: the strip moves through its window as the value
// goes from minimum to maximum. The window mask is bitmap id + 1.
struct RangedAxis {
    HostVariable source{};
    double minimum = 0;
    double maximum = 0;
    UpdateCallback callback = nullptr;
};

struct MovingImageElement {
    Element element{};
    RangedAxis x{};
    RangedAxis y{};
};

// A rotated and scaled texture; its mask is bitmap id + 1. Rotation in degrees
// after scaling; a rotation that is not a finite number is drawn as 0 (the
// host's rule, as for a needle without a table).
struct SpriteElement {
    Element element{};
    ScaledAxis x{};
    ScaledAxis y{};
    ScaledAxis rotation{};
    float texture_scale_x = 1.0f;
    float texture_scale_y = 1.0f;
};

// ---------------------------------------------------------------------------
// Mouse areas

enum class AreaKind : std::int32_t {
    end = 0,
    parent = 1,   // opens a group; box relative to the enclosing parent's box
    child = 2,    // a click area
    close = 3,    // closes the latest open parent
    tooltip = 4,  // tooltip of the enclosing parent
};

namespace Cursor {
inline constexpr std::int32_t none = -1;
inline constexpr std::int32_t increase = 1;
inline constexpr std::int32_t decrease = 2;
inline constexpr std::int32_t hand = 5;
}  // namespace Cursor

namespace ClickFlag {
inline constexpr std::uint32_t left = 0x20000000u;
inline constexpr std::uint32_t right = 0x80000000u;
// Called again while held, the host's rule (the reference host's
// Host::press and Host::update keep it): the press is a click; from the 6th
// update cycle after it (a third of a second at 18 cycles a second) the host
// calls the held area again at the start of every update cycle, with the same
// point and flags, 18 calls a second, until the button is released, another
// press or click is made, or the gauge is removed. Each call is a click of its
// own to the simulator. An area without this flag gets the press alone.
inline constexpr std::uint32_t repeat = 0x00200000u;
inline constexpr std::uint32_t drag = 0x00800000u;    // called again while moving, left down
}  // namespace ClickFlag

// The routine word of an area: a click routine on child areas, the format text
// on tooltip entries.
union AreaRoutine {
    MouseCallback click;
    const char* format;
    constexpr AreaRoutine() : click(nullptr) {}
    constexpr AreaRoutine(MouseCallback routine) : click(routine) {}
    constexpr AreaRoutine(const char* text) : format(text) {}
};

struct MouseArea {
    AreaKind kind = AreaKind::end;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t cursor = Cursor::none;
    std::uint32_t text_id = 0;
    std::uint32_t click_flags = 0;
    std::uint32_t event = 0;  // child: event id; tooltip entry: argument count
    AreaRoutine routine{};
    TooltipArgument* arguments = nullptr;
};

struct TooltipArgument {
    HostVariable source{};
    std::uintptr_t host_word = 0;
    NumberTooltipCallback number = nullptr;
    TextTooltipCallback text = nullptr;
};

// Builders that keep a gauge's area table readable, one entry a line.
namespace area {
constexpr MouseArea whole_gauge(std::uint32_t text_id = 0) {
    return {.kind = AreaKind::parent, .text_id = text_id};
}
constexpr MouseArea group(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                          std::uint32_t text_id = 0) {
    return {.kind = AreaKind::parent, .x = x, .y = y, .width = width, .height = height,
            .text_id = text_id};
}
constexpr MouseArea event(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                          std::int32_t cursor, std::uint32_t flags, std::uint32_t event_id) {
    return {.kind = AreaKind::child, .x = x, .y = y, .width = width, .height = height,
            .cursor = cursor, .click_flags = flags, .event = event_id};
}
constexpr MouseArea routine(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                            std::int32_t cursor, std::uint32_t flags, MouseCallback callback) {
    return {.kind = AreaKind::child, .x = x, .y = y, .width = width, .height = height,
            .cursor = cursor, .click_flags = flags, .routine = callback};
}
constexpr MouseArea tooltip_text(std::uint32_t text_id) {
    return {.kind = AreaKind::tooltip, .text_id = text_id};
}
constexpr MouseArea tooltip_format(const char* format, std::uint32_t argument_count = 0,
                                   TooltipArgument* arguments = nullptr) {
    return {.kind = AreaKind::tooltip, .event = argument_count, .routine = format,
            .arguments = arguments};
}
constexpr MouseArea close() { return {.kind = AreaKind::close}; }
constexpr MouseArea end() { return {.kind = AreaKind::end}; }
}  // namespace area

// ---------------------------------------------------------------------------
// Host services and the module's exports

// The host's panel services. No caller relies on a returned value.
struct HostServices {
    std::int32_t (*panel_window_toggle)(std::int32_t panel_identifier);
    std::int32_t (*trigger_key_event)(std::uint32_t event_id, std::uint32_t value);
    std::int32_t (*lookup_var)(HostVariable* variable);
    std::int32_t (*execute_calculator_code)(const char* code, double* number, void* integer,
                                            void* text);
};

inline constexpr std::uint32_t import_services_id = 0x0000000F;

struct ImportEntry {
    std::uint32_t identifier = 0;
    HostServices* services = nullptr;  // filled by the host before any gauge code runs
};

inline constexpr std::uint32_t module_kind = 0x00000013;
inline constexpr std::uint32_t module_version = 0x00000900;

// The contents of the exported Linkage record. The gauge list is ended by a
// null pointer.
struct ModuleLinkage {
    std::uint32_t kind = module_kind;
    void (*init)() = nullptr;
    void (*deinit)() = nullptr;
    std::uint32_t reserved[2] = {0, 0};
    std::uint32_t version = module_version;
    GaugeHeader* gauges[];
};

// Names of the two exported records.
inline constexpr const char* linkage_symbol = "Linkage";
inline constexpr const char* import_table_symbol = "ImportTable";

}  // namespace kestrel
