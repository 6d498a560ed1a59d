#include "host/module_file.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <filesystem>

#include "host/host_error.h"

namespace kestrel::host {
namespace {

// Bounds on what a well-formed module declares; a list that runs past them is
// not a gauge module's.
constexpr std::size_t max_gauges = 1024;
constexpr std::size_t max_import_entries = 64;

}  // namespace

ModuleFile::ModuleFile(const std::string& path) : path_(path) {
    if (!std::filesystem::is_regular_file(path))
        throw HostError(path + ": no such module file");
    // An absolute path, so that dlopen never searches the library path instead.
    const std::string absolute = std::filesystem::absolute(path).string();
    handle_ = dlopen(absolute.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* reason = dlerror();
        throw HostError(path + ": cannot be loaded as a gauge module (" +
                        (reason ? reason : "unknown reason") + ")");
    }
    auto fail = [&](const std::string& why) {
        dlclose(handle_);
        handle_ = nullptr;
        throw HostError(path + ": not a gauge module: " + why);
    };
    linkage_ = static_cast<ModuleLinkage*>(dlsym(handle_, linkage_symbol));
    auto* imports = static_cast<ImportEntry*>(dlsym(handle_, import_table_symbol));
    if (!linkage_) fail("it exports no Linkage record");
    if (!imports) fail("it exports no ImportTable record");
    if (linkage_->kind != module_kind) fail("its Linkage has the wrong module kind");
    for (std::size_t i = 0; i < max_import_entries && imports[i].identifier != 0; ++i) {
        if (imports[i].identifier == import_services_id) {
            services_entry_ = &imports[i];
            break;
        }
    }
    if (!services_entry_) fail("its ImportTable has no entry for the host services");
    std::size_t count = 0;
    while (count < max_gauges && linkage_->gauges[count]) ++count;
    if (count == max_gauges) fail("its gauge list is not ended by a null pointer");
    for (std::size_t i = 0; i < count; ++i) {
        GaugeHeader* gauge = linkage_->gauges[i];
        if (!gauge->name) fail("gauge " + std::to_string(i + 1) + " has no name");
        gauges_.push_back(gauge);
    }
}

ModuleFile::~ModuleFile() {
    if (handle_) dlclose(handle_);
}

GaugeHeader* ModuleFile::find(std::string_view name) const {
    for (GaugeHeader* gauge : gauges_)
        if (name == gauge->name) return gauge;
    return nullptr;
}

std::string default_module_path() {
    char program[PATH_MAX] = {};
    ssize_t length = readlink("/proc/self/exe", program, sizeof program - 1);
    std::filesystem::path folder =
        length > 0 ? std::filesystem::path(std::string(program, static_cast<std::size_t>(length)))
                         .parent_path()
                   : std::filesystem::current_path();
    return (folder / "Kestrel_Instr.gau").string();
}

}  // namespace kestrel::host
