// The main of the OpenAL tests: points OpenAL Soft at the tests' settings
// before anything opens a device, then runs the tests.
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    setenv("ALSOFT_DRIVERS", "null", 1);
    setenv("ALSOFT_CONF", KESTREL_ALSOFT_CONF, 1);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
