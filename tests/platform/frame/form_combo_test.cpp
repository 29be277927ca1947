// A drop-down combo box on a form view: Enter in its edit is the view's IDOK, unless the list is open.
#include <string>
#include <vector>

#include "platform/afx/form_view.h"
#include "tests/platform/frame/frame_support.h"

namespace {

// Follows the Enter key from the display through a frame window to a combo box on a form view. The
// frame creates the view from its runtime class, the view builds its controls from the registered
// template, and its message map logs each IDOK and each accepted list choice. The test types,
// presses keys and compares that log, which shows whether the form or the open list took Enter.
constexpr WORD kComboForm = 9402;
// Equal to IDOK, so the combo's own WM_COMMAND messages carry the same id. The notification code
// tells them apart: ON_COMMAND takes code 0, and CBN_SELENDOK is another.
constexpr int kInputId = 1;

const DialogItemTemplate kComboItems[] = {
    {WC_COMBOBOX, kInputId, WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL | CBS_NOINTEGRALHEIGHT,
     0, 5, 5, 80, 100, ""},
};
const DialogTemplate kComboFormTemplate = {kComboForm, WS_CHILD, 0, 0, 0, 120, 60, "", nullptr, 0, kComboItems, 1,
                                           nullptr};

class CComboForm : public CFormView {
    DECLARE_DYNCREATE(CComboForm)
public:
    CComboForm() : CFormView(kComboForm) {}
    std::vector<std::string> log;

protected:
    void OnOK() {
        char text[64] = {};
        ::GetDlgItemText(m_hWnd, kInputId, text, sizeof text);
        log.push_back(std::string("ok ") + text);
    }
    void OnSelEndOk() { log.push_back("selendok"); }
    DECLARE_MESSAGE_MAP()
};

IMPLEMENT_DYNCREATE(CComboForm, CFormView)
BEGIN_MESSAGE_MAP(CComboForm, CFormView)
    ON_COMMAND(IDOK, OnOK)
    ON_CBN_SELENDOK(kInputId, OnSelEndOk)
END_MESSAGE_MAP()

class FormComboTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        // SetUp runs before each test, but the static initializer registers the template just once
        // per process.
        static bool registered = [] {
            static const DialogTemplate* const list[] = {&kComboFormTemplate};
            RegisterDialogTemplates(nullptr, list, 1);
            return true;
        }();
        (void)registered;
    }
    // Keys enter at the top-level window and go on to the focused control. Bits 30 and 31 of the
    // second event mark a key that was down and is now released.
    void Key(HWND top, UINT vk) {
        ::DisplayKeyEvent(top, WM_KEYDOWN, vk, 1);
        ::DisplayKeyEvent(top, WM_KEYUP, vk, 1 | (1 << 30) | (1u << 31));
        Pump();
    }
};

TEST_F(FormComboTest, EnterInTheComboEditIsTheViewsIdokUnlessTheListIsOpen) {
    auto* frame = new CFrameWnd;
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(CComboForm);
    ASSERT_TRUE(frame->Create(nullptr, "form", WS_POPUP, CRect(0, 0, 300, 200), nullptr, nullptr, 0, &context));
    frame->InitialUpdateFrame(nullptr, TRUE);
    frame->SetActiveWindow();
    CWnd* pane = frame->GetDescendantWindow(static_cast<int>(AFX_IDW_PANE_FIRST), TRUE);
    ASSERT_TRUE(pane && pane->IsKindOf(RUNTIME_CLASS(CComboForm)));
    auto* form = static_cast<CComboForm*>(pane);
    HWND combo = ::GetDlgItem(form->m_hWnd, kInputId);
    ASSERT_NE(combo, nullptr);
    EXPECT_FALSE(::GetWindowLongPtr(combo, GWL_STYLE) & WS_VSCROLL) << "the list's scroll bar, not the box's";
    ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("上一句"));
    ::SetFocus(combo);
    Pump();
    ::DisplayTextInput(frame->m_hWnd, "hi");
    Pump();
    Key(frame->m_hWnd, VK_RETURN);
    EXPECT_EQ(form->log, (std::vector<std::string>{"ok hi"}));

    form->log.clear();
    Key(frame->m_hWnd, VK_F4);
    ASSERT_TRUE(::SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
    // Moves to the only entry, so that the next Enter has a choice to accept.
    Key(frame->m_hWnd, VK_DOWN);
    Key(frame->m_hWnd, VK_RETURN);
    EXPECT_FALSE(::SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(form->log, (std::vector<std::string>{"selendok"})) << "the open list took Enter";
    // With the list closed again Enter is IDOK, and the edit now holds the chosen entry.
    Key(frame->m_hWnd, VK_RETURN);
    EXPECT_EQ(form->log, (std::vector<std::string>{"selendok", "ok 上一句"}));
    frame->DestroyWindow();
}

}  // namespace
