// Host variables: values by token, named simulation values, the lookup service
// the module refreshes its records through, and calculator code.
#include "host/core/variables.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/host.h"

namespace {

using namespace kestrel;
using namespace kestrel::host;

TEST(HostVariables, AnUnsetTokenReadsZero) {
    VariableStore store;
    EXPECT_EQ(store.get(10), 0.0);
    store.set(10, 4.5);
    EXPECT_EQ(store.get(10), 4.5);
    EXPECT_EQ(store.get(11), 0.0);
    store.clear();
    EXPECT_EQ(store.get(10), 0.0);
}

// Tokens of every range: the usual small ones, negative ones and ones far
// beyond the host's own, each its own value.
TEST(HostVariables, EveryTokenKeepsItsOwnValueUntilTheStoreIsCleared) {
    const std::int32_t tokens[] = {0, 10, 65535, 65536, -1, INT32_MIN, INT32_MAX};
    VariableStore store;
    for (std::int32_t token : tokens) {
        EXPECT_FALSE(store.has(token)) << token;
        EXPECT_EQ(store.get(token), 0.0) << token;
        EXPECT_EQ(store.find(token), nullptr) << "reading makes no slot: " << token;
    }
    double value = 1;
    for (std::int32_t token : tokens) store.set(token, value++);
    const VariableStore copy = store;
    const VariableStore::Slot* small = &store.slot(10);
    value = 1;
    for (std::int32_t token : tokens) {
        EXPECT_TRUE(store.has(token)) << token;
        EXPECT_EQ(store.get(token), value) << token;
        EXPECT_EQ(copy.get(token), value++) << token;
    }
    store.slot(12345);  // a slot asked for is not a value set
    EXPECT_FALSE(store.has(12345));
    store.clear();
    for (std::int32_t token : tokens) {
        EXPECT_FALSE(store.has(token)) << token;
        EXPECT_EQ(store.get(token), 0.0) << token;
        EXPECT_TRUE(copy.has(token)) << "the copy is its own: " << token;
    }
    EXPECT_EQ(&store.slot(10), small) << "a slot stays where it was";
    store.set(10, 3);
    EXPECT_EQ(small->value, 3);
}

TEST(HostVariables, NamedValuesIgnoreCaseAndSurroundingBlanks) {
    VariableStore store;
    store.set_named("General Eng RPM:1", 2400);
    EXPECT_EQ(store.get_named("GENERAL ENG RPM:1"), 2400);
    EXPECT_EQ(store.get_named("  general eng rpm : 1 "), 2400);
    EXPECT_EQ(store.get_named("GENERAL ENG RPM:2"), 0) << "another index is another value";
    EXPECT_EQ(store.get_named("GENERAL ENG RPM"), 0) << "the bare name is another value";
}

// Keys of the usual length are built without allocating; a name longer than
// that is read all the same.
TEST(HostVariables, NamedValuesOfAnyLengthAreOneKeyWhateverTheirBlanksAndCase) {
    VariableStore store;
    const std::string long_name(300, 'x');
    store.set_named(long_name + ":1", 7);
    EXPECT_EQ(store.get_named("  " + std::string(300, 'X') + " : 1 "), 7);
    store.set_named("recip carburetor temperature:1", -4);
    EXPECT_EQ(store.get_named(" RECIP CARBURETOR TEMPERATURE : 1"), -4);
    EXPECT_EQ(store.get_named(std::string(127, ' ') + "Recip Carburetor Temperature:1"), -4);
}

TEST(HostVariables, LookupFillsTheRecordFromItsToken) {
    Host host(KESTREL_FIXTURE_MODULE);
    host.variables().set(42, 7.25);
    HostVariable set{.token = 42, .current_value = -1};
    HostVariable unset{.token = 43, .current_value = -1};
    HostVariable none{.token = 0, .current_value = -1};
    host.on_lookup_var(&set);
    host.on_lookup_var(&unset);
    host.on_lookup_var(&none);
    EXPECT_EQ(set.current_value, 7.25);
    EXPECT_EQ(unset.current_value, 0.0);
    EXPECT_EQ(none.current_value, 0.0);
    EXPECT_EQ(set.token, 42) << "the token is the module's and stays";
}

// Every_Kind's needle 3 reads token 11 through the lookup service inside its
// callback, the way gauge code does.
TEST(HostVariables, GaugeCodeReadsTokensThroughTheLookupService) {
    Host host(KESTREL_FIXTURE_MODULE);
    GaugeInstance& gauge = host.place("Every_Kind");
    host.variables().set(11, 33);
    host.update();
    EXPECT_EQ(gauge.elements.at(2).value, 33);
    host.variables().set(11, -12.5);
    host.update();
    EXPECT_EQ(gauge.elements.at(2).value, -12.5);
    EXPECT_EQ(host.stray_service_calls(), 0);
}

struct CodeCase {
    const char* code;
    double expected;
};

TEST(CalculatorCode, ReadsNamedValuesAndNumbersAndGivesZeroForAnythingElse) {
    VariableStore store;
    store.set_named("GENERAL ENG RPM:1", 2400);
    store.set_named("PLANE ALTITUDE", 5500);
    store.set_named("SECOND VALUE:1", 7);
    const CodeCase cases[] = {
        {"(A:GENERAL ENG RPM:1,rpm)", 2400},
        {"(A:GENERAL ENG RPM:1,percent)", 2400},  // read in the unit it was set in
        {"(A:general eng rpm:1,rpm)", 2400},
        {"  (A:GENERAL ENG RPM:1,rpm)  ", 2400},
        {"(A:PLANE ALTITUDE,feet)", 5500},
        {"(A:GENERAL ENG RPM:2,rpm)", 0},  // index never set
        {"(A:NO SUCH VALUE:1,number)", 0},
        {"42", 42},
        {"-3.5", -3.5},
        {"", 0},
        {"(A:GENERAL ENG RPM:1,rpm", 0},  // unclosed
        {"A:GENERAL ENG RPM:1,rpm)", 0},
        {"(L:GENERAL ENG RPM:1,rpm)", 0},  // not a simulation value
        {"(A:GENERAL ENG RPM:1,rpm) 2 *", 0},
        {"(A:GENERAL ENG RPM:1,rpm) (A:SECOND VALUE:1,number)", 0},
        {"()", 0},
        {"(A:,rpm)", 0},
        {"4x", 0},
    };
    for (const CodeCase& code : cases) {
        SCOPED_TRACE(std::string("code \"") + code.code + "\"");
        EXPECT_EQ(evaluate_calculator_code(code.code, store), code.expected);
    }
}

TEST(CalculatorCode, TheServiceStoresTheResultInTheCallersNumber) {
    Host host(KESTREL_FIXTURE_MODULE);
    host.variables().set_named("GENERAL ENG RPM:1", 2400);
    double number = -1;
    host.on_execute_calculator_code("(A:GENERAL ENG RPM:1,rpm)", &number);
    EXPECT_EQ(number, 2400);
    host.on_execute_calculator_code("(A:NO SUCH VALUE:1,rpm)", &number);
    EXPECT_EQ(number, 0);
    host.on_execute_calculator_code("(A:GENERAL ENG RPM:1,rpm)", nullptr);  // must not crash
    host.on_execute_calculator_code(nullptr, &number);
}

}  // namespace

// The observer sees what the module reads: the element sources the host
// refreshes, the tokens gauge code looks up itself and the calculator codes.
TEST(ReadObserver, SeesEveryTokenAndCalculatorCodeTheModuleReads) {
    Host host(KESTREL_FIXTURE_MODULE);
    host.place("Every_Kind");
    std::set<std::int32_t> tokens;
    std::vector<std::string> codes;
    host.observe_reads(
        {.variable = [&](std::int32_t token) { tokens.insert(token); },
         .calculator_code = [&](std::string_view code) { codes.emplace_back(code); }});
    host.update();
    EXPECT_TRUE(tokens.count(10)) << "the dial's source, refreshed by the host";
    EXPECT_TRUE(tokens.count(11)) << "read by the marker's callback";
    EXPECT_TRUE(tokens.count(16)) << "read by the icon's callback";
    EXPECT_FALSE(tokens.count(0)) << "token 0 is none";
    double number = 0;
    host.on_execute_calculator_code("(A:GENERAL ENG RPM:1,rpm)", &number);
    EXPECT_EQ(codes, std::vector<std::string>{"(A:GENERAL ENG RPM:1,rpm)"});

    host.observe_reads({});
    tokens.clear();
    host.update();
    EXPECT_TRUE(tokens.empty()) << "an empty observer sees nothing";
}

TEST(CalculatorCode, NamesTheSimulationValueItReads) {
    struct NameCase {
        const char* code;
        std::optional<std::string_view> name;
    };
    const NameCase cases[] = {
        {"(A:RECIP CARBURETOR TEMPERATURE:1,celsius)", "RECIP CARBURETOR TEMPERATURE:1"},
        {" ( a:GENERAL ENG RPM , rpm ) ", "GENERAL ENG RPM "},
        {"(A:NO UNIT:2)", "NO UNIT:2"},
        {"42", std::nullopt},
        {"(L:LOCAL VALUE,number)", std::nullopt},
        {"(A:GENERAL ENG RPM:1,rpm) 2 *", std::nullopt},
        {"(A:ONE,rpm) (A:TWO,rpm)", std::nullopt},
    };
    for (const NameCase& code : cases) {
        SCOPED_TRACE(code.code);
        EXPECT_EQ(calculator_code_value_name(code.code), code.name);
    }
}
