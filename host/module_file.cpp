// Loading a gauge module file: dlopen/dlsym on Linux, LoadLibrary and
// GetProcAddress on Windows, and the checks that make it a gauge module.
#include "host/module_file.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#include <unistd.h>
#endif

#include <climits>
#include <cstring>
#include <filesystem>

#include "host/host_error.h"

namespace kestrel::host {
namespace {

// Bounds on what a well-formed module declares; a list that runs past them is
// not a gauge module's.
constexpr std::size_t max_gauges = 1024;
constexpr std::size_t max_import_entries = 64;

#if defined(_WIN32)

// The system's text for the last error, with its number.
std::string last_error_text() {
    DWORD code = GetLastError();
    char text[512] = {};
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, code, 0, text, sizeof text, nullptr);
    while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r' ||
                          text[length - 1] == ' ' || text[length - 1] == '.'))
        text[--length] = '\0';
    std::string reason = "error " + std::to_string(code);
    if (length > 0) reason += ": " + std::string(text, length);
    return reason;
}

// LoadLibrary with no dialog box for a file the system cannot load; the
// folder of the module is searched first for what it depends on.
void* open_library(const std::string& absolute, std::string& reason) {
    UINT previous = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    HMODULE module = LoadLibraryExA(absolute.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!module) reason = last_error_text();
    SetErrorMode(previous);
    return module;
}

void* find_symbol(void* library, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void close_library(void* library) { FreeLibrary(static_cast<HMODULE>(library)); }

std::filesystem::path program_folder() {
    char program[MAX_PATH + 1] = {};
    DWORD length = GetModuleFileNameA(nullptr, program, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return std::filesystem::current_path();
    return std::filesystem::path(std::string(program, length)).parent_path();
}

#else

void* open_library(const std::string& absolute, std::string& reason) {
    void* library = dlopen(absolute.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* text = dlerror();
        reason = text ? text : "unknown reason";
    }
    return library;
}

void* find_symbol(void* library, const char* name) { return dlsym(library, name); }

void close_library(void* library) { dlclose(library); }

std::filesystem::path program_folder() {
    char program[PATH_MAX] = {};
    ssize_t length = readlink("/proc/self/exe", program, sizeof program - 1);
    return length > 0
               ? std::filesystem::path(std::string(program, static_cast<std::size_t>(length)))
                     .parent_path()
               : std::filesystem::current_path();
}

#endif

}  // namespace

ModuleFile::ModuleFile(const std::string& path) : path_(path) {
    if (!std::filesystem::is_regular_file(path))
        throw HostError(path + ": no such module file");
    // An absolute path, so that the loader never searches the library path instead.
    const std::string absolute = std::filesystem::absolute(path).string();
    std::string reason;
    handle_ = open_library(absolute, reason);
    if (!handle_)
        throw HostError(path + ": cannot be loaded as a gauge module (" + reason + ")");
    auto fail = [&](const std::string& why) {
        close_library(handle_);
        handle_ = nullptr;
        throw HostError(path + ": not a gauge module: " + why);
    };
    linkage_ = static_cast<ModuleLinkage*>(find_symbol(handle_, linkage_symbol));
    auto* imports = static_cast<ImportEntry*>(find_symbol(handle_, import_table_symbol));
    if (!linkage_) fail("it exports no Linkage record");
    if (!imports) fail("it exports no ImportTable record");
    if (linkage_->kind != module_kind) fail("its Linkage has the wrong module kind");
    for (std::size_t i = 0; i < max_import_entries && imports[i].identifier != 0; ++i) {
        if (imports[i].identifier == import_services_id) {
            services_entry_ = &imports[i];
            break;
        }
    }
    if (!services_entry_) fail("its ImportTable has no entry for the host services");
    std::size_t count = 0;
    while (count < max_gauges && linkage_->gauges[count]) ++count;
    if (count == max_gauges) fail("its gauge list is not ended by a null pointer");
    for (std::size_t i = 0; i < count; ++i) {
        GaugeHeader* gauge = linkage_->gauges[i];
        if (!gauge->name) fail("gauge " + std::to_string(i + 1) + " has no name");
        gauges_.push_back(gauge);
    }
}

ModuleFile::~ModuleFile() {
    if (handle_) close_library(handle_);
}

GaugeHeader* ModuleFile::find(std::string_view name) const {
    for (GaugeHeader* gauge : gauges_)
        if (name == gauge->name) return gauge;
    return nullptr;
}

std::string default_module_path() { return (program_folder() / "Kestrel_Instr.gau").string(); }

}  // namespace kestrel::host
