// PNG files: written here (signature, header, the rows filtered in bands of
// rows on the machine's cores and packed by libdeflate into one IDAT, the
// end), read through libpng's simplified interface.
#include "host/render/png_file.h"

#include <libdeflate.h>
#include <png.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <span>
#include <thread>
#include <utility>
#include <vector>

#include "host/core/host_error.h"

namespace kestrel::host::render {
namespace {

// Turns premultiplied pictures into 8-bit RGBA PNG bytes and back. Both writers, to a file and to
// a string, run the same libpng sequence: create the structs, set the jump point, choose the
// options, write the header, then pass one row at a time through straighten() into a reused
// buffer. on_error() carries libpng's message out through a string and jumps back to the writer,
// which frees the structs before it throws HostError. Reading goes through the simplified
// interface, which reports failure by its return value, and multiplies the colours by alpha once
// the pixels are in.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

std::string failure(const std::string& path, const std::string& what, const std::string& why) {
    return path + ": cannot " + what + " the picture (" + why + ")";
}

// The row filters of PNG.
enum Filter : std::uint8_t { none = 0, sub = 1, up = 2, average = 3, paeth = 4 };

// How a picture is packed: libdeflate's level, and the filters each row's is
// chosen from as libpng chooses (the one whose bytes, read as signed, add up
// to the least; the first of equals). Sub or Up costs a subtraction a byte
// and packs the renderer's canvas within 2 % of what all five do.
struct Packing {
    int level;
    std::span<const Filter> filters;
};
constexpr Filter sub_or_up[] = {sub, up};
constexpr Filter every_filter[] = {none, sub, up, average, paeth};
constexpr Packing quick{.level = 1, .filters = sub_or_up};
constexpr Packing hard{.level = 7, .filters = every_filter};

// A picture of at most this many bytes, filtered, is packed at libdeflate's
// highest level whatever its packing: it costs some tens of microseconds, and
// at lower levels libdeflate leaves inputs of a few dozen bytes as they are
// and packs those of a few hundred bytes larger than zlib does.
constexpr std::size_t tiny_bytes = 1024;
constexpr int tiny_level = 12;

// Pictures of at most this many pixels are packed hard, as it costs little
// to; larger ones quickly.
constexpr std::int64_t small_picture_pixels = 64 * 1024;

// A band of at least this many pixels is worth a thread of its own; a
// picture is filtered on at most max_bands threads.
constexpr std::int64_t band_pixels = 128 * 1024;
constexpr unsigned max_bands = 8;

// What is written: a rectangle of a picture, 3 bytes a pixel (RGB, for an
// opaque one) or 4 (RGBA).
struct Rows {
    const Image* image;
    int left, top, width, height;
    int channels;
    std::size_t row_bytes() const { return static_cast<std::size_t>(width) * channels; }
    const Rgba* row(int y) const {
        return image->data() + static_cast<std::size_t>(top + y) * image->width() + left;
    }
};

// A pixel of premultiplied alpha as straight alpha, as PNG holds it.
void straighten(Rgba p, std::uint8_t* to) {
    if (p.a == 255 || p.a == 0) {
        std::memcpy(to, &p, 4);
        return;
    }
    auto undo = [a = p.a](std::uint8_t c) {
        unsigned value = (c * 255u + a / 2) / a;
        return static_cast<std::uint8_t>(value > 255 ? 255 : value);
    };
    to[0] = undo(p.r), to[1] = undo(p.g), to[2] = undo(p.b), to[3] = p.a;
}

// Row `y` as PNG holds it: straight alpha, or without alpha (three channels)
// when every pixel of the picture is opaque.
void straighten(const Rows& rows, int y, std::uint8_t* to) {
    const Rgba* from = rows.row(y);
    const int width = rows.width;
    if (rows.channels == 3) {
        for (int x = 0; x + 1 < width; ++x, to += 3) std::memcpy(to, from + x, 4);
        std::memcpy(to, from + width - 1, 3);
        return;
    }
    // Four pixels at a time while all are opaque, as nearly all are.
    constexpr Rgba opaque_two[2] = {{0, 0, 0, 255}, {0, 0, 0, 255}};
    std::uint64_t alphas;
    std::memcpy(&alphas, opaque_two, 8);
    int x = 0;
    for (; x + 4 <= width; x += 4, to += 16) {
        std::uint64_t pairs[2];
        std::memcpy(pairs, from + x, 16);
        if ((pairs[0] & pairs[1] & alphas) == alphas)
            std::memcpy(to, pairs, 16);
        else
            for (int k = 0; k < 4; ++k) straighten(from[x + k], to + 4 * k);
    }
    for (; x < width; ++x, to += 4) straighten(from[x], to);
}

// Sixteen bytes, eight bytes and eight signed 16-bit numbers, worked on at
// once (GCC's and clang's vector types).
using Bytes = std::uint8_t __attribute__((vector_size(16)));
using HalfBytes = std::uint8_t __attribute__((vector_size(8)));
using Shorts = std::int16_t __attribute__((vector_size(16)));

template <class Vector>
Vector load(const std::uint8_t* from) {
    Vector v;
    std::memcpy(&v, from, sizeof v);
    return v;
}

template <class Vector>
void store(std::uint8_t* to, Vector v) {
    std::memcpy(to, &v, sizeof v);
}

// out = a - b, byte by byte.
void subtract(const std::uint8_t* a, const std::uint8_t* b, std::size_t n, std::uint8_t* out) {
    std::size_t i = 0;
    for (; i + 16 <= n; i += 16) store(out + i, load<Bytes>(a + i) - load<Bytes>(b + i));
    for (; i < n; ++i) out[i] = static_cast<std::uint8_t>(a[i] - b[i]);
}

int paeth_predictor(int a, int b, int c) {
    const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// `row` filtered by `filter` against `above` (the row before it, straight,
// zeros for the first), `n` bytes of `bpp` a pixel, into `out`.
void apply(Filter filter, const std::uint8_t* row, const std::uint8_t* above, std::size_t n,
           std::size_t bpp, std::uint8_t* out) {
    const std::size_t lead = std::min(bpp, n);  // the first pixel: none to its left
    std::size_t i = lead;
    switch (filter) {
    case none:
        std::memcpy(out, row, n);
        break;
    case sub:
        std::memcpy(out, row, lead);
        subtract(row + lead, row, n - lead, out + lead);
        break;
    case up:
        subtract(row, above, n, out);
        break;
    case average:
        for (std::size_t k = 0; k < lead; ++k)
            out[k] = static_cast<std::uint8_t>(row[k] - (above[k] >> 1));
        for (; i + 16 <= n; i += 16) {
            const Bytes a = load<Bytes>(row + i - bpp), b = load<Bytes>(above + i);
            store(out + i, load<Bytes>(row + i) - ((a & b) + ((a ^ b) >> 1)));
        }
        for (; i < n; ++i)
            out[i] = static_cast<std::uint8_t>(row[i] - ((row[i - bpp] + above[i]) >> 1));
        break;
    case paeth:
        for (std::size_t k = 0; k < lead; ++k)
            out[k] = static_cast<std::uint8_t>(row[k] - paeth_predictor(0, above[k], 0));
        for (; i + 8 <= n; i += 8) {
            const auto a = __builtin_convertvector(load<HalfBytes>(row + i - bpp), Shorts);
            const auto b = __builtin_convertvector(load<HalfBytes>(above + i), Shorts);
            const auto c = __builtin_convertvector(load<HalfBytes>(above + i - bpp), Shorts);
            auto magnitude = [](Shorts v) { return (v ^ (v >> 15)) - (v >> 15); };
            const Shorts pa = magnitude(b - c), pb = magnitude(a - c),
                         pc = magnitude(a + b - 2 * c);
            const Shorts take_a = (pa <= pb) & (pa <= pc);
            const Shorts take_b = ~take_a & (pb <= pc);
            const Shorts predicted = (take_a & a) | (take_b & b) | (~(take_a | take_b) & c);
            const Shorts filtered =
                __builtin_convertvector(load<HalfBytes>(row + i), Shorts) - predicted;
            store(out + i, __builtin_convertvector(filtered & 0xFF, HalfBytes));
        }
        for (; i < n; ++i)
            out[i] = static_cast<std::uint8_t>(
                row[i] - paeth_predictor(row[i - bpp], above[i], above[i - bpp]));
        break;
    }
}

// The bytes of a filtered row, each read as signed, added up as magnitudes:
// the smaller, the better the row tends to pack. A byte's magnitude is the
// smaller of it and its negation, sixteen at a time where SSE2 adds them up.
std::uint64_t weight(const std::uint8_t* bytes, std::size_t n) {
    std::uint64_t sum = 0;
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    __m128i sums = zero;
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        const __m128i magnitude = _mm_min_epu8(v, _mm_sub_epi8(zero, v));
        sums = _mm_add_epi64(sums, _mm_sad_epu8(magnitude, zero));
    }
    std::uint64_t halves[2];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(halves), sums);
    sum = halves[0] + halves[1];
#endif
    for (; i < n; ++i) sum += std::min(bytes[i], static_cast<std::uint8_t>(-bytes[i]));
    return sum;
}

// Scratch rows a band needs: the row above, the row, and a filter tried.
constexpr std::size_t scratch_rows = 3;

// Rows [first, last) straightened and filtered into `out`, where each row
// takes its filter's byte and row_bytes(). Allocates nothing, throws nothing:
// it may run on a thread of its own.
void filter_band(const Rows& rows, Packing packing, int first, int last, std::uint8_t* out,
                 std::uint8_t* scratch) noexcept {
    const std::size_t n = rows.row_bytes();
    const auto bpp = static_cast<std::size_t>(rows.channels);
    std::uint8_t* above = scratch;
    std::uint8_t* row = scratch + n;
    std::uint8_t* const spare = scratch + 2 * n;
    if (first > 0)
        straighten(rows, first - 1, above);
    else
        std::memset(above, 0, n);
    for (int y = first; y < last; ++y) {
        straighten(rows, y, row);
        std::uint8_t* line = out + static_cast<std::size_t>(y) * (n + 1);
        // Each filter tried where the best so far is not; the best ends in
        // the line, copied there when it was not filtered into it.
        std::uint8_t* best = line + 1;
        std::uint8_t* trial = spare;
        Filter chosen = packing.filters[0];
        apply(chosen, row, above, n, bpp, best);
        std::uint64_t least = packing.filters.size() > 1 ? weight(best, n) : 0;
        for (Filter filter : packing.filters.subspan(1)) {
            apply(filter, row, above, n, bpp, trial);
            const std::uint64_t tried = weight(trial, n);
            if (tried < least) least = tried, chosen = filter, std::swap(best, trial);
        }
        line[0] = chosen;
        if (best != line + 1) std::memcpy(line + 1, best, n);
        std::swap(above, row);
    }
}

// Every row filtered, in bands of rows on as many threads as the machine has
// cores when the picture is large; on this thread alone when it is not, the
// machine has one core, or no thread can be started.
void filter_rows(const Rows& rows, Packing packing, std::uint8_t* out) {
    const std::int64_t pixels = std::int64_t{rows.width} * rows.height;
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const auto bands = static_cast<int>(std::clamp<std::int64_t>(
        std::min<std::int64_t>({cores, max_bands, pixels / band_pixels, rows.height}), 1,
        max_bands));
    const std::size_t scratch_bytes = scratch_rows * rows.row_bytes();
    std::vector<std::uint8_t> scratch(scratch_bytes * static_cast<std::size_t>(bands));
    auto band_start = [&](int band) {
        return static_cast<int>(std::int64_t{rows.height} * band / bands);
    };
    std::vector<std::thread> threads;
    threads.reserve(static_cast<std::size_t>(bands - 1));
    for (int band = 1; band < bands; ++band) {
        std::uint8_t* own = scratch.data() + scratch_bytes * band;
        const int first = band_start(band), last = band_start(band + 1);
        try {
            threads.emplace_back(filter_band, std::cref(rows), packing, first, last, out, own);
        } catch (...) {  // no thread to be had: this one does the band
            filter_band(rows, packing, first, last, out, own);
        }
    }
    filter_band(rows, packing, 0, band_start(1), out, scratch.data());
    for (std::thread& thread : threads) thread.join();
}

// One compressor a level and thread, kept: making one takes longer than
// packing a small picture.
libdeflate_compressor* compressor(int level) {
    struct Compressors {
        std::array<libdeflate_compressor*, 13> made{};
        Compressors() = default;
        Compressors(const Compressors&) = delete;
        Compressors& operator=(const Compressors&) = delete;
        ~Compressors() {
            for (libdeflate_compressor* one : made)
                if (one) libdeflate_free_compressor(one);
        }
    };
    thread_local Compressors compressors;
    libdeflate_compressor*& made = compressors.made.at(static_cast<std::size_t>(level));
    if (!made) made = libdeflate_alloc_compressor(level);
    if (!made) throw std::bad_alloc();
    return made;
}

void put32(std::string& out, std::uint32_t value) {
    const char bytes[4] = {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
                           static_cast<char>(value >> 8), static_cast<char>(value)};
    out.append(bytes, 4);
}

std::uint32_t crc_of(const std::string& out, std::size_t from) {
    return static_cast<std::uint32_t>(libdeflate_crc32(0, out.data() + from, out.size() - from));
}

// The PNG of `rows`. Throws std::bad_alloc when memory runs out.
std::string png_bytes(const Rows& rows, Packing packing) {
    const std::size_t line = rows.row_bytes() + 1;
    const std::size_t size = line * static_cast<std::size_t>(rows.height);
    std::unique_ptr<std::uint8_t[]> filtered(new std::uint8_t[size]);
    filter_rows(rows, packing, filtered.get());
    libdeflate_compressor* packer = compressor(size <= tiny_bytes ? tiny_level : packing.level);
    const std::size_t bound = libdeflate_zlib_compress_bound(packer, size);

    std::string out("\x89PNG\r\n\x1a\n", 8);
    put32(out, 13);
    std::size_t chunk = out.size();
    out += "IHDR";
    put32(out, static_cast<std::uint32_t>(rows.width));
    put32(out, static_cast<std::uint32_t>(rows.height));
    // 8 bits a channel, RGB (2) or RGBA (6), deflate, the five filters, not
    // interlaced.
    const char format[5] = {8, static_cast<char>(rows.channels == 3 ? 2 : 6), 0, 0, 0};
    out.append(format, 5);
    put32(out, crc_of(out, chunk));

    const std::size_t length_at = out.size();
    put32(out, 0);
    chunk = out.size();
    out += "IDAT";
    std::unique_ptr<std::uint8_t[]> packed_bytes(new std::uint8_t[bound]);
    const std::size_t packed =
        libdeflate_zlib_compress(packer, filtered.get(), size, packed_bytes.get(), bound);
    filtered.reset();
    if (packed == 0 || packed > 0x7FFFFFFF) throw std::bad_alloc();  // never within the bound
    out.reserve(out.size() + packed + 16);
    out.append(reinterpret_cast<const char*>(packed_bytes.get()), packed);
    for (int i = 0; i < 4; ++i) out[length_at + i] = static_cast<char>(packed >> (24 - 8 * i));
    put32(out, crc_of(out, chunk));

    put32(out, 0);
    chunk = out.size();
    out += "IEND";
    put32(out, crc_of(out, chunk));
    return out;
}

// Whether any pixel of the rectangle is not opaque (a rectangle with none is
// written without its alpha): two pixels at a time, their alphas and'ed.
bool see_through(const Image& image, int left, int top, int columns, int rows) {
    constexpr Rgba opaque_two[2] = {{0, 0, 0, 255}, {0, 0, 0, 255}};
    std::uint64_t alphas;
    std::memcpy(&alphas, opaque_two, 8);
    for (int line = top; line < top + rows; ++line) {
        const Rgba* pixel = image.data() + static_cast<std::size_t>(line) * image.width() + left;
        std::uint64_t all = alphas;
        int column = 0;
        for (; column + 2 <= columns; column += 2) {
            std::uint64_t two;
            std::memcpy(&two, pixel + column, 8);
            all &= two;
        }
        if ((all & alphas) != alphas) return true;
        for (; column < columns; ++column)
            if (pixel[column].a != 255) return true;
    }
    return false;
}

}  // namespace

void write_png(const Image& image, const std::string& path) {
    if (image.width() == 0 || image.height() == 0)
        throw HostError(failure(path, "write", "the picture is empty"));
    File file(std::fopen(path.c_str(), "wb"));
    if (!file) throw HostError(failure(path, "write", std::strerror(errno)));
    std::string bytes;
    try {
        const int channels = see_through(image, 0, 0, image.width(), image.height()) ? 4 : 3;
        bytes = png_bytes({&image, 0, 0, image.width(), image.height(), channels}, quick);
    } catch (const std::bad_alloc&) {
        throw HostError(failure(path, "write", "out of memory"));
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
    const int write_error = errno;
    const bool closed = std::fclose(file.release()) == 0;
    if (!written) throw HostError(failure(path, "write", std::strerror(write_error)));
    if (!closed) throw HostError(failure(path, "write", std::strerror(errno)));
}

std::string encode_png(const Image& image, int x, int y, int width, int height) {
    const int left = std::max(x, 0), top = std::max(y, 0);
    const int right = std::min<std::int64_t>(std::int64_t{x} + width, image.width());
    const int bottom = std::min<std::int64_t>(std::int64_t{y} + height, image.height());
    if (right <= left || bottom <= top) return {};
    const int columns = right - left;
    const int channels = see_through(image, left, top, columns, bottom - top) ? 4 : 3;
    const bool small = std::int64_t{columns} * (bottom - top) <= small_picture_pixels;
    try {
        return png_bytes({&image, left, top, columns, bottom - top, channels},
                         small ? hard : quick);
    } catch (const std::bad_alloc&) {
        throw HostError("cannot encode a picture (out of memory)");
    }
}

Image read_png(const std::string& path) {
    png_image info{};
    info.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&info, path.c_str())) {
        std::string message = info.message;
        png_image_free(&info);
        throw HostError(failure(path, "read", message));
    }
    info.format = PNG_FORMAT_RGBA;
    if (info.width > static_cast<png_uint_32>(max_image_side) ||
        info.height > static_cast<png_uint_32>(max_image_side)) {
        png_image_free(&info);
        throw HostError(failure(path, "read", "it is too large"));
    }
    Image image(static_cast<int>(info.width), static_cast<int>(info.height), Image::uninitialised);
    if (!png_image_finish_read(&info, nullptr, image.data(), 0, nullptr)) {
        std::string message = info.message;
        png_image_free(&info);
        throw HostError(failure(path, "read", message));
    }
    // Straight alpha in the file, premultiplied in the picture.
    Rgba* pixel = image.data();
    for (std::size_t i = 0; i < image.pixels().size(); ++i, ++pixel) {
        const unsigned a = pixel->a;
        if (a == 255) continue;
        auto times = [a](std::uint8_t c) { return static_cast<std::uint8_t>((c * a + 127) / 255); };
        *pixel = {times(pixel->r), times(pixel->g), times(pixel->b), pixel->a};
    }
    return image;
}

}  // namespace kestrel::host::render
