// The replacement allocator forwards to glibc's own (__libc_malloc and its
// kin), counting on the way; the I/O calls forward to the next definition
// (the C library's), found once with dlsym before any counting starts.
#include "counting_hooks.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <sys/types.h>
#include <sys/uio.h>

#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" {
// Declared here to be called directly. Finding the allocator through dlsym instead could recurse,
// since dlsym may itself allocate.
void* __libc_malloc(std::size_t size);
void __libc_free(void* pointer);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
}

namespace kestrel::hardening {
namespace {

// Plain thread-locals of the executable: initial-exec, safe inside malloc.
thread_local bool counting = false;
// Each thread has its own switch and totals, so a window sees only the calls of the thread that
// opened it.
thread_local Counts counts{};

// Where OpenAL Soft's code lies in memory, found when counting starts.
struct CodeRange {
    std::uintptr_t low = 0, high = 0;
    bool contains(const void* address) const {
        auto at = reinterpret_cast<std::uintptr_t>(address);
        return at >= low && at < high;
    }
};
CodeRange sound_library;

int find_sound_library(dl_phdr_info* info, std::size_t, void*) {
    if (!info->dlpi_name || !std::strstr(info->dlpi_name, "libopenal")) return 0;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_LOAD) continue;
        const std::uintptr_t low = info->dlpi_addr + segment.p_vaddr;
        const std::uintptr_t high = low + segment.p_memsz;
        if (!sound_library.low || low < sound_library.low) sound_library.low = low;
        if (high > sound_library.high) sound_library.high = high;
    }
    return 1;
}

// `caller`: the return address of the allocator's entry point.
void allocated(const void* caller) {
    if (!counting) return;
    if (sound_library.contains(caller))
        ++counts.sound_library_allocations;
    else
        ++counts.allocations;
}

void freed(const void* caller) {
    if (!counting) return;
    if (sound_library.contains(caller))
        ++counts.sound_library_frees;
    else
        ++counts.frees;
}

// Keeps only the name of the first call in the window, while the number goes on rising. The
// pointer is stored without copying the text, so callers pass string literals.
void io(const char* name) {
    if (!counting) return;
    if (counts.io_calls++ == 0) counts.first_io = name;
}

// The C library's definition of `name`, the one this file stands in front of.
template <typename Function>
Function next(Function& cached, const char* name) {
    // RTLD_NEXT searches the objects after this one, so it finds the library's function and not
    // the hook itself, which would call itself forever. The result is kept in the caller's
    // variable, so later calls skip the lookup.
    if (!cached) cached = reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
    return cached;
}

}  // namespace

void start_counting() {
    if (!sound_library.high) dl_iterate_phdr(find_sound_library, nullptr);
    counts = {};
    counting = true;
}

// Switches off before copying, so nothing done with the result is added to it.
Counts stop_counting() {
    counting = false;
    return counts;
}

}  // namespace kestrel::hardening

using kestrel::hardening::allocated;
using kestrel::hardening::freed;
using kestrel::hardening::io;
using kestrel::hardening::next;

// ---- The allocator

extern "C" void* malloc(std::size_t size) {
    allocated(__builtin_return_address(0));
    return __libc_malloc(size);
}

extern "C" void free(void* pointer) {
    if (pointer) freed(__builtin_return_address(0));
    __libc_free(pointer);
}

extern "C" void* calloc(std::size_t count, std::size_t size) {
    allocated(__builtin_return_address(0));
    return __libc_calloc(count, size);
}

extern "C" void* realloc(void* pointer, std::size_t size) {
    allocated(__builtin_return_address(0));
    return __libc_realloc(pointer, size);
}

extern "C" void* memalign(std::size_t alignment, std::size_t size) {
    allocated(__builtin_return_address(0));
    return __libc_memalign(alignment, size);
}

extern "C" void* aligned_alloc(std::size_t alignment, std::size_t size) {
    allocated(__builtin_return_address(0));
    return __libc_memalign(alignment, size);
}

extern "C" int posix_memalign(void** pointer, std::size_t alignment, std::size_t size) {
    allocated(__builtin_return_address(0));
    void* block = __libc_memalign(alignment, size);
    if (!block) return ENOMEM;
    *pointer = block;
    return 0;
}

// ---- Files and descriptors

namespace {

using Open = int (*)(const char*, int, ...);
using OpenAt = int (*)(int, const char*, int, ...);
using Read = ssize_t (*)(int, void*, std::size_t);
using Write = ssize_t (*)(int, const void*, std::size_t);
using PRead = ssize_t (*)(int, void*, std::size_t, off_t);
using PWrite = ssize_t (*)(int, const void*, std::size_t, off_t);
using Vector = ssize_t (*)(int, const iovec*, int);
using FOpen = FILE* (*)(const char*, const char*);
using FWrite = std::size_t (*)(const void*, std::size_t, std::size_t, FILE*);
using FRead = std::size_t (*)(void*, std::size_t, std::size_t, FILE*);
using FPuts = int (*)(const char*, FILE*);
using Puts = int (*)(const char*);
using FPutc = int (*)(int, FILE*);
using VFPrintf = int (*)(FILE*, const char*, va_list);
using FGets = char* (*)(char*, int, FILE*);

// These start out null, being statics, so a hook that runs before the constructor below finds no
// cached function and looks it up itself.
Open real_open, real_open64;
OpenAt real_openat, real_openat64;
Read real_read;
Write real_write;
PRead real_pread64;
PWrite real_pwrite64;
Vector real_readv, real_writev;
FOpen real_fopen, real_fopen64;
FWrite real_fwrite;
FRead real_fread;
FPuts real_fputs;
Puts real_puts;
FPutc real_fputc, real_putc;
// Serves three hooks: vfprintf, and also fprintf and printf, which hand their arguments on as a
// va_list.
VFPrintf real_vfprintf;
FGets real_fgets;

// Resolved before main, so that no dlsym runs inside a counting window.
[[gnu::constructor]] void resolve_io() {
    // Each name must match the one its hook passes with the same variable. Whichever lookup comes
    // first fills the variable for good, so a wrong name here would send the hook to another
    // function.
    next(real_open, "open");
    next(real_open64, "open64");
    next(real_openat, "openat");
    next(real_openat64, "openat64");
    next(real_read, "read");
    next(real_write, "write");
    next(real_pread64, "pread64");
    next(real_pwrite64, "pwrite64");
    next(real_readv, "readv");
    next(real_writev, "writev");
    next(real_fopen, "fopen");
    next(real_fopen64, "fopen64");
    next(real_fwrite, "fwrite");
    next(real_fread, "fread");
    next(real_fputs, "fputs");
    next(real_puts, "puts");
    next(real_fputc, "fputc");
    next(real_putc, "putc");
    next(real_vfprintf, "vfprintf");
    next(real_fgets, "fgets");
}

int mode_argument(int flags, va_list arguments) {
    return (flags & (O_CREAT | O_TMPFILE)) ? va_arg(arguments, int) : 0;
}

}  // namespace

extern "C" int open(const char* path, int flags, ...) {
    // Recorded before forwarding, so a call that fails is counted as well.
    io("open");
    va_list arguments;
    va_start(arguments, flags);
    int mode = mode_argument(flags, arguments);
    va_end(arguments);
    // A variadic call can't be forwarded as such, so the mode is passed every time, as 0 when none
    // was read. The library looks at it only if the flags call for one.
    return next(real_open, "open")(path, flags, mode);
}

extern "C" int open64(const char* path, int flags, ...) {
    // Counted under its own name, so first_io tells which of the two entry points the caller used.
    io("open64");
    va_list arguments;
    va_start(arguments, flags);
    int mode = mode_argument(flags, arguments);
    va_end(arguments);
    return next(real_open64, "open64")(path, flags, mode);
}

extern "C" int openat(int folder, const char* path, int flags, ...) {
    io("openat");
    va_list arguments;
    va_start(arguments, flags);
    int mode = mode_argument(flags, arguments);
    va_end(arguments);
    // The folder descriptor goes through untouched, so relative paths resolve as they would
    // without the hook.
    return next(real_openat, "openat")(folder, path, flags, mode);
}

extern "C" int openat64(int folder, const char* path, int flags, ...) {
    io("openat64");
    va_list arguments;
    va_start(arguments, flags);
    int mode = mode_argument(flags, arguments);
    va_end(arguments);
    return next(real_openat64, "openat64")(folder, path, flags, mode);
}

extern "C" ssize_t read(int descriptor, void* bytes, std::size_t size) {
    io("read");
    // The library's result is returned directly, so short reads, end of file and errors reach the
    // caller as they are.
    return next(real_read, "read")(descriptor, bytes, size);
}

extern "C" ssize_t write(int descriptor, const void* bytes, std::size_t size) {
    io("write");
    return next(real_write, "write")(descriptor, bytes, size);
}

extern "C" ssize_t pread64(int descriptor, void* bytes, std::size_t size, off_t at) {
    io("pread64");
    return next(real_pread64, "pread64")(descriptor, bytes, size, at);
}

extern "C" ssize_t pwrite64(int descriptor, const void* bytes, std::size_t size, off_t at) {
    io("pwrite64");
    return next(real_pwrite64, "pwrite64")(descriptor, bytes, size, at);
}

extern "C" ssize_t readv(int descriptor, const iovec* vectors, int count) {
    // One call counts once, however many buffers it fills.
    io("readv");
    return next(real_readv, "readv")(descriptor, vectors, count);
}

extern "C" ssize_t writev(int descriptor, const iovec* vectors, int count) {
    io("writev");
    return next(real_writev, "writev")(descriptor, vectors, count);
}

// ---- Streams

extern "C" FILE* fopen(const char* path, const char* mode) {
    io("fopen");
    return next(real_fopen, "fopen")(path, mode);
}

extern "C" FILE* fopen64(const char* path, const char* mode) {
    io("fopen64");
    return next(real_fopen64, "fopen64")(path, mode);
}

extern "C" std::size_t fwrite(const void* bytes, std::size_t size, std::size_t count,
                              FILE* stream) {
    io("fwrite");
    return next(real_fwrite, "fwrite")(bytes, size, count, stream);
}

extern "C" std::size_t fread(void* bytes, std::size_t size, std::size_t count, FILE* stream) {
    io("fread");
    return next(real_fread, "fread")(bytes, size, count, stream);
}

extern "C" int fputs(const char* text, FILE* stream) {
    io("fputs");
    return next(real_fputs, "fputs")(text, stream);
}

extern "C" int puts(const char* text) {
    io("puts");
    return next(real_puts, "puts")(text);
}

extern "C" int fputc(int c, FILE* stream) {
    io("fputc");
    return next(real_fputc, "fputc")(c, stream);
}

extern "C" int putc(int c, FILE* stream) {
    // Has a pointer of its own, apart from fputc's, so each hook forwards to the function of the
    // same name.
    io("putc");
    return next(real_putc, "putc")(c, stream);
}

extern "C" int vfprintf(FILE* stream, const char* format, va_list arguments) {
    io("vfprintf");
    return next(real_vfprintf, "vfprintf")(stream, format, arguments);
}

extern "C" int fprintf(FILE* stream, const char* format, ...) {
    io("fprintf");
    va_list arguments;
    va_start(arguments, format);
    // The variable arguments can only be passed on as a va_list, so this goes to the library's
    // vfprintf. Calling it through the pointer and not through the hook above keeps it at one
    // counted call, named fprintf.
    int written = next(real_vfprintf, "vfprintf")(stream, format, arguments);
    va_end(arguments);
    return written;
}

extern "C" int printf(const char* format, ...) {
    io("printf");
    va_list arguments;
    va_start(arguments, format);
    // As with fprintf, but the stream has to be named, since vfprintf doesn't assume stdout. The
    // result is held so that va_end can run before returning.
    int written = next(real_vfprintf, "vfprintf")(stdout, format, arguments);
    va_end(arguments);
    return written;
}

extern "C" char* fgets(char* line, int size, FILE* stream) {
    io("fgets");
    // The null returned at end of file or on an error passes straight through.
    return next(real_fgets, "fgets")(line, size, stream);
}
