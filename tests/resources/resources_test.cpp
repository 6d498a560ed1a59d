// The resources the module carries: every bitmap the resource script lists, at
// the size, depth and language its line states; the WAVE recordings; the
// version resource; and the reader's behaviour on malformed scripts.
#include "kestrel/resources.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "host/core/bitmap.h"
#include "host/core/module_file.h"

namespace kestrel {
namespace {

using platform::find_resource;
using platform::ResourceBytes;
namespace resource_type = platform::resource_type;

// One bitmap as the script states it; language is the packed 16-bit identifier that find_resource
// takes, not the two numbers of the LANGUAGE line.
struct ListedBitmap {
    std::uint16_t id;
    std::uint16_t language;
    int width, height, bits;
};

// The bitmap lines of the script, with the language block each lies in.
std::vector<ListedBitmap> listed_bitmaps() {
    // If the file cannot be opened, getline fails at once and the list comes back empty, which the
    // size check in the test turns into a failure.
    std::ifstream script(KESTREL_RESOURCE_LIST);
    std::vector<ListedBitmap> listed;
    std::uint16_t language = 0;
    const std::regex language_line(R"(^\s*LANGUAGE\s+0x([0-9A-Fa-f]+)\s*,\s*0x([0-9A-Fa-f]+))");
    // The size and depth come from the comment at the end of the line, so a BITMAP line without
    // one is not listed.
    const std::regex bitmap_line(
        R"(^\s*(\d+)\s+BITMAP\s+"[^"]+"\s*//\s*(\d+)\s*x\s*(\d+),\s*(\d+)\s*bpp)");
    std::smatch match;
    for (std::string line; std::getline(script, line);) {
        if (std::regex_search(line, match, language_line)) {
            // The sublanguage goes in from bit 10 up and the primary language below it: "LANGUAGE
            // 0x0C, 0x01" gives 1 << 10 | 12 = 1036. The value holds for the bitmap lines up to
            // the next LANGUAGE line.
            language = static_cast<std::uint16_t>(std::stoi(match[2], nullptr, 16) << 10 |
                                                  std::stoi(match[1], nullptr, 16));
        } else if (std::regex_search(line, match, bitmap_line)) {
            listed.push_back({static_cast<std::uint16_t>(std::stoi(match[1])), language,
                              std::stoi(match[2]), std::stoi(match[3]), std::stoi(match[4])});
        }
    }
    return listed;
}

class ModuleResources : public ::testing::Test {
protected:
    host::ModuleFile module{KESTREL_MODULE};
    // Must stay declared after module, from which it is initialised: members are set up in
    // declaration order.
    ExtraWord handle = module.resource_handle();
};

TEST_F(ModuleResources, EveryListedBitmapIsCarriedAtItsSizeDepthAndLanguage) {
    auto listed = listed_bitmaps();
    ASSERT_GT(listed.size(), 200u);
    int at_24_bits = 0;
    for (const ListedBitmap& bitmap : listed) {
        SCOPED_TRACE("bitmap " + std::to_string(bitmap.id));
        auto bytes = find_resource(handle, resource_type::bitmap, bitmap.id, bitmap.language);
        ASSERT_TRUE(bytes.has_value());
        auto info = host::read_bitmap_info(*bytes);
        ASSERT_TRUE(info.has_value());
        EXPECT_EQ(info->width, bitmap.width);
        EXPECT_EQ(info->height, bitmap.height);
        EXPECT_EQ(info->bits_per_pixel, bitmap.bits);
        EXPECT_TRUE(host::decode_bitmap(*bytes).has_value());
        bool english = bitmap.id == 300 || bitmap.id == 310;
        EXPECT_EQ(bitmap.language,
                  english ? platform::language_english_us : platform::language_french);
        at_24_bits += bitmap.bits == 24;
    }
    EXPECT_GE(at_24_bits, 1);
}

// Bitmap 300 is carried in English and 40 in French; asking for each in the other's language shows
// that a stated language is matched with no fallback.
TEST_F(ModuleResources, ALanguageTheResourceDoesNotCarryFindsNothing) {
    EXPECT_TRUE(find_resource(handle, resource_type::bitmap, 300, platform::language_english_us));
    EXPECT_FALSE(find_resource(handle, resource_type::bitmap, 300, platform::language_french));
    EXPECT_TRUE(find_resource(handle, resource_type::bitmap, 40, platform::language_french));
    EXPECT_FALSE(find_resource(handle, resource_type::bitmap, 40, platform::language_english_us));
    EXPECT_TRUE(find_resource(handle, resource_type::bitmap, 40));  // any language
    EXPECT_FALSE(find_resource(handle, resource_type::bitmap, 41));
    EXPECT_FALSE(find_resource(handle, resource_type::wave, 40));  // a bitmap id is no WAVE
}

TEST_F(ModuleResources, TheSixteenRecordingsAreCarriedAsRiffWaves) {
    std::vector<std::uint16_t> ids = {10, 20, 30};
    // Adds (1400 - 1280) / 10 + 1 = 13 ids, which with the three above makes sixteen.
    for (std::uint16_t id = 1280; id <= 1400; id += 10) ids.push_back(id);
    for (std::uint16_t id : ids) {
        SCOPED_TRACE("WAVE " + std::to_string(id));
        auto bytes = find_resource(handle, resource_type::wave, id, platform::language_french);
        ASSERT_TRUE(bytes.has_value());
        // Has to precede the reads below, which touch bytes 0 to 11. A plain PCM header takes 12 +
        // 24 + 8 = 44 bytes.
        ASSERT_GE(bytes->size(), 44u);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes->data()), 4), "RIFF");
        // The form type follows the 4-byte tag and a 4-byte length. The count of 4 is needed
        // because these tags have no terminator.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes->data()) + 8, 4), "WAVE");
    }
    EXPECT_FALSE(find_resource(handle, resource_type::wave, 1275));
}

// Gives each character a zero high byte, low byte first, so "1.0" becomes 31 00 2E 00 30 00. This
// holds for ASCII text.
std::string utf16(const std::string& text) {
    std::string out;
    for (char c : text) {
        out += c;
        out += '\0';
    }
    return out;
}

// The value of a string of a version resource: the UTF-16 key, its
// terminator, padding, then the UTF-16 value.
std::string version_string(const std::string& resource, const std::string& key) {
    std::size_t at = resource.find(utf16(key) + std::string(2, '\0'));
    if (at == std::string::npos) return "(missing)";
    at += 2 * key.size() + 2;
    while (at + 1 < resource.size() && resource[at] == '\0' && resource[at + 1] == '\0') at += 2;
    std::string value;
    for (; at + 1 < resource.size() && (resource[at] || resource[at + 1]); at += 2)
        value += resource[at];
    return value;
}

TEST_F(ModuleResources, TheVersionResourceNamesTheGaugeModule) {
    auto bytes = find_resource(handle, resource_type::version, 1, platform::language_french);
    ASSERT_TRUE(bytes.has_value());
    std::string text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    EXPECT_EQ(version_string(text, "FileDescription"), "Flight Simulator 2004 Gauge");
    EXPECT_EQ(version_string(text, "ProductName"), "Kestrel Instruments");
    EXPECT_EQ(version_string(text, "FileVersion"), "1.0.0");
    EXPECT_EQ(version_string(text, "ProductVersion"), "1.0.0");
    EXPECT_NE(text.find(utf16("040C04E4")), std::string::npos);
    // The fixed part: signature, structure version, then file and product versions 1.0.0.0.
    const std::string fixed(
        "\xBD\x04\xEF\xFE\x00\x00\x01\x00"
        "\x00\x00\x01\x00\x00\x00\x00\x00"
        "\x00\x00\x01\x00\x00\x00\x00\x00",
        24);
    EXPECT_NE(text.find(fixed), std::string::npos);
}

TEST(ResourceReader, AModuleWithoutResourcesOrNoModuleFindsNothing) {
    host::ModuleFile fixture(KESTREL_FIXTURE_MODULE);
    EXPECT_FALSE(find_resource(fixture.resource_handle(), resource_type::bitmap, 40));
    EXPECT_FALSE(find_resource(0, resource_type::bitmap, 40));
}

// A one-entry script: the empty leading entry windres writes, then WAVE 7.
std::vector<std::uint8_t> small_script() {
    std::vector<std::uint8_t> script(32, 0);
    // The header size; with a data size of 0 the empty entry is exactly these 32 bytes, so WAVE 7
    // starts at offset 32.
    script[4] = 32;
    for (int i : {8, 9, 12, 13}) script[static_cast<std::size_t>(i)] = 0xFF;
    auto put16 = [&](std::uint16_t v) {
        script.push_back(static_cast<std::uint8_t>(v));
        script.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    auto put32 = [&](std::uint32_t v) {
        put16(static_cast<std::uint16_t>(v));
        put16(static_cast<std::uint16_t>(v >> 16));
    };
    put32(4);   // data size
    put32(40);  // header size: 8 + "WAVE\0" (10) + id (4) + pad (2) + 16
    for (char c : std::string("WAVE")) put16(static_cast<std::uint16_t>(c));
    put16(0);
    // Marks the name as a number, so the next 16 bits are the id rather than text.
    put16(0xFFFF);
    put16(7);
    put16(0);  // pad to 4
    put32(0);
    put16(0x30);
    put16(1036);
    put32(0);
    put32(0);
    put32(0x61746164);  // the data
    return script;
}

TEST(ResourceReader, ReadsAWellFormedScript) {
    auto script = small_script();
    int seen = 0;
    // The callback runs for WAVE 7 alone: a count of 1 shows that the empty leading entry is
    // passed over.
    EXPECT_TRUE(platform::for_each_resource(ResourceBytes(script), [&](const auto& entry) {
        ++seen;
        EXPECT_TRUE(entry.named_type);
        EXPECT_STREQ(entry.type_name, "WAVE");
        EXPECT_EQ(entry.id, 7);
        EXPECT_EQ(entry.language, 1036);
        EXPECT_EQ(entry.bytes.size(), 4u);
    }));
    EXPECT_EQ(seen, 1);
}

TEST(ResourceReader, StopsAtAMalformedEntryWithoutReadingPastTheScript) {
    auto good = small_script();
    struct Case {
        const char* what;
        std::size_t at;
        std::uint8_t value;
        std::size_t keep;
    };
    const Case cases[] = {
        {"data size past the end", 32, 0xFF, good.size()},
        {"header size past the end", 36, 0xF0, good.size()},
        {"header size too small", 36, 8, good.size()},
        {"truncated data", 0, 0, good.size() - 2},
        {"truncated header", 0, 0, 50},
        {"type text without terminator", 36, 48, good.size()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto script = good;
        if (c.at) script[c.at] = c.value;
        if (std::string(c.what) == "type text without terminator") script[48] = 'X';
        script.resize(c.keep);
        // An exact-size copy, so that a read past the end is a heap overflow.
        std::vector<std::uint8_t> exact(script.begin(), script.end());
        int seen = 0;
        bool whole =
            platform::for_each_resource(ResourceBytes(exact), [&](const auto&) { ++seen; });
        EXPECT_TRUE(!whole || seen == 0);
    }
}

TEST(BitmapReader, RejectsMalformedPictures) {
    // 2 x 2 at 24 bits: header, then two rows of 8 bytes (6 + padding).
    std::vector<std::uint8_t> dib(40 + 16, 0);
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            dib[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    put32(0, 40);
    put32(4, 2);
    put32(8, 2);
    dib[12] = 1;
    dib[14] = 24;
    dib[40] = 0xFF;  // bottom row, first pixel blue
    auto picture = host::decode_bitmap(ResourceBytes(dib));
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->at(0, 1), 0x0000FFu);
    EXPECT_EQ(picture->at(0, 0), 0u);

    auto truncated = dib;
    truncated.pop_back();
    EXPECT_FALSE(host::decode_bitmap(ResourceBytes(truncated)));
    auto compressed = dib;
    compressed[16] = 1;
    EXPECT_FALSE(host::decode_bitmap(ResourceBytes(compressed)));
    auto huge = dib;
    put32(4, 0x7FFFFFFF);
    huge.swap(dib);
    EXPECT_FALSE(host::decode_bitmap(ResourceBytes(huge)));
    EXPECT_FALSE(host::decode_bitmap(ResourceBytes(huge.data(), 10)));
}

}  // namespace
}  // namespace kestrel
