// kestrel-host sheet: the gauge reference.
#include <iostream>

#include "host/cli/commands.h"
#include "host/sheet/contact_sheet.h"

namespace kestrel::host::command_line {

int run_sheet(const Arguments& arguments) {
    sheet::SheetRequest request;
    request.out = arguments.value("--out").value_or(request.out);
    request.module = arguments.value("--module").value_or(request.module);
    request.night = arguments.has("--night");
    return sheet::run_sheet(request, std::cout);
}

}  // namespace kestrel::host::command_line
