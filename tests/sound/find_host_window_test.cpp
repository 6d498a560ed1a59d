// What find_host_window returns on Linux: the stand-in record, holding the
// class this program's own name gives. Built twice, as programs whose names
// give each class (see CMakeLists.txt).
#include <gtest/gtest.h>

#include "sound/sound.h"

namespace kestrel::sound {
namespace {

TEST(FindHostWindow, StandsInWithTheClassOfThisProgram) {
    HostWindow window = find_host_window();
    ASSERT_NE(window, nullptr);
    EXPECT_STREQ(static_cast<HostProgram*>(window)->window_class, KESTREL_EXPECTED_WINDOW_CLASS);
}

}  // namespace
}  // namespace kestrel::sound
