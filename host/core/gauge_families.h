// The families the module's gauges fall into, for the lists that group them
// (the live page's palette): every gauge of the catalogue in one family.
#pragma once

#include <span>
#include <string_view>

namespace kestrel::host {

// The families, in the order a list shows them.
std::span<const std::string_view> gauge_families();

// The family of a gauge of the catalogue; "Other" for a name it lacks.
std::string_view gauge_family(std::string_view gauge);

}  // namespace kestrel::host
