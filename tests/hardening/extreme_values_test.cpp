// Every gauge of the catalogue on one panel, with each host value it reads set
// in turn to values no simulator should give (not a number, infinities, the
// ends of the double range, the edges of the 32-bit words) and to random
// ones: the panel is updated, every click area clicked and every tooltip
// built, and nothing it shows or sends may betray the value. The sanitizer
// build runs the same sweep and checks every read and write it makes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "host/core/host.h"
#include "panel_exercise.h"

namespace {

using namespace kestrel;
using namespace kestrel::host;
using namespace kestrel::hardening;

constexpr double not_a_number = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

constexpr double extremes[] = {not_a_number, infinity,     -infinity,   1e300, -1e300, 0,
                               -1,           2147483648.0, 4294967296.0};

// A host value the module reads: a token or a named simulation value.
using Variable = std::variant<std::int32_t, std::string>;

std::string variable_name(const Variable& variable) {
    if (const auto* token = std::get_if<std::int32_t>(&variable))
        return "token " + std::to_string(*token);
    return "\"" + std::get<std::string>(variable) + "\"";
}

void set(Host& host, const Variable& variable, double value) {
    if (const auto* token = std::get_if<std::int32_t>(&variable))
        host.variables().set(*token, value);
    else
        host.variables().set_named(std::get<std::string>(variable), value);
}

bool reads(const GaugeReads& reads, const Variable& variable) {
    if (const auto* token = std::get_if<std::int32_t>(&variable))
        return reads.tokens.count(*token) != 0;
    return reads.named.count(std::get<std::string>(variable)) != 0;
}

// Random values of every kind: any magnitude of either sign, whole numbers
// around the word edges, and raw bit patterns (which hold NaNs of every payload,
// denormals and infinities).
class RandomValues {
public:
    explicit RandomValues(std::uint32_t seed) : random_(seed) {}
    double next() {
        switch (pick(0, 3)) {
        case 0:
            return (pick(0, 1) ? -1 : 1) *
                   std::pow(10.0, std::uniform_real_distribution<double>(-6, 15)(random_));
        case 1:
            return static_cast<double>(pick(-5, 5)) + std::ldexp(1.0, pick(0, 64));
        case 2: {
            const std::uint64_t bits = std::uniform_int_distribution<std::uint64_t>()(random_);
            double value;
            static_assert(sizeof value == sizeof bits);
            std::memcpy(&value, &bits, sizeof value);
            return value;
        }
        default:
            return static_cast<double>(pick(-400, 40000));
        }
    }

private:
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    std::mt19937 random_;
};

class ExtremeHostValues : public testing::Test {
protected:
    void SetUp() override {
        Host host(KESTREL_MODULE);
        reads_ = learn_reads(host);
        std::set<std::int32_t> tokens;
        std::set<std::string> named;
        for (const auto& [gauge, read] : reads_) {
            tokens.insert(read.tokens.begin(), read.tokens.end());
            named.insert(read.named.begin(), read.named.end());
        }
        variables_.assign(tokens.begin(), tokens.end());
        variables_.insert(variables_.end(), named.begin(), named.end());
    }

    // A panel of every gauge, updated once with every host value at 0.
    static void place_everything(Host& host) {
        place_catalogue(host);
        host.update();
    }

    // Clicks and tooltips of the gauges that read `variable`, then the checks
    // of the whole panel. `what` names the values in a failure.
    void exercise(Host& host, const Variable* variable, const std::string& what) {
        host.update(2);
        for (const auto& gauge : host.instances()) {
            if (variable && !reads(reads_.at(gauge->header->name), *variable)) continue;
            click_every_area(host, *gauge);
            host.update();
            build_every_tooltip(host, *gauge);
        }
        host.update(2);
        for (const auto& gauge : host.instances())
            for (const std::string& fault : display_faults(*gauge)) note(what, fault);
        for (const std::string& fault : event_faults(host.take_events())) note(what, fault);
        if (host.stray_service_calls() != 0) note(what, "service calls outside the host's calls");
    }

    // Each fault is reported once, with the first value that brought it about.
    void note(const std::string& what, const std::string& fault) {
        auto [found, added] = faults_.try_emplace(fault, what, 0);
        ++found->second.second;
    }

    void TearDown() override {
        if (faults_.empty()) return;
        std::string list;
        int shown = 0;
        for (const auto& [fault, first] : faults_) {
            if (++shown > 100) break;
            list += "  " + fault + ", first with " + first.first + " (" +
                    std::to_string(first.second) + " times)\n";
        }
        ADD_FAILURE() << faults_.size() << " faults:\n" << list;
    }

    std::map<std::string, GaugeReads> reads_;
    std::vector<Variable> variables_;
    std::map<std::string, std::pair<std::string, int>> faults_;  // first value, count
};

TEST_F(ExtremeHostValues, TheGaugesReadTheHostValuesTheSweepSets) {
    // A sweep over nothing proves nothing: the panel reads dozens of tokens and
    // the carburettor temperature through calculator code.
    EXPECT_GT(variables_.size(), 50u);
    EXPECT_TRUE(reads_.at("Airspeed").tokens.size() >= 1);
    EXPECT_TRUE(reads_.at("Carb_Temperature").named.count("RECIP CARBURETOR TEMPERATURE:1"));
    EXPECT_TRUE(reads_.at("Directionnal_Gyro").tokens.count(855)) << "the heading knob's value";
}

// Twice for each value: with the panel as placed, then with every switch
// flipped by a pass of clicks over every gauge (the radio altimeter on, which
// its switch's installation turns off, the radios off), so that the values
// reach what the switches gate either way.
TEST_F(ExtremeHostValues, EachValueInTurnNeverUpsetsAGauge) {
    for (double value : extremes) {
        Host host(KESTREL_MODULE);
        place_everything(host);
        for (const char* panel : {"as placed", "switches flipped"}) {
            if (panel != std::string("as placed"))
                for (const auto& gauge : host.instances()) click_every_area(host, *gauge);
            for (const Variable& variable : variables_) {
                const std::string what =
                    variable_name(variable) + " = " + std::to_string(value) + ", " + panel;
                set(host, variable, value);
                exercise(host, &variable, what);
                set(host, variable, 0);
            }
        }
    }
}

TEST_F(ExtremeHostValues, EveryValueAtOnceNeverUpsetsAGauge) {
    for (double value : extremes) {
        Host host(KESTREL_MODULE);
        for (const Variable& variable : variables_) set(host, variable, value);
        place_everything(host);
        exercise(host, nullptr, "every host value = " + std::to_string(value));
    }
}

// A fixed seed, so that a failure is the same on every run.
TEST_F(ExtremeHostValues, RandomValuesNeverUpsetAGauge) {
    RandomValues random(20240917);
    for (int round = 0; round < 4; ++round) {
        Host host(KESTREL_MODULE);
        place_everything(host);
        for (const Variable& variable : variables_) {
            const double value = random.next();
            set(host, variable, value);
            exercise(host, &variable, variable_name(variable) + " = " + std::to_string(value));
        }
        for (const Variable& variable : variables_) set(host, variable, random.next());
        exercise(host, nullptr, "random values everywhere, round " + std::to_string(round));
    }
}

}  // namespace
