// One line on each gauge of the catalogue for the gauge reference's index:
// what the gauge is, as a panel author choosing one would ask.
#pragma once

#include <string_view>

namespace kestrel::host::sheet {

// The gauge's line; empty for a name the catalogue lacks.
std::string_view gauge_description(std::string_view gauge);

}  // namespace kestrel::host::sheet
