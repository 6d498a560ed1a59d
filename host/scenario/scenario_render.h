// The renderer's side of a scenario's 'render' line: every placed gauge drawn
// as the last update left it, into one PNG picture. After a 'panel' line the
// panel is drawn as kestrel-host render draws it (host/render/panel_drawing.h);
// otherwise:
//
// The gauges lie in placing order, left to right, each at the size of its
// pictures, with a gap of `gauge_gap` pixels between them and around the
// picture; a row that would grow wider than `row_width` pixels goes on below
// the tallest gauge of the row before (a gauge wider than that has a row of
// its own). The ground between them is a dark grey.
//
// render_placed_gauges draws each picture from nothing. render_service() is
// the service for a whole run: it keeps the module's pictures decoded, the
// fonts loaded and, after a 'panel' line, the panel's canvas and caches
// (render/panel_renderer.h), so that a picture costs what changed since the
// one before.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>

#include "host/core/host.h"
#include "host/scenario/scenario.h"

namespace kestrel::host {

inline constexpr int gauge_gap = 8;
inline constexpr int row_width = 1600;

// Each picture is written as host/core/output_file.h writes files: never
// through a symbolic link in its place.
//
// Throws HostError when a gauge has not been updated yet, names a bitmap the
// module lacks, or the file cannot be written.
void render_placed_gauges(Host& host, const RenderShot& shot);

// A render service for ScenarioServices::render that keeps what it can
// from one picture to the next; one for each run (each Host). Each file it
// replaces is named on `notes` ("replaced FILE") when not null, and a file
// under `output_folder` (ScenarioServices::output_folder) is refused when a
// folder between them is a symbolic link.
std::function<void(Host& host, const RenderShot& shot)> render_service(
    std::ostream* notes = nullptr, const std::string& output_folder = {});

}  // namespace kestrel::host
