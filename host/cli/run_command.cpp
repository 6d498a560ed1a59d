// kestrel-host run: scenario files, each on a freshly loaded module.
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "host/cli/commands.h"
#include "host/cli/file_kind.h"
#include "host/core/host.h"
#include "host/core/module_file.h"
#include "host/scenario/scenario.h"
#if !defined(_WIN32)
#include "host/scenario/scenario_render.h"
#endif

namespace kestrel::host::command_line {

int run_run(const Arguments& arguments) {
    std::optional<std::string> audio = arguments.value("--audio");
    std::optional<std::string> out = arguments.value("--out");
    const std::vector<std::string>& files = arguments.operands;
    for (const std::string& file : files)
        if (auto problem = panel_given_for_scenario(file)) throw UsageError(*problem);
    const std::string module = module_path(arguments);
    for (const std::string& file : files) {
        Host host(module);
        // The host's own mix: on Linux the gauges never open the machine's
        // sound device; on Windows they play on it too.
        host.capture_audio();
        // The last file's audio goes to the file as it is mixed.
        if (audio && &file == &files.back()) host.audio()->stream_to(*audio);
        ScenarioServices services;
        if (out) services.output_folder = *out;
#if !defined(_WIN32)
        // One canvas kept for the run; each picture it replaces in the
        // output folder named.
        services.render = render_service(out ? &std::cerr : nullptr, services.output_folder);
#endif
        if (!run_scenario_file(file, host, std::cerr, services)) return exit_failed;
        if (audio && &file == &files.back()) host.audio()->finish_stream();
        std::cout << file << ": ok" << std::endl;
    }
    return exit_ok;
}

}  // namespace kestrel::host::command_line
