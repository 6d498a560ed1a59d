// The parameter keys of the gauges that read their panel line's parameter
// text, written from the gauges' own descriptions (params/, the radio
// altimeter). A key's value begins at the very next character; a comment
// character ('/', '#' or '\'') hides every key after it.
#pragma once

#include <span>
#include <string_view>

namespace kestrel::host::sheet {

struct ParameterKey {
    const char* key;
    const char* meaning;
    const char* without;  // what the gauge does when the key is absent
};

// Empty for a gauge that reads no parameter text.
std::span<const ParameterKey> parameter_keys(std::string_view gauge);

// An example of a parameter text for the gauge, or null.
const char* parameter_example(std::string_view gauge);

// Parameter texts that between them use every key of the gauge, for learning
// what it reads and sends with them; empty for a gauge that reads none.
std::span<const char* const> parameter_texts(std::string_view gauge);

}  // namespace kestrel::host::sheet
