// Where the renderer finds a gauge's pictures: the loaded module's own bitmap
// resources, or, in tests of modules that carry none, pictures made in memory.
// Either way a picture found stays where it is for the source's lifetime.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "host/core/bitmap.h"

namespace kestrel::host::render {

class BitmapSource {
public:
    virtual ~BitmapSource() = default;
    // Picture `id`, or null when the source has none by that id.
    virtual const Bitmap* find(std::int32_t id) = 0;
    // Why `id` was not found, for an error message: "is not in FILE", ...
    virtual std::string why_missing(std::int32_t id) = 0;
};

// The bitmap resources of a loaded module, each read in place on first use
// (its rows stay in the module's bytes, nothing is copied). One for each
// Host: it lives no longer than the module it reads.
class ModuleBitmaps : public BitmapSource {
public:
    ModuleBitmaps(ExtraWord module, std::string module_path)
        : module_(module), path_(std::move(module_path)) {}
    const Bitmap* find(std::int32_t id) override;
    std::string why_missing(std::int32_t id) override;

private:
    ExtraWord module_;
    std::string path_;
    std::map<std::int32_t, std::optional<Bitmap>> decoded_;
};

// Pictures a test puts in by id.
class MemoryBitmaps : public BitmapSource {
public:
    void add(std::int32_t id, Bitmap bitmap) { bitmaps_[id] = std::move(bitmap); }
    void remove(std::int32_t id) { bitmaps_.erase(id); }
    const Bitmap* find(std::int32_t id) override;
    std::string why_missing(std::int32_t id) override;

private:
    std::map<std::int32_t, Bitmap> bitmaps_;
};

}  // namespace kestrel::host::render
