// The sound rules over the recording backend: what each operation does to its
// handle and to SoundEnabled when the backend (or the resource) fails at each
// step, that nothing reaches the backend once sound is off, and the release rule.
#include <gtest/gtest.h>

#include "recording_backend.h"
#include "resource_table.h"
#include "sound/sound.h"
#include "sound/testing.h"

namespace kestrel::sound {
namespace {

using test::Operation;
using test::recorder;

// Drives the sound operations against a recorder that logs each backend call and can be told to
// fail one. SoundEnabled and the recorder are shared by the whole process, so the fixture resets
// both before a test, and tests that loop over cases reset them again. The usual path is to make a
// device, load a buffer from the in-memory resource table, arm a fault or change a state, then
// check the result, the handle, SoundEnabled and the calls. The stale pointer is a non-null marker
// that shows whether an operation wrote to a handle.
void* const stale = reinterpret_cast<void*>(0xBAD0);
// An arbitrary value that these tests only pass along and compare, never dereference.
HostWindow const window = reinterpret_cast<HostWindow>(0x77);

// Gives each test a fresh resource table and helpers that finish the setup while the backend still
// works. Faults have to be armed after the helpers run, or the setup itself would meet them.
class SoundRules : public ::testing::Test {
protected:
    void SetUp() override {
        testing::reset_sound_enabled();
        test::reset_recorder();
        resources.add(10, test::wave_file(10));
        resources.add(30, test::wave_file(30));
    }

    // A device made while the backend works; the recorder then forgets the calls.
    SoundDevice working_device() {
        // The checks here are EXPECT because a fatal ASSERT returns without a value, which a
        // function returning a device cannot do.
        SoundDevice device;
        EXPECT_EQ(create_sound_device(window, device), 1);
        recorder.calls.clear();
        return device;
    }

    // Loads a wave through the real load path and then empties the log, so a test's call indexes
    // start at its own first operation. The default id 10 is a plain PCM wave; another id must
    // already be in the table.
    SoundBuffer loaded_buffer(SoundDevice& device, std::uint16_t id = 10) {
        SoundBuffer buffer;
        EXPECT_GT(load_wave_resource(window, device, buffer, id, resources.module()), 0u);
        recorder.calls.clear();
        return buffer;
    }

    // Its address is the module word, so it has to stay alive and in place for as long as a load
    // may look something up.
    test::ResourceTable resources;
};

TEST_F(SoundRules, DeviceIsCreatedWithNormalCooperationForTheWindow) {
    // Starting from a stale handle shows that creation overwrites whatever the caller left there.
    SoundDevice device{.handle = stale};
    EXPECT_EQ(create_sound_device(window, device), 1);
    ASSERT_NE(device.handle, nullptr);
    EXPECT_EQ(recorder.operations(),
              (std::vector{Operation::create_device, Operation::set_cooperative_level}));
    EXPECT_EQ(recorder.calls[1].handle, device.handle);
    EXPECT_EQ(recorder.calls[1].value, 1u);
    EXPECT_EQ(recorder.window, window);
    EXPECT_EQ(SoundEnabled, 1);
}

// Creation has two steps that can fail. A failure in the second comes after an object exists, so
// that round also checks that the object is not leaked.
TEST_F(SoundRules, FailedDeviceCreationLeavesNoDeviceAndSwitchesSoundOff) {
    for (Operation failing : {Operation::create_device, Operation::set_cooperative_level}) {
        SCOPED_TRACE(test::operation_name(failing));
        // SetUp runs once per test, not per round, and the first round leaves sound off; without
        // this reset the second round could not show that its own failure switches sound off.
        testing::reset_sound_enabled();
        test::reset_recorder();
        recorder.fail(failing);
        SoundDevice device{.handle = stale};
        EXPECT_EQ(create_sound_device(window, device), 0);
        EXPECT_EQ(device.handle, nullptr);
        EXPECT_EQ(SoundEnabled, 0);
        EXPECT_TRUE(recorder.devices.empty()) << "the created object is dropped";
    }
}

// Creation is the one operation that ignores SoundEnabled. Success must not set the flag back to
// 1, or an earlier failure would be forgotten.
TEST_F(SoundRules, DeviceCreationStillRunsWhileSoundIsOffAndDoesNotSwitchItBackOn) {
    SoundEnabled = 0;
    SoundDevice device{.handle = stale};
    EXPECT_EQ(create_sound_device(window, device), 1);
    EXPECT_NE(device.handle, nullptr);
    // Non-null alone would also hold for the stale marker, so this line proves that a new handle
    // was stored.
    EXPECT_NE(device.handle, stale);
    EXPECT_EQ(recorder.count(Operation::create_device), 1u);
    EXPECT_EQ(SoundEnabled, 0);
}

TEST_F(SoundRules, LoadingMakesAPositionedBufferOfTheWaveSamples) {
    SoundDevice device = working_device();
    SoundBuffer buffer{.handle = stale};
    EXPECT_EQ(load_wave_resource(window, device, buffer, 10, resources.module()), 3828u);
    ASSERT_NE(buffer.handle, nullptr);
    EXPECT_EQ(recorder.operations(), (std::vector{Operation::create_buffer, Operation::write_buffer,
                                                  Operation::set_play_position}));
    EXPECT_EQ(recorder.calls[0].handle, device.handle);
    EXPECT_EQ(recorder.calls[0].value, 3828u);
    EXPECT_EQ(recorder.calls[1].handle, buffer.handle);
    EXPECT_EQ(recorder.calls[2].handle, buffer.handle);
    EXPECT_EQ(recorder.calls[2].value, 0u);
    const test::ByteVector file = test::wave_file(10);
    EXPECT_EQ(recorder.written, test::ByteVector(file.end() - 3828, file.end()));
    EXPECT_EQ(recorder.format.format_tag, 1);
    EXPECT_EQ(recorder.format.channels, 1);
    EXPECT_EQ(recorder.format.samples_per_second, 22050u);
    EXPECT_EQ(recorder.format.average_bytes_per_second, 44100u);
    EXPECT_EQ(recorder.format.block_align, 2);
    EXPECT_EQ(recorder.format.bits_per_sample, 16);
    EXPECT_EQ(recorder.format.extra_size, 0);
    ASSERT_EQ(resources.requests.size(), 1u);
    EXPECT_EQ(resources.requests[0].type_name, "WAVE");
    EXPECT_EQ(resources.requests[0].id, 10);
    EXPECT_EQ(resources.requests[0].language, 1036);
    EXPECT_EQ(SoundEnabled, 1);
}

TEST_F(SoundRules, AdpcmIsHandedToTheDeviceAsSixteenBitPcm) {
    SoundDevice device = working_device();
    SoundBuffer buffer;
    // One 1024-byte stereo block of 1012 frames.
    EXPECT_EQ(load_wave_resource(window, device, buffer, 30, resources.module()), 4048u);
    // The size is that of the decoded samples, not of the 1024 bytes in the file: 1012 frames
    // times 2 channels times 2 bytes is 4048.
    EXPECT_EQ(recorder.calls[0].value, 4048u);
    EXPECT_EQ(recorder.written.size(), 4048u);
    EXPECT_EQ(recorder.format.format_tag, 1);
    EXPECT_EQ(recorder.format.channels, 2);
    EXPECT_EQ(recorder.format.samples_per_second, 22050u);
    // The rate is worked out again for the decoded form: 22050 frames times 4 bytes is 88200,
    // where the file's own record says 22311.
    EXPECT_EQ(recorder.format.average_bytes_per_second, 88200u);
    EXPECT_EQ(recorder.format.block_align, 4);
    EXPECT_EQ(recorder.format.bits_per_sample, 16);
    EXPECT_EQ(recorder.format.extra_size, 0);
    // The file's 32 extra bytes describe the compressed blocks, so they must not go along with a
    // PCM format.
    EXPECT_TRUE(recorder.format_extra.empty());
}

TEST_F(SoundRules, ExtraFormatBytesReachTheDevice) {
    // Three bytes make the fmt contents 16 + 2 + 3 = 21 long, which also puts a pad byte in front
    // of the data chunk.
    const test::ByteVector extra{0xA1, 0xB2, 0xC3};
    resources.add(40, test::riff_wave({
                          test::chunk("fmt ", test::format_contents({.format_tag = 0x55}, extra)),
                          test::chunk("data", test::ByteVector(40, 0x11)),
                      }));
    SoundDevice device = working_device();
    SoundBuffer buffer;
    // A tag that is neither PCM nor ADPCM is passed through undecoded: the 40 data bytes are the
    // 40 bytes loaded.
    EXPECT_EQ(load_wave_resource(window, device, buffer, 40, resources.module()), 40u);
    EXPECT_EQ(recorder.format.format_tag, 0x55);
    EXPECT_EQ(recorder.format.extra_size, 3);
    EXPECT_EQ(recorder.format_extra, extra);
}

// A load that fails at one step; the buffer handle starts stale to show it is cleared.
struct LoadFault {
    const char* name;
    std::uint16_t wave_id = 10;
    Operation failing = Operation::create_device;  // with fail_at 0: no backend fault
    int fail_at = 0;
    bool device_none = false;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name; without it a
// failure would show the raw bytes of the struct.
void PrintTo(const LoadFault& fault, std::ostream* out) { *out << fault.name; }

// Runs the one test body below once for each LoadFault, on top of the fixture's setup.
class FailedLoad : public SoundRules, public ::testing::WithParamInterface<LoadFault> {};

TEST_P(FailedLoad, LeavesNoBufferAndSwitchesSoundOff) {
    // Wave 50 has a format and no data chunk, so it is found in the table but cannot be read as a
    // wave.
    resources.add(50, test::riff_wave({test::chunk("fmt ", test::format_contents({}))}));
    test::ByteVector bad_predictor = test::wave_file(30);
    // The data is a single 1024-byte block at the end of the file, so this offset is the block's
    // first byte. The file carries seven coefficient pairs, valid indexes 0 to 6, which makes 7
    // the first one out of range.
    bad_predictor[bad_predictor.size() - 1024] = 7;  // the left channel's predictor index
    resources.add(51, bad_predictor);

    // The device is made before the fault is armed, so the failure falls within the load. The
    // order also lets the device_none case clear a handle that was valid.
    SoundDevice device = working_device();
    if (GetParam().device_none) device.handle = nullptr;
    recorder.fail(GetParam().failing, GetParam().fail_at);
    SoundBuffer buffer{.handle = stale};
    EXPECT_EQ(load_wave_resource(window, device, buffer, GetParam().wave_id, resources.module()),
              0u);
    EXPECT_EQ(buffer.handle, nullptr);
    EXPECT_EQ(SoundEnabled, 0);
    // For the write and position faults a buffer already exists when the load fails, so an empty
    // list shows that the load released it.
    EXPECT_TRUE(recorder.buffers.empty()) << "a buffer already made is released";
    EXPECT_EQ(recorder.count(Operation::release_device), 0u) << "the device is the gauge's";
}

INSTANTIATE_TEST_SUITE_P(
    EachStep, FailedLoad,
    ::testing::Values(
        LoadFault{.name = "missing_wave_id", .wave_id = 99},
        LoadFault{.name = "wave_without_data", .wave_id = 50},
        LoadFault{.name = "adpcm_predictor_out_of_range", .wave_id = 51},
        LoadFault{.name = "device_none", .device_none = true},
        LoadFault{.name = "create_buffer", .failing = Operation::create_buffer, .fail_at = 1},
        LoadFault{.name = "write_buffer", .failing = Operation::write_buffer, .fail_at = 1},
        LoadFault{
            .name = "set_play_position", .failing = Operation::set_play_position, .fail_at = 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Every operation but create_sound_device, while sound is off: its failure
// result, no backend call, handles untouched.
TEST_F(SoundRules, NothingReachesTheBackendWhileSoundIsOff) {
    // Both objects are made while sound is on; with sound already off the load would give no
    // buffer to test with.
    SoundDevice device = working_device();
    SoundBuffer buffer = loaded_buffer(device);
    const void* device_handle = device.handle;
    const void* buffer_handle = buffer.handle;
    SoundEnabled = 0;

    SoundBuffer other{.handle = stale};
    EXPECT_EQ(load_wave_resource(window, device, other, 10, resources.module()), 0u);
    // With sound off the load returns before it touches the handle, so the marker survives. This
    // differs from a load that fails while sound is on, which clears the handle.
    EXPECT_EQ(other.handle, stale);
    EXPECT_EQ(play_sound(buffer), 0);
    EXPECT_EQ(is_sound_playing(buffer), 0);
    EXPECT_EQ(set_sound_volume(buffer, -500), 0);
    release_sound_buffer(buffer);
    release_sound_device(device);

    EXPECT_TRUE(recorder.calls.empty());
    EXPECT_EQ(buffer.handle, buffer_handle);
    EXPECT_EQ(device.handle, device_handle);
    EXPECT_EQ(SoundEnabled, 0);
}

// One missing resource is enough to silence everything after it, including a buffer that was
// loaded successfully before.
TEST_F(SoundRules, AFailedLoadStopsLaterLoadsAndPlays) {
    SoundDevice device = working_device();
    SoundBuffer earlier = loaded_buffer(device);
    SoundBuffer missing;
    EXPECT_EQ(load_wave_resource(window, device, missing, 99, resources.module()), 0u);
    // Empties the log so that the final check covers only what happens after the failure.
    recorder.calls.clear();

    SoundBuffer later;
    EXPECT_EQ(load_wave_resource(window, device, later, 10, resources.module()), 0u);
    EXPECT_EQ(later.handle, nullptr);
    EXPECT_EQ(play_sound(earlier), 0);
    EXPECT_TRUE(recorder.calls.empty());
}

// An empty handle is a quiet failure for these operations and leaves SoundEnabled at 1. Loading
// with an empty device is stricter: the device_none case above switches sound off.
TEST_F(SoundRules, OperationsOnNoBufferFailWithoutSwitchingSoundOff) {
    SoundBuffer none;
    EXPECT_EQ(play_sound(none), 0);
    EXPECT_EQ(is_sound_playing(none), 0);
    EXPECT_EQ(set_sound_volume(none, 0), 0);
    release_sound_buffer(none);
    SoundDevice no_device;
    release_sound_device(no_device);
    EXPECT_TRUE(recorder.calls.empty());
    EXPECT_EQ(SoundEnabled, 1);
}

TEST_F(SoundRules, PlayStartsFromTheCurrentPositionWithTheFlags) {
    SoundDevice device = working_device();
    SoundBuffer buffer = loaded_buffer(device);
    EXPECT_EQ(play_sound(buffer), 1);
    EXPECT_EQ(play_sound(buffer, 1), 1);
    // The exact list shows that a second play does not rewind first: no set_play_position appears
    // between the two.
    ASSERT_EQ(recorder.operations(), (std::vector{Operation::play, Operation::play}));
    EXPECT_EQ(recorder.calls[0].value, 0u) << "once by default";
    EXPECT_EQ(recorder.calls[1].value, 1u);
    EXPECT_EQ(recorder.calls[0].handle, buffer.handle);
}

TEST_F(SoundRules, PlayingIsThePlayingBitOfTheStatus) {
    struct Case {
        std::uint32_t status;
        int playing;
    };
    // Only the lowest bit counts: 0x5 and 0x3 contain it and give 1, while 0x4 and 0x2 are
    // non-zero and still give 0. The result is exactly 0 or 1, not the raw status.
    const Case cases[] = {{0x0, 0}, {0x1, 1}, {0x5, 1}, {0x4, 0}, {0x2, 0}, {0x3, 1}};
    SoundDevice device = working_device();
    SoundBuffer buffer = loaded_buffer(device);
    for (const Case& c : cases) {
        recorder.status = c.status;
        EXPECT_EQ(is_sound_playing(buffer), c.playing) << "status " << c.status;
    }
    // A stopped buffer also returns 0, but unlike a failed status call it leaves sound on.
    EXPECT_EQ(SoundEnabled, 1);
}

TEST_F(SoundRules, VolumeIsClampedToTheDeviceRange) {
    struct Case {
        std::int32_t asked;
        std::int32_t sent;
    };
    const Case cases[] = {{0, 0}, {-500, -500}, {-10000, -10000},    {-10001, -10000},
                          {1, 0}, {500, 0},     {INT32_MIN, -10000}, {INT32_MAX, 0}};
    SoundDevice device = working_device();
    SoundBuffer buffer = loaded_buffer(device);
    for (const Case& c : cases) {
        recorder.calls.clear();
        EXPECT_EQ(set_sound_volume(buffer, c.asked), 1);
        ASSERT_EQ(recorder.calls.size(), 1u);
        EXPECT_EQ(static_cast<std::int32_t>(recorder.calls[0].value), c.sent) << c.asked;
    }
}

// Play, status and volume share one failure rule: sound off, the buffer none,
// the object not released.
TEST_F(SoundRules, AFailingBufferOperationForgetsTheBufferAndSwitchesSoundOff) {
    // The operations differ in their parameters, so captureless lambdas wrap them into one plain
    // function pointer type and fix the extra arguments.
    struct Case {
        Operation operation;
        int (*call)(SoundBuffer&);
    };
    const Case cases[] = {
        {Operation::play, [](SoundBuffer& b) { return play_sound(b); }},
        {Operation::get_status, [](SoundBuffer& b) { return is_sound_playing(b); }},
        {Operation::set_volume, [](SoundBuffer& b) { return set_sound_volume(b, -100); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(test::operation_name(c.operation));
        testing::reset_sound_enabled();
        test::reset_recorder();
        SoundDevice device = working_device();
        SoundBuffer buffer = loaded_buffer(device);
        // Reports the buffer as playing, so that a 0 from is_sound_playing can come only from the
        // failed call and not from a stopped buffer.
        recorder.status = 1;
        recorder.fail(c.operation);
        EXPECT_EQ(c.call(buffer), 0);
        EXPECT_EQ(buffer.handle, nullptr);
        EXPECT_EQ(SoundEnabled, 0);
        // The handle is cleared without a release, so a later release_sound_buffer has nothing
        // left to release. A failed load, by contrast, does release its buffer.
        EXPECT_EQ(recorder.count(Operation::release_buffer), 0u);
        EXPECT_EQ(recorder.buffers.size(), 1u) << "the object stays with the backend";
    }
}

TEST_F(SoundRules, ReleaseLetsGoOfTheObjectOnlyWhileSoundIsOn) {
    // The rounds share one setup and differ only in the flag at the moment of release. With sound
    // off the handles keep their values, since nothing was released.
    for (bool sound_on : {true, false}) {
        SCOPED_TRACE(sound_on ? "sound on" : "sound off");
        testing::reset_sound_enabled();
        test::reset_recorder();
        SoundDevice device = working_device();
        SoundBuffer buffer = loaded_buffer(device);
        const void* device_handle = device.handle;
        const void* buffer_handle = buffer.handle;
        // Set after the setup, because loading needs sound on.
        SoundEnabled = sound_on ? 1 : 0;
        release_sound_buffer(buffer);
        release_sound_device(device);
        if (sound_on) {
            // The log follows the order of the two calls above, the buffer first and then the
            // device it was made from.
            EXPECT_EQ(recorder.operations(),
                      (std::vector{Operation::release_buffer, Operation::release_device}));
            EXPECT_EQ(recorder.calls[0].handle, buffer_handle);
            EXPECT_EQ(recorder.calls[1].handle, device_handle);
            EXPECT_EQ(buffer.handle, nullptr);
            EXPECT_EQ(device.handle, nullptr);
            EXPECT_TRUE(recorder.buffers.empty());
            EXPECT_TRUE(recorder.devices.empty());
        } else {
            EXPECT_TRUE(recorder.calls.empty());
            EXPECT_EQ(buffer.handle, buffer_handle);
            EXPECT_EQ(device.handle, device_handle);
        }
    }
}

// The first release empties the handle and the second finds none, so repeating the call is
// harmless as long as the same variable is used. A copy of the handle would not be cleared.
TEST_F(SoundRules, ReleasingTwiceReleasesOnce) {
    SoundDevice device = working_device();
    SoundBuffer buffer = loaded_buffer(device);
    release_sound_buffer(buffer);
    release_sound_buffer(buffer);
    release_sound_device(device);
    release_sound_device(device);
    EXPECT_EQ(recorder.count(Operation::release_buffer), 1u);
    EXPECT_EQ(recorder.count(Operation::release_device), 1u);
}

}  // namespace
}  // namespace kestrel::sound
