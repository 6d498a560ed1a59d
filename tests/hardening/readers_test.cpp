// The readers of outside input at the edges the fuzz targets found: each
// case an input that once upset a reader, built by hand so that it reads as
// what it is.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "host/core/bitmap.h"
#include "host/core/host.h"
#include "host/core/host_error.h"
#include "host/core/text_file.h"
#include "host/core/tooltip_text.h"
#include "host/panel/panel_file.h"
#include "host/scenario/scenario.h"

namespace {

using namespace kestrel;

// ---- Bitmaps

void put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// A 24-bit picture of `width` x |height| pixels (height < 0: top-down), its
// rows all there.
std::vector<std::uint8_t> picture(std::int32_t width, std::int32_t height) {
    const std::size_t rows = 4, row_bytes = 16;  // room for the small pictures below
    std::vector<std::uint8_t> bytes(40 + rows * row_bytes, 0x7F);
    put32(bytes, 0, 40);
    put32(bytes, 4, static_cast<std::uint32_t>(width));
    put32(bytes, 8, static_cast<std::uint32_t>(height));
    put32(bytes, 12, 1 | 24u << 16);  // one plane, 24 bits a pixel
    put32(bytes, 16, 0);              // not compressed
    put32(bytes, 32, 0);
    return bytes;
}

TEST(BitmapReader, SizesAtTheEndsOfTheIntegerRangeAreRefused) {
    struct SizeCase {
        std::int32_t width, height;
        bool read;
    };
    constexpr std::int32_t lowest = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t highest = std::numeric_limits<std::int32_t>::max();
    const SizeCase cases[] = {
        {2, 3, true},        {2, -3, true},       // bottom-up and top-down
        {2, lowest, false},  {lowest, 2, false},  // -2^31 has no positive twin
        {2, highest, false}, {highest, 2, false}, {2, 0, false}, {-2, 3, false},
    };
    for (const SizeCase& size : cases) {
        SCOPED_TRACE(testing::Message() << size.width << " x " << size.height);
        const std::vector<std::uint8_t> bytes = picture(size.width, size.height);
        const std::optional<host::Bitmap> bitmap = host::decode_bitmap(bytes);
        EXPECT_EQ(bitmap.has_value(), size.read);
        EXPECT_EQ(host::read_bitmap_info(bytes).has_value(), size.read);
        if (bitmap) {
            EXPECT_EQ(bitmap->pixels.size(), 6u);
        }
    }
}

// ---- Tooltip format texts

double one_and_a_half(TooltipArgument*) { return 1.5; }

// A width or precision of millions would have printf spend seconds and
// hundreds of megabytes on a text cut at 511 bytes: such a placeholder is not
// one the host fills, and stays as written.
TEST(TooltipFormat, AWidthOrPrecisionPastWhatATooltipShowsLeavesThePlaceholderAsWritten) {
    struct FormatCase {
        const char* format;
        std::string shown;
    };
    const FormatCase cases[] = {
        {"%1!5.2f!", " 1.50"},
        {"%1!.99999999f!", "%1!.99999999f!"},
        {"%1!099999999f!", "%1!099999999f!"},
        {"%1!99999999d!", "%1!99999999d!"},
        {"%1!.513f!", "%1!.513f!"},
        {"%1!513d!", "%1!513d!"},
        {"%1!511d!", std::string(510, ' ') + "1"},  // an argument is shown with at most 511 bytes
        {"%1!.3f! and %1!.600f!", "1.500 and %1!.600f!"},
    };
    TooltipArgument argument{.number = one_and_a_half};
    for (const FormatCase& format : cases) {
        SCOPED_TRACE(format.format);
        EXPECT_EQ(host::format_tooltip(format.format, 1, &argument), format.shown);
    }
}

}  // namespace

// ---- Text files a user gives the host

namespace text_files {

std::string error_of(const std::function<void()>& read) {
    try {
        read();
    } catch (const kestrel::host::HostError& error) {
        return error.what();
    }
    return {};
}

std::string temp_file(const std::string& name, const std::string& text) {
    const std::string path = (std::filesystem::path(testing::TempDir()) / name).string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// Each hostile input gives one clear message naming the file, read in bounded
// memory and without waiting: a device without end, a named pipe nobody
// writes to, a folder, a file past the bound, a line past the bound, escape
// sequences in a line.
TEST(TextFiles, HostilePanelAndScenarioFilesGiveOneClearMessage) {
    using kestrel::host::read_panel_file;
    const std::string big = temp_file("big.cfg", std::string(17 << 20, ';'));
    const std::string folder = testing::TempDir();
    const std::string pipe =
        (std::filesystem::path(testing::TempDir()) / "panel_pipe.cfg").string();
    std::filesystem::remove(pipe);
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    struct Case {
        const char* what;
        std::string path;
        std::string message;
    };
    const Case cases[] = {
        {"an endless device", "/dev/zero", "/dev/zero: is a device, not a panel file"},
        {"a named pipe", pipe, pipe + ": is a named pipe, not a panel file"},
        {"a folder", folder, folder + ": is a folder, not a panel file"},
        {"a file past the bound", big, big + ": the panel file is larger than 16 MB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(error_of([&] { read_panel_file(c.path); }), c.message);
    }
    const std::string long_line =
        temp_file("long.cfg", "[Window00]\n" + std::string(70000, 'x') + "\ngauge00=Bad\n");
    const kestrel::host::PanelConfig panel = read_panel_file(long_line);
    ASSERT_EQ(panel.diagnostics.size(), 2u);
    EXPECT_EQ(panel.diagnostics[0].text(),
              long_line + ":2: the line is longer than 65536 characters: it is skipped");
}

TEST(TextFiles, AScenarioWithoutEndOrWithAHugeLineStopsWithItsFile) {
    kestrel::host::Host host(KESTREL_MODULE);
    struct Case {
        std::string path;
        std::string message;
    };
    const std::string huge_line =
        temp_file("huge_line.scenario", "update\n" + std::string(70000, 'x') + "\n");
    const Case cases[] = {
        {"/dev/zero", "/dev/zero: is a device, not a scenario file\n"},
        {huge_line, huge_line + ":2: the line is longer than 65536 characters\n"},
    };
    for (const Case& c : cases) {
        std::ostringstream errors;
        EXPECT_FALSE(kestrel::host::run_scenario_file(c.path, host, errors));
        EXPECT_EQ(errors.str(), c.message);
    }
}

// Reading many windows takes time in proportion to them (duplicates and
// idents found through an index, not by comparing every pair).
TEST(TextFiles, APanelOfManyWindowsIsReadWithEachProblemFound) {
    std::string text;
    for (int i = 0; i < 40000; ++i)
        text +=
            "[Window" + std::to_string(i) + "]\nident=" + std::to_string(i % 20000 + 1000) + "\n";
    text += "[Window7]\n";
    std::istringstream in(text);
    const kestrel::host::PanelConfig panel = kestrel::host::parse_panel(in, "many.cfg");
    EXPECT_EQ(panel.windows.size(), 40000u);
    ASSERT_EQ(panel.warnings.size(), 20001u);  // 20000 shared idents, one section twice
    EXPECT_EQ(panel.warnings.back().text(),
              "many.cfg:80001: warning: section [Window7] is given twice (first on line 15): its "
              "lines are "
              "skipped");
}

}  // namespace text_files

// A user's text in a message: valid UTF-8 as it is, every other byte and
// every control byte escaped.
TEST(ShownText, EscapesControlBytesAndWhatIsNotUtf8) {
    struct Case {
        std::string text, shown;
    };
    const Case cases[] = {
        {"Airspeed 120\t\xC2\xB0", "Airspeed 120\t\xC2\xB0"},
        {"\x1b]2;owned\x07", "\\x1b]2;owned\\x07"},
        {"\x7F", "\\x7f"},
        {"\xF8\x88\x80\x80", "\\xf8\\x88\\x80\\x80"},  // no UTF-8 sequence starts with 0xF8
        {"\xC0\xAF", "\\xc0\\xaf"},                    // an overlong slash
        {"\xED\xA0\x80", "\\xed\\xa0\\x80"},           // a surrogate
        {"\xE2\x82", "\\xe2\\x82"},                    // cut short
    };
    for (const Case& c : cases) EXPECT_EQ(kestrel::host::shown_text(c.text), c.shown) << c.shown;
}
