// A library for the loader tests, built several times (tests/windows/CMakeLists.txt):
// without Linkage, with Linkage but no ImportTable, with another module kind,
// and as a well-formed module with no gauges.
#include "module/linkage.h"

extern "C" {
#if defined(PROBE_LINKAGE_KIND)
kestrel::ModuleLinkage Linkage{.kind = PROBE_LINKAGE_KIND, .gauges = {nullptr}};
#endif
#if defined(PROBE_IMPORT_TABLE)
kestrel::ImportEntry ImportTable[2] = {{.identifier = kestrel::import_services_id}, {}};
#endif
}
