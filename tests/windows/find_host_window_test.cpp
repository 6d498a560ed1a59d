// find_host_window on Windows: the top-level window of the class this
// program's own name gives, whatever its title, and nothing while there is
// none. Built as several programs whose names give each class (see
// CMakeLists.txt); the tests that create such windows never run side by side.
#include <gtest/gtest.h>

#include "sound/sound.h"
#include "test_window.h"

namespace kestrel::sound {
namespace {

using windows_test::TestWindow;

TEST(FindHostWindow, FindsTheWindowOfTheClassThisProgramsNameGives) {
    EXPECT_EQ(find_host_window(), nullptr) << "a host window before any was created";
    {
        TestWindow other(KESTREL_OTHER_WINDOW_CLASS, "Microsoft Flight Simulator");
        EXPECT_EQ(find_host_window(), nullptr) << "took a window of the other class";
        TestWindow host(KESTREL_EXPECTED_WINDOW_CLASS, "any title at all");
        EXPECT_EQ(find_host_window(), host.handle());
    }
    EXPECT_EQ(find_host_window(), nullptr) << "found a window that was destroyed";
}

}  // namespace
}  // namespace kestrel::sound
