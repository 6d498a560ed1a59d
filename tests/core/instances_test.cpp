// Several instances of one gauge: their names, and the parameter text and
// string buffer each keeps although they share the gauge's static records.
// Params_Echo shows its parameter text (7 characters) and overwrites the first
// character with '*' at installation.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "host/core/host.h"
#include "host/core/host_error.h"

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

// What instance() finds after instances are placed, removed, placed again,
// put in another order and renamed: each name its own instance, a name no
// longer placed none.
TEST(HostInstances, EachNameFindsItsInstanceWhateverWasPlacedOrRemovedSince) {
    Host host(KESTREL_FIXTURE_MODULE);
    host.place("Params_Echo");
    GaugeInstance& second = host.place("Params_Echo");
    GaugeInstance& log = host.place("Service_Log");
    host.remove("Params_Echo");
    EXPECT_THROW(host.instance("Params_Echo"), HostError) << "removed";
    EXPECT_EQ(&host.instance("Params_Echo#2"), &second);
    GaugeInstance& again = host.place("Params_Echo");
    ASSERT_NE(again.name, second.name);
    EXPECT_EQ(&host.instance(again.name), &again);
    const std::vector<std::string> order = {"Service_Log", again.name};
    host.arrange(order);
    EXPECT_EQ(&host.instance("Service_Log"), &log);
    EXPECT_EQ(&host.instance("Params_Echo#2"), &second);
    log.name = "Renamed_Log";
    EXPECT_THROW(host.instance("Service_Log"), HostError) << "no longer its name";
    EXPECT_EQ(&host.instance("Renamed_Log"), &log);
    host.remove("Renamed_Log");
    EXPECT_THROW(host.instance("Renamed_Log"), HostError);
    for (const auto& gauge : host.instances())
        EXPECT_EQ(&host.instance(gauge->name), gauge.get()) << gauge->name;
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
