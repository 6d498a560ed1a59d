// GoogleTest's port customisation for the Windows tests, found before its own
// (empty) one. The toolchain's win32 thread model has no std::mutex, which
// GoogleTest's Notification is built on; Notification only starts the
// threads of GoogleTest's own tests, so a flag that is waited on will do.
#ifndef KESTREL_GTEST_CUSTOM_PORT_H
#define KESTREL_GTEST_CUSTOM_PORT_H

#include <atomic>

namespace testing {
namespace internal {

class Notification {
public:
    Notification() = default;
    Notification(const Notification&) = delete;
    Notification& operator=(const Notification&) = delete;

    void Notify() { notified_.store(true); }
    void WaitForNotification() {
        while (!notified_.load()) {
        }
    }

private:
    std::atomic<bool> notified_{false};
};

}  // namespace internal
}  // namespace testing

#define GTEST_HAS_NOTIFICATION_ 1

#endif  // KESTREL_GTEST_CUSTOM_PORT_H
