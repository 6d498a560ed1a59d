// Loading a module file: what is refused and how, what loading and unloading
// leave behind, and that every load starts from the module's static records.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/core/host.h"
#include "host/core/host_error.h"
#include "host/core/module_file.h"
#include "kestrel/host_vocabulary.h"

namespace {

using namespace kestrel;
using namespace kestrel::host;

std::string temp_path(const std::string& name) {
    return (std::filesystem::path(testing::TempDir()) / name).string();
}

std::string write_text_file(const std::string& name) {
    std::string path = temp_path(name);
    std::ofstream(path) << "This is a panel note, not a gauge module.\n";
    return path;
}

// The message of the HostError that loading `path` throws; empty if none.
std::string load_error(const std::string& path) {
    try {
        Host host(path);
    } catch (const HostError& error) {
        return error.what();
    }
    return {};
}

struct RefusedFile {
    const char* what;
    std::string path;
};

TEST(HostLoader, RefusesWhatIsNotAGaugeModuleNamingTheFile) {
    const std::string missing = temp_path("Missing_Module.gau");
    std::filesystem::remove(missing);
    const RefusedFile cases[] = {
        {"a text file", write_text_file("Panel_Note.gau")},
        {"a missing path", missing},
        {"a folder", testing::TempDir()},
        {"a shared library without Linkage", KESTREL_PLAIN_LIBRARY},
        {"a library with Linkage but no ImportTable", KESTREL_NO_IMPORT_TABLE_MODULE},
        {"a library whose Linkage has another module kind", KESTREL_WRONG_KIND_MODULE},
    };
    for (const RefusedFile& refused : cases) {
        SCOPED_TRACE(refused.what);
        std::string message = load_error(refused.path);
        ASSERT_FALSE(message.empty()) << "loaded without a HostError";
        EXPECT_NE(message.find(refused.path), std::string::npos) << message;
    }
}

std::vector<std::uint8_t> read_bytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::string write_bytes(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    const std::string path = temp_path(name);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path;
}

// The little-endian number of `width` bytes at `at`.
std::uint64_t get(const std::vector<std::uint8_t>& bytes, std::size_t at, int width) {
    std::uint64_t value = 0;
    for (int b = width; b-- > 0;) value = value << 8 | bytes.at(at + static_cast<std::size_t>(b));
    return value;
}

void put16(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint16_t value) {
    bytes[at] = static_cast<std::uint8_t>(value);
    bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

// Altered copies of the real module: each is refused with the file's name and
// the reason, before the loader maps it (a module cut short would otherwise
// fault the host at its first page past the end).
TEST(HostLoader, RefusesAModuleCutShortOrBuiltForAnotherMachineBeforeMappingIt) {
    const std::vector<std::uint8_t> whole = read_bytes(KESTREL_MODULE);
    ASSERT_GT(whole.size(), 100000u);
    const std::size_t size = whole.size();
    auto cut = [&](std::size_t length) {
        return std::vector<std::uint8_t>(whole.begin(), whole.begin() + static_cast<long>(length));
    };
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        std::string reason;
    };
    const std::string file_has = ", the file has ";
#if defined(_WIN32)
    // The PE header's place, and its machine field just after "PE\0\0".
    const std::size_t pe = whole[0x3C] | whole[0x3D] << 8;
    std::vector<std::uint8_t> other_machine = whole;
    put16(other_machine, pe + 4, 0x8664);
    // The last section's bytes moved to start where the file ends.
    std::vector<std::uint8_t> section_past_the_end = whole;
    const std::uint64_t sections = get(whole, pe + 6, 2);
    const std::size_t last = pe + 24 + get(whole, pe + 20, 2) + (sections - 1) * 40;
    for (int b = 0; b < 4; ++b)
        section_past_the_end[last + 20 + b] = static_cast<std::uint8_t>(size >> (8 * b));
    const Case cases[] = {
        {"empty", {}, "an empty file"},
        {"the magic alone", cut(4), "truncated: its DOS header would end at byte 64"},
        {"half the file", cut(size / 2), "truncated: its sections end at byte "},
        {"all but its last byte", cut(size - 1), "truncated: its sections end at byte "},
        {"built for another machine", other_machine, "built for x86-64, this host is x86 (32-bit)"},
        {"a section past the end", section_past_the_end, "truncated: its sections end at byte "},
        {"a Linux library",
         {0x7F, 'E', 'L', 'F', 2, 1, 1, 0},
         "a Linux (ELF) library, this host loads Windows libraries (DLL)"},
    };
#else
    std::vector<std::uint8_t> aarch64 = whole, thirty_two = whole, executable = whole;
    put16(aarch64, 18, 183);
    thirty_two[4] = 1;
    put16(executable, 16, 2);
    // The last section with bytes in the file (none of a segment's: the
    // segments still fit) moved to start where the file ends.
    std::vector<std::uint8_t> section_past_the_end = whole;
    const std::uint64_t section_headers = get(whole, 0x28, 8), sections = get(whole, 0x3C, 2);
    for (std::uint64_t i = sections; i-- > 0;) {
        const std::size_t at = section_headers + i * 64;
        const std::uint64_t type = get(whole, at + 4, 4);
        if (type == 0 || type == 8 || get(whole, at + 32, 8) == 0) continue;
        for (int b = 0; b < 8; ++b)
            section_past_the_end[at + 24 + b] = static_cast<std::uint8_t>(size >> (8 * b));
        break;
    }
    const Case cases[] = {
        {"empty", {}, "an empty file"},
        {"the magic alone", cut(4), "truncated: its ELF header would end at byte 16"},
        {"a headers' worth", cut(1024), "truncated: its "},
        {"half the file", cut(size / 2), "truncated: its segments end at byte "},
        {"all but its last byte", cut(size - 1), "truncated: its "},
        {"built for another machine", aarch64, "built for aarch64, this host is x86-64"},
        {"of another class", thirty_two, "a 32-bit ELF file, this host is 64-bit"},
        {"a program, not a library", executable, "an ELF file that is not a shared library"},
        {"a section past the end", section_past_the_end, "truncated: its sections end at byte "},
        {"a Windows library", {'M', 'Z', 0, 0}, "a Windows library (DLL), this host loads Linux"},
    };
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = write_bytes("Altered_Module.gau", c.bytes);
        const std::string message = load_error(path);
        EXPECT_EQ(message.rfind(path + ": not a gauge module: " + c.reason, 0), 0u) << message;
    }
    // The reason of a truncation gives both ends.
    const std::string half = load_error(write_bytes("Half_Module.gau", cut(size / 2)));
    EXPECT_NE(half.find(file_has + std::to_string(size / 2)), std::string::npos) << half;
}

// The host maps its own copy: the file it was given may be rebuilt, cut short
// or removed under it without reaching the loaded module.
TEST(HostLoader, AModuleFileChangedUnderARunningHostDoesNotReachIt) {
    const std::string path = write_bytes("Rebuilt_Module.gau", read_bytes(KESTREL_MODULE));
    Host host(path);
    host.place("Airspeed");
    std::filesystem::resize_file(path, 4096);
    std::filesystem::remove(path);
    host.variables().set(token::indicated_airspeed_knots, 120);
    host.update();
    EXPECT_EQ(host.instance("Airspeed").elements.at(1).value, 120);
    EXPECT_NE(host.module().resource_handle(), 0u);
}

TEST(HostLoader, AcceptsAWellFormedModuleWithNoGauges) {
    Host host(KESTREL_EMPTY_MODULE);
    EXPECT_TRUE(host.module().gauges().empty());
    EXPECT_NE(host.module().services_entry().services, nullptr);
}

TEST(HostLoader, ListsTheGaugesInCatalogueOrderAndFindsThemByName) {
    ModuleFile module(KESTREL_FIXTURE_MODULE);
    std::vector<std::string> names;
    for (GaugeHeader* gauge : module.gauges()) names.push_back(gauge->name);
    EXPECT_EQ(names,
              (std::vector<std::string>{"Every_Kind", "Service_Log", "Params_Echo",
                                        "Remove_Witness", "Nested_Tree", "Heading_Tooltip"}));
    ASSERT_NE(module.find("Params_Echo"), nullptr);
    EXPECT_EQ(module.find("Params_Echo"), module.gauges()[2]);
    EXPECT_EQ(module.find("No_Such_Gauge"), nullptr);
    EXPECT_NE(module.resource_handle(), 0u);
}

TEST(HostLoader, FillsTheImportTableWithEveryService) {
    Host host(KESTREL_FIXTURE_MODULE);
    const ImportEntry& entry = host.module().services_entry();
    EXPECT_EQ(entry.identifier, import_services_id);
    ASSERT_NE(entry.services, nullptr);
    EXPECT_NE(entry.services->panel_window_toggle, nullptr);
    EXPECT_NE(entry.services->trigger_key_event, nullptr);
    EXPECT_NE(entry.services->lookup_var, nullptr);
    EXPECT_NE(entry.services->execute_calculator_code, nullptr);
}

// Loading and unloading with nothing placed calls no gauge and sends nothing,
// and leaves a following load just as the first one found the module.
TEST(HostLoader, LoadingAndUnloadingWithNoGaugePlacedChangesNothing) {
    for (int load = 1; load <= 2; ++load) {
        SCOPED_TRACE("load " + std::to_string(load));
        Host host(KESTREL_FIXTURE_MODULE);
        EXPECT_TRUE(host.instances().empty());
        EXPECT_TRUE(host.events().empty());
        EXPECT_TRUE(host.panel_toggles().empty());
        EXPECT_EQ(host.stray_service_calls(), 0);
        for (GaugeHeader* gauge : host.module().gauges()) {
            SCOPED_TRACE(gauge->name);
            EXPECT_EQ(gauge->user_word, 0u);
            EXPECT_EQ(gauge->parameters, nullptr);
        }
    }
}

TEST(HostLoader, PlacingAnUnknownGaugeIsRefusedNamingIt) {
    Host host(KESTREL_FIXTURE_MODULE);
    try {
        host.place("No_Such_Gauge");
        FAIL() << "placed a gauge the module does not declare";
    } catch (const HostError& error) {
        EXPECT_NE(std::string(error.what()).find("No_Such_Gauge"), std::string::npos)
            << error.what();
    }
    EXPECT_TRUE(host.instances().empty());
}

// Service_Log counts updates in its header's user word: a module that stayed
// loaded, or was not reloaded from the file, would go on counting.
TEST(HostLoader, AReloadedModuleStartsFromItsStaticValues) {
    {
        Host first(KESTREL_FIXTURE_MODULE);
        GaugeInstance& log = first.place("Service_Log");
        first.update(3);
        ASSERT_EQ(log.elements.at(1).text, "3");
    }
    Host second(KESTREL_FIXTURE_MODULE);
    EXPECT_EQ(second.module().find("Service_Log")->user_word, 0u);
    GaugeInstance& log = second.place("Service_Log");
    second.update();
    EXPECT_EQ(log.elements.at(1).text, "1");
}

}  // namespace
