/*
 * Follows the chain that leads to the lobby's files: the system folder holds qnvt.ini, its ExePath
 * names the lobby's executable, and the folder part of that path is put in front of the other
 * names. An absolute XDG_CONFIG_HOME gives the system folder, otherwise .config under the home
 * folder does. If any link is missing or relative, the lobby paths come out empty. The tests steer
 * this through environment variables and, in one case, the working directory.
 */
#include "app/lobby_paths.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "config_home.h"
#include "net/util.h"

namespace {

TEST(SystemFolderTest, FromTheEnvironment) {
    TempFolder home;
    // Gives the fallback cases a known home to expect.
    ScopedEnv homeEnv("HOME", home.Path().c_str());
    const std::string homeConfig = home.Path() + "/.config";
    const struct {
        const char* configHome;  // nullptr: unset
        std::string expected;
    } cases[] = {
        {"/srv/cfg", "/srv/cfg"},
        {"/srv/cfg//", "/srv/cfg"},  // no trailing separator
        {"/", "/"},
        {nullptr, homeConfig},
        {"", homeConfig},
        {"relative/cfg", homeConfig},  // relative values are ignored
        {"./cfg", homeConfig},
    };
    for (const auto& c : cases) {
        ScopedEnv configHome("XDG_CONFIG_HOME", c.configHome);
        // The unset case is named by hand, since a null const char* must not be streamed.
        EXPECT_EQ(GetSystemFolder(), c.expected) << (c.configHome ? c.configHome : "(unset)");
    }
    ScopedEnv configHome("XDG_CONFIG_HOME", "/srv/cfg");
    EXPECT_EQ(GetSystemIniPath(), "/srv/cfg/qnvt.ini");
}

TEST(SystemFolderTest, RelativeHomeFallsBackToThePasswordDatabase) {
    ScopedEnv configHome("XDG_CONFIG_HOME", nullptr);
    ScopedEnv home("HOME", "not/absolute");
    // The account's home differs by machine, so only the form of the result is checked.
    std::string folder = GetSystemFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder[0], '/');
    EXPECT_EQ(folder.find("not/absolute"), std::string::npos);
    EXPECT_TRUE(folder.ends_with("/.config")) << folder;
}

TEST(SystemFolderTest, Utf8FolderBecomesGbk) {
    // Escapes keep the input in UTF-8 whatever charset the literals use; each character shrinks
    // from three bytes to two in GBK.
    ScopedEnv configHome("XDG_CONFIG_HOME", "/srv/\xe9\x85\x8d\xe7\xbd\xae");  // "配置" in UTF-8
    EXPECT_EQ(GetSystemFolder(), "/srv/配置");
}

class LobbyPathsTest : public ConfigHomeTest {};

TEST_F(LobbyPathsTest, FolderAndFilesOfAnInstalledLobby) {
    const struct {
        const char* exePath;
        const char* folder;
    } cases[] = {
        {"/opt/lobby/bin/lobby.exe", "/opt/lobby/bin/"},
        {"/lobby", "/"},
        {"\\opt\\lobby\\lobby.exe", "\\opt\\lobby\\"},
        {"/opt/游戏大厅/大厅.exe", "/opt/游戏大厅/"},
    };
    for (const auto& c : cases) {
        WriteIni(std::string("[SYSTEM]\r\nUniqueID=abc\r\nExePath=") + c.exePath + "\r\n");
        // A distinct time for each case, 1000 plus its index, so the rewrite shows as a change
        // even within one clock tick. The subtraction works because c is a reference into cases.
        SetModificationTime(IniPath(), &c - cases + 1000);
        EXPECT_EQ(GetLobbyExePath(), c.exePath);
        // The cut comes after the last '/' or '\', and that separator stays: "/lobby" gives "/".
        EXPECT_EQ(GetLobbyFolder(), c.folder);
        EXPECT_EQ(GetAdvertDomainFile(), std::string(c.folder) + "Share/advert/domain.dat");
        // The name is appended as it stands, backslashes included.
        EXPECT_EQ(GetLobbyPath("users\\7.dat"), std::string(c.folder) + "users\\7.dat");
        EXPECT_EQ(GetLobbyPath(nullptr), "");
    }
}

TEST_F(LobbyPathsTest, AdvertDomainFileIsFoundInTheLobbyFolder) {
    TempFolder lobby;
    std::filesystem::create_directories(lobby.File("Share/advert"));
    WriteText(lobby.File("Share/advert/domain.dat"), "x");
    // No lobby.exe is created: the folder comes from the setting's text, not from the disk.
    WriteIni("[SYSTEM]\nExePath=" + lobby.File("lobby.exe") + "\n");
    EXPECT_EQ(GetLobbyFolder(), lobby.Path() + "/");
    EXPECT_EQ(PathExists(GetAdvertDomainFile().c_str(), FALSE), TRUE);
}

// Without a lobby folder every lobby path is empty: nothing may resolve against the working directory,
// even where the working directory holds the files.
TEST_F(LobbyPathsTest, NoLobbyFolderNoLobbyFile) {
    TempFolder work;
    // One decoy for each way a relative ExePath could resolve; here "C:" is just an ordinary
    // folder name.
    for (const char* folder : {"Share/advert", "bin/Share/advert", "C:/Lobby/Share/advert"})
        std::filesystem::create_directories(work.File(folder));
    for (const char* file :
         {"Share/advert/domain.dat", "bin/Share/advert/domain.dat", "C:/Lobby/Share/advert/domain.dat"})
        WriteText(work.File(file), "x");
    // The destructor also runs when an ASSERT returns early. Being declared after work, it leaves
    // the folder before work is destroyed.
    struct RestoreWorkingDirectory {
        std::filesystem::path previous = std::filesystem::current_path();
        ~RestoreWorkingDirectory() { std::filesystem::current_path(previous); }
    } restore;
    ASSERT_EQ(chdir(work.Path().c_str()), 0);

    const struct {
        const char* ini;  // nullptr: no qnvt.ini at all
        const char* exePath;
    } cases[] = {
        {nullptr, ""},
        {"[SYSTEM]\nUniqueID=abc\n", ""},
        {"[OTHER]\nExePath=/opt/lobby/lobby.exe\n", ""},
        {"[SYSTEM]\nExePath=\n", ""},
        {"[SYSTEM]\nExePath=lobby.exe\n", "lobby.exe"},
        {"[SYSTEM]\nExePath=bin/lobby.exe\n", "bin/lobby.exe"},
        {"[SYSTEM]\nExePath=./bin/lobby.exe\n", "./bin/lobby.exe"},
        {"[SYSTEM]\nExePath=C:\\Lobby\\lobby.exe\n", "C:\\Lobby\\lobby.exe"},
        {"[SYSTEM]\nExePath=C:/Lobby/lobby.exe\n", "C:/Lobby/lobby.exe"},
    };
    for (const auto& c : cases) {
        // The case without a file must come first, because nothing removes the ini between passes.
        if (c.ini) {
            WriteIni(c.ini);
            SetModificationTime(IniPath(), &c - cases + 1000);
        }
        SCOPED_TRACE(c.ini ? c.ini : "(no file)");
        // The setting is still returned as written; only the folder derived from it is refused.
        EXPECT_EQ(GetLobbyExePath(), c.exePath);
        EXPECT_EQ(GetLobbyFolder(), "");
        std::string advert = GetAdvertDomainFile();
        EXPECT_EQ(advert, "");
        EXPECT_EQ(PathExists(advert.c_str(), FALSE), FALSE);
        EXPECT_EQ(GetLobbyPath("Share/advert/domain.dat"), "");
    }
}

TEST(LobbyPathsNoSystemFolderTest, MissingIniReadsAsNoLobby) {
    TempFolder config;
    ScopedEnv configHome("XDG_CONFIG_HOME", config.File("does/not/exist").c_str());
    EXPECT_EQ(GetLobbyExePath(), "");
    EXPECT_EQ(GetLobbyFolder(), "");
    // Looking for a missing ini must not create its folders.
    EXPECT_FALSE(FileExists(config.File("does")));
}

}  // namespace
