// The check every fuzz target makes: a condition that must hold whatever the
// input, else the run ends and libFuzzer keeps the input as a finding.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace kestrel::fuzz {

inline void require(bool condition, const std::string& what) {
    if (condition) return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what.c_str());
    std::abort();
}

}  // namespace kestrel::fuzz
