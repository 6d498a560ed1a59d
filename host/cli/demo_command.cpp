// kestrel-host demo: the demonstration flight over the cockpit panel.
#include <iostream>

#include "host/cli/commands.h"
#include "host/demo/demo.h"

namespace kestrel::host::command_line {

int run_demo(const Arguments& arguments) {
    demo::DemoRequest request;
    request.out = arguments.value("--out").value_or(request.out);
    request.module = arguments.value("--module").value_or(request.module);
    return demo::run_demo(request, std::cout, std::cerr);
}

}  // namespace kestrel::host::command_line
