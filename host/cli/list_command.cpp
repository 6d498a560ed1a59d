// kestrel-host list: the gauges of a module, one line each.
#include <iostream>

#include "host/cli/commands.h"
#include "host/core/host.h"
#include "host/core/module_file.h"

namespace kestrel::host::command_line {

int run_list(const Arguments& arguments) {
    if (!arguments.operands.empty() && arguments.has("--module"))
        throw UsageError("'list' takes one module: MODULE or --module MODULE, not both");
    Host host(arguments.operands.empty() ? module_path(arguments) : arguments.operands[0]);
    int number = 0;
    for (const kestrel::GaugeHeader* gauge : host.module().gauges()) {
        std::cout << ++number << ' ' << (gauge->name ? gauge->name : "(unnamed)") << ' '
                  << gauge->default_width_mm << ' ' << (gauge->callback ? "yes" : "no") << '\n';
    }
    return exit_ok;
}

}  // namespace kestrel::host::command_line
