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
// file's encoding (a character Windows-1252 lacks is refused). New lines
// take the file's line ending (the first line's; "\r\n" for a file of one
// line without one); an edited line keeps its own, and a file without a final
// line ending stays without one.
//
// How an edited line is written, so that what the author wrote stays where
// the edit is not about it:
//   - A gauge line keeps its key and its module as spelled, and each of its
//     fields (MODULE!GAUGE, X, Y, W, H and the parameter text) as written,
//     blanks around it included, but for the fields the edit sets: move sets
//     X and Y, resize W and H, parameters the text. A field the line lacks
//     is added as ", VALUE" after the last one it has, a comment that ended
//     the line staying at its end:
//       gauge03=Kestrel_Instr!Clock, 10,20 // left
//       resize 80,80:  gauge03=Kestrel_Instr!Clock, 10,20, 80, 80 // left
//     A missing W and H stay missing when only the position changes; a
//     parameter text given to a line without one comes after empty W and H
//     fields where the line has none (", , , TEXT"), and a comment that ended
//     that line goes to a line of its own just above it, since everything
//     after the fifth comma is the parameter text. An empty text removes the
//     parameter text and its comma; the W and H fields stay as they were
//     written (blanks at the line's end go with the text).
//   - An added gauge is gaugeNN=Kestrel_Instr!NAME, X, Y[, W, H][, PARAMETERS]
//     (", , , PARAMETERS" without a size), NN the section's highest gauge
//     number plus one, two digits at least.
//   - A window key's line keeps its key as spelled, the blanks around its
//     value and a comment after it; a new one is KEY=VALUE. The window's
//     title is its line WindowNN=TITLE in [Window Titles] (a panel without
//     that section is refused a title: adding it would leave every window
//     it does not list uncreated by the simulator).
// Numbers are written as plain decimals. Texts are taken without the blanks
// around them, as the reader reads them.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kestrel::host {

// An edit that cannot be made: "FILE:LINE: what is wrong" (LINE 0 when no
// line of the file is concerned, and then "FILE: what is wrong").
class PanelEditError : public std::runtime_error {
public:
    PanelEditError(std::string file, int line, const std::string& message);
    const std::string& file() const { return file_; }
    int line() const { return line_; }
    // What is wrong, without the file and the line.
    const std::string& message() const { return message_; }

private:
    std::string file_;
    int line_;
    std::string message_;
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
// X,Y and W,H are whole numbers (their range is applied()'s to check). The
// PARAMETERS of add is the word after X,Y[,W,H] unless that word names an
// action; TEXT and VALUE may be empty words ("").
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
    // The key lines of a section (the one the reader reads, when given
    // twice), in file order: each key as spelled and its value as written,
    // without a comment after it and the blanks around it; gauge lines too. Empty for a section
    // that is not there.
    std::vector<std::pair<std::string, std::string>> keys_of(std::string_view section) const;
    // The line (1-based) of a gauge named "SECTION/KEY", or none.
    std::optional<int> line_of(std::string_view gauge) const;

    // The document with `edits` applied in order; all or nothing: the first
    // edit that cannot be made throws PanelEditError with the line it
    // concerns (a gauge that is not there, a section that is not there, a
    // gauge the module's catalogue lacks, a size past the host's limit, a
    // number that is not one, a text the file's encoding cannot hold). An
    // added gauge goes after its section's last gauge line (in a section that
    // has none, as said below), keyed after the section's highest gauge
    // number; `added`, when not null, receives the name of each gauge added.
    // `known_gauge` says whether the module has a gauge of that name (every
    // name is taken when it is empty).
    //
    // In full: a section with no gauge line takes the gauge after its last
    // line that is neither blank nor a comment (the header when it has
    // none), so that the blank line and the comment before the next header
    // stay there. A new window key goes after the key lines that follow the
    // section's header, before its first gauge line (right after the header
    // when a gauge line or nothing comes first); a new title after the last
    // title of a lower window number. An empty window VALUE removes every line of the key
    // in the section. Refused too, each with the line concerned (0 when the
    // panel has no such line): a gauge named other than SECTION/KEY, a
    // section that is not a window's or a texture's, a key an edit does not
    // set, a position outside 0 to 16384, a size outside 1 to 4096, an edit
    // of a gauge line the reader cannot read (remove it, or mend it by hand),
    // a text with a line break, a NUL or another control character (the tab
    // aside), a window value with a comment ("//" or ';') in it, and an edit
    // whose line the panel reader then reports as an error it did not report
    // before (the reader's message is given).
    PanelDocument applied(std::span<const PanelEdit> edits,
                          const std::function<bool(std::string_view)>& known_gauge = {},
                          std::vector<std::string>* added = nullptr) const;
    // applied() with the names of the module's gauges: a gauge added under a
    // name that is not one of them is refused naming the nearest ("did you
    // mean 'Airspeed'?"). An empty list takes every name.
    PanelDocument applied_with_catalogue(std::span<const PanelEdit> edits,
                                         std::span<const std::string> catalogue,
                                         std::vector<std::string>* added = nullptr) const;

private:
    std::string bytes_;
    std::string file_;
};

// The lines that differ between two versions of a file, as "LINE: TEXT" of
// the second (or "LINE: (gone)" past its end), at most `limit` of them.
// Lines are compared by number, their endings included; TEXT is the line
// without its ending (nor the byte-order mark), control bytes and bytes that
// are not UTF-8 shown as \xNN.
std::vector<std::string> differing_lines(std::string_view was, std::string_view now,
                                         std::size_t limit = 20);

// Writes `bytes` in place of the panel file at `path`: to a temporary file
// beside the file's target (a symbolic link has its target written), given
// the file's mode, then renamed over it, so that a failed write leaves the
// file as it was. Throws HostError "PATH: cannot save the panel file
// (reason)", the reason the system's.
//
// The temporary file, ".NAME.edit-NUMBER" beside the target, is made anew
// (never one that is there), given the target's permission bits (not
// reduced by the umask), written, flushed to the disk and renamed over the
// target; on any failure it is removed. A path that is not there is made,
// with the umask's permissions; a path that names no regular file (a
// folder, a named pipe, a device) is refused.
void save_panel_file(const std::filesystem::path& path, std::string_view bytes);

}  // namespace kestrel::host
