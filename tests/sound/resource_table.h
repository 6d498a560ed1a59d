// A stand-in for the module's resources in the sound tests: find_resource
// linked into the test reads the table that the module word points to. Each
// resource is held in a block of exactly its size.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "kestrel/gauge_interface.h"
#include "wave_bytes.h"

namespace kestrel::sound::test {

struct ResourceRequest {
    std::string type_name;  // empty for a numbered type
    std::uint16_t type_number = 0;
    std::uint16_t id = 0;
    std::uint16_t language = 0;
};

struct ResourceTable {
    std::uint16_t language = 1036;  // the language every resource is filed under
    std::map<std::uint16_t, ExactBytes> waves;
    std::vector<ResourceRequest> requests;

    void add(std::uint16_t id, const ByteVector& bytes) { waves[id] = exact(bytes); }
    ExtraWord module() { return reinterpret_cast<ExtraWord>(this); }
};

// A table of every committed WAVE file under its resource id.
void add_committed_waves(ResourceTable& table);

}  // namespace kestrel::sound::test
