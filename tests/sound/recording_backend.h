// A backend for the rule tests: records every call, hands out handles that
// stand for nothing, keeps count of what is alive, and fails the Nth call of
// one chosen operation.
#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "sound/backend.h"

namespace kestrel::sound::test {

enum class Operation {
    create_device,
    set_cooperative_level,
    create_buffer,
    write_buffer,
    set_play_position,
    play,
    get_status,
    set_volume,
    release_buffer,
    release_device,
};

const char* operation_name(Operation operation);

struct Call {
    Operation operation;
    void* handle = nullptr;   // the device or buffer the call is about (created: the new one)
    std::uint32_t value = 0;  // level, size, position, flags or volume
    void* created = nullptr;  // create_buffer: the new buffer, null when the call failed
};

struct Recorder {
    std::vector<Call> calls;
    std::set<void*> devices;  // created and not released
    std::set<void*> buffers;
    // The failing call: the `fail_at`-th call of `failing` (1 the first; 0 none).
    Operation failing = Operation::create_device;
    int fail_at = 0;
    std::uint32_t status = 0;  // what get_status reports
    // What the last create_buffer and write_buffer received.
    WaveFormat format{};
    std::vector<std::uint8_t> format_extra;
    HostWindow window = nullptr;
    std::vector<std::uint8_t> written;

    void fail(Operation operation, int nth = 1) {
        failing = operation;
        fail_at = nth;
    }
    // The operations called, in order.
    std::vector<Operation> operations() const;
    std::size_t count(Operation operation) const;
};

// The one recorder; reset_recorder() empties it.
extern Recorder recorder;
void reset_recorder();

}  // namespace kestrel::sound::test
