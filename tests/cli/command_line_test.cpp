// kestrel-host's command line as a user meets it: the real program run with
// each case's words, its exit status and the first lines it writes checked.
// One table a reader: the program's top level, then each command's words.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "host/cli/commands.h"
#include "host/cli/manual.h"
#include "host/cli/program.h"
#include "host/cli/reader.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
namespace command_line = kestrel::host::command_line;

enum class Stream { out, err };

struct Case {
    std::vector<std::string> words;
    int exit;
    Stream stream;         // where the first line goes; the other stays empty
    std::string first;     // the first line written there
    std::string second{};  // the second line, when it matters
};

struct Written {
    int exit = -1;
    std::string out, err;
};

std::string read_file(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> all;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) all.push_back(line);
    return all;
}

const std::string scenarios = KESTREL_SCENARIOS_DIR;
const std::string fixture_module = KESTREL_FIXTURE_MODULE;
const std::string instr_module = KESTREL_MODULE;
const std::string scenario = scenarios + "/fixture/elements.scenario";

class CommandLine : public testing::Test {
protected:
    // One folder a test and a process: other builds may run the same test at once.
    fs::path folder = fs::path(testing::TempDir()) /
                      ("kestrel_cli_" + std::to_string(getpid()) + "_" +
                       std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));

    void SetUp() override {
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    std::string in_folder(const std::string& name) const { return (folder / name).string(); }

    Written run(const std::vector<std::string>& words) const {
        std::vector<std::string> all{KESTREL_HOST};
        all.insert(all.end(), words.begin(), words.end());
        return spawn(all);
    }

    // Any program, by its path, with its words; what it wrote and its exit status.
    Written spawn(std::vector<std::string> all) const {
        std::vector<char*> argv;
        for (std::string& word : all) argv.push_back(word.data());
        argv.push_back(nullptr);
        const std::string out_path = in_folder("stdout.txt"), err_path = in_folder("stderr.txt");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t child = 0;
        Written written;
        if (posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
            int status = 0;
            waitpid(child, &status, 0);
            written.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        written.out = read_file(out_path);
        written.err = read_file(err_path);
        return written;
    }

    void check(const std::vector<Case>& cases) const {
        for (const Case& c : cases) {
            std::string shown;
            for (const std::string& word : c.words) shown += " " + word;
            SCOPED_TRACE("kestrel-host" + shown);
            const Written written = run(c.words);
            EXPECT_EQ(written.exit, c.exit);
            const std::string& seen = c.stream == Stream::out ? written.out : written.err;
            const std::vector<std::string> seen_lines = lines(seen);
            ASSERT_FALSE(seen_lines.empty())
                << "nothing there; stdout: " << written.out << "; stderr: " << written.err;
            EXPECT_EQ(seen_lines[0], c.first);
            if (!c.second.empty()) {
                ASSERT_GE(seen_lines.size(), 2u);
                EXPECT_EQ(seen_lines[1], c.second);
            }
            // A wrong word: the problem and one line of hint, never the whole usage.
            if (c.exit == 2 && c.stream == Stream::err && c.first.starts_with("kestrel-host: ")) {
                EXPECT_EQ(seen_lines.size(), 2u) << seen;
                EXPECT_EQ(written.out, "");
            }
        }
    }
};

const std::string program_hint =
    "Usage: kestrel-host COMMAND [ARGUMENTS...]; see 'kestrel-host --help'";
const std::string run_hint =
    "Usage: kestrel-host run FILE... [options]; see 'kestrel-host run --help'";
const std::string render_hint =
    "Usage: kestrel-host render PANEL [options]; see 'kestrel-host render --help'";
const std::string sheet_hint =
    "Usage: kestrel-host sheet [options]; see 'kestrel-host sheet --help'";
const std::string demo_hint = "Usage: kestrel-host demo [options]; see 'kestrel-host demo --help'";
const std::string serve_hint =
    "Usage: kestrel-host serve PANEL [options]; see 'kestrel-host serve --help'";
const std::string edit_hint =
    "Usage: kestrel-host edit PANEL ACTION... [options]; see 'kestrel-host edit --help'";
const std::string version_hint =
    "Usage: kestrel-host version [options]; see 'kestrel-host version --help'";

TEST_F(CommandLine, TheFirstWordNamesACommandOrAsksForHelpOrTheVersion) {
    const std::string host_version = std::string("kestrel-host ") + KESTREL_VERSION;
    check({
        {{}, 2, Stream::err, "kestrel-host: no command given", program_hint},
        {{"--help"}, 0, Stream::out, "Usage:", "  kestrel-host demo [--out DIR] [--module MODULE]"},
        {{"-h"}, 0, Stream::out, "Usage:"},
        {{"help"}, 0, Stream::out, "Usage:"},
        {{"help", "run"},
         0,
         Stream::out,
         "Usage: kestrel-host run FILE... [--module MODULE] [--audio FILE.wav] [--out DIR]"},
        {{"help", "--version"}, 0, Stream::out, "Usage: kestrel-host version [--module MODULE]"},
        {{"help", "rnu"},
         2,
         Stream::err,
         "kestrel-host: unknown command 'rnu' (did you mean 'run'?)",
         program_hint},
        {{"help", "run", "list"},
         2,
         Stream::err,
         "kestrel-host: 'help' takes one command, not also 'list'"},
        {{"rnu", "x.scenario"},
         2,
         Stream::err,
         "kestrel-host: unknown command 'rnu' (did you mean 'run'?)",
         program_hint},
        {{"lst"}, 2, Stream::err, "kestrel-host: unknown command 'lst' (did you mean 'list'?)"},
        {{"rendr", "--help"},
         2,
         Stream::err,
         "kestrel-host: unknown command 'rendr' (did you mean 'render'?)"},
        {{"frobnicate"},
         2,
         Stream::err,
         "kestrel-host: unknown command 'frobnicate'",
         program_hint},
        {{"run\x1b[2J"}, 2, Stream::err, "kestrel-host: unknown command 'run\\x1b[2J'"},
        {{"--verison"},
         2,
         Stream::err,
         "kestrel-host: unknown option '--verison' (did you mean '--version'?)"},
        {{"--hlep"},
         2,
         Stream::err,
         "kestrel-host: unknown option '--hlep' (did you mean '--help'?)"},
        {{"--colour"}, 2, Stream::err, "kestrel-host: unknown option '--colour'"},
        {{"--version"}, 0, Stream::out, host_version},
        {{"-V"}, 0, Stream::out, host_version},
        {{"version"}, 0, Stream::out, host_version},
    });
}

TEST_F(CommandLine, VersionNamesTheModulesVersionResource) {
    const std::string host_version = std::string("kestrel-host ") + KESTREL_VERSION;
    const std::string resource = std::string("Kestrel Instruments ") + KESTREL_VERSION +
                                 " (file version " + KESTREL_VERSION + ".0, product version " +
                                 KESTREL_VERSION + ".0)";
    check({
        {{"--version", "--module", instr_module},
         0,
         Stream::out,
         host_version,
         instr_module + ": " + resource},
        {{"-V", "--module=" + instr_module},
         0,
         Stream::out,
         host_version,
         instr_module + ": " + resource},
        // The module beside the program is the real one.
        {{"version"}, 0, Stream::out, host_version},
        {{"version", "--module", fixture_module},
         1,
         Stream::out,
         host_version,
         fixture_module + ": no version resource"},
        {{"version", "--module"},
         2,
         Stream::err,
         "kestrel-host: '--module' needs a module file",
         version_hint},
        {{"-V", "extra"}, 2, Stream::err, "kestrel-host: 'version' takes no file, not 'extra'"},
        {{"version", "--modul=x.gau"},
         2,
         Stream::err,
         "kestrel-host: unknown option '--modul' (did you mean '--module'?)"},
        {{"version", "--help"}, 0, Stream::out, "Usage: kestrel-host version [--module MODULE]"},
    });
    const Written beside = run({"version"});
    ASSERT_EQ(lines(beside.out).size(), 2u);
    EXPECT_TRUE(lines(beside.out)[1].ends_with("Kestrel_Instr.gau: " + resource)) << beside.out;
}

TEST_F(CommandLine, RunTakesFilesAndItsOptionsEitherWay) {
    const std::string ok = scenario + ": ok";
    const std::string audio = in_folder("cockpit.WAV");
    const std::string misspelt = in_folder("misspelt.scenario");
    std::ofstream(misspelt) << "place Airsped\n";
    check({
        {{"run", misspelt},
         1,
         Stream::err,
         misspelt + ":1: the module has no gauge named 'Airsped' (did you mean 'Airspeed'?)"},
        {{"run"}, 2, Stream::err, "kestrel-host: 'run' needs at least one scenario file", run_hint},
        {{"run", scenario, "--module", fixture_module}, 0, Stream::out, ok},
        {{"run", scenario, "--module=" + fixture_module}, 0, Stream::out, ok},
        {{"run", "--module=" + fixture_module, "--audio=" + audio, scenario}, 0, Stream::out, ok},
        {{"run", scenario, "--out=" + in_folder("pictures"), "--module", fixture_module},
         0,
         Stream::out,
         ok},
        {{"run", scenario, "--module"},
         2,
         Stream::err,
         "kestrel-host: '--module' needs a module file",
         run_hint},
        {{"run", scenario, "--module="},
         2,
         Stream::err,
         "kestrel-host: '--module' needs a module file"},
        {{"run", scenario, "--modul", fixture_module},
         2,
         Stream::err,
         "kestrel-host: unknown option '--modul' (did you mean '--module'?)",
         run_hint},
        {{"run", scenario, "--audit", "a.wav"},
         2,
         Stream::err,
         "kestrel-host: unknown option '--audit' (did you mean '--audio'?)"},
        {{"run", scenario, "--audio=a.mp3"},
         2,
         Stream::err,
         "kestrel-host: --audio: the audio is written as WAVE; name it .wav",
         run_hint},
        {{"run", scenario, "--audio", "out/a.png"},
         2,
         Stream::err,
         "kestrel-host: --audio: the audio is written as WAVE; name it .wav"},
        {{"run", scenario, "--audio", "a.wav", "--audio=b.wav"},
         2,
         Stream::err,
         "kestrel-host: '--audio' is given twice"},
        {{"run", scenario, "--out="}, 2, Stream::err, "kestrel-host: '--out' needs a folder"},
        {{"run", scenario, "-x"}, 2, Stream::err, "kestrel-host: unknown option '-x'"},
        {{"run", scenario, "--out\r"},
         2,
         Stream::err,
         "kestrel-host: unknown option '--out\\x0d' (did you mean '--out'?)"},
        // After "--" every word is a file, even one that starts with a dash.
        {{"run", "--module", fixture_module, "--", "-missing.scenario"},
         1,
         Stream::err,
         "-missing.scenario: cannot open the scenario file (No such file or directory)"},
        {{"run", "--module", fixture_module, "--", "--help"},
         1,
         Stream::err,
         "--help: cannot open the scenario file (No such file or directory)"},
        {{"run", "--", "-h", "--module", fixture_module},
         1,
         Stream::err,
         "-h: cannot open the scenario file (No such file or directory)"},
        {{"run", "--help"},
         0,
         Stream::out,
         "Usage: kestrel-host run FILE... [--module MODULE] [--audio FILE.wav] [--out DIR]"},
        {{"run", scenario, "--colour", "-h"},
         0,
         Stream::out,
         "Usage: kestrel-host run FILE... [--module MODULE] [--audio FILE.wav] [--out DIR]"},
    });
    EXPECT_TRUE(fs::exists(audio));
}

// An output folder's files: the ones replaced named on stderr, one line each,
// and a symbolic link inside refused, naming it, with nothing written
// through it.
TEST_F(CommandLine, RunOutNamesWhatItReplacesAndFollowsNoLink) {
    const std::string pictures = in_folder("pictures");
    const std::string shots = in_folder("shots.scenario");
    std::ofstream(shots) << "place Airspeed\nupdate\nrender one.png\nrender more/two.png\n";
    const std::vector<std::string> words{"run", shots, "--out", pictures, "--module", instr_module};
    Written written = run(words);
    EXPECT_EQ(written.exit, 0);
    EXPECT_EQ(written.err, "");
    written = run(words);
    EXPECT_EQ(written.exit, 0);
    EXPECT_EQ(written.err,
              "replaced " + pictures + "/one.png\nreplaced " + pictures + "/more/two.png\n");

    const std::string elsewhere = in_folder("elsewhere");
    fs::create_directory(elsewhere);
    std::ofstream(elsewhere + "/one.png") << "not a picture of the run";
    struct Case {
        const char* what;
        std::string link, first;
    };
    const Case cases[] = {
        {"the picture a link", pictures + "/one.png",
         shots + ":3: " + pictures +
             "/one.png: is a symbolic link; an output file is never written through one "
             "(remove it, or choose another folder)"},
        {"a folder inside a link", pictures + "/more",
         shots + ":4: " + pictures +
             "/more: is a symbolic link; an output folder is never followed out of (remove "
             "it, or choose another folder)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(pictures);
        fs::create_directories(pictures + "/more");
        fs::remove_all(c.link);
        fs::create_symlink(elsewhere + (c.link.ends_with(".png") ? "/one.png" : ""), c.link);
        written = run(words);
        EXPECT_EQ(written.exit, 1);
        EXPECT_EQ(lines(written.err).at(0), c.first);
        EXPECT_EQ(read_file(elsewhere + "/one.png"), "not a picture of the run");
        EXPECT_FALSE(fs::exists(elsewhere + "/two.png"));
    }
    // A missing folder under a linked one is not made at the link's target.
    const std::string deeper = in_folder("deeper.scenario");
    std::ofstream(deeper) << "place Airspeed\nupdate\nrender more/deeper/three.png\n";
    written = run({"run", deeper, "--out", pictures, "--module", instr_module});
    EXPECT_EQ(written.exit, 1);
    EXPECT_FALSE(fs::exists(elsewhere + "/deeper"));
}

TEST_F(CommandLine, RenderTakesAPanelAPictureNameAndValues) {
    const std::string panel = in_folder("panel.cfg");
    std::ofstream(panel) << "[Window00]\nsize_mm=200,200\n"
                            "gauge00=Kestrel_Instr!Airspeed, 0, 0, 150\n";
    const std::string picture = in_folder("panel.png");
    const std::string drawn = picture + ": 200 x 200 pixels, 1 gauge";
    const std::string misspelt = in_folder("misspelt.cfg");
    std::ofstream(misspelt) << "[Window00]\nsize_mm=200,200\n"
                               "gauge00=Kestrel_Instr!Airsped, 0, 0, 150\n";
    check({
        {{"render", misspelt, "-o", picture},
         1,
         Stream::err,
         misspelt + ":3: the module has no gauge named 'Airsped' (did you mean 'Airspeed'?)"},
        {{"render"}, 2, Stream::err, "kestrel-host: 'render' needs a panel file", render_hint},
        {{"render", panel}, 2, Stream::err, "kestrel-host: 'render' needs '-o FILE.png'"},
        {{"render", panel, "-o", picture, "--module", instr_module}, 0, Stream::out, drawn},
        {{"render", panel, "-o=" + picture, "--module=" + instr_module}, 0, Stream::out, drawn},
        {{"render", panel, "--output=" + picture, "--set=indicated_airspeed_knots=120", "--night",
          "--show-areas"},
         0,
         Stream::out,
         drawn},
        {{"render", panel, "--output", in_folder("PANEL.PNG"), "--set", "61=120"},
         0,
         Stream::out,
         in_folder("PANEL.PNG") + ": 200 x 200 pixels, 1 gauge"},
        // --out, as every other command names what it writes.
        {{"render", panel, "--out", picture, "--module", instr_module}, 0, Stream::out, drawn},
        {{"render", panel, "--out=" + in_folder("out.jpg")},
         2,
         Stream::err,
         "kestrel-host: -o: the picture is written as PNG; name it .png"},
        {{"render", panel, "-o", picture, "--out", picture},
         2,
         Stream::err,
         "kestrel-host: '-o' is given twice"},
        // NAME=VALUE given as two words: the one word to write.
        {{"render", panel, "-o", picture, "--set", "indicated_airspeed_knots", "120"},
         2,
         Stream::err,
         "kestrel-host: '--set indicated_airspeed_knots 120' is two words: write "
         "'--set indicated_airspeed_knots=120'",
         render_hint},
        {{"render", panel, "--set=61", "-2.5", "-o", picture},
         2,
         Stream::err,
         "kestrel-host: '--set 61 -2.5' is two words: write '--set 61=-2.5'"},
        {{"render", panel, "-o", picture, "--set", "airspeed", "other.cfg"},
         2,
         Stream::err,
         "kestrel-host: 'render' takes one panel file, not also 'other.cfg'"},
        {{"render", panel, "-o", "x.jpg"},
         2,
         Stream::err,
         "kestrel-host: -o: the picture is written as PNG; name it .png",
         render_hint},
        {{"render", panel, "--output=x.jpg"},
         2,
         Stream::err,
         "kestrel-host: -o: the picture is written as PNG; name it .png"},
        {{"render", panel, "-o"}, 2, Stream::err, "kestrel-host: '-o' needs the PNG file to write"},
        {{"render", panel, "-o", picture, "--output", picture},
         2,
         Stream::err,
         "kestrel-host: '-o' is given twice"},
        {{"render", panel, "other.cfg", "-o", picture},
         2,
         Stream::err,
         "kestrel-host: 'render' takes one panel file, not also 'other.cfg'"},
        {{"render", panel, "-o", picture, "--set", "indicated_airspeed_knot=120"},
         2,
         Stream::err,
         "kestrel-host: '--set indicated_airspeed_knot=120': no token is named "
         "'indicated_airspeed_knot' (did you mean 'indicated_airspeed_knots'?)",
         render_hint},
        {{"render", panel, "-o", picture, "--set", "airspeed=120"},
         2,
         Stream::err,
         "kestrel-host: '--set airspeed=120': no token is named "
         "'airspeed' (did you mean 'indicated_airspeed_knots'?)",
         render_hint},
        {{"render", panel, "-o", picture, "--set=23"},
         2,
         Stream::err,
         "kestrel-host: '--set 23' is not TOKEN=VALUE"},
        {{"render", panel, "-o", picture, "--nigth"},
         2,
         Stream::err,
         "kestrel-host: unknown option '--nigth' (did you mean '--night'?)"},
        {{"render", panel, "-o", picture, "--show-area"},
         2,
         Stream::err,
         "kestrel-host: unknown option '--show-area' (did you mean '--show-areas'?)"},
        {{"render", panel, "-o", picture, "--outptu", picture},
         2,
         Stream::err,
         "kestrel-host: unknown option '--outptu' (did you mean '--output'?)"},
        {{"render", panel, "-o", picture, "--night=yes"},
         2,
         Stream::err,
         "kestrel-host: '--night' takes no value"},
        {{"render", "-h"},
         0,
         Stream::out,
         "Usage: kestrel-host render PANEL -o FILE.png [--set TOKEN=VALUE ...] [--night]"},
    });
}

TEST_F(CommandLine, SheetAndDemoTakeOnlyTheirOptions) {
    // A module that cannot be loaded shows that the option reached the command.
    const std::string missing = in_folder("no_such.gau");
    check({
        {{"sheet", "--colour"},
         2,
         Stream::err,
         "kestrel-host: unknown option '--colour'",
         sheet_hint},
        {{"sheet", "--nigth"},
         2,
         Stream::err,
         "kestrel-host: unknown option '--nigth' (did you mean '--night'?)"},
        {{"sheet", "--out"}, 2, Stream::err, "kestrel-host: '--out' needs a folder"},
        {{"sheet", "--out="}, 2, Stream::err, "kestrel-host: '--out' needs a folder"},
        {{"sheet", "--night", "--night"}, 2, Stream::err, "kestrel-host: '--night' is given twice"},
        {{"sheet", "--night=no"}, 2, Stream::err, "kestrel-host: '--night' takes no value"},
        {{"sheet", "pictures"},
         2,
         Stream::err,
         "kestrel-host: 'sheet' takes no file, not 'pictures'"},
        {{"sheet", "--out=" + in_folder("sheet"), "--module=" + missing, "--night"},
         1,
         Stream::err,
         missing + ": no such module file"},
        {{"sheet", "--out=" + in_folder("stdout.txt") + "/sheet", "--module=" + missing},
         1,
         Stream::err,
         "cannot make the folder " + in_folder("stdout.txt") + "/sheet (Not a directory)"},
        {{"sheet", "--jobs"}, 2, Stream::err, "kestrel-host: '--jobs' needs a number"},
        {{"sheet", "--jobs=0"},
         2,
         Stream::err,
         "kestrel-host: '--jobs' takes a number from 1 to 1024, not '0'"},
        {{"sheet", "--jobs", "4x"},
         2,
         Stream::err,
         "kestrel-host: '--jobs' takes a number from 1 to 1024, not '4x'"},
        {{"sheet", "--jobs=3", "--out=" + in_folder("sheet"), "--module=" + missing},
         1,
         Stream::err,
         missing + ": no such module file"},
        {{"sheet", "--help"},
         0,
         Stream::out,
         "Usage: kestrel-host sheet [--out DIR] [--night] [--module MODULE] [--jobs N]"},
        {{"demo", "pictures"},
         2,
         Stream::err,
         "kestrel-host: 'demo' takes no file, not 'pictures'",
         demo_hint},
        {{"demo", "--out"}, 2, Stream::err, "kestrel-host: '--out' needs a folder"},
        {{"demo", "--modle", "x.gau"},
         2,
         Stream::err,
         "kestrel-host: unknown option '--modle' (did you mean '--module'?)"},
        {{"demo", "--night"}, 2, Stream::err, "kestrel-host: unknown option '--night'"},
        {{"demo", "--out=" + in_folder("demo"), "--module=" + missing},
         1,
         Stream::err,
         missing + ": no such module file"},
        {{"demo", "--out=" + in_folder("stdout.txt") + "/demo", "--module=" + missing},
         1,
         Stream::err,
         "cannot make the folder " + in_folder("stdout.txt") + "/demo (Not a directory)"},
        {{"demo", "-h"}, 0, Stream::out, "Usage: kestrel-host demo [--out DIR] [--module MODULE]"},
    });
}

TEST_F(CommandLine, ServeTakesAPanelAndItsOptionsEitherWay) {
    // Every case stops before the server starts: a module that cannot be
    // loaded shows that the options reached the command.
    const std::string missing = in_folder("no_such.gau");
    const std::string panel =
        std::string(KESTREL_SOURCE_DIR) + "/examples/panels/kestrel_cockpit.cfg";
    check({
        {{"serve"}, 2, Stream::err, "kestrel-host: 'serve' needs a panel file", serve_hint},
        {{"serve", "a.cfg", "b.cfg"},
         2,
         Stream::err,
         "kestrel-host: 'serve' takes one panel file, not also 'b.cfg'",
         serve_hint},
        {{"serve", panel, "--port"}, 2, Stream::err, "kestrel-host: '--port' needs a number"},
        {{"serve", panel, "--port=65536"},
         2,
         Stream::err,
         "kestrel-host: '--port' takes a number from 0 to 65535, not '65536'",
         serve_hint},
        {{"serve", panel, "--port", "80x"},
         2,
         Stream::err,
         "kestrel-host: '--port' takes a number from 0 to 65535, not '80x'"},
        {{"serve", panel, "--address="},
         2,
         Stream::err,
         "kestrel-host: '--address' needs an address"},
        {{"serve", panel, "--simulate=yes"},
         2,
         Stream::err,
         "kestrel-host: '--simulate' takes no value"},
        {{"serve", panel, "--simualte"},
         2,
         Stream::err,
         "kestrel-host: unknown option '--simualte' (did you mean '--simulate'?)"},
        {{"serve", panel, "--port=0", "--simulate", "--module=" + missing},
         1,
         Stream::err,
         missing + ": no such module file"},
        {{"serve", panel, "--module", missing, "--port", "0"},
         1,
         Stream::err,
         missing + ": no such module file"},
        {{"serve", "--help"},
         0,
         Stream::out,
         "Usage: kestrel-host serve PANEL [--port N] [--simulate] [--open]"},
    });
}

// Every action done in order and the file saved once, only the lines they are
// about changed; an action refused leaves the file's bytes as they were.
TEST_F(CommandLine, EditDoesEveryActionOrNone) {
    const std::string panel = in_folder("panel.cfg");
    const std::string before =
        "// trainer\r\n"
        "[Window00]\r\n"
        "size_mm=400,300 ; main\r\n"
        "gauge00=Kestrel_Instr!Airspeed, 10, 20, 150, 150\r\n"
        "gauge02=Kestrel_Instr!Clock, 10,200 // left\r\n"
        "\r\n"
        "[Window01]\r\n"
        "gauge00=Kestrel_Instr!Registration, 5, 5, 150, , tF-AZBC\r\n";
    std::ofstream(panel, std::ios::binary) << before;
    Written written = run({"edit",
                           panel,
                           "move",
                           "Window00/gauge00",
                           "30,40",
                           "add",
                           "Window00",
                           "Altimeter",
                           "200,20,150,150",
                           "--module",
                           instr_module,
                           "resize",
                           "Window00/gauge02",
                           "80,80",
                           "parameters",
                           "Window01/gauge00",
                           "",
                           "window",
                           "Window00",
                           "size_mm",
                           "480,330",
                           "remove",
                           "Window01/gauge00"});
    EXPECT_EQ(written.exit, 0);
    EXPECT_EQ(written.err, "");
    EXPECT_EQ(written.out,
              "moved Window00/gauge00 to 30,40\n"
              "added Window00/gauge03, Altimeter at 200,20 sized 150,150\n"
              "resized Window00/gauge02 to 80,80\n"
              "removed the parameter text of Window01/gauge00\n"
              "set Window00 size_mm to '480,330'\n"
              "removed Window01/gauge00\n");
    const std::string after =
        "// trainer\r\n"
        "[Window00]\r\n"
        "size_mm=480,330 ; main\r\n"
        "gauge00=Kestrel_Instr!Airspeed, 30, 40, 150, 150\r\n"
        "gauge02=Kestrel_Instr!Clock, 10,200, 80, 80 // left\r\n"
        "gauge03=Kestrel_Instr!Altimeter, 200, 20, 150, 150\r\n"
        "\r\n"
        "[Window01]\r\n";
    EXPECT_EQ(read_file(panel), after);

    // The second action refused: nothing is written, and it says why and where.
    written = run({"edit", panel, "move", "Window00/gauge00", "1,1", "add", "Window00", "Airsped",
                   "1,1", "--module", instr_module});
    EXPECT_EQ(written.exit, 1);
    EXPECT_EQ(written.out, "");
    EXPECT_EQ(written.err, panel +
                               ":2: the module has no gauge named 'Airsped' (did you mean "
                               "'Airspeed'?)\n");
    written = run({"edit", panel, "resize", "Window00/gauge00", "5000,10"});
    EXPECT_EQ(written.exit, 1);
    EXPECT_EQ(written.err, panel + ":4: width 5000 is not a gauge's size (1 to 4096 pixels)\n");
    EXPECT_EQ(read_file(panel), after);

    // Without an action that adds a gauge, no module is loaded.
    written = run({"edit", panel, "move", "Window00/gauge03", "210,20", "--module",
                   in_folder("no_such.gau")});
    EXPECT_EQ(written.exit, 0);
    EXPECT_EQ(written.out, "moved Window00/gauge03 to 210,20\n");
    std::string moved = after;
    moved.replace(moved.find("200, 20, 150"), 7, "210, 20");
    EXPECT_EQ(read_file(panel), moved);

    const std::string missing = in_folder("no_such.cfg");
    check({
        {{"edit"},
         2,
         Stream::err,
         "kestrel-host: 'edit' needs a panel file and at least one action",
         edit_hint},
        {{"edit", panel},
         2,
         Stream::err,
         "kestrel-host: 'edit' needs a panel file and at least one action"},
        {{"edit", panel, "mvoe", "Window00/gauge00", "1,1"},
         2,
         Stream::err,
         "kestrel-host: unknown action 'mvoe' (did you mean 'move'?)",
         edit_hint},
        {{"edit", panel, "move", "Window00/gauge00"},
         2,
         Stream::err,
         "kestrel-host: 'move' needs X,Y (move GAUGE X,Y)"},
        {{"edit", panel, "move", "Window00/gauge00", "12abc,5"},
         2,
         Stream::err,
         "kestrel-host: '12abc,5' is not X,Y (two whole numbers, as 10,20)"},
        {{"edit", panel, "add", "Window00", "Clock", "1,1", "--modul", instr_module},
         2,
         Stream::err,
         "kestrel-host: unknown option '--modul' (did you mean '--module'?)"},
        {{"edit", missing, "remove", "Window00/gauge00"},
         1,
         Stream::err,
         missing + ": cannot open the panel file (No such file or directory)"},
        {{"edit", panel, "add", "Window00", "Clock", "1,1", "--module", in_folder("no_such.gau")},
         1,
         Stream::err,
         in_folder("no_such.gau") + ": no such module file"},
        {{"edit", "--help"},
         0,
         Stream::out,
         "Usage: kestrel-host edit PANEL ACTION... [--module MODULE]"},
    });
    EXPECT_EQ(read_file(panel), moved);
}

TEST_F(CommandLine, ListTakesOneModule) {
    check({
        {{"list", instr_module}, 0, Stream::out, "1 Registration 150 yes", "2 Map_Toggle 19 no"},
        {{"list", fixture_module}, 0, Stream::out, "1 Every_Kind 100 no"},
        {{"list", "a.gau", "b.gau"},
         2,
         Stream::err,
         "kestrel-host: 'list' takes at most one module, not also 'b.gau'",
         "Usage: kestrel-host list [MODULE] [options]; see 'kestrel-host list --help'"},
        {{"list", "--module", instr_module}, 0, Stream::out, "1 Registration 150 yes"},
        {{"list", "--module=" + fixture_module}, 0, Stream::out, "1 Every_Kind 100 no"},
        {{"list", instr_module, "--module", fixture_module},
         2,
         Stream::err,
         "kestrel-host: 'list' takes one module: MODULE or --module MODULE, not both"},
        {{"list", "--modul", instr_module},
         2,
         Stream::err,
         "kestrel-host: unknown option '--modul' (did you mean '--module'?)"},
        {{"list", "--help"}, 0, Stream::out, "Usage: kestrel-host list [MODULE] [--module MODULE]"},
    });
}

// A scenario given to a command that takes a panel file, and a panel file
// given to 'run', told by the first line that is neither blank nor a
// comment: a usage mistake answered with the command to use, before anything
// is run. A file that begins otherwise is left to the command's own reader.
TEST_F(CommandLine, AFileGivenToTheWrongCommandIsAnsweredWithTheCommandToUse) {
    const std::string scenario_file = in_folder("climb.scenario");
    std::ofstream(scenario_file) << "# the climb\n\n   place Airspeed\nupdate\n";
    const std::string panel = in_folder("panel.cfg");
    std::ofstream(panel, std::ios::binary) << "\xEF\xBB\xBF// trainer\r\n; left seat\r\n\r\n"
                                              "[Window00]\r\nsize_mm=200,200\r\n"
                                              "gauge00=Kestrel_Instr!Airspeed, 0, 0, 150\r\n";
    const std::string neither = in_folder("notes.txt");
    std::ofstream(neither) << "takeoff at 0800\n";
    const std::string is_scenario =
        "kestrel-host: " + scenario_file + " is a scenario: use kestrel-host run " + scenario_file;
    const std::string is_panel = "kestrel-host: " + panel +
                                 " is a panel file: use kestrel-host render " + panel +
                                 " -o PICTURE.png (or serve " + panel + ")";
    check({
        {{"render", scenario_file, "-o", in_folder("x.png")},
         2,
         Stream::err,
         is_scenario,
         render_hint},
        // Told before the module is loaded (a panel would be served until interrupted).
        {{"serve", scenario_file, "--port", "0", "--module", in_folder("no_such.gau")},
         2,
         Stream::err,
         is_scenario,
         serve_hint},
        {{"edit", scenario_file, "move", "Window00/gauge00", "1,1"},
         2,
         Stream::err,
         is_scenario,
         edit_hint},
        {{"run", panel}, 2, Stream::err, is_panel, run_hint},
        // Every file is looked at before the first is run: nothing says "ok".
        {{"run", scenario_file, panel, "--module", instr_module}, 2, Stream::err, is_panel},
        // Neither kind: the readers say what they make of it.
        {{"render", neither, "-o", in_folder("x.png")},
         1,
         Stream::err,
         neither + ":1: 'takeoff at 0800' is not KEY=VALUE"},
        {{"run", neither, "--module", fixture_module},
         1,
         Stream::err,
         neither +
             ":1: unknown command 'takeoff' (place, remove, set, fail, update, wait, ramp, "
             "request, click, hold, drag, press, move, release, hover, simulate, render, panel, "
             "scene or expect)"},
        // The right command for each.
        {{"run", scenario_file, "--module", instr_module}, 0, Stream::out, scenario_file + ": ok"},
        {{"render", panel, "-o", in_folder("x.png"), "--module", instr_module},
         0,
         Stream::out,
         in_folder("x.png") + ": 200 x 200 pixels, 1 gauge"},
    });
}

// One exit status for every command: 0 done; 1 a file or module that cannot
// be read or loaded, nothing to draw, or a check that fails; 2 a usage mistake.
TEST_F(CommandLine, EveryCommandEndsWithOneExitStatusConvention) {
    const std::string missing_module = in_folder("no_such.gau");
    const std::string not_a_module = scenarios + "/not_a_module.gau";
    const std::string missing_panel = in_folder("no_such.cfg");
    const std::string hidden = in_folder("hidden.cfg");
    std::ofstream(hidden) << "[Window00]\nsize_mm=200,200\nvisible=0\n"
                             "gauge00=Kestrel_Instr!Airspeed, 0, 0, 150\n";
    const std::string failing = scenarios + "/must_fail/wrong_events.scenario";
    const std::string no_module = missing_module + ": no such module file";
    const std::string cannot_open_panel =
        missing_panel + ": cannot open the panel file (No such file or directory)";
    check({
        // demo
        {{"demo", "--jobs", "2"}, 2, Stream::err, "kestrel-host: unknown option '--jobs'"},
        {{"demo", "--out", in_folder("demo"), "--module", missing_module},
         1,
         Stream::err,
         no_module},
        // list
        {{"list", "--night"}, 2, Stream::err, "kestrel-host: unknown option '--night'"},
        {{"list", missing_module}, 1, Stream::err, no_module},
        {{"list", "--module", missing_module}, 1, Stream::err, no_module},
        {{"list", "--module", not_a_module},
         1,
         Stream::err,
         not_a_module + ": not a gauge module: not a library (no ELF header)"},
        // run
        {{"run", "--module"}, 2, Stream::err, "kestrel-host: '--module' needs a module file"},
        {{"run", scenario, "--module", missing_module}, 1, Stream::err, no_module},
        {{"run", in_folder("no_such.scenario")},
         1,
         Stream::err,
         in_folder("no_such.scenario") + ": cannot open the scenario file (No such file or "
                                         "directory)"},
        {{"run", failing, "--module", fixture_module},
         1,
         Stream::err,
         failing + ":7: expected events 0x10001 but got 0x10002=5007"},
        // render
        {{"render", hidden}, 2, Stream::err, "kestrel-host: 'render' needs '-o FILE.png'"},
        {{"render", missing_panel, "-o", in_folder("x.png")}, 1, Stream::err, cannot_open_panel},
        {{"render", hidden, "-o", in_folder("x.png"), "--module", missing_module},
         1,
         Stream::err,
         no_module},
        {{"render", hidden, "-o", in_folder("x.png")},
         1,
         Stream::err,
         hidden + ": no panel window is visible, so there is nothing to draw"},
        // sheet
        {{"sheet", "--jobs", "none"},
         2,
         Stream::err,
         "kestrel-host: '--jobs' takes a number from 1 to 1024, not 'none'"},
        {{"sheet", "--out", in_folder("sheet"), "--module", missing_module},
         1,
         Stream::err,
         no_module},
        // serve
        {{"serve", hidden, "--port", "x"},
         2,
         Stream::err,
         "kestrel-host: '--port' takes a number from 0 to 65535, not 'x'"},
        {{"serve", missing_panel, "--port", "0"}, 1, Stream::err, cannot_open_panel},
        // edit
        {{"edit", hidden, "turn", "Window00/gauge00"},
         2,
         Stream::err,
         "kestrel-host: unknown action 'turn'"},
        {{"edit", missing_panel, "move", "Window00/gauge00", "1,1"},
         1,
         Stream::err,
         cannot_open_panel},
        {{"edit", hidden, "move", "Window00/gauge01", "1,1"},
         1,
         Stream::err,
         hidden + ":1: the panel has no gauge 'Window00/gauge01' (did you mean "
                  "'Window00/gauge00'?)"},
        // version
        {{"version", "extra"},
         2,
         Stream::err,
         "kestrel-host: 'version' takes no file, not 'extra'"},
        {{"--version", "--module", missing_module},
         1,
         Stream::out,
         "kestrel-host " KESTREL_VERSION},
        // help
        {{"help", "rnu"},
         2,
         Stream::err,
         "kestrel-host: unknown command 'rnu' (did you mean 'run'?)"},
        {{"help", "edit"},
         0,
         Stream::out,
         "Usage: kestrel-host edit PANEL ACTION... [--module MODULE]"},
    });
}

// The exit status is stated in the program's usage and in every command's.
TEST_F(CommandLine, EveryUsageStatesTheExitStatus) {
    std::vector<std::vector<std::string>> asked{{"--help"}, {"help", "help"}};
    for (const command_line::Command& command : command_line::host_commands())
        asked.push_back({std::string(command.spec->name), "--help"});
    for (const std::vector<std::string>& words : asked) {
        SCOPED_TRACE(words.front() + " " + words.back());
        const Written written = run(words);
        EXPECT_EQ(written.exit, 0);
        EXPECT_NE(written.out.find(
                      "Exit status: 0 done; 1 a file or module that cannot be read or loaded,\n"
                      "nothing to draw, or a check that fails"),
                  std::string::npos)
            << written.out;
        EXPECT_NE(written.out.find("2 a usage mistake"), std::string::npos) << written.out;
    }
}

// Every command of the tables, by its usage line, and every spelling of each
// of its options, in `text`; what is missing, one line each.
std::string missing_from(const std::string& text) {
    std::string missing;
    auto look_for = [&](const std::string& word) {
        if (text.find(word) == std::string::npos) missing += word + "\n";
    };
    std::vector<const command_line::CommandSpec*> tables{&command_line::help_command};
    for (const command_line::Command& command : command_line::host_commands())
        tables.push_back(command.spec);
    for (const command_line::CommandSpec* table : tables) {
        look_for("kestrel-host " + std::string(table->name));
        for (const command_line::OptionSpec& option : table->options)
            for (std::string_view spelling : command_line::option_spellings(option))
                look_for(std::string(spelling));
    }
    look_for("--help");
    look_for("EXIT STATUS");
    return missing;
}

// The manual page the host writes: groff and man render it without a
// warning, and the page names every command and every option.
TEST_F(CommandLine, TheManualPageRendersAndNamesEveryCommandAndOption) {
    const Written page = run({"help", "--man"});
    ASSERT_EQ(page.exit, 0) << page.err;
    const std::string file = in_folder("kestrel-host.1");
    std::ofstream(file) << page.out;
    const Written checked = spawn({"groff", "-man", "-Tutf8", "-ww", "-z", file});
    EXPECT_EQ(checked.exit, 0);
    EXPECT_EQ(checked.err, "");
    const Written shown = spawn({"man", "-P", "cat", "-l", file});
    EXPECT_EQ(shown.exit, 0);
    EXPECT_EQ(shown.err, "");
    // As text without emphasis: the words as a user reads (and copies) them,
    // a hyphen set as U+2010 as newer groff sets it, so that an option reads
    // as typed only when the page writes its dashes as \-.
    const std::string hyphen = in_folder("hyphen.tmac");
    std::ofstream(hyphen) << ".tr -\\[u2010]\n";
    const Written text = spawn({"groff", "-man", "-Tutf8", "-P-cbou", hyphen, file});
    ASSERT_EQ(text.exit, 0) << text.err;
    EXPECT_EQ(missing_from(text.out), "") << text.out;
    EXPECT_NE(text.out.find("kestrel-host " KESTREL_VERSION), std::string::npos);
}

// What a command's table says reaches the page as text, whatever it holds:
// a line that starts with a quote or a dot (roff's control characters), a
// backslash, a table of its own in the summary.
TEST_F(CommandLine, TheManualPageKeepsEveryTextOfATableAsText) {
    const command_line::OptionSpec options[] = {
        {.name = "--panels", .value = "DIR", .help = "read from C:\\panels, as \\fBbold\\fR"}};
    const command_line::CommandSpec fixture{
        .name = "probe",
        .operands = "FILE...",
        .summary = "Prints\n'FILE: ok' for each file,\n.scenario or not.\n  a  b   kept as set\n",
        .options = options};
    const command_line::Command commands[] = {{&fixture, nullptr}};
    const std::string file = in_folder("probe.1");
    std::ofstream(file) << command_line::manual_page(commands, "");
    const Written checked = spawn({"groff", "-man", "-Tutf8", "-ww", "-z", file});
    EXPECT_EQ(checked.err, "");
    const Written text = spawn({"groff", "-man", "-Tutf8", "-P-cbou", file});
    for (const char* shown :
         {"Prints 'FILE: ok' for each file, .scenario or not.", "  a  b   kept as set",
          "read from C:\\panels, as \\fBbold\\fR", "kestrel-host probe FILE... [--panels DIR]"})
        EXPECT_NE(text.out.find(shown), std::string::npos) << shown << " in:\n" << text.out;
}

struct CompletionCase {
    std::vector<std::string> words;  // the line so far; the last the word completed
    std::vector<std::string> offered;
};

// The bash completion the host writes, sourced in bash with the line's
// words in COMP_WORDS: commands, each command's options, and values of
// folders, files or nothing, in a folder holding a.cfg, b.scenario and out/.
TEST_F(CommandLine, TheBashCompletionCompletesCommandsOptionsAndValues) {
    const Written script = run({"help", "--bash-completion"});
    ASSERT_EQ(script.exit, 0) << script.err;
    const std::string file = in_folder("kestrel-host.bash");
    std::ofstream(file) << script.out;
    const std::string files = in_folder("files");
    fs::create_directories(files + "/out");
    std::ofstream(files + "/a.cfg") << "[Window00]\n";
    std::ofstream(files + "/b.scenario") << "update\n";
    const std::vector<std::string> all_files{"a.cfg", "b.scenario", "out"};
    const CompletionCase cases[] = {
        {{""}, {"demo", "edit", "help", "list", "render", "run", "serve", "sheet", "version"}},
        {{"re"}, {"render"}},
        {{"--v"}, {"--version"}},
        {{"-"}, {"--help", "--version", "-V", "-h"}},
        {{"render", "a.cfg", "--o"}, {"--out", "--output"}},
        {{"sheet", "--"}, {"--help", "--jobs", "--module", "--night", "--out"}},
        {{"list", "--"}, {"--help", "--module"}},
        {{"-V", "--m"}, {"--module"}},
        {{"serve", "a.cfg", "--a"}, {"--address", "--all-windows"}},
        // A folder, a file or nothing, as the option's value says; after
        // the option or after '=', which bash makes a word of its own.
        {{"sheet", "--out", ""}, {"out"}},
        {{"sheet", "--out", "="}, {"out"}},
        {{"sheet", "--out", "=", ""}, {"out"}},
        {{"demo", "--out", "=", "o"}, {"out"}},
        {{"run", "--module", ""}, all_files},
        {{"render", "a.cfg", "-o", ""}, all_files},
        {{"serve", "a.cfg", "--port", ""}, {}},
        {{"render", "a.cfg", "--set", ""}, {}},
        // Operands: files, none, or commands.
        {{"run", ""}, all_files},
        {{"render", "a"}, {"a.cfg"}},
        {{"sheet", ""}, {}},
        {{"help", "s"}, {"serve", "sheet"}},
        {{"nosuch", ""}, {}},
    };
    for (const CompletionCase& c : cases) {
        std::string shown = "kestrel-host";
        for (const std::string& word : c.words) shown += " '" + word + "'";
        SCOPED_TRACE(shown);
        std::vector<std::string> words{
            "bash",
            "-c",
            "cd \"$1\" && source \"$2\" && shift 2 && COMP_WORDS=(kestrel-host \"$@\") && "
            "COMP_CWORD=$#; _kestrel_host; printf '%s\\n' \"${COMPREPLY[@]}\"",
            "bash",
            files,
            file};
        words.insert(words.end(), c.words.begin(), c.words.end());
        const Written written = spawn(words);
        EXPECT_EQ(written.exit, 0);
        EXPECT_EQ(written.err, "");
        std::vector<std::string> offered = lines(written.out);
        std::erase(offered, "");
        std::sort(offered.begin(), offered.end());
        EXPECT_EQ(offered, c.offered);
    }
    const Written registered =
        spawn({"bash", "-c", "source \"$1\" && complete -p kestrel-host", "bash", file});
    EXPECT_EQ(registered.out, "complete -o filenames -F _kestrel_host kestrel-host\n");
}

// The README's block of commands (under "Using the reference host") holds
// every command and every option of the tables, and no word they have not:
// a line "build/bin/kestrel-host COMMAND ..." and the indented lines under
// it, what follows a '#' being a comment.
TEST_F(CommandLine, TheReadmesCommandBlockIsTheTables) {
    const std::string readme = read_file(std::string(KESTREL_SOURCE_DIR) + "/README.md");
    const std::size_t section = readme.find("## Using the reference host");
    ASSERT_NE(section, std::string::npos);
    const std::size_t start = readme.find("```sh\n", section);
    ASSERT_NE(start, std::string::npos);
    const std::size_t end = readme.find("```", start + 6);
    ASSERT_NE(end, std::string::npos);
    const std::string block = readme.substr(start + 6, end - start - 6);

    std::vector<const command_line::CommandSpec*> tables{&command_line::help_command};
    for (const command_line::Command& command : command_line::host_commands())
        tables.push_back(command.spec);
    auto table_named = [&](const std::string& word) -> const command_line::CommandSpec* {
        for (const command_line::CommandSpec* table : tables)
            if (table->name == word || table->as_option == word || table->as_short_option == word)
                return table;
        return nullptr;
    };
    const std::string program = "build/bin/kestrel-host ";
    std::map<const command_line::CommandSpec*, std::set<std::string>> options_shown;
    std::set<const command_line::CommandSpec*> named;
    const command_line::CommandSpec* current = nullptr;
    std::string wrong;
    for (std::string line : lines(block)) {
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string word;
        if (line.starts_with(program)) {
            words >> word >> word;
            current = table_named(word);
            if (!current) {
                wrong += "no such command: " + word + "\n";
                continue;
            }
            // A command is shown by its name; --version is a line of its own too.
            if (current->name == word) named.insert(current);
        } else if (!line.starts_with(' ')) {
            continue;
        }
        while (words >> word) {
            const std::size_t dash = word.find('-');
            if (dash == std::string::npos || word.find_first_not_of("[", 0) != dash ||
                dash + 1 == word.size())
                continue;
            word = word.substr(dash, word.find_first_of("]=", dash) - dash);
            if (!current) {
                wrong += "an option before any command: " + word + "\n";
                continue;
            }
            bool known = word == "--help" || word == "-h";
            for (const command_line::OptionSpec& option : current->options)
                for (std::string_view spelling : command_line::option_spellings(option))
                    known = known || spelling == word;
            if (!known) wrong += std::string(current->name) + " has no option " + word + "\n";
            options_shown[current].insert(word);
        }
    }
    for (const command_line::CommandSpec* table : tables) {
        if (!named.contains(table))
            wrong += "missing: the command " + std::string(table->name) + "\n";
        for (const command_line::OptionSpec& option : table->options)
            if (!options_shown[table].contains(std::string(option.name)))
                wrong +=
                    "missing: " + std::string(table->name) + " " + std::string(option.name) + "\n";
    }
    EXPECT_EQ(wrong, "") << block;
}

}  // namespace
