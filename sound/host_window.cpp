// The host window: the class-name rule on the program's base name, and how
// each platform finds the window (Linux: the stand-in record).
#include "sound/sound.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace kestrel::sound {

namespace {

constexpr const char* main_class = "MSCFSMAIN";
constexpr const char* classic_class = "FS98MAIN";

#if !defined(_WIN32)
// Static storage keeps the returned address valid; each find_host_window call refills this same
// record.
HostProgram host_program;
#endif

}  // namespace

// The result is a view into `program_path`, whose characters must outlive it. "/opt/my.host.exe"
// gives "my.host"; a name without a dot is kept whole, because substr accepts npos as its length.
std::string_view program_base_name(std::string_view program_path) {
    std::size_t folder_end = program_path.find_last_of("/\\");
    std::string_view name =
        folder_end == std::string_view::npos ? program_path : program_path.substr(folder_end + 1);
    return name.substr(0, name.rfind('.'));
}

const char* host_window_class(const char* program_base_name) {
    std::string_view name = program_base_name ? program_base_name : "";
    // The length test keeps short names from being indexed past their end. "abc2" and "Cab" both
    // give main_class, "cab" gives classic_class.
    if (name.size() >= 4 && name[3] == '2') return main_class;
    if (!name.empty() && name[0] == 'C') return main_class;
    return classic_class;
}

#if defined(_WIN32)

HostWindow find_host_window() {
    char path[MAX_PATH + 1] = {};
    DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    // A truncated path reports the full buffer size. It is treated like a failed call: the empty
    // name leads to classic_class.
    if (length >= MAX_PATH) length = 0;
    std::string_view base = program_base_name(std::string_view(path, length));
    char name[MAX_PATH + 1] = {};
    base.copy(name, MAX_PATH);
    return FindWindowA(host_window_class(name), nullptr);
}

#else

HostWindow find_host_window() {
    char path[4096];
    // readlink adds no terminator and cuts long paths silently, so a completely filled buffer
    // counts as failure below.
    ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    if (length < 0 || length >= ssize_t(sizeof path)) length = 0;
    std::string_view base = program_base_name(std::string_view(path, std::size_t(length)));
    char name[sizeof path] = {};
    base.copy(name, sizeof name - 1);
    // The record keeps a pointer to one of the two constant strings, not to the local `name`.
    host_program.window_class = host_window_class(name);
    return &host_program;
}

#endif

}  // namespace kestrel::sound
