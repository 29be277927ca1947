// The main frame on the headless display with recording panes: the layout of its two splitters by
// screen size, the chat pane's fallback, the table-ready broadcast, a bar drag, a change of skin, the
// close flow against a scripted request sender with its boxes answered from a second thread, the
// close timer and the connection-lost box; and the pane base's size cache and border widening.
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "app/game_requester.h"
#include "net/msg_socket.h"
#include "app/game_table_view.h"
#include "app/main_frame.h"
#include "app/notice_download.h"
#include "app/main_frame_panes.h"
#include "app/mavo_app.h"
#include "app/chat_link_hooks.h"
#include "app/operate_view_hooks.h"
#include "app/skin_manager.h"
#include "platform/base/clock.h"
#include "platform/base/url.h"
#include "platform/display/headless.h"
#include "platform/gdi/surface.h"
#include "platform/skin/skin.h"
#include "res/dialogs.h"
#include "res/frame_dialogs.h"
#include "res/table_dialogs.h"
#include "tests/app/app_fixture.h"
#include "tests/app/loopback_http.h"
#include "app/lobby_records.h"
#include "app/session_records.h"

namespace {

// Shared by all the recording panes, so the order of its entries is the order in which the panes
// were called. SetUp empties it, and cases empty it again right before the step they check, so
// that entries from making the frame don't count.
std::vector<std::string> g_log;

// Makes a pane class that the frame can create from its runtime class and that logs Tag when
// WM_TABLE_READY reaches it. Base needs a constructor taking the dialog template's id. The message
// map chains to Base, so messages other than this one are handled there.
#define RECORDING_PANE(Name, Base, Template, Tag)                                \
    class Name : public Base {                                                  \
        DECLARE_DYNCREATE(Name)                                                 \
    public:                                                                     \
        Name() : Base(Template) {}                                              \
                                                                                \
    protected:                                                                  \
        LRESULT OnReady(WPARAM, LPARAM) {                                       \
            g_log.push_back(Tag);                                               \
            return 0;                                                           \
        }                                                                       \
        DECLARE_MESSAGE_MAP()                                                   \
    };                                                                          \
    IMPLEMENT_DYNCREATE(Name, Base)                                             \
    BEGIN_MESSAGE_MAP(Name, Base)                                               \
    ON_MESSAGE(WM_TABLE_READY, OnReady)                                         \
    END_MESSAGE_MAP()

RECORDING_PANE(CRecScore, CGameFormView, IDD_SCORE_VIEW, "score")
RECORDING_PANE(CRecPlayers, CGameFormView, IDD_PLAYER_VIEW, "players")
RECORDING_PANE(CRecChat2, CGameFormView, IDD_CHAT_VIEW2, "chat2")

class CRecTableBase : public CGameTableView {
    // DECLARE_DYNAMIC gives type information without dynamic creation, which would need a default
    // constructor. The class that the macro derives from this one has such a constructor and is
    // the one handed to the frame.
    DECLARE_DYNAMIC(CRecTableBase)
public:
    explicit CRecTableBase(UINT id) : CGameTableView(id) {}
    // Logged when the frame resets the table, which the lost-connection cases look for.
    void ResetTable() override { g_log.push_back("reset"); }
    void LoadSkin() override { g_log.push_back("table-skin"); }
};
IMPLEMENT_DYNAMIC(CRecTableBase, CGameTableView)
RECORDING_PANE(CRecTable, CRecTableBase, IDD_TABLE_VIEW, "table")

class COperateBase : public CGameFormView, public COperateViewHooks {
    DECLARE_DYNAMIC(COperateBase)
public:
    explicit COperateBase(UINT id) : CGameFormView(id) {}
    // Together with "table-skin" this shows which panes a skin change reaches and in what order.
    void LoadSkin() override { g_log.push_back("operate-skin"); }
};
IMPLEMENT_DYNAMIC(COperateBase, CGameFormView)
RECORDING_PANE(CRecOperate, COperateBase, IDD_OPERATE_VIEW, "operate")

std::vector<std::string> g_links;
// The frame finds the chat's link line through CChatLinkHooks. The lines go to g_links and not to
// g_log, so notice texts can be compared apart from the order of broadcasts.
class CChatBase : public CGameFormView, public CChatLinkHooks {
    DECLARE_DYNAMIC(CChatBase)
public:
    explicit CChatBase(UINT id) : CGameFormView(id) {}
    void AddLinkLine(const char* text) override { g_links.push_back(text); }
};
IMPLEMENT_DYNAMIC(CChatBase, CGameFormView)
RECORDING_PANE(CRecChat, CChatBase, IDD_CHAT_VIEW, "chat")

// A chat pane whose window cannot be made.
class CFailingChat : public CGameFormView {
    DECLARE_DYNCREATE(CFailingChat)
public:
    CFailingChat() : CGameFormView(IDD_CHAT_VIEW) {}

protected:
    // An answer of -1 to WM_CREATE makes Windows destroy the window and the creation fail, which
    // is what drives the frame to its fallback class.
    int OnCreate(LPCREATESTRUCT) { return -1; }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CFailingChat, CGameFormView)
BEGIN_MESSAGE_MAP(CFailingChat, CGameFormView)
    ON_WM_CREATE()
END_MESSAGE_MAP()

// The server's side of the close flow, as scripted by a case.
class CScriptedRequester : public CGameRequester {
public:
    // TRUE means that the server wants the player asked first, FALSE that the close may go on
    // without a question.
    BOOL queryAnswer = FALSE;
    // Here TRUE stands for a refusal: the frame then shows leaveText and stays open. FALSE lets it
    // leave.
    BOOL leaveGameAnswer = FALSE;
    std::string leaveText;
    std::vector<std::string> calls;

    BOOL SendQueryExit() override {
        // Each call is kept with its arguments in one list, so a single comparison checks which
        // requests went out, in what order, and for which user and chair.
        calls.push_back("query");
        return queryAnswer;
    }
    BOOL SendLeaveGame(std::string& text, int userId, int chair) override {
        calls.push_back("leave-game " + std::to_string(userId) + " " + std::to_string(chair));
        // The text is filled in whatever the answer is, so a case that shows no box also proves
        // that the text is ignored on success.
        text = leaveText;
        return leaveGameAnswer;
    }
    BOOL SendLeaveTable(int userId, int chair) override {
        calls.push_back("leave-table " + std::to_string(userId) + " " + std::to_string(chair));
        return TRUE;
    }
    // Entering succeeds unless a case sets this to FALSE; enterText then carries the reason.
    BOOL enterAnswer = TRUE;
    std::string enterText;
    BOOL SendEnterGame(std::string& text) override {
        calls.push_back("enter");
        text = enterText;
        return enterAnswer;
    }
    BOOL SendNetStats() override {
        calls.push_back("net-stats");
        return TRUE;
    }
};

class CTestApp : public CMavoApp {
public:
    CScriptedRequester requester;
    // The same object serves as requester here and as connection in GetConnection, so an id set
    // through requester.SetConnectionId is the one the frame compares with incoming messages.
    CGameRequester* GetRequester() override { return &requester; }
    // Cases that set the main window set it back to null before the app object goes out of scope,
    // because the frame is destroyed before the app and the pointer would otherwise outlive it.
    void SetMainWindow(CWnd* window) { m_pMainWnd = window; }

protected:
    CGameConnection* GetConnection() override { return &requester; }
};

// A server message as the communication thread posts it: heap context and record, the data on the C
// heap.
void PostServerMessage(HWND frame, DWORD connectionId, DWORD messageId, size_t dataLength) {
    // Both blocks are made with new because PostMessage returns before the frame handles the
    // message: locals of this function would be gone by then. The handler takes them over, and
    // nothing is freed here.
    auto* context = new MSG_CONTEXT{};
    context->connectionId = connectionId;
    context->messageId = messageId;
    auto* record = new MSG_RECORD{};
    record->header.messageId = messageId;
    record->dataLength = static_cast<DWORD>(dataLength);
    // A length of zero allocates nothing, as for a notification without data. Otherwise calloc
    // gives a zeroed block of exactly dataLength bytes.
    if (dataLength) record->data = static_cast<BYTE*>(calloc(1, dataLength));
    ::PostMessage(frame, WM_SOCKET_MESSAGE, reinterpret_cast<WPARAM>(context), reinterpret_cast<LPARAM>(record));
}

int CountBoxes() {
    int count = 0;
    ::EnumWindows(
        [](HWND window, LPARAM counter) -> BOOL {
            // A longer caption is cut to 15 bytes and the terminator, which still cannot equal the
            // short caption looked for.
            char caption[16] = {};
            ::GetWindowText(window, caption, sizeof caption);
            // The lambda has to convert to a plain callback pointer and so cannot capture count.
            // Its address travels through the LPARAM instead.
            if (std::string(caption) == "提示") ++*reinterpret_cast<int*>(counter);
            // TRUE keeps the enumeration going, so a second box would be counted and not hidden
            // behind the first.
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&count));
    return count;
}

// Answers each countdown box with the next button of a list (Cancel once the list is used up), keeping
// its text; may post WM_CLOSE to the frame during the first box, as a stray close.
class BoxAnswerer {
public:
    // `first`, when given, takes WM_APP as the first box shows, before that box's answer.
    BoxAnswerer(std::vector<int> buttons, HWND closeAgain, HWND first = nullptr)
        : m_buttons(std::move(buttons)), m_closeAgain(closeAgain), m_first(first), m_thread([this] { Run(); }) {}
    // Joining here means that no button is posted once the answerer's scope ends. Texts() has to
    // be read before that, while the object still lives.
    ~BoxAnswerer() {
        m_stop = true;
        m_thread.join();
    }
    std::vector<std::string> Texts() {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_texts;
    }

private:
    // Runs on its own thread because the thread that sent WM_CLOSE is held inside the flow while a
    // box waits. It looks for a box every two milliseconds and works on it through posted
    // messages.
    void Run() {
        HWND last = nullptr;
        size_t next = 0;
        while (!m_stop) {
            HWND box = ::FindWindow(nullptr, "提示");
            // A box stays findable until its command has been dispatched. Remembering its handle
            // in last keeps one box from being recorded and answered twice.
            if (box && box != last && ::IsWindowVisible(box)) {
                char text[1024] = {};
                ::GetDlgItemText(box, IDC_COUNTDOWN_TEXT, text, sizeof text);
                {
                    std::lock_guard<std::mutex> guard(m_lock);
                    // The text is stored before the button is posted, because the box may be gone
                    // as soon as the answer is handled.
                    m_texts.push_back(text);
                }
                last = box;
                // Posted ahead of the button, so the stray close arrives while the box is still
                // open. Clearing the handle afterwards limits it to the first box.
                if (m_closeAgain) ::PostMessage(m_closeAgain, WM_CLOSE, 0, 0);
                m_closeAgain = nullptr;
                if (m_first) ::PostMessage(m_first, WM_APP, 0, 0);
                m_first = nullptr;
                // With the list {IDOK} the first box gets OK and a second one would get Cancel, so
                // an unexpected extra box cannot hang the case and shows up in the texts.
                const int button = next < m_buttons.size() ? m_buttons[next++] : IDCANCEL;
                ::PostMessage(box, WM_COMMAND, static_cast<WPARAM>(button), 0);
            }
            usleep(2000);
        }
    }

    std::vector<int> m_buttons;
    HWND m_closeAgain;
    HWND m_first;
    std::atomic<bool> m_stop{false};
    std::mutex m_lock;
    std::vector<std::string> m_texts;
    // Declared last because members are built in declaration order: the thread starts in the
    // initializer list, and Run at once reads the members above it.
    std::thread m_thread;
};

class MainFrameTest : public AppFolderTest {
protected:
    void SetUp() override {
        AppFolderTest::SetUp();
        // The previous clock and the screen metrics are kept so that TearDown can put them back.
        // Both are global to the program and would otherwise leak into the next test.
        m_previousClock = SetClock(&m_clock);
        m_savedMetrics = GetScreenMetrics();
        g_log.clear();
        g_links.clear();
        MAIN_FRAME_PANES panes;
        panes.tableView = RUNTIME_CLASS(CRecTable);
        panes.operateView = RUNTIME_CLASS(CRecOperate);
        panes.scorePanel = RUNTIME_CLASS(CRecScore);
        panes.playerView = RUNTIME_CLASS(CRecPlayers);
        panes.chatView = RUNTIME_CLASS(CRecChat);
        panes.chatFallback = RUNTIME_CLASS(CRecChat2);
        // Set before any frame exists, since the frame takes its pane classes from here when it is
        // created.
        SetMainFramePanes(panes);
    }
    void TearDown() override {
        // Messages still queued are handled first, while the manual clock, the pane classes and
        // the screen size they may depend on are in place. The global settings are put back after
        // that, and the base class is torn down last.
        Pump();
        AfxDeleteTempMaps();
        SkinUnload();
        SetMainFramePanes(MAIN_FRAME_PANES{});
        SetScreenMetrics(m_savedMetrics);
        SetClock(m_previousClock);
        AppFolderTest::TearDown();
    }
    static void SetScreen(int width, int height) {
        // Starts from the current metrics, so just the size changes and the other values stay as
        // they are. Call it before MakeFrame, because the layout is worked out from the screen at
        // creation.
        ScreenMetrics metrics = GetScreenMetrics();
        metrics.width = width;
        metrics.height = height;
        SetScreenMetrics(metrics);
    }
    static void Pump() {
        MSG msg;
        // Stops when the queue is empty or after 10000 messages, so a message that keeps posting
        // itself makes a case fail instead of hang.
        for (int guard = 0; guard < 10000 && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++guard) {
            // Offers the message to PreTranslateMessage of the windows up to the root, as the MFC
            // message loop does. A message taken there must not be dispatched a second time.
            if (msg.hwnd && CWnd::WalkPreTranslateTree(::GetAncestor(msg.hwnd, GA_ROOT), &msg)) continue;
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
    }
    // A frame over the whole screen, shown.
    CMainFrame* MakeFrame() {
        // Made with new and not deleted by the cases: an MFC frame deletes itself once its window
        // is destroyed. A case that expects the window to close therefore keeps the HWND and asks
        // IsWindow, not the pointer.
        auto* frame = new CMainFrame;
        CCreateContext context;
        if (!frame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW, nullptr, &context)) return nullptr;
        ScreenMetrics s = GetScreenMetrics();
        frame->MoveWindow(0, 0, s.width, s.height);
        frame->ShowWindow(SW_SHOW);
        Pump();
        return frame;
    }
    static int ColumnSize(CSplitterWnd& splitter, int col) {
        int current = 0, minimum = 0;
        // GetColumnInfo fills in the minimum as well; just the current size is wanted here.
        splitter.GetColumnInfo(col, current, minimum);
        return current;
    }
    static int RowSize(CSplitterWnd& splitter, int row) {
        int current = 0, minimum = 0;
        splitter.GetRowInfo(row, current, minimum);
        return current;
    }
    // Turns a point in a child window into one relative to the root window's client area, which is
    // what the display takes. With the child's origin at screen (5, 30) and the root's at (1, 2),
    // the point (10, 20) becomes (15, 50) on the screen and (14, 48) for the root.
    void Mouse(HWND window, UINT message, int x, int y, WPARAM keys) {
        // Moves the time on with each event, so that two events don't carry the same moment.
        m_clock.Advance(20);
        POINT p{x, y};
        ::ClientToScreen(window, &p);
        POINT origin{0, 0};
        ::ClientToScreen(::GetAncestor(window, GA_ROOT), &origin);
        ::DisplayMouseEvent(::GetAncestor(window, GA_ROOT), message, POINT{p.x - origin.x, p.y - origin.y}, keys);
        Pump();
    }

    ScopedHeadlessDisplay m_display;
    // Timers come due when a case advances this clock and then pumps, so minutes pass without
    // waiting. Work on other threads still needs real time, which is why the download cases sleep
    // too.
    ManualClock m_clock{1000};
    IClock* m_previousClock = nullptr;
    ScreenMetrics m_savedMetrics;
};

TEST(MainFrameLayout, TableWidthAndScorePanelHeightFromTheScreen) {
    struct Case {
        int width;
        BOOL compact;
        int tableWidth;
    };
    // The compact flag adds 60 at either width: 799 - 739 at 1024, and 637 - 577 at 800.
    const Case cases[] = {{1024, FALSE, 739}, {1024, TRUE, 799}, {800, TRUE, 637}, {800, FALSE, 577}, {1280, FALSE, 924}};
    for (const Case& c : cases) EXPECT_EQ(CMainFrame::GetTableViewWidth(c.width, c.compact), c.tableWidth) << c.width;
    EXPECT_EQ(CMainFrame::GetScorePanelHeight(768), 173);
    EXPECT_EQ(CMainFrame::GetScorePanelHeight(600), 145);
}

TEST_F(MainFrameTest, PanesOfTheirClassesAndSizesByScreen) {
    struct Case {
        int width, height;
        int tableWidth, score, players;
    };
    // 600 high is the small screen: 60 more for the table, 120 for the players.
    const Case cases[] = {{1024, 768, 739, 173, 200}, {800, 600, 637, 145, 120}, {1280, 1024, 924, 215, 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        SetScreen(c.width, c.height);
        CTestApp app;
        CMainFrame* frame = MakeFrame();
        ASSERT_NE(frame, nullptr);
        CSkinSplitterWnd& outer = frame->GetOuterSplitter();
        CSkinSplitterWnd& inner = frame->GetInnerSplitter();
        EXPECT_EQ(outer.GetRowCount(), 1);
        EXPECT_EQ(outer.GetColumnCount(), 2);
        EXPECT_EQ(inner.GetRowCount(), 4);
        EXPECT_EQ(inner.GetColumnCount(), 1);
        EXPECT_TRUE(outer.GetPane(0, 0)->IsKindOf(RUNTIME_CLASS(CRecTable)));
        // The right column of the outer splitter is the inner splitter itself, so moving the outer
        // bar changes the width of all four panes on the right.
        EXPECT_EQ(outer.GetPane(0, 1), &inner);
        EXPECT_TRUE(inner.GetPane(0, 0)->IsKindOf(RUNTIME_CLASS(CRecOperate)));
        EXPECT_TRUE(inner.GetPane(1, 0)->IsKindOf(RUNTIME_CLASS(CRecScore)));
        EXPECT_TRUE(inner.GetPane(2, 0)->IsKindOf(RUNTIME_CLASS(CRecPlayers)));
        EXPECT_TRUE(inner.GetPane(3, 0)->IsKindOf(RUNTIME_CLASS(CRecChat)));
        // The frame's accessors must give the very windows in the splitters and not copies or
        // stale pointers, hence the comparison by address.
        EXPECT_EQ(frame->GetTableView(), outer.GetPane(0, 0));
        EXPECT_EQ(frame->GetChatPane(), inner.GetPane(3, 0));
        EXPECT_EQ(frame->GetPlayerPane(), inner.GetPane(2, 0));
        EXPECT_EQ(frame->GetScorePane(), inner.GetPane(1, 0));
        EXPECT_EQ(frame->GetOperatePane(), inner.GetPane(0, 0));
        EXPECT_EQ(ColumnSize(outer, 0), c.tableWidth);
        EXPECT_EQ(RowSize(inner, 0), 50);
        EXPECT_EQ(RowSize(inner, 1), c.score);
        EXPECT_EQ(RowSize(inner, 2), c.players);
        // The last row has no fixed size: the chat gets whatever the three rows above leave, so
        // the check is that something is left on each screen.
        EXPECT_GT(RowSize(inner, 3), 0);
        // The table pane, widened by a pixel on each side over the splitter's 1-pixel border.
        CRect table;
        outer.GetPane(0, 0)->GetWindowRect(&table);
        outer.ScreenToClient(&table);
        // With a column of 739 the pane would lie from 1 to 740 inside the border. Widened by one
        // on each side it runs from 0 to 741, which is the width plus 2.
        EXPECT_EQ(table, CRect(0, 0, c.tableWidth + 2, RowSize(outer, 0) + 2));
        // The dialog bar along the top, dark green once created.
        EXPECT_EQ(frame->GetDialogBar()->GetBkColor(), RGB(0, 64, 0));
        EXPECT_EQ(frame->GetDialogBar()->GetMode(), 0);
        frame->DestroyWindow();
        // Lets the destroyed frame's remaining messages run before this round's app object goes
        // and the next screen size is set.
        Pump();
    }
}

TEST_F(MainFrameTest, AChatPaneThatCannotBeMadeGivesWayToTheEmptyOne) {
    // Starts from the classes SetUp registered and swaps just the chat, so the fallback is tried
    // with the other panes unchanged.
    MAIN_FRAME_PANES panes = GetMainFramePanes();
    panes.chatView = RUNTIME_CLASS(CFailingChat);
    SetMainFramePanes(panes);
    SetScreen(1024, 768);
    CTestApp app;
    CMainFrame* frame = MakeFrame();
    ASSERT_NE(frame, nullptr);
    // The fallback pane fills the row but is not given out as the chat, so code that writes to the
    // chat has to cope with null.
    EXPECT_EQ(frame->GetChatPane(), nullptr);
    EXPECT_EQ(frame->GetChatView(), nullptr);
    EXPECT_TRUE(frame->GetInnerSplitter().GetPane(3, 0)->IsKindOf(RUNTIME_CLASS(CRecChat2)));
    // The players' row keeps its normal 200, so the failed creation has not upset the rows above.
    EXPECT_EQ(RowSize(frame->GetInnerSplitter(), 2), 200);
    // Notices have nowhere to go and nothing breaks.
    frame->ShowNoticeText("<notify>");
    EXPECT_TRUE(g_links.empty());
    frame->DestroyWindow();
}

TEST_F(MainFrameTest, TableReadyReachesThePanesInOrderAndNoticesTheChat) {
    SetScreen(1024, 768);
    CTestApp app;
    CMainFrame* frame = MakeFrame();
    ASSERT_NE(frame, nullptr);
    g_log.clear();
    frame->SendMessage(WM_TABLE_READY);
    // This is the order of the broadcast, not of the layout, where the rows run operate, score,
    // players, chat. A change in the frame's sending order breaks this line.
    EXPECT_EQ(g_log, (std::vector<std::string>{"chat", "operate", "players", "table", "score"}));
    frame->ShowNoticeText("<notify>新的公告");
    // The text reaches the chat unchanged, tag included. The frame does not strip "<notify>" on
    // this path.
    EXPECT_EQ(g_links, (std::vector<std::string>{"<notify>新的公告"}));
    frame->DestroyWindow();
}

TEST_F(MainFrameTest, ADragOfTheOuterBarMovesTheTableBorder) {
    SetScreen(1024, 768);
    CTestApp app;
    CMainFrame* frame = MakeFrame();
    ASSERT_NE(frame, nullptr);
    CSkinSplitterWnd& outer = frame->GetOuterSplitter();
    const int before = ColumnSize(outer, 0);
    // One pixel of border, the column, then two pixels into the bar: 742 for the usual 739. A
    // point outside the bar would not start a drag.
    const int barX = 1 + before + 2;
    HWND split = outer.m_hWnd;
    // The pointer first comes to the bar with no button down, as a real one would; then follow the
    // press, the move with the button held, and the release.
    Mouse(split, WM_MOUSEMOVE, barX, 200, 0);
    Mouse(split, WM_LBUTTONDOWN, barX, 200, MK_LBUTTON);
    Mouse(split, WM_MOUSEMOVE, barX - 100, 200, MK_LBUTTON);
    Mouse(split, WM_LBUTTONUP, barX - 100, 200, 0);
    EXPECT_EQ(ColumnSize(outer, 0), before - 100);
    CRect table;
    outer.GetPane(0, 0)->GetWindowRect(&table);
    outer.ScreenToClient(&table);
    // The pane's window follows the column with its widening kept: 739 - 100 + 2 is 641.
    EXPECT_EQ(table.right, before - 100 + 2);
    frame->DestroyWindow();
}

class MainFrameSkinTest : public MainFrameTest {
protected:
    void SetUp() override {
        MainFrameTest::SetUp();
        // Runs after the base SetUp, since that provides the folder. The skins are copied into it
        // so that a case's skin manager finds them there.
        std::filesystem::copy(RES_GENERATED "/skin", m_folder.Path() + "/skins",
                              std::filesystem::copy_options::recursive);
    }
};

TEST_F(MainFrameSkinTest, ChangingToTheSecondSkinGivesTheSplittersItsBitmaps) {
    SetScreen(1024, 768);
    CTestApp app;
    CSkinManager* skins = app.GetSkinManager();
    ASSERT_EQ(skins->Load(), 1);
    ASSERT_EQ(skins->GetSkinCount(), 2);
    CMainFrame* frame = MakeFrame();
    ASSERT_NE(frame, nullptr);
    // Needed because the skin change works on the app's main window; without it the case would not
    // run as the program does.
    app.SetMainWindow(frame);
    CSkinSplitterWnd& outer = frame->GetOuterSplitter();
    HBITMAP first = outer.GetVerticalBitmap();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(outer.GetStyle(), 2);
    EXPECT_EQ(frame->GetInnerSplitter().GetHorizontalBitmap(), skinppGetBitmapRes("SplitterHorBK"));
    // The current skin again: nothing happens.
    g_log.clear();
    frame->SendMessage(WM_APPLY_SKIN, kSkinMenuFirst + 0);
    // An apply timer, had one been set, would fire in this pump. The empty log afterwards
    // therefore shows that choosing the skin in use starts nothing at all.
    m_clock.Advance(10);
    Pump();
    EXPECT_TRUE(g_log.empty());
    EXPECT_TRUE(frame->IsWindowVisible());
    // Ids outside the skins do nothing either.
    frame->SendMessage(WM_APPLY_SKIN, kSkinMenuFirst + 7);
    frame->SendMessage(WM_APPLY_SKIN, 12345);
    EXPECT_TRUE(frame->IsWindowVisible());
    // The second skin: hidden, then applied on the one-millisecond timer and shown again.
    frame->SendMessage(WM_APPLY_SKIN, kSkinMenuFirst + 1);
    // Checked before the clock moves: the hiding happens inside the message handler, while the
    // change itself waits for the timer.
    EXPECT_FALSE(frame->IsWindowVisible());
    m_clock.Advance(10);
    Pump();
    EXPECT_TRUE(frame->IsWindowVisible());
    const std::string second = m_folder.Path() + "/skins/skin2/skin.ini";
    EXPECT_EQ(skins->GetSkinPath(), second);
    EXPECT_EQ(GetSkinState().iniPath, second);
    // Compared with the handle taken before the change, so a splitter that kept its old bitmap
    // fails here. The next line then ties the new one to the skin's own resource.
    EXPECT_NE(outer.GetVerticalBitmap(), first);
    EXPECT_EQ(outer.GetVerticalBitmap(), skinppGetBitmapRes("SplitterVerBK"));
    EXPECT_EQ(frame->GetInnerSplitter().GetVerticalBitmap(), outer.GetVerticalBitmap());
    // Just the table and the operate pane reload, in that order, and one time each.
    EXPECT_EQ(g_log, (std::vector<std::string>{"table-skin", "operate-skin"}));
    // The second skin's table colour is what the skin manager answers now.
    EXPECT_EQ(skins->GetColor("CommColors", "TableColor", 0), RGB(0, 0, 64));
    app.SetMainWindow(nullptr);
    frame->DestroyWindow();
}

// ---- Closing

struct CloseCase {
    const char* name;
    // This field and the two options go into the command line, and the two BOOLs become the
    // scripted requester's answers. Everything from calls on is what the case expects.
    int onlooker;
    int optionsA;
    int optionsB;
    BOOL query;
    BOOL leaveGame;
    // Answers for the boxes in order. An empty list means that no box is expected; if one came, it
    // would be cancelled and show up in the texts.
    std::vector<int> buttons;
    std::vector<std::string> calls;
    std::vector<std::string> boxes;  // the first bytes of each box's text
    bool closed;
};

TEST_F(MainFrameTest, TheCloseFlowAsksTheServerAndThePlayer) {
    // The locked bit is set in optionsA and the random-seat bit in optionsB. The locked one stops
    // the close after the query even though its box gets OK. The random-seat one makes the frame
    // leave with leave-game, which can be refused, instead of leave-table. An onlooker leaves
    // without a query at all.
    const int kLocked = 0x4000, kRandom = 0x40;
    const CloseCase cases[] = {
        {"onlooker", 1, 0, 0, TRUE, FALSE, {}, {"leave-table 777 2"}, {}, true},
        {"onlooker in a random-seat room", 1, 0, kRandom, TRUE, FALSE, {}, {"leave-game 777 2"}, {}, true},
        {"no question", 0, 0, 0, FALSE, FALSE, {}, {"query", "leave-table 777 2"}, {}, true},
        {"locked room", 0, kLocked, 0, TRUE, FALSE, {IDOK}, {"query"}, {"生命不息"}, false},
        {"question and Cancel", 0, 0, 0, TRUE, FALSE, {IDCANCEL}, {"query"}, {"游戏还没有结束"}, false},
        {"question and OK", 0, 0, 0, TRUE, FALSE, {IDOK}, {"query", "leave-table 777 2"}, {"游戏还没有结束"}, true},
        {"random-seat refusal", 0, 0, kRandom, FALSE, TRUE, {IDOK}, {"query", "leave-game 777 2"}, {"还不能走"},
         false},
        {"random-seat success", 0, 0, kRandom, FALSE, FALSE, {}, {"query", "leave-game 777 2"}, {}, true},
    };
    SetScreen(1024, 768);
    for (const CloseCase& c : cases) {
        SCOPED_TRACE(c.name);
        CTestApp app;
        std::string line = "\"12|127.0.0.1|3|0|5|777|4|2|" + std::to_string(c.onlooker) + "|0|title|0|" +
                           std::to_string(c.optionsA) + "|" + std::to_string(c.optionsB) + "|9\"";
        ASSERT_TRUE(app.ParseCommandLineText(line.c_str()));
        app.requester.queryAnswer = c.query;
        app.requester.leaveGameAnswer = c.leaveGame;
        app.requester.leaveText = "还不能走";
        CMainFrame* frame = MakeFrame();
        ASSERT_NE(frame, nullptr);
        // Kept because the frame object may be deleted by the close, after which only the handle
        // can still be asked about.
        HWND hwnd = frame->m_hWnd;
        std::vector<std::string> texts;
        {
            // A second close while a box is open is ignored: one flow, one question.
            BoxAnswerer answerer(c.buttons, hwnd);
            ::SendMessage(hwnd, WM_CLOSE, 0, 0);
            Pump();
            // Read while the answerer lives. SendMessage has returned by now, so the flow is over
            // and the list is complete.
            texts = answerer.Texts();
        }
        EXPECT_EQ(app.requester.calls, c.calls);
        ASSERT_EQ(texts.size(), c.boxes.size());
        // rfind with position 0 matches at the start or not at all, so this tests for a prefix,
        // and the rest of a box's text, such as a countdown, is left open.
        for (size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(texts[i].rfind(c.boxes[i], 0), 0u) << texts[i];
        EXPECT_EQ(::IsWindow(hwnd) == FALSE, c.closed);
        if (::IsWindow(hwnd)) {
            // A close that was given up must clear the closing state, or the frame would take a
            // later close for a repeated one and ignore it.
            EXPECT_FALSE(frame->IsClosing());
            // DestroyWindow goes around WM_CLOSE, so this clean-up doesn't start the flow and its
            // boxes again.
            frame->DestroyWindow();
        }
        Pump();
    }
}

// Destroys the window it is given when WM_APP arrives, as another part of the program might while a
// box of the close flow waits.
HWND g_destroyTarget = nullptr;
// A window can be destroyed only by the thread that made it, so the answerer's thread cannot do it
// itself. It posts WM_APP to this window, whose procedure runs on the main thread inside the box's
// message loop.
LRESULT DestroyerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_APP && g_destroyTarget) {
        ::DestroyWindow(g_destroyTarget);
        return 0;
    }
    return ::DefWindowProc(window, message, wParam, lParam);
}

TEST_F(MainFrameTest, AFrameDestroyedWhileItsCloseFlowWaitsOutlivesTheFlow) {
    SetScreen(1024, 768);
    WNDCLASS wc{};
    wc.lpfnWndProc = DestroyerProc;
    wc.lpszClassName = "MavoTestDestroyer";
    ::RegisterClass(&wc);
    HWND destroyer = ::CreateWindow("MavoTestDestroyer", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(destroyer, nullptr);
    CTestApp app;
    ASSERT_TRUE(app.ParseCommandLineText("\"12|127.0.0.1|3|0|5|777|4|2|0|0|title|0|0|0|9\""));
    // TRUE makes the flow open its question, which is the wait during which the frame is
    // destroyed.
    app.requester.queryAnswer = TRUE;
    CMainFrame* frame = MakeFrame();
    ASSERT_NE(frame, nullptr);
    HWND hwnd = frame->m_hWnd;
    g_destroyTarget = hwnd;
    {
        // The question's box is open when the frame goes; the flow then ends on a live object (ASan
        // sees any use of a deleted one), and the object goes when the close's dispatch returns.
        BoxAnswerer answerer({IDOK}, nullptr, destroyer);
        ::SendMessage(hwnd, WM_CLOSE, 0, 0);
        Pump();
    }
    // Cleared so that a late WM_APP does not act on a handle that no longer belongs to the frame.
    g_destroyTarget = nullptr;
    EXPECT_FALSE(::IsWindow(hwnd));
    // The permanent map holds the C++ objects tied to windows; null shows that the frame's entry
    // is gone along with its window.
    EXPECT_EQ(CWnd::FromHandlePermanent(hwnd), nullptr);
    ::DestroyWindow(destroyer);
    Pump();
}

TEST_F(MainFrameTest, ThePlayerLeftTimerClosesOnlyWhileCloseOnTimerIsSet) {
    SetScreen(1024, 768);
    for (BOOL closeOnTimer : {TRUE, FALSE}) {
        SCOPED_TRACE(closeOnTimer);
        CTestApp app;
        // The 1 after the chair makes the player an onlooker, whose close asks no question, so no
        // answerer is needed when the timer fires.
        ASSERT_TRUE(app.ParseCommandLineText("\"12|127.0.0.1|3|0|5|777|4|2|1|0|title|0|0|0|9\""));
        CMainFrame* frame = MakeFrame();
        ASSERT_NE(frame, nullptr);
        app.SetMainWindow(frame);
        HWND hwnd = frame->m_hWnd;
        frame->SetCloseOnTimer(closeOnTimer);
        // User 778 is not the own user 777: it is another player's leaving that starts the timer.
        frame->OnUserQuitGame(LOBBY_USER_LEFT{0, 778, 4, 1});
        // Stops at 2900 ms, just short of three seconds; the 200 ms further on bring it to 3100.
        // The close must fall between the two, and without the flag it must not come at all.
        m_clock.Advance(2900);
        Pump();
        EXPECT_TRUE(::IsWindow(hwnd));
        m_clock.Advance(200);
        Pump();
        EXPECT_EQ(::IsWindow(hwnd) == FALSE, closeOnTimer == TRUE);
        app.SetMainWindow(nullptr);
        if (::IsWindow(hwnd)) frame->DestroyWindow();
        Pump();
    }
}

TEST_F(MainFrameTest, ALostConnectionResetsTheTableAndOpensTheBox) {
    SetScreen(1024, 768);
    CTestApp app;
    ASSERT_TRUE(app.ParseCommandLineText("\"12|127.0.0.1|3|0|5|777|4|2|0|0|title|0|0|0|9\""));
    CMainFrame* frame = MakeFrame();
    ASSERT_NE(frame, nullptr);
    app.SetMainWindow(frame);
    // Any value other than 0 would do: it makes the change to 0 visible below.
    app.SetDroppedFlag(7);
    g_log.clear();
    frame->OnConnectionLost();
    // No round runs: the dropped flag says so, and the plain text is shown.
    EXPECT_EQ(app.GetDroppedFlag(), 0);
    EXPECT_EQ(g_log, (std::vector<std::string>{"reset"}));
    HWND box = ::FindWindow(nullptr, "提示");
    ASSERT_NE(box, nullptr);
    char text[256] = {};
    ::GetDlgItemText(box, IDC_COUNTDOWN_TEXT, text, sizeof text);
    EXPECT_STREQ(text, "与服务器连接断开。");
    HWND hwnd = frame->m_hWnd;
    ::SendMessage(box, WM_COMMAND, IDOK, 0);
    // The box's answer is followed by the closing of the frame. The pump runs what is still
    // queued, so the handle is checked after that has finished.
    Pump();
    EXPECT_FALSE(::IsWindow(hwnd)) << "the box closes the main window";
    app.SetMainWindow(nullptr);
}

TEST_F(MainFrameTest, ServerMessagesOfAnOldConnectionAreDroppedAndALossOpensOneBox) {
    SetScreen(1024, 768);
    CTestApp app;
    ASSERT_TRUE(app.ParseCommandLineText("\"12|127.0.0.1|3|0|5|777|4|2|0|0|title|0|0|0|9\""));
    CMainFrame* frame = MakeFrame();
    ASSERT_NE(frame, nullptr);
    app.SetMainWindow(frame);
    // Messages are matched by this id: those carrying 41 are taken for an earlier connection,
    // those carrying 42 for the current one.
    app.requester.SetConnectionId(42);
    app.SetDroppedFlag(7);
    g_log.clear();
    // An old connection's loss and an old connection's notification: dropped, freed, nothing shown.
    PostServerMessage(frame->m_hWnd, 41, NTF_CONNECTION_CLOSED, 0);
    PostServerMessage(frame->m_hWnd, 41, 5000, 64);
    Pump();
    EXPECT_EQ(CountBoxes(), 0);
    // The flag still being 7 and the log empty show that the old loss was not merely kept from
    // opening a box but had no effect on the game either.
    EXPECT_EQ(app.GetDroppedFlag(), 7);
    EXPECT_TRUE(g_log.empty());
    // The current connection closes, then reports its error: one box, the flag from the game's state,
    // and the connection is gone, so the second is an old connection's.
    PostServerMessage(frame->m_hWnd, 42, NTF_CONNECTION_CLOSED, 8);
    PostServerMessage(frame->m_hWnd, 42, NTF_CONNECTION_ERROR, 0);
    Pump();
    EXPECT_EQ(CountBoxes(), 1);
    EXPECT_EQ(app.GetDroppedFlag(), 0);
    // The first loss sets the id to 0, so the error still carrying 42 no longer matches and opens
    // no second box.
    EXPECT_EQ(app.requester.GetConnectionId(), 0u);
    EXPECT_EQ(g_log, (std::vector<std::string>{"reset"}));
    // Closing the box closes the main window, as the player would end the game.
    HWND hwnd = frame->m_hWnd;
    if (HWND box = ::FindWindow(nullptr, "提示")) ::SendMessage(box, WM_COMMAND, IDOK, 0);
    Pump();
    EXPECT_FALSE(::IsWindow(hwnd));
    app.SetMainWindow(nullptr);
}

// ---- The pane base

class CSizedPane : public CGameFormView {
public:
    CSizedPane() : CGameFormView(IDD_CHAT_VIEW2) {}
    // Calls the protected OnSize directly, so the size cache can be tried on an object that has no
    // window.
    BOOL Size(int cx, int cy) { return OnSize(SIZE_RESTORED, cx, cy); }
};

TEST_F(MainFrameTest, ThePaneBaseKeepsItsSizeAndWidensWithoutAccumulating) {
    CSizedPane pane;
    struct Step {
        int cx, cy;
        BOOL changed;
    };
    // A zero in either direction is turned away, as is a repeat of the last size. So (40, 50)
    // counts once, (41, 50) counts again, and the closing (0, 0) leaves 41 by 50 in the cache.
    const Step steps[] = {{0, 50, FALSE}, {40, 0, FALSE}, {40, 50, TRUE}, {40, 50, FALSE}, {41, 50, TRUE}, {0, 0, FALSE}};
    for (const Step& s : steps) EXPECT_EQ(pane.Size(s.cx, s.cy), s.changed) << s.cx << "x" << s.cy;
    EXPECT_EQ(pane.GetViewWidth(), 41);
    EXPECT_EQ(pane.GetViewHeight(), 50);

    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr));
    auto* view = new CSizedPane;
    ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &parent, 1, nullptr));
    // Gives the view's rectangle in the parent's coordinates, the same ones SetWindowPos takes, so
    // what was asked for and what came out can be compared directly.
    auto where = [&] {
        CRect r;
        view->GetWindowRect(&r);
        parent.ScreenToClient(&r);
        return r;
    };
    view->SetWindowPos(nullptr, 10, 20, 100, 80, SWP_NOZORDER);
    // The request covers 10 to 110 and 20 to 100; one pixel more on each side gives 9, 19, 111 and
    // 101.
    EXPECT_EQ(where(), CRect(9, 19, 111, 101));
    // A pure move shifts the corner to (29, 39) but must keep the widened size of 102 by 82,
    // giving 131 and 121. If each call widened again, three of them would show it.
    for (int i = 0; i < 3; ++i) view->SetWindowPos(nullptr, 30, 40, 0, 0, SWP_NOZORDER | SWP_NOSIZE);
    EXPECT_EQ(where(), CRect(29, 39, 131, 121));
    // A pure resize keeps the corner at (29, 39) and turns 60 by 70 into 62 by 72, which gives 91
    // and 111.
    for (int i = 0; i < 3; ++i) view->SetWindowPos(nullptr, 0, 0, 60, 70, SWP_NOZORDER | SWP_NOMOVE);
    EXPECT_EQ(where(), CRect(29, 39, 91, 111));
    // Takes the child window down with it, so the view is not destroyed separately.
    parent.DestroyWindow();
}

}  // namespace

namespace {

// The lobby's snapshot of the own table (user 777, chair 2) with the room's notice settings, then the
// frame told the lobby data was accepted.
void AcceptLobbyData(CTestApp& app, HWND frame, const std::string& noticeRoot, int intervalSeconds) {
    LOBBY_SNAPSHOT snapshot;
    SetFieldText(snapshot.room.noticeRoot, noticeRoot.c_str());
    snapshot.room.noticeIntervalSeconds = intervalSeconds;
    snapshot.room.noticeFileNo = 8;
    snapshot.table.tableNo = 4;
    USER_RECORD own{};
    // The same user and chair as in the cases' command lines, so that the roster and the app agree
    // on who the player is.
    own.userId = 777;
    own.chair = 2;
    snapshot.players.push_back(own);
    // The snapshot is written to bytes and read back, so the roster is filled through its normal
    // loading path. If loading fails, the assertion returns from this helper before the frame is
    // told anything.
    std::vector<BYTE> bytes = WriteLobbySnapshot(snapshot);
    ASSERT_TRUE(app.GetRoster().LoadLobbySnapshot(bytes.data(), bytes.size()));
    ::SendMessage(frame, WM_LOBBY_DATA_ACCEPTED, 0, 0);
}

size_t Count(const std::vector<std::string>& calls, const std::string& call) {
    return static_cast<size_t>(std::count(calls.begin(), calls.end(), call));
}

}  // namespace

TEST_F(MainFrameTest, EnteringStartsTheNetworkStatisticsEverySixtySeconds) {
    SetScreen(1024, 768);
    CTestApp app;
    ASSERT_TRUE(app.ParseCommandLineText("\"12|127.0.0.1|3|0|5|777|4|2|0|0|title|0|0|0|9\""));
    CMainFrame* frame = MakeFrame();
    ASSERT_NE(frame, nullptr);
    // No notice address and an interval of 0, so the statistics timer can be watched without
    // downloads.
    AcceptLobbyData(app, frame->m_hWnd, "", 0);
    Pump();
    ASSERT_EQ(app.requester.calls, std::vector<std::string>{"enter"});
    // One second short of the period nothing has gone out; the next 1000 ms complete 60 seconds,
    // and 60000 more bring the second request.
    m_clock.Advance(59000);
    Pump();
    EXPECT_EQ(Count(app.requester.calls, "net-stats"), 0u);
    m_clock.Advance(1000);
    Pump();
    EXPECT_EQ(Count(app.requester.calls, "net-stats"), 1u);
    m_clock.Advance(60000);
    Pump();
    EXPECT_EQ(Count(app.requester.calls, "net-stats"), 2u);
    frame->DestroyWindow();
}

TEST_F(MainFrameTest, ARefusedEnterWaitsThreeSecondsAndCloses) {
    SetScreen(1024, 768);
    CTestApp app;
    ASSERT_TRUE(app.ParseCommandLineText("\"12|127.0.0.1|3|0|5|777|4|2|0|0|title|0|0|0|9\""));
    app.requester.enterAnswer = FALSE;
    app.requester.enterText = "桌子已满";
    CMainFrame* frame = MakeFrame();
    ASSERT_NE(frame, nullptr);
    app.SetMainWindow(frame);
    HWND hwnd = frame->m_hWnd;
    // Taken before the lobby data is accepted, because the wait is part of handling that message
    // or of what it leaves in the queue.
    const DWORD before = ::GetTickCount();
    AcceptLobbyData(app, hwnd, "", 0);
    Pump();
    EXPECT_GE(::GetTickCount() - before, 3000u);
    // After the refusal the ordinary close flow runs. The scripted query answers FALSE by default,
    // so it leaves the table without a question and no answerer is needed.
    EXPECT_EQ(app.requester.calls, (std::vector<std::string>{"enter", "query", "leave-table 777 2"}));
    EXPECT_FALSE(::IsWindow(hwnd));
    // No statistics timer was left behind.
    m_clock.Advance(120000);
    Pump();
    EXPECT_EQ(Count(app.requester.calls, "net-stats"), 0u);
    app.SetMainWindow(nullptr);
}

class MainFrameNoticeTest : public MainFrameTest {
protected:
    // Ticks timer 2 (every second) until the chat pane has a line or five real seconds passed.
    void TickUntilALink() {
        // Each round moves the manual clock by a second for the timer and sleeps ten real
        // milliseconds for the download thread: 500 rounds make the five seconds.
        for (int i = 0; i < 500 && g_links.empty(); ++i) {
            m_clock.Advance(1000);
            Pump();
            usleep(10000);
        }
        Pump();
    }
    CMainFrame* Enter(CTestApp& app, const std::string& root, int interval) {
        // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
        // return a pointer. It may be null, so callers check it.
        EXPECT_TRUE(app.ParseCommandLineText("\"12|127.0.0.1|3|0|5|777|4|2|0|0|title|0|0|0|9\""));
        CMainFrame* frame = MakeFrame();
        if (frame) AcceptLobbyData(app, frame->m_hWnd, root, interval);
        Pump();
        // Only the notices count (the table-ready broadcast may reach the chat pane).
        g_links.clear();
        return frame;
    }
    // Counts the .txt files in the app's temporary folder, where a download would leave its file
    // if nobody deleted it.
    static size_t TempFiles(CTestApp& app) {
        size_t n = 0;
        for (const auto& entry : std::filesystem::directory_iterator(static_cast<const char*>(app.GetTempDir())))
            if (entry.path().extension() == ".txt") ++n;
        return n;
    }
};

TEST_F(MainFrameNoticeTest, OnlyANoticeReachesTheChatPane) {
    // The first answer is the case; the later ones a marker, which shows the first was given up.
    const std::string kMarker = "<notify>marker";
    struct Case {
        const char* name;
        HttpAnswer first;
        bool shown;
    };
    // The tag must stand at the very start, in upper or lower case, so even one blank before it
    // turns the text away. A 404 is turned away although its body has the tag. The last body is
    // the 8 bytes of the tag on top of kNoticeMaxBytes, and so over the limit.
    const Case cases[] = {
        {"upper-case tag", {200, "<NOTIFY>新公告 <a href=x>看</a>"}, true},
        {"lower-case tag", {200, "<notify>ok"}, true},
        {"leading blank", {200, " <notify>no"}, false},
        {"empty", {200, ""}, false},
        {"short", {200, "<notif"}, false},
        {"not found", {404, "<notify>error page"}, false},
        {"too large", {200, "<notify>" + std::string(kNoticeMaxBytes, 'x')}, false},
    };
    SetScreen(1024, 768);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_links.clear();
        LoopbackHttpServer server({c.first, HttpAnswer{200, kMarker}});
        CTestApp app;
        // Without a scheme: the download adds it.
        CMainFrame* frame = Enter(app, "127.0.0.1:" + std::to_string(server.Port()), 1);
        ASSERT_NE(frame, nullptr);
        TickUntilALink();
        // A later download may have been reported in the same pump: the first line decides.
        EXPECT_FALSE(g_links.empty());
        // For "lower-case tag" the first line is "<notify>ok". For "leading blank" it is the
        // marker, which shows that the first answer was dropped without stopping the downloads
        // after it.
        if (!g_links.empty()) EXPECT_EQ(g_links[0], c.shown ? c.first.body : kMarker);
        for (size_t i = 1; i < g_links.size(); ++i) EXPECT_EQ(g_links[i], kMarker);
        EXPECT_FALSE(server.Paths().empty());
        // The 12 is the first field of the command line. The snapshot's file number, 8, does not
        // appear in the path.
        if (!server.Paths().empty()) EXPECT_EQ(server.Paths()[0], "/notify/game/12.txt");
        // Each file is read and deleted.
        EXPECT_EQ(TempFiles(app), 0u);
        frame->DestroyWindow();
        Pump();
    }
}

TEST_F(MainFrameNoticeTest, NoTimerWithoutAPositiveInterval) {
    SetScreen(1024, 768);
    for (int interval : {0, -5}) {
        SCOPED_TRACE(interval);
        LoopbackHttpServer server({HttpAnswer{200, "<notify>x"}});
        CTestApp app;
        CMainFrame* frame = Enter(app, "http://127.0.0.1:" + std::to_string(server.Port()), interval);
        ASSERT_NE(frame, nullptr);
        // Twenty seconds of timer time and some real time in between, enough for a timer of one
        // second to have sent a request had it been started.
        for (int i = 0; i < 20; ++i) {
            m_clock.Advance(1000);
            Pump();
            usleep(5000);
        }
        EXPECT_EQ(server.Requests(), 0);
        EXPECT_TRUE(g_links.empty());
        frame->DestroyWindow();
        Pump();
    }
}

TEST_F(MainFrameNoticeTest, NoSecondDownloadWhileOneRuns) {
    SetScreen(1024, 768);
    g_links.clear();
    // The first answer is held back for 400 ms and the second comes at once, so a download started
    // too early would put "second" into the chat first.
    LoopbackHttpServer server({HttpAnswer{200, "<notify>first", 400}, HttpAnswer{200, "<notify>second"}});
    CTestApp app;
    CMainFrame* frame = Enter(app, "http://127.0.0.1:" + std::to_string(server.Port()), 1);
    ASSERT_NE(frame, nullptr);
    // Many ticks while the first answer is held back.
    for (int i = 0; i < 20; ++i) {
        // Twenty rounds of 5 ms take about 100 real milliseconds, well within the 400 ms delay,
        // while the one-second timer comes due again and again.
        m_clock.Advance(1000);
        Pump();
        usleep(5000);
    }
    // The server counts a request on arrival, before its delay, so exactly one means that the
    // later ticks started nothing while the first download was running.
    EXPECT_EQ(server.Requests(), 1);
    TickUntilALink();
    EXPECT_FALSE(g_links.empty());
    if (!g_links.empty()) EXPECT_EQ(g_links[0], "<notify>first");
    // Once the first download is over the timer must be able to start another, so the second line
    // is waited for in the same way.
    for (int i = 0; i < 500 && g_links.size() < 2; ++i) {
        m_clock.Advance(1000);
        Pump();
        usleep(10000);
    }
    // Each line is one whole answer.
    EXPECT_GE(g_links.size(), 2u);
    for (size_t i = 1; i < g_links.size(); ++i) EXPECT_EQ(g_links[i], "<notify>second");
    frame->DestroyWindow();
    Pump();
}

TEST_F(MainFrameNoticeTest, AFrameDestroyedMidDownloadLeavesNoFileBehind) {
    SetScreen(1024, 768);
    g_links.clear();
    LoopbackHttpServer server({HttpAnswer{200, "<notify>late", 300}});
    CTestApp app;
    CMainFrame* frame = Enter(app, "http://127.0.0.1:" + std::to_string(server.Port()), 1);
    ASSERT_NE(frame, nullptr);
    // Waits until the server holds the request, so the frame is destroyed in the middle of the
    // download and not before it began.
    for (int i = 0; i < 200 && server.Requests() == 0; ++i) {
        m_clock.Advance(1000);
        Pump();
        usleep(5000);
    }
    ASSERT_EQ(server.Requests(), 1);
    frame->DestroyWindow();
    Pump();
    // First waits for the server to finish its answer, two seconds at most; the fixed 200 ms after
    // it give the download's own thread time to end and clear away its file.
    for (int i = 0; i < 200 && server.Answered() == 0; ++i) usleep(10000);
    usleep(200000);
    Pump();
    EXPECT_TRUE(g_links.empty());
    // With the frame gone no window is left to read and delete the file, so the count shows that
    // the download cleans up by itself.
    EXPECT_EQ(TempFiles(app), 0u);
}

TEST_F(MainFrameSkinTest, TheMoreSkinsCommandOpensTheSkinsPageInTheBrowser) {
    std::mutex lock;
    std::vector<std::vector<std::string>> started;
    // The spawner stands in for starting a browser and is called on another thread, hence the lock
    // around started. It captures locals by reference, so it must be taken out again before this
    // function returns.
    UrlSpawner previous = SetUrlSpawner([&](const std::vector<std::string>& argv) {
        std::lock_guard<std::mutex> guard(lock);
        started.push_back(argv);
        return true;
    });
    SetScreen(1024, 768);
    CTestApp app;
    ASSERT_EQ(app.GetSkinManager()->Load(), 1);
    CMainFrame* frame = MakeFrame();
    ASSERT_NE(frame, nullptr);
    app.SetMainWindow(frame);
    // Remembered to show at the end that this command, sent by the same message as a skin change,
    // leaves the skin alone.
    const std::string path = app.GetSkinManager()->GetSkinPath();
    frame->SendMessage(WM_APPLY_SKIN, kSkinMenuMore);
    bool opened = false;
    for (int i = 0; i < 500 && !opened; ++i) {
        {
            std::lock_guard<std::mutex> guard(lock);
            // The lock is held just for the look at the list and not during the sleep, so the
            // other thread can get in to add its entry.
            opened = !started.empty();
        }
        if (!opened) usleep(10000);
    }
    // The browser thread's report reaches the frame, which frees its block.
    usleep(50000);
    Pump();
    // Put back before the assertion below, which may leave the function early and would otherwise
    // leave a spawner pointing at dead locals.
    SetUrlSpawner(previous);
    ASSERT_TRUE(opened);
    {
        std::lock_guard<std::mutex> guard(lock);
        ASSERT_EQ(started.size(), 1u);
        const std::string expected = static_cast<const char*>(app.GetSkinWebUrl());
        // The address is handed over as one separate argument, not as part of a shell command
        // line.
        EXPECT_EQ(started[0], (std::vector<std::string>{"xdg-open", expected}));
        EXPECT_NE(expected.find("skin/"), std::string::npos);
    }
    // The look stays: no skin change was started.
    EXPECT_EQ(app.GetSkinManager()->GetSkinPath(), path);
    EXPECT_TRUE(frame->IsWindowVisible());
    app.SetMainWindow(nullptr);
    frame->DestroyWindow();
}
