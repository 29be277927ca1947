// The table view inside the main frame's splitters: Enter over the table goes to the chat pane's
// input, and on a small screen the table column widens to the whole screen and back.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/main_frame.h"
#include "app/main_frame_panes.h"
#include "app/mavo_app.h"
#include "panes/chat_view.h"
#include "platform/display/headless.h"
#include "platform/gdi/surface.h"
#include "res/frame_dialogs.h"
#include "table/table_view.h"
#include "tests/support/notify_seeds.h"

namespace {

// Defines an empty form pane on the given template. The dynamic creation macros are needed because
// the frame is given runtime classes and makes the panes itself, through the default constructor.
#define PLAIN_PANE(Name, Template)          \
    class Name : public CGameFormView {     \
        DECLARE_DYNCREATE(Name)             \
    public:                                 \
        Name() : CGameFormView(Template) {} \
    };                                      \
    IMPLEMENT_DYNCREATE(Name, CGameFormView)
PLAIN_PANE(CFramedOperate, IDD_OPERATE_VIEW)
PLAIN_PANE(CFramedScore, IDD_SCORE_VIEW)
PLAIN_PANE(CFramedPlayers, IDD_PLAYER_VIEW)

class TableFrameTest : public ::testing::Test {
protected:
    // SetUp asks for this when the object is complete, so an override in a derived fixture decides
    // the screen the frame is built on.
    virtual ScreenMetrics Screen() const { return ScreenMetrics{}; }
    void SetUp() override {
        m_oldScreen = GetScreenMetrics();
        // Set before the app and the frame exist, so that both come up under the tested screen.
        SetScreenMetrics(Screen());
        m_app = std::make_unique<CMavoApp>();
        SESSION_ARGS args;
        args.userId = 102;
        args.tableNo = 4;
        args.chairNo = 2;
        m_app->GetRoster().SetSession(args);
        std::vector<BYTE> snapshot = SeedLobbySnapshot();
        ASSERT_TRUE(m_app->GetRoster().LoadLobbySnapshot(snapshot.data(), snapshot.size()));
        MAIN_FRAME_PANES panes;
        panes.tableView = RUNTIME_CLASS(CTableView);
        panes.operateView = RUNTIME_CLASS(CFramedOperate);
        panes.scorePanel = RUNTIME_CLASS(CFramedScore);
        panes.playerView = RUNTIME_CLASS(CFramedPlayers);
        panes.chatView = RUNTIME_CLASS(CChatView);
        // The pane classes must be registered before LoadFrame, which creates the panes. TearDown
        // puts an empty set back, as the registration outlives the frame.
        SetMainFramePanes(panes);
        m_frame = new CMainFrame;
        CCreateContext context;
        ASSERT_TRUE(m_frame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW, nullptr, &context));
        m_frame->MoveWindow(0, 0, Screen().width, Screen().height);
        m_frame->ShowWindow(SW_SHOW);
        m_app->m_pMainWnd = m_frame;
        // No document template is at work here to send the first update, so the test sends it to
        // all the panes itself.
        m_frame->SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
        m_view = dynamic_cast<CTableView*>(m_frame->GetTableView());
        ASSERT_NE(m_view, nullptr);
        m_chat = dynamic_cast<CChatView*>(m_frame->GetChatPane());
        ASSERT_NE(m_chat, nullptr);
    }
    // Also runs after a failed assertion in SetUp, hence the null checks. The app lets go of the
    // frame before the window is destroyed, and the frame object is not deleted here because an
    // MFC frame window deletes itself.
    void TearDown() override {
        if (m_app) m_app->m_pMainWnd = nullptr;
        if (m_frame && m_frame->GetSafeHwnd()) m_frame->DestroyWindow();
        SetMainFramePanes(MAIN_FRAME_PANES{});
        m_app.reset();
        SetScreenMetrics(m_oldScreen);
    }
    // Hands the key straight to PreTranslateMessage without a message queue, so the focus has
    // moved, or not, when it returns.
    BOOL PressEnter() {
        MSG msg{};
        msg.hwnd = m_view->GetSafeHwnd();
        msg.message = WM_KEYDOWN;
        msg.wParam = VK_RETURN;
        return m_view->PreTranslateMessage(&msg);
    }
    // Width of column 0 of the outer splitter, the one that holds the table.
    int TableColumn() {
        int current = 0, minimum = 0;
        m_frame->GetOuterSplitter().GetColumnInfo(0, current, minimum);
        return current;
    }

    ScopedHeadlessDisplay m_display;
    ScreenMetrics m_oldScreen;
    std::unique_ptr<CMavoApp> m_app;
    CMainFrame* m_frame = nullptr;
    CTableView* m_view = nullptr;
    CChatView* m_chat = nullptr;
};

TEST_F(TableFrameTest, EnterOverTheTableGoesToTheChatInput) {
    HWND input = m_chat->GetInputBox().GetSafeHwnd();
    ASSERT_NE(input, nullptr);
    m_view->SetFocus();
    PressEnter();
    // The input box, or the edit field inside it.
    HWND focus = ::GetFocus();
    EXPECT_TRUE(focus == input || ::GetParent(focus) == input);
    // A shown child 276 of the table keeps Enter for itself.
    CStatic owner;
    // The id 276 is what counts, not the kind of window. It is destroyed before the second half of
    // the test ends, while its parent still exists.
    ASSERT_TRUE(owner.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), m_view, 276));
    m_view->SetFocus();
    PressEnter();
    // The focus must still be on the table, where it was put just before the key.
    EXPECT_EQ(::GetFocus(), m_view->GetSafeHwnd());
    owner.DestroyWindow();
}

// The default metrics are not a small screen, so the request to widen must leave the width as it
// was.
TEST_F(TableFrameTest, OnANormalScreenTheColumnStays) {
    const int before = TableColumn();
    m_view->WidenTableColumn(TRUE);
    EXPECT_EQ(TableColumn(), before);
}

class SmallTableFrameTest : public TableFrameTest {
protected:
    // The first two values are width and height, and SetUp also sizes the frame by them.
    ScreenMetrics Screen() const override { return ScreenMetrics{800, 600, 96, 96, 32}; }
};

TEST_F(SmallTableFrameTest, TheTableColumnWidensToTheScreenAndBack) {
    ASSERT_TRUE(m_app->IsSmallScreen());
    m_view->WidenTableColumn(TRUE);
    // All the splitter has: the side column is squeezed out.
    int side = -1, minimum = 0;
    // Column 1 is the side column. It starts at -1 here, so the 0 expected below has to come from
    // the splitter.
    m_frame->GetOuterSplitter().GetColumnInfo(1, side, minimum);
    CRect client;
    m_frame->GetOuterSplitter().GetClientRect(&client);
    EXPECT_EQ(side, 0);
    // The column may fall short of the client width by less than 10 pixels.
    EXPECT_GT(TableColumn(), client.Width() - 10) << client.Width();
    m_view->WidenTableColumn(FALSE);
    // Narrowing goes back to the frame's own figure for an 800 pixel small screen, not to a width
    // remembered by the test.
    EXPECT_EQ(TableColumn(), CMainFrame::GetTableViewWidth(800, TRUE));
}

}  // namespace
