/*
 * Checks how system paths with backslashes and GBK bytes become file-system paths, and how the
 * program's own folder and file name are reported. The path tests build a small tree in a fresh
 * temporary folder and compare each lookup with the names really on disk. The module tests share
 * one folder override that outlives a call, so the fixture clears it after each test. Plain
 * literals with Chinese text count as GBK, two bytes a character, while u8 literals give the UTF-8
 * names used on disk.
 */
#include "platform/base/path.h"

#include <errno.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/base/gbk.h"
#include "temp_folder.h"

namespace {

// Only the pointer type changes, from char8_t to char; the bytes stay UTF-8 even though plain
// literals here are GBK.
std::string Utf8(const char8_t* text) {
    return reinterpret_cast<const char*>(text);
}

class NativePathTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(mkdir(m_folder.File("Sub").c_str(), 0755), 0);
        ASSERT_EQ(mkdir(m_folder.File(Utf8(u8"中文")).c_str(), 0755), 0);
        WriteText(m_folder.File("Sub/Data.ini"), "");
        WriteText(m_folder.File(Utf8(u8"中文/x.ini")), "");
        // This name and the next differ only in case, so the tests need a case-sensitive file
        // system to hold both files.
        WriteText(m_folder.File("MaVoSvr.ini"), "");
        WriteText(m_folder.File("mavosvr.ini"), "");
    }
    TempFolder m_folder;
};

TEST_F(NativePathTest, LooksUpEachComponentIgnoringCase) {
    const struct {
        const char* written;   // system path below the folder (GBK, '\\' separators)
        std::string expected;  // file-system path below the folder
    } cases[] = {
        {"Sub\\Data.ini", "Sub/Data.ini"},
        {"SUB\\data.INI", "Sub/Data.ini"},
        {"sub/DATA.ini", "Sub/Data.ini"},
        {"sub\\New.ini", "Sub/New.ini"},  // missing file: the folder is found, the name kept
        {"Nope\\x.INI", "Nope/x.INI"},
        {"中文\\X.INI", Utf8(u8"中文/x.ini")},
        // An exact name wins; among folded ones the byte-wise smallest does.
        {"mavosvr.ini", "mavosvr.ini"},
        {"MaVoSvr.ini", "MaVoSvr.ini"},
        {"MAVOSVR.INI", "MaVoSvr.ini"},
    };
    for (const auto& c : cases) {
        // The folder part keeps its '/' separators and the rest uses '\\', so one path mixes both
        // kinds.
        std::string written = m_folder.Path() + "\\" + c.written;
        EXPECT_EQ(NativePath(written.c_str()), m_folder.File(c.expected)) << c.written;
    }
}

TEST_F(NativePathTest, SecondByteThatLooksLikeABackslashIsNoSeparator) {
    const char name[] = "\xD5\x5C.ini";  // 0xD5 0x5C is one character
    // The disk holds the UTF-8 form of the name, so a match needs the GBK pair decoded as a whole,
    // not split at 0x5C.
    std::string onDisk = m_folder.File(GbkToUtf8(name));
    WriteText(onDisk, "");
    std::string written = m_folder.Path() + "\\" + name;
    EXPECT_EQ(NativePath(written.c_str()), onDisk);
}

TEST_F(NativePathTest, ReportsTheFoldersItHadToList) {
    NativePathLookup exact = LookUpNativePath(m_folder.File("Sub/Data.ini").c_str());
    EXPECT_TRUE(exact.exists);
    EXPECT_TRUE(exact.listedFolders.empty());

    NativePathLookup folded = LookUpNativePath(m_folder.File("sub/data.ini").c_str());
    EXPECT_TRUE(folded.exists);
    // Neither "sub" nor "data.ini" exists as written, so both parents are listed, the outer one
    // first.
    EXPECT_EQ(folded.listedFolders, (std::vector<std::string>{m_folder.Path(), m_folder.File("Sub")}));

    NativePathLookup missing = LookUpNativePath(m_folder.File("Sub/none/deeper.ini").c_str());
    EXPECT_FALSE(missing.exists);
    // "Sub" matches exactly and is listed only in search of "none"; below that there is nothing
    // left to list.
    EXPECT_EQ(missing.listedFolders, std::vector<std::string>{m_folder.File("Sub")});
}

std::string ExecutableName() {
    const char* slash = strrchr(program_invocation_name, '/');
    return slash ? slash + 1 : program_invocation_name;
}

class ModuleFolderTest : public ::testing::Test {
protected:
    void TearDown() override { SetModuleFolderOverride(nullptr); }
};

TEST_F(ModuleFolderTest, IsTheExecutablesFolder) {
    std::string folder = GetModuleFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    EXPECT_TRUE(FileExists(folder + ExecutableName())) << folder;

    SetModuleFolderOverride("/opt/game");
    EXPECT_EQ(GetModuleFolder(), "/opt/game/");
    SetModuleFolderOverride(nullptr);
    EXPECT_EQ(GetModuleFolder(), folder);
}

TEST_F(ModuleFolderTest, GetModuleFileNameFollowsWin32sReturnConvention) {
    SetModuleFolderOverride("/opt/游戏");
    const std::string full = "/opt/游戏/" + ExecutableName();
    const DWORD length = static_cast<DWORD>(full.size());
    const size_t gameAt = full.find("游戏");
    // The text is cut to size - 1 bytes, but never inside a character, and a cut returns the size
    // itself. "/opt/" puts gameAt at 5: size 7 has room for 6 bytes, which would split the first
    // character, so the text is "/opt/" and the return 7. Size 8 has room for that character.
    const struct {
        DWORD size;
        DWORD expectedReturn;
        std::string expectedText;
    } cases[] = {
        {length + 10, length, full},
        {length + 1, length, full},
        {length, length, full.substr(0, length - 1)},
        {static_cast<DWORD>(gameAt + 2), static_cast<DWORD>(gameAt + 2),
         full.substr(0, gameAt)},  // mid-character
        {static_cast<DWORD>(gameAt + 3), static_cast<DWORD>(gameAt + 3), full.substr(0, gameAt + 2)},
    };
    for (const auto& c : cases) {
        // Filled with 'X' so that the text can only end where the call wrote its NUL.
        std::vector<char> buffer(c.size + 1, 'X');
        EXPECT_EQ(GetModuleFileName(nullptr, buffer.data(), c.size), c.expectedReturn) << c.size;
        EXPECT_EQ(std::string(buffer.data()), c.expectedText) << c.size;
    }
    char one = 'X';
    // With size 0 there is no room even for a NUL, so the buffer must stay untouched.
    EXPECT_EQ(GetModuleFileName(nullptr, &one, 0), 0u);
    EXPECT_EQ(one, 'X');
    int module = 0;
    EXPECT_EQ(GetModuleFileName(&module, &one, 1), 0u);
}

}  // namespace
