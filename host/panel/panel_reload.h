// Loading a changed panel file again into a host that already flies its
// previous version, in place: what the author did not change stays as it is.
//
// A gauge line is the same gauge when its window (by section name, case
// ignored), module, gauge and parameter text are the same as those of a
// gauge the previous version placed; where the lines moved within the file,
// and the gauge's position and size, do not count. Such a gauge stays
// installed, so everything the module keeps for it (a radio's power, a
// switch's cover, a countdown running) is kept, and it lies where its new
// line puts it, at the size that line gives: the layout holds a gauge's
// place and size, and everything drawn or clicked is worked out from the
// layout (the module is not told a gauge's size), so it draws and takes
// clicks as a gauge installed there afresh would. When several gauges of a
// window are the same, the lines that kept their exact place and size keep
// the gauge that lay there, and the others take the rest in file order.
// Every other line of the new file is installed afresh, and every gauge
// whose line is gone, or changed, is removed first. The host's variables,
// failures and events are not touched. The new layout lists the gauges in
// the new file's order, and the host updates them in that order, as if the
// new file had been loaded from the start.
//
// Windows are as the new file says (sizes, places, titles). A window with an
// identifier that the previous version did not have, or whose visible= line
// changed, is shown or hidden by its visible= line; any other keeps what the
// gauges and the author made of it.
//
// A malformed line is a diagnostic "FILE:LINE: what is wrong", exactly as
// load_panel gives it; the rest of the panel still loads (the gauge of that
// line, if the previous version placed one, is removed with its line).
#pragma once

#include <vector>

#include "host/core/host.h"
#include "host/panel/panel_file.h"
#include "host/panel/panel_placing.h"

namespace kestrel::host {

struct PanelReload {
    PanelLayout layout;
    std::vector<PanelDiagnostic> diagnostics;  // the layout's, by line
    int kept = 0;                              // gauges left installed, moved and resized ones too
    int moved = 0;                             // of those kept, the ones moved or resized
    int removed = 0;                           // gauges of lines gone or changed
    int placed = 0;                            // gauges of lines changed or new
};

// `previous` is the layout load_panel (or an earlier reload) made on `host`;
// its gauges must still be placed there.
PanelReload reload_panel(const PanelConfig& config, PanelLayout previous, Host& host);

}  // namespace kestrel::host
