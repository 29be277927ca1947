// The programs that write allowed-domain lists, run as the real processes: the local lobby, which
// writes the hosts it is given into the folder it prepares, and the hand tool. The panes read what
// they wrote.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/advert_domains.h"
#include "panes/fix_html_view.h"
#include "tests/platform/base/temp_folder.h"
#include "tests/support/child_process.h"

namespace {

int ExitCode(std::vector<std::string> argv) {
    ChildProcess child(std::move(argv));
    if (!child.End()) return -1;
    return WIFEXITED(child.Status()) ? WEXITSTATUS(child.Status()) : -1;
}

TEST(DomainWriters, TheLobbyWritesTheHostsItIsGivenIntoItsFolder) {
    TempFolder base;
    std::string folder = base.Path() + "/lobby";
    {
        ChildProcess lobby({MAVO_LOBBY_PATH, "--folder", folder, "--config-home", base.Path() + "/cfg",
                            "--advert-domain", "127.0.0.1:8080", "--advert-domain", "Kavori.TEST"});
        ASSERT_TRUE(lobby.WaitLine("lobby "));
        lobby.Write("quit");
        EXPECT_TRUE(lobby.End());
    }
    std::string list = folder + "/Share/advert/domain.dat";
    EXPECT_EQ(std::filesystem::file_size(list), 2u * kDomainRecordBytes);
    CFixHtmlView view;
    view.SetDomainFile(list.c_str());
    std::vector<std::string> hosts;
    EXPECT_EQ(view.LoadDomainList(hosts), 2);
    EXPECT_EQ(hosts, (std::vector<std::string>{"127.0.0.1:8080", "kavori.test"}));
    EXPECT_TRUE(view.IsUrlAllowed("http://www.kavori.test/advert.html"));

    // A key of its own; a malformed one stops the lobby before it writes anything.
    std::string keyed = base.Path() + "/keyed";
    {
        ChildProcess lobby({MAVO_LOBBY_PATH, "--folder", keyed, "--config-home", base.Path() + "/cfg",
                            "--advert-domain", "a.test", "--domain-key", "not-a-key"});
        lobby.Write("quit");
        lobby.End();
    }
    EXPECT_FALSE(std::filesystem::exists(keyed + "/Share/advert/domain.dat"));
}

TEST(DomainWriters, TheToolWritesAndListsUnderTheDefaultOrAGivenKey) {
    TempFolder base;
    std::string list = base.Path() + "/sub/domain.dat";
    ASSERT_EQ(ExitCode({MAVO_DOMAINFILE_PATH, list, "cdn.example", "WWW.Kavori.TEST"}), 0);
    EXPECT_EQ(ReadDomainFile(list.c_str(), kDefaultDomainKey),
              (std::vector<std::string>{"cdn.example", "www.kavori.test"}));
    const char kKey[] = "00112233445566778899aabbccddeeff";
    ASSERT_EQ(ExitCode({MAVO_DOMAINFILE_PATH, "--key", kKey, list, "a.test"}), 0);
    BYTE key[kDomainKeyBytes];
    ASSERT_TRUE(ParseDomainKey(kKey, key));
    EXPECT_EQ(ReadDomainFile(list.c_str(), key), std::vector<std::string>{"a.test"});
    ChildProcess lister({MAVO_DOMAINFILE_PATH, "--key", kKey, "--list", list});
    std::string line;
    EXPECT_TRUE(lister.WaitLine("a.test", &line));
    EXPECT_TRUE(lister.End());
    // A host that does not fit a record, a malformed key: nothing written, a failure.
    EXPECT_NE(ExitCode({MAVO_DOMAINFILE_PATH, list, std::string(64, 'h')}), 0);
    EXPECT_NE(ExitCode({MAVO_DOMAINFILE_PATH, "--key", "xyz", list, "a.test"}), 0);
    EXPECT_EQ(ReadDomainFile(list.c_str(), key), std::vector<std::string>{"a.test"});
}

}  // namespace
