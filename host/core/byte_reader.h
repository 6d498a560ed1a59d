// Little-endian fields of outside bytes (a module file, a bitmap, a version
// resource, a recording) read with their bounds checked: a field that does
// not lie wholly inside the bytes reads as nothing, whatever its offset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace kestrel::host {

class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    std::size_t size() const { return bytes_.size(); }
    // Whether `length` bytes from `offset` lie inside, without overflow.
    bool has(std::uint64_t offset, std::uint64_t length) const {
        return offset <= bytes_.size() && length <= bytes_.size() - offset;
    }
    // The unsigned little-endian field of `width` bytes (at most 8) at `offset`.
    std::optional<std::uint64_t> read(std::uint64_t offset, int width) const {
        if (width < 0 || width > 8 || !has(offset, std::uint64_t(width))) return std::nullopt;
        std::uint64_t value = 0;
        for (int i = width - 1; i >= 0; --i) value = (value << 8) | bytes_[offset + i];
        return value;
    }
    // 16- and 32-bit fields, 0 where they do not lie inside.
    std::uint16_t u16(std::uint64_t offset) const {
        return static_cast<std::uint16_t>(read(offset, 2).value_or(0));
    }
    std::uint32_t u32(std::uint64_t offset) const {
        return static_cast<std::uint32_t>(read(offset, 4).value_or(0));
    }

private:
    std::span<const std::uint8_t> bytes_;
};

}  // namespace kestrel::host
