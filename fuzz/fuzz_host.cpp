#include "fuzz_host.h"

#include <dlfcn.h>

#include <memory>

#include "host/core/audio_capture.h"
#include "host/core/module_file.h"
#include "tests/hardening/panel_exercise.h"

namespace kestrel::fuzz {

void keep_module_loaded() {
    host::load_modules_in_place();
    // The static initialisers run on the first call alone; the handle is never closed here, which
    // keeps the module mapped after a host drops its own reference.
    static void* module = dlopen(KESTREL_MODULE, RTLD_NOW | RTLD_LOCAL);
    static std::unique_ptr<host::AudioCapture> audio = std::make_unique<host::AudioCapture>();
    require(module != nullptr, std::string("cannot load ") + KESTREL_MODULE);
}

void check_panel(host::Host& host) {
    for (const auto& gauge : host.instances())
        for (const std::string& fault : hardening::display_faults(*gauge)) require(false, fault);
    for (const std::string& fault : hardening::event_faults(host.take_events()))
        require(false, fault);
    require(host.stray_service_calls() == 0, "service calls outside the host's calls");
}

// Makes no require call itself, so run check_panel afterwards to catch what the clicks changed.
void exercise_panel(host::Host& host) {
    for (const auto& gauge : host.instances()) {
        hardening::click_every_area(host, *gauge);
        hardening::build_every_tooltip(host, *gauge);
    }
}

}  // namespace kestrel::fuzz
