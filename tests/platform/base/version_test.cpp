/*
 * Checks the fixed Windows version reported through two calls, and that the size field set by the
 * caller decides whether and how far a record is filled.
 */
#include "platform/base/version.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(VersionTest, ExtendedRecordDescribesAWindows11Workstation) {
    OSVERSIONINFOEXA info;
    // The 0x55 pattern makes a field that was never written differ from each expected value, zeros
    // included.
    std::memset(&info, 0x55, sizeof(info));
    info.dwOSVersionInfoSize = sizeof(info);
    ASSERT_TRUE(GetVersionEx(reinterpret_cast<OSVERSIONINFOA*>(&info)));
    EXPECT_EQ(info.dwOSVersionInfoSize, sizeof(info));
    EXPECT_EQ(info.dwMajorVersion, 10u);
    EXPECT_EQ(info.dwMinorVersion, 0u);
    EXPECT_EQ(info.dwBuildNumber, 22631u);
    EXPECT_EQ(info.dwPlatformId, VER_PLATFORM_WIN32_NT);
    EXPECT_EQ(info.wProductType, VER_NT_WORKSTATION);
    EXPECT_EQ(info.szCSDVersion[0], '\0');
    EXPECT_EQ(info.wServicePackMajor, 0);
}

// The basic record is 8 bytes shorter: filling it must not write past its end.
TEST(VersionTest, BasicRecordIsFilledWithinItsSize) {
    // The guard directly follows the basic record and covers just the 8 bytes by which the
    // extended one is longer.
    struct {
        OSVERSIONINFOA info;
        unsigned char guard[8];
    } block;
    std::memset(&block, 0x55, sizeof(block));
    block.info.dwOSVersionInfoSize = sizeof(OSVERSIONINFOA);
    ASSERT_TRUE(GetVersionEx(&block.info));
    EXPECT_EQ(block.info.dwMajorVersion, 10u);
    for (unsigned char byte : block.guard) EXPECT_EQ(byte, 0x55);
}

TEST(VersionTest, WrongSizesAreRefusedAndLeaveTheRecordAlone) {
    // The accepted sizes are 148, five 4-byte fields plus 128 characters, and 156; four of these
    // miss one of them by a single byte.
    for (DWORD size : {0u, 147u, 149u, 155u, 157u, 276u}) {
        OSVERSIONINFOEXA info{};
        info.dwOSVersionInfoSize = size;
        info.dwMajorVersion = 77;
        EXPECT_FALSE(GetVersionEx(reinterpret_cast<OSVERSIONINFOA*>(&info))) << size;
        EXPECT_EQ(info.dwMajorVersion, 77u) << size;
    }
    EXPECT_FALSE(GetVersionEx(nullptr));
}

TEST(VersionTest, RtlGetVersionAnswersTheSameVersion) {
    RTL_OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof(info);
    // Zero is the success status here, the reverse of GetVersionEx, where zero means failure.
    ASSERT_EQ(RtlGetVersion(&info), 0);
    EXPECT_EQ(info.dwMajorVersion, 10u);
    EXPECT_EQ(info.dwMinorVersion, 0u);
    EXPECT_EQ(info.dwPlatformId, VER_PLATFORM_WIN32_NT);

    RTL_OSVERSIONINFOW wrong{};
    // The basic size that GetVersionEx accepts is wrong for this wide-character record, so the
    // call must fail and fill in nothing.
    wrong.dwOSVersionInfoSize = sizeof(OSVERSIONINFOA);
    EXPECT_NE(RtlGetVersion(&wrong), 0);
    EXPECT_EQ(wrong.dwMajorVersion, 0u);
}

}  // namespace
