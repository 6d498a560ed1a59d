// The serve command of kestrel-host: the live panel in a browser.
//
//   kestrel-host serve PANEL [--port N] [--simulate] [--open] [--module MODULE]
//                            [--address ADDR]
#pragma once

#include <string>
#include <vector>

namespace kestrel::host::live {

// Parses the arguments after "serve", loads the module and the panel, prints
// the page's address and serves it until interrupted (SIGINT or SIGTERM).
// Returns the exit status: 0 after an interruption, 2 for a usage error, a
// module or panel file that cannot be read, or a port that cannot be taken.
int run_serve(const std::vector<std::string>& arguments);

}  // namespace kestrel::host::live
