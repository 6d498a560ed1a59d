// PNG files through libpng's simplified interface.
#include "host/render/png_file.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "host/host_error.h"

namespace kestrel::host::render {
namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

std::string failure(const std::string& path, const std::string& what, const std::string& why) {
    return path + ": cannot " + what + " the picture (" + why + ")";
}

}  // namespace

void write_png(const Image& image, const std::string& path) {
    static_assert(sizeof(Rgba) == 4, "pixels are handed to libpng as RGBA bytes");
    if (image.width() == 0 || image.height() == 0)
        throw HostError(failure(path, "write", "the picture is empty"));
    File file(std::fopen(path.c_str(), "wb"));
    if (!file) throw HostError(failure(path, "write", std::strerror(errno)));
    png_image info{};
    info.version = PNG_IMAGE_VERSION;
    info.width = static_cast<png_uint_32>(image.width());
    info.height = static_cast<png_uint_32>(image.height());
    info.format = PNG_FORMAT_RGBA;
    bool written =
        png_image_write_to_stdio(&info, file.get(), 0, image.pixels().data(), 0, nullptr) != 0;
    std::string message = info.message;
    png_image_free(&info);
    bool closed = std::fclose(file.release()) == 0;
    if (!written) throw HostError(failure(path, "write", message));
    if (!closed) throw HostError(failure(path, "write", std::strerror(errno)));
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
    std::vector<Rgba> pixels(static_cast<std::size_t>(info.width) * info.height);
    if (!png_image_finish_read(&info, nullptr, pixels.data(), 0, nullptr)) {
        std::string message = info.message;
        png_image_free(&info);
        throw HostError(failure(path, "read", message));
    }
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.at(x, y) =
                pixels[static_cast<std::size_t>(y) * info.width + static_cast<std::size_t>(x)];
    return image;
}

}  // namespace kestrel::host::render
