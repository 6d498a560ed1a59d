// A long run costs time, not memory: the resident size after 200 000 update
// cycles stays within 8 MB of that after 10 000, with the cockpit audio
// captured, and with it written to a WAVE file as it is mixed.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "host/core/host.h"
#include "host/scenario/scenario.h"

namespace {

using namespace kestrel;

// The resident size of this process, in bytes (Linux).
std::size_t resident_bytes() {
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * 4096;
}

void run(host::Host& host, const std::string& script) {
    std::istringstream in(script);
    std::ostringstream errors;
    ASSERT_TRUE(host::run_scenario(in, "long.scenario", host, errors)) << errors.str();
}

TEST(LongRun, MemoryDoesNotGrowWithTheNumberOfUpdateCycles) {
    const std::string wave = (std::filesystem::path(testing::TempDir()) / "long_run.wav").string();
    for (const bool to_file : {false, true}) {
        SCOPED_TRACE(to_file ? "audio written to a file" : "audio captured");
        host::Host host(KESTREL_MODULE);
        host.capture_audio();
        if (to_file) host.audio()->stream_to(wave);
        // A clicking switch and the call-outs over a descent: sound to keep.
        run(host,
            "place Radio_Alti_Switch\nplace Radio_Altimeter params \"s1\"\nplace Airspeed\n"
            "set supply_volts 28\nset vertical_speed_256ths_mps -1536\nupdate 2\n"
            "click Radio_Alti_Switch 25,50\nramp radio_height_metres to 0 over 10000\n");
        const std::size_t after_ten_thousand = resident_bytes();
        run(host, "update 190000\n");
        const std::size_t after_two_hundred_thousand = resident_bytes();
        EXPECT_LE(after_two_hundred_thousand, after_ten_thousand + (std::size_t(8) << 20))
            << after_ten_thousand << " bytes after 10 000 cycles, " << after_two_hundred_thousand
            << " after 200 000";
        if (to_file) {
            host.audio()->finish_stream();
            // Every frame mixed is in the file: 44 bytes of header, 4 a frame.
            EXPECT_EQ(std::filesystem::file_size(wave), 44 + host.audio()->frames() * 4);
        }
    }
}

}  // namespace
