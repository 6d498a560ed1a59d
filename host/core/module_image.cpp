#include "host/core/module_image.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "host/core/byte_reader.h"

namespace kestrel::host {
namespace {

using Reader = ByteReader;

struct Machine {
    std::uint16_t elf = 0;
    std::uint16_t pe = 0;
    const char* name;
};
constexpr Machine machines[] = {
    {.elf = 62, .pe = 0x8664, .name = "x86-64"},   {.elf = 3, .pe = 0x14C, .name = "x86 (32-bit)"},
    {.elf = 183, .pe = 0xAA64, .name = "aarch64"}, {.elf = 40, .pe = 0x1C4, .name = "arm"},
    {.elf = 243, .pe = 0, .name = "riscv"},        {.elf = 8, .pe = 0, .name = "mips"},
    {.elf = 20, .pe = 0, .name = "powerpc"},       {.elf = 21, .pe = 0, .name = "powerpc64"},
    {.elf = 22, .pe = 0, .name = "s390"},          {.elf = 2, .pe = 0, .name = "sparc"},
    {.elf = 43, .pe = 0, .name = "sparc64"},       {.elf = 258, .pe = 0, .name = "loongarch"},
};

#if defined(__x86_64__) || defined(_M_X64)
constexpr std::uint16_t host_elf = 62, host_pe = 0x8664;
constexpr bool host_64 = true;
#elif defined(__i386__) || defined(_M_IX86)
constexpr std::uint16_t host_elf = 3, host_pe = 0x14C;
constexpr bool host_64 = false;
#elif defined(__aarch64__) || defined(_M_ARM64)
constexpr std::uint16_t host_elf = 183, host_pe = 0xAA64;
constexpr bool host_64 = true;
#else
constexpr std::uint16_t host_elf = 0, host_pe = 0;
constexpr bool host_64 = sizeof(void*) == 8;
#endif

std::string machine_name(std::uint16_t code, bool elf) {
    for (const Machine& machine : machines)
        if ((elf ? machine.elf : machine.pe) == code && code != 0) return machine.name;
    char text[32];
    std::snprintf(text, sizeof text, elf ? "machine %u" : "machine 0x%X", unsigned(code));
    return text;
}

std::string truncated(const char* what, std::uint64_t end, std::size_t size) {
    return std::string("truncated: its ") + what + " end at byte " + std::to_string(end) +
           ", the file has " + std::to_string(size);
}

[[maybe_unused]] std::string elf_problem(const Reader& in) {
    const auto klass = *in.read(4, 1), order = *in.read(5, 1);
    if (klass != 1 && klass != 2) return "an ELF file of unknown class";
    if (order != 1) return "an ELF file in big-endian byte order, which this host cannot load";
    const bool wide = klass == 2;
    const std::uint64_t header_size = wide ? 64 : 52;
    if (in.size() < header_size) return truncated("ELF header would", header_size, in.size());
    const auto type = *in.read(16, 2);
    const auto machine = static_cast<std::uint16_t>(*in.read(18, 2));
    if (machine != host_elf)
        return "built for " + machine_name(machine, true) + ", this host is " + host_machine_name();
    if (wide != host_64)
        return std::string("a ") + (wide ? "64" : "32") + "-bit ELF file, this host is " +
               (host_64 ? "64" : "32") + "-bit";
    if (type != 3)
        return "an ELF file that is not a shared library (type " + std::to_string(type) + ")";
    const int word = wide ? 8 : 4;
    const std::uint64_t phoff = *in.read(wide ? 32 : 28, word);
    const std::uint64_t shoff = *in.read(wide ? 40 : 32, word);
    const std::uint64_t phentsize = *in.read(wide ? 54 : 42, 2),
                        phnum = *in.read(wide ? 56 : 44, 2);
    const std::uint64_t shentsize = *in.read(wide ? 58 : 46, 2),
                        shnum = *in.read(wide ? 60 : 48, 2);
    const std::uint64_t wanted_ph = wide ? 56 : 32, wanted_sh = wide ? 64 : 40;
    if (phnum == 0) return "an ELF shared library without program headers";
    if (phentsize != wanted_ph || (shnum != 0 && shentsize != wanted_sh))
        return "an ELF file with headers of an unknown size";
    std::uint64_t end = 0;
    if (!in.has(phoff, phnum * phentsize))
        return truncated("program headers", phoff + phnum * phentsize, in.size());
    for (std::uint64_t i = 0; i < phnum; ++i) {
        const std::uint64_t at = phoff + i * phentsize;
        const auto p_type = *in.read(at, 4);
        const std::uint64_t offset = *in.read(at + (wide ? 8 : 4), word);
        const std::uint64_t filesz = *in.read(at + (wide ? 32 : 16), word);
        if (p_type == 0) continue;  // an unused entry
        if (offset > UINT64_MAX - filesz) return "an ELF file whose segments overflow";
        end = std::max(end, offset + filesz);
    }
    if (end > in.size()) return truncated("segments", end, in.size());
    if (shnum != 0) {
        if (!in.has(shoff, shnum * shentsize))
            return truncated("section headers", shoff + shnum * shentsize, in.size());
        std::uint64_t sections_end = 0;
        for (std::uint64_t i = 0; i < shnum; ++i) {
            const std::uint64_t at = shoff + i * shentsize;
            const auto sh_type = *in.read(at + 4, 4);
            const std::uint64_t offset = *in.read(at + (wide ? 24 : 16), word);
            const std::uint64_t size = *in.read(at + (wide ? 32 : 20), word);
            if (sh_type == 0 || sh_type == 8) continue;  // SHT_NULL, SHT_NOBITS: no bytes
            if (offset > UINT64_MAX - size) return "an ELF file whose sections overflow";
            sections_end = std::max(sections_end, offset + size);
        }
        if (sections_end > in.size()) return truncated("sections", sections_end, in.size());
    }
    return {};
}

[[maybe_unused]] std::string pe_problem(const Reader& in) {
    const std::optional<std::uint64_t> lfanew = in.read(0x3C, 4);
    if (!lfanew) return truncated("DOS header would", 0x40, in.size());
    const std::optional<std::uint64_t> signature = in.read(*lfanew, 4);
    if (!signature) return truncated("PE header would", *lfanew + 24, in.size());
    if (*signature != 0x00004550) return "an MZ file without a PE header (not a Windows library)";
    const std::uint64_t file_header = *lfanew + 4;
    if (!in.has(file_header, 20)) return truncated("PE header would", file_header + 20, in.size());
    const auto machine = static_cast<std::uint16_t>(*in.read(file_header, 2));
    const std::uint64_t sections = *in.read(file_header + 2, 2);
    const std::uint64_t optional_size = *in.read(file_header + 16, 2);
    const std::uint64_t characteristics = *in.read(file_header + 18, 2);
    if (machine != host_pe)
        return "built for " + machine_name(machine, false) + ", this host is " +
               host_machine_name();
    if (!(characteristics & 0x2000)) return "a Windows program, not a library (DLL)";
    const std::uint64_t section_table = file_header + 20 + optional_size;
    if (!in.has(section_table, sections * 40))
        return truncated("section headers", section_table + sections * 40, in.size());
    std::uint64_t end = 0;
    for (std::uint64_t i = 0; i < sections; ++i) {
        const std::uint64_t at = section_table + i * 40;
        const std::uint64_t raw_size = *in.read(at + 16, 4), raw_offset = *in.read(at + 20, 4);
        if (raw_size != 0) end = std::max(end, raw_offset + raw_size);
    }
    if (end > in.size()) return truncated("sections", end, in.size());
    return {};
}

}  // namespace

const char* host_machine_name() {
    for (const Machine& machine : machines)
        if (machine.elf == host_elf && host_elf != 0) return machine.name;
    return "this machine";
}

std::string module_image_problem(std::span<const std::uint8_t> image) {
    const Reader in(image);
    if (image.empty()) return "an empty file";
#if defined(_WIN32)
    if (image.size() >= 2 && image[0] == 'M' && image[1] == 'Z') return pe_problem(in);
    if (image.size() >= 4 && std::memcmp(image.data(),
                                         "\x7F"
                                         "ELF",
                                         4) == 0)
        return "a Linux (ELF) library, this host loads Windows libraries (DLL)";
    return "not a Windows library (no MZ header)";
#else
    if (image.size() >= 4 && std::memcmp(image.data(),
                                         "\x7F"
                                         "ELF",
                                         4) == 0) {
        if (image.size() < 16) return truncated("ELF header would", 16, image.size());
        return elf_problem(in);
    }
    if (image.size() >= 2 && image[0] == 'M' && image[1] == 'Z')
        return "a Windows library (DLL), this host loads Linux (ELF) libraries";
    return "not a library (no ELF header)";
#endif
}

}  // namespace kestrel::host
