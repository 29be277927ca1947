// Form views: the template's controls made as the view's children, the view sized by its pane, the
// controls bound and filled by data exchange, and Enter reaching the view as IDOK without closing it.
#include <string>
#include <vector>

#include "platform/afx/ddx.h"
#include "platform/afx/dialog_bar.h"
#include "platform/afx/document.h"
#include "platform/afx/form_view.h"
#include "tests/platform/frame/frame_support.h"

namespace {

// CTestForm and CFailingForm both pass this id to CFormView, so it must be registered before
// either is created. Id 9499 in the last test has to stay unregistered.
constexpr WORD kFormTemplate = 9401;
constexpr int kEditId = 1501;
constexpr int kCheckId = 1502;

// The order matters: the key test expects Tab to go from the edit to the check box. The count 2 in
// kForm is written by hand, so a new row here needs that count raised too.
const DialogItemTemplate kFormItems[] = {
    {WC_EDIT, kEditId, ES_AUTOHSCROLL | WS_TABSTOP | WS_VISIBLE | WS_BORDER, 0, 5, 5, 60, 12, "abc"},
    {WC_BUTTON, kCheckId, BS_AUTO3STATE | WS_TABSTOP | WS_VISIBLE, 0, 5, 20, 60, 10, "选中"},
};
// A pane template as the program's are: a child without caption; a popup style is dropped.
const DialogTemplate kForm = {kFormTemplate, WS_POPUP | WS_CAPTION, 0, 7, 9, 120, 60, "form", nullptr, 0,
                              kFormItems, 2, nullptr};

// SetUp calls this before each test, but the static initializer runs once per process, so the
// template is registered a single time. The list is static as well, so its address stays valid
// after the call.
void RegisterFormTemplate() {
    static bool done = [] {
        static const DialogTemplate* const list[] = {&kForm};
        RegisterDialogTemplates(nullptr, list, 1);
        return true;
    }();
    (void)done;
}

class CTestForm : public CFormView {
    DECLARE_DYNCREATE(CTestForm)
public:
    CTestForm() : CFormView(kFormTemplate) {}
    CWnd m_edit;
    // Starts at 1 so that the first update has a visible effect: a check box that was never filled
    // would report BST_UNCHECKED.
    int m_check = 1;
    std::vector<std::string> log;

protected:
    // One function serves both directions: UpdateData(FALSE) writes m_check to the button and
    // UpdateData(TRUE) reads it back. The first pass also attaches m_edit to the edit's window.
    void DoDataExchange(CDataExchange* dx) override {
        CFormView::DoDataExchange(dx);
        DDX_Control(dx, kEditId, m_edit);
        DDX_Check(dx, kCheckId, m_check);
    }
    // The log entry is written before the base handler runs, and the GetDlgItem probe records
    // whether the edit already exists at that moment. Calling the base first could change what the
    // probe sees.
    int OnCreate(LPCREATESTRUCT cs) {
        log.push_back(std::string("create") + (::GetDlgItem(m_hWnd, kEditId) ? " with controls" : ""));
        return CFormView::OnCreate(cs);
    }
    // Handles IDOK by logging alone, so that the key test can tell the command's arrival from any
    // closing of the window.
    void OnOK() { log.push_back("ok"); }
    void OnCancel() { log.push_back("cancel"); }
    DECLARE_MESSAGE_MAP()
};

IMPLEMENT_DYNCREATE(CTestForm, CFormView)
BEGIN_MESSAGE_MAP(CTestForm, CFormView)
    ON_WM_CREATE()
    ON_COMMAND(IDOK, OnOK)
    ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

class FormViewTests : public FrameTest {
protected:
    // The base runs first because it installs the manual clock that the rest of the fixture works
    // on.
    void SetUp() override {
        FrameTest::SetUp();
        RegisterFormTemplate();
    }
    // The frame is made with new because it deletes itself when its window is destroyed; each test
    // therefore ends with DestroyWindow, not delete. The context is a local, so it is valid only
    // during Create.
    CFrameWnd* MakeFrame(CDocument* doc, CRect rect = CRect(0, 0, 300, 200)) {
        auto* frame = new CFrameWnd;
        CCreateContext context;
        context.m_pNewViewClass = RUNTIME_CLASS(CTestForm);
        context.m_pCurrentDoc = doc;
        if (!frame->Create(nullptr, "form frame", WS_POPUP, rect, nullptr, nullptr, 0, &context)) return nullptr;
        return frame;
    }
    // Checks the runtime class before the cast, so a missing pane or a view of another class gives
    // null, which the callers assert on.
    static CTestForm* FormOf(CFrameWnd* frame) {
        CWnd* pane = frame->GetDescendantWindow(static_cast<int>(AFX_IDW_PANE_FIRST), TRUE);
        return pane && pane->IsKindOf(RUNTIME_CLASS(CTestForm)) ? static_cast<CTestForm*>(pane) : nullptr;
    }
};

TEST_F(FormViewTests, TheTemplatesControlsAreTheViewsChildrenAndThePaneSizesIt) {
    CDocument doc;
    struct Case {
        CRect frame;
    };
    // Larger and smaller than the template: the view takes its pane, whatever the template's size.
    const Case cases[] = {{CRect(0, 0, 300, 200)}, {CRect(0, 0, 60, 40)}};
    // Both frames use the same document, one after the other: the first is destroyed at the end of
    // its pass, before the second is made.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame.Width());
        CFrameWnd* frame = MakeFrame(&doc, c.frame);
        ASSERT_NE(frame, nullptr);
        CTestForm* form = FormOf(frame);
        ASSERT_NE(form, nullptr);
        // The message map saw WM_CREATE, before the controls were made.
        EXPECT_EQ(form->log, (std::vector<std::string>{"create"}));
        EXPECT_EQ(form->GetDocument(), &doc);
        EXPECT_TRUE(form->GetStyle() & WS_CHILD);
        EXPECT_FALSE(form->GetStyle() & WS_POPUP);
        // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME, so the test compares against the
        // whole mask; a plain truth test would also fail on a border alone.
        EXPECT_NE(form->GetStyle() & WS_CAPTION, WS_CAPTION);
        EXPECT_TRUE(form->GetExStyle() & WS_EX_CLIENTEDGE);
        EXPECT_TRUE(form->GetStyle() & WS_VISIBLE);
        EXPECT_TRUE(RectInParent(form->m_hWnd).EqualRect(CRect(0, 0, c.frame.Width(), c.frame.Height())));
        HWND edit = ::GetDlgItem(form->m_hWnd, kEditId);
        HWND check = ::GetDlgItem(form->m_hWnd, kCheckId);
        ASSERT_NE(edit, nullptr);
        ASSERT_NE(check, nullptr);
        // Controls at their template places, in dialog units of the system font.
        LONG units = ::GetDialogBaseUnits();
        // A horizontal dialog unit is a quarter of the base width, a vertical one an eighth of the
        // base height. Adding half the divisor rounds to nearest: with a base width of 7, x = 5
        // gives (35 + 2) / 4 = 9, where 8.75 would be exact.
        int bx = LOWORD(static_cast<DWORD>(units)), by = HIWORD(static_cast<DWORD>(units));
        CRect editRect = RectInParent(edit);
        EXPECT_EQ(editRect.left, (5 * bx + 2) / 4);
        EXPECT_EQ(editRect.top, (5 * by + 4) / 8);
        EXPECT_EQ(editRect.Width(), (60 * bx + 2) / 4);
        // The logical size is the template's.
        EXPECT_EQ(form->GetTotalSize(), CSize((120 * bx + 2) / 4, (60 * by + 4) / 8));
        frame->DestroyWindow();
    }
}

TEST_F(FormViewTests, TheFirstUpdateFillsTheControlsAndDataExchangeReadsThemBack) {
    CFrameWnd* frame = MakeFrame(nullptr);
    ASSERT_NE(frame, nullptr);
    CTestForm* form = FormOf(frame);
    ASSERT_NE(form, nullptr);
    HWND check = ::GetDlgItem(form->m_hWnd, kCheckId);
    // Creating the view does not bind the members yet; that waits for InitialUpdateFrame, so code
    // using m_edit has to run after it.
    EXPECT_EQ(form->m_edit.m_hWnd, nullptr);
    frame->InitialUpdateFrame(nullptr, TRUE);
    EXPECT_EQ(form->m_edit.m_hWnd, ::GetDlgItem(form->m_hWnd, kEditId));
    // The permanent map must return the member itself, not a temporary wrapper for the same
    // handle.
    EXPECT_EQ(CWnd::FromHandlePermanent(form->m_edit.m_hWnd), &form->m_edit);
    EXPECT_EQ(::SendMessage(check, BM_GETCHECK, 0, 0), BST_CHECKED);
    struct Case {
        int value;
        LRESULT shown;
    };
    // The value 7 is no button state. It shows as unchecked, so reading it back gives 0 and not 7.
    const Case cases[] = {{0, BST_UNCHECKED}, {1, BST_CHECKED}, {2, BST_INDETERMINATE}, {7, BST_UNCHECKED}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        form->m_check = c.value;
        form->UpdateData(FALSE);
        EXPECT_EQ(::SendMessage(check, BM_GETCHECK, 0, 0), c.shown);
        // No state of the button equals -1, so the check below passes only if UpdateData(TRUE)
        // really stored a value.
        form->m_check = -1;
        form->UpdateData(TRUE);
        EXPECT_EQ(form->m_check, static_cast<int>(c.shown));
    }
    frame->DestroyWindow();
}

TEST_F(FormViewTests, EnterAndEscReachTheViewAsCommandsAndLeaveItOpen) {
    CFrameWnd* frame = MakeFrame(nullptr);
    ASSERT_NE(frame, nullptr);
    CTestForm* form = FormOf(frame);
    ASSERT_NE(form, nullptr);
    frame->InitialUpdateFrame(nullptr, TRUE);
    // The frame is activated before the edit takes the focus, and the assertion below stops the
    // test if the focus is elsewhere, since the keys would then not start from the edit.
    frame->SetActiveWindow();
    HWND edit = ::GetDlgItem(form->m_hWnd, kEditId);
    ::SetFocus(edit);
    Pump();
    ASSERT_EQ(::GetFocus(), edit);
    form->log.clear();
    struct Case {
        UINT key;
        const char* seen;
    };
    const Case cases[] = {{VK_RETURN, "ok"}, {VK_ESCAPE, "cancel"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seen);
        form->log.clear();
        ::DisplayKeyEvent(frame->m_hWnd, WM_KEYDOWN, c.key, 1);
        ::DisplayKeyEvent(frame->m_hWnd, WM_KEYUP, c.key, 1 | (1 << 30) | (1u << 31));
        // Pump offers each message to WalkPreTranslateTree before dispatching it, which is the
        // stage where a dialog key can become a command.
        Pump();
        EXPECT_EQ(form->log, (std::vector<std::string>{c.seen}));
        EXPECT_TRUE(::IsWindow(form->m_hWnd));
        EXPECT_TRUE(form->IsWindowVisible());
    }
    // Tab moves among the controls as in a dialog.
    ::DisplayKeyEvent(frame->m_hWnd, WM_KEYDOWN, VK_TAB, 1);
    Pump();
    EXPECT_EQ(::GetFocus(), ::GetDlgItem(form->m_hWnd, kCheckId));
    frame->DestroyWindow();
}

// Counts live CFailingForm objects: 1 after new, 0 once the view has deleted itself. A leak would
// leave it at 1.
int g_failingForms = 0;

class CFailingForm : public CFormView {
public:
    CFailingForm() : CFormView(kFormTemplate) { ++g_failingForms; }
    ~CFailingForm() override { --g_failingForms; }

protected:
    // Returning -1 from WM_CREATE makes Windows destroy the window and fail the creation.
    int OnCreate(LPCREATESTRUCT) { return -1; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CFailingForm, CFormView)
    ON_WM_CREATE()
END_MESSAGE_MAP()

TEST_F(FormViewTests, AViewWhoseCreationFailsIsGoneAndLeavesNoWindow) {
    auto* frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "", WS_POPUP, CRect(0, 0, 100, 100)));
    // Taken after the frame exists, so the count includes the frame and any later difference comes
    // from the failed view.
    size_t windows = AfxPermanentWindowCount();
    auto* form = new CFailingForm;
    ASSERT_EQ(g_failingForms, 1);
    // After this call form points to a deleted object, so the checks that follow use only the
    // counter, the window map and the frame.
    EXPECT_FALSE(form->Create(nullptr, nullptr, AFX_WS_DEFAULT_VIEW, CRect(0, 0, 10, 10), frame, AFX_IDW_PANE_FIRST));
    // Deleted once, by itself, with its window.
    EXPECT_EQ(g_failingForms, 0);
    EXPECT_EQ(AfxPermanentWindowCount(), windows);
    EXPECT_EQ(::GetWindow(frame->m_hWnd, GW_CHILD), nullptr);
    frame->DestroyWindow();
}

TEST_F(FormViewTests, AMissingTemplateFailsTheView) {
    class CNoTemplateForm : public CFormView {
    public:
        CNoTemplateForm() : CFormView(static_cast<UINT>(9499)) {}
    };
    auto* frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "", WS_POPUP, CRect(0, 0, 100, 100)));
    // The view deletes itself when it cannot be made (checked by the sanitizer builds).
    auto* form = new CNoTemplateForm;
    EXPECT_FALSE(form->Create(nullptr, nullptr, AFX_WS_DEFAULT_VIEW, CRect(0, 0, 10, 10), frame, AFX_IDW_PANE_FIRST));
    // The frame outlives the failed view, and its pane id must find nothing.
    EXPECT_EQ(frame->GetDescendantWindow(static_cast<int>(AFX_IDW_PANE_FIRST)), nullptr);
    frame->DestroyWindow();
}

}  // namespace
