// Pictures written as PNG and read back: every pixel as it was, in files no
// larger than libpng's at the settings the host used before it packed them
// itself, and a write that fails named with its file and why.
#include "host/render/png_file.h"

#include <gtest/gtest.h>
#include <png.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "host/core/host_error.h"

namespace {

namespace fs = std::filesystem;
using namespace kestrel::host;
using namespace kestrel::host::render;

struct ScratchFolder {
    fs::path path = fs::path(testing::TempDir()) / ("kestrel_png_" + std::to_string(getpid()));
    ScratchFolder() { fs::create_directories(path); }
    ~ScratchFolder() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
};

std::string read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A PNG's bytes read back through read_png (libpng), from a file.
Image read_back(const std::string& bytes, const fs::path& file) {
    std::ofstream(file, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    return read_png(file.string());
}

// The colour type in a PNG's header: 2 RGB, 6 RGBA.
int colour_type(const std::string& png) { return png.size() > 25 ? png[25] : -1; }

// What libpng writes for the same straight pixels (as libpng reads them
// back from `png`) at a zlib level and with the filters given.
std::size_t libpng_size(const std::string& png, int level, int filters) {
    png_image in{};
    in.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&in, png.data(), png.size())) return 0;
    const bool alpha = colour_type(png) == 6;
    in.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(in));
    if (!png_image_finish_read(&in, nullptr, pixels.data(), 0, nullptr)) return 0;
    std::string out;
    png_structp writer = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(writer);
    if (setjmp(png_jmpbuf(writer))) {
        png_destroy_write_struct(&writer, &info);
        return 0;
    }
    png_set_write_fn(
        writer, &out,
        [](png_structp w, png_bytep data, png_size_t length) {
            static_cast<std::string*>(png_get_io_ptr(w))
                ->append(reinterpret_cast<const char*>(data), length);
        },
        nullptr);
    png_set_compression_level(writer, level);
    png_set_filter(writer, PNG_FILTER_TYPE_BASE, filters);
    png_set_IHDR(writer, info, in.width, in.height, 8,
                 alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(writer, info);
    const std::size_t row = std::size_t(in.width) * (alpha ? 4 : 3);
    for (png_uint_32 y = 0; y < in.height; ++y) png_write_row(writer, pixels.data() + y * row);
    png_write_end(writer, nullptr);
    png_destroy_write_struct(&writer, &info);
    return out.size();
}

Image make(int width, int height, const std::function<Rgba(int, int)>& pixel) {
    Image image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.at(x, y) = pixel(x, y);
    return image;
}

// A premultiplied pixel: `colour` (straight) at coverage `a`.
Rgba covered(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    auto times = [a](std::uint8_t c) { return static_cast<std::uint8_t>((c * a + 127) / 255); };
    return {times(r), times(g), times(b), a};
}

// A picture with structure both ways, so that a row filtered against the
// wrong row above it, or a pixel against the wrong one beside it, shows.
Rgba patterned(int x, int y) {
    return {static_cast<std::uint8_t>(x * 3 + y * 7), static_cast<std::uint8_t>((x ^ y) + y / 5),
            static_cast<std::uint8_t>(y * y / 7 + x / 3), 255};
}

// Premultiplied values at the edges of what straight alpha holds: colour
// 0, 1, half, one short of and equal to coverage 0, 1, 2, 127, 128, 254, 255.
Rgba edge_values(int x, int y) {
    const std::uint8_t coverages[] = {0, 1, 2, 3, 127, 128, 129, 254, 255};
    const auto a = coverages[static_cast<std::size_t>(y) % std::size(coverages)];
    const int colours[] = {0, 1, a / 2, a - 1, a};
    auto c = [&](int k) {
        return static_cast<std::uint8_t>(
            std::clamp(colours[static_cast<std::size_t>(k) % 5], 0, int{a}));
    };
    return {c(x), c(x + 1), c(x + 3), a};
}

struct PictureCase {
    const char* name;
    Image image;
};

std::vector<PictureCase> pictures() {
    std::vector<PictureCase> cases;
    cases.push_back({"one opaque pixel", make(1, 1, [](int, int) {
                         return Rgba{9, 200, 31, 255};
                     })});
    cases.push_back({"one see-through pixel", make(1, 1, [](int, int) { return Rgba{}; })});
    cases.push_back({"one faint pixel", make(1, 1, [](int, int) { return Rgba{1, 0, 1, 1}; })});
    cases.push_back({"a column", make(1, 37, patterned)});
    cases.push_back({"a row", make(61, 1, patterned)});
    cases.push_back({"odd sizes, opaque", make(33, 17, patterned)});
    // Pixels are looked at two at a time: a width's odd last one too.
    cases.push_back({"opaque but for its last pixel", make(33, 17, [](int x, int y) {
                         const Rgba p = patterned(x, y);
                         return x == 32 && y == 16 ? covered(p.r, p.g, p.b, 128) : p;
                     })});
    cases.push_back({"premultiplied edge values", make(29, 45, edge_values)});
    cases.push_back({"see-through with holes", make(131, 97, [](int x, int y) {
                         const Rgba p = patterned(x, y);
                         return (x * 7 + y * 13) % 5
                                    ? Rgba{}
                                    : covered(p.r, p.g, p.b, static_cast<std::uint8_t>(255 - x));
                     })});
    // Large enough to be filtered in bands of rows on several threads.
    cases.push_back({"large, opaque", make(1031, 611, patterned)});
    // Dark and speckled: rows that read as less than their differences, so
    // that a row filtered against nothing above it looks best as it is.
    cases.push_back({"large, dark and speckled", make(1024, 640, [](int x, int y) {
                         const auto v = static_cast<std::uint8_t>((x * 7 + y * 3) % 5 * 10);
                         return Rgba{v, static_cast<std::uint8_t>(40 - v), v, 255};
                     })});
    cases.push_back({"large, see-through", make(977, 703, [](int x, int y) {
                         const Rgba p = patterned(x, y);
                         return covered(p.r, p.g, p.b, static_cast<std::uint8_t>(y % 256));
                     })});
    return cases;
}

bool opaque(const Image& image) {
    for (const Rgba& pixel : image.pixels())
        if (pixel.a != 255) return false;
    return true;
}

// What a single pixel may take beyond zlib's: libdeflate leaves an input of
// a few bytes as it is (a stored block), where zlib codes it, a few bytes
// smaller.
std::size_t stored_extra(const Image& image) { return image.width() * image.height() == 1 ? 5 : 0; }

void expect_same_pixels(const Image& read, const Image& written) {
    ASSERT_EQ(read.width(), written.width());
    ASSERT_EQ(read.height(), written.height());
    for (int y = 0; y < written.height(); ++y)
        for (int x = 0; x < written.width(); ++x)
            ASSERT_EQ(read.at(x, y), written.at(x, y)) << "at " << x << ", " << y;
}

TEST(PngFile, EveryPictureIsReadBackAsWrittenNoLargerThanLibpngWritesIt) {
    ScratchFolder scratch;
    for (const PictureCase& picture : pictures()) {
        SCOPED_TRACE(picture.name);
        const Image& image = picture.image;
        // A file: RGB when opaque, packed quickly; libpng at zlib level 1, Sub
        // on every row.
        const fs::path file = scratch.path / "written.png";
        write_png(image, file.string());
        const std::string written = read_bytes(file);
        EXPECT_EQ(colour_type(written), opaque(image) ? 2 : 6);
        expect_same_pixels(read_png(file.string()), image);
        EXPECT_LE(written.size(), libpng_size(written, 1, PNG_FILTER_SUB) + stored_extra(image));

        // The live page's: RGB when opaque; a small picture packed hard, as
        // libpng did at level 6 with every filter tried.
        const std::string encoded = encode_png(image, 0, 0, image.width(), image.height());
        EXPECT_EQ(colour_type(encoded), opaque(image) ? 2 : 6);
        expect_same_pixels(read_back(encoded, scratch.path / "encoded.png"), image);
        const bool small = std::int64_t{image.width()} * image.height() <= 64 * 1024;
        EXPECT_LE(encoded.size(), (small ? libpng_size(encoded, 6, PNG_ALL_FILTERS)
                                         : libpng_size(encoded, 1, PNG_FILTER_SUB)) +
                                      stored_extra(image));
    }
}

TEST(PngFile, ARectangleIsEncodedClippedToThePicture) {
    ScratchFolder scratch;
    const Image image = make(300, 260, [](int x, int y) {
        const Rgba p = patterned(x, y);
        return x < 150 ? p : covered(p.r, p.g, p.b, static_cast<std::uint8_t>(x));
    });
    struct RectCase {
        int x, y, width, height;
        int left, top, right, bottom;  // what lies inside; right <= left: nothing
    };
    const RectCase cases[] = {
        {10, 20, 30, 40, 10, 20, 40, 60},        // inside, opaque
        {140, 0, 20, 260, 140, 0, 160, 260},     // across the see-through edge
        {-5, -7, 12, 9, 0, 0, 7, 2},             // over the top-left corner
        {290, 250, 50, 50, 290, 250, 300, 260},  // over the bottom-right corner
        {-10, 0, 320, 260, 0, 0, 300, 260},      // all of it and more: past the small size
        {300, 0, 5, 5, 0, 0, 0, 0},              // beside it
        {0, -9, 5, 9, 0, 0, 0, 0},               // above it
        {3, 3, 0, 10, 0, 0, 0, 0},               // no width
    };
    for (const RectCase& rect : cases) {
        SCOPED_TRACE(testing::Message()
                     << rect.x << ", " << rect.y << " " << rect.width << " x " << rect.height);
        const std::string bytes = encode_png(image, rect.x, rect.y, rect.width, rect.height);
        if (rect.right <= rect.left) {
            EXPECT_TRUE(bytes.empty());
            continue;
        }
        const Image part = make(rect.right - rect.left, rect.bottom - rect.top, [&](int x, int y) {
            return image.at(rect.left + x, rect.top + y);
        });
        expect_same_pixels(read_back(bytes, scratch.path / "part.png"), part);
    }
}

TEST(PngFile, AFailedWriteNamesTheFileAndWhy) {
    ScratchFolder scratch;
    const std::string missing = (scratch.path / "no such folder" / "out.png").string();
    struct FailureCase {
        Image image;
        std::string path, message;
    };
    const FailureCase cases[] = {
        {make(4, 4, patterned), missing,
         missing + ": cannot write the picture (No such file or directory)"},
        {Image(0, 5), (scratch.path / "empty.png").string(),
         (scratch.path / "empty.png").string() +
             ": cannot write the picture (the picture is empty)"},
    };
    for (const FailureCase& failure : cases) {
        SCOPED_TRACE(failure.path);
        try {
            write_png(failure.image, failure.path);
            ADD_FAILURE() << "written";
        } catch (const HostError& error) {
            EXPECT_EQ(error.what(), failure.message);
        }
    }
}

// A disk that fills up, as a limit on the size of the files this process
// writes: the write fails with "File too large" (the signal that the limit
// raises is ignored, as a program's output to a full disk is not).
TEST(PngFileDeathTest, AWriteOntoAFullDiskNamesTheFileAndWhy) {
    ScratchFolder scratch;
    const std::string path = (scratch.path / "full.png").string();
    const Image image = make(256, 256, [](int x, int y) {
        return Rgba{static_cast<std::uint8_t>(x * y), static_cast<std::uint8_t>(x * x + y),
                    static_cast<std::uint8_t>(y * 31 ^ x), 255};
    });
    auto write_onto_a_full_disk = [&] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{.rlim_cur = 4096, .rlim_max = 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        try {
            write_png(image, path);
        } catch (const HostError& error) {
            std::fprintf(stderr, "%s\n", error.what());
            std::fflush(stderr);
            std::_Exit(0);
        }
        std::_Exit(1);
    };
    EXPECT_EXIT(write_onto_a_full_disk(), testing::ExitedWithCode(0),
                "full\\.png: cannot write the picture \\(File too large\\)");
}

}  // namespace
