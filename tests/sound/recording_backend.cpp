// The recording backend: backend.h implemented over the Recorder.
#include "recording_backend.h"

#include <algorithm>
#include <map>

namespace kestrel::sound::test {

Recorder recorder;

namespace {

// Handles grow in steps of 16, the first being 0x1010. `reset_recorder` leaves this counter alone,
// so a handle kept from an earlier test never equals a new one.
std::uintptr_t next_handle = 0x1000;
std::map<Operation, int> calls_of;

// Records the call; false if it is the one to fail.
bool record(Operation operation, void* handle = nullptr, std::uint32_t value = 0) {
    // The call is noted before its outcome is decided, so a failing call appears in the list too.
    // After `fail(Operation::play, 2)` the first play succeeds, the second fails and the third
    // succeeds again.
    recorder.calls.push_back({.operation = operation, .handle = handle, .value = value});
    int nth = ++calls_of[operation];
    return !(recorder.fail_at != 0 && recorder.failing == operation && nth == recorder.fail_at);
}

void* new_handle() {
    next_handle += 0x10;
    return reinterpret_cast<void*>(next_handle);
}

}  // namespace

void reset_recorder() {
    recorder = Recorder{};
    // The counts must be cleared with the recorder, or a later test's `fail_at` would count calls
    // made before it.
    calls_of.clear();
}

const char* operation_name(Operation operation) {
    switch (operation) {
    case Operation::create_device:
        return "create_device";
    case Operation::set_cooperative_level:
        return "set_cooperative_level";
    case Operation::create_buffer:
        return "create_buffer";
    case Operation::write_buffer:
        return "write_buffer";
    case Operation::set_play_position:
        return "set_play_position";
    case Operation::play:
        return "play";
    case Operation::get_status:
        return "get_status";
    case Operation::set_volume:
        return "set_volume";
    case Operation::release_buffer:
        return "release_buffer";
    case Operation::release_device:
        return "release_device";
    }
    return "?";
}

std::vector<Operation> Recorder::operations() const {
    std::vector<Operation> list;
    for (const Call& call : calls) list.push_back(call.operation);
    return list;
}

std::size_t Recorder::count(Operation operation) const {
    return std::count_if(calls.begin(), calls.end(),
                         [&](const Call& call) { return call.operation == operation; });
}

}  // namespace kestrel::sound::test

namespace kestrel::sound::backend {

using test::Operation;
using test::record;
using test::recorder;

void* create_device() {
    void* device = test::new_handle();
    // A failed creation is still recorded with the handle it would have returned, but that handle
    // never enters `devices`.
    if (!record(Operation::create_device, device)) return nullptr;
    recorder.devices.insert(device);
    return device;
}

bool set_cooperative_level(void* device, HostWindow window, std::uint32_t level) {
    recorder.window = window;
    return record(Operation::set_cooperative_level, device, level);
}

void* create_buffer(void* device, const WaveFormat& format, Bytes format_extra,
                    std::uint32_t size) {
    recorder.format = format;
    // The bytes are copied, so a test can read them after the caller's storage is gone.
    recorder.format_extra.assign(format_extra.begin(), format_extra.end());
    void* buffer = test::new_handle();
    // The device the buffer is made on is the call's handle; the new buffer is noted apart.
    if (!record(Operation::create_buffer, device, size)) return nullptr;
    // `record` has just appended this call, so `back()` is the right entry. No other call may be
    // recorded in between.
    recorder.calls.back().created = buffer;
    recorder.buffers.insert(buffer);
    return buffer;
}

bool write_buffer(void* buffer, Bytes samples) {
    recorder.written.assign(samples.begin(), samples.end());
    return record(Operation::write_buffer, buffer, static_cast<std::uint32_t>(samples.size()));
}

bool set_play_position(void* buffer, std::uint32_t position) {
    return record(Operation::set_play_position, buffer, position);
}

bool play(void* buffer, std::uint32_t flags) { return record(Operation::play, buffer, flags); }

bool get_status(void* buffer, std::uint32_t& status) {
    // On failure `status` keeps the caller's value.
    if (!record(Operation::get_status, buffer)) return false;
    status = recorder.status;
    return true;
}

bool set_volume(void* buffer, std::int32_t volume) {
    // Negative volumes wrap in the unsigned field: -1 is stored as 4294967295, and casting back to
    // a signed 32-bit value restores it.
    return record(Operation::set_volume, buffer, static_cast<std::uint32_t>(volume));
}

void release_buffer(void* buffer) {
    // The result is ignored, as a release has no way to report failure. Releasing a handle twice
    // leaves the set unchanged and shows only in `calls`.
    record(Operation::release_buffer, buffer);
    recorder.buffers.erase(buffer);
}

void release_device(void* device) {
    record(Operation::release_device, device);
    recorder.devices.erase(device);
}

}  // namespace kestrel::sound::backend
