// Loading a gauge module file and finding its two exported records. The file
// is read once and checked (host/core/module_image.h) before the loader maps a
// private copy of it (an anonymous in-memory file on Linux, a temporary file
// on Windows), so that a module cut short, built for another machine, or
// rebuilt under a running host is refused or cannot reach the host, instead
// of faulting it. The checked bytes are kept for the process: a file loaded
// again, unchanged (the same file, size and times of change), is neither read
// nor checked again, and each load's private copy is written from them. Loads
// may run on several threads at once.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "kestrel/gauge_interface.h"

namespace kestrel::host {

class ModuleFile {
public:
    // Loads the file; throws HostError naming the file and the reason when
    // it cannot be loaded or is not a gauge module.
    explicit ModuleFile(const std::string& path);
    ~ModuleFile();
    ModuleFile(const ModuleFile&) = delete;
    ModuleFile& operator=(const ModuleFile&) = delete;

    const std::string& path() const { return path_; }
    ModuleLinkage& linkage() const { return *linkage_; }
    ImportEntry& services_entry() const { return *services_entry_; }
    // The handle a gauge receives at installation to find the module's resources.
    ExtraWord resource_handle() const { return reinterpret_cast<ExtraWord>(handle_); }

    // The gauge list in catalogue order.
    const std::vector<GaugeHeader*>& gauges() const { return gauges_; }
    GaugeHeader* find(std::string_view name) const;

private:
    std::string path_;
    void* handle_ = nullptr;
    ModuleLinkage* linkage_ = nullptr;
    ImportEntry* services_entry_ = nullptr;
    std::vector<GaugeHeader*> gauges_;
    std::function<void()> drop_copy_;  // after the library is unloaded
};

// From now on, modules are mapped where their file lies instead of from a
// private copy (the checks still run): for a program that loads one module
// file over and over and keeps it loaded meanwhile (the fuzz targets), so
// that the loader maps it once for the whole run.
void load_modules_in_place();

// The module built beside the running program, or else the one installed
// with it (KESTREL_INSTALLED_MODULE_FOLDER, relative to the program's folder);
// the path beside the program when there is neither.
std::string default_module_path();

}  // namespace kestrel::host
