// The files of an output folder (sheet, run and demo --out): made or
// replaced in place, the replaced ones named, never written through a
// symbolic link, and a folder that cannot be made refused with the system's
// reason.
#include "host/core/output_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "host/core/host_error.h"

namespace {

namespace fs = std::filesystem;
using kestrel::host::HostError;

std::string read_all(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

class OutputFolder : public testing::Test {
protected:
    fs::path folder = fs::path(testing::TempDir()) /
                      ("kestrel_output_" + std::to_string(getpid()) + "_" +
                       std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::path inside = folder / "out";
    fs::path outside = folder / "elsewhere.txt";

    void SetUp() override {
        fs::remove_all(folder);
        fs::create_directories(inside);
        std::ofstream(outside) << "not to be touched";
    }
    void TearDown() override { fs::remove_all(folder); }
};

TEST_F(OutputFolder, AFileIsMadeOrReplacedAndNeverWrittenThroughALink) {
    struct Case {
        const char* what;
        std::function<void(const fs::path& file, const fs::path& outside)> lay;
        bool replaced;
        std::string refusal;  // the message's end, when refused
    };
    const Case cases[] = {
        {"nothing there", [](const fs::path&, const fs::path&) {}, false, ""},
        {"a file there",
         [](const fs::path& file, const fs::path&) {
             std::ofstream(file) << "an older and longer text";
         },
         true, ""},
        {"a link to a file outside",
         [](const fs::path& file, const fs::path& outside) { fs::create_symlink(outside, file); },
         false,
         ": is a symbolic link; an output file is never written through one (remove it, or "
         "choose another folder)"},
        {"a link to nothing",
         [](const fs::path& file, const fs::path& outside) {
             fs::create_symlink(outside.parent_path() / "made_through_the_link", file);
         },
         false,
         ": is a symbolic link; an output file is never written through one (remove it, or "
         "choose another folder)"},
        {"a folder", [](const fs::path& file, const fs::path&) { fs::create_directory(file); },
         false, ": cannot write the file (Is a directory)"},
        {"a pipe", [](const fs::path& file, const fs::path&) { ::mkfifo(file.c_str(), 0600); },
         false, ": cannot write the file (No such device or address)"},  // opened without waiting
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path file = inside / "picture.png";
        fs::remove_all(file);
        c.lay(file, outside);
        std::ostringstream notes;
        if (c.refusal.empty()) {
            EXPECT_EQ(kestrel::host::write_output_file(file, "new", &notes), c.replaced);
            EXPECT_EQ(read_all(file), "new");
            EXPECT_EQ(notes.str(), c.replaced ? "replaced " + file.string() + "\n" : "");
        } else {
            try {
                kestrel::host::write_output_file(file, "new", &notes);
                ADD_FAILURE() << "written";
            } catch (const HostError& error) {
                EXPECT_EQ(error.what(), file.string() + c.refusal);
            }
            EXPECT_EQ(notes.str(), "");
        }
        EXPECT_EQ(read_all(outside), "not to be touched");
        EXPECT_FALSE(fs::exists(folder / "made_through_the_link"));
    }
}

TEST_F(OutputFolder, AFolderInsideThatIsALinkIsNeverFollowed) {
    fs::create_symlink(folder, inside / "gauges");
    for (const bool making : {true, false}) {
        SCOPED_TRACE(making ? "making a folder inside" : "writing a file inside");
        try {
            if (making)
                kestrel::host::make_folder_inside(inside, fs::path("gauges") / "01_Airspeed");
            else
                kestrel::host::refuse_links_inside(inside, inside / "gauges" / "01.png");
            ADD_FAILURE() << "followed";
        } catch (const HostError& error) {
            EXPECT_EQ(error.what(), (inside / "gauges").string() +
                                        ": is a symbolic link; an output folder is never "
                                        "followed out of (remove it, or choose another folder)");
        }
        EXPECT_FALSE(fs::exists(folder / "01_Airspeed"));
    }
    // The folder given itself may be a link: the user chose it.
    EXPECT_EQ(kestrel::host::make_folder_inside(inside / "gauges" / "..", "pages"),
              inside / "gauges" / ".." / "pages");
    EXPECT_NO_THROW(
        kestrel::host::refuse_links_inside(inside / "gauges", inside / "gauges" / "a.png"));
}

TEST_F(OutputFolder, AFolderThatCannotBeMadeSaysWhy) {
    try {
        kestrel::host::make_output_folder(outside / "pictures");
        ADD_FAILURE() << "made";
    } catch (const HostError& error) {
        EXPECT_EQ(error.what(), "cannot make the folder " + (outside / "pictures").string() +
                                    " (Not a directory)");
    }
}

}  // namespace
