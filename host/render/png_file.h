// Pictures as PNG files: the renderer writes them (packed by libdeflate),
// tests and tools read them back (through libpng).
#pragma once

#include <string>

#include "host/render/image.h"

namespace kestrel::host::render {

// Writes `image` as an 8-bit PNG, RGB when every pixel of it is opaque, else
// RGBA (straight alpha, as PNG holds it), packed quickly. Throws HostError naming the file when it
// cannot be written.
void write_png(const Image& image, const std::string& path);

// The rectangle (x, y, width, height) of `image`, clipped to it, as the bytes
// of an 8-bit PNG: RGB when every pixel of it is opaque, else RGBA; a small
// one (64 K pixels at most) packed harder than write_png packs. Empty when
// nothing of the rectangle lies inside the picture.
std::string encode_png(const Image& image, int x, int y, int width, int height);

// Reads any PNG as 8-bit premultiplied RGBA. Throws HostError naming the file when it cannot
// be read or is not a PNG within the picture limits.
Image read_png(const std::string& path);

}  // namespace kestrel::host::render
