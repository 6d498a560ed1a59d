// The exported records: Linkage lists the catalogue, ImportTable receives the
// host's services.
#include "module/linkage.h"

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "module/catalogue.h"

namespace {

// Every record is initialised statically; all further set-up happens in gauge
// callbacks.
void module_init() {}
void module_deinit() {}

}  // namespace

using namespace kestrel::gauges;

// The catalogue in its order, ended by a null pointer: Linkage's gauge list.
#define KESTREL_LINKAGE_GAUGE(header) &header,
#define KESTREL_LINKAGE_MEMBER(family, index) &family[index],
#define KESTREL_GAUGE_LIST KESTREL_CATALOGUE(KESTREL_LINKAGE_GAUGE, KESTREL_LINKAGE_MEMBER) nullptr

extern "C" {

#if !defined(__clang__)

kestrel::ModuleLinkage Linkage{
    .kind = kestrel::module_kind,
    .init = module_init,
    .deinit = module_deinit,
    .reserved = {0, 0},
    .version = kestrel::module_version,
    .gauges = {KESTREL_GAUGE_LIST},
};

#else

// clang refuses to initialise a flexible array member (a GCC extension): the
// same bytes are laid out as a record of ModuleLinkage's fields and a gauge
// list of fixed length, under the exported name. Used by the clang build of
// the fuzz targets only.
constexpr kestrel::GaugeHeader* catalogue_list[] = {KESTREL_GAUGE_LIST};
struct LinkageLayout {
    std::uint32_t kind;
    void (*init)();
    void (*deinit)();
    std::uint32_t reserved[2];
    std::uint32_t version;
    kestrel::GaugeHeader* gauges[std::size(catalogue_list)];
};
static_assert(offsetof(LinkageLayout, gauges) == offsetof(kestrel::ModuleLinkage, gauges));
static_assert(offsetof(LinkageLayout, version) == offsetof(kestrel::ModuleLinkage, version));
static_assert(offsetof(LinkageLayout, init) == offsetof(kestrel::ModuleLinkage, init));

KESTREL_EXPORT LinkageLayout linkage_layout __asm__("Linkage") = {
    .kind = kestrel::module_kind,
    .init = module_init,
    .deinit = module_deinit,
    .reserved = {0, 0},
    .version = kestrel::module_version,
    .gauges = {KESTREL_GAUGE_LIST},
};

#endif

kestrel::ImportEntry ImportTable[2] = {
    {.identifier = kestrel::import_services_id, .services = nullptr},
    {.identifier = 0, .services = nullptr},
};
}
