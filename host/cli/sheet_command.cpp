// kestrel-host sheet: the gauge reference.
#include <cstdlib>
#include <iostream>

#include "host/cli/commands.h"
#include "host/cli/program.h"
#include "host/sheet/contact_sheet.h"

namespace kestrel::host::command_line {

int run_sheet(const Arguments& arguments) {
    sheet::SheetRequest request;
    request.out = arguments.value("--out").value_or(request.out);
    request.module = arguments.value("--module").value_or(request.module);
    request.night = arguments.has("--night");
    if (auto jobs = arguments.value("--jobs")) {
        char* end = nullptr;
        const long number = std::strtol(jobs->c_str(), &end, 10);
        if (jobs->empty() || *end != '\0' || number < 1 || number > 1024)
            throw UsageError("'--jobs' takes a number from 1 to 1024, not '" + *jobs + "'");
        request.jobs = static_cast<int>(number);
    }
    return sheet::run_sheet(request, std::cout);
}

}  // namespace kestrel::host::command_line
