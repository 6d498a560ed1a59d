// The click-to-picture benchmarks (bench/click_benchmarks.cpp) and the
// edit-to-picture one (bench/edit_benchmarks.cpp).
#pragma once

namespace kestrel::bench {

// Registers the ClickToPicture/* benchmarks (reported with no baseline).
void register_click_benchmarks();

// Registers EditToPicture/* (reported with no baseline).
void register_edit_benchmarks();

}  // namespace kestrel::bench
