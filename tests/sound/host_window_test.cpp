// The class of the host window, from the host program's base name.
#include <gtest/gtest.h>

#include "sound/sound.h"

namespace kestrel::sound {
namespace {

TEST(HostWindowClass, FollowsTheProgramsBaseName) {
    struct Case {
        const char* base_name;
        const char* window_class;
    };
    const Case cases[] = {
        {"abc2x", "MSCFSMAIN"},                          // fourth character 2
        {"fs92", "MSCFSMAIN"},                           // ... also as the last character
        {"Cxyz", "MSCFSMAIN"},                           // first character C
        {"C", "MSCFSMAIN"},     {"C2x2", "MSCFSMAIN"},   // both
        {"fs9", "FS98MAIN"},    {"fs2004", "FS98MAIN"},  // its fourth character is 0
        {"ab2", "FS98MAIN"},                             // a 2 third, no fourth character
        {"ab2cd", "FS98MAIN"},  {"ab", "FS98MAIN"},
        {"", "FS98MAIN"},       {"cxyz", "FS98MAIN"},  // lower-case c
        {"xC", "FS98MAIN"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(host_window_class(c.base_name), c.window_class) << '"' << c.base_name << '"';
    EXPECT_STREQ(host_window_class(nullptr), "FS98MAIN");
}

TEST(ProgramBaseName, DropsTheFolderAndTheExtension) {
    struct Case {
        const char* path;
        const char* base_name;
    };
    const Case cases[] = {
        {"/opt/sim/fs9", "fs9"},
        {"C:\\Program Files\\Sim\\fs9.exe", "fs9"},
        {"D:/sims/Cfs2.EXE", "Cfs2"},
        {"fs9.exe", "fs9"},
        {"/opt/sim.d/host", "host"},    // a dot in a folder is no extension
        {"/opt/my.sim.exe", "my.sim"},  // only the last extension goes
        {"/opt/sim/", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(program_base_name(c.path), c.base_name) << c.path;
}

}  // namespace
}  // namespace kestrel::sound
