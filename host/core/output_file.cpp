#include "host/core/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <ostream>
#include <system_error>

#include "host/core/host_error.h"

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace kestrel::host {
namespace {

std::string reason(int number) { return std::strerror(number); }

[[noreturn]] void refuse_link(const std::filesystem::path& path) {
    throw HostError(path.string() +
                    ": is a symbolic link; an output file is never written through one (remove "
                    "it, or choose another folder)");
}

[[noreturn]] void cannot_write(const std::filesystem::path& path, std::string_view what,
                               const std::string& why) {
    throw HostError(path.string() + ": cannot write the " + std::string(what) + " (" + why + ")");
}

#if defined(_WIN32)

// Windows has no O_NOFOLLOW: the link is looked for just before the file is
// opened.
int open_for_writing(const std::filesystem::path& path, std::string_view what, bool& replaced) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::symlink_status(path, error);
    if (!error && std::filesystem::is_symlink(status)) refuse_link(path);
    replaced = !error && std::filesystem::exists(status);
    if (replaced && !std::filesystem::is_regular_file(status))
        cannot_write(path, what, "it is not a regular file");
    const int file =
        ::_wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, _S_IREAD | _S_IWRITE);
    if (file < 0) cannot_write(path, what, reason(errno));
    return file;
}

bool write_all(int file, std::string_view bytes) {
    while (!bytes.empty()) {
        const unsigned int chunk = bytes.size() > 1u << 30 ? 1u << 30 : unsigned(bytes.size());
        const int written = ::_write(file, bytes.data(), chunk);
        if (written <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

int close_file(int file) { return ::_close(file); }

#else

int open_for_writing(const std::filesystem::path& path, std::string_view what, bool& replaced) {
    // A new file first; only when one is there is it opened to be truncated,
    // never following a link, and only once it is seen to be a regular file.
    int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    replaced = false;
    if (file >= 0) return file;
    if (errno != EEXIST) cannot_write(path, what, reason(errno));
    file = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (file < 0) {
        if (errno == ELOOP) refuse_link(path);
        cannot_write(path, what, reason(errno));
    }
    struct stat status {};
    if (::fstat(file, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(file);
        cannot_write(path, what, "it is not a regular file");
    }
    if (::ftruncate(file, 0) != 0) {
        const int number = errno;
        ::close(file);
        cannot_write(path, what, reason(number));
    }
    replaced = true;
    return file;
}

bool write_all(int file, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(file, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

int close_file(int file) { return ::close(file); }

#endif

}  // namespace

bool write_output_file(const std::filesystem::path& path, std::string_view bytes,
                       std::ostream* notes, std::string_view what) {
    bool replaced = false;
    const int file = open_for_writing(path, what, replaced);
    const bool written = write_all(file, bytes);
    const int number = errno;
    if (close_file(file) != 0 || !written)
        cannot_write(path, what, reason(written ? errno : number));
    if (replaced && notes) *notes << "replaced " << path.string() << '\n';
    return replaced;
}

void make_output_folder(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        throw HostError("cannot make the folder " + folder.string() + " (" + error.message() + ")");
}

namespace {

void refuse_folder_link(const std::filesystem::path& folder) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::symlink_status(folder, error);
    if (!error && std::filesystem::is_symlink(status))
        throw HostError(folder.string() +
                        ": is a symbolic link; an output folder is never followed out of "
                        "(remove it, or choose another folder)");
}

}  // namespace

void refuse_links_inside(const std::filesystem::path& root, const std::filesystem::path& file) {
    const std::filesystem::path inside = file.lexically_relative(root);
    if (inside.empty() || *inside.begin() == "..") return;
    std::filesystem::path folder = root;
    for (const std::filesystem::path& part : inside.parent_path())
        refuse_folder_link(folder /= part);
}

std::filesystem::path make_folder_inside(const std::filesystem::path& root,
                                         const std::filesystem::path& relative) {
    make_output_folder(root);
    std::filesystem::path folder = root;
    for (const std::filesystem::path& part : relative) {
        refuse_folder_link(folder /= part);
        std::error_code error;
        std::filesystem::create_directory(folder, error);
        if (error)
            throw HostError("cannot make the folder " + folder.string() + " (" + error.message() +
                            ")");
    }
    return folder;
}

}  // namespace kestrel::host
