// Scaled pictures kept between runs (picture_store.h): a renderer made anew
// takes every pre-scaled picture from the store and draws the same canvas; a
// damaged, cut short or foreign entry is not used but scaled again and
// written over; the pictures of another source are not taken; and a folder
// that is not safely the user's is not used at all.
#include "host/render/picture_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "host/panel/panel_file.h"
#include "host/panel/panel_placing.h"
#include "host/render/panel_renderer.h"
#include "tests/render/pictures.h"

namespace {

using namespace kestrel;
using namespace kestrel::host;
using namespace kestrel::host::render;
using namespace kestrel::test;
namespace fs = std::filesystem;

// A folder of its own for each test, under the test scratch folder.
fs::path fresh_folder(const std::string& name) {
    const char* scratch = std::getenv("TEST_TMPDIR");
    const fs::path folder = fs::path(scratch ? scratch : testing::TempDir()) /
                            ("kestrel_picture_store_" + std::to_string(getpid())) / name;
    fs::remove_all(folder);
    return folder;
}

std::vector<fs::path> entries(const fs::path& folder) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder)) found.push_back(entry.path());
    std::sort(found.begin(), found.end());
    return found;
}

std::string bytes_of(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void write_bytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

bool same_pixels(const Image& a, const Image& b) {
    return a.width() == b.width() && a.height() == b.height() && a.pixels() == b.pixels();
}

TEST(PictureStore, ASecondRunOfTheCockpitScalesNothingAndDrawsTheSame) {
    const auto store = PictureStore::open(fresh_folder("cockpit"));
    ASSERT_TRUE(store);
    Host host(KESTREL_MODULE);
    PanelLayout panel = load_panel(read_panel_file(KESTREL_COCKPIT_PANEL), host);
    host.capture_audio();
    host.update();
    panel.window_events.apply(host);
    FontLibrary fonts;
    auto run = [&](PanelRenderer::FrameReport& report) {
        // As a new process does: the module's bitmaps decoded anew, no
        // picture kept in memory.
        ModuleBitmaps bitmaps(host.module().resource_handle(), host.module().path());
        PanelRenderer renderer(bitmaps, fonts, cache_budget_bytes, store.get());
        Image canvas = renderer.draw(host, panel);
        report = renderer.last_frame();
        return canvas;
    };
    PanelRenderer::FrameReport first, second;
    const Image drawn = run(first);
    const Image again = run(second);
    EXPECT_GT(first.pictures_scaled, 50u);
    EXPECT_EQ(first.pictures_read, 0u);
    EXPECT_EQ(second.pictures_scaled, 0u) << "the second run scales nothing";
    EXPECT_EQ(second.pictures_read, first.pictures_scaled);
    EXPECT_TRUE(same_pixels(drawn, again)) << "the second run draws the canvas byte for byte";
    EXPECT_EQ(entries(store->folder()).size(), first.pictures_scaled);
}

// The fixture's gauge placed at three quarters of its size: its pictures are
// pre-scaled.
class StoredFixture : public testing::Test {
protected:
    Host host{KESTREL_FIXTURE_MODULE};
    MemoryBitmaps pictures = every_kind_pictures();
    FontLibrary fonts;
    PanelLayout panel;
    fs::path folder;
    std::unique_ptr<PictureStore> store;

    void SetUp() override {
        std::istringstream text("[Window00]\ngauge00=Kestrel_Fixture!Every_Kind, 0, 0, 150\n");
        panel = load_panel(parse_panel(text, "test.cfg"), host);
        host.variables().set(14, 0);
        host.update();
        pictures.set_checksum(0x1234);
        folder = fresh_folder(testing::UnitTest::GetInstance()->current_test_info()->name());
        store = PictureStore::open(folder);
        ASSERT_TRUE(store);
    }
    struct Run {
        Image canvas;
        PanelRenderer::FrameReport report;
    };
    Run run() {
        PanelRenderer renderer(pictures, fonts, cache_budget_bytes, store.get());
        Image canvas = renderer.draw(host, panel);
        return {std::move(canvas), renderer.last_frame()};
    }
};

TEST_F(StoredFixture, ADamagedEntryIsScaledAgainAndWrittenOver) {
    const Run first = run();
    ASSERT_GT(first.report.pictures_scaled, 1u);
    const std::vector<fs::path> kept = entries(folder);
    ASSERT_EQ(kept.size(), first.report.pictures_scaled);
    const fs::path victim = kept.front();
    const std::string whole = bytes_of(victim);
    const std::string other = bytes_of(kept.back());
    struct Damage {
        const char* what;
        std::function<std::string(std::string)> change;
    };
    const Damage damages[] = {
        {"cut short by a byte", [](std::string b) { return b.substr(0, b.size() - 1); }},
        {"cut short to its header", [](std::string b) { return b.substr(0, 60); }},
        {"empty", [](std::string) { return std::string(); }},
        {"a byte longer", [](std::string b) { return b + '\0'; }},
        {"a pixel's byte flipped",
         [](std::string b) {
             b[b.size() - 5] ^= 0x10;
             return b;
         }},
        {"the pixels' checksum flipped",
         [](std::string b) {
             b[100] ^= 0x01;
             return b;
         }},
        {"another bitmap's key (its id flipped)",
         [](std::string b) {
             b[24] ^= 0x01;
             return b;
         }},
        {"another version", [](std::string b) { return b[8] ^= 0x40, b; }},
        {"another build of the scaling",
         [](std::string b) {
             b[95] ^= 0x01;
             return b;
         }},
        {"the magic of something else", [](std::string b) { return b[0] = 'X', b; }},
        {"another entry's bytes", [&other](std::string) { return other; }},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.what);
        write_bytes(victim, damage.change(whole));
        const Run again = run();
        EXPECT_EQ(again.report.pictures_scaled, 1u) << "the damaged picture is scaled again";
        EXPECT_EQ(again.report.pictures_read, first.report.pictures_scaled - 1);
        EXPECT_TRUE(same_pixels(again.canvas, first.canvas));
        EXPECT_EQ(bytes_of(victim), whole) << "the entry is written over, whole";
        EXPECT_EQ(entries(folder).size(), kept.size()) << "no temporary file is left";
    }
    EXPECT_EQ(run().report.pictures_scaled, 0u);
}

TEST_F(StoredFixture, PicturesOfAnotherSourceAreNotTaken) {
    const Run first = run();
    pictures.set_checksum(0x1235);
    const Run other = run();
    EXPECT_EQ(other.report.pictures_read, 0u) << "another checksum takes nothing";
    EXPECT_EQ(other.report.pictures_scaled, first.report.pictures_scaled);
    EXPECT_EQ(entries(folder).size(), 2 * first.report.pictures_scaled);
    pictures.set_checksum(std::nullopt);
    const Run none = run();
    EXPECT_EQ(none.report.pictures_read, 0u) << "a source without a checksum keeps nothing";
    EXPECT_EQ(entries(folder).size(), 2 * first.report.pictures_scaled);
    pictures.set_checksum(0x1234);
    EXPECT_EQ(run().report.pictures_scaled, 0u);
}

TEST_F(StoredFixture, EntriesAreTheUsersAlone) {
    run();
    struct stat status {};
    ASSERT_EQ(stat(folder.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    for (const fs::path& entry : entries(folder)) {
        ASSERT_EQ(stat(entry.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0600u) << entry;
    }
}

TEST(PictureStoreFolder, OnlyAFolderThatIsSafelyTheUsersIsUsed) {
    const fs::path base = fresh_folder("folders");
    fs::create_directories(base / "good");
    struct Case {
        const char* what;
        std::function<fs::path()> make;
        bool used;
    };
    const Case cases[] = {
        {"a folder that is missing, with its parents", [&] { return base / "a" / "b" / "c"; },
         true},
        {"a folder of the user's", [&] { return base / "good"; }, true},
        {"a symbolic link to a good folder",
         [&] {
             fs::create_directory_symlink(base / "good", base / "link");
             return base / "link";
         },
         false},
        {"a folder others may write into",
         [&] {
             fs::create_directory(base / "open");
             chmod((base / "open").c_str(), 0777);
             return base / "open";
         },
         false},
        {"a file",
         [&] {
             write_bytes(base / "file", "x");
             return base / "file";
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path folder = c.make();
        EXPECT_EQ(PictureStore::open(folder) != nullptr, c.used);
    }
    struct stat status {};
    ASSERT_EQ(stat((base / "a").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u) << "the folders made are the user's alone";
    // Another user's folder: only root can make one.
    fs::create_directory(base / "theirs");
    if (chown((base / "theirs").c_str(), getuid() + 1, getgid()) != 0)
        GTEST_SKIP() << "no other user's folder can be made here";
    EXPECT_FALSE(PictureStore::open(base / "theirs")) << "another user's folder";
}

TEST(PictureStoreFolder, TheUsersFolderComesFromTheEnvironment) {
    struct Saved {
        const char* name;
        std::optional<std::string> value;
    };
    std::vector<Saved> saved;
    for (const char* name : {"XDG_CACHE_HOME", "HOME", "KESTREL_NO_CACHE"}) {
        const char* value = std::getenv(name);
        saved.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
    }
    struct Case {
        const char* xdg;  // null: not set
        const char* home;
        const char* off;
        std::optional<std::string> folder;
    };
    const Case cases[] = {
        {"/cache", "/home/u", nullptr, "/cache/kestrel-instruments"},
        {nullptr, "/home/u", nullptr, "/home/u/.cache/kestrel-instruments"},
        {"", "/home/u", nullptr, "/home/u/.cache/kestrel-instruments"},
        {"relative/cache", "/home/u", nullptr, "/home/u/.cache/kestrel-instruments"},
        {nullptr, nullptr, nullptr, std::nullopt},
        {nullptr, "relative", nullptr, std::nullopt},
        {"/cache", "/home/u", "1", std::nullopt},
        {"/cache", "/home/u", "0", "/cache/kestrel-instruments"},
        {"/cache", "/home/u", "", "/cache/kestrel-instruments"},
    };
    auto put = [](const char* name, const char* value) {
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("XDG_CACHE_HOME=") + (c.xdg ? c.xdg : "(none)") +
                     " HOME=" + (c.home ? c.home : "(none)") +
                     " KESTREL_NO_CACHE=" + (c.off ? c.off : "(none)"));
        put("XDG_CACHE_HOME", c.xdg);
        put("HOME", c.home);
        put("KESTREL_NO_CACHE", c.off);
        const std::optional<fs::path> folder = PictureStore::user_folder();
        EXPECT_EQ(folder.has_value(), c.folder.has_value());
        if (folder && c.folder) {
            EXPECT_EQ(folder->string(), *c.folder);
        }
    }
    for (const Saved& s : saved) put(s.name, s.value ? s.value->c_str() : nullptr);
}

TEST(PictureStoreFolder, TheTestsNeverWriteIntoTheUsersOwnCache) {
    // ctest sets XDG_CACHE_HOME into the build tree, with the scratch folder
    // (KESTREL_TEST_ENVIRONMENT).
    if (!std::getenv("TEST_TMPDIR")) GTEST_SKIP() << "not run by ctest";
    ASSERT_TRUE(PictureStore::user_folder());
    EXPECT_EQ(PictureStore::user_folder()->string().rfind(KESTREL_BUILD_DIR, 0), 0u)
        << PictureStore::user_folder()->string();
}

}  // namespace
