// Where the renderer finds a gauge's pictures: the loaded module's own bitmap
// resources, or, in tests of modules that carry none, pictures made in memory.
// Either way a picture found stays where it is for the source's lifetime, and
// its size and depth can be read without reading its pixels.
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
    // Its size and depth, null exactly when find(id) is: read without
    // decoding the picture where the source can.
    virtual const BitmapInfo* info(std::int32_t id) {
        const Bitmap* found = find(id);
        return found ? &found->info : nullptr;
    }
    // Why `id` was not found, for an error message: "is not in FILE", ...
    virtual std::string why_missing(std::int32_t id) = 0;
    // A checksum of every picture the source holds, the same as long as they
    // are, by which pictures scaled from them are kept between runs
    // (picture_store.h); none when they are not to be kept.
    virtual std::optional<std::uint64_t> checksum() { return std::nullopt; }
};

// The bitmap resources of a loaded module, each read in place on first use
// (its rows stay in the module's bytes, nothing is copied). One for each
// Host: it lives no longer than the module it reads.
class ModuleBitmaps : public BitmapSource {
public:
    ModuleBitmaps(ExtraWord module, std::string module_path)
        : module_(module), path_(std::move(module_path)) {}
    const Bitmap* find(std::int32_t id) override;
    // From the resource's header alone (which holds the whole layout, so
    // that the picture then decodes).
    const BitmapInfo* info(std::int32_t id) override;
    std::string why_missing(std::int32_t id) override;
    // Of the resources the loaded module carries (all its pictures in one
    // compiled resource script), taken once; none when it carries none.
    std::optional<std::uint64_t> checksum() override;

private:
    ExtraWord module_;
    std::string path_;
    std::map<std::int32_t, std::optional<Bitmap>> decoded_;
    std::map<std::int32_t, std::optional<BitmapInfo>> headers_;
    std::optional<std::optional<std::uint64_t>> checksum_;  // once taken
};

// Pictures a test puts in by id.
class MemoryBitmaps : public BitmapSource {
public:
    void add(std::int32_t id, Bitmap bitmap) { bitmaps_[id] = std::move(bitmap); }
    void remove(std::int32_t id) { bitmaps_.erase(id); }
    // Pictures scaled from these are kept between runs under `value`, which
    // the test changes with the pictures.
    void set_checksum(std::optional<std::uint64_t> value) { checksum_ = value; }
    const Bitmap* find(std::int32_t id) override;
    std::string why_missing(std::int32_t id) override;
    std::optional<std::uint64_t> checksum() override { return checksum_; }

private:
    std::map<std::int32_t, Bitmap> bitmaps_;
    std::optional<std::uint64_t> checksum_;
};

}  // namespace kestrel::host::render
