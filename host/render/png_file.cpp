// PNG files through libpng: written row by row at a compression level
// chosen for speed, read through the simplified interface.
#include "host/render/png_file.h"

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "host/core/host_error.h"

namespace kestrel::host::render {
namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

std::string failure(const std::string& path, const std::string& what, const std::string& why) {
    return path + ": cannot " + what + " the picture (" + why + ")";
}

// One row of premultiplied pixels as straight alpha, as PNG holds them.
void straighten(const Rgba* from, int width, std::uint8_t* to) {
    for (int x = 0; x < width; ++x, ++from, to += 4) {
        const Rgba p = *from;
        if (p.a == 255 || p.a == 0) {
            to[0] = p.r, to[1] = p.g, to[2] = p.b, to[3] = p.a;
            continue;
        }
        auto undo = [a = p.a](std::uint8_t c) {
            unsigned value = (c * 255u + a / 2) / a;
            return static_cast<std::uint8_t>(value > 255 ? 255 : value);
        };
        to[0] = undo(p.r), to[1] = undo(p.g), to[2] = undo(p.b), to[3] = p.a;
    }
}

void on_error(png_structp png, png_const_charp message) {
    auto* text = static_cast<std::string*>(png_get_error_ptr(png));
    *text = message;
    png_longjmp(png, 1);
}

void on_warning(png_structp, png_const_charp) {}

}  // namespace

// zlib level 1 with the Sub filter on every row: a few per cent larger than
// libpng's defaults (level 6, filters chosen row by row) and several times
// faster.
void write_png(const Image& image, const std::string& path) {
    if (image.width() == 0 || image.height() == 0)
        throw HostError(failure(path, "write", "the picture is empty"));
    File file(std::fopen(path.c_str(), "wb"));
    if (!file) throw HostError(failure(path, "write", std::strerror(errno)));
    std::string message;
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &message, on_error, on_warning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        throw HostError(failure(path, "write", "out of memory"));
    }
    std::vector<std::uint8_t> row(static_cast<std::size_t>(image.width()) * 4);
    volatile bool written = false;  // set after setjmp, read after a longjmp
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file.get());
        png_set_compression_level(png, 1);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
        png_set_IHDR(png, info, static_cast<png_uint_32>(image.width()),
                     static_cast<png_uint_32>(image.height()), 8, PNG_COLOR_TYPE_RGBA,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
        png_write_info(png, info);
        for (int y = 0; y < image.height(); ++y) {
            straighten(image.data() + static_cast<std::size_t>(y) * image.width(), image.width(),
                       row.data());
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
        written = true;
    }
    png_destroy_write_struct(&png, &info);
    bool closed = std::fclose(file.release()) == 0;
    if (!written) throw HostError(failure(path, "write", message));
    if (!closed) throw HostError(failure(path, "write", std::strerror(errno)));
}

namespace {

// Pictures of at most this many pixels are packed harder (zlib level 6, every
// row filter tried) than the canvas-sized ones (level 1, one filter).
constexpr std::int64_t small_picture_pixels = 64 * 1024;

}  // namespace

std::string encode_png(const Image& image, int x, int y, int width, int height) {
    const int left = std::max(x, 0), top = std::max(y, 0);
    const int right = std::min<std::int64_t>(std::int64_t{x} + width, image.width());
    const int bottom = std::min<std::int64_t>(std::int64_t{y} + height, image.height());
    std::string bytes;
    if (right <= left || bottom <= top) return bytes;
    std::string message;
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &message, on_error, on_warning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        throw HostError("cannot encode a picture (out of memory)");
    }
    const int columns = right - left;
    // A rectangle with no see-through pixel is written without its alpha;
    // a small one (a needle's sweep, a drum's digits) is packed harder, as
    // it costs little to.
    bool see_through = false;
    for (int line = top; !see_through && line < bottom; ++line) {
        const Rgba* pixel = image.data() + static_cast<std::size_t>(line) * image.width() + left;
        for (int column = 0; column < columns; ++column)
            if (pixel[column].a != 255) {
                see_through = true;
                break;
            }
    }
    const bool opaque = !see_through;  // not changed after setjmp
    const bool small = std::int64_t{columns} * (bottom - top) <= small_picture_pixels;
    std::vector<std::uint8_t> row(static_cast<std::size_t>(columns) * 4);
    volatile bool written = false;  // set after setjmp, read after a longjmp
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_set_write_fn(
            png, &bytes,
            [](png_structp writer, png_bytep data, png_size_t length) {
                static_cast<std::string*>(png_get_io_ptr(writer))
                    ->append(reinterpret_cast<const char*>(data), length);
            },
            nullptr);
        png_set_compression_level(png, small ? 6 : 1);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, small ? PNG_ALL_FILTERS : PNG_FILTER_SUB);
        png_set_IHDR(png, info, static_cast<png_uint_32>(columns),
                     static_cast<png_uint_32>(bottom - top), 8,
                     opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
        png_write_info(png, info);
        for (int line = top; line < bottom; ++line) {
            straighten(image.data() + static_cast<std::size_t>(line) * image.width() + left,
                       columns, row.data());
            if (opaque)  // RGBA to RGB in place
                for (int column = 1; column < columns; ++column)
                    std::memmove(row.data() + column * 3, row.data() + column * 4, 3);
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
        written = true;
    }
    png_destroy_write_struct(&png, &info);
    if (!written) throw HostError("cannot encode a picture (" + message + ")");
    return bytes;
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
    Image image(static_cast<int>(info.width), static_cast<int>(info.height));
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
