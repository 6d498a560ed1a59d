// Counts the heap allocations and the I/O calls a stretch of code makes on
// the calling thread. The test executable defines malloc, free, calloc,
// realloc and the aligned forms (glibc lets a program replace its
// allocator), and the C library's file and stream calls; the module that the
// host loads with dlopen binds to these, so what the module's callbacks and
// the host do between start() and stop() is counted. Other threads (OpenAL's
// mixer) are not.
//
// Not built with the sanitizers, which bring an allocator of their own.
#pragma once

#include <cstddef>

namespace kestrel::hardening {

struct Counts {
    std::size_t allocations = 0;  // malloc, calloc, realloc, the aligned forms, operator new
    std::size_t frees = 0;
    std::size_t io_calls = 0;        // files opened, descriptors read or written, streams used
    const char* first_io = nullptr;  // the name of the first I/O call
    // Made by OpenAL Soft itself, called straight from its code: counted apart
    // from the above (see update_path_test.cpp).
    std::size_t sound_library_allocations = 0;
    std::size_t sound_library_frees = 0;
};

// Counting on this thread between the two calls; windows do not nest.
void start_counting();
Counts stop_counting();

}  // namespace kestrel::hardening
