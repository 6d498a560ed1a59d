// Several instances of one gauge: their names, and the parameter text and
// string buffer each keeps although they share the gauge's static records.
// Params_Echo shows its parameter text (7 characters) and overwrites the first
// character with '*' at installation.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "host/core/host.h"

namespace {

using namespace kestrel;
using namespace kestrel::host;

std::string echoed(const GaugeInstance& gauge) { return gauge.elements.at(1).text; }

TEST(HostInstances, FurtherInstancesAreNamedWithTheirNumber) {
    Host host(KESTREL_FIXTURE_MODULE);
    EXPECT_EQ(host.place("Params_Echo").name, "Params_Echo");
    EXPECT_EQ(host.place("Params_Echo").name, "Params_Echo#2");
    EXPECT_EQ(host.place("Service_Log").name, "Service_Log");
    EXPECT_EQ(host.place("Params_Echo").name, "Params_Echo#3");
    EXPECT_EQ(host.instance("Params_Echo#2").header, host.module().find("Params_Echo"));
}

TEST(HostInstances, ANameStaysUniqueAfterAnEarlierInstanceIsRemoved) {
    Host host(KESTREL_FIXTURE_MODULE);
    host.place("Params_Echo");
    host.place("Params_Echo");
    host.remove("Params_Echo");
    std::string third = host.place("Params_Echo").name;
    EXPECT_NE(third, "Params_Echo#2");
    std::vector<std::string> names;
    for (const auto& gauge : host.instances()) names.push_back(gauge->name);
    EXPECT_EQ(names.size(), 2u);
    EXPECT_NE(names[0], names[1]);
}

struct ParameterCase {
    const char* what;
    std::optional<std::string> parameters;
    const char* shown;
};

TEST(HostInstances, TheGaugeSeesThePlacingLinesParameterText) {
    const ParameterCase cases[] = {
        {"no parameter text: a null pointer", std::nullopt, "(none)"},
        {"empty parameter text: an empty string", "", ""},
        {"text the gauge marks at installation", "alpha", "*lpha"},
        {"text longer than the string shows", "abcdefghij", "*bcdefg"},
    };
    for (const ParameterCase& parameter : cases) {
        SCOPED_TRACE(parameter.what);
        Host host(KESTREL_FIXTURE_MODULE);
        GaugeInstance& echo = host.place("Params_Echo", parameter.parameters);
        host.update();
        EXPECT_EQ(echoed(echo), parameter.shown);
        EXPECT_EQ(echo.has_parameters, parameter.parameters.has_value());
    }
}

TEST(HostInstances, EachInstanceKeepsItsOwnParameterText) {
    Host host(KESTREL_FIXTURE_MODULE);
    GaugeInstance& first = host.place("Params_Echo", "alpha");
    GaugeInstance& second = host.place("Params_Echo", "bravo");
    GaugeInstance& bare = host.place("Params_Echo");
    EXPECT_STREQ(first.parameters.data(), "*lpha") << "the gauge writes into its own copy";
    EXPECT_STREQ(second.parameters.data(), "*ravo");
    host.update(2);
    EXPECT_EQ(echoed(first), "*lpha");
    EXPECT_EQ(echoed(second), "*ravo");
    EXPECT_EQ(echoed(bare), "(none)");
}

TEST(HostInstances, RemovingOneInstanceLeavesTheOthersTextAlone) {
    Host host(KESTREL_FIXTURE_MODULE);
    host.place("Params_Echo", "alpha");
    GaugeInstance& second = host.place("Params_Echo", "bravo");
    host.update();
    host.remove("Params_Echo");
    host.update();
    EXPECT_EQ(echoed(second), "*ravo");
    EXPECT_EQ(host.module().find("Params_Echo")->parameters, second.parameters.data());
}

}  // namespace
