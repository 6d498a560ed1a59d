// kestrel-host version: the host's version, then the module's version resource.
#include <iostream>

#include "host/cli/commands.h"
#include "host/core/module_file.h"
#include "host/core/module_version.h"

namespace kestrel::host::command_line {

std::string_view host_version() { return KESTREL_HOST_VERSION; }

// The host's version, then the version resource of the module.
int run_version(const Arguments& arguments) {
    std::cout << program_name << ' ' << host_version() << std::endl;
    ModuleFile module(module_path(arguments));
    auto found = module_version(module);
    if (!found) {
        std::cout << module.path() << ": no version resource" << std::endl;
        return exit_failed;
    }
    std::cout << module.path() << ": " << found->string("ProductName").value_or("(no product name)")
              << ' ' << found->string("ProductVersion").value_or("(no product version)")
              << " (file version " << dotted(found->file) << ", product version "
              << dotted(found->product) << ")" << std::endl;
    return exit_ok;
}

}  // namespace kestrel::host::command_line
