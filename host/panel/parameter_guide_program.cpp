// kestrel-parameter-guide MODULE [PANEL]: the parameter texts of the module's
// gauges in words (parameter_guide.h), and those of the panel file's gauge
// lines, for the Windows release's read-me. A module or panel that cannot be
// read ends the program with status 1 and the reason, naming the file (and
// the panel's line).
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "host/core/module_file.h"
#include "host/panel/panel_file.h"
#include "host/panel/parameter_guide.h"

int main(int argc, char** argv) {
    using namespace kestrel::host;
    if (argc < 2 || argc > 3) {
        std::cerr << "usage: kestrel-parameter-guide MODULE [PANEL]\n";
        return 2;
    }
    try {
        const ModuleFile module(argv[1]);
        std::vector<std::string> gauges;
        for (const kestrel::GaugeHeader* gauge : module.gauges())
            if (gauge->name) gauges.emplace_back(gauge->name);
        std::optional<PanelConfig> panel;
        if (argc == 3) {
            panel = read_panel_file(argv[2]);
            if (!panel->diagnostics.empty()) {
                for (const PanelDiagnostic& d : panel->diagnostics) std::cerr << d.text() << '\n';
                return 1;
            }
        }
        std::string name = argv[1];
        name = name.substr(name.find_last_of("/\\") + 1);
        name = name.substr(0, name.rfind(".gau"));
        std::cout << parameter_guide(name, gauges, panel ? &*panel : nullptr);
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "kestrel-parameter-guide: " << e.what() << '\n';
        return 1;
    }
}
