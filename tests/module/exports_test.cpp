// The module file as a host finds it: its name, and the symbols its dynamic
// symbol table defines, read from the ELF file itself.
#include <elf.h>
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "kestrel/gauge_interface.h"

namespace {

using namespace kestrel;

// What the tests need of one .dynsym entry, in widths that hold both the 32-bit and the 64-bit ELF
// layout. The symbol's name is not kept here: it is the key of the map that read() returns.
struct DynamicSymbol {
    unsigned type = 0;     // STT_*
    unsigned binding = 0;  // STB_*
    std::uint64_t size = 0;
};

class ElfFile {
public:
    explicit ElfFile(const std::string& path) {
        // A file that cannot be opened leaves the buffer empty, and defined_dynamic_symbols() then
        // reports it as not an ELF file.
        std::ifstream in(path, std::ios::binary);
        bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // The symbols .dynsym defines (not those it only refers to), by name.
    std::map<std::string, DynamicSymbol> defined_dynamic_symbols() const {
        if (bytes_.size() < EI_NIDENT || std::memcmp(bytes_.data(), ELFMAG, SELFMAG) != 0)
            throw std::runtime_error("not an ELF file");
        const bool little = bytes_[EI_DATA] == ELFDATA2LSB;
        if (little != (std::endian::native == std::endian::little))
            throw std::runtime_error("ELF file of the other byte order");
        switch (bytes_[EI_CLASS]) {
        case ELFCLASS64:
            return read<Elf64_Ehdr, Elf64_Shdr, Elf64_Sym>();
        case ELFCLASS32:
            return read<Elf32_Ehdr, Elf32_Shdr, Elf32_Sym>();
        default:
            throw std::runtime_error("unknown ELF class");
        }
    }

private:
    template <class Record>
    Record at(std::uint64_t offset) const {
        // Subtracting avoids the overflow that offset + sizeof(Record) could have. In a 100-byte
        // file a 64-byte record fits at offset 36 but not at 37, where 63 bytes remain.
        if (offset > bytes_.size() || bytes_.size() - offset < sizeof(Record))
            throw std::runtime_error("ELF record past the end of the file");
        Record record;
        // Copied rather than cast, since the offset need not be aligned for Record.
        std::memcpy(&record, bytes_.data() + offset, sizeof record);
        return record;
    }

    std::string string_at(std::uint64_t offset) const {
        if (offset >= bytes_.size())
            throw std::runtime_error("ELF string past the end of the file");
        const char* start = bytes_.data() + offset;
        return std::string(start, strnlen(start, bytes_.size() - offset));
    }

    template <class Header, class Section, class Symbol>
    std::map<std::string, DynamicSymbol> read() const {
        const auto header = at<Header>(0);
        // The loops below step by sizeof(Section), which is right only if the file's own entry
        // size agrees.
        if (header.e_shentsize != sizeof(Section)) throw std::runtime_error("odd section size");
        std::map<std::string, DynamicSymbol> symbols;
        int tables = 0;
        for (unsigned i = 0; i < header.e_shnum; ++i) {
            const auto section = at<Section>(header.e_shoff + std::uint64_t{i} * sizeof(Section));
            if (section.sh_type != SHT_DYNSYM) continue;
            ++tables;
            // sh_link is the index of the section holding the symbol names, so it must be in range
            // before it is used.
            if (section.sh_entsize != sizeof(Symbol) || section.sh_link >= header.e_shnum)
                throw std::runtime_error("malformed .dynsym");
            const auto names =
                at<Section>(header.e_shoff + std::uint64_t{section.sh_link} * sizeof(Section));
            for (std::uint64_t n = 0; n < section.sh_size / sizeof(Symbol); ++n) {
                const auto symbol = at<Symbol>(section.sh_offset + n * sizeof(Symbol));
                // This also drops the reserved null symbol at index 0.
                if (symbol.st_shndx == SHN_UNDEF) continue;
                std::string name = string_at(names.sh_offset + symbol.st_name);
                // The low four bits are the type and the high four the binding: 0x11 gives type 1
                // (STT_OBJECT) and binding 1 (STB_GLOBAL).
                symbols[name] = {.type = symbol.st_info & 0xFu,
                                 .binding = static_cast<unsigned>(symbol.st_info >> 4),
                                 .size = symbol.st_size};
            }
        }
        // Without this a file with no .dynsym would pass for one that defines nothing.
        if (tables != 1) throw std::runtime_error("not exactly one .dynsym");
        return symbols;
    }

    std::vector<char> bytes_;
};

TEST(ModuleExports, TheFileIsNamedKestrelInstrGau) {
    EXPECT_EQ(std::filesystem::path(KESTREL_MODULE).filename().string(), "Kestrel_Instr.gau");
}

TEST(ModuleExports, TheDynamicSymbolTableDefinesExactlyLinkageAndImportTable) {
    std::map<std::string, DynamicSymbol> symbols;
    ASSERT_NO_THROW(symbols = ElfFile(KESTREL_MODULE).defined_dynamic_symbols());
    std::vector<std::string> names;
    for (const auto& [name, symbol] : symbols) names.push_back(name);
    // std::map iterates in key order, so the expected names must be listed sorted.
    EXPECT_EQ(names, (std::vector<std::string>{import_table_symbol, linkage_symbol}));
    for (const auto& [name, symbol] : symbols) {
        SCOPED_TRACE(name);
        EXPECT_EQ(symbol.type, unsigned{STT_OBJECT}) << "a record, not a routine";
        EXPECT_EQ(symbol.binding, unsigned{STB_GLOBAL});
    }
}

TEST(ModuleExports, ImportTableHoldsOneEntryAndItsTerminator) {
    std::map<std::string, DynamicSymbol> symbols =
        ElfFile(KESTREL_MODULE).defined_dynamic_symbols();
    // Must come before the lookup below, because operator[] would insert an empty record for a
    // missing name.
    ASSERT_EQ(symbols.count(import_table_symbol), 1u);
    EXPECT_EQ(symbols[import_table_symbol].size, 2 * sizeof(ImportEntry));
}

}  // namespace
