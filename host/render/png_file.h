// Pictures as PNG files (libpng): the renderer writes them, tests and tools
// read them back.
#pragma once

#include <string>

#include "host/render/image.h"

namespace kestrel::host::render {

// Writes `image` as an 8-bit RGBA PNG (straight alpha, as PNG holds it).
// Throws HostError naming the file when it cannot be written.
void write_png(const Image& image, const std::string& path);

// Reads any PNG as 8-bit premultiplied RGBA. Throws HostError naming the file when it cannot
// be read or is not a PNG within the picture limits.
Image read_png(const std::string& path);

}  // namespace kestrel::host::render
