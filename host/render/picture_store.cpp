// Scaled pictures kept as files of the user's cache folder, each checked
// when read.
#include "host/render/picture_store.h"

#include <fcntl.h>
#include <pixman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

namespace kestrel::host::render {
namespace {

// Counts changes to the entries' layout. An entry of another version, of
// another pixman or of another build of the scaling (scaling_build()) is
// scaled again.
constexpr std::uint32_t store_version = 1;
constexpr char magic[8] = {'K', 'E', 'S', 'T', 'R', 'P', 'I', 'C'};

constexpr std::uint64_t fnv_offset = 0xcbf29ce484222325ull;
constexpr std::uint64_t fnv_prime = 0x100000001b3ull;

// The header as bytes: everything but the pixels' checksum, which follows.
class Header {
public:
    explicit Header(const StoredPictureKey& key) {
        put(magic, sizeof magic);
        put(store_version);
        put(static_cast<std::uint32_t>(pixman_version()));
        put(key.source);
        put(key.bitmap);
        put(static_cast<std::int32_t>(key.keying));
        put(std::bit_cast<std::uint32_t>(key.brightness));
        for (double value : {key.sx, key.sy, key.phase_x, key.phase_y})
            put(std::bit_cast<std::uint64_t>(value));
        for (std::int32_t side : {key.edges.x0, key.edges.y0, key.edges.x1, key.edges.y1})
            put(side);
        put(static_cast<std::int32_t>(key.width));
        put(static_cast<std::int32_t>(key.height));
        const std::string_view build = scaling_build();
        put(checksum({reinterpret_cast<const std::uint8_t*>(build.data()), build.size()}));
    }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    // What the file name gives beside the fields it spells out.
    std::uint64_t hash() const { return checksum(bytes_); }

private:
    template <typename T>
    void put(T value) {
        put(&value, sizeof value);
    }
    void put(const void* data, std::size_t size) {
        const auto* from = static_cast<const std::uint8_t*>(data);
        bytes_.insert(bytes_.end(), from, from + size);
    }
    std::vector<std::uint8_t> bytes_;
};

std::uint64_t pixels_checksum(const Image& image) {
    return checksum({reinterpret_cast<const std::uint8_t*>(image.data()),
                     image.pixels().size() * sizeof(Rgba)});
}

bool usable_folder(int descriptor) {
    struct stat status {};
    if (fstat(descriptor, &status) != 0 || !S_ISDIR(status.st_mode)) return false;
    return status.st_uid == geteuid() && (status.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// Each folder of `path` that is missing made 0700.
void make_folders(const std::filesystem::path& path) {
    std::filesystem::path made;
    for (const auto& part : path) {
        made /= part;
        if (mkdir(made.c_str(), 0700) != 0 && errno != EEXIST) return;
    }
}

bool write_all(int descriptor, const void* data, std::size_t size) {
    const auto* at = static_cast<const std::uint8_t*>(data);
    while (size > 0) {
        const ssize_t written = ::write(descriptor, at, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        at += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool read_all(int descriptor, void* data, std::size_t size) {
    auto* at = static_cast<std::uint8_t*>(data);
    while (size > 0) {
        const ssize_t got = ::read(descriptor, at, size);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        at += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

}  // namespace

std::uint64_t checksum(std::span<const std::uint8_t> bytes) {
    std::uint64_t hash = fnv_offset;
    std::size_t at = 0;
    for (; at + 8 <= bytes.size(); at += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes.data() + at, 8);
        hash = (hash ^ word) * fnv_prime;
    }
    for (; at < bytes.size(); ++at) hash = (hash ^ bytes[at]) * fnv_prime;
    return hash;
}

std::unique_ptr<PictureStore> PictureStore::open(const std::filesystem::path& folder) {
    if (folder.empty()) return nullptr;
    make_folders(folder);
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0) return nullptr;
    if (!usable_folder(descriptor)) {
        close(descriptor);
        return nullptr;
    }
    return std::unique_ptr<PictureStore>(new PictureStore(folder, descriptor));
}

std::optional<std::filesystem::path> PictureStore::user_folder() {
    const char* off = std::getenv("KESTREL_NO_CACHE");
    if (off && *off && std::strcmp(off, "0") != 0) return std::nullopt;
    const char* cache = std::getenv("XDG_CACHE_HOME");
    if (cache && std::filesystem::path(cache).is_absolute())
        return std::filesystem::path(cache) / "kestrel-instruments";
    const char* home = std::getenv("HOME");
    if (home && std::filesystem::path(home).is_absolute())
        return std::filesystem::path(home) / ".cache" / "kestrel-instruments";
    return std::nullopt;
}

PictureStore* PictureStore::user() {
    static const std::unique_ptr<PictureStore> store = [] {
        const std::optional<std::filesystem::path> folder = user_folder();
        return folder ? open(*folder) : nullptr;
    }();
    return store.get();
}

PictureStore::~PictureStore() {
    if (descriptor_ >= 0) close(descriptor_);
}

std::string PictureStore::entry_name(const StoredPictureKey& key) {
    char name[128];
    std::snprintf(name, sizeof name, "%016llx-%d-%dx%d-%016llx.pic",
                  static_cast<unsigned long long>(key.source), key.bitmap, key.width, key.height,
                  static_cast<unsigned long long>(Header(key).hash()));
    return name;
}

std::optional<Surface> PictureStore::read(const StoredPictureKey& key) const {
    if (key.width <= 0 || key.height <= 0 || key.width > max_image_side ||
        key.height > max_image_side ||
        static_cast<std::size_t>(key.width) * static_cast<std::size_t>(key.height) >
            max_image_pixels)
        return std::nullopt;
    const int file =
        openat(descriptor_, entry_name(key).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (file < 0) return std::nullopt;
    const Header header(key);
    Image image(key.width, key.height, Image::uninitialised);  // read whole, or not used
    const std::size_t pixel_bytes = image.pixels().size() * sizeof(Rgba);
    std::vector<std::uint8_t> stored(header.bytes().size() + sizeof(std::uint64_t));
    struct stat status {};
    const bool whole =
        fstat(file, &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == geteuid() &&
        static_cast<std::uint64_t>(status.st_size) == stored.size() + pixel_bytes &&
        read_all(file, stored.data(), stored.size()) && read_all(file, image.data(), pixel_bytes);
    close(file);
    if (!whole || !std::equal(header.bytes().begin(), header.bytes().end(), stored.begin()))
        return std::nullopt;
    std::uint64_t sum;
    std::memcpy(&sum, stored.data() + header.bytes().size(), sizeof sum);
    if (sum != pixels_checksum(image)) return std::nullopt;
    return Surface(std::move(image));
}

void PictureStore::write(const StoredPictureKey& key, const Surface& picture) const {
    if (picture.width() != key.width || picture.height() != key.height) return;
    static std::atomic<unsigned> written{0};
    const std::string name = entry_name(key);
    const std::string temporary =
        "." + name + "." + std::to_string(getpid()) + "." + std::to_string(written++) + ".tmp";
    const int file = openat(descriptor_, temporary.c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (file < 0) return;
    const Header header(key);
    const std::uint64_t sum = pixels_checksum(picture.image());
    bool ok = write_all(file, header.bytes().data(), header.bytes().size()) &&
              write_all(file, &sum, sizeof sum) &&
              write_all(file, picture.image().data(), picture.bytes());
    ok = close(file) == 0 && ok;
    if (!ok || renameat(descriptor_, temporary.c_str(), descriptor_, name.c_str()) != 0)
        unlinkat(descriptor_, temporary.c_str(), 0);
}

}  // namespace kestrel::host::render
