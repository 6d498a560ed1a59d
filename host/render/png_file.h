// Pictures as PNG files (libpng): the renderer writes them, tests and tools
// read them back.
#pragma once

#include <string>

#include "host/render/image.h"

namespace kestrel::host::render {

// Writes `image` as an 8-bit RGBA PNG (straight alpha, as PNG holds it).
// Throws HostError naming the file when it cannot be written.
void write_png(const Image& image, const std::string& path);

// The rectangle (x, y, width, height) of `image`, clipped to it, as the bytes
// of an 8-bit RGBA PNG written as write_png writes it; empty when nothing of
// the rectangle lies inside the picture.
std::string encode_png(const Image& image, int x, int y, int width, int height);

// Reads any PNG as 8-bit premultiplied RGBA. Throws HostError naming the file when it cannot
// be read or is not a PNG within the picture limits.
Image read_png(const std::string& path);

}  // namespace kestrel::host::render
