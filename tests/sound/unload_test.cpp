// Unloading a library that carries the sound layer lets go of what the sound
// rules left unreleased: the shared OpenAL output is closed (its context no
// longer current), and the next load starts with sound on. LeakSanitizer, in
// the sanitizer build, sees any record left behind.
#include <AL/alc.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "kestrel/gauge_interface.h"

namespace {

TEST(SoundUnload, EachUnloadLetsGoOfTheOutputAndEachLoadStartsWithSoundOn) {
    void* module = dlopen(KESTREL_MODULE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        void* probe = dlopen(KESTREL_UNLOAD_PROBE, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(probe, nullptr) << dlerror();
        auto leave_sound_behind = reinterpret_cast<int (*)(kestrel::ExtraWord)>(
            dlsym(probe, "kestrel_probe_leave_sound_behind"));
        ASSERT_NE(leave_sound_behind, nullptr);
        EXPECT_EQ(leave_sound_behind(reinterpret_cast<kestrel::ExtraWord>(module)), 1);
        EXPECT_NE(alcGetCurrentContext(), nullptr) << "the output stays open while loaded";
        ASSERT_EQ(dlclose(probe), 0);
        EXPECT_EQ(dlopen(KESTREL_UNLOAD_PROBE, RTLD_NOW | RTLD_NOLOAD), nullptr)
            << "really unloaded";
        EXPECT_EQ(alcGetCurrentContext(), nullptr) << "the output went with the library";
    }
    dlclose(module);
}

}  // namespace
