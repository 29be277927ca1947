// Signed addresses: the application in this process asks the real local lobby (mavo_lobby) for its
// sign through the communication thread's wait dialog; the lobby's control lines decide the answer.

#include <gtest/gtest.h>

#include <string>

#include "app/mavo_app.h"
#include "platform/ipc/ipc.h"
#include "tests/app/app_fixture.h"
#include "tests/platform/ipc/child_process.h"

namespace {

// Checks that an address built by the application carries the sign the lobby gives at that moment.
// The fixture supplies the lobby's command line, with feedc0de as the starting sign. The test
// passes the lobby's handle to the application, starts the communication thread, then changes the
// lobby's answer between calls to BuildUrl and compares each address.
class LobbySignTest : public AppFolderTest {
protected:
    std::vector<std::string> LobbyArgs() const {
        return {MAVO_LOBBY_PATH, "--folder", m_folder.File("lobby"), "--config-home", m_folder.File("cfg"),
                "--sign", "feedc0de"};
    }
};

TEST_F(LobbySignTest, TheLobbysAnswerSignsTheAddressAndNoAnswerLeavesTheSignEmpty) {
    ASSERT_TRUE(InitWindowIpc());
    ChildProcess lobby(LobbyArgs());
    std::string line;
    ASSERT_TRUE(lobby.WaitLine("lobby ", &line, 10000));
    // "lobby " is six characters, so the rest of the line is the handle, which goes into the
    // fourth field of the command line below.
    std::string handle = line.substr(6);
    CMavoApp app;
    ASSERT_TRUE(app.ParseCommandLineText(("\"12|127.0.0.1|3|" + handle + "|5|777|4|2|0|0|t|0|4|64|9\"").c_str()));
    ASSERT_TRUE(app.StartCommThread());

    // The order matters, as one lobby serves all cases and keeps its last setting: "sign 99" also
    // shows that a new sign ends the mute.
    const struct {
        const char* control;  // the lobby's control line first, or none
        const char* expected;
    } cases[] = {
        {nullptr, "http://example.org/page?x=1&uid=777&sign=feedc0de"},
        {"sign 0123abcd", "http://example.org/page?x=1&uid=777&sign=0123abcd"},
        {"sign-mute", "http://example.org/page?x=1&uid=777&sign="},
        {"sign 99", "http://example.org/page?x=1&uid=777&sign=99"},
    };
    size_t requests = 0;
    for (const auto& c : cases) {
        if (c.control) {
            lobby.Write(c.control);
            ASSERT_TRUE(lobby.WaitLine("ok ", &line)) << c.control;
        }
        EXPECT_STREQ(app.BuildUrl("http://example.org/page?x=1", TRUE).GetString(), c.expected)
            << (c.control ? c.control : "as started");
        EXPECT_TRUE(lobby.WaitNth("sign-request ", ++requests)) << "every address asks the lobby again";
    }
    // Four requests but three answers, because the muted case adds none.
    ASSERT_TRUE(lobby.WaitNth("sign-sent ", 3));
    EXPECT_EQ(lobby.Lines("sign-sent ").size(), 3u) << "the muted lobby sent nothing";
    app.StopCommThread();
    lobby.Write("quit");
    EXPECT_TRUE(lobby.Wait());
}

}  // namespace
