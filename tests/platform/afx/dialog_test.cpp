// CDialog on a template: DoModal returns EndDialog's value, the message map and OnInitDialog see the
// dialog from the start, the dialog's PreTranslateMessage sees its keys first, modeless dialogs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/afx/afx.h"

namespace {

constexpr WORD kTemplateId = 9101;
constexpr int kStaticId = 1010;
constexpr UINT WM_FINISH = WM_APP + 50;

// The push buttons use IDOK and IDCANCEL, so their commands reach OnOK and OnCancel without map
// entries of their own.
const DialogItemTemplate kItems[] = {
    {WC_BUTTON, IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0, 10, 40, 50, 14, "确定"},
    {WC_BUTTON, IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0, 70, 40, 50, 14, "取消"},
    {WC_STATIC, kStaticId, SS_LEFT | WS_VISIBLE, 0, 10, 10, 100, 20, "text"},
};
const DialogTemplate kTemplate = {kTemplateId, WS_POPUP | WS_CAPTION | DS_SETFONT, 0, 0, 0, 140, 60, "box",
                                  "宋体", 9, kItems, sizeof kItems / sizeof kItems[0], nullptr};

// The static initialiser runs on the first call only, so every test's SetUp can call this without
// registering the template twice. The list is static too, so its pointer stays valid after the
// function returns.
void RegisterTemplateOnce() {
    static bool done = [] {
        static const DialogTemplate* const list[] = {&kTemplate};
        RegisterDialogTemplates(nullptr, list, 1);
        return true;
    }();
    (void)done;
}

// Records what happens to it in log, so a test can check both the events and their order. The
// public fields are set before DoModal and choose how the dialog ends.
class CTestDialog : public CDialog {
public:
    CTestDialog() : CDialog(kTemplateId) {}
    std::vector<std::string> log;
    // Any negative value means that OnInitDialog posts nothing and the dialog must be ended some
    // other way.
    int finishWith = -1;
    bool spaceIsOk = false;

    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        CString text;
        GetDlgItemText(kStaticId, text);
        // The "attached" suffix shows that the window handle already maps to this object while
        // OnInitDialog runs.
        log.push_back("init " + text.str() + (CWnd::FromHandlePermanent(m_hWnd) == this ? " attached" : ""));
        // Posted, not sent, so OnFinish runs from the message loop after initialisation has
        // returned.
        if (finishWith >= 0) PostMessage(WM_FINISH, static_cast<WPARAM>(finishWith));
        return TRUE;
    }
    BOOL PreTranslateMessage(MSG* msg) override {
        if (spaceIsOk && msg->message == WM_KEYDOWN && msg->wParam == VK_SPACE) {
            log.push_back("space");
            // SendMessage returns only after OnOK has run, which is why the log reads "space" and
            // then "ok". Returning TRUE afterwards keeps the key from being dispatched to the
            // control.
            SendMessage(WM_COMMAND, IDOK, 0);
            return TRUE;
        }
        return CDialog::PreTranslateMessage(msg);
    }
    void OnOK() override {
        log.push_back("ok");
        CDialog::OnOK();
    }

protected:
    LRESULT OnFinish(WPARAM wParam, LPARAM) {
        log.push_back("finish");
        EndDialog(static_cast<int>(wParam));
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTestDialog, CDialog)
    ON_MESSAGE(WM_FINISH, OnFinish)
END_MESSAGE_MAP()

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterTemplateOnce(); }
    void TearDown() override { AfxDeleteTempMaps(); }
};

TEST_F(DialogTest, DoModalReturnsEndDialogsValue) {
    CTestDialog dialog;
    dialog.finishWith = 42;
    EXPECT_EQ(dialog.DoModal(), 42);
    EXPECT_EQ(dialog.log, (std::vector<std::string>{"init text attached", "finish"}));
    // The object outlives its window, and the handle must be cleared once the modal run is over.
    EXPECT_EQ(dialog.m_hWnd, nullptr);
}

class CCounter : public CWnd {
public:
    int seen = 0;

protected:
    LRESULT OnPing(WPARAM, LPARAM) {
        ++seen;
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CCounter, CWnd)
    ON_MESSAGE(WM_APP + 60, OnPing)
END_MESSAGE_MAP()

TEST_F(DialogTest, OtherWindowsMessagesRunDuringTheModalLoop) {
    CCounter counter;
    ASSERT_TRUE(counter.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr));
    // Posted before the dialog exists, so it is still queued when DoModal starts. Only the modal
    // loop can dispatch it, and it is ahead of the WM_FINISH that OnInitDialog posts later.
    counter.PostMessage(WM_APP + 60);
    CTestDialog dialog;
    dialog.finishWith = 3;
    EXPECT_EQ(dialog.DoModal(), 3);
    EXPECT_EQ(counter.seen, 1);
}

// Posts a key to a control of the dialog once it is up.
class CKeyDialog : public CTestDialog {
public:
    // Zero addresses the key to the dialog window itself instead of one of its controls.
    int keyTarget = IDCANCEL;
    UINT key = VK_SPACE;
    BOOL OnInitDialog() override {
        CTestDialog::OnInitDialog();
        ::PostMessage(keyTarget ? ::GetDlgItem(m_hWnd, keyTarget) : m_hWnd, WM_KEYDOWN, key, 0);
        return TRUE;
    }
};

TEST_F(DialogTest, TheDialogSeesItsKeysFirst) {
    CKeyDialog spaceDialog;
    spaceDialog.spaceIsOk = true;
    // The key was posted to the Cancel button, so IDOK proves that the dialog's
    // PreTranslateMessage took it before the button could.
    EXPECT_EQ(spaceDialog.DoModal(), IDOK);
    EXPECT_EQ(spaceDialog.log, (std::vector<std::string>{"init text attached", "space", "ok"}));

    CKeyDialog escDialog;
    escDialog.keyTarget = 0;
    escDialog.key = VK_ESCAPE;
    // spaceIsOk is off here, so Escape falls through to the base class, which turns it into
    // IDCANCEL.
    EXPECT_EQ(escDialog.DoModal(), IDCANCEL);
}

TEST_F(DialogTest, MissingTemplateFails) {
    CDialog dialog(static_cast<UINT>(9999));
    EXPECT_EQ(dialog.DoModal(), -1);
    EXPECT_FALSE(dialog.Create(static_cast<UINT>(9999)));
}

// A modeless dialog that deletes itself when its window is gone. It must therefore be created with
// new, and its pointer must not be used after the window is destroyed.
class CModeless : public CDialog {
public:
    explicit CModeless(bool* deleted) : m_deleted(deleted) {}
    ~CModeless() override { *m_deleted = true; }
    // Destroys the window directly, as no modal loop is waiting for a result from EndDialog.
    void OnCancel() override { DestroyWindow(); }

protected:
    void PostNcDestroy() override { delete this; }

private:
    // Points to a flag owned by the test, which must outlive the dialog because the destructor
    // writes to it.
    bool* m_deleted;
};

TEST_F(DialogTest, ModelessDialogOwnsItself) {
    bool deleted = false;
    auto* dialog = new CModeless(&deleted);
    ASSERT_TRUE(dialog->Create(kTemplateId));
    // The handle is copied now because the dialog object no longer exists after WM_CLOSE.
    HWND window = dialog->m_hWnd;
    EXPECT_EQ(CWnd::FromHandlePermanent(window), dialog);
    // The Close item goes through IDCANCEL.
    ::SendMessage(window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(deleted);
    EXPECT_FALSE(::IsWindow(window));
}

TEST_F(DialogTest, ControlWrappers) {
    bool deleted = false;
    auto* dialog = new CModeless(&deleted);
    ASSERT_TRUE(dialog->Create(kTemplateId));
    CButton ok;
    ASSERT_TRUE(ok.SubclassDlgItem(IDOK, dialog));
    EXPECT_EQ(ok.GetButtonStyle() & BS_TYPEMASK, BS_DEFPUSHBUTTON);
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_VISIBLE | ES_AUTOHSCROLL, CRect(0, 0, 80, 20), dialog, 77));
    edit.SetWindowText("宋体ab");
    edit.SetSel(0, -1);
    int start = -1, end = -1;
    edit.GetSel(start, end);
    EXPECT_EQ(start, 0);
    // Edit positions count bytes: two double-byte characters plus "ab" make 6. Selecting 4 to 6
    // below therefore covers just "ab".
    EXPECT_EQ(end, 6);
    edit.SetSel(4, 6);
    edit.ReplaceSel("x");
    CString text;
    edit.GetWindowText(text);
    EXPECT_EQ(text, "宋体x");
    CMenu* menu = dialog->GetSystemMenu(FALSE);
    ASSERT_NE(menu, nullptr);
    menu->EnableMenuItem(SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
    EXPECT_EQ(menu->GetMenuState(SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
    // Deletes the dialog while ok and edit are still on the stack. Their windows die with it, so
    // both wrappers must drop their handles.
    dialog->DestroyWindow();
    EXPECT_TRUE(deleted);
    EXPECT_EQ(ok.m_hWnd, nullptr);
    EXPECT_EQ(edit.m_hWnd, nullptr);
}

}  // namespace
