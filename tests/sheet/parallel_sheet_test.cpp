// The gauge reference drawn on several threads at once writes what one
// thread writes: the same files, byte for byte, the same line printed, and
// the same first failure.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include "host/core/host_error.h"
#include "host/sheet/contact_sheet.h"

namespace {

namespace fs = std::filesystem;
using kestrel::host::sheet::SheetRequest;

fs::path scratch(const std::string& name) {
    return fs::path(testing::TempDir()) /
           ("kestrel_parallel_sheet_" + std::to_string(getpid()) + "_" + name);
}

// Every file under `folder` by its path inside it, with its bytes.
std::map<std::string, std::string> files_under(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream file(entry.path(), std::ios::binary);
        files[fs::relative(entry.path(), folder).string()] =
            std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    return files;
}

// What a run printed, with its folder's name taken out.
std::string without_folder(std::string text, const fs::path& folder) {
    const std::string name = folder.string();
    for (std::size_t at; (at = text.find(name)) != std::string::npos;)
        text.replace(at, name.size(), "DIR");
    return text;
}

int threads_to_use() { return static_cast<int>(std::max(4u, std::thread::hardware_concurrency())); }

struct SheetRun {
    int status = -1;
    std::string printed, notes, error;
};

SheetRun sheet(const fs::path& folder, int jobs, bool night) {
    SheetRun run;
    std::ostringstream out, errors;
    try {
        run.status = kestrel::host::sheet::run_sheet(
            SheetRequest{
                .out = folder.string(), .module = KESTREL_MODULE, .night = night, .jobs = jobs},
            out, errors);
    } catch (const kestrel::host::HostError& error) {
        run.error = without_folder(error.what(), folder);
    }
    run.printed = without_folder(out.str(), folder);
    run.notes = without_folder(errors.str(), folder);
    return run;
}

TEST(ParallelSheet, ManyThreadsWriteTheFilesOneThreadWrites) {
    const int jobs = threads_to_use();
    for (bool night : {false, true}) {
        SCOPED_TRACE(night ? "by night" : "by day");
        const fs::path one = scratch("one"), many = scratch("many");
        fs::remove_all(one);
        fs::remove_all(many);
        const SheetRun alone = sheet(one, 1, night);
        const SheetRun together = sheet(many, jobs, night);
        ASSERT_EQ(alone.status, 0) << alone.notes << alone.error;
        ASSERT_EQ(together.status, 0) << together.notes << together.error;
        EXPECT_EQ(together.printed, alone.printed);
        const auto expected = files_under(one), written = files_under(many);
        ASSERT_GT(expected.size(), 400u) << "a page and pictures for every gauge";
        for (const auto& [path, bytes] : expected) {
            auto found = written.find(path);
            if (found == written.end())
                ADD_FAILURE() << path << " was not written with " << jobs << " threads";
            else if (found->second != bytes)
                ADD_FAILURE() << path << " differs with " << jobs << " threads";
        }
        EXPECT_EQ(written.size(), expected.size());
        fs::remove_all(one);
        fs::remove_all(many);
    }
}

// Two gauges' pages cannot be written (a symbolic link stands in the way of
// each; the second gauge, a plain dial, is done sooner than the first, a
// radio clicked through its areas): every run stops at the first in
// catalogue order, however many threads drew the gauges after it, with the
// same error, the gauges before it written, no index and nothing printed.
TEST(ParallelSheet, TheFirstGaugeThatFailsIsToldWhateverTheThreads) {
    SheetRun first;
    for (int jobs : {1, threads_to_use()}) {
        SCOPED_TRACE(std::to_string(jobs) + " threads");
        const fs::path folder = scratch("failing");
        fs::remove_all(folder);
        fs::create_directories(folder / "gauges");
        for (const char* page : {"28_Radio_NAV2.html", "29_Airspeed.html"})
            fs::create_symlink(folder / "elsewhere.html", folder / "gauges" / page);
        const SheetRun run = sheet(folder, jobs, false);
        EXPECT_NE(run.error.find("DIR/gauges/28_Radio_NAV2.html"), std::string::npos) << run.error;
        EXPECT_TRUE(fs::exists(folder / "gauges" / "27_Radio_NAV1.html"));
        EXPECT_FALSE(fs::exists(folder / "index.html"));
        EXPECT_EQ(run.printed, "");
        if (jobs == 1)
            first = run;
        else
            EXPECT_EQ(run.error, first.error);
        EXPECT_FALSE(fs::exists(folder / "elsewhere.html"));
        fs::remove_all(folder);
    }
}

}  // namespace
