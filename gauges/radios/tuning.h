// The tuning model the six radio heads share. The host owns the frequencies
// and the transponder code; a head reads them in their BCD form, keeps them as
// plain numbers in its TuningCache, shows them on digit drums and knob
// pictures, and changes them only by sending the host's step events. Its power
// switch lives in the module (RadioPowerFlags): while a head is off its digits
// are unlit, its lamp is dark and its tuning areas send nothing.
//
// A head is described once by a RadioHead record; the callbacks its records
// name are the templates below, made for that head. Their work is done by the
// plain functions in tuning.cpp.
#pragma once

#include <cstdint>

#include "gauges/radios/radio_power.h"
#include "gauges/toolkit/sound_holder.h"
#include "kestrel/gauge_interface.h"
#include "kestrel/host_vocabulary.h"

namespace kestrel::gauges {

// What a head last read from the host, as whole numbers. One per head, kept
// for the module's lifetime, all 0 at load.
struct TuningCache {
    // COM and NAV: 118 and 97 for 118.97 MHz.
    double whole_mhz = 0;
    double hundredths = 0;
    // ADF: 1385 and 5 for 1385.5 kHz, and the two together for the tooltip.
    double khz = 0;
    double tenths = 0;
    double tooltip_value = 0;
    // IFF: the four code digits read as one decimal number (7700).
    double xpdr_code = 0;
};

// ---- Decoders. Each reads its host variables afresh. Frequency and code
// values are taken as unsigned 32-bit integers (NaN and negative values read
// 0, values past the range read its top).

// Whole MHz of a COM frequency: 0x1897 gives 118, 0x3600 gives 136. Below
// 0x1000 the tens digit is 0 (0x0815 gives 108).
double read_com_whole(std::int32_t token);
// Whole MHz of a NAV frequency: 0x0815 gives 108, 0x1795 gives 117.
double read_nav_whole(std::int32_t token);
// Hundredths of MHz from the low byte: 0x97 gives 97, 0x05 gives 5.
double read_com_fraction(std::int32_t token);
double read_nav_fraction(std::int32_t token);
// Whole kHz of the ADF (0x0385 with 261 gives 1385) and its tenths (5).
double read_adf_khz();
double read_adf_tenths();
// The transponder code as a decimal number: 0x7700 gives 7700.
double read_xpdr_code();

// The whole-MHz band of a COM or NAV head and how its frequency is read.
struct FrequencyBand {
    double (*read_whole)(std::int32_t token);
    double (*read_fraction)(std::int32_t token);
    double lowest_mhz;        // the down areas refuse at this value
    double highest_mhz;       // the up areas refuse at this value
    bool channel_correction;  // the tooltip restores the 25 kHz channel (.x2 → .x25)
};

inline constexpr FrequencyBand com_band{
    .read_whole = read_com_whole,
    .read_fraction = read_com_fraction,
    .lowest_mhz = 118,
    .highest_mhz = 135,
    .channel_correction = true,
};
inline constexpr FrequencyBand nav_band{
    .read_whole = read_nav_whole,
    .read_fraction = read_nav_fraction,
    .lowest_mhz = 108,
    .highest_mhz = 117,
    .channel_correction = false,
};

// One head: its power flag, its state and its rules. COM and NAV heads fill
// every field; the ADF and the transponder only those above the line.
struct RadioHead {
    std::int32_t* power = nullptr;  // its member of radio_power
    TuningCache* cache = nullptr;
    OneSound* sound = nullptr;  // its click, held by the rule of gauges/toolkit/sound_holder.h
    std::uint16_t wave = 0;     // the WAVE resource of its click
    void (*refresh)(const RadioHead& head) = nullptr;  // on every update
    void (*first_steps)() = nullptr;  // at installation, before the sound; may be none
    // ---- COM and NAV
    std::int32_t token = 0;  // the active frequency
    const FrequencyBand* band = nullptr;
    std::uint32_t whole_up = 0;
    std::uint32_t whole_down = 0;
    std::uint32_t fraction_up = 0;
    std::uint32_t fraction_down = 0;
    std::uint32_t off_event = 0;  // sent after the click when switched off; 0 for none
};

// The refresh steps of the three kinds of head.
void refresh_frequency(const RadioHead& head);  // COM, NAV: whole_mhz and hundredths
void refresh_adf(const RadioHead& head);        // khz, tenths, tooltip_value
void refresh_code(const RadioHead& head);       // xpdr_code

// ---- Display

// The digit a drum or digit icon shows. The kHz and code digits read the
// host afresh into the cache; the others show the cache as the last update
// left it. `fixed` is the leading 1 and the decimal point: always image 0.
enum class Digit {
    tens_mhz,
    units_mhz,
    tenths_mhz,
    hundredths_mhz,
    thousands_khz,
    hundreds_khz,
    tens_khz,
    units_khz,
    tenths_khz,
    code_first,
    code_second,
    code_third,
    code_fourth,
    fixed,
};

// What a knob picture turns with. The ADF knobs read the host afresh.
enum class Knob {
    whole_mhz,
    hundredths,
    adf_hundreds,  // left outer ring: 10 x thousands + hundreds
    adf_tens,      // left inner knob
    adf_units,     // right outer ring
    adf_tenths,    // right inner knob
};

// A digit callback's work: luminous while the head is on, shown, and the
// digit kept inside the element's drum or images.
double show_digit(Element* element, const RadioHead& head, Digit digit);
double knob_value(const RadioHead& head, Knob knob);
inline bool is_on(const RadioHead& head) { return *head.power != 0; }

// The frequency a COM or NAV tooltip prints.
double tooltip_frequency(const RadioHead& head);

// ---- Clicks

enum class Tuning { whole_up, whole_down, fraction_up, fraction_down };

// A COM or NAV tuning area: read the host into the cache (on or off), keep
// the whole MHz inside the band, send the step while the head is on.
void tune(const RadioHead& head, Tuning tuning);
// The power areas of a COM or NAV head.
void switch_off(const RadioHead& head);
void switch_on(const RadioHead& head);
// The last step of every tuning area: the event, only while the head is on.
void send_if_on(const RadioHead& head, std::uint32_t event);
// Plays the head's click once.
void play_click(const RadioHead& head);

// Installation, update and removal of a head.
void serve(const RadioHead& head, std::int32_t service_id, ExtraWord extra);

// ---- The callbacks, made for one head

template <const RadioHead& head, Digit digit>
double digit_callback(Element* element) {
    return show_digit(element, head, digit);
}

template <const RadioHead& head, Knob knob>
double knob_callback(Element*) {
    return knob_value(head, knob);
}

// Image 0 while the head is on, nothing while it is off.
template <const RadioHead& head>
double power_lamp(Element*) {
    return is_on(head) ? 0 : -1;
}

// Image 1 (on) or 0 (off) of a switch or knob picture.
template <const RadioHead& head>
double power_picture(Element*) {
    return is_on(head) ? 1 : 0;
}

template <const RadioHead& head, Tuning tuning>
std::int32_t tuning_click(ClickRecord*, std::uint32_t) {
    tune(head, tuning);
    return 0;
}

// An ADF or transponder step area: the event while the head is on.
template <const RadioHead& head, std::uint32_t event>
std::int32_t step_click(ClickRecord*, std::uint32_t) {
    send_if_on(head, event);
    return 0;
}

template <const RadioHead& head>
std::int32_t power_off_click(ClickRecord*, std::uint32_t) {
    switch_off(head);
    return 0;
}

template <const RadioHead& head>
std::int32_t power_on_click(ClickRecord*, std::uint32_t) {
    switch_on(head);
    return 0;
}

template <const RadioHead& head>
double frequency_argument(TooltipArgument*) {
    return tooltip_frequency(head);
}

template <const RadioHead& head>
const char* power_argument(TooltipArgument*) {
    return is_on(head) ? "on" : "off";
}

template <const RadioHead& head>
void radio_gauge_callback(GaugeHeader*, std::int32_t service_id, ExtraWord extra) {
    serve(head, service_id, extra);
}

// A head's gauge header: every head is 100 mm wide and has a gauge callback.
constexpr GaugeHeader radio_header(const char* name, Element** elements, MouseArea* areas,
                                   GaugeCallback callback) {
    return {.name = name,
            .elements = elements,
            .default_width_mm = 100,
            .mouse_areas = areas,
            .callback = callback};
}

// Image flags of the heads' elements.
namespace radio_flags {
inline constexpr std::uint32_t face = ImageFlag::standard;
inline constexpr std::uint32_t moving = ImageFlag::standard | ImageFlag::moves;
inline constexpr std::uint32_t lamp = ImageFlag::standard | ImageFlag::light_emitting;
}  // namespace radio_flags

}  // namespace kestrel::gauges
