// The module loaded and unloaded twenty times, each time with the whole
// catalogue installed, flown, removed, installed again and left for the
// host's destructor to remove: nothing may stay behind. The sanitizer build
// asks LeakSanitizer after the loop; the plain build runs this test under
// valgrind as well (tests/hardening/CMakeLists.txt), which fails it on any
// block lost or any bad read or write.
#include <gtest/gtest.h>

#include "host/core/host.h"
#include "panel_exercise.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KESTREL_LEAK_CHECK 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define KESTREL_LEAK_CHECK 1
#endif
#if defined(KESTREL_LEAK_CHECK)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

using namespace kestrel;
using namespace kestrel::host;
using namespace kestrel::hardening;

constexpr int rounds = 20;

void one_round() {
    Host host(KESTREL_MODULE);
    place_catalogue(host);
    switch_radio_altimeter_on(host);
    fly_descent(host, 40, 400, 10);
    for (const auto& gauge : host.instances()) build_every_tooltip(host, *gauge);
    while (!host.instances().empty()) host.remove(host.instances().back()->name);
    place_catalogue(host);
    host.update(2);
}  // the host removes every gauge, then the module is unloaded

TEST(ModuleLifecycle, TwentyLoadsOfTheWholePanelLeaveNothingBehind) {
    for (int round = 1; round <= rounds; ++round) one_round();
#if defined(KESTREL_LEAK_CHECK)
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "LeakSanitizer found leaks (above)";
#endif
}

}  // namespace
