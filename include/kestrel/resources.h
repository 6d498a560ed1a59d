// Resources carried inside the module file, found by type, id and language
// through the module handle the host passes at installation. One reader for
// the module (its WAVEs) and the host (its bitmaps), so it is part of the
// contract beside the gauge interface; its implementation, resources.cpp,
// lives beside this header and is compiled into each side that reads.
//
// Windows: the resource section of the DLL, through FindResourceEx.
// Linux: the compiled resource script (the .res form windres writes) is
// carried in an allocated ELF note of the shared object, "Kestrel" type
// 0x52535243, and found in memory through the loaded object's program headers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "kestrel/gauge_interface.h"

namespace kestrel::platform {

// A resource type: a number (bitmaps 2, version 16) or a name ("WAVE").
struct ResourceType {
    std::uint16_t number = 0;
    const char* name = nullptr;
};

namespace resource_type {
inline constexpr ResourceType bitmap{.number = 2};
inline constexpr ResourceType version{.number = 16};
inline constexpr ResourceType wave{.name = "WAVE"};
}  // namespace resource_type

inline constexpr std::uint16_t any_language = 0;
inline constexpr std::uint16_t language_french = 1036;
inline constexpr std::uint16_t language_english_us = 1033;

using ResourceBytes = std::span<const std::uint8_t>;

// The resource's bytes inside the loaded module, or none. The bytes live as
// long as the module stays loaded.
std::optional<ResourceBytes> find_resource(ExtraWord module, ResourceType type, std::uint16_t id,
                                           std::uint16_t language = any_language);

// A resource of the compiled script as it is listed there.
struct ResourceEntry {
    ResourceType type;  // name is not kept; named types list with number 0
    bool named_type = false;
    char type_name[16] = {};
    std::uint16_t id = 0;
    std::uint16_t language = 0;
    ResourceBytes bytes;
};

// Reads a compiled resource script (.res form). Calls `each` for every entry
// with a numeric id, in file order; stops at the first malformed entry and
// returns false then.
template <typename Visit>
bool for_each_resource(ResourceBytes script, Visit&& each);

// The bytes of the script carried by a loaded module, or empty (Linux only).
ResourceBytes carried_resource_script(ExtraWord module);

}  // namespace kestrel::platform

#include "kestrel/resource_script.inl"
