// What snprintf made of a readout's number, kept from one update to the next:
// writing a number is most of a readout's update, and a readout mostly shows
// the value it showed the cycle before. A text follows from its format and
// the value's bits alone (the module never changes the locale the C library
// formats in), so a text kept for one readout is the one snprintf would make.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace kestrel::gauges {

// The texts of up to `Count` readouts, each known by a key of its own (its
// element, or its format where a format has one readout); a readout past them
// takes the place of the one kept longest.
template <std::size_t Count>
class NumberTexts {
public:
    struct Text {
        const void* key = nullptr;
        const char* format = nullptr;
        std::uint64_t bits = 0;
        int length = -1;  // snprintf's result
        char text[32]{};
    };

    // The text of `value` written with `format` into 32 characters, as
    // snprintf writes it and with its result.
    const Text& text(const void* key, const char* format, double value) {
        const auto bits = std::bit_cast<std::uint64_t>(value);
        Text* kept = nullptr;
        for (Text& each : texts_)
            if (each.key == key) kept = &each;
        if (!kept) {
            kept = &texts_[next_];
            next_ = (next_ + 1) % Count;
            *kept = {.key = key};
        } else if (kept->length >= 0 && kept->format == format && kept->bits == bits) {
            return *kept;
        }
        kept->format = format;
        kept->bits = bits;
        kept->length = std::snprintf(kept->text, sizeof kept->text, format, value);
        return *kept;
    }

private:
    Text texts_[Count]{};
    std::size_t next_ = 0;
};

}  // namespace kestrel::gauges
