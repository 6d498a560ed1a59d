// Pictures scaled to their placed size, kept between runs in the user's
// cache folder ($XDG_CACHE_HOME/kestrel-instruments/, else
// ~/.cache/kestrel-instruments/), so that a panel drawn again scales nothing.
//
// An entry is one file, named by what it is a picture of: the checksum of
// the pictures' source (for a module, of the resources it carries), the
// bitmap id, the size it was scaled to and a hash of the rest of its key. It
// holds a header (magic, version, the whole key, the size, a checksum of the
// pixels), then the premultiplied pixels. Each entry is checked when read:
// one damaged, cut short, of another key or of another version is not used,
// and the picture scaled again is written over it. An entry is written whole
// into a temporary file (0600) and renamed into place, so that no reader,
// of this process or another, ever sees half of one.
//
// The folder is made 0700 (and the folders above it that are missing). One
// that is a symbolic link, is not the user's or can be written by others is
// not used: nothing is said, pictures are simply scaled again. So is none
// when KESTREL_NO_CACHE is set (to anything but 0), and none when neither
// XDG_CACHE_HOME nor HOME names an absolute folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "host/render/picture_drawing.h"

namespace kestrel::host::render {

// A fast checksum of bytes (64-bit FNV-1a, taken eight bytes at a time).
std::uint64_t checksum(std::span<const std::uint8_t> bytes);

// What a kept picture is: everything its pixels depend on.
struct StoredPictureKey {
    std::uint64_t source = 0;  // checksum of the pictures' source
    std::int32_t bitmap = 0;   // the id of the picture scaled
    Keying keying = Keying::opaque;
    float brightness = 1;
    double sx = 1, sy = 1, phase_x = 0, phase_y = 0;
    Edges edges{};
    int width = 0, height = 0;  // the scaled picture's size
};

class PictureStore {
public:
    // The folder, made when missing; null when it cannot be used.
    static std::unique_ptr<PictureStore> open(const std::filesystem::path& folder);
    // The user's cache folder for pictures, from the environment as it is
    // now; none when it is turned off or cannot be named.
    static std::optional<std::filesystem::path> user_folder();
    // The user's store, opened once a process; null when there is none.
    static PictureStore* user();

    ~PictureStore();
    PictureStore(const PictureStore&) = delete;
    PictureStore& operator=(const PictureStore&) = delete;

    // The entry of `key`; none when there is none or it does not hold up.
    std::optional<Surface> read(const StoredPictureKey& key) const;
    // Keeps `picture` as the entry of `key`; a failure is not reported (the
    // picture is scaled again next time).
    void write(const StoredPictureKey& key, const Surface& picture) const;

    const std::filesystem::path& folder() const { return folder_; }
    // The name of the entry of `key` in the folder.
    static std::string entry_name(const StoredPictureKey& key);

private:
    PictureStore(std::filesystem::path folder, int descriptor)
        : folder_(std::move(folder)), descriptor_(descriptor) {}

    std::filesystem::path folder_;
    int descriptor_ = -1;  // the folder, opened once it was checked
};

}  // namespace kestrel::host::render
