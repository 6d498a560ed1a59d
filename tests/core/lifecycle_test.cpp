// The service calls a gauge receives over its life: installation, one update
// call per cycle, removal, requests with any id, and removal of whatever is
// still placed when the host goes away. Service_Log sends 0x11000 + id for
// every service but 6, with value 1 when the extra word is non-zero.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "host/core/host.h"
#include "host/core/host_error.h"

namespace {

using namespace kestrel;
using namespace kestrel::host;

constexpr std::uint32_t logged(std::int32_t service_id) {
    return 0x11000 + static_cast<std::uint32_t>(service_id);
}

class HostLifecycle : public testing::Test {
protected:
    Host host{KESTREL_FIXTURE_MODULE};

    // Service_Log's string: the number of update calls its header received.
    std::string update_count() { return host.instance("Service_Log").elements.at(1).text; }
};

TEST_F(HostLifecycle, PlacingInstallsWithTheResourceHandleAsExtraWord) {
    host.place("Service_Log");
    EXPECT_EQ(host.events(),
              (std::vector<SentEvent>{{.id = logged(Service::install), .value = 1}}));
}

TEST_F(HostLifecycle, EachCycleCallsTheUpdateServiceOnceAndBeforeTheElements) {
    host.place("Service_Log");
    host.take_events();
    host.update();
    EXPECT_EQ(update_count(), "1");
    host.update(3);
    EXPECT_EQ(update_count(), "4");
    EXPECT_EQ(host.instance("Service_Log").updates, 4u);
    EXPECT_TRUE(host.take_events().empty()) << "the update service is not logged as an event";
}

TEST_F(HostLifecycle, RemovingSendsTheRemovalServiceAndForgetsTheInstance) {
    host.place("Service_Log");
    host.take_events();
    host.remove("Service_Log");
    std::vector<SentEvent> sent = host.take_events();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].id, logged(Service::remove));
    EXPECT_TRUE(host.instances().empty());
    host.update();
    EXPECT_TRUE(host.take_events().empty());
    EXPECT_THROW(host.remove("Service_Log"), HostError);
}

TEST_F(HostLifecycle, RequestsPassAnyServiceIdAlong) {
    host.place("Service_Log");
    const std::int32_t requested[] = {Service::reset_memory, Service::install, 99, 0, 1000};
    for (std::int32_t service_id : requested) {
        SCOPED_TRACE(service_id);
        host.take_events();
        host.request("Service_Log", service_id);
        std::vector<SentEvent> sent = host.take_events();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].id, logged(service_id));
    }
}

// Remove_Witness adds 1 to the int whose address its parameter text gives, so
// removals are counted even while the host is being destroyed.
std::string address_text(int& counter) {
    std::ostringstream text;
    text << std::hex << reinterpret_cast<std::uintptr_t>(&counter);
    return text.str();
}

TEST(HostTeardown, DestroyingTheHostRemovesEveryGaugeStillPlaced) {
    int removals = 0;
    {
        Host host(KESTREL_FIXTURE_MODULE);
        host.place("Remove_Witness", address_text(removals));
        host.place("Remove_Witness", address_text(removals));
        host.place("Remove_Witness", address_text(removals));
        host.remove("Remove_Witness#2");
        ASSERT_EQ(removals, 1);
        host.update();
        ASSERT_EQ(removals, 1) << "an update is not a removal";
    }
    EXPECT_EQ(removals, 3);
}

TEST(HostTeardown, DestroyingTheHostSendsTheRemovalServiceToEachInstance) {
    int first = 0, second = 0;
    {
        Host host(KESTREL_FIXTURE_MODULE);
        host.place("Remove_Witness", address_text(first));
        host.place("Remove_Witness", address_text(second));
    }
    EXPECT_EQ(first, 1) << "each instance is removed with its own parameter text bound";
    EXPECT_EQ(second, 1);
}

}  // namespace
