// Files the host writes into an output folder (sheet, run and demo --out):
// each made anew or truncated in place, never through a symbolic link, and
// the ones that were there before named.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>
#include <string_view>

namespace kestrel::host {

// Writes `bytes` to `path`, making the file or truncating the regular file
// that is there. A symbolic link in its place is refused, and never followed,
// as is anything that is not a regular file. When a file was replaced, one
// line "replaced PATH" goes to `notes` (when not null) and the result is
// true. Throws HostError "PATH: cannot write the WHAT (reason)", the reason
// the system's, when it cannot be written.
bool write_output_file(const std::filesystem::path& path, std::string_view bytes,
                       std::ostream* notes, std::string_view what = "file");

// Makes `folder` and its missing parents. Throws HostError "cannot make the
// folder FOLDER (reason)", the reason the system's.
void make_output_folder(const std::filesystem::path& folder);

// Makes `relative` inside `root` (made itself when missing), one folder at a
// time, refusing a symbolic link on the way: what lies inside an output
// folder is never followed out of it. Returns root / relative.
std::filesystem::path make_folder_inside(const std::filesystem::path& root,
                                         const std::filesystem::path& relative);

// Throws HostError naming the first folder between `root` and `file` that is
// a symbolic link; a file that does not lie under `root` (as written) is not
// looked at.
void refuse_links_inside(const std::filesystem::path& root, const std::filesystem::path& file);

}  // namespace kestrel::host
