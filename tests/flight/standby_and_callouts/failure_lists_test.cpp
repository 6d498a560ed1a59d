// The host's failure systems acting on the flight instruments of this group:
// each failure key reaches exactly the elements that list it, with its action.
#include <gtest/gtest.h>

#include <set>

#include "host/panel_host.h"

namespace {

using namespace kestrel;
using namespace kestrel::host;

TEST(FlightInstrumentFailures, EachKeyActsOnTheElementsThatListIt) {
    struct Case {
        const char* gauge;
        std::int32_t key;
        std::set<int> elements;  // the elements the failure reaches
        std::int32_t action;
    };
    const Case cases[] = {
        {"Bendix_DME", 21, {2, 3, 4, 5, 6, 7}, FailureAction::hide},
        {"Accelerometer", 20, {2, 3, 4}, FailureAction::zero},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.gauge << ", key " << c.key);
        Host host(KESTREL_MODULE);
        host.place(c.gauge);
        host.variables().set(355, 1);  // the DME knob shows a picture
        host.set_failure(c.key, true);
        host.update();
        const std::vector<ElementDisplay>& shown = host.instance(c.gauge).elements;
        for (std::size_t i = 0; i < shown.size(); ++i) {
            const int element = static_cast<int>(i) + 1;
            const bool reached = c.elements.count(element) != 0;
            EXPECT_EQ(shown[i].failure_action, reached ? c.action : FailureAction::none)
                << "element " << element;
            EXPECT_EQ(shown[i].hidden, reached && c.action == FailureAction::hide)
                << "element " << element;
        }
    }
}

}  // namespace
