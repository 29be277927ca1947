// The quit and see-cards popups the player list opens: placed from the main window, rising on the
// manual clock, one answer per question, nothing answered when the stay ends, the reason kept within its
// field.
#include <gtest/gtest.h>

#include "panes/quit_ask_popup.h"
#include "panes/watch_ask_popup.h"
#include "res/popup_dialogs.h"
#include "tests/panes/player_fixture.h"
#include "tests/platform/user/user_test_support.h"

namespace {

// The player list's answers as they are posted to it.
class PopupTest : public PlayerListTest {
protected:
    // Time moves in steps of 20 ms with the queue pumped after each, so timers fire in sequence as
    // they would in real time. A value that is no multiple of 20 is rounded up: 30 runs 40 ms.
    void Run(int ms) {
        for (int t = 0; t < ms; t += 20) {
            m_clock.Clock().Advance(20);
            Pump();
        }
    }
    // Finds the popup among the top-level windows by a control it owns, and stops at the first
    // match. The result is null when no window has the control or when its object is of another
    // class.
    template <typename Popup>
    Popup* FindPopup(int controlId) {
        struct Search {
            int id;
            HWND found;
        } search{controlId, nullptr};
        ::EnumWindows(
            [](HWND window, LPARAM data) -> BOOL {
                auto* s = reinterpret_cast<Search*>(data);
                if (::GetDlgItem(window, s->id)) s->found = window;
                return s->found ? FALSE : TRUE;
            },
            reinterpret_cast<LPARAM>(&search));
        return search.found ? dynamic_cast<Popup*>(CWnd::FromHandlePermanent(search.found)) : nullptr;
    }
    // The click is sent, not posted, so the popup has handled it when this returns. The popup must
    // still exist, because its control is looked up first.
    void Click(CWnd* popup, int id) {
        popup->SendMessage(WM_COMMAND, MAKEWPARAM(id, STN_CLICKED), reinterpret_cast<LPARAM>(popup->GetDlgItem(id)->GetSafeHwnd()));
    }
    // Built with the fixture, before SetUp runs, so the windows made there already live on the
    // manual clock.
    ManualClockScope m_clock;
};

TEST_F(PopupTest, TheSeeCardsPopupRisesFromTheMainWindowAndAnswersOnce) {
    m_frame->MoveWindow(0, 0, 900, 700);
    m_view->ShowWatchAskPopup(500);
    auto* popup = FindPopup<CWatchAskPopup>(IDC_WATCH_AGREE);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetLeft(), 900 - 160 - 10);
    EXPECT_EQ(popup->GetBaseline(), 700 - 10);
    // After 20 steps the popup must have finished rising: bottom edge at 700 - 10 = 690, full
    // height 80.
    Run(400);
    CRect shown;
    popup->GetWindowRect(&shown);
    EXPECT_EQ(shown.bottom, 690);
    EXPECT_EQ(shown.Height(), 80);
    CString name;
    popup->GetDlgItem(IDC_WATCH_NAME)->GetWindowText(name);
    EXPECT_STREQ(name.GetString(), "看客");
    EXPECT_TRUE(popup->ShowsDefaultPicture()) << "no portrait folder: bitmap 162";
    // The handle is kept because the popup object may be gone by the last check; IsWindow can
    // still be asked about the handle.
    HWND window = popup->GetSafeHwnd();
    // Three clicks arrive before the clock moves again, while the popup is still there. The first
    // decides the answer and the other two must send nothing.
    Click(popup, IDC_WATCH_AGREE);
    Click(popup, IDC_WATCH_REFUSE);
    Click(popup, IDC_WATCH_AGREE);
    Pump();
    ASSERT_EQ(m_app.requester.sent.size(), 1u) << "one answer";
    EXPECT_EQ(m_app.requester.sent[0].id, REQ_VIEW_CARDS_ANSWER);
    // Offset 16 holds the asking user's id and offset 20 the answer, 1 for agree.
    EXPECT_EQ(Word(m_app.requester.sent[0].record, 16), 500);
    EXPECT_EQ(Word(m_app.requester.sent[0].record, 20), 1);
    EXPECT_TRUE(m_view->IsAllowedOnlooker(500));
    Run(1000);
    EXPECT_FALSE(::IsWindow(window)) << "sunk and gone";
    EXPECT_EQ(m_app.requester.sent.size(), 1u);
}

TEST_F(PopupTest, AQuitPopupLeftAloneSinksAfterItsStayAndAnswersNothing) {
    m_view->ShowQuitAskPopup(101, "家里有事");
    auto* popup = FindPopup<CQuitAskPopup>(IDC_QUIT_REASON);
    ASSERT_NE(popup, nullptr);
    HWND window = popup->GetSafeHwnd();
    Run(1000);
    EXPECT_TRUE(::IsWindow(window));
    // The clock has now advanced 1000 + 29000 = 30000 ms and the window must still exist; the next
    // 2500 ms cover the end of the stay and the sinking.
    Run(29000);
    EXPECT_TRUE(::IsWindow(window)) << "still staying before 30 s";
    Run(2500);
    EXPECT_FALSE(::IsWindow(window));
    EXPECT_TRUE(m_app.requester.sent.empty());
    EXPECT_EQ(CSlidePopupDlg::s_nOpenCount, 0);
}

TEST_F(PopupTest, RefusingAQuitWritesTheLineAndSendsTheAnswerOnce) {
    m_view->ShowQuitAskPopup(101, "家里有事");
    auto* popup = FindPopup<CQuitAskPopup>(IDC_QUIT_REASON);
    ASSERT_NE(popup, nullptr);
    CString reason;
    popup->GetDlgItem(IDC_QUIT_REASON)->GetWindowText(reason);
    EXPECT_STREQ(reason.GetString(), "家里有事");
    Click(popup, IDC_QUIT_REFUSE);
    // The opposite answer comes second, so the 0 checked below shows that the first click won.
    Click(popup, IDC_QUIT_AGREE);
    Pump();
    ASSERT_EQ(m_app.requester.sent.size(), 1u);
    EXPECT_EQ(m_app.requester.sent[0].id, REQ_QUIT_ANSWER);
    EXPECT_EQ(Word(m_app.requester.sent[0].record, 16), 101);
    EXPECT_EQ(Word(m_app.requester.sent[0].record, 20), 0);
}

TEST_F(PopupTest, AnUnterminatedReasonIsShownCutWithinItsField) {
    // 64 bytes of double-byte characters and no terminator, then bytes that are not the field's.
    char field[80];
    std::string text;
    while (text.size() < 64) text += "退";
    // The field is full to its last byte. A limit of 63 would split the 32nd character, so 31
    // characters, 62 bytes, remain.
    memcpy(field, text.data(), 64);
    // If the reason were read past its 64 bytes, these letters would turn up in the text.
    memset(field + 64, 'X', sizeof field - 64);
    auto* popup = new CQuitAskPopup(m_view, 101, field);
    EXPECT_EQ(strlen(popup->GetReason()), 62u) << "cut at a character boundary inside 63 bytes";
    EXPECT_EQ(std::string(popup->GetReason()), text.substr(0, 62));
    // This case builds the popup directly from the raw field, so it also sets the size, creates
    // the window and destroys it.
    popup->SetSize(200, 105);
    ASSERT_TRUE(popup->CreatePopup(IDD_QUIT_ASK_POPUP, nullptr, m_view));
    CString shown;
    popup->GetDlgItem(IDC_QUIT_REASON)->GetWindowText(shown);
    EXPECT_EQ(std::string(shown.GetString()), text.substr(0, 62));
    popup->DestroyWindow();
}

}  // namespace
