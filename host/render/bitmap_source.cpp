// The module's bitmaps, read in place, and pictures held in memory.
#include "host/render/bitmap_source.h"

#include <limits>

#include "host/render/picture_store.h"
#include "kestrel/resources.h"

namespace kestrel::host::render {
namespace {

// Looks pictures up by id, either in a module's resources or in a map filled by hand. Resource ids
// are 16 bits wide, so this range check must come before each narrowing cast; without it 65537
// would wrap to 1 and find the wrong picture.
bool resource_id(std::int32_t id) {
    return id >= 0 && id <= std::numeric_limits<std::uint16_t>::max();
}

}  // namespace

const Bitmap* ModuleBitmaps::find(std::int32_t id) {
    auto found = decoded_.find(id);
    if (found == decoded_.end()) {
        std::optional<Bitmap> bitmap;
        if (resource_id(id))
            if (auto bytes = platform::find_resource(module_, platform::resource_type::bitmap,
                                                     static_cast<std::uint16_t>(id)))
                bitmap = bitmap_in_place(*bytes);
        found = decoded_.emplace(id, std::move(bitmap)).first;
    }
    return found->second ? &*found->second : nullptr;
}

const BitmapInfo* ModuleBitmaps::info(std::int32_t id) {
    if (auto decoded = decoded_.find(id); decoded != decoded_.end())
        return decoded->second ? &decoded->second->info : nullptr;
    auto found = headers_.find(id);
    if (found == headers_.end()) {
        std::optional<BitmapInfo> header;
        if (resource_id(id))
            if (auto bytes = platform::find_resource(module_, platform::resource_type::bitmap,
                                                     static_cast<std::uint16_t>(id)))
                header = read_bitmap_info(*bytes);
        found = headers_.emplace(id, header).first;
    }
    return found->second ? &*found->second : nullptr;
}

std::optional<std::uint64_t> ModuleBitmaps::checksum() {
    if (!checksum_) {
        const platform::ResourceBytes script = platform::carried_resource_script(module_);
        checksum_ = script.empty() ? std::nullopt : std::optional(render::checksum(script));
    }
    return *checksum_;
}

std::string ModuleBitmaps::why_missing(std::int32_t id) {
    if (resource_id(id) && platform::find_resource(module_, platform::resource_type::bitmap,
                                                   static_cast<std::uint16_t>(id)))
        return "cannot be decoded (" + path_ + " carries it, but not as a bitmap of 8 or 24 bits)";
    return "is not in " + path_;
}

const Bitmap* MemoryBitmaps::find(std::int32_t id) {
    auto found = bitmaps_.find(id);
    return found == bitmaps_.end() ? nullptr : &found->second;
}

std::string MemoryBitmaps::why_missing(std::int32_t) { return "is not among the pictures given"; }

}  // namespace kestrel::host::render
