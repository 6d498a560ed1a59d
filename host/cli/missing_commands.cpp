// The commands the Windows build has not: it has neither the renderer nor the
// web server. Each is refused as a usage error.
#include "host/cli/commands.h"

namespace kestrel::host::command_line {

int run_demo(const Arguments&) {
    throw UsageError("'demo' needs the renderer, which this build has not");
}

int run_render(const Arguments&) {
    throw UsageError("'render' needs the renderer, which this build has not");
}

int run_serve(const Arguments&) {
    throw UsageError("'serve' needs the renderer and the web server, which this build has not");
}

int run_sheet(const Arguments&) {
    throw UsageError("'sheet' needs the renderer, which this build has not");
}

}  // namespace kestrel::host::command_line
