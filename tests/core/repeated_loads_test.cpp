// A run that loads a module over and over, as the gauge reference does (a
// fresh load for every state, on several threads at once): the file is read
// and checked once while it stays as it was, every load is still its own
// copy, hosts on different threads do not reach each other, and the captures
// one thread makes one after the other share one loopback device, each
// hearing only what plays while it lives.
#include <gtest/gtest.h>

#include <barrier>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "host/core/audio_capture.h"
#include "host/core/host.h"
#include "host/core/host_error.h"

namespace kestrel::host {
namespace {

namespace fs = std::filesystem;

std::vector<char> read_bytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void write_bytes(const std::string& path, const std::vector<char>& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

// The bytes this process has read through read() and its kin so far.
std::uint64_t bytes_read() {
    std::ifstream io("/proc/self/io");
    std::string key;
    std::uint64_t value = 0;
    while (io >> key >> value)
        if (key == "rchar:") return value;
    return 0;
}

std::vector<std::string> gauge_names(Host& host) {
    std::vector<std::string> names;
    for (const GaugeHeader* gauge : host.module().gauges()) names.push_back(gauge->name);
    return names;
}

// ---- The module file

TEST(RepeatedLoads, AModuleLoadedAgainUnchangedIsNotReadAgain) {
    if (bytes_read() == 0) GTEST_SKIP() << "no /proc/self/io here";
    const std::uintmax_t size = fs::file_size(KESTREL_MODULE);
    { Host first(KESTREL_MODULE); }
    const std::uint64_t before = bytes_read();
    for (int load = 0; load < 4; ++load) {
        Host host(KESTREL_MODULE);
        ASSERT_FALSE(host.module().gauges().empty());
    }
    // Four reads of the file would be four times its size; the loader itself
    // reads only the headers of each private copy.
    EXPECT_LT(bytes_read() - before, size / 2) << "the module file was read again";
}

// The same path holding another module, then one cut short: each load sees
// the file as it is now, checked again.
TEST(RepeatedLoads, AModuleFileRebuiltBetweenLoadsIsReadAndCheckedAgain) {
    const std::string path = (fs::path(testing::TempDir()) / "Rebuilt_Between_Loads.gau").string();
    write_bytes(path, read_bytes(KESTREL_FIXTURE_MODULE));
    std::vector<std::string> first;
    {
        Host host(path);
        first = gauge_names(host);
    }
    ASSERT_FALSE(first.empty());
    write_bytes(path, read_bytes(KESTREL_SOUND_FIXTURE_MODULE));
    {
        Host host(path);
        EXPECT_EQ(gauge_names(host), std::vector<std::string>{"Click_Sound"});
    }
    std::vector<char> cut = read_bytes(KESTREL_FIXTURE_MODULE);
    cut.resize(cut.size() / 2);
    write_bytes(path, cut);
    try {
        Host host(path);
        ADD_FAILURE() << "a module cut short was loaded from the bytes read before";
    } catch (const HostError& error) {
        EXPECT_NE(std::string(error.what()).find(path + ": not a gauge module: truncated"),
                  std::string::npos)
            << error.what();
    }
    fs::remove(path);
}

// Hosts on eight threads at once, each loaded while the others load, then
// run while the others run, each with its own values: every service call of
// a gauge reaches the host of its thread, and every load counts its own
// updates from zero.
TEST(RepeatedLoads, HostsOnSeveralThreadsEachReachOnlyTheirOwnGauges) {
    constexpr int threads = 8, loads = 4, rounds = 2000;
    std::vector<std::string> problems(threads);
    std::barrier step(threads);
    std::vector<std::thread> running;
    for (int t = 0; t < threads; ++t)
        running.emplace_back([&, t] {
            std::string& problem = problems[t];
            for (int load = 0; load < loads; ++load) {
                step.arrive_and_wait();
                Host host(KESTREL_FIXTURE_MODULE);
                host.place("Heading_Tooltip");
                GaugeInstance& log = host.place("Service_Log");
                step.arrive_and_wait();
                for (int round = 0; round < rounds && problem.empty(); ++round) {
                    const int heading = 10 * t + round % 10;
                    host.variables().set(22, heading);
                    host.update();
                    const std::string expected = "Heading " + std::to_string(heading) + "\xC2\xB0";
                    if (host.tooltip("Heading_Tooltip", 5, 5) != expected)
                        problem = "the tooltip read another host's heading";
                }
                if (!problem.empty()) continue;
                if (log.elements.at(1).text != std::to_string(rounds))
                    problem = "the update count is " + log.elements.at(1).text;
                else if (host.events().size() != 1 || host.events()[0].id != 0x11002)
                    problem = std::to_string(host.events().size()) +
                              " events, not the one installation sent";
                else if (host.stray_service_calls() != 0)
                    problem = "service calls outside a call of the host";
            }
        });
    for (std::thread& thread : running) thread.join();
    for (int t = 0; t < threads; ++t) EXPECT_EQ(problems[t], "") << "thread " << t;
}

// ---- The audio captures of one thread

constexpr int loaded_bytes = 3;
// Below -60 dB: what OpenAL's dither leaves when nothing plays.
constexpr double silence = 0.001;

// The loudest sample over the next `updates` cycles of `host`.
double peak_over(Host& host, int updates) {
    const std::size_t from = host.audio()->frames();
    host.update(updates);
    return host.audio()->peak(from, host.audio()->frames());
}

// A fresh host capturing, Click_Sound placed and clicked: each hears its
// click, and nothing before it; all of them one device.
TEST(RepeatedCaptures, HostsOneAfterAnotherShareTheKeepersDeviceAndHearOnlyTheirOwn) {
    AudioCaptureKeeper keeper;
    EXPECT_EQ(keeper.devices_opened(), 0);
    for (int load = 0; load < 3; ++load) {
        SCOPED_TRACE("load " + std::to_string(load));
        Host host(KESTREL_SOUND_FIXTURE_MODULE);
        host.capture_audio(18.0);
        host.place("Click_Sound");
        EXPECT_EQ(host.audio()->frames(), 0u);
        EXPECT_LT(peak_over(host, 3), silence);
        ASSERT_TRUE(host.click("Click_Sound", 5, 5));
        EXPECT_GT(peak_over(host, 1), 0.05);
        // The next host starts while the click still plays here.
        EXPECT_EQ(keeper.devices_opened(), 1);
    }
}

// A second capture while the keeper's is in use has its own device; once
// both are gone, a host without a capture plays on the default output, not
// on the keeper's idle context.
TEST(RepeatedCaptures, ASecondCaptureMeanwhileAndAHostWithoutOneKeepApart) {
    AudioCaptureKeeper keeper;
    {
        Host kept(KESTREL_SOUND_FIXTURE_MODULE);
        kept.capture_audio(18.0);
        kept.place("Click_Sound");
        Host own(KESTREL_SOUND_FIXTURE_MODULE);
        own.capture_audio(18.0);
        own.place("Click_Sound");
        kept.update();
        own.update();
        ASSERT_TRUE(own.click("Click_Sound", 5, 5));
        EXPECT_GT(peak_over(own, 1), 0.05);
        EXPECT_LT(peak_over(kept, 1), silence) << "the other capture's click was heard";
        ASSERT_TRUE(kept.click("Click_Sound", 5, 5));
        EXPECT_GT(peak_over(kept, 1), 0.05);
        EXPECT_EQ(keeper.devices_opened(), 1);
    }
    Host without(KESTREL_SOUND_FIXTURE_MODULE);
    without.place("Click_Sound");
    without.update();
    EXPECT_DOUBLE_EQ(without.instance("Click_Sound").elements.at(loaded_bytes - 1).value, 3828)
        << "ALSOFT_DRIVERS=null must be set";
    ASSERT_TRUE(without.click("Click_Sound", 5, 5));
    Host next(KESTREL_SOUND_FIXTURE_MODULE);
    next.capture_audio(18.0);
    EXPECT_LT(peak_over(next, 2), silence) << "the host without a capture played on the keeper's";
}

// Two threads, each with its keeper, capturing at the same time: a click on
// one is heard there alone.
TEST(RepeatedCaptures, KeepersOnTwoThreadsPlayApart) {
    double peaks[2][2] = {};  // [thread][whose click: 0 its own, 1 the other's]
    std::barrier step(2);
    auto run = [&](int t) {
        AudioCaptureKeeper keeper;
        Host host(KESTREL_SOUND_FIXTURE_MODULE);
        host.capture_audio(18.0);
        host.place("Click_Sound");
        host.update();
        for (int turn = 0; turn < 2; ++turn) {
            step.arrive_and_wait();
            if (turn == t) host.click("Click_Sound", 5, 5);
            step.arrive_and_wait();
            peaks[t][turn == t ? 0 : 1] = peak_over(host, 2);
            step.arrive_and_wait();
        }
    };
    std::thread other(run, 1);
    run(0);
    other.join();
    for (int t = 0; t < 2; ++t) {
        EXPECT_GT(peaks[t][0], 0.05) << "thread " << t << " did not hear its click";
        EXPECT_LT(peaks[t][1], silence) << "thread " << t << " heard the other's click";
    }
}

}  // namespace
}  // namespace kestrel::host
