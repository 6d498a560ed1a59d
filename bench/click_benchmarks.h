// The click-to-picture benchmarks (bench/click_benchmarks.cpp).
#pragma once

namespace kestrel::bench {

// Registers the ClickToPicture/* benchmarks (reported with no baseline).
void register_click_benchmarks();

}  // namespace kestrel::bench
