// The gauge reference: every gauge of the catalogue studied alone on a
// freshly loaded module, at a few characteristic states, for a panel author
// to browse offline.
//
//   kestrel-host sheet [--out DIR] [--night] [--module MODULE] [--jobs N]
//
// DIR/index.html lists every gauge by family, with a line on what it is, its
// size and a thumbnail, linked to its page DIR/gauges/NN_NAME.html (NN its number in the
// catalogue): its states by day and by night, captioned, with their tooltips; its size; its
// parameter keys; the host variables it reads and the events it sends,
// learned from the module (gauge_facts.h); its click areas outlined; its
// failure keys; the scales of its needles and moving elements as SVG plots.
// DIR/NN_NAME.png holds its states side by side, captioned (by night with
// --night, which also makes the index's thumbnails the night ones).
//
// Each state is drawn from a fresh placement and checked against its caption
// (gauge_states.h); a caption that does not hold stops the sheet. The gauges
// are drawn on N threads at once (--jobs, the machine's cores unless given),
// one gauge a task; the files are the same, byte for byte, whatever N.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace kestrel::host::sheet {

struct SheetRequest {
    std::string out = "kestrel-sheet";
    std::string module;  // empty: the module built beside the program
    bool night = false;
    int jobs = 0;  // threads drawing gauges; 0: one a core of the machine
};

// Writes the reference and prints one line to `out` ("wrote 94 pages: open
// DIR/index.html": the gauges' pages and the index), and to `errors` one line
// with how many files of an earlier reference it replaced, if any; returns 0,
// or 1 after writing to `errors` which gauge and state a caption does not
// hold for, `out` left empty; throws HostError when it cannot go on (no
// module, a file not written).
int run_sheet(const SheetRequest& request, std::ostream& out, std::ostream& errors);
// The same, a failed caption told on standard error.
int run_sheet(const SheetRequest& request, std::ostream& out);

}  // namespace kestrel::host::sheet
