// The module file's checks over any bytes: the headers of the real module
// altered and cut short anywhere. A file they let through is one the loader
// could map without reading past its end; they must never read past the
// bytes themselves.
#include <cstddef>
#include <cstdint>
#include <span>

#include "host/core/module_image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)kestrel::host::module_image_problem(std::span<const std::uint8_t>(data, size));
    return 0;
}
