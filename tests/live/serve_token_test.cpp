// kestrel-host serve keeps each panel's access token from one run to the
// next, in a private file of the user's state folder, and refuses a token
// file or folder that others could read or that is not what it should be.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// A port free now on the loopback address, for runs that must print one address.
int free_port() {
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t size = sizeof address;
    getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size);
    ::close(probe);
    return ntohs(address.sin_port);
}

struct Served {
    std::string address;  // the line's address, empty when none was printed
    std::string errors;   // what it said on stderr
};

std::string read_all(int descriptor) {
    std::string bytes;
    char buffer[4096];
    for (ssize_t n; (n = ::read(descriptor, buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, static_cast<std::size_t>(n));
    return bytes;
}

class ServeToken : public testing::Test {
protected:
    fs::path work = fs::path(testing::TempDir()) /
                    ("kestrel-token-" + std::to_string(getpid()) + "-" +
                     testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::path state = work / "state";
    fs::path folder = state / "kestrel-instruments";
    fs::path panel = work / "panel.cfg";
    int port = free_port();

    void SetUp() override {
        fs::create_directories(work);
        std::ofstream(panel) << "[Window00]\nsize_mm=200,200\n"
                                "gauge00=Kestrel_Instr!Taxi_Light_Switch, 10, 10, 45\n";
    }
    void TearDown() override { fs::remove_all(work); }

    // serve on `panel` until it prints its address, then stopped.
    Served serve(const fs::path& served, std::vector<std::string> options = {}) {
        std::vector<std::string> words = {KESTREL_HOST, "serve", served.string(), "--port",
                                          std::to_string(port)};
        words.insert(words.end(), options.begin(), options.end());
        std::vector<char*> arguments;
        for (std::string& word : words) arguments.push_back(word.data());
        arguments.push_back(nullptr);
        std::vector<std::string> settings = {"XDG_STATE_HOME=" + state.string(),
                                             "ALSOFT_DRIVERS=null"};
        for (char** entry = environ; *entry; ++entry)
            if (std::string_view(*entry).rfind("XDG_STATE_HOME=", 0) != 0)
                settings.emplace_back(*entry);
        std::vector<char*> environment;
        for (std::string& setting : settings) environment.push_back(setting.data());
        environment.push_back(nullptr);

        int out[2], err[2];
        EXPECT_EQ(pipe(out), 0);
        EXPECT_EQ(pipe(err), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_adddup2(&actions, err[1], 2);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        posix_spawn_file_actions_addclose(&actions, err[0]);
        pid_t child = 0;
        const int spawned = posix_spawn(&child, KESTREL_HOST, &actions, nullptr, arguments.data(),
                                        environment.data());
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        ::close(err[1]);
        Served run;
        if (spawned == 0) {
            std::string printed;
            char byte;
            while (printed.find('\n') == std::string::npos && ::read(out[0], &byte, 1) == 1)
                printed.push_back(byte);
            ::kill(child, SIGTERM);
            const auto colon = printed.find(": http://");
            if (colon != std::string::npos)
                run.address = printed.substr(colon + 2, printed.find('\n') - colon - 2);
            run.errors = read_all(err[0]);
            int status = 0;
            waitpid(child, &status, 0);
        }
        ::close(out[0]);
        ::close(err[0]);
        EXPECT_FALSE(run.address.empty()) << run.errors;
        return run;
    }

    // The one token file of the folder.
    fs::path token_file() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(folder)) found.push_back(entry.path());
        EXPECT_EQ(found.size(), 1u);
        return found.empty() ? fs::path() : found[0];
    }
    // What a kept token must be: a private regular file of the user's own in a
    // private folder of theirs, holding the address's token.
    void expect_kept(const std::string& address) {
        struct stat status {};
        ASSERT_EQ(lstat(folder.c_str(), &status), 0);
        EXPECT_TRUE(S_ISDIR(status.st_mode));
        EXPECT_EQ(status.st_mode & 0777, 0700u);
        EXPECT_EQ(status.st_uid, geteuid());
        const fs::path file = token_file();
        ASSERT_EQ(lstat(file.c_str(), &status), 0);
        EXPECT_TRUE(S_ISREG(status.st_mode));
        EXPECT_EQ(status.st_mode & 0777, 0600u);
        EXPECT_EQ(status.st_uid, geteuid());
        std::string text;
        std::getline(std::ifstream(file), text);
        EXPECT_EQ(address.substr(address.find("token=") + 6), text);
    }
};

TEST_F(ServeToken, ARestartOnThePanelPrintsTheSameAddressUntilANewToken) {
    const Served first = serve(panel);
    const Served second = serve(panel);
    EXPECT_EQ(first.address, second.address);
    expect_kept(first.address);
    EXPECT_EQ(second.errors.find("token="), std::string::npos);

    // Reached by another path, the panel keeps its address.
    const Served elsewhere = serve(work / "." / "panel.cfg");
    EXPECT_EQ(elsewhere.address, first.address);

    const Served renewed = serve(panel, {"--new-token"});
    EXPECT_NE(renewed.address, first.address);
    EXPECT_EQ(serve(panel).address, renewed.address);
    expect_kept(renewed.address);

    // Another panel has a token of its own.
    const fs::path other = work / "other.cfg";
    fs::copy_file(panel, other);
    EXPECT_NE(serve(other).address, renewed.address);
}

// Each fault planted in a kept token's file or folder: the next run refuses
// it, says so, and keeps a new token in a private file, which the run after
// it prints again.
TEST_F(ServeToken, ATokenFileOrFolderNotPrivateAndWellFormedIsReplaced) {
    struct Fault {
        const char* what;
        std::function<void(const fs::path& file)> plant;
        const char* said;  // in the note on stderr
    };
    const fs::path elsewhere = work / "elsewhere.token";
    std::vector<Fault> faults = {
        {"a file others may read", [](const fs::path& file) { chmod(file.c_str(), 0644); },
         "mode 0644"},
        {"a folder others may enter", [this](const fs::path&) { chmod(folder.c_str(), 0755); },
         "mode 0755"},
        {"a symbolic link to a private file",
         [&](const fs::path& file) {
             fs::copy_file(file, elsewhere, fs::copy_options::overwrite_existing);
             chmod(elsewhere.c_str(), 0600);
             fs::remove(file);
             fs::create_symlink(elsewhere, file);
         },
         "symbolic link"},
        {"a file that holds no token",
         [](const fs::path& file) { std::ofstream(file, std::ios::trunc) << "not a token\n"; },
         "does not hold one token"},
        {"a named pipe",
         [](const fs::path& file) {
             fs::remove(file);
             mkfifo(file.c_str(), 0600);
         },
         "not a regular file"},
    };
    if (geteuid() == 0)
        faults.push_back({"a file of another user",
                          [](const fs::path& file) { chown(file.c_str(), 65534, 65534); },
                          "another user"});
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.what);
        fs::remove_all(state);
        const Served before = serve(panel);
        fault.plant(token_file());
        const Served after = serve(panel);
        EXPECT_NE(after.address, before.address);
        EXPECT_NE(after.errors.find(fault.said), std::string::npos) << after.errors;
        EXPECT_EQ(after.errors.find(after.address.substr(after.address.find("token=") + 6)),
                  std::string::npos);
        expect_kept(after.address);
        EXPECT_EQ(serve(panel).address, after.address);
    }
    // The link's target was never written through.
    std::string text;
    std::getline(std::ifstream(elsewhere), text);
    EXPECT_EQ(text.size(), 32u);
}

}  // namespace
