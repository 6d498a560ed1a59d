// Loading a gauge module file: dlopen/dlsym on Linux, LoadLibrary and
// GetProcAddress on Windows (where the module's DirectSound import is then
// pointed at the recording layer), and the checks that make it a gauge module.
#include "host/core/module_file.h"

#if defined(_WIN32)
#include <windows.h>

#include "host/core/direct_sound_layer.h"
#else
#include <dlfcn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>
#endif

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "host/core/host_error.h"
#include "host/core/module_image.h"

namespace kestrel::host {
namespace {

// Bounds on what a well-formed module declares; a list that runs past them is
// not a gauge module's.
constexpr std::size_t max_gauges = 1024;
constexpr std::size_t max_import_entries = 64;
bool in_place = false;
// In place, each file is read and checked once: the loader keeps mapping it.
std::set<std::string> checked_in_place;

// A module file larger than this is refused before it is read.
constexpr std::uintmax_t max_module_bytes = std::uintmax_t(512) << 20;

// The whole file, read once; the copy the loader maps is made from these
// bytes, so a module rebuilt or cut short under a running host cannot reach
// it.
std::vector<std::uint8_t> read_module(const std::string& path) {
    std::error_code error;
    if (std::filesystem::is_directory(path, error))
        throw HostError(path + ": is a folder, not a module file");
    if (!std::filesystem::is_regular_file(path, error))
        throw HostError(path + ": no such module file");
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) throw HostError(path + ": cannot be read (" + error.message() + ")");
    if (size > max_module_bytes)
        throw HostError(path + ": not a gauge module: " + std::to_string(size) +
                        " bytes, more than any module (" + std::to_string(max_module_bytes) + ")");
    std::ifstream file(path, std::ios::binary);
    if (!file) throw HostError(path + ": cannot be read (" + std::strerror(errno) + ")");
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (file.gcount() != static_cast<std::streamsize>(bytes.size()))
        throw HostError(path + ": cannot be read to its end");
    return bytes;
}

// What a file is as the system describes it, without reading it: which file
// (device and number), its size and its times of change. A file rebuilt,
// replaced, cut short or touched is another stamp.
struct FileStamp {
    std::uint64_t device = 0, number = 0, size = 0;
    std::int64_t changed = 0, status_changed = 0;  // nanoseconds (Windows: 100 ns)
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// Guards the files read and checked below: hosts load modules on several
// threads at once.
class CacheLock {
public:
#if defined(_WIN32)
    CacheLock() { AcquireSRWLockExclusive(&lock); }
    ~CacheLock() { ReleaseSRWLockExclusive(&lock); }

private:
    static inline SRWLOCK lock = SRWLOCK_INIT;
#else
    CacheLock() : hold_(mutex) {}

private:
    static inline std::mutex mutex;
    std::lock_guard<std::mutex> hold_;
#endif
};

// The stamp of `path`; none when the system cannot tell (the file is then
// read, and refused, as if it had never been seen).
std::optional<FileStamp> stamp_of(const std::string& path) {
#if defined(_WIN32)
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
    auto ticks = [](FILETIME time) {
        return static_cast<std::int64_t>((std::uint64_t(time.dwHighDateTime) << 32) |
                                         time.dwLowDateTime);
    };
    return FileStamp{.size = (std::uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow,
                     .changed = ticks(data.ftLastWriteTime),
                     .status_changed = ticks(data.ftCreationTime)};
#else
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    auto nanoseconds = [](const timespec& time) {
        return std::int64_t(time.tv_sec) * 1000000000 + time.tv_nsec;
    };
    return FileStamp{.device = std::uint64_t(status.st_dev),
                     .number = std::uint64_t(status.st_ino),
                     .size = std::uint64_t(status.st_size),
                     .changed = nanoseconds(status.st_mtim),
                     .status_changed = nanoseconds(status.st_ctim)};
#endif
}

// The bytes of every module file read and found whole so far, by path, with
// the stamp the file had before it was read. A run that loads one module
// over and over (the gauge reference: a fresh load for every state) reads
// and checks it once; each load still maps a private copy of its own, made
// from these bytes. A file whose stamp changed is read and checked again.
struct CheckedFile {
    FileStamp stamp;
    std::shared_ptr<const std::vector<std::uint8_t>> bytes;
};
std::map<std::string, CheckedFile> checked_files;

// The whole file, checked: from checked_files when the file is as it was
// when read, else read and checked now (and kept when whole). Throws
// HostError naming the file and why it is refused.
std::shared_ptr<const std::vector<std::uint8_t>> checked_module(const std::string& path) {
    const std::optional<FileStamp> stamp = stamp_of(path);
    if (stamp) {
        CacheLock lock;
        auto found = checked_files.find(path);
        if (found != checked_files.end() && found->second.stamp == *stamp)
            return found->second.bytes;
    }
    auto bytes = std::make_shared<const std::vector<std::uint8_t>>(read_module(path));
    if (std::string problem = module_image_problem(*bytes); !problem.empty())
        throw HostError(path + ": not a gauge module: " + problem);
    if (stamp) {
        CacheLock lock;
        checked_files[path] = {*stamp, bytes};
    }
    return bytes;
}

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

// The private copy: a file in the temporary folder, deleted once the
// library is unloaded.
struct PrivateCopy {
    std::string path;
    bool owned = false;  // a copy of ours, deleted when dropped
};

PrivateCopy make_private_copy(const std::vector<std::uint8_t>& bytes, const std::string& shown) {
    char folder[MAX_PATH + 1] = {};
    char name[MAX_PATH + 1] = {};
    if (GetTempPathA(sizeof folder, folder) == 0 || GetTempFileNameA(folder, "kgm", 0, name) == 0)
        throw HostError(shown + ": cannot make a private copy to load (" + last_error_text() + ")");
    std::ofstream copy(name, std::ios::binary);
    copy.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    copy.close();
    if (!copy) {
        DeleteFileA(name);
        throw HostError(shown +
                        ": cannot make a private copy to load (the temporary folder is full?)");
    }
    return {.path = name, .owned = true};
}

void drop_private_copy(PrivateCopy& copy) {
    if (copy.owned) DeleteFileA(copy.path.c_str());
    copy.owned = false;
}

// LoadLibrary with no dialog box for a file the system cannot load.
void* open_library(const PrivateCopy& copy, const std::string& shown, std::string& reason) {
    UINT previous = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    HMODULE module = LoadLibraryExA(copy.path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    // What the module plays through DirectSound reaches the audio capture.
    if (module) record_direct_sound(module);
    if (!module) {
        reason = last_error_text();
        // The system's texts name the file as "%1".
        for (std::size_t at; (at = reason.find("%1")) != std::string::npos;)
            reason.replace(at, 2, shown);
    }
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

// The private copy: an anonymous file in memory, kept open while the library
// is loaded (its name, /proc/self/fd/N, must not be reused meanwhile: the
// loader would take a new copy of that name for the one already loaded).
struct PrivateCopy {
    int descriptor = -1;
    std::string path;
};

PrivateCopy make_private_copy(const std::vector<std::uint8_t>& bytes, const std::string& shown) {
    const int descriptor = memfd_create("kestrel-module", MFD_CLOEXEC);
    if (descriptor < 0)
        throw HostError(shown + ": cannot make a private copy to load (" + std::strerror(errno) +
                        ")");
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t now = write(descriptor, bytes.data() + written, bytes.size() - written);
        if (now <= 0) {
            const int why = errno;
            close(descriptor);
            throw HostError(shown + ": cannot make a private copy to load (" + std::strerror(why) +
                            ")");
        }
        written += static_cast<std::size_t>(now);
    }
    return {.descriptor = descriptor, .path = "/proc/self/fd/" + std::to_string(descriptor)};
}

void drop_private_copy(PrivateCopy& copy) {
    if (copy.descriptor >= 0) close(copy.descriptor);
    copy.descriptor = -1;
}

void* open_library(const PrivateCopy& copy, const std::string&, std::string& reason) {
    void* library = dlopen(copy.path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* text = dlerror();
        reason = text ? text : "unknown reason";
        // The loader names the copy; the user knows the file.
        for (std::size_t at; (at = reason.find(copy.path + ": ")) != std::string::npos;)
            reason.erase(at, copy.path.size() + 2);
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
    auto copy = std::make_shared<PrivateCopy>();
    if (in_place) {
        bool checked = false;
        {
            CacheLock lock;
            checked = checked_in_place.contains(path);
        }
        if (!checked) {
            const std::vector<std::uint8_t> bytes = read_module(path);
            if (std::string problem = module_image_problem(bytes); !problem.empty())
                throw HostError(path + ": not a gauge module: " + problem);
            CacheLock lock;
            checked_in_place.insert(path);
        }
        copy->path = std::filesystem::absolute(path).string();
    } else {
        *copy = make_private_copy(*checked_module(path), path);
    }
    std::string reason;
    handle_ = open_library(*copy, path, reason);
    if (!handle_) {
        drop_private_copy(*copy);
        throw HostError(path + ": cannot be loaded as a gauge module (" + reason + ")");
    }
    drop_copy_ = [copy] { drop_private_copy(*copy); };
    auto fail = [&](const std::string& why) {
        close_library(handle_);
        handle_ = nullptr;
        drop_copy_();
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
    if (drop_copy_) drop_copy_();
}

GaugeHeader* ModuleFile::find(std::string_view name) const {
    for (GaugeHeader* gauge : gauges_)
        if (name == gauge->name) return gauge;
    return nullptr;
}

void load_modules_in_place() { in_place = true; }

// Beside the program in the build tree; where `cmake --install` puts it,
// relative to the installed program, otherwise.
std::string default_module_path() {
    const std::filesystem::path folder = program_folder();
    const std::filesystem::path beside = folder / "Kestrel_Instr.gau";
    std::error_code ignored;
    if (std::filesystem::exists(beside, ignored)) return beside.string();
    const std::filesystem::path installed =
        folder / KESTREL_INSTALLED_MODULE_FOLDER / "Kestrel_Instr.gau";
    if (std::filesystem::exists(installed, ignored)) return installed.lexically_normal().string();
    return beside.string();
}

}  // namespace kestrel::host
