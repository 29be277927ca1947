// The main frame with the real operate pane and the program's dialog classes: the settings button
// opens the settings dialog on a copy, the exit confirmation goes through the quit request (or the
// framework's boxes where the request is not offered), and the details dialog is made once and placed
// beside the player list.
#include <string>

#include "app/game_table_view.h"
#include "app/main_frame.h"
#include "app/main_frame_dialogs.h"
#include "app/main_frame_panes.h"
#include "panes/operate_view.h"
#include "panes/player_info_dlg.h"
#include "panes/quit_request_dlg.h"
#include "panes/settings_dlg.h"
#include "res/dialogs.h"
#include "res/frame_dialogs.h"
#include "res/operate_dialogs.h"
#include "res/table_dialogs.h"
#include "platform/gdi/surface.h"
#include "tests/panes/panes_fixture.h"

namespace {

// Drives a real main frame whose table, score, player and chat panes are bare classes, while the
// operate pane and the three dialogs are the program's own. The fixture registers panes and
// dialogs first and then loads the frame from them. Because a modal dialog blocks the test's
// thread, a case that opens one first starts a ModalPlayer, whose second thread waits for the
// caption and clicks. The case then triggers the dialog and checks the returned value, the sent
// requests or the changed state.
class CPlainTable : public CGameTableView {
    DECLARE_DYNCREATE(CPlainTable)
public:
    CPlainTable() : CGameTableView(IDD_TABLE_VIEW) {}
    void RefreshPane() override {
        ++refreshes;
        CGameTableView::RefreshPane();
    }
    // Static because the frame creates the table from its runtime class. The count carries over
    // between cases, so a case that reads it resets it first.
    static int refreshes;
};
int CPlainTable::refreshes = 0;
IMPLEMENT_DYNCREATE(CPlainTable, CGameTableView)

#define PLAIN_PANE(Name, Template)                    \
    class Name : public CGameFormView {               \
        DECLARE_DYNCREATE(Name)                       \
    public:                                           \
        Name() : CGameFormView(Template) {}           \
    };                                                \
    IMPLEMENT_DYNCREATE(Name, CGameFormView)
PLAIN_PANE(CPlainScore, IDD_SCORE_VIEW)
PLAIN_PANE(CPlainPlayers, IDD_PLAYER_VIEW)
PLAIN_PANE(CPlainChat, IDD_CHAT_VIEW)

class FrameDialogsTest : public PanesTest {
protected:
    // The screen metrics, pane classes and dialog classes are global settings, and they must be in
    // place before LoadFrame, which creates the panes.
    void SetUp() override {
        PanesTest::SetUp();
        m_savedMetrics = GetScreenMetrics();
        ScreenMetrics metrics = m_savedMetrics;
        metrics.width = 1024;
        metrics.height = 768;
        SetScreenMetrics(metrics);
        MAIN_FRAME_PANES panes;
        panes.tableView = RUNTIME_CLASS(CPlainTable);
        panes.operateView = RUNTIME_CLASS(COperateView);
        panes.scorePanel = RUNTIME_CLASS(CPlainScore);
        panes.playerView = RUNTIME_CLASS(CPlainPlayers);
        panes.chatView = RUNTIME_CLASS(CPlainChat);
        SetMainFramePanes(panes);
        MAIN_FRAME_DIALOGS dialogs;
        dialogs.quitRequest = RUNTIME_CLASS(CQuitRequestDlg);
        dialogs.settings = RUNTIME_CLASS(CSettingsDlg);
        dialogs.details = RUNTIME_CLASS(CPlayerInfoDlg);
        SetMainFrameDialogs(dialogs);
        m_frame = new CMainFrame;
        CCreateContext context;
        ASSERT_TRUE(m_frame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW, nullptr, &context));
        m_frame->MoveWindow(0, 0, 1024, 768);
        m_frame->ShowWindow(SW_SHOW);
        m_app.SetMainWindow(m_frame);
        Pump();
    }
    // The application lets go of the frame before the window is destroyed, and the global settings
    // are put back once the frame is gone, so the next case starts from a clean state. The null
    // check serves the case in which the frame has already closed itself.
    void TearDown() override {
        m_app.SetMainWindow(nullptr);
        if (m_frame && m_frame->GetSafeHwnd()) m_frame->DestroyWindow();
        Pump();
        SetMainFrameDialogs(MAIN_FRAME_DIALOGS{});
        SetMainFramePanes(MAIN_FRAME_PANES{});
        SetScreenMetrics(m_savedMetrics);
        PanesTest::TearDown();
    }
    COperateView* Operate() { return dynamic_cast<COperateView*>(m_frame->GetOperatePane()); }

    CMainFrame* m_frame = nullptr;
    ScreenMetrics m_savedMetrics;
};

TEST_F(FrameDialogsTest, TheSettingsButtonOpensTheSettingsDialogOnACopy) {
    ASSERT_NE(Operate(), nullptr);
    m_app.GetGameSettings() = GAMESET_BLOCK{0, 255, 0, 0, 0};
    CPlainTable::refreshes = 0;
    // Both rounds run before the checks. A refresh count of 1 therefore shows that one round
    // repainted the table and the other did not.
    for (int end : {IDCANCEL, IDOK}) {
        SCOPED_TRACE(end);
        // The player must be waiting before the command goes out, because this thread is held by
        // the dialog's own loop until the dialog ends.
        ModalPlayer player("设置", [end](HWND dialog) {
            ModalPlayer::Click(dialog, IDC_SET_DEFAULT_COLOR);
            ::SendMessage(::GetDlgItem(dialog, IDC_SET_SILENCE), BM_SETCHECK, BST_CHECKED, 0);
            // The check mark is sent and can overtake the colour click, which is posted. The pause
            // gives the dialog time to handle both before the closing click.
            ModalPlayer::Settle();
            ModalPlayer::Click(dialog, end);
        });
        HWND button = Operate()->GetButton(1).GetSafeHwnd();
        Operate()->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_OPERATE_SETTINGS, BN_CLICKED),
                               reinterpret_cast<LPARAM>(button));
        // The pane posts its command on to the frame, so the dialog opens and closes inside this
        // call.
        Pump();
        EXPECT_TRUE(player.Found());
    }
    // Cancel first: nothing; then OK: the copy replaces the block and the table is repainted once.
    EXPECT_EQ(m_app.GetGameSettings().BankerColor, 16512);
    EXPECT_EQ(m_app.GetGameSettings().Silence, 1);
    EXPECT_EQ(CPlainTable::refreshes, 1);
}

TEST_F(FrameDialogsTest, ConfirmingTheExitGoesThroughTheQuitRequest) {
    for (int end : {IDOK, IDCANCEL}) {
        SCOPED_TRACE(end);
        ModalPlayer player("请求退出", [end](HWND dialog) { ModalPlayer::Click(dialog, end); });
        // ConfirmExit returns after the second thread has ended the dialog, so its result reflects
        // the clicked button.
        EXPECT_EQ(m_frame->ConfirmExit(), end == IDOK ? TRUE : FALSE);
        EXPECT_TRUE(player.Found());
    }
    // After two requests, or in a system-seating room, the framework's box asks instead.
    for (bool systemSeating : {false, true}) {
        SCOPED_TRACE(systemSeating);
        // Each round sets up one cause alone: first two requests already made from chair 2 in an
        // ordinary room, then no requests in a system-seating room.
        State().Snapshot().quitAskCounts[2] = systemSeating ? 0 : 2;
        SESSION_ARGS args = m_app.GetRoster().GetSession();
        args.roomOptionsB = systemSeating ? ROOMB_SYSTEM_SEATING : 0;
        m_app.GetRoster().SetSession(args);
        // Filled on the player's thread. The inner block ends before the text is read, and the
        // destructor there joins that thread.
        std::string text;
        {
            ModalPlayer box("提示", [&](HWND dialog) {
                char buffer[256] = {};
                ::GetDlgItemText(dialog, IDC_COUNTDOWN_TEXT, buffer, sizeof buffer);
                text = buffer;
                ModalPlayer::Click(dialog, IDOK);
            });
            EXPECT_TRUE(m_frame->ConfirmExit());
            EXPECT_TRUE(box.Found());
        }
        // rfind with position 0 can match at the start alone, so this asks whether the text begins
        // with the phrase.
        EXPECT_EQ(text.rfind("游戏还没有结束", 0), 0u) << text;
    }
}

// The third way out of the dialog: one ask is sent and counted for chair 2, and the exit is not
// confirmed.
TEST_F(FrameDialogsTest, TheAskFromTheExitConfirmationKeepsThePlayer) {
    ModalPlayer player("请求退出", [](HWND dialog) { ModalPlayer::Click(dialog, IDC_QUIT_ASK); });
    EXPECT_FALSE(m_frame->ConfirmExit());
    EXPECT_EQ(m_app.QuitAsks().size(), 1u);
    EXPECT_EQ(State().GetQuitAskCount(2), 1);
}

TEST_F(FrameDialogsTest, TheDetailsDialogIsMadeOnceAndPlacedBesideThePlayerList) {
    USER_RECORD record{};
    record.userId = 500;
    // An onlooker at chair 1. The record has no watchedName, so the name checked below must have
    // been looked up from the chair.
    record.onlooker = 1;
    record.chair = 1;
    SetFieldText(record.userName, "看客");
    m_frame->ShowUserDetails(record);
    CWnd* dialog = m_frame->GetDetailsDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->IsWindowVisible());
    auto* details = dynamic_cast<CPlayerInfoDlg*>(dialog);
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(FieldText(details->GetUserRecord().watchedName), "玩家101") << "the watched chair's player";
    CRect own, players, table;
    dialog->GetWindowRect(&own);
    m_frame->GetPlayerPane()->GetWindowRect(&players);
    m_frame->GetTableView()->GetWindowRect(&table);
    EXPECT_EQ(own.right, players.left - 5);
    EXPECT_EQ(own.top, table.top);
    // Hidden by its link, shown again by the next record: the same dialog.
    dialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_INFO_CLOSE, STN_CLICKED),
                        reinterpret_cast<LPARAM>(dialog->GetDlgItem(IDC_INFO_CLOSE)->GetSafeHwnd()));
    EXPECT_FALSE(dialog->IsWindowVisible());
    record.userId = 101;
    record.onlooker = 0;
    m_frame->ShowUserDetails(record);
    // The pointer must be the same one as before, which shows that the hidden dialog was reused
    // and not made again.
    EXPECT_EQ(m_frame->GetDetailsDialog(), dialog);
    EXPECT_TRUE(dialog->IsWindowVisible());
    EXPECT_EQ(details->GetUserRecord().userId, 101);
}

}  // namespace

namespace {

// Keeps the order of sending, so comparing the whole list also catches an extra or a misplaced
// request.
std::vector<DWORD> SentIds(const CPanesTestApp& app) {
    std::vector<DWORD> ids;
    for (const Sent& s : app.requester.sent) ids.push_back(s.id);
    return ids;
}

TEST_F(FrameDialogsTest, TheCloseButtonAsksToQuitWhenTheServerWantsTheExitConfirmed) {
    ASSERT_NE(Operate(), nullptr);
    // Taken up front because the frame object deletes itself with its window; after the OK round
    // the handle is all that may still be asked about.
    HWND frame = m_frame->GetSafeHwnd();
    HWND close = Operate()->GetButton(3).GetSafeHwnd();
    // Cancel has to come first, since OK closes the frame that both rounds need.
    for (int end : {IDCANCEL, IDOK}) {
        SCOPED_TRACE(end);
        m_app.requester.sent.clear();
        // The reply is queued before the click, so the exit query finds it and is told that the
        // exit must be confirmed.
        m_app.requester.script.push_back(WithData(RC_CONFIRM_EXIT, Zeros(4)));
        ModalPlayer player("请求退出", [end](HWND dialog) { ModalPlayer::Click(dialog, end); });
        Operate()->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_OPERATE_CLOSE, BN_CLICKED), reinterpret_cast<LPARAM>(close));
        Pump();
        EXPECT_TRUE(player.Found());
        if (end == IDCANCEL) {
            EXPECT_EQ(SentIds(m_app), (std::vector<DWORD>{REQ_QUERY_EXIT}));
            EXPECT_TRUE(::IsWindow(frame)) << "the player stays";
        } else {
            EXPECT_EQ(SentIds(m_app), (std::vector<DWORD>{REQ_QUERY_EXIT, REQ_LEAVE_TABLE}));
            EXPECT_FALSE(::IsWindow(frame)) << "the forced quit closes the frame";
        }
    }
    // The frame has deleted itself by now, and TearDown would otherwise call through a dangling
    // pointer.
    m_frame = nullptr;
}

}  // namespace
