// A top-level window of a chosen class, as the simulator's main window would
// be: the class is registered for it and unregistered with it. No display is
// needed under Wine's null graphics driver.
#pragma once

#include <windows.h>

#include <string>

namespace kestrel::windows_test {

class TestWindow {
public:
    TestWindow(const std::string& window_class, const std::string& title);
    ~TestWindow();
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    HWND handle() const { return handle_; }

private:
    std::string class_;
    HWND handle_ = nullptr;
};

}  // namespace kestrel::windows_test
