// The test window: one registration of its class, one window of it.
#include "test_window.h"

#include <stdexcept>

namespace kestrel::windows_test {

// Registers a window class under the given name and creates one window of it, left hidden; the
// destructor undoes both.
TestWindow::TestWindow(const std::string& window_class, const std::string& title)
    : class_(window_class) {
    WNDCLASSA description{};
    description.lpfnWndProc = DefWindowProcA;
    description.hInstance = GetModuleHandleA(nullptr);
    description.lpszClassName = class_.c_str();
    if (!RegisterClassA(&description))
        throw std::runtime_error("cannot register the window class " + class_);
    handle_ = CreateWindowA(class_.c_str(), title.c_str(), WS_OVERLAPPEDWINDOW, 0, 0, 640, 480,
                            nullptr, nullptr, description.hInstance, nullptr);
    if (!handle_) {
        // A constructor that throws gets no destructor call, so the class must be unregistered
        // here or its name would stay taken.
        UnregisterClassA(class_.c_str(), description.hInstance);
        throw std::runtime_error("cannot create a window of the class " + class_);
    }
}

TestWindow::~TestWindow() {
    // The window goes first: Windows refuses to unregister a class that still has one.
    DestroyWindow(handle_);
    UnregisterClassA(class_.c_str(), GetModuleHandleA(nullptr));
}

}  // namespace kestrel::windows_test
