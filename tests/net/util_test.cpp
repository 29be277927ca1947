/*
 * Checks small helpers for numbers, strings, paths, hex text, random data, the program folder and
 * the system version, mostly with tables whose rows hold an input and its expected result. Output
 * buffers are often filled with a marker character first, so bytes that were not written can be
 * told from written ones. The folder tests share a fixture that points the program folder at a
 * temporary one before each test and withdraws it afterwards. Some path and field rows contain
 * two-byte characters whose second byte equals a separator and must not split the text.
 */
#include "net/util.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "net_test_util.h"

namespace {

// Rounds down to the exponent: 1023 gives 9 because 512 <= 1023 < 1024. Zero and negative input
// have no logarithm and are expected to give 0.
TEST(FloorLog2Test, Table) {
    const struct {
        int n;
        int expected;
    } cases[] = {{-5, 0}, {0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {1023, 9}, {1024, 10}, {0x7FFFFFFF, 30}};
    for (const auto& c : cases) EXPECT_EQ(FloorLog2(c.n), c.expected) << c.n;
}

// Negative exponents give 1, 31 lands on the sign bit and from 32 on the result is 0. A bare shift
// would not do, since C++ leaves shifting a 32-bit value by a negative count or by 32 and more
// undefined.
TEST(PowerOfTwoTest, Table) {
    const struct {
        int n;
        int expected;
    } cases[] = {{-3, 1},       {0, 1},          {1, 2},  {3, 8},  {10, 1024},
                 {30, 1 << 30}, {31, INT32_MIN}, {32, 0}, {100, 0}};
    for (const auto& c : cases) EXPECT_EQ(PowerOfTwo(c.n), c.expected) << c.n;
}

TEST(CopyStringTest, Table) {
    const struct {
        int count;
        const char* expected;  // the 8 destination bytes, '.' for untouched
        // The expected text contains NUL bytes, so its length has to be given; built from the
        // pointer alone, "abc\0...." would end after 3 characters and the untouched bytes would go
        // unchecked.
        size_t size;
    } cases[] = {
        {-1, "abc\0....", 8},  // the whole string with its NUL
        {2, "ab......", 8},    // like strncpy: no NUL
        {5, "abc\0\0...", 8},  // like strncpy: NUL padding
        {0, "........", 8},   {-2, "........", 8},
    };
    for (const auto& c : cases) {
        char destination[8];
        std::memset(destination, '.', sizeof(destination));
        CopyString(destination, "abc", c.count);
        EXPECT_EQ(std::string(destination, 8), std::string(c.expected, c.size)) << c.count;
    }
    char destination[4] = "xy";
    // A null source or destination makes the call do nothing, so "xy" has to survive both calls.
    CopyString(destination, nullptr, -1);
    CopyString(nullptr, "abc", -1);
    EXPECT_STREQ(destination, "xy");
}

// The flags add up: 1 is the drive, 2 the folder with its closing separator, 4 the name and 8 the
// extension with its dot. So 3 = 1 + 2 gives "C:" followed by "\Game\mavo\", and 12 = 4 + 8 gives
// "mavo.exe".
TEST(ExtractPathPartsTest, Table) {
    const struct {
        const char* path;
        int flags;
        const char* expected;
    } cases[] = {
        {"C:\\Game\\mavo\\mavo.exe", 3, "C:\\Game\\mavo\\"},
        {"C:\\Game\\mavo\\mavo.exe", 1, "C:"},
        {"C:\\Game\\mavo\\mavo.exe", 2, "\\Game\\mavo\\"},
        {"C:\\Game\\mavo\\mavo.exe", 4, "mavo"},
        {"C:\\Game\\mavo\\mavo.exe", 8, ".exe"},
        {"C:\\Game\\mavo\\mavo.exe", 12, "mavo.exe"},
        {"C:\\Game\\mavo\\mavo.exe", 15, "C:\\Game\\mavo\\mavo.exe"},
        {"C:\\Game\\mavo\\mavo.exe", 0, ""},
        {"/opt/game/bin/mavo", 3, "/opt/game/bin/"},
        {"/opt/game/bin/mavo", 8, ""},
        {"skins\\skin1/skin.ini", 2, "skins\\skin1/"},
        {"archive.tar.gz", 4, "archive.tar"},
        {"archive.tar.gz", 8, ".gz"},
        {"dir.d\\name", 8, ""},  // a dot in a folder is no extension
        {"dir.d\\name", 4, "name"},
        {"C:", 1, "C:"},
        {"", 15, ""},
        // 0xD5 0x5C is one character whose second byte looks like a backslash.
        {"C:\\a\\\xD5\x5C.ini", 4, "\xD5\x5C"},
        {"C:\\a\\\xD5\x5C.ini", 2, "\\a\\"},
    };
    for (const auto& c : cases) {
        char output[MAX_PATH];
        // Because of this fill, the rows that expect "" pass only if the function really writes a
        // terminating NUL.
        std::memset(output, 'x', sizeof(output));
        ExtractPathParts(c.path, c.flags, output);
        EXPECT_STREQ(output, c.expected) << c.path << " flags " << c.flags;
    }
}

TEST(ExtractPathPartsTest, LongPathIsCutAt259Bytes) {
    // 3 + 400 = 403 characters are cut to 259, which together with the NUL fill a buffer of
    // MAX_PATH (260) bytes.
    std::string path = "C:\\" + std::string(400, 'a');
    char output[MAX_PATH + 16];
    std::memset(output, 'x', sizeof(output));
    ExtractPathParts(path.c_str(), 15, output);
    EXPECT_EQ(std::strlen(output), 259u);
    // The buffer still holds the long path here, so a null path has to clear the output, not just
    // leave it alone.
    ExtractPathParts(nullptr, 15, output);
    EXPECT_STREQ(output, "");
}

TEST(SplitFieldsTest, Table) {
    // `rest` tells two endings apart. "1|2|3" with max 3 uses up the text and gives null, while
    // "a|" with max 1 stops at a separator and gives the empty text behind it.
    const struct {
        const char* text;
        int max;
        std::vector<std::string> fields;
        const char* rest;  // nullptr: no rest
    } cases[] = {
        {"1|2|3", 2, {"1", "2"}, "3"},
        {"1|2|3", 5, {"1", "2", "3"}, nullptr},
        {"1|2|3", 3, {"1", "2", "3"}, nullptr},
        {"1|2|3|4|5", 3, {"1", "2", "3"}, "4|5"},
        {"", 5, {""}, nullptr},
        {"a||b|", 9, {"a", "", "b", ""}, nullptr},
        {"a||b|", 2, {"a", ""}, "b|"},
        {"a|", 1, {"a"}, ""},
        {"abc", 0, {}, nullptr},
        // 0x81 0x7C is one character whose second byte looks like '|'.
        {"9|\x81\x7C|x", 5, {"9", "\x81\x7C", "x"}, nullptr},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        // SplitFields takes a non-const pointer, and a string literal may not be written to, so
        // each row works on its own copy with a NUL added.
        std::vector<char> writable(text.begin(), text.end());
        writable.push_back('\0');
        char* fields[16] = {};
        // Starts as a meaningless non-null pointer, so a null afterwards must have been stored by
        // the call. It is not dereferenced unless a rest is expected.
        char* rest = reinterpret_cast<char*>(1);
        int count = SplitFields(writable.data(), fields, c.max, &rest);
        ASSERT_EQ(count, static_cast<int>(c.fields.size())) << c.text << " max " << c.max;
        for (int i = 0; i < count; ++i) EXPECT_EQ(fields[i], c.fields[i]) << c.text << " field " << i;
        if (c.rest) {
            ASSERT_NE(rest, nullptr) << c.text;
            EXPECT_STREQ(rest, c.rest) << c.text;
        } else {
            EXPECT_EQ(rest, nullptr) << c.text;
        }
    }
    char* fields[2];
    char* rest = reinterpret_cast<char*>(1);
    EXPECT_EQ(SplitFields(nullptr, fields, 2, &rest), 0);
    EXPECT_EQ(rest, nullptr);
}

// The digits go behind the existing "id:", two per byte with leading zeros kept, so 0x0F becomes
// "0f". A zero or negative count adds nothing.
TEST(BytesToHexTest, AppendsLowerCaseDigits) {
    const BYTE bytes[] = {0x00, 0x0F, 0xA0, 0xFF, 0x5C};
    char text[32] = "id:";
    BytesToHex(bytes, 5, text);
    EXPECT_STREQ(text, "id:000fa0ff5c");
    BytesToHex(bytes, 0, text);
    BytesToHex(bytes, -3, text);
    EXPECT_STREQ(text, "id:000fa0ff5c");
}

TEST(FillRandomIdTest, FillsOnlyAnEmptyText) {
    char text[40];
    std::memset(text, 'x', sizeof(text));
    // The leading NUL makes the text empty, which is the condition for filling it. The remaining
    // 'x' bytes reveal how far the call writes: 30 digits at 0 to 29, the NUL at 30, and index 31
    // untouched.
    text[0] = '\0';
    ASSERT_EQ(FillRandomId(text), 1);
    EXPECT_EQ(std::strlen(text), 30u);
    EXPECT_EQ(text[31], 'x');  // 31 bytes written, no more
    for (int i = 0; i < 30; ++i) EXPECT_TRUE(std::strchr("0123456789abcdef", text[i])) << text;

    char same[40];
    std::memcpy(same, text, sizeof(text));
    // A text that is already there is kept and reported with 0. All 40 bytes are compared, so a
    // write behind the NUL would show as well.
    EXPECT_EQ(FillRandomId(text), 0);
    EXPECT_EQ(std::memcmp(same, text, sizeof(text)), 0);

    char other[40] = "";
    ASSERT_EQ(FillRandomId(other), 1);
    EXPECT_STRNE(other, text);
}

TEST(FillRandomBytesTest, FillsTheWholeBuffer) {
    std::vector<BYTE> buffer(100000, 0);
    ASSERT_EQ(FillRandomBytes(buffer.data(), static_cast<int>(buffer.size())), 1);
    // Looks at the last 2000 bytes to show that the fill reaches the end of a large buffer. That
    // many random bytes should contain nearly all 256 values, so more than 200 leaves ample room
    // for chance, while an unfilled tail of zeros has just one.
    std::set<BYTE> seen(buffer.end() - 2000, buffer.end());
    EXPECT_GT(seen.size(), 200u);
    EXPECT_EQ(FillRandomBytes(buffer.data(), 0), 1);
}

class ModuleFolderTest : public ::testing::Test {
protected:
    // The entries are created with capitals and later looked up in lower case, which is what
    // exercises the search that ignores case.
    void SetUp() override {
        ASSERT_EQ(mkdir(m_folder.File("Skins").c_str(), 0755), 0);
        WriteText(m_folder.File("Mavo.ini"), "[GAMESET]\n");
        SetModuleFolderOverride(m_folder.Path().c_str());
    }
    // Withdraws the override so that later tests do not inherit this fixture's folder.
    void TearDown() override { SetModuleFolderOverride(nullptr); }
    TempFolder m_folder;
};

TEST_F(ModuleFolderTest, GetModuleDirEndsWithTheSeparator) {
    char dir[MAX_PATH];
    ASSERT_EQ(GetModuleDir(dir), 1);
    EXPECT_EQ(std::string(dir), m_folder.Path() + "/");
}

// The second argument selects the kind that counts: an existing file asked for as a folder is
// FALSE, and so is a folder asked for as a file. Empty and null paths are FALSE too.
TEST_F(ModuleFolderTest, PathExistsTellsFilesFromFolders) {
    char dir[MAX_PATH];
    ASSERT_EQ(GetModuleDir(dir), 1);
    const struct {
        std::string path;
        BOOL directory;
        BOOL expected;
    } cases[] = {
        {std::string(dir) + "mavo.ini", FALSE, TRUE},  // names are found ignoring case
        {std::string(dir) + "mavo.ini", TRUE, FALSE}, {std::string(dir) + "skins", TRUE, TRUE},
        {std::string(dir) + "skins", FALSE, FALSE},   {std::string(dir) + "skins\\none.ini", FALSE, FALSE},
        {std::string(dir) + "missing", TRUE, FALSE},  {"", FALSE, FALSE},
    };
    for (const auto& c : cases) EXPECT_EQ(PathExists(c.path.c_str(), c.directory), c.expected) << c.path;
    EXPECT_FALSE(PathExists(nullptr, FALSE));
}

// The expected word combines the product bits with one version bit. For the same version the
// product picks the bit: 6.1 gives 0x100 for a workstation and 0x2000 for a domain controller.
// `r2` separates the two 5.2 server rows. An unknown version keeps just the product bits, and an
// unknown platform gives 0.
TEST(OsVersionFlagsTest, FlagWordTable) {
    constexpr DWORD kWs = OSV_WORKSTATION | OSV_WORKSTATION_EX;
    const struct {
        DWORD platform, major, minor, product;
        BOOL r2;
        DWORD expected;
    } cases[] = {
        {0, 3, 1, 0, FALSE, 0x1},
        {1, 4, 0, 0, FALSE, 0x2},
        {1, 4, 10, 0, FALSE, 0x4},
        {1, 4, 90, 0, FALSE, 0x8},
        {2, 4, 0, 0, FALSE, 0x10},
        {2, 5, 0, OSV_WORKSTATION, FALSE, 0x10020},
        {2, 5, 1, kWs, FALSE, kWs | 0x40},
        {2, 5, 2, OSV_SERVER, FALSE, OSV_SERVER | 0x400},
        {2, 5, 2, OSV_SERVER, TRUE, OSV_SERVER | 0x800},
        {2, 6, 0, kWs, FALSE, kWs | 0x80},
        {2, 6, 0, OSV_SERVER, FALSE, OSV_SERVER | 0x1000},
        {2, 6, 1, kWs, FALSE, kWs | 0x100},
        {2, 6, 1, OSV_DOMAIN_CONTROLLER, FALSE, OSV_DOMAIN_CONTROLLER | 0x2000},
        {2, 6, 2, kWs, FALSE, kWs | 0x200},
        {2, 6, 2, 0, FALSE, 0x4000},
        {2, 6, 3, kWs, FALSE, kWs | 0x8000},
        {2, 6, 3, OSV_SERVER, FALSE, OSV_SERVER | 0x100000},
        {2, 10, 0, kWs, FALSE, kWs | 0x200000},
        {2, 10, 0, OSV_SERVER, FALSE, OSV_SERVER | 0x400000},
        {2, 11, 0, kWs, FALSE, kWs | 0x10000000},
        {2, 7, 0, kWs, FALSE, kWs},  // a version the table does not know
        {3, 10, 0, 0, FALSE, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OsVersionFlagsFor(c.platform, c.major, c.minor, c.product, c.r2), c.expected)
            << c.platform << " " << c.major << "." << c.minor << " product " << std::hex << c.product;
    }
}

// The fixed identity: NT 10.0 workstation read from the extended record.
TEST(OsVersionFlagsTest, LinuxAnswersAWindows10FamilyWorkstation) {
    DWORD first = 0;
    ASSERT_NE(GetOsVersionFlags(&first), 0);
    // This is the table's 10.0 workstation row: 0x200000 for the version plus 0x30000 for the two
    // workstation bits.
    EXPECT_EQ(first, 0x230000u);
    EXPECT_GE(first, 0x10u);  // what the socket and the chat display test for "NT family"
    DWORD again = 0;
    ASSERT_NE(GetOsVersionFlags(&again), 0);
    EXPECT_EQ(again, first);

    RTL_OSVERSIONINFOW info{};
    ASSERT_TRUE(GetRtlVersion(&info));
    EXPECT_EQ(info.dwMajorVersion, 10u);
    EXPECT_EQ(GetProductTypeFlags(), OSV_WORKSTATION);
}

}  // namespace
