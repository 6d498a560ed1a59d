// The module's two exported records.
#pragma once

#include "kestrel/gauge_interface.h"

#if defined(_WIN32)
#define KESTREL_EXPORT __declspec(dllexport)
#else
// Default visibility keeps the records exported even when the build hides symbols with
// -fvisibility=hidden.
#define KESTREL_EXPORT __attribute__((visibility("default")))
#endif

extern "C" {
KESTREL_EXPORT extern kestrel::ModuleLinkage Linkage;
KESTREL_EXPORT extern kestrel::ImportEntry ImportTable[2];
}
