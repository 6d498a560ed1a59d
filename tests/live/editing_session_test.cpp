// The live page's edit mode on the session's side (serve --edit): edits are
// placed at once and written only by a save, which keeps a copy of the file
// as it was and refuses when the file changed on disk; undo and redo walk
// the steps; without --edit nothing of it is taken.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "host/live/live_session.h"
#include "kestrel/host_vocabulary.h"

namespace {

using namespace kestrel::host;
using namespace kestrel::host::live;
using nlohmann::json;

// A panel as an author writes one: a comment, CRLF line endings, a key the
// host does not use, a gap in the gauge numbers.
constexpr const char* panel_text =
    "// trainer panel\r\n"
    "[Window00]\r\n"
    "size_mm=600,400\r\n"
    "my_own_key=1\r\n"
    "gauge00=Kestrel_Instr!Airspeed, 10, 10, 150\r\n"
    "gauge03=Kestrel_Instr!Taxi_Light_Switch, 200, 10\r\n"
    "gauge05=Kestrel_Instr!Registration, 10, 300, 150, , tF-KSTR\r\n"
    "\r\n"
    "; the end\r\n";

class Editing : public testing::Test {
protected:
    std::filesystem::path folder =
        std::filesystem::path(testing::TempDir()) /
        ("kestrel-editing-" + std::to_string(getpid()) + "-" +
         std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::path panel = folder / "panel.cfg";
    std::unique_ptr<LiveSession> session;

    void SetUp() override {
        std::filesystem::create_directories(folder);
        write(panel, panel_text);
        start(true);
    }
    void TearDown() override {
        session.reset();
        std::filesystem::remove_all(folder);
    }
    void start(bool edit) {
        session = std::make_unique<LiveSession>(SessionOptions{
            .module = KESTREL_MODULE, .panel = panel.string(), .audio = false, .edit = edit});
        (void)session->cycle();
        (void)session->welcome(1);
        (void)session->cycle();
    }
    static void write(const std::filesystem::path& path, const std::string& bytes) {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file << bytes;
    }
    static std::string read(const std::filesystem::path& path) {
        std::ifstream file(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << file.rdbuf();
        return bytes.str();
    }
    static std::vector<json> texts(const std::vector<Outgoing>& out, std::string_view type) {
        std::vector<json> found;
        for (const Outgoing& message : out) {
            if (message.kind != Outgoing::Kind::text) continue;
            json parsed = json::parse(message.data);
            if (parsed["type"] == type) found.push_back(parsed);
        }
        return found;
    }
    // The page's message, what it answered, then the next cycle's messages.
    std::vector<Outgoing> send(const json& message) {
        std::vector<Outgoing> out = session->handle(1, message.dump());
        for (Outgoing& more : session->cycle()) out.push_back(std::move(more));
        return out;
    }
    std::vector<Outgoing> edit(const json& actions) {
        return send({{"type", "edit"}, {"actions", actions}});
    }
    json gauge(const std::vector<Outgoing>& out, std::string_view key) {
        for (const json& layout : texts(out, "layout"))
            for (const json& entry : layout["gauges"])
                if (entry.value("key", "") == key) return entry;
        return nullptr;
    }
};

TEST_F(Editing, AMoveIsPlacedAtOnceKeepsTheGaugesStateAndIsSavedWithACopyOfTheFileAsItWas) {
    // The switch turned on before the move is still on after it.
    ASSERT_TRUE(session->host().click(session->layout().gauges[1].instance, 20, 20));
    (void)session->cycle();
    const double light = session->host().variables().get(kestrel::token::taxi_lights_switch);
    std::vector<Outgoing> out = edit(json::array({{"move", "Window00/gauge03", "250,40"}}));
    const json moved = gauge(out, "Window00/gauge03");
    ASSERT_FALSE(moved.is_null()) << "no layout with the moved gauge";
    EXPECT_EQ(moved["place"][0], 250);
    EXPECT_EQ(moved["place"][1], 40);
    ASSERT_EQ(texts(out, "edited").size(), 1u);
    EXPECT_EQ(texts(out, "edited")[0]["dirty"], true);
    EXPECT_EQ(texts(out, "edited")[0]["undo"], 1);
    EXPECT_EQ(read(panel), panel_text) << "an edit is not saved until Save";
    EXPECT_EQ(session->host().variables().get(kestrel::token::taxi_lights_switch), light);

    out = send({{"type", "save"}});
    ASSERT_EQ(texts(out, "saved").size(), 1u) << out.size();
    EXPECT_EQ(texts(out, "saved")[0]["backup"], "panel.cfg.bak");
    std::string expected = panel_text;
    expected.replace(expected.find("200, 10"), 7, "250, 40");
    EXPECT_EQ(read(panel), expected);
    EXPECT_EQ(read(folder / "panel.cfg.bak"), panel_text);

    // A second save keeps the copy of the file as it was before the first.
    (void)edit(json::array({{"move", "Window00/gauge00", "12,12"}}));
    (void)send({{"type", "save"}});
    EXPECT_EQ(read(folder / "panel.cfg.bak"), panel_text);
}

TEST_F(Editing, UndoAndRedoWalkTheStepsAndUndoingAllReturnsTheFilesBytes) {
    (void)edit(json::array({{"move", "Window00/gauge03", "250,40"}}));
    (void)edit(json::array({{"add", "Window00", "Clock", "300,200"}}));
    std::vector<Outgoing> out = send({{"type", "undo"}});
    EXPECT_TRUE(gauge(out, "Window00/gauge06").is_null()) << "the clock is still placed";
    EXPECT_FALSE(gauge(out, "Window00/gauge03").is_null());
    out = send({{"type", "redo"}});
    EXPECT_FALSE(gauge(out, "Window00/gauge06").is_null()) << "the clock is not back";
    (void)send({{"type", "undo"}});
    out = send({{"type", "undo"}});
    ASSERT_EQ(texts(out, "edited").size(), 1u);
    EXPECT_EQ(texts(out, "edited")[0]["dirty"], false);
    EXPECT_EQ(texts(out, "edited")[0]["redo"], 2);
    (void)send({{"type", "save"}});
    EXPECT_EQ(read(panel), panel_text);
}

TEST_F(Editing, ASaveIsRefusedWhenTheFileChangedOnDiskAndDiscardLoadsIt) {
    (void)edit(json::array({{"move", "Window00/gauge03", "250,40"}}));
    std::string theirs = panel_text;
    theirs.replace(theirs.find("my_own_key=1"), 12, "my_own_key=2");
    write(panel, theirs);
    session->check_panel_file();
    std::vector<Outgoing> out = send({{"type", "save"}});
    ASSERT_EQ(texts(out, "save_refused").size(), 1u);
    EXPECT_EQ(texts(out, "save_refused")[0]["lines"], json::array({"4: my_own_key=2"}));
    EXPECT_EQ(read(panel), theirs) << "a refused save wrote the file";
    EXPECT_FALSE(std::filesystem::exists(folder / "panel.cfg.bak"));

    out = send({{"type", "discard"}});
    ASSERT_EQ(texts(out, "edited").size(), 1u);
    EXPECT_EQ(texts(out, "edited")[0]["dirty"], false);
    EXPECT_EQ(gauge(out, "Window00/gauge03")["place"][0], 200);
}

TEST_F(Editing, ARefusedEditChangesNothingAndWithoutEditNothingIsTaken) {
    struct Case {
        const char* what;
        json message;
        const char* said;  // in the error
    };
    const Case cases[] = {
        {"a gauge the panel lacks",
         {{"type", "edit"}, {"actions", {{"move", "Window00/gauge09", "1,1"}}}},
         "gauge09"},
        {"a gauge the catalogue lacks",
         {{"type", "edit"}, {"actions", {{"add", "Window00", "Clok", "1,1"}}}},
         "Clok"},
        {"a size past the limit",
         {{"type", "edit"}, {"actions", {{"resize", "Window00/gauge00", "5000,10"}}}},
         "4096"},
        {"no words", {{"type", "edit"}, {"actions", {{"move"}}}}, "move"},
        {"words that are not texts", {{"type", "edit"}, {"actions", {{"move", 1, 2}}}}, "texts"},
        {"a second action refused",
         {{"type", "edit"},
          {"actions", {{"move", "Window00/gauge00", "5,5"}, {"remove", "Window01/gauge00"}}}},
         "Window01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Outgoing> out = send(c.message);
        ASSERT_EQ(texts(out, "error").size(), 1u);
        EXPECT_NE(texts(out, "error")[0]["message"].get<std::string>().find(c.said),
                  std::string::npos)
            << texts(out, "error")[0]["message"];
        EXPECT_TRUE(texts(out, "layout").empty()) << "the panel was placed again";
        out = send({{"type", "undo"}});
        EXPECT_EQ(texts(out, "edited").at(0)["undo"], 0);
    }
    (void)send({{"type", "save"}});
    EXPECT_EQ(read(panel), panel_text);

    start(false);
    for (const char* type : {"edit", "undo", "save", "catalogue"}) {
        std::vector<Outgoing> out =
            send({{"type", type}, {"actions", {{"move", "Window00/gauge00", "5,5"}}}});
        ASSERT_EQ(texts(out, "error").size(), 1u) << type;
        EXPECT_NE(texts(out, "error")[0]["message"].get<std::string>().find("--edit"),
                  std::string::npos);
    }
    EXPECT_EQ(read(panel), panel_text);
    EXPECT_FALSE(std::filesystem::exists(folder / "panel.cfg.bak"));
}

// The form's values are written as the module reads them, in the file's
// encoding; a value the key does not take is refused and changes nothing.
TEST_F(Editing, TheFormsParameterValuesAreWrittenAsTheGaugeReadsThem) {
    std::vector<Outgoing> out = send(
        {{"type", "parameter_values"},
         {"gauge", "Window00/gauge05"},
         {"values", json::array({json::array({"t", "F-\u00c9TE"}), json::array({"r", "200"})})}});
    ASSERT_TRUE(texts(out, "error").empty()) << texts(out, "error")[0]["message"];
    EXPECT_EQ(gauge(out, "Window00/gauge05")["parameters"], "tF-\u00c9TE r200");
    // and the form is filled with the values as the gauge reads them
    EXPECT_EQ(gauge(out, "Window00/gauge05")["values"],
              json::array({json::array({"t", "F-\u00c9TE"}), json::array({"r", "200"})}));
    out = send({{"type", "parameter_values"},
                {"gauge", "Window00/gauge05"},
                {"values", json::array({json::array({"r", "300"})})}});
    ASSERT_EQ(texts(out, "error").size(), 1u);
    EXPECT_NE(texts(out, "error")[0]["message"].get<std::string>().find("panel.cfg:7:"),
              std::string::npos)
        << texts(out, "error")[0]["message"];
    (void)send({{"type", "save"}});
    std::string expected = panel_text;
    expected.replace(expected.find("tF-KSTR"), 7, "tF-\xc9TE r200");
    EXPECT_EQ(read(panel), expected);
}

TEST_F(Editing, TheCatalogueListsEveryGaugeWithItsFamilyAndAThumbnail) {
    std::vector<Outgoing> out = session->handle(1, R"({"type":"catalogue"})");
    ASSERT_EQ(texts(out, "catalogue").size(), 1u);
    const json gauges = texts(out, "catalogue")[0]["gauges"];
    EXPECT_EQ(gauges.size(), session->host().module().gauges().size());
    int drawn = 0;
    for (const json& entry : gauges) {
        EXPECT_NE(entry["family"], "Other") << entry["name"];
        if (entry.contains("thumbnail")) {
            ++drawn;
            EXPECT_TRUE(entry["thumbnail"].get<std::string>().starts_with(
                "data:image/png;base64,iVBORw0KGgo"))
                << entry["name"];
        }
    }
    EXPECT_EQ(drawn, static_cast<int>(gauges.size()));
}

}  // namespace
