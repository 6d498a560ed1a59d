// Editing a panel file as its author wrote it: gauges moved, resized, added,
// removed or given a new parameter text, and window keys set, each edit
// changing only the lines it is about. Everything else (comments, blank
// lines, the order of lines and sections, keys and sections the host does
// not use, line endings, the encoding) stays byte for byte. The live page's
// edit mode and `kestrel-host edit` both edit through this file.
//
// A gauge is named by its section and key as the file spells them, case
// ignored: "Window00/gauge01", "Vcockpit01/gauge00".
//
// The file's encoding is Windows-1252, or UTF-8 when it starts with a UTF-8
// byte-order mark; texts given to an edit are UTF-8 and are written in the
// file's encoding (a character Windows-1252 lacks is refused). Edited and
// new lines take the file's line ending (the first line's; "\r\n" for a file
// of one line without one).
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel::host {

// An edit that cannot be made: "FILE:LINE: what is wrong" (LINE 0 when no
// line of the file is concerned, and then "FILE: what is wrong").
class PanelEditError : public std::runtime_error {
public:
    PanelEditError(std::string file, int line, const std::string& message);
    const std::string& file() const { return file_; }
    int line() const { return line_; }

private:
    std::string file_;
    int line_;
};

struct PanelEdit {
    enum class Kind { move, resize, add, remove, parameters, window } kind = Kind::move;
    std::string gauge{};                   // move, resize, remove, parameters: "SECTION/KEY"
    std::string section{};                 // add, window
    std::string name{};                    // add: the gauge's name in the module; window: the key
    int x = 0, y = 0;                      // move, add
    std::optional<int> width{}, height{};  // resize (both), add (both or neither)
    std::string text{};  // parameters and add: the parameter text (UTF-8); window: the value
};

// The actions of `kestrel-host edit PANEL ACTION...`, read from its words:
//   move GAUGE X,Y
//   resize GAUGE W,H
//   add SECTION NAME X,Y[,W,H] [PARAMETERS]
//   remove GAUGE
//   parameters GAUGE TEXT
//   window SECTION KEY VALUE
// Throws PanelEditError (line 0, file "edit") naming the word that is wrong.
std::vector<PanelEdit> read_edits(std::span<const std::string> words);

// A panel file's bytes, kept as they are and edited a line at a time.
class PanelDocument {
public:
    PanelDocument() = default;
    // `file` names the document in diagnostics (the panel file's path).
    PanelDocument(std::string bytes, std::string file);
    // Reads the file under the host's rules for text files (text_file.h).
    // Throws HostError when it cannot be read.
    static PanelDocument read(const std::filesystem::path& path);

    const std::string& bytes() const { return bytes_; }
    const std::string& file() const { return file_; }
    bool utf8() const;                     // starts with the UTF-8 byte-order mark
    std::string_view line_ending() const;  // "\r\n" or "\n"

    // The gauge of a line of the file ("Window00/gauge01"), or none when the
    // line is not a gauge line (1-based, as diagnostics count lines).
    std::optional<std::string> gauge_at_line(int line) const;
    // The line (1-based) of a gauge named "SECTION/KEY", or none.
    std::optional<int> line_of(std::string_view gauge) const;

    // The document with `edits` applied in order; all or nothing: the first
    // edit that cannot be made throws PanelEditError with the line it
    // concerns (a gauge that is not there, a section that is not there, a
    // gauge the module's catalogue lacks, a size past the host's limit, a
    // number that is not one, a text the file's encoding cannot hold). An
    // added gauge goes after its section's last gauge line (after the section
    // header when it has none), keyed after the section's highest gauge
    // number; `added`, when not null, receives the name of each gauge added.
    // `known_gauge` says whether the module has a gauge of that name (every
    // name is taken when it is empty).
    PanelDocument applied(std::span<const PanelEdit> edits,
                          const std::function<bool(std::string_view)>& known_gauge = {},
                          std::vector<std::string>* added = nullptr) const;

private:
    std::string bytes_;
    std::string file_;
};

// The lines that differ between two versions of a file, as "LINE: TEXT" of
// the second (or "LINE: (gone)" past its end), at most `limit` of them.
std::vector<std::string> differing_lines(std::string_view was, std::string_view now,
                                         std::size_t limit = 20);

// Writes `bytes` in place of the panel file at `path`: to a temporary file
// beside the file's target (a symbolic link has its target written), given
// the file's mode, then renamed over it, so that a failed write leaves the
// file as it was. Throws HostError "PATH: cannot save the panel file
// (reason)", the reason the system's.
void save_panel_file(const std::filesystem::path& path, std::string_view bytes);

}  // namespace kestrel::host
