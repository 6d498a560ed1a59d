// The parameter keys of the gauges that read their panel line's parameter
// text, written from the gauges' own descriptions (params/, the radio
// altimeter), each with what it takes, so that a form can be built from them
// (the live page's) and a reference can list them (the gauge reference's);
// and the reader and writer of such a text, which read a text as the module
// does and write one that the module reads back as written.
//
// How the module reads a text: a key is a lower-case letter; its value
// begins at the very next character; a comment character ('/', '#' or '\'')
// hides every key after it. A key letter is found wherever it stands (inside
// another key's value too), so the writer writes none where the gauge would
// look for one. A number is leading blanks, a sign, then the digits up to the
// first non-digit (no digits: 0). The texts and values here are as the
// module reads them: 8-bit Windows-1252, as PanelGaugeLine::parameters holds
// them.
//
// The gauges' forms:
//   - Registration: the mark from a t at the very start of the text up to the
//     first blank; after that blank the colour keys r, g, b and last the font
//     f, which runs to the end of the text. A text that sets the colour or
//     the font but not the mark begins with "-" (the part before the first
//     blank is where the mark would be; the panel file's reader trims a
//     leading blank, so the text cannot begin with one).
//   - The panel toggle icons: keys and values separated by blanks; o, c and t
//     may be given several times, and each counts.
//   - Radio_Altimeter: s1.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kestrel::host {

struct ParameterKey {
    const char* key;                                // one letter
    const char* meaning;                            // what the gauge does with it
    const char* without;                            // what the gauge does when the key is absent
    enum class Takes { number, text, flag } takes;  // a flag takes no value
    // A number: from low to high, inclusive; whole numbers only when `whole`;
    // with a step, only low, low + step, ... up to high; 0 too, below low,
    // when `takes_zero`; and in place of a number any of `names`, exactly as
    // written there.
    double low = 0, high = 0;
    bool whole = false;
    double step = 0;
    bool takes_zero = false;
    std::span<const char* const> names{};
    // A text: at most `longest` characters (0: any number), none of
    // `refuses`, no control character; one that runs `to_end` of the text is
    // written last and does not end in a blank (the panel file's reader
    // trims the line).
    std::size_t longest = 0;
    const char* refuses = "";
    bool to_end = false;
    // The key may be given more than once, and every one counts; any other
    // key counts once, where it first stands.
    bool repeats = false;
};

// Empty for a gauge that reads no parameter text.
std::span<const ParameterKey> parameter_keys(std::string_view gauge);

// The gauge's key of that letter, or null.
const ParameterKey* parameter_key(std::string_view gauge, std::string_view key);

// What the key takes, in words: "a whole number from 0 to 255".
std::string parameter_takes(const ParameterKey& key);

// Why the value cannot be written for the key ("takes a whole number from 0
// to 255"), or none when it can.
std::optional<std::string> parameter_value_problem(const ParameterKey& key, std::string_view value);

// Key letters and their values, in the order of the gauge's keys (a key
// given several times in the order of the text).
using ParameterValues = std::vector<std::pair<std::string, std::string>>;

// The values the gauge reads from the text, as the module reads them: each
// key that acts, once for a key that counts once, with its value in the form
// the writer writes it (a number in decimal as the gauge takes it: a colour
// out of range is 255, view steps beyond 1000 are 1000; a name as listed).
// A key that does nothing is left out (a panel window below 0, a picture the
// icons do not have, and then the tooltip too, which the icons then do not
// read). A text with no keys and no text read alike, although a panel
// toggle icon with a text does nothing on a click, and one without toggles
// panel window 0.
ParameterValues read_parameter_values(std::string_view gauge, std::string_view text);

// The parameter text that gives the gauge these values, in its form above,
// the keys in the order of the gauge's keys; read_parameter_values reads the
// values back, numbers in decimal. Empty for no values. Throws HostError for
// a key the gauge does not read, a value the key does not take, or a key
// given twice that counts once.
std::string write_parameter_text(std::string_view gauge, const ParameterValues& values);

// An example of a parameter text for the gauge, or null.
const char* parameter_example(std::string_view gauge);

// Parameter texts that between them use every key of the gauge, for learning
// what it reads and sends with them; empty for a gauge that reads none.
std::span<const char* const> parameter_texts(std::string_view gauge);

}  // namespace kestrel::host
