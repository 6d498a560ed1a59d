// The contact sheet: every gauge of the catalogue drawn alone, at a few
// characteristic host values, so that a reviewer can look at all the module's
// pictures at once.
//
//   kestrel-host sheet [--out DIR] [--night] [--module MODULE]
//
// For each gauge, one PNG (NN_NAME.png, NN its number in the catalogue) with
// its states side by side, each captioned, and index.html listing them all.
// Each gauge is placed on a freshly loaded module; its states follow one
// another on it (host values set, clicks made, update cycles run), so a state
// may build on the one before (the g-meter's memory, a switch cover opened).
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace kestrel::host::sheet {

struct SheetRequest {
    std::string out = "kestrel-sheet";
    std::string module;  // empty: the module built beside the program
    bool night = false;
};

// Draws the sheet, printing each file written to `out`; returns 0, or throws
// HostError.
int run_sheet(const SheetRequest& request, std::ostream& out);

}  // namespace kestrel::host::sheet
