// Every gauge the module has falls into one of the families, and every
// family holds a gauge: a gauge added to the catalogue without a family, or
// a family left empty, shows here.
#include "host/core/gauge_families.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>

#include "host/core/host.h"

namespace {

using namespace kestrel::host;

TEST(GaugeFamilies, EveryGaugeOfTheModuleHasAFamilyAndNoFamilyIsEmpty) {
    Host host(KESTREL_MODULE);
    std::map<std::string_view, int> members;
    for (std::string_view family : gauge_families()) members[family] = 0;
    for (const auto* header : host.module().gauges()) {
        const std::string_view family = gauge_family(header->name);
        EXPECT_TRUE(members.contains(family)) << header->name << " is in no family";
        ++members[family];
    }
    for (const auto& [family, count] : members) EXPECT_GT(count, 0) << family << " is empty";
    EXPECT_EQ(gauge_family("No_Such_Gauge"), "Other");
}

}  // namespace
