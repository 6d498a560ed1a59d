// The radio heads' shared tuning model: the BCD decoders, the digits and knob
// values the heads show, their tuning and power clicks, and what a head does
// at installation, update and removal.
#include "gauges/radios/tuning.h"

#include <algorithm>
#include <cmath>

#include "module/host_access.h"
#include "kestrel/numbers.h"

namespace kestrel::gauges {
namespace {

// A frequency or code word as the host holds it.
std::uint32_t raw_word(std::int32_t token) {
    // The conversion to an unsigned integer comes first because whole_mhz_of and hundredths_of
    // shift the word and take its remainder.
    return numbers::to_uint32(host_access::read_variable(token));
}

// Tens and units of MHz from the upper byte of a 16-bit BCD frequency. The
// hundreds digit is not carried: it is 1.
double whole_mhz_of(std::uint32_t v, bool com) {
    // The tests run from the highest down because none has an upper bound: 0x3600 would also pass
    // the 0x1000 test and give 110 + 38 = 148. Here 0x3600 - 0x3000 leaves 0x600, whose upper byte
    // 6 makes 136.
    if (com && v >= 0x3000) return 130 + double((v - 0x3000) >> 8);
    if (com && v >= 0x2000) return 120 + double((v - 0x2000) >> 8);
    if (v >= 0x1000) return 110 + double((v - 0x1000) >> 8);
    return 100 + double(v >> 8);
}

// Turns the low byte from BCD to decimal: 0x97 is 151, with remainder 7 and quotient 9 by 16, so
// 10 * 9 + 7 gives 97. A byte below 16 has no tens digit and passes unchanged.
double hundredths_of(std::uint32_t v) {
    double r = v % 256;
    if (r >= 16) r = std::fmod(r, 16) + 10 * std::floor(r / 16);
    return r;
}

// The last decimal digit, and the one before it.
double units_of(double n) { return n - 10 * std::floor(n / 10); }
// Hundreds and above are dropped first, so 1385 becomes 85 and then 8.
double tens_of(double n) { return std::floor((n - 100 * std::floor(n / 100)) / 10); }

// Works on the cache alone and reads nothing from the host; refresh_for must run first where a
// fresh value is needed.
double digit_of(const TuningCache& cache, Digit digit) {
    const double w = cache.whole_mhz;
    const double f = cache.hundredths;
    const double k = cache.khz;
    const double x = cache.xpdr_code;
    switch (digit) {
    case Digit::tens_mhz:
        return tens_of(w);
    case Digit::units_mhz:
        return units_of(w);
    case Digit::tenths_mhz:
        return std::floor(f / 10);
    case Digit::hundredths_mhz:
        return units_of(f);
    case Digit::thousands_khz:
        return std::floor(k / 1000);
    case Digit::hundreds_khz:
        // Thousands go first: 1385 leaves 385, which gives 3.
        return std::floor((k - 1000 * std::floor(k / 1000)) / 100);
    case Digit::tens_khz:
        return tens_of(k);
    case Digit::units_khz:
        return units_of(k);
    case Digit::tenths_khz:
        // Passed on as stored and not cut to one digit; inside_element limits it before an element
        // shows it.
        return cache.tenths;
    case Digit::code_first:
        return std::floor(x / 1000);
    case Digit::code_second:
        return std::floor((x - 1000 * std::floor(x / 1000)) / 100);
    case Digit::code_third:
        return tens_of(x);
    case Digit::code_fourth:
        return units_of(x);
    case Digit::fixed:
        return 0;
    }
    // Reached only by a value outside the enumeration.
    return 0;
}

// The kHz and code digits read the host on every draw.
void refresh_for(Digit digit, TuningCache& cache) {
    // The MHz digits take the default branch, so they show what refresh_frequency or tune last
    // stored.
    switch (digit) {
    case Digit::thousands_khz:
    case Digit::hundreds_khz:
    case Digit::tens_khz:
    case Digit::units_khz:
        cache.khz = read_adf_khz();
        return;
    case Digit::tenths_khz:
        cache.tenths = read_adf_tenths();
        return;
    case Digit::code_first:
    case Digit::code_second:
    case Digit::code_third:
    case Digit::code_fourth:
        cache.xpdr_code = read_xpdr_code();
        return;
    default:
        return;
    }
}

// A digit is one decimal digit, and never past the last cell of its drum or
// the last image of its icon, whatever the host's word held.
double inside_element(const Element& element, double digit) {
    // The element's kind decides which record it is cast to, so kind must match the real record.
    // An icon of 8 images turns a 9 into 7; other kinds keep the limit of 9.
    double last = 9;
    if (element.kind == ElementKind::moving_image)
        last = std::min(last, reinterpret_cast<const MovingImageElement&>(element).y.maximum);
    else if (element.kind == ElementKind::icon)
        last =
            std::min(last, double(reinterpret_cast<const IconElement&>(element).image_count - 1));
    // An icon with no images would make the limit -1; raising it to 0 keeps the upper bound from
    // falling below the lower one.
    return numbers::clamp(digit, 0, std::max(last, 0.0));
}

}  // namespace

// ---- Decoders

double read_com_whole(std::int32_t token) { return whole_mhz_of(raw_word(token), true); }
double read_nav_whole(std::int32_t token) { return whole_mhz_of(raw_word(token), false); }
double read_com_fraction(std::int32_t token) { return hundredths_of(raw_word(token)); }
double read_nav_fraction(std::int32_t token) { return hundredths_of(raw_word(token)); }

double read_adf_khz() {
    const double p = raw_word(token::adf_khz_bcd);
    // The second word carries the thousands as 256 and the tenths below it: 261 adds 1000 here and
    // leaves 5 for read_adf_tenths.
    const double q = raw_word(token::adf_khz_extra);
    return 1000 * (q >= 256 ? 1 : 0) + 100 * std::floor(p / 256) +
           10 * std::floor(std::fmod(p, 256) / 16) + std::fmod(p, 16);
}

double read_adf_tenths() {
    const double q = raw_word(token::adf_khz_extra);
    return q >= 256 ? q - 256 : q;
}

// Peels off one hexadecimal digit at a time, highest first, and weights it as decimal: 0x7700 is
// 30464, which gives 7, then 1792 gives 7, and the rest is 0.
double read_xpdr_code() {
    const double v = raw_word(token::transponder_code_bcd);
    const double d1 = std::floor(v / 4096);
    double rest = v - 4096 * d1;
    const double d2 = std::floor(rest / 256);
    rest -= 256 * d2;
    const double d3 = std::floor(rest / 16);
    const double d4 = rest - 16 * d3;
    return 1000 * d1 + 100 * d2 + 10 * d3 + d4;
}

// Calls through band unchecked, so only a head with a band may name this as its refresh step.
void refresh_frequency(const RadioHead& head) {
    head.cache->whole_mhz = head.band->read_whole(head.token);
    head.cache->hundredths = head.band->read_fraction(head.token);
}

void refresh_adf(const RadioHead& head) {
    TuningCache& cache = *head.cache;
    cache.khz = read_adf_khz();
    cache.tenths = read_adf_tenths();
    // Drawing digits and knobs renews khz and tenths but not this sum, which waits for the next
    // update: 1385 and 5 give 1385.5.
    cache.tooltip_value = cache.khz + cache.tenths / 10;
}

void refresh_code(const RadioHead& head) { head.cache->xpdr_code = read_xpdr_code(); }

// ---- Display

double show_digit(Element* element, const RadioHead& head, Digit digit) {
    // Must precede digit_of, which would otherwise return the digit of the previous reading.
    refresh_for(digit, *head.cache);
    const double value = digit_of(*head.cache, digit);
    // Without an element there are no flags to set and no drum to fit, so the digit goes back
    // unlimited.
    if (!element) return value;
    if (is_on(head))
        element->image_flags |= ImageFlag::luminous;
    else
        element->image_flags &= ~ImageFlag::luminous;
    // Cleared whether the head is on or off; power changes only the lighting.
    element->image_flags &= ~ImageFlag::host_redraw;
    return inside_element(*element, value);
}

double knob_value(const RadioHead& head, Knob knob) {
    TuningCache& cache = *head.cache;
    switch (knob) {
    case Knob::whole_mhz:
        return cache.whole_mhz;
    case Knob::hundredths:
        return cache.hundredths;
    case Knob::adf_hundreds:
        cache.khz = read_adf_khz();
        // Thousands and hundreds turn one ring together: 1385 gives 10 * 1 + 3 = 13.
        return 10 * digit_of(cache, Digit::thousands_khz) + digit_of(cache, Digit::hundreds_khz);
    case Knob::adf_tens:
        cache.khz = read_adf_khz();
        return digit_of(cache, Digit::tens_khz);
    case Knob::adf_units:
        cache.khz = read_adf_khz();
        return digit_of(cache, Digit::units_khz);
    case Knob::adf_tenths:
        cache.tenths = read_adf_tenths();
        return cache.tenths;
    }
    return 0;
}

double tooltip_frequency(const RadioHead& head) {
    const TuningCache& cache = *head.cache;
    double frequency = cache.whole_mhz + cache.hundredths / 100;
    const double last = units_of(cache.hundredths);
    // The host's word holds two decimals, so a last digit of 2 or 7 stands for a channel ending in
    // 25 or 75 kHz: 118.97 becomes 118.975.
    if (head.band && head.band->channel_correction && (last == 2 || last == 7)) frequency += 0.005;
    return frequency;
}

// ---- Clicks

void send_if_on(const RadioHead& head, std::uint32_t event) {
    if (is_on(head)) host_access::send_event(event, 0);
}

void play_click(const RadioHead& head) { play(*head.sound); }

void tune(const RadioHead& head, Tuning tuning) {
    TuningCache& cache = *head.cache;
    const FrequencyBand& band = *head.band;
    switch (tuning) {
    case Tuning::whole_up:
        cache.whole_mhz = band.read_whole(head.token);
        // The limit is tested on the value just read, not on the last update's. At 135 a COM head
        // sends nothing; at 134 it still steps. The cache keeps the value from before the step
        // until it is read again.
        if (cache.whole_mhz < band.highest_mhz) send_if_on(head, head.whole_up);
        return;
    case Tuning::whole_down:
        cache.whole_mhz = band.read_whole(head.token);
        if (cache.whole_mhz > band.lowest_mhz) send_if_on(head, head.whole_down);
        return;
    case Tuning::fraction_up:
        cache.hundredths = band.read_fraction(head.token);
        // No band test applies to the fraction; the step goes out at any value while the head is
        // on.
        send_if_on(head, head.fraction_up);
        return;
    case Tuning::fraction_down:
        cache.hundredths = band.read_fraction(head.token);
        send_if_on(head, head.fraction_down);
        return;
    }
}

void switch_off(const RadioHead& head) {
    // A click on a head already off ends here, with no sound and no event.
    if (!is_on(head)) return;
    *head.power = 0;
    play_click(head);
    // Sent directly because the flag is already 0 and send_if_on would drop it.
    if (head.off_event != 0) host_access::send_event(head.off_event, 0);
}

// Unlike switch_off, this sends the host no event; only the flag and the click change.
void switch_on(const RadioHead& head) {
    if (is_on(head)) return;
    *head.power = 1;
    play_click(head);
}

// ---- Gauge callback

void serve(const RadioHead& head, std::int32_t service_id, ExtraWord extra) {
    switch (service_id) {
    case Service::install:
        if (head.first_steps) head.first_steps();
        install_sounds(*head.sound, extra, {head.wave});
        return;
    case Service::update:
        // A head without a refresh step keeps its cache as it was.
        if (head.refresh) head.refresh(head);
        return;
    case Service::remove:
        remove_sounds(*head.sound);
        return;
    default:
        return;
    }
}

}  // namespace kestrel::gauges
