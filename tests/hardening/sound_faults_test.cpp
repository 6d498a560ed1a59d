// The sound backend failing at every operation, one call at a time, under
// the whole panel: the module built without its backend is loaded by this
// program, which lends it the recording backend of the sound tests. For each
// operation and each of its calls in a clean run, that call fails; the panel
// must then show and send exactly what it does with sound working, call the
// backend for nothing but new devices once sound is off, never use an object
// it has let go of, and let go of buffers before their device.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "host/core/host.h"
#include "panel_exercise.h"
#include "recording_backend.h"

namespace kestrel::sound::test {
// Test names and messages show an operation by its name.
void PrintTo(Operation operation, std::ostream* out) { *out << operation_name(operation); }
}  // namespace kestrel::sound::test

namespace {

using namespace kestrel;
using namespace kestrel::host;
using namespace kestrel::hardening;
using kestrel::sound::test::Call;
using kestrel::sound::test::Operation;
using kestrel::sound::test::operation_name;
using kestrel::sound::test::recorder;
using kestrel::sound::test::reset_recorder;

// The operations that report failure (the releases cannot fail).
constexpr Operation failing_operations[] = {
    Operation::create_device,     Operation::set_cooperative_level,
    Operation::create_buffer,     Operation::write_buffer,
    Operation::set_play_position, Operation::play,
    Operation::get_status,        Operation::set_volume,
};

// What the panel showed and sent, sound aside.
struct Observed {
    std::vector<std::string> shown;  // one line an element, at a few moments
    std::vector<SentEvent> events;
};

void snapshot(const Host& host, Observed& observed) {
    for (const auto& gauge : host.instances()) {
        for (std::size_t i = 0; i < gauge->elements.size(); ++i) {
            const ElementDisplay& e = gauge->elements[i];
            char line[160];
            std::snprintf(line, sizeof line, "%s %zu: %g %g %d %d %g %g %g %x", gauge->name.c_str(),
                          i + 1, e.value, e.angle, e.image, e.hidden ? 1 : 0, e.x.value, e.y.value,
                          e.rotation.value, e.flags);
            observed.shown.push_back(line + (" \"" + e.text + "\""));
        }
    }
}

// The whole panel, the radio altimeter calling out a descent: switched on,
// flown down from 800 m, every area clicked with either button, then every
// gauge removed. The sound objects are checked before the module goes.
Observed fly_the_panel() {
    Observed observed;
    Host host(KESTREL_FAULT_MODULE);
    place_catalogue(host);
    switch_radio_altimeter_on(host);
    fly_descent(host, 80, 800, 11, [&](int cycle) {
        if (cycle % 20 == 19) snapshot(host, observed);
    });
    for (const auto& gauge : host.instances()) {
        const Box whole = background_box(host, *gauge);
        for (const AreaNode& child : gauge->areas.children) {
            const Point at = probe_points(child.box, whole).front();
            for (std::uint32_t button : {ClickFlag::left, ClickFlag::right})
                host.click(gauge->name, at.x, at.y, button);
        }
        host.update();
    }
    snapshot(host, observed);
    observed.events = host.events();
    while (!host.instances().empty()) host.remove(host.instances().back()->name);
    return observed;
}

// The index in the call list of the failing call, or none.
std::optional<std::size_t> failing_call() {
    if (recorder.fail_at == 0) return std::nullopt;
    int seen = 0;
    for (std::size_t i = 0; i < recorder.calls.size(); ++i)
        if (recorder.calls[i].operation == recorder.failing && ++seen == recorder.fail_at) return i;
    return std::nullopt;
}

// What the sound rules allow of the calls, replayed from the recorder's list.
std::vector<std::string> rule_faults() {
    std::vector<std::string> faults;
    const std::optional<std::size_t> failed = failing_call();
    std::set<void*> devices;
    std::map<void*, void*> buffers;  // buffer -> its device
    auto fault = [&](std::size_t i, const std::string& what) {
        faults.push_back("call " + std::to_string(i + 1) + " (" +
                         operation_name(recorder.calls[i].operation) + "): " + what);
    };
    for (std::size_t i = 0; i < recorder.calls.size(); ++i) {
        const Call& call = recorder.calls[i];
        const bool this_fails = failed && *failed == i;
        // Once sound is off, only create_sound_device reaches the backend (a
        // new device and its level), besides the release of the object whose
        // call failed, which the failing operation lets go of at once.
        if (failed && i > *failed) {
            const bool releases_the_failed_object = i == *failed + 1 &&
                                                    call.handle == recorder.calls[*failed].handle &&
                                                    (call.operation == Operation::release_buffer ||
                                                     call.operation == Operation::release_device);
            const bool allowed = call.operation == Operation::create_device ||
                                 call.operation == Operation::set_cooperative_level ||
                                 releases_the_failed_object;
            if (!allowed) fault(i, "the backend is called after sound went off");
        }
        switch (call.operation) {
        case Operation::create_device:
            if (!this_fails) devices.insert(call.handle);
            break;
        case Operation::set_cooperative_level:
            if (!devices.count(call.handle)) fault(i, "on a device that is not there");
            break;
        case Operation::create_buffer:
            if (!devices.count(call.handle)) fault(i, "on a device that is not there");
            if (!this_fails) buffers[call.created] = call.handle;
            break;
        case Operation::release_buffer:
            if (!buffers.erase(call.handle)) fault(i, "of a buffer that is not there");
            break;
        case Operation::release_device:
            if (!devices.erase(call.handle)) fault(i, "of a device that is not there");
            for (const auto& [buffer, device] : buffers)
                if (device == call.handle) fault(i, "before the buffers made on it");
            break;
        default:  // the buffer operations
            if (!buffers.count(call.handle)) fault(i, "on a buffer that is not there");
            break;
        }
    }
    return faults;
}

// A clean run first: what the panel shows and sends, and how often it calls
// each operation.
class SoundFaults : public testing::Test {
protected:
    void SetUp() override {
        reset_recorder();
        clean_ = fly_the_panel();
        for (Operation operation : failing_operations)
            clean_counts_[operation] = static_cast<int>(recorder.count(operation));
        clean_faults_ = rule_faults();
        leftover_devices_ = recorder.devices.size();
        leftover_buffers_ = recorder.buffers.size();
    }

    Observed clean_;
    std::map<Operation, int> clean_counts_;
    std::vector<std::string> clean_faults_;
    std::size_t leftover_devices_ = 0, leftover_buffers_ = 0;
};

TEST_F(SoundFaults, WithoutAFaultEveryObjectIsReleasedByTheRules) {
    // The run reaches every operation, so that failing each one means something.
    for (Operation operation : failing_operations)
        EXPECT_GT(clean_counts_[operation], 0) << operation_name(operation);
    EXPECT_GT(recorder.count(Operation::release_buffer), 0u);
    EXPECT_TRUE(clean_faults_.empty()) << clean_faults_.front();
    EXPECT_EQ(leftover_devices_, 0u);
    EXPECT_EQ(leftover_buffers_, 0u);
}

class SoundFaultsAt : public SoundFaults, public testing::WithParamInterface<Operation> {};

TEST_P(SoundFaultsAt, AFaultAtAnyCallChangesNothingButTheSound) {
    const Operation operation = GetParam();
    for (int nth = 1; nth <= clean_counts_[operation]; ++nth) {
        SCOPED_TRACE(std::string(operation_name(operation)) + " fails at call " +
                     std::to_string(nth));
        reset_recorder();
        recorder.fail(operation, nth);
        const Observed faulty = fly_the_panel();
        ASSERT_TRUE(failing_call().has_value()) << "the run reached the failing call";
        EXPECT_EQ(faulty.events, clean_.events);
        EXPECT_EQ(faulty.shown, clean_.shown);
        const std::vector<std::string> faults = rule_faults();
        EXPECT_TRUE(faults.empty()) << faults.size() << " faults, the first: " << faults[0];
        if (HasFailure()) return;  // one failing call is enough to read
    }
}

INSTANTIATE_TEST_SUITE_P(EveryOperation, SoundFaultsAt, testing::ValuesIn(failing_operations),
                         [](const testing::TestParamInfo<Operation>& operation) {
                             return std::string(operation_name(operation.param));
                         });

}  // namespace
