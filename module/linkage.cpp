// The exported records: Linkage lists the catalogue, ImportTable receives the
// host's services.
#include "module/linkage.h"

#include "module/catalogue.h"

namespace {

// Every record is initialised statically; all further set-up happens in gauge
// callbacks.
void module_init() {}
void module_deinit() {}

}  // namespace

using namespace kestrel::gauges;

extern "C" {

kestrel::ModuleLinkage Linkage{
    .kind = kestrel::module_kind,
    .init = module_init,
    .deinit = module_deinit,
    .reserved = {0, 0},
    .version = kestrel::module_version,
    .gauges =
        {
            &map_toggle,           //   2
            &kneeboard_toggle,     //   3
            &atc_toggle,           //   4
            &take_off_placard_vc,  //  92
            &landing_placard_vc,   //  93
            nullptr,
        },
};

kestrel::ImportEntry ImportTable[2] = {
    {.identifier = kestrel::import_services_id, .services = nullptr},
    {.identifier = 0, .services = nullptr},
};
}
