#include "host/core/module_version.h"

#include "host/core/byte_reader.h"
#include "kestrel/resources.h"

namespace kestrel::host {
namespace {

constexpr std::uint32_t fixed_info_signature = 0xFEEF04BD;
constexpr std::size_t fixed_info_size = 52;
constexpr std::size_t node_header_size = 6;  // length, value length, type

// One node of the tree: a header, a UTF-16 key, a value and child nodes,
// each part starting on a 4-byte boundary of the resource.
struct Node {
    std::u16string key;
    std::span<const std::uint8_t> value;
    std::span<const std::uint8_t> children;
    std::uint16_t value_length = 0;
};

std::uint16_t word(std::span<const std::uint8_t> bytes, std::size_t at) {
    return ByteReader(bytes).u16(at);
}

std::uint32_t dword(std::span<const std::uint8_t> bytes, std::size_t at) {
    return ByteReader(bytes).u32(at);
}

std::size_t aligned(std::size_t offset) { return (offset + 3) & ~std::size_t{3}; }

// The node at `at` of `bytes` (offsets from the resource's start, so that
// alignment is the resource's); its whole length in `length`.
std::optional<Node> node_at(std::span<const std::uint8_t> bytes, std::size_t at,
                            std::size_t& length) {
    if (at + node_header_size > bytes.size()) return std::nullopt;
    length = word(bytes, at);
    if (length < node_header_size || length > bytes.size() - at) return std::nullopt;
    const std::size_t end = at + length;
    Node node;
    node.value_length = word(bytes, at + 2);
    std::size_t position = at + node_header_size;
    for (;;) {
        if (position + 2 > end) return std::nullopt;
        const char16_t c = static_cast<char16_t>(word(bytes, position));
        position += 2;
        if (c == 0) break;
        node.key += c;
    }
    // The value's length counts bytes, or characters for a text (type 1).
    const std::size_t value_start = std::min(aligned(position), end);
    const std::size_t unit = word(bytes, at + 4) == 1 ? 2 : 1;
    const std::size_t value_end =
        std::min<std::size_t>(value_start + node.value_length * unit, end);
    const std::size_t children_start = std::min(aligned(value_end), end);
    node.value = bytes.subspan(value_start, value_end - value_start);
    node.children = bytes.subspan(0, end).subspan(children_start);
    return node;
}

// Calls `each` for every child node of `children` (a span into `bytes`);
// false at a malformed child.
template <typename Visit>
bool for_each_child(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> children,
                    Visit&& each) {
    std::size_t at = static_cast<std::size_t>(children.data() - bytes.data());
    const std::size_t end = at + children.size();
    while (at < end) {
        std::size_t length = 0;
        std::optional<Node> child = node_at(bytes.subspan(0, end), at, length);
        if (!child) return false;
        each(*child);
        at = aligned(at + length);
    }
    return true;
}

void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string utf8(std::u16string_view text) {
    std::string out;
    for (char16_t c : text) append_utf8(out, c >= 0xD800 && c < 0xE000 ? 0xFFFD : c);
    return out;
}

// A string's value: UTF-16 up to its terminating zero or the node's end.
std::string text_value(std::span<const std::uint8_t> value) {
    std::u16string text;
    for (std::size_t at = 0; at + 2 <= value.size(); at += 2) {
        const char16_t c = static_cast<char16_t>(word(value, at));
        if (c == 0) break;
        text += c;
    }
    return utf8(text);
}

}  // namespace

std::optional<std::string> ModuleVersion::string(std::string_view key) const {
    for (const auto& [name, text] : strings)
        if (name == key) return text;
    return std::nullopt;
}

std::optional<ModuleVersion> read_version_resource(std::span<const std::uint8_t> bytes) {
    std::size_t length = 0;
    std::optional<Node> root = node_at(bytes, 0, length);
    if (!root || root->key != u"VS_VERSION_INFO" || root->value.size() < fixed_info_size ||
        dword(root->value, 0) != fixed_info_signature)
        return std::nullopt;
    ModuleVersion version;
    auto halves = [&](std::size_t at, std::array<std::uint16_t, 4>& numbers) {
        numbers = {word(root->value, at + 2), word(root->value, at), word(root->value, at + 6),
                   word(root->value, at + 4)};
    };
    halves(8, version.file);
    halves(16, version.product);
    for_each_child(bytes, root->children, [&](const Node& block) {
        if (block.key != u"StringFileInfo") return;
        for_each_child(bytes, block.children, [&](const Node& table) {
            for_each_child(bytes, table.children, [&](const Node& entry) {
                version.strings.emplace_back(utf8(entry.key), text_value(entry.value));
            });
        });
    });
    return version;
}

std::optional<ModuleVersion> module_version(const ModuleFile& module) {
    auto bytes =
        platform::find_resource(module.resource_handle(), platform::resource_type::version, 1);
    if (!bytes) return std::nullopt;
    return read_version_resource(*bytes);
}

std::string dotted(const std::array<std::uint16_t, 4>& numbers) {
    return std::to_string(numbers[0]) + "." + std::to_string(numbers[1]) + "." +
           std::to_string(numbers[2]) + "." + std::to_string(numbers[3]);
}

}  // namespace kestrel::host
