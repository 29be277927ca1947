// The quit request: the ask button's counter caption, the two layouts, OK only when the forced quit is
// allowed, Enter pressing nothing, the ask with its one request, count and chat line, and a chair
// outside the table that touches no counter.
#include <cstring>
#include <string>

#include "app/utils.h"
#include "panes/quit_request_dlg.h"
#include "res/operate_dialogs.h"
#include "tests/panes/panes_fixture.h"

namespace {

// Byte offset of the quit counters in the round state block, one four-byte integer per chair, so
// chair 2 sits at 1092 + 4 * 2 = 1100.
constexpr size_t kQuitCountsOffset = 1092;

class QuitRequestTest : public PanesTest {
protected:
    // Takes the whole session, changes one field and sets it back, so the user id and the other
    // arguments stay as the fixture left them.
    void SetChair(int chair) {
        SESSION_ARGS args = m_app.GetRoster().GetSession();
        args.chairNo = chair;
        m_app.GetRoster().SetSession(args);
    }
    // The control's rectangle in the dialog's client coordinates, so the expected places don't
    // depend on where the dialog stands on the screen.
    static CRect Place(CDialog& dialog, int id) {
        CRect r;
        dialog.GetDlgItem(id)->GetWindowRect(&r);
        dialog.ScreenToClient(&r);
        return r;
    }
    static std::string Text(CWnd& dialog, int id) {
        CString text;
        dialog.GetDlgItemText(id, text);
        return text.GetString();
    }
    // The reason is a 64-byte field at byte 16, so a record needs at least 16 + 64 = 80 bytes. The
    // length is bounded at 64 because a full field might carry no NUL; a short record gives a text
    // that no case expects.
    std::string SentReason(const Sent& s) const {
        if (s.record.size() < 80) return "<short>";
        return std::string(reinterpret_cast<const char*>(s.record.data() + 16), strnlen(reinterpret_cast<const char*>(s.record.data() + 16), 64));
    }
};

TEST_F(QuitRequestTest, TheAskButtonShowsTheRequestsLeftAndIsDisabledAtTwo) {
    struct Case {
        int asked;
        const char* caption;
        bool enabled;
    };
    // The number shown is 2 minus the requests made, but never below zero: 7 asked still shows 0.
    const Case cases[] = {{0, "请求退出(2)", true}, {1, "请求退出(1)", true}, {2, "请求退出(0)", false},
                          {7, "请求退出(0)", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        // Chair 2 is the player's own in these tests. The count is set before Create because the
        // caption is checked right after it.
        State().Snapshot().quitAskCounts[2] = c.asked;
        CQuitRequestDlg dialog;
        ASSERT_TRUE(dialog.Create(IDD_QUIT_REQUEST));
        EXPECT_EQ(Text(dialog, IDC_QUIT_ASK), c.caption);
        EXPECT_EQ(dialog.GetDlgItem(IDC_QUIT_ASK)->IsWindowEnabled() != FALSE, c.enabled);
        // This limit holds for typing only; the longer cut made when the request is sent has its
        // own test below.
        EXPECT_EQ(dialog.SendDlgItemMessage(IDC_QUIT_REASON, EM_GETLIMITTEXT), 60);
        dialog.DestroyWindow();
    }
}

TEST_F(QuitRequestTest, AForbiddenForcedQuitHidesItsButtonAndMovesTheOthers) {
    for (int forbidden : {0, 1}) {
        SCOPED_TRACE(forbidden);
        State().Snapshot().forceQuitDisabled = forbidden;
        CQuitRequestDlg dialog;
        ASSERT_TRUE(dialog.Create(IDD_QUIT_REQUEST));
        if (forbidden) {
            // Reads the style bit because IsWindowVisible also depends on the parent windows being
            // shown.
            EXPECT_EQ(dialog.GetDlgItem(IDOK)->GetStyle() & WS_VISIBLE, 0u);
            // With two buttons left, the ask button moves right by 40 (24 to 64) and Cancel moves
            // left by 40 (229 to 189); their sizes stay 82 x 25 and 80 x 25.
            EXPECT_EQ(Place(dialog, IDC_QUIT_ASK), CRect(64, 125, 146, 150));
            EXPECT_EQ(Place(dialog, IDCANCEL), CRect(189, 125, 269, 150));
        } else {
            EXPECT_NE(dialog.GetDlgItem(IDOK)->GetStyle() & WS_VISIBLE, 0u);
            EXPECT_EQ(Place(dialog, IDC_QUIT_ASK), CRect(24, 125, 106, 150));
            EXPECT_EQ(Place(dialog, IDOK), CRect(129, 125, 209, 150));
            EXPECT_EQ(Place(dialog, IDCANCEL), CRect(229, 125, 309, 150));
        }
        dialog.DestroyWindow();
    }
}

TEST_F(QuitRequestTest, OkEndsTheDialogOnlyWhenTheForcedQuitIsAllowed) {
    for (int forbidden : {0, 1}) {
        SCOPED_TRACE(forbidden);
        State().Snapshot().forceQuitDisabled = forbidden;
        std::atomic<bool> openAfterOk{false};
        INT_PTR result = 0;
        {
            // DoModal blocks until the dialog ends, so the player that clicks must exist before it
            // is called. Cancel comes last to end the forbidden case, where OK leaves the dialog
            // open and DoModal would otherwise never return.
            ModalPlayer player("请求退出", [&](HWND dialog) {
                ModalPlayer::Click(dialog, IDOK);
                ModalPlayer::Settle();
                openAfterOk = ::IsWindow(dialog) && ::IsWindowVisible(dialog);
                ModalPlayer::Click(dialog, IDCANCEL);
            });
            CQuitRequestDlg dialog;
            result = dialog.DoModal();
        }
        EXPECT_EQ(result, forbidden ? IDCANCEL : IDOK);
        EXPECT_EQ(openAfterOk.load(), forbidden != 0);
    }
    // Neither button sends a request, in either round.
    EXPECT_TRUE(m_app.QuitAsks().empty());
}

TEST_F(QuitRequestTest, TheAskSendsOneRequestCountsItAndLeavesTheDialogWithCancel) {
    // Starts at 1, the last count at which the button is still enabled, so a result of 2 proves an
    // increment and not a fixed value.
    State().Snapshot().quitAskCounts[2] = 1;
    INT_PTR result = 0;
    {
        ModalPlayer player("请求退出", [](HWND dialog) {
            ::SendMessage(::GetDlgItem(dialog, IDC_QUIT_REASON), WM_SETTEXT, 0,
                          reinterpret_cast<LPARAM>("家里有事，先走一步"));
            ModalPlayer::Click(dialog, IDC_QUIT_ASK);
        });
        CQuitRequestDlg dialog;
        result = dialog.DoModal();
    }
    EXPECT_EQ(result, IDCANCEL) << "the player stays";
    ASSERT_EQ(m_app.QuitAsks().size(), 1u);
    EXPECT_EQ(SentReason(m_app.QuitAsks()[0]), "家里有事，先走一步");
    EXPECT_EQ(State().Snapshot().quitAskCounts[2], 2);
    int32_t stored = 0;
    // Reads the raw bytes too, so the test also pins where the counter lies in the block, not just
    // the named field.
    memcpy(&stored, m_app.GetRoundStateBlock() + kQuitCountsOffset + 4 * 2, 4);
    EXPECT_EQ(stored, 2) << "the own chair's counter in the round block";
    EXPECT_EQ(State().Snapshot().quitAskCounts[1], 0);
    EXPECT_EQ(State().Snapshot().quitAskCounts[3], 0);
    EXPECT_EQ(CQuitRequestDlg::AskLine(m_app.GetRoster().GetUserName(102).c_str()),
              " <c=2906200>玩家102请求退出 \r\n");
}

TEST_F(QuitRequestTest, TheReasonIsCutToSixtyThreeBytesWithoutSplittingACharacter) {
    struct Case {
        std::string typed;
        std::string sent;
    };
    // The Chinese character takes two bytes. 61 + 2 = 63 just fits; 62 + 2 = 64 doesn't, so the
    // whole character goes and 62 bytes remain, not 63. Plain letters are cut at exactly 63, which
    // leaves one byte of the 64-byte field for the NUL.
    const Case cases[] = {
        {std::string(61, 'a') + "中", std::string(61, 'a') + "中"},
        {std::string(62, 'a') + "中", std::string(62, 'a')},
        {std::string(70, 'b'), std::string(63, 'b')},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Each round asks once, so without this reset the third would meet a count of 2 and a
        // disabled button. The sent list is emptied for the same reason: one request is expected
        // per round.
        State().Snapshot().quitAskCounts[2] = 0;
        m_app.requester.sent.clear();
        {
            // Text put in without the edit's limit, as a paste program might.
            ModalPlayer player("请求退出", [&](HWND dialog) {
                ::SendMessage(::GetDlgItem(dialog, IDC_QUIT_REASON), WM_SETTEXT, 0,
                              reinterpret_cast<LPARAM>(c.typed.c_str()));
                ModalPlayer::Click(dialog, IDC_QUIT_ASK);
            });
            CQuitRequestDlg dialog;
            dialog.DoModal();
        }
        ASSERT_EQ(m_app.QuitAsks().size(), 1u) << "an empty reason is sent too";
        EXPECT_EQ(SentReason(m_app.QuitAsks()[0]), c.sent);
    }
}

TEST_F(QuitRequestTest, EnterPressesNoButton) {
    INT_PTR result = 0;
    std::atomic<bool> openAfterEnter{false};
    {
        ModalPlayer player("请求退出", [&](HWND dialog) {
            // The keys are posted, not sent, because a dialog's keyboard handling works on
            // messages taken from the queue. Each button, the edit and the dialog itself gets one.
            for (int id : {IDC_QUIT_ASK, IDC_QUIT_REASON, IDCANCEL, IDOK})
                ::PostMessage(::GetDlgItem(dialog, id), WM_KEYDOWN, VK_RETURN, 0);
            ::PostMessage(dialog, WM_KEYDOWN, VK_RETURN, 0);
            ModalPlayer::Settle();
            // This is the check that counts for OK: an Enter that pressed it would also give IDOK
            // as the result, but the dialog would already be gone here.
            openAfterEnter = ::IsWindow(dialog) && ::IsWindowVisible(dialog);
            ModalPlayer::Click(dialog, IDOK);
        });
        CQuitRequestDlg dialog;
        result = dialog.DoModal();
    }
    EXPECT_TRUE(openAfterEnter.load());
    EXPECT_EQ(result, IDOK) << "ended by the click, not by a key";
    EXPECT_TRUE(m_app.QuitAsks().empty());
    EXPECT_EQ(State().Snapshot().quitAskCounts[2], 0);
}

TEST_F(QuitRequestTest, AChairOutsideTheTableTouchesNoCounter) {
    SetChair(5);
    // Compares the whole snapshot, not just the counters: an unchecked write for chair 5 would
    // land at 1092 + 4 * 5 = 1112, beyond the four chairs' counters, which end at 1108.
    std::vector<BYTE> before(m_app.GetRoundStateBlock(), m_app.GetRoundStateBlock() + sizeof(TABLE_SNAPSHOT));
    CQuitRequestDlg dialog;
    ASSERT_TRUE(dialog.Create(IDD_QUIT_REQUEST));
    // The count for such a chair is -1, yet the caption must show 0 and not 2 - (-1) = 3.
    EXPECT_EQ(Text(dialog, IDC_QUIT_ASK), "请求退出(0)");
    EXPECT_FALSE(dialog.GetDlgItem(IDC_QUIT_ASK)->IsWindowEnabled());
    // A click that reaches the dialog anyway.
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_QUIT_ASK, BN_CLICKED),
                       reinterpret_cast<LPARAM>(dialog.GetDlgItem(IDC_QUIT_ASK)->GetSafeHwnd()));
    Pump();
    EXPECT_TRUE(m_app.QuitAsks().empty());
    std::vector<BYTE> after(m_app.GetRoundStateBlock(), m_app.GetRoundStateBlock() + sizeof(TABLE_SNAPSHOT));
    EXPECT_EQ(after, before);
    EXPECT_EQ(State().GetQuitAskCount(5), -1);
    // Chairs run from 0 to 3, so 4 and -1 are the nearest values outside on either side.
    EXPECT_FALSE(State().AddQuitAsk(4));
    EXPECT_FALSE(State().AddQuitAsk(-1));
    // The command may already have closed the dialog.
    if (dialog.GetSafeHwnd()) dialog.DestroyWindow();
}

}  // namespace

namespace {

TEST_F(QuitRequestTest, ARequestThatCannotBeSentIsNotCounted) {
    Scripted failed;
    failed.result = FALSE;
    // Makes the next request fail. It still shows up in QuitAsks, so an attempt can be told from a
    // count.
    m_app.requester.script.push_back(failed);
    INT_PTR result = 0;
    {
        ModalPlayer player("请求退出", [](HWND dialog) { ModalPlayer::Click(dialog, IDC_QUIT_ASK); });
        CQuitRequestDlg dialog;
        result = dialog.DoModal();
    }
    // The dialog closes with Cancel whether or not the request got through.
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(m_app.QuitAsks().size(), 1u) << "tried once";
    EXPECT_EQ(State().Snapshot().quitAskCounts[2], 0) << "and not counted";
}

}  // namespace

namespace {

TEST_F(QuitRequestTest, TheButtonPlacesAreScaledToTheScreen) {
    // Set before Create, since the buttons are placed while the dialog is being created.
    SetScreenDpiSource([] { return ScreenDpi{120, 144}; });
    CQuitRequestDlg dialog;
    ASSERT_TRUE(dialog.Create(IDD_QUIT_REQUEST));
    // (24, 125) 82 x 25 at 96 dpi: x and width by 1.25, y and height by 1.5, truncated.
    EXPECT_EQ(Place(dialog, IDC_QUIT_ASK), CRect(30, 187, 30 + 102, 187 + 37));
    // Position and size are scaled separately, then added: 129 * 1.25 = 161.25 gives 161, 125 *
    // 1.5 = 187.5 gives 187 and 25 * 1.5 = 37.5 gives 37. The bottom is therefore 224, where
    // scaling the corner 150 directly would give 225.
    EXPECT_EQ(Place(dialog, IDOK), CRect(161, 187, 161 + 100, 187 + 37));
    EXPECT_EQ(Place(dialog, IDCANCEL), CRect(286, 187, 286 + 100, 187 + 37));
    dialog.DestroyWindow();
    // The source outlives the dialog, so it is put back for the tests that follow.
    SetScreenDpiSource(nullptr);
}

}  // namespace
