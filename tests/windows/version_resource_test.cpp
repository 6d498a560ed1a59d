// The module's version resource as Windows itself reads it, with the version
// functions a file's properties dialog uses: the fixed version numbers, the
// French string table the translation names, and the module's own file name.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Loads the module's version resource afresh for each test, then queries that copy by path for the
// fixed numbers, the translation and the strings. A fatal failure while loading keeps the test
// body from running on an empty block.
class VersionResource : public ::testing::Test {
protected:
    void SetUp() override {
        DWORD ignored = 0;
        DWORD size = GetFileVersionInfoSizeA(KESTREL_MODULE, &ignored);
        ASSERT_GT(size, 0u) << "no version resource, error " << GetLastError();
        block.resize(size);
        ASSERT_TRUE(GetFileVersionInfoA(KESTREL_MODULE, 0, size, block.data()));
    }

    std::string string_value(const std::string& name) {
        char* value = nullptr;
        UINT length = 0;
        // The table's key is the language and code page in hex: 040C is French, 04E4 is 1252, the
        // same pair the translation test checks.
        std::string path = "\\StringFileInfo\\040C04E4\\" + name;
        if (!VerQueryValueA(block.data(), path.c_str(), reinterpret_cast<void**>(&value),
                            &length) ||
            !value)
            return "(missing)";
        // The reported length counts the terminating null, which is dropped so that the result
        // compares equal to a plain literal.
        return std::string(value, length > 0 && value[length - 1] == '\0' ? length - 1 : length);
    }

    // Queried values point into this buffer, so it must not be resized while they are in use.
    std::vector<char> block;
};

TEST_F(VersionResource, FixedVersionIsTheProjectsVersion) {
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
    ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    unsigned major = 0, minor = 0, patch = 0;
    ASSERT_EQ(std::sscanf(KESTREL_VERSION, "%u.%u.%u", &major, &minor, &patch), 3);
    // Major sits in the high word, minor in the low: 1.2.3 gives 0x00010002 here and 0x00030000
    // below.
    EXPECT_EQ(fixed->dwFileVersionMS, major << 16 | minor);
    EXPECT_EQ(fixed->dwFileVersionLS, patch << 16);
    EXPECT_EQ(fixed->dwProductVersionMS, major << 16 | minor);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_DLL));
    EXPECT_EQ(fixed->dwFileOS, static_cast<DWORD>(VOS_NT_WINDOWS32));
}

TEST_F(VersionResource, TheTranslationIsFrenchInWindows1252) {
    WORD* translation = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\VarFileInfo\\Translation",
                               reinterpret_cast<void**>(&translation), &length));
    // Four bytes are two WORDs, so exactly one language and code page pair.
    ASSERT_EQ(length, 4u);
    EXPECT_EQ(translation[0], 0x040C);
    EXPECT_EQ(translation[1], 1252);
}

TEST_F(VersionResource, StringsNameTheModuleAndItsVersion) {
    EXPECT_EQ(string_value("OriginalFilename"), "Kestrel_Instr.gau");
    EXPECT_EQ(string_value("ProductName"), "Kestrel Instruments");
    EXPECT_EQ(string_value("FileVersion"), KESTREL_VERSION);
    EXPECT_EQ(string_value("ProductVersion"), KESTREL_VERSION);
    EXPECT_EQ(string_value("FileDescription"), "Flight Simulator 2004 Gauge");
}

}  // namespace
