// Checking a module file before any loader maps it: that it is whole and of
// the kind this host can load. A loader that maps a file cut short faults
// (SIGBUS) at the first page past the end instead of reporting it; these
// checks read the file's headers with bounds-checked reads and refuse such a
// file with a reason a user can act on.
//
//   ELF (the Linux host): magic, class and byte order, a shared object, built
//   for this host's machine; every program header and section header, and
//   every loaded segment's and section's bytes, inside the file.
//   PE (the Windows host): MZ and PE signatures, a DLL for this host's
//   machine; the optional header and every section's raw data inside the
//   file.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace kestrel::host {

// Empty when `image` is a whole module file this host can load; otherwise
// why not, as a phrase ("truncated: its segments end at byte 6461712, the
// file has 4096", "built for aarch64, this host is x86-64").
std::string module_image_problem(std::span<const std::uint8_t> image);

// The machine this host program runs on, as the checks name machines.
const char* host_machine_name();

}  // namespace kestrel::host
