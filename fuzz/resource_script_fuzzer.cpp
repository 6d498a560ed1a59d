// The reader of compiled resource scripts (the .res form the module carries)
// over any bytes: every entry it hands out lies inside the script, and its
// type name is a terminated text.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz_checks.h"
#include "kestrel/resources.h"

using namespace kestrel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const platform::ResourceBytes script(data, size);
    std::size_t entries = 0;
    platform::for_each_resource(script, [&](const platform::ResourceEntry& entry) {
        ++entries;
        fuzz::require(entry.bytes.empty() || (entry.bytes.data() >= data &&
                                              entry.bytes.data() + entry.bytes.size() <= data + size),
                      "an entry's bytes lie inside the script");
        fuzz::require(std::memchr(entry.type_name, '\0', sizeof entry.type_name) != nullptr,
                      "a type name is terminated");
        // Read every byte, so that the sanitizers see the whole span.
        std::uint8_t sum = 0;
        for (std::uint8_t byte : entry.bytes) sum = static_cast<std::uint8_t>(sum + byte);
        (void)sum;
    });
    fuzz::require(entries <= size / 32, "an entry takes at least its 32-byte header");
    return 0;
}
