// The application object: construction, the game's settings, the command line's question, the
// reports and the announcement to a lobby window, the relaunch left for main, sign requests and the
// communication thread.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <mutex>
#include <thread>
#include <vector>

#include "app/comm_thread.h"
#include "app/lobby_cipher.h"
#include "app/lobby_messages.h"
#include "app/lobby_records.h"
#include "app/mavo_app.h"
#include "app/sign_requests.h"
#include "net/msg_socket.h"
#include "platform/base/clock.h"
#include "platform/base/gbk.h"
#include "platform/base/path.h"
#include "platform/base/profile.h"
#include "platform/base/url.h"
#include "platform/display/headless.h"
#include "platform/gdi/surface.h"
#include "platform/ipc/ipc.h"
#include "tests/app/app_fixture.h"
#include "tests/app/config_home.h"

namespace {

// The game's settings file and the program folder are a temp folder's.
class GameAppTest : public AppFolderTest {
protected:
    // The base fixture overrides the module folder, so the application's settings land in this
    // temp file and a test can read or edit them with the profile functions.
    std::string Ini() const { return m_folder.File("mavo.ini"); }
};

// Presses `key` in the first dialog box that comes up on this thread: the message posted here is
// handled by the box's own modal loop, as a user's key press would be.
class BoxAnswer {
public:
    // Build it before the call that opens the box, and on the same thread: that call does not
    // return until the box is answered. The display must outlive this object, which keeps a
    // reference to it.
    BoxAnswer(HeadlessDisplay& display, UINT key) : m_display(display), m_key(key) {
        WNDCLASS wc{};
        wc.lpfnWndProc = Proc;
        wc.lpszClassName = "GameAppTestBoxAnswer";
        // A test that builds a second BoxAnswer registers the name again. That call fails, and the
        // class from the first time serves both.
        RegisterClass(&wc);
        m_helper = CreateWindowEx(0, wc.lpszClassName, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
        // The procedure finds its object through the window's user data. Messages sent during
        // creation arrive before this line and see null there.
        SetWindowLongPtr(m_helper, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        // Posted, not sent: a send would run the procedure at once, before any box exists. The
        // post waits in the queue until the box's modal loop fetches it.
        PostMessage(m_helper, WM_APP + 7, 0, 0);
    }
    // Destroying the window also drops a post that was never fetched, so the procedure cannot run
    // later with a pointer to a dead object.
    ~BoxAnswer() { DestroyWindow(m_helper); }
    BoxAnswer(const BoxAnswer&) = delete;
    BoxAnswer& operator=(const BoxAnswer&) = delete;
    bool Answered() const { return m_answered; }

private:
    static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        auto* self = reinterpret_cast<BoxAnswer*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
        if (message == WM_APP + 7 && self) {
            // There is one try. If no dialog is up when the message is handled, no key is pressed
            // and Answered() stays false.
            if (HWND box = FindWindow(WC_DIALOG, nullptr)) {
                self->m_answered = true;
                self->m_display.Key(box, self->m_key);
            }
            return 0;
        }
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    HeadlessDisplay& m_display;
    UINT m_key;
    HWND m_helper = nullptr;
    bool m_answered = false;
};

// Fifteen fields between quote marks that belong to the text. As the tests read them: game 12,
// address, room 3, lobby window 0, a 5, user 777, table 4, chair 2, onlooker 1, relaunched 0,
// title, port 0, then three more numbers.
const char kCommandLine[] = "\"12|127.0.0.1|3|0|5|777|4|2|1|0|title|0|4|64|9\"";

TEST_F(GameAppTest, TheScreenHeightChoosesTheCompactLayout) {
    // The metrics are shared by the whole process, so they are saved here and put back at the end
    // for the tests that follow.
    ScreenMetrics saved = GetScreenMetrics();
    const struct {
        int height;
        BOOL small;
    } cases[] = {{600, TRUE}, {601, FALSE}, {480, TRUE}, {768, FALSE}};
    // The limit belongs to the compact side: 600 is small and 601 is not. The application is built
    // after the metrics are set, so it meets the new height whether it reads it at construction or
    // later.
    for (const auto& c : cases) {
        ScreenMetrics metrics = saved;
        metrics.height = c.height;
        SetScreenMetrics(metrics);
        CMavoApp app;
        EXPECT_EQ(app.IsSmallScreen(), c.small) << c.height;
        // Before a command line is parsed there is no seat, and -1 says so for both table and
        // chair.
        EXPECT_EQ(app.GetTableNo(), -1);
        EXPECT_EQ(app.GetChairNo(), -1);
        EXPECT_EQ(app.GetMajorVersion(), 3);
        EXPECT_EQ(app.GetMinorVersion(), 4);
        EXPECT_EQ(std::string(app.GetGameName().GetString()), "mavo");
        EXPECT_EQ(app.IsGameRunning(), 0);
    }
    SetScreenMetrics(saved);
}

TEST_F(GameAppTest, GameSettingsAreReadWithTheirDefaultsAndWrittenBackWhole) {
    {
        // No settings file exists yet, so this load can yield nothing but defaults. The save then
        // has to write them all out, which the table below checks key by key.
        CMavoApp app;
        app.LoadGameSettings();
        const GAMESET_BLOCK& s = app.GetGameSettings();
        EXPECT_EQ(s.BankerColor, 16512);
        EXPECT_EQ(s.Silence + s.RejectKanPaiAsk + s.EnableSelecte + s.EnableChatPlane, 0);
        app.SaveGameSettings();
    }
    const struct {
        const char* key;
        const char* value;
    } written[] = {{"BankerColor", "16512"}, {"Silence", "0"}, {"RejectKanPaiAsk", "0"}, {"EnableSelecte", "0"},
                   {"EnableChatPlane", "0"}};
    for (const auto& w : written) {
        char text[32] = "";
        // The fallback "missing" tells a key that was written with its default value from one that
        // was never written; a fallback of 0 would hide the difference.
        GetPrivateProfileString("GAMESET", w.key, "missing", text, sizeof text, Ini().c_str());
        EXPECT_STREQ(text, w.value) << w.key;
    }
    WritePrivateProfileString("GAMESET", "Silence", "1", Ini().c_str());
    WritePrivateProfileString("GAMESET", "BankerColor", "255", Ini().c_str());
    // 7 must come back as 7: the value is kept as the number in the file and not reduced to 0 or
    // 1.
    WritePrivateProfileString("GAMESET", "EnableChatPlane", "7", Ini().c_str());
    WritePrivateProfileString("OTHER", "Keep", "yes", Ini().c_str());
    CMavoApp app;
    app.LoadGameSettings();
    EXPECT_EQ(app.GetGameSettings().Silence, 1);
    EXPECT_EQ(app.GetGameSettings().BankerColor, 255);
    EXPECT_EQ(app.GetGameSettings().EnableChatPlane, 7);
    // One setting changes in memory and the whole block is saved. BankerColor must still be 255
    // afterwards, which shows that the save keeps loaded values and does not fall back to the
    // default 16512.
    app.GetGameSettings().EnableSelecte = 3;
    app.SaveGameSettings();
    EXPECT_EQ(GetPrivateProfileInt("GAMESET", "EnableSelecte", 0, Ini().c_str()), 3u);
    EXPECT_EQ(GetPrivateProfileInt("GAMESET", "BankerColor", 0, Ini().c_str()), 255u);
    char keep[8] = "";
    GetPrivateProfileString("OTHER", "Keep", "", keep, sizeof keep, Ini().c_str());
    EXPECT_STREQ(keep, "yes") << "the rest of the file stays";
}

TEST_F(GameAppTest, TooFewFieldsAskAndOnlyYesStartsTheLobby) {
    TempFolder config;
    // The system folder with qnvt.ini follows this variable, so the lobby program named there is
    // the script below and not one installed on the machine.
    ScopedEnv home("XDG_CONFIG_HOME", config.Path().c_str());
    // The "lobby" leaves a mark when it runs.
    std::string marker = config.File("lobby-ran");
    std::string script = config.File("lobby.sh");
    WriteText(script, "#!/bin/sh\ntouch '" + marker + "'\n");
    chmod(script.c_str(), 0700);
    WritePrivateProfileString("SYSTEM", "ExePath", script.c_str(), config.File("qnvt.ini").c_str());
    // The box is answered with its buttons' letters, as the player would.
    ScopedHeadlessDisplay display;
    // "No" goes first because the marker file stays once it is written; after a "yes" round the
    // check for "no" could not tell an old mark from a new one.
    for (bool yes : {false, true}) {
        CMavoApp app;
        // The answer has to be queued before the parse, since the parse blocks in the box until a
        // key arrives.
        BoxAnswer answer(*display, yes ? 'Y' : 'N');
        // Eight fields are too few. The parse fails whichever button is pressed; "yes" starts the
        // lobby but does not make the command line valid.
        EXPECT_FALSE(app.ParseCommandLineText("\"1|2|3|4|5|6|7|8\""));
        EXPECT_TRUE(answer.Answered()) << "the question was asked in a box";
        EXPECT_EQ(app.GetTableNo(), -1) << "nothing is taken";
        bool ran = false;
        for (int i = 0; i < 500 && !ran; ++i) {
            ran = std::filesystem::exists(marker);
            // The script runs in its own process, so the "yes" round allows it up to 5 seconds
            // (500 times 10 ms). The "no" round expects nothing and does not sleep.
            if (!ran && yes) usleep(10000);
        }
        EXPECT_EQ(ran, yes) << (yes ? "yes" : "no");
    }
    CMavoApp app;
    EXPECT_TRUE(app.ParseCommandLineText(kCommandLine));
    EXPECT_EQ(app.GetUserId(), 777);
    // The port field of the command line is 0, and the application reports 21412 in its place.
    EXPECT_EQ(app.GetServerPort(), 21412);
    EXPECT_TRUE(app.IsOnlooker());
}

// A lobby window in this process: it keeps the records it gets.
struct Received {
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    UINT_PTR kind = 0;
    // A copy, because the data behind a WM_COPYDATA is valid only while the message is being
    // handled.
    std::vector<BYTE> bytes;
};
// A window procedure has no object to store into, hence a global. The lobby window belongs to the
// test's own thread, so its procedure runs there and no lock is needed.
std::vector<Received> g_received;

LRESULT LobbyProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COPYDATA) {
        auto* data = reinterpret_cast<COPYDATASTRUCT*>(lParam);
        const BYTE* bytes = static_cast<const BYTE*>(data->lpData);
        g_received.push_back({message, wParam, 0, data->dwData, std::vector<BYTE>(bytes, bytes + data->cbData)});
        return TRUE;
    }
    if (message == WM_LOBBY_GAME_WINDOW) {
        g_received.push_back({message, wParam, lParam, 0, {}});
        return 1;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

class LobbyWindowTest : public GameAppTest {
protected:
    void SetUp() override {
        GameAppTest::SetUp();
        // This must follow the base SetUp, which points the runtime folder at the temp folder; the
        // link between windows is tied to that folder.
        ASSERT_TRUE(InitWindowIpc());
        WNDCLASS wc{};
        wc.lpfnWndProc = LobbyProc;
        wc.lpszClassName = "GameAppTestLobby";
        RegisterClass(&wc);
        m_lobby = CreateWindowEx(0, "GameAppTestLobby", "lobby", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                                 nullptr, nullptr);
        ASSERT_NE(m_lobby, nullptr);
        // The handle by which the command line names this window. 0 stands for failure here, and
        // it is also what a command line without a lobby carries.
        m_handle = ExposeWindow(m_lobby);
        ASSERT_NE(m_handle, 0u);
        g_received.clear();
    }
    void TearDown() override {
        // One test destroys the lobby itself. The call then fails on a handle that no longer names
        // a window, which does no harm.
        DestroyWindow(m_lobby);
        ShutdownWindowIpc();
        GameAppTest::TearDown();
    }
    // The same fields as kCommandLine, with the lobby's handle in the fourth place and the
    // onlooker field 0.
    std::string CommandLine() const {
        return "\"12|127.0.0.1|3|" + std::to_string(m_handle) + "|5|777|4|2|0|0|title|0|4|64|9\"";
    }
    HWND m_lobby = nullptr;
    DWORD m_handle = 0;
};

TEST_F(LobbyWindowTest, TheReportIsTheStatusOrTheDroppedOneAndNoneAfterARelaunch) {
    // The dropped value picks the kind of record, and the relaunch flag overrides both: with
    // relaunch 1 nothing is sent, whether dropped is 0 or 1000.
    const struct {
        int dropped;
        int relaunch;
        size_t records;
        UINT_PTR kind;
    } cases[] = {{0, 0, 1, CD_STATUS_REPORT}, {1000, 0, 1, CD_DROPPED_REPORT}, {0, 1, 0, 0}, {1000, 1, 0, 0}};
    for (const auto& c : cases) {
        g_received.clear();
        {
            // The application lives in an inner scope because its destructor acts on the relaunch
            // flag, so the flag has to be cleared again before the scope ends.
            CMavoApp app;
            ASSERT_TRUE(app.ParseCommandLineText(CommandLine().c_str()));
            app.SetDroppedFlag(c.dropped);
            app.SetRelaunchFlag(c.relaunch);
            app.ReportToLobby(nullptr);
            app.SetRelaunchFlag(0);  // no relaunch is left pending by this test
        }
        ASSERT_EQ(g_received.size(), c.records) << c.dropped << " " << c.relaunch;
        if (!c.records) continue;
        EXPECT_EQ(g_received[0].kind, c.kind);
        STATUS_REPORT report;
        // The record is decoded with the kind it arrived under; both kinds unpack into the same
        // structure, so the checks below serve both.
        ASSERT_TRUE(ReadStatusReport(c.kind, g_received[0].bytes.data(), g_received[0].bytes.size(), &report));
        // The report was made with a null window, and that is what the field carries.
        EXPECT_EQ(report.window, 0u);
        EXPECT_EQ(report.userId, 777);
        EXPECT_EQ(report.tableNo, 4);
        EXPECT_EQ(report.chair, 2);
        EXPECT_EQ(report.dropped, c.dropped);
        EXPECT_EQ(report.gameId, 12);
        EXPECT_EQ(report.roomId, 3);
    }
    // The pending relaunch is one value for the process. Clearing it keeps this test from leaking
    // a relaunch into the next.
    PendingRelaunch() = PENDING_RELAUNCH();
}

TEST_F(LobbyWindowTest, TheAnnouncementCarriesTheWindowAndTheTable) {
    CMavoApp app;
    ASSERT_TRUE(app.ParseCommandLineText(CommandLine().c_str()));
    HWND frame = CreateWindowEx(0, "GameAppTestLobby", "frame", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                                nullptr, nullptr);
    // The window travels in wParam and the table number, 4 from the command line, in lParam.
    app.AnnounceMainWindow(frame);
    ASSERT_EQ(g_received.size(), 1u);
    EXPECT_EQ(g_received[0].message, WM_LOBBY_GAME_WINDOW);
    EXPECT_EQ(g_received[0].wParam, reinterpret_cast<WPARAM>(frame));
    EXPECT_EQ(g_received[0].lParam, 4);
    DestroyWindow(frame);
    // A lobby that is gone gets nothing, and a sign request is empty at once.
    DestroyWindow(m_lobby);
    g_received.clear();
    app.AnnounceMainWindow(nullptr);
    app.ReportToLobby(nullptr);
    EXPECT_TRUE(g_received.empty());
    EXPECT_STREQ(app.RequestSign().GetString(), "");
    // The user id and sign are appended with "?" when the address has no query yet and with "&"
    // when it has one. The sign's name stays even when its value is empty.
    EXPECT_STREQ(app.BuildUrl("http://a/b", TRUE).GetString(), "http://a/b?uid=777&sign=");
    EXPECT_STREQ(app.BuildUrl("http://a/b?x=1", TRUE).GetString(), "http://a/b?x=1&uid=777&sign=");
    EXPECT_STREQ(app.BuildUrl("http://a/b", FALSE).GetString(), "http://a/b");
}

TEST_F(GameAppTest, TheRelaunchIsLeftForMainWithTheRebuiltCommandLine) {
    PendingRelaunch() = PENDING_RELAUNCH();
    {
        // The relaunch is recorded when the application is destroyed, so the result can be read
        // only after this scope closes.
        CMavoApp app;
        ASSERT_TRUE(app.ParseCommandLineText(kCommandLine));
        app.SetRelaunchFlag(1);
    }
    const PENDING_RELAUNCH& pending = PendingRelaunch();
    EXPECT_TRUE(pending.wanted);
    // Compared with kCommandLine, three fields differ: onlooker 1 became 0, relaunched 0 became 1,
    // and port 0 became 21412, the port in use. The others must come through unchanged.
    EXPECT_EQ(pending.commandLine, "\"12|127.0.0.1|3|0|5|777|4|2|0|1|title|21412|4|64|9\"")
        << "onlooker 0, relaunched 1";
    // rfind with start 0 can match only at the beginning, so this asks whether the program's path
    // starts with the program folder.
    EXPECT_EQ(pending.program.rfind(m_folder.Path(), 0), 0u) << pending.program;
    PendingRelaunch() = PENDING_RELAUNCH();
}

TEST_F(GameAppTest, TheRestartRunsTheProgramWithTheCommandLineAsItsOneArgument) {
    // What main does with the pending relaunch: the field text reaches the program whole, never a shell.
    std::string out = m_folder.File("args");
    std::string script = m_folder.File("restart.sh");
    // The script notes how many arguments it got and the first of them. It writes to a side file
    // and renames it, so the polling below never reads a half-written result.
    WriteText(script, "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" + out + ".part' && mv '" + out + ".part' '" + out + "'\n");
    chmod(script.c_str(), 0700);
    // The title holds a space, a semicolon and a $(x). A shell on the way would split or expand
    // them, and the comparison would fail.
    const std::string text = "\"12|127.0.0.1|3|0|5|777|4|2|0|1|a b;$(x)|21412|4|64|9\"";
    ASSERT_TRUE(StartProgram(script, text));
    std::string got;
    for (int i = 0; i < 500 && got.empty(); ++i) {
        // Until the file exists the read fails and leaves the string empty, which keeps the loop
        // going.
        std::ifstream in(out);
        std::getline(in, got);
        if (got.empty()) usleep(10000);
    }
    // The leading 1 is the argument count: the text arrived as a single argument, quote marks
    // included.
    EXPECT_EQ(got, "1|" + text);
    EXPECT_FALSE(StartProgram(m_folder.File("missing"), text));
}

TEST(SignRequestTest, AnswersFindTheirRequestAndOnlyTheOwnUsersTextCounts) {
    uint32_t mine = CreateSignRequest(777);
    uint32_t other = CreateSignRequest(777);
    ASSERT_NE(mine, 0u);
    ASSERT_NE(mine, other);
    SIGN_REPLY reply{};
    reply.userId = 777;
    strcpy(reply.text, "s1gn");
    reply.reference = mine;
    EXPECT_TRUE(AnswerSignRequest(reply));
    // A wait of 0 ms is enough, because the answer was stored before the wait began.
    EXPECT_EQ(WaitSignRequest(mine, 0), "s1gn");
    // Another user's answer ends the wait with an empty sign.
    reply.userId = 5;
    reply.reference = other;
    // The return value says that the reference was found, not that the text was accepted. The
    // wrong user id shows only in the empty sign below.
    EXPECT_TRUE(AnswerSignRequest(reply));
    EXPECT_EQ(WaitSignRequest(other, 0), "");
    // No answer: empty; an answer after that still finds its block.
    uint32_t late = CreateSignRequest(777);
    // Giving up does not remove the request. The block stays until FreeSignRequests, so an answer
    // that comes late still has valid memory to write to.
    EXPECT_EQ(WaitSignRequest(late, 0), "");
    reply.userId = 777;
    reply.reference = late;
    EXPECT_TRUE(AnswerSignRequest(reply));
    // A reference this program never made is ignored.
    reply.reference = late + 1000;
    EXPECT_FALSE(AnswerSignRequest(reply));
    // The three are mine, other and late: neither an answer nor a finished wait takes a request
    // off the list.
    EXPECT_EQ(PendingSignRequestCount(), 3u);
    FreeSignRequests();
    EXPECT_EQ(PendingSignRequestCount(), 0u);
    reply.reference = mine;
    EXPECT_FALSE(AnswerSignRequest(reply)) << "freed blocks are not written";
}

// Polls (bounded) until the wait window shows `text`.
bool WaitShown(CCommWaitDlg* dlg, const std::string& text) {
    for (int i = 0; i < 500; ++i) {
        if (dlg->GetShownText() == text) return true;
        usleep(10000);
    }
    return false;
}

TEST_F(GameAppTest, TheCommunicationThreadShowsTextsRelaysAndStops) {
    CMavoApp app;
    EXPECT_FALSE(app.ShowStatusFor("x", 1)) << "no thread yet";
    ASSERT_TRUE(app.StartCommThread());
    ASSERT_NE(g_pCommThread, nullptr);
    CGameCommThread* thread = g_pCommThread;
    // The wait window exists once the thread has started.
    for (int i = 0; i < 500 && !thread->GetWaitWindow(); ++i) usleep(10000);
    ASSERT_NE(thread->GetWaitWindow(), nullptr);
    app.ShowStatus("connecting", TRUE);
    ASSERT_TRUE(WaitShown(thread->GetWaitDlg(), "connecting"));
    // A hidden box reports an empty text, so waiting for "" is waiting for the hide.
    app.ShowStatus(nullptr, FALSE);
    ASSERT_TRUE(WaitShown(thread->GetWaitDlg(), ""));
    // A server message before a target is set is freed there (the leak check would see it otherwise).
    auto* context = new MSG_CONTEXT{};
    auto* record = new MSG_RECORD{};
    // The post takes over both blocks together with the function that frees them, so the test must
    // not touch or delete them afterwards.
    ASSERT_TRUE(PostThreadMessageOwned(thread->m_nThreadID, WM_SOCKET_MESSAGE, reinterpret_cast<WPARAM>(context),
                                       reinterpret_cast<LPARAM>(record), FreeSocketMessage));
    app.StopCommThread();
    EXPECT_EQ(g_pCommThread, nullptr);
    app.StopCommThread();  // a second stop does nothing
    EXPECT_FALSE(app.ShowStatusFor("x", 1));
}

// A lobby on a thread of its own that answers every sign request with a CD_SIGN_REPLY record sent to
// the window the request names, as the lobby does.
LRESULT SignLobbyProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_LOBBY_SIGN_REQUEST) return DefWindowProc(hwnd, message, wParam, lParam);
    SIGN_REPLY reply{};
    reply.userId = 777;
    SetFieldText(reply.text, "feedc0de");
    // The reference comes back exactly as it was sent; it is what ties this answer to the waiting
    // request.
    reply.reference = static_cast<uint32_t>(lParam);
    std::vector<BYTE> body = EncodeLobbyRecord(CD_SIGN_REPLY, &reply, sizeof reply);
    COPYDATASTRUCT data{CD_SIGN_REPLY, static_cast<DWORD>(body.size()), body.data()};
    // SendMessage returns after the receiver has handled the record, so the local buffer lives
    // long enough.
    SendMessage(reinterpret_cast<HWND>(wParam), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
    return 0;
}

TEST_F(GameAppTest, ASignAskedRightAfterTheThreadStartsGetsTheLobbysAnswer) {
    ASSERT_TRUE(InitWindowIpc());
    std::atomic<DWORD> lobbyHandle{0};
    std::atomic<DWORD> lobbyThread{0};
    std::thread lobby([&] {
        WNDCLASS wc{};
        wc.lpfnWndProc = SignLobbyProc;
        wc.lpszClassName = "GameAppTestSignLobby";
        RegisterClass(&wc);
        HWND window = CreateWindowEx(0, "GameAppTestSignLobby", "lobby", WS_OVERLAPPED, 0, 0, 10, 10, nullptr,
                                     nullptr, nullptr, nullptr);
        lobbyHandle = window ? ExposeWindow(window) : 0;
        // Stored after the handle on purpose: the test waits for the thread id, and once that is
        // nonzero the handle is final too, be it a window or 0 for failure.
        lobbyThread = GetCurrentThreadId();
        MSG msg;
        if (window)
            while (GetMessage(&msg, nullptr, 0, 0) > 0) DispatchMessage(&msg);
        if (window) DestroyWindow(window);
    });
    for (int i = 0; i < 500 && !lobbyThread; ++i) usleep(10000);
    // An EXPECT and not an ASSERT: leaving the test here would destroy a std::thread that was not
    // joined, which ends the whole program. The checks below follow the same rule.
    EXPECT_NE(lobbyHandle.load(), 0u);
    if (lobbyHandle) {
        CMavoApp app;
        std::string commandLine =
            "\"12|127.0.0.1|3|" + std::to_string(lobbyHandle.load()) + "|5|777|4|2|0|0|t|0|4|64|9\"";
        EXPECT_TRUE(app.ParseCommandLineText(commandLine.c_str()));
        EXPECT_TRUE(app.StartCommThread());
        // No waiting for the thread here: once started, its answer window can be named.
        EXPECT_STREQ(app.BuildUrl("http://a/b", TRUE).GetString(), "http://a/b?uid=777&sign=feedc0de");
        app.StopCommThread();
    }
    // WM_QUIT makes GetMessage return 0, so the lobby's loop ends and the window is destroyed on
    // the thread that created it, as Windows demands.
    PostThreadMessage(lobbyThread, WM_QUIT, 0, 0);
    lobby.join();
}

// ---- The communication thread on its own

// A started thread whose windows exist, so that what is posted to it from now on is handled in order.
CGameCommThread* StartedThread(CGameApp& app) {
    if (!app.StartCommThread()) return nullptr;
    CGameCommThread* thread = g_pCommThread;
    for (int i = 0; i < 500 && !thread->GetWaitWindow(); ++i) usleep(10000);
    // Null means the thread did not start or its window did not appear within about 5 seconds.
    // Callers must check before using the pointer.
    return thread->GetWaitWindow() ? thread : nullptr;
}

// Gives the thread the chance to handle what is due (a timer, too) before a check that nothing changed.
void Settle(CGameCommThread* thread) {
    // Real time, even where the platform clock is a manual one: the thread needs a moment to
    // notice a due timer. The send then returns once the thread has reached it, and the second
    // pause covers what that work posted.
    usleep(30000);
    ::SendMessage(thread->GetWaitWindow(), WM_NULL, 0, 0);
    usleep(30000);
}

TEST_F(GameAppTest, StatusTextsHideAfterTheirSecondsOnThePlatformClock) {
    enum Action { kShow, kShowFor, kHide, kAdvance };
    struct Step {
        Action action;
        const char* text;
        int value;           // seconds, or milliseconds to advance
        const char* shown;   // the text on show afterwards ("" hidden)
    };
    const struct {
        const char* name;
        // In the first case x gets 15 seconds. After 10000 ms y replaces it without a time of its
        // own, 4999 ms more make 14999 and y still shows, and the last 1 ms reaches 15000 and
        // hides it.
        std::vector<Step> steps;
    } cases[] = {
        {"a text without seconds is hidden by the earlier text's time",
         {{kShowFor, "x", 15, "x"},
          {kAdvance, nullptr, 10000, "x"},
          {kShow, "y", 0, "y"},
          {kAdvance, nullptr, 4999, "y"},
          {kAdvance, nullptr, 1, ""}}},
        {"a later text with seconds restarts the time",
         {{kShowFor, "x", 15, "x"},
          {kAdvance, nullptr, 5000, "x"},
          {kShowFor, "y", 3, "y"},
          {kAdvance, nullptr, 2999, "y"},
          {kAdvance, nullptr, 1, ""},
          {kShow, "z", 0, "z"},
          {kAdvance, nullptr, 60000, "z"}}},
        {"a text without seconds stays until it is hidden",
         {{kShow, "z", 0, "z"}, {kAdvance, nullptr, 600000, "z"}, {kHide, nullptr, 0, ""}}},
        {"a hide leaves the time running; it ends once",
         {{kShowFor, "x", 2, "x"},
          {kHide, nullptr, 0, ""},
          {kShow, "w", 0, "w"},
          {kAdvance, nullptr, 2000, ""},
          {kShow, "v", 0, "v"},
          {kAdvance, nullptr, 60000, "v"}}},
    };
    ManualClock clock(5000);
    // Set before any thread starts, so that its timers count on this clock from the beginning.
    IClock* previous = SetClock(&clock);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CMavoApp app;
        CGameCommThread* thread = StartedThread(app);
        ASSERT_NE(thread, nullptr);
        CCommWaitDlg* dlg = thread->GetWaitDlg();
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step& step = c.steps[i];
            SCOPED_TRACE(i);
            switch (step.action) {
                case kShow:
                    app.ShowStatus(step.text, TRUE);
                    break;
                case kShowFor:
                    EXPECT_TRUE(app.ShowStatusFor(step.text, step.value));
                    break;
                case kHide:
                    app.ShowStatus(nullptr, FALSE);
                    break;
                case kAdvance:
                    clock.Advance(static_cast<uint64_t>(step.value));
                    // Without this, a step that expects no change would pass at once, because
                    // WaitShown returns on the first match, before a timer that wrongly fired
                    // could hide the text.
                    Settle(thread);
                    break;
            }
            ASSERT_TRUE(WaitShown(dlg, step.shown)) << "shown: " << dlg->GetShownText();
            // The text and the window have to agree: an empty text goes with a hidden box, any
            // other with a visible one.
            EXPECT_EQ(::IsWindowVisible(thread->GetWaitDialogWindow()) != FALSE, step.shown[0] != 0);
        }
        app.StopCommThread();
    }
    SetClock(previous);
}

// The frame's stand-in: keeps the ids of the server messages it gets and frees them as the frame does.
std::vector<DWORD> g_relayed;
LRESULT TargetProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SOCKET_MESSAGE) {
        // The id is read before the free, which takes the context with it.
        g_relayed.push_back(reinterpret_cast<MSG_CONTEXT*>(wParam)->messageId);
        FreeSocketMessage(message, wParam, lParam);
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// A server message as the socket posts it: a context, a record and a data block.
void PostServerMessage(DWORD threadId, DWORD id) {
    auto* context = new MSG_CONTEXT{};
    context->messageId = id;
    auto* record = new MSG_RECORD{};
    record->header.messageId = id;
    record->dataLength = 16;
    // From malloc, unlike the two objects around it; the data block must suit what
    // FreeSocketMessage does with it.
    record->data = static_cast<BYTE*>(malloc(record->dataLength));
    memset(record->data, static_cast<int>(id), record->dataLength);
    EXPECT_TRUE(PostThreadMessageOwned(threadId, WM_SOCKET_MESSAGE, reinterpret_cast<WPARAM>(context),
                                       reinterpret_cast<LPARAM>(record), FreeSocketMessage));
}

// Pumps this thread's queue until `count` messages arrived (bounded).
bool PumpUntilRelayed(size_t count) {
    MSG msg;
    for (int i = 0; i < 500 && g_relayed.size() < count; ++i) {
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
        if (g_relayed.size() < count) usleep(10000);
    }
    // Equality, not "at least": one message too many fails the check as well.
    return g_relayed.size() == count;
}

// Leaks and double frees are the sanitizer build's to see; here, that nothing else arrives.
TEST_F(GameAppTest, ServerMessagesReachTheTargetInOrderAndAreFreedWhenThereIsNone) {
    WNDCLASS wc{};
    wc.lpfnWndProc = TargetProc;
    wc.lpszClassName = "GameAppTestTarget";
    RegisterClass(&wc);
    auto newTarget = [] {
        return CreateWindowEx(0, "GameAppTestTarget", "frame", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                              nullptr, nullptr);
    };
    g_relayed.clear();
    CMavoApp app;
    CGameCommThread* thread = StartedThread(app);
    ASSERT_NE(thread, nullptr);
    DWORD id = thread->m_nThreadID;

    // No target yet.
    for (DWORD i = 100; i < 103; ++i) PostServerMessage(id, i);
    // A target: every message in the order the socket posted it.
    HWND first = newTarget();
    // The target's window belongs to the test's thread, so relayed messages wait in this thread's
    // queue until the test pumps it.
    app.AnnounceMainWindow(first);
    for (DWORD i = 1; i <= 200; ++i) PostServerMessage(id, i);
    ASSERT_TRUE(PumpUntilRelayed(200)) << g_relayed.size();
    for (DWORD i = 1; i <= 200; ++i) ASSERT_EQ(g_relayed[i - 1], i);
    // The target is gone.
    DestroyWindow(first);
    for (DWORD i = 300; i < 305; ++i) PostServerMessage(id, i);
    // The target goes while messages wait in its queue or are still on their way.
    HWND second = newTarget();
    app.AnnounceMainWindow(second);
    for (DWORD i = 400; i < 450; ++i) PostServerMessage(id, i);
    MSG msg;
    // PM_NOREMOVE looks without taking. Once one message waits for the second window, destroying
    // it meets both cases: some already queued, others perhaps not yet relayed.
    for (int i = 0; i < 500 && !PeekMessage(&msg, second, WM_SOCKET_MESSAGE, WM_SOCKET_MESSAGE, PM_NOREMOVE); ++i)
        usleep(1000);
    DestroyWindow(second);
    // A marker through a third target: none of the others came.
    g_relayed.clear();
    HWND third = newTarget();
    app.AnnounceMainWindow(third);
    // The thread handles its messages in order, so when 999 arrives, the 300s and 400s have
    // already been through its hands.
    PostServerMessage(id, 999);
    ASSERT_TRUE(PumpUntilRelayed(1));
    // A last pause and pump, so that a stray message behind the marker would still be counted.
    usleep(20000);
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    EXPECT_EQ(g_relayed, std::vector<DWORD>{999});
    // The thread stops while its target still exists, so nothing is relayed to a window that is
    // gone.
    app.StopCommThread();
    DestroyWindow(third);
}

// Makes the thread's hidden window block in a handler until it is released.
struct Blocker {
    // Written by the test's thread and read by the communication thread, hence atomic. The members
    // are static because a window procedure carries no object.
    static inline std::atomic<WNDPROC> previous{nullptr};
    static inline std::atomic<bool> inside{false};
    static inline HANDLE release = nullptr;
    static constexpr UINT kBlock = WM_USER + 77;
    static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == kBlock) {
            inside = true;
            // While this waits, the thread cannot return to its message loop, so a quit message
            // stays unread in its queue.
            WaitForSingleObject(release, INFINITE);
            inside = false;
            return 0;
        }
        return CallWindowProc(previous.load(), hwnd, message, wParam, lParam);
    }
};

// Time moves only when the given thread reads it, by a fixed step each time, so a wait on it lasts the
// same number of steps however slowly the machine runs.
class ReaderClock : public ManualClock {
public:
    ReaderClock(DWORD reader, uint64_t step) : ManualClock(1000), m_reader(reader), m_step(step) {}
    uint64_t NowMs() override {
        // Reads by other threads leave the time alone. With a step of 10, a wait of 1000 ms takes
        // the reader about 100 readings.
        if (GetCurrentThreadId() == m_reader) Advance(m_step);
        return ManualClock::NowMs();
    }

private:
    DWORD m_reader;
    uint64_t m_step;
};

TEST_F(GameAppTest, AStopWhileTheThreadIsBlockedGivesUpAfterASecondAndTheThreadEndsByItselfLater) {
    int before = LiveCommThreadCount();
    // A manual-reset event that starts unset: once set it stays set, so the handler is let through
    // whenever it gets to the wait.
    Blocker::release = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    CMavoApp app;
    CGameCommThread* thread = StartedThread(app);
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(LiveCommThreadCount(), before + 1);
    HWND hidden = thread->GetWaitWindow();
    Blocker::previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtr(hidden, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Blocker::Proc)));
    ASSERT_NE(Blocker::previous.load(), nullptr);
    ASSERT_TRUE(PostMessage(hidden, Blocker::kBlock, 0, 0));
    for (int i = 0; i < 500 && !Blocker::inside; ++i) usleep(10000);
    ASSERT_TRUE(Blocker::inside);

    // Installed after the thread is known to be blocked, so the start-up is not affected and the
    // steps counted are those of the stop.
    ReaderClock clock(GetCurrentThreadId(), 10);
    IClock* previous = SetClock(&clock);
    // The qualified call skips the override; asking through ReaderClock would itself move the time
    // by a step.
    uint64_t start = clock.ManualClock::NowMs();
    app.StopCommThread();
    uint64_t waited = clock.ManualClock::NowMs() - start;
    // The manual clock is a local object, so the previous one goes back before the thread is
    // released and runs on.
    SetClock(previous);
    EXPECT_GE(waited, 1000u);
    EXPECT_LT(waited, 1500u) << "the stop waits about a second, no more";
    // The application lets go of the thread even though it still runs; from here on, posting a
    // text reports failure.
    EXPECT_EQ(g_pCommThread, nullptr);
    // Still running and still blocked: neither killed nor waited for.
    EXPECT_TRUE(Blocker::inside);
    EXPECT_TRUE(IsWindow(hidden));
    EXPECT_EQ(LiveCommThreadCount(), before + 1);
    app.StopCommThread();  // nothing left to stop
    EXPECT_FALSE(app.ShowStatusFor("x", 1));

    // Once free it takes its quit message, ends and deletes its own object.
    SetEvent(Blocker::release);
    for (int i = 0; i < 500 && (LiveCommThreadCount() != before || IsWindow(hidden)); ++i) usleep(10000);
    EXPECT_FALSE(IsWindow(hidden));
    EXPECT_EQ(LiveCommThreadCount(), before);
    // Closed only after the thread count has been polled, because the handler waits on this very
    // handle.
    CloseHandle(Blocker::release);
}

TEST_F(GameAppTest, AThreadThatEndedByItselfDropsTextsAndMessagesAndStopsAtOnce) {
    int before = LiveCommThreadCount();
    CMavoApp app;
    CGameCommThread* thread = StartedThread(app);
    ASSERT_NE(thread, nullptr);
    // The quit goes straight to the thread, past StopCommThread, so the application does not know
    // that its thread has ended.
    ASSERT_TRUE(PostThreadMessage(thread->m_nThreadID, WM_QUIT, 0, 0));
    ASSERT_EQ(WaitForSingleObject(thread->m_hThread, 5000), WAIT_OBJECT_0);
    // Here the object outlives its thread, so its id and handle can still be read. A thread that
    // was given up by a stop deletes its own object instead.
    EXPECT_EQ(LiveCommThreadCount(), before + 1) << "kept for the stop";
    // The posts fail and free their payloads once.
    EXPECT_FALSE(app.ShowStatusFor("x", 3));
    app.ShowStatus("y", TRUE);
    app.ShowStatus(nullptr, FALSE);
    auto* context = new MSG_CONTEXT{};
    auto* record = new MSG_RECORD{};
    // A failed post has already freed both blocks through FreeSocketMessage; freeing them here
    // would do it twice.
    EXPECT_FALSE(PostThreadMessageOwned(thread->m_nThreadID, WM_SOCKET_MESSAGE, reinterpret_cast<WPARAM>(context),
                                        reinterpret_cast<LPARAM>(record), FreeSocketMessage));
    app.StopCommThread();
    EXPECT_EQ(g_pCommThread, nullptr);
    // The stop finds the thread already ended and removes the object that was kept for it.
    EXPECT_EQ(LiveCommThreadCount(), before);
}

TEST_F(GameAppTest, OpenUrlShowsAShortTextAndOpensOnlyWebAddressesWithAnArgumentVector) {
    std::mutex lock;
    std::vector<std::vector<std::string>> started;
    // The replacement records the argument list and starts nothing. The lock is there because the
    // call may come from another thread while the test polls.
    UrlSpawner previous = SetUrlSpawner([&](const std::vector<std::string>& argv) {
        std::lock_guard<std::mutex> guard(lock);
        started.push_back(argv);
        return true;
    });
    CMavoApp app;
    ASSERT_TRUE(app.StartCommThread());
    for (int i = 0; i < 500 && !g_pCommThread->GetWaitWindow(); ++i) usleep(10000);
    // 7 bytes of scheme and 20 double-byte characters: the shown part ends before the 13th character.
    std::string address = "http://";
    for (int i = 0; i < 20; ++i) address += "测";
    std::string shown = "正在打开http://";
    // The cut is counted in bytes: 7 for the scheme and 12 times 2 make 31, and a 13th character
    // would bring it to 33.
    for (int i = 0; i < 12; ++i) shown += "测";
    shown += "...";
    // The refused address goes first. Had it been opened, it would be in the list ahead of the web
    // address, and the count of 1 below would fail.
    app.OpenUrl("file:///etc/passwd", FALSE);
    app.OpenUrl(address.c_str(), FALSE);
    EXPECT_TRUE(WaitShown(g_pCommThread->GetWaitDlg(), shown));
    bool opened = false;
    for (int i = 0; i < 500 && !opened; ++i) {
        {
            std::lock_guard<std::mutex> guard(lock);
            opened = !started.empty();
        }
        if (!opened) usleep(10000);
    }
    ASSERT_TRUE(opened);
    {
        std::lock_guard<std::mutex> guard(lock);
        ASSERT_EQ(started.size(), 1u);
        // The address is GBK inside the program and is turned into UTF-8 for the system's opener.
        // It is one element of the list, so no shell reads it.
        EXPECT_EQ(started[0], (std::vector<std::string>{"xdg-open", GbkToUtf8(address)}));
    }
    // The thread stops before the old spawner returns and before the lock and the list, which the
    // lambda holds by reference, go out of scope.
    app.StopCommThread();
    SetUrlSpawner(previous);
}

}  // namespace
