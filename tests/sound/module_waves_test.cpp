// The WAVE resources the module carries, found through the module handle as
// a gauge finds them (the loaded Kestrel_Instr.gau, its dlopen handle as the
// module word), and loaded and played through the sound layer on OpenAL's
// loopback device.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "kestrel/resources.h"
#include "sound/openal/testing.h"
#include "sound/sound.h"
#include "sound/testing.h"
#include "wave_bytes.h"

namespace kestrel::sound {
namespace {

namespace al = openal_testing;

// `loaded_bytes` counts the samples after decoding, so the ADPCM entries are larger than their
// data in the file. For id 10, 3828 bytes are 1914 frames of 2 bytes.
struct CarriedWave {
    std::uint16_t id;
    std::uint32_t loaded_bytes;  // what load_wave_resource returns: decoded bytes for ADPCM
};

const CarriedWave carried[] = {
    {10, 3828},    {20, 10304},  {30, 4048},   {1280, 11322}, {1290, 9944}, {1300, 10231},
    {1310, 10021}, {1320, 9569}, {1330, 9580}, {1340, 9889},  {1350, 5446}, {1360, 4465},
    {1370, 4531},  {1380, 3273}, {1390, 5093}, {1400, 6096},
};

class ModuleWaves : public ::testing::Test {
protected:
    void SetUp() override {
        handle = dlopen(KESTREL_MODULE, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle, nullptr) << dlerror();
        // The lookup functions take the module as an integer word, so the `dlopen` handle is
        // passed on as its address.
        module = reinterpret_cast<ExtraWord>(handle);
        // The output opens with the first device made, so the old state must go and the loopback
        // choice must stand before `create_sound_device` runs.
        al::tear_down();
        al::use_loopback_device(true);
        testing::reset_sound_enabled();
        window = find_host_window();
        ASSERT_EQ(create_sound_device(window, device), 1);
    }
    void TearDown() override {
        al::tear_down();
        al::use_loopback_device(false);
        testing::reset_sound_enabled();
        // GoogleTest runs `TearDown` even after a failed assertion in `SetUp`, so `handle` can
        // still be null here.
        if (handle) dlclose(handle);
    }

    void* handle = nullptr;
    ExtraWord module = 0;
    HostWindow window = nullptr;
    SoundDevice device;
};

TEST_F(ModuleWaves, EveryWaveIsCarriedInFrenchAsItsFile) {
    for (const CarriedWave& wave : carried) {
        SCOPED_TRACE(wave.id);
        std::optional<platform::ResourceBytes> bytes = platform::find_resource(
            module, platform::resource_type::wave, wave.id, platform::language_french);
        // A missing resource ends the test here, because the next line dereferences the optional.
        ASSERT_TRUE(bytes);
        EXPECT_EQ(test::ByteVector(bytes->begin(), bytes->end()), test::wave_file(wave.id));
    }
}

TEST_F(ModuleWaves, EveryCarriedWaveLoads) {
    for (const CarriedWave& wave : carried) {
        SCOPED_TRACE(wave.id);
        SoundBuffer buffer;
        EXPECT_EQ(load_wave_resource(window, device, buffer, wave.id, module), wave.loaded_bytes);
        EXPECT_NE(buffer.handle, nullptr);
        release_sound_buffer(buffer);
    }
    // A failed load sets `SoundEnabled` to 0, so a 1 here confirms that none of the loads above
    // failed.
    EXPECT_EQ(SoundEnabled, 1);
}

TEST_F(ModuleWaves, TheCarriedSwitchClickPlaysForExactlyItsLength) {
    SoundBuffer click;
    ASSERT_EQ(load_wave_resource(window, device, click, 10, module), 3828u);
    ASSERT_EQ(play_sound(click), 1);
    // 3828 bytes make 1914 frames: after 1913 the click still plays, and one more frame ends it.
    ASSERT_TRUE(al::render(1913));
    EXPECT_EQ(is_sound_playing(click), 1);
    ASSERT_TRUE(al::render(1));
    EXPECT_EQ(is_sound_playing(click), 0);
}

TEST_F(ModuleWaves, AnIdTheModuleDoesNotCarrySwitchesSoundOff) {
    SoundBuffer buffer;
    // Id 11 lies between the carried 10 and 20. The failed load returns 0, leaves the handle null
    // and turns sound off for the whole layer, which is why the fixture resets the flag on both
    // sides of a test.
    EXPECT_EQ(load_wave_resource(window, device, buffer, 11, module), 0u);
    EXPECT_EQ(buffer.handle, nullptr);
    EXPECT_EQ(SoundEnabled, 0);
}

}  // namespace
}  // namespace kestrel::sound
