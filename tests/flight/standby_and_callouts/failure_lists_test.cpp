// The host's failure systems acting on the flight instruments of this group:
// each failure key reaches exactly the elements that list it, with its action.
#include <gtest/gtest.h>

#include <map>

#include "host/core/host.h"
#include "kestrel/host_vocabulary.h"

namespace {

using namespace kestrel;
using namespace kestrel::host;

TEST(FlightInstrumentFailures, EachKeyActsOnTheElementsThatListIt) {
    struct Case {
        const char* gauge;
        std::int32_t key;
        std::map<int, std::int32_t> actions;  // element number: action; others are untouched
    };
    const Case cases[] = {
        {"Radio_Altimeter",
         failure_key::electrical_panel,
         {{3, FailureAction::zero}, {4, FailureAction::hide}}},
        {"Bendix_DME",
         failure_key::electrical_avionics,
         {{2, FailureAction::hide},
          {3, FailureAction::hide},
          {4, FailureAction::hide},
          {5, FailureAction::hide},
          {6, FailureAction::hide},
          {7, FailureAction::hide}}},
        {"Accelerometer",
         failure_key::electrical_panel,
         {{2, FailureAction::zero}, {3, FailureAction::zero}, {4, FailureAction::zero}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.gauge << ", key " << c.key);
        Host host(KESTREL_MODULE);
        host.place(c.gauge);
        host.variables().set(token::dme_source, 1);  // the DME knob shows a picture
        host.set_failure(c.key, true);
        host.update();
        const std::vector<ElementDisplay>& shown = host.instance(c.gauge).elements;
        for (std::size_t i = 0; i < shown.size(); ++i) {
            const int element = static_cast<int>(i) + 1;
            auto listed = c.actions.find(element);
            const std::int32_t action =
                listed == c.actions.end() ? FailureAction::none : listed->second;
            EXPECT_EQ(shown[i].failure_action, action) << "element " << element;
            EXPECT_EQ(shown[i].hidden, action == FailureAction::hide) << "element " << element;
        }
    }
}

}  // namespace
