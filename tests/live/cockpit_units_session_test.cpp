// The live session in cockpit units: the variables a page is sent read as the
// pilot reads them, an entry in those units sets what the radio reads, and a
// bad entry is refused and changes nothing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "host/live/live_session.h"
#include "kestrel/host_vocabulary.h"

namespace {

using namespace kestrel;
using namespace kestrel::host;
using namespace kestrel::host::live;
using nlohmann::json;

// COM1, the transponder and the radio altimeter.
constexpr const char* radio_panel =
    "[Window00]\n"
    "size_mm=700,400\n"
    "gauge00=Kestrel_Instr!Radio_COM1, 10, 10\n"
    "gauge01=Kestrel_Instr!Radio_Altimeter, 200, 10, 200\n";

class CockpitUnitsSession : public testing::Test {
protected:
    std::filesystem::path folder =
        std::filesystem::path(testing::TempDir()) /
        ("kestrel-units-" + std::to_string(getpid()) + "-" +
         std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::unique_ptr<LiveSession> session;

    void SetUp() override {
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "panel.cfg") << radio_panel;
        session = std::make_unique<LiveSession>(SessionOptions{
            .module = KESTREL_MODULE, .panel = (folder / "panel.cfg").string(), .audio = false});
        (void)session->cycle();
    }
    void TearDown() override {
        session.reset();
        std::filesystem::remove_all(folder);
    }
    std::vector<json> send(const json& message, std::string_view type) {
        std::vector<json> found;
        for (const Outgoing& out : session->handle(1, message.dump())) {
            if (out.kind != Outgoing::Kind::text) continue;
            json parsed = json::parse(out.data);
            if (parsed["type"] == type) found.push_back(parsed);
        }
        return found;
    }
    json variable(std::string_view name) {
        for (const Outgoing& out : session->welcome(1)) {
            if (out.kind != Outgoing::Kind::text) continue;
            const json parsed = json::parse(out.data);
            if (parsed["type"] != "variables") continue;
            for (const json& entry : parsed["list"])
                if (entry["name"] == name) return entry;
        }
        ADD_FAILURE() << "no variable " << name;
        return json::object();
    }
    double com1() { return session->host().variables().get(token::com1_frequency_bcd); }
};

TEST_F(CockpitUnitsSession, Com1ShowsMegahertzAndAnEntryTunesTheRadio) {
    session->host().variables().set(token::com1_frequency_bcd, 0x1830);
    json entry = variable("com1_frequency_bcd");
    EXPECT_EQ(entry["unit"], "bcd");
    EXPECT_EQ(entry["cockpit"]["unit"], "MHz");
    EXPECT_EQ(entry["cockpit"]["form"], "com");
    EXPECT_EQ(entry["shown"], "118.30");
    EXPECT_EQ(entry["value"], 0x1830);
    EXPECT_EQ(entry["min"], 118);
    EXPECT_NEAR(entry["max"].get<double>(), 136.975, 1e-9);

    EXPECT_TRUE(
        send({{"type", "set"}, {"token", "com1_frequency_bcd"}, {"shown", "121.5"}}, "error")
            .empty());
    EXPECT_EQ(com1(), 0x2150);
    (void)session->cycle();
    // The radio head reads it: its tooltip gives the frequency it tunes.
    const auto tip = session->host().tooltip("Radio_COM1", 65, 41);
    ASSERT_TRUE(tip);
    EXPECT_NE(tip->find("121.500 MHz"), std::string::npos) << *tip;
    EXPECT_EQ(variable("com1_frequency_bcd")["shown"], "121.50");
}

TEST_F(CockpitUnitsSession, BadEntriesAreRefusedAndChangeNothing) {
    session->host().variables().set(token::com1_frequency_bcd, 0x1830);
    const double height = session->host().variables().get(token::radio_height_metres);
    struct Bad {
        json token;
        json fields;  // the entry
    };
    const std::vector<Bad> cases = {
        {"com1_frequency_bcd", {{"shown", ""}}},
        {"com1_frequency_bcd", {{"shown", "1e400"}}},
        {"com1_frequency_bcd", {{"shown", "-"}}},
        {"com1_frequency_bcd", {{"shown", "118.3.0"}}},
        {"com1_frequency_bcd", {{"shown", "150"}}},
        {"com1_frequency_bcd", {{"shown", 121.5}}},
        {"com1_frequency_bcd", {{"shown", std::string(20000, '1')}}},
        {"com1_frequency_bcd", {{"host", ""}}},
        {"com1_frequency_bcd", {{"host", "1e400"}}},
        {"com1_frequency_bcd", {{"host", "nan"}}},
        {token::radio_height_metres, {{"shown", ""}}},
        {token::radio_height_metres, {{"shown", "abc"}}},
        {token::radio_height_metres, {{"host", " "}}},
    };
    for (const Bad& bad : cases) {
        json message = bad.fields;
        message["type"] = "set";
        message["token"] = bad.token;
        SCOPED_TRACE(message.dump().substr(0, 100));
        const auto errors = send(message, "error");
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_FALSE(errors[0]["message"].get<std::string>().empty());
    }
    EXPECT_EQ(com1(), 0x1830);
    EXPECT_EQ(session->host().variables().get(token::radio_height_metres), height);
}

TEST_F(CockpitUnitsSession, RadioHeightReadsFeetOnTheDialsScale) {
    EXPECT_TRUE(
        send({{"type", "set"}, {"token", token::radio_height_metres}, {"shown", "1000"}}, "error")
            .empty());
    EXPECT_NEAR(session->host().variables().get(token::radio_height_metres), 304.8, 1e-9);
    const json entry = variable("radio_height_metres");
    EXPECT_EQ(entry["cockpit"]["unit"], "ft");
    EXPECT_EQ(entry["shown"], "1000");
    // The dial reads to 2500 ft; its table parks the needle far above.
    EXPECT_EQ(entry["min"], 0);
    EXPECT_NEAR(entry["max"].get<double>(), 2500, 1e-6);
    // An entry in the host's unit is read as strictly.
    EXPECT_TRUE(
        send({{"type", "set"}, {"token", token::radio_height_metres}, {"host", "12.5"}}, "error")
            .empty());
    EXPECT_EQ(session->host().variables().get(token::radio_height_metres), 12.5);
}

}  // namespace
