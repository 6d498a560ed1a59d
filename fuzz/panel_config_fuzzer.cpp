// The panel configuration reader over any file: windows and gauge lines read
// with their diagnostics, then the panel placed into a host with the real
// module, updated and its window events applied.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "fuzz_host.h"
#include "host/panel_config.h"

using namespace kestrel;

namespace {

// A file may place the same gauge thousands of times; a few hundred tell
// as much.
constexpr std::size_t most_gauges = 300;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::keep_module_loaded();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream text(std::string(reinterpret_cast<const char*>(data), size));
    const host::PanelConfig config = host::parse_panel(text, "fuzz.cfg");
    std::size_t gauges = 0;
    for (const host::PanelWindowConfig& window : config.windows) gauges += window.gauges.size();
    for (const host::PanelDiagnostic& diagnostic : config.diagnostics)
        fuzz::require(diagnostic.line >= 0 && !diagnostic.message.empty(),
                      "a diagnostic names its line and says what is wrong");
    if (gauges > most_gauges) return -1;
    host::Host host(KESTREL_MODULE);
    host::PanelLayout panel = host::load_panel(config, host);
    host.update(2);
    panel.window_events.apply(host);
    for (std::size_t window = 0; window < panel.windows.size(); ++window)
        panel.window_visible(host, window);
    fuzz::check_panel(host);
    return 0;
}
