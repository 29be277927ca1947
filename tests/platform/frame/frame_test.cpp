// Frames: classes made by name, client views made through OnCreateClient, control bars docked by
// RecalcLayout with the view taking the rest, the command route and menu items' update handlers.
#include <string>
#include <vector>

#include "platform/afx/dialog_bar.h"
#include "platform/afx/doc_template.h"
#include "platform/afx/splitter_wnd.h"
#include "platform/afx/view.h"
#include "platform/user/menu.h"
#include "tests/platform/frame/frame_support.h"

namespace {

// Each command handler of the document, view, frame and application appends the name of its
// receiver here, so one entry shows who handled a command. It is shared by the tests and must be
// cleared before each command that is checked.
std::vector<std::string> g_log;

// Handles only 102, an id no other target has, so a "doc" entry proves that the route passed
// through the view to its document.
class CRouteDoc : public CDocument {
    DECLARE_DYNCREATE(CRouteDoc)

protected:
    void OnDocCommand() { g_log.push_back("doc"); }
    DECLARE_MESSAGE_MAP()
};

IMPLEMENT_DYNCREATE(CRouteDoc, CDocument)
BEGIN_MESSAGE_MAP(CRouteDoc, CDocument)
    ON_COMMAND(102, OnDocCommand)
END_MESSAGE_MAP()

int g_viewsAlive = 0;

// Records what the framework tells a view: the number of initial updates, and one string for each
// activation call. The constructor and destructor keep g_viewsAlive, which shows whether views die
// with their windows.
class CRouteView : public CView {
    DECLARE_DYNCREATE(CRouteView)
public:
    CRouteView() { ++g_viewsAlive; }
    ~CRouteView() override { --g_viewsAlive; }
    void OnDraw(CDC*) override {}
    int initialUpdates = 0;
    std::vector<std::string> activations;

protected:
    void OnInitialUpdate() override {
        ++initialUpdates;
        CView::OnInitialUpdate();
    }
    // Builds "on" or "off", then whether the activated view is this one, then whether the
    // deactivated one is this, another or none. A view losing to another logs "off other self". A
    // null activateView also reads "other", because only equality with this is tested.
    void OnActivateView(BOOL activate, CView* activateView, CView* deactiveView) override {
        activations.push_back(std::string(activate ? "on" : "off") + (activateView == this ? " self" : " other") +
                              (deactiveView == this ? " self" : deactiveView ? " other" : " none"));
        CView::OnActivateView(activate, activateView, deactiveView);
    }
    void OnViewCommand() { g_log.push_back("view"); }
    void OnViewCommand2() { g_log.push_back("view"); }
    // Id 100 also has a command handler, so automatic greying would leave it enabled; the grey
    // state comes from this call alone.
    void OnUpdateGrey(CCmdUI* ui) { ui->Enable(FALSE); }
    // Never calls Enable, and 106 has no command handler, so automatic greying still decides
    // whether the item is grey.
    void OnUpdateCheck(CCmdUI* ui) {
        ui->SetCheck(1);
        ui->SetText("已选");
    }
    DECLARE_MESSAGE_MAP()
};

IMPLEMENT_DYNCREATE(CRouteView, CView)
BEGIN_MESSAGE_MAP(CRouteView, CView)
    ON_COMMAND(100, OnViewCommand)
    ON_COMMAND(101, OnViewCommand2)
    ON_UPDATE_COMMAND_UI(100, OnUpdateGrey)
    ON_UPDATE_COMMAND_UI(106, OnUpdateCheck)
END_MESSAGE_MAP()

class CRouteFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CRouteFrame)

protected:
    // Id 100 is also handled by the view and the application. The frame should get it only when no
    // view is active.
    void OnFrame100() { g_log.push_back("frame"); }
    void OnFrame103() { g_log.push_back("frame"); }
    DECLARE_MESSAGE_MAP()
};

IMPLEMENT_DYNCREATE(CRouteFrame, CFrameWnd)
BEGIN_MESSAGE_MAP(CRouteFrame, CFrameWnd)
    ON_COMMAND(100, OnFrame100)
    ON_COMMAND(103, OnFrame103)
END_MESSAGE_MAP()

class CRouteApp : public CWinApp {
protected:
    // Ids 100 and 103 overlap with targets earlier in the route, so an "app" entry for either
    // would mean the order is broken. Only 104 belongs to the application alone.
    void OnApp100() { g_log.push_back("app"); }
    void OnApp104() { g_log.push_back("app"); }
    void OnApp103() { g_log.push_back("app"); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CRouteApp, CWinApp)
    ON_COMMAND(100, OnApp100)
    ON_COMMAND(103, OnApp103)
    ON_COMMAND(104, OnApp104)
END_MESSAGE_MAP()

// A frame of the test's classes: a popup, so its client area is its whole window.
CRouteFrame* MakeFrame(CDocument* doc, const CRuntimeClass* viewClass = RUNTIME_CLASS(CRouteView),
                       CRect rect = CRect(0, 0, 300, 200)) {
    // Allocated with new because the frame deletes itself with its window; callers end with
    // DestroyWindow and must not touch the pointer afterwards.
    auto* frame = new CRouteFrame;
    CCreateContext context;
    context.m_pNewViewClass = viewClass;
    context.m_pCurrentDoc = doc;
    if (!frame->Create(nullptr, "frame", WS_POPUP, rect, nullptr, nullptr, 0, &context)) return nullptr;
    return frame;
}

using FrameTests = FrameTest;

// A name must match exactly: a longer name or one in different case finds nothing. A class can be
// found and still not be creatable, which is why the table keeps the two results apart.
TEST_F(FrameTests, ClassesAreFoundAndMadeByName) {
    struct Case {
        const char* name;
        const CRuntimeClass* found;  // null: unknown
        bool creatable;
        const CRuntimeClass* kindOf;
    };
    const Case cases[] = {
        {"CRouteView", RUNTIME_CLASS(CRouteView), true, RUNTIME_CLASS(CView)},
        {"CFrameWnd", RUNTIME_CLASS(CFrameWnd), true, RUNTIME_CLASS(CWnd)},
        {"CRouteDoc", RUNTIME_CLASS(CRouteDoc), true, RUNTIME_CLASS(CCmdTarget)},
        // Known but only dynamic: not made by name.
        {"CView", RUNTIME_CLASS(CView), false, nullptr},
        {"CSplitterWnd", RUNTIME_CLASS(CSplitterWnd), false, nullptr},
        {"CRouteViewX", nullptr, false, nullptr},
        {"croutEview", nullptr, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CRuntimeClass::FromName(c.name), c.found);
        CObject* made = CRuntimeClass::CreateObject(c.name);
        EXPECT_EQ(made != nullptr, c.creatable);
        if (made) {
            EXPECT_EQ(made->GetRuntimeClass(), c.found);
            EXPECT_TRUE(made->IsKindOf(c.kindOf));
            EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CObject)));
            EXPECT_FALSE(made->IsKindOf(RUNTIME_CLASS(CSplitterWnd)));
        }
        // For names that cannot be made this deletes null, which does nothing.
        delete made;
    }
    // A view without a window can live on the stack. Its destructor takes g_viewsAlive back down,
    // which the next test relies on when it asserts zero.
    CRouteView view;
    EXPECT_TRUE(view.IsKindOf(RUNTIME_CLASS(CWnd)));
    EXPECT_FALSE(view.IsKindOf(RUNTIME_CLASS(CFrameWnd)));
    EXPECT_FALSE(CRuntimeClass::FromName(nullptr));
}

TEST_F(FrameTests, OnCreateClientMakesTheViewThatFillsTheFrame) {
    CRouteDoc doc;
    // The count is global, so this makes sure no earlier test left a view behind before the later
    // checks for 1 and 0.
    ASSERT_EQ(g_viewsAlive, 0);
    CRouteFrame* frame = MakeFrame(&doc);
    ASSERT_NE(frame, nullptr);
    // The handle is kept apart because the frame object is gone after DestroyWindow, when the test
    // still has to ask IsWindow.
    HWND window = frame->m_hWnd;
    CWnd* pane = frame->GetDescendantWindow(static_cast<int>(AFX_IDW_PANE_FIRST), TRUE);
    ASSERT_NE(pane, nullptr);
    ASSERT_TRUE(pane->IsKindOf(RUNTIME_CLASS(CRouteView)));
    auto* view = static_cast<CRouteView*>(pane);
    EXPECT_EQ(g_viewsAlive, 1);
    EXPECT_EQ(view->GetDocument(), &doc);
    ASSERT_EQ(doc.GetViews().size(), 1u);
    EXPECT_EQ(doc.GetViews()[0], view);
    EXPECT_EQ(view->GetParentFrame(), frame);
    EXPECT_TRUE(RectInParent(view->m_hWnd).EqualRect(CRect(0, 0, 300, 200)));
    // The view's border became a client edge.
    EXPECT_TRUE(view->GetExStyle() & WS_EX_CLIENTEDGE);
    EXPECT_FALSE(view->GetStyle() & WS_BORDER);

    // The first update picks the pane as active view and tells every view once.
    EXPECT_EQ(frame->GetActiveView(), nullptr);
    frame->InitialUpdateFrame(&doc, TRUE);
    EXPECT_EQ(frame->GetActiveView(), view);
    EXPECT_EQ(view->initialUpdates, 1);
    EXPECT_TRUE(frame->IsWindowVisible());
    // On the first activation the same view is passed as both the activated and the deactivated
    // one, hence "self" twice. SetActiveView with no view active before gives "on self none"
    // instead.
    EXPECT_EQ(view->activations, (std::vector<std::string>{"on self self"}));
    EXPECT_EQ(frame->GetActiveDocument(), &doc);

    // Resizing lays the view out again.
    frame->SetWindowPos(nullptr, 0, 0, 320, 150, SWP_NOMOVE | SWP_NOZORDER);
    // SWP_NOMOVE ignores the zero position, so only the size changes, and the view follows without
    // an explicit RecalcLayout.
    EXPECT_TRUE(RectInParent(view->m_hWnd).EqualRect(CRect(0, 0, 320, 150)));

    // The frame and its view delete themselves with their windows; the document forgets the view.
    frame->DestroyWindow();
    EXPECT_FALSE(::IsWindow(window));
    EXPECT_EQ(g_viewsAlive, 0);
    // The document is a local declared before the frame, so it outlives the view and can be asked
    // for its list here.
    EXPECT_TRUE(doc.GetViews().empty());
}

TEST_F(FrameTests, SetActiveViewTellsTheOldAndTheNewView) {
    CRouteDoc doc;
    CRouteFrame* frame = MakeFrame(&doc);
    ASSERT_NE(frame, nullptr);
    auto* first = static_cast<CRouteView*>(frame->GetDescendantWindow(static_cast<int>(AFX_IDW_PANE_FIRST), TRUE));
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(CRouteView);
    context.m_pCurrentDoc = &doc;
    // The second view takes the next pane id, so looking up AFX_IDW_PANE_FIRST still finds the
    // first one.
    auto* second = static_cast<CRouteView*>(frame->CreateView(&context, AFX_IDW_PANE_FIRST + 1));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(doc.GetViews().size(), 2u);
    frame->SetActiveView(first);
    frame->SetActiveView(second);
    frame->SetActiveView(second);  // no change: no calls
    // The first view is activated with no predecessor and then gives way to the second, which
    // makes two entries. The second has one entry although it was set twice.
    EXPECT_EQ(first->activations, (std::vector<std::string>{"on self none", "off other self"}));
    EXPECT_EQ(second->activations, (std::vector<std::string>{"on self other"}));
    // A press in a view of the active frame makes it the active view.
    frame->ShowWindow(SW_SHOW);
    frame->SetActiveWindow();
    // Puts the views side by side, the first over x 0 to 200 and the second over 200 to 300, so a
    // press at 50 hits the first and one at 250 the second.
    second->SetWindowPos(nullptr, 200, 0, 100, 100, SWP_NOZORDER);
    first->SetWindowPos(nullptr, 0, 0, 200, 200, SWP_NOZORDER);
    Pump();
    // Showing and activating the frame may already have logged activations, so both logs are
    // emptied just before the press.
    first->activations.clear();
    second->activations.clear();
    Mouse(frame->m_hWnd, WM_LBUTTONDOWN, 50, 50, MK_LBUTTON);
    Mouse(frame->m_hWnd, WM_LBUTTONUP, 50, 50, 0);
    EXPECT_EQ(frame->GetActiveView(), first);
    EXPECT_EQ(first->activations, (std::vector<std::string>{"on self other"}));
    EXPECT_EQ(second->activations, (std::vector<std::string>{"off other self"}));
    // The active view of the active frame has the focus.
    EXPECT_EQ(::GetFocus(), first->m_hWnd);
    Mouse(frame->m_hWnd, WM_LBUTTONDOWN, 250, 50, MK_LBUTTON);
    Mouse(frame->m_hWnd, WM_LBUTTONUP, 250, 50, 0);
    EXPECT_EQ(frame->GetActiveView(), second);
    EXPECT_EQ(::GetFocus(), second->m_hWnd);
    // A view that goes is no longer active.
    second->DestroyWindow();
    // The frame must drop its pointer when the active view is destroyed, because the view object
    // is deleted with its window.
    EXPECT_EQ(frame->GetActiveView(), nullptr);
    frame->DestroyWindow();
}

TEST_F(FrameTests, CommandsGoToTheViewThenTheFrameThenTheApplication) {
    // The application is not passed to the frame or the document; constructing it is enough for
    // the route to end there, as the 104 cases show.
    CRouteApp app;
    CRouteDoc doc;
    CRouteFrame* frame = MakeFrame(&doc);
    ASSERT_NE(frame, nullptr);
    auto* view = static_cast<CRouteView*>(frame->GetDescendantWindow(static_cast<int>(AFX_IDW_PANE_FIRST), TRUE));
    struct Case {
        UINT id;
        bool withActiveView;
        const char* handledBy;  // null: nobody
    };
    // Handlers: view 100 101, document 102, frame 100 103, application 100 103 104.
    const Case cases[] = {
        {100, true, "view"}, {101, true, "view"},   {102, true, "doc"},    {103, true, "frame"},
        {104, true, "app"},  {105, true, nullptr},  {100, false, "frame"}, {101, false, nullptr},
        {102, false, nullptr}, {104, false, "app"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + (c.withActiveView ? " with view" : " without view"));
        // Without an active view the document drops out of the route together with the view, so
        // 101 and 102 find nobody while 100 falls to the frame.
        frame->SetActiveView(c.withActiveView ? view : nullptr, FALSE);
        g_log.clear();
        // A high word of 0 and a null lParam make this look like a menu command, not a control's
        // notification.
        LRESULT result = frame->SendMessage(WM_COMMAND, MAKEWPARAM(c.id, 0), 0);
        if (c.handledBy) {
            EXPECT_EQ(g_log, (std::vector<std::string>{c.handledBy}));
            EXPECT_NE(result, 0);
        } else {
            EXPECT_TRUE(g_log.empty());
            EXPECT_EQ(result, 0);
        }
        // Asking for a handler finds the same target.
        AFX_CMDHANDLERINFO info{};
        // Passes a handler-info structure to ask whether a target exists. The answer must agree
        // with the dispatch above for each id, including those that nobody handles.
        BOOL found = frame->OnCmdMsg(c.id, CN_COMMAND, nullptr, &info);
        EXPECT_EQ(found != FALSE, c.handledBy != nullptr);
    }
    frame->DestroyWindow();
}

TEST_F(FrameTests, MenuItemsTakeTheirStateFromTheUpdateHandlers) {
    CRouteApp app;
    CRouteDoc doc;
    CRouteFrame* frame = MakeFrame(&doc);
    ASSERT_NE(frame, nullptr);
    // The view has to be active before the menu is updated; otherwise its update handlers for 100
    // and 106 would not be in the route.
    frame->InitialUpdateFrame(&doc, FALSE);
    ASSERT_NE(frame->GetActiveView(), nullptr);
    struct Item {
        UINT id;
        bool grayedWithAuto;
        bool grayedWithoutAuto;
        bool checked;
    };
    // 100: the view greys it; 103: the frame handles it; 104: the application does; 105: nobody, so
    // greyed only by automatic greying; 106: the view checks it and nobody handles it; SC_CLOSE: a system
    // command, never greyed for want of a handler.
    const Item items[] = {
        {100, true, true, false},  {103, false, false, false}, {104, false, false, false},
        {105, true, false, false}, {106, true, false, true},   {SC_CLOSE, false, false, false},
    };
    // The menus are built anew for each mode, because an update changes the grey state, the check
    // mark and the text of the items.
    for (BOOL autoEnable : {TRUE, FALSE}) {
        SCOPED_TRACE(autoEnable ? "auto" : "no auto");
        HMENU popup = ::CreatePopupMenu();
        HMENU sub = ::CreatePopupMenu();
        ::AppendMenu(sub, MF_STRING | MF_GRAYED, 107, "sub");
        for (const Item& item : items) {
            ::AppendMenu(popup, MF_STRING, item.id, "item");
            // The separator shifts the following items by one position, so an update that confused
            // position and id would put states on the wrong items.
            if (item.id == 103) ::AppendMenu(popup, MF_SEPARATOR, 0, nullptr);
        }
        ::AppendMenu(popup, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "more");
        frame->m_bAutoMenuEnable = autoEnable;
        // The low word of lParam is the popup's position and the high word tells whether it is the
        // window menu; here both are 0, so the update runs.
        frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), MAKELPARAM(0, FALSE));
        for (const Item& item : items) {
            SCOPED_TRACE(item.id);
            UINT state = ::GetMenuState(popup, item.id, MF_BYCOMMAND);
            // Only 105 and 106 differ between the modes, as neither has a command handler. Item
            // 100 is grey in both because its update handler says so.
            EXPECT_EQ((state & MF_GRAYED) != 0, autoEnable ? item.grayedWithAuto : item.grayedWithoutAuto);
            EXPECT_EQ((state & MF_CHECKED) != 0, item.checked);
        }
        // An update handler may rename its item.
        char text[32] = {};
        ::GetMenuString(popup, 106, text, sizeof text, MF_BYCOMMAND);
        EXPECT_STREQ(text, "已选");
        // The submenu is its own popup's business.
        EXPECT_TRUE(::GetMenuState(sub, 107, MF_BYCOMMAND) & MF_GRAYED);
        // A system menu is not updated through the route.
        ::EnableMenuItem(popup, 100, MF_BYCOMMAND | MF_ENABLED);
        // Item 100 was enabled by hand just before, and its update handler would grey it again. It
        // stays enabled only if the TRUE in the high word stops the update.
        frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), MAKELPARAM(0, TRUE));
        EXPECT_FALSE(::GetMenuState(popup, 100, MF_BYCOMMAND) & MF_GRAYED);
        ::DestroyMenu(popup);
    }
    frame->DestroyWindow();
}

// ---- Control bars

constexpr WORD kBarTemplate = 9301;
constexpr int kBarButton = 1401;
const DialogItemTemplate kBarItems[] = {
    {WC_BUTTON, kBarButton, BS_PUSHBUTTON | WS_VISIBLE, 0, 2, 2, 40, 12, "按钮"},
};
// The size of 80 by 16 dialog units sets the docked extent: the height counts for a bar at the top
// or bottom, the width for one at the left or right. The 1 is the number of rows in kBarItems.
const DialogTemplate kBarDialog = {kBarTemplate, WS_CHILD, 0, 0, 0, 80, 16, nullptr, nullptr, 0,
                                   kBarItems, 1, nullptr};

// Registers once per process through the static initializer; the list is static so that it
// outlives the call.
void RegisterBarTemplate() {
    static bool done = [] {
        static const DialogTemplate* const list[] = {&kBarDialog};
        RegisterDialogTemplates(nullptr, list, 1);
        return true;
    }();
    (void)done;
}

// Read by CBarFrame::OnCreateClient while the frame is being created, so it has to be set before
// Create; a later change does not reach an existing bar.
DWORD g_barStyle = 0;

// Holds its bar as a member, so the bar object lives exactly as long as the frame and needs no
// delete of its own.
class CBarFrame : public CFrameWnd {
public:
    CDialogBar bar;
    int barCommands = 0;

protected:
    // Makes the bar first and the view through the base class after it. If the bar cannot be made,
    // FALSE stops the frame's creation before any view exists.
    BOOL OnCreateClient(LPCREATESTRUCT cs, CCreateContext* context) override {
        if (!bar.Create(this, kBarTemplate, g_barStyle, AFX_IDW_CONTROLBAR_FIRST + 1)) return FALSE;
        return CFrameWnd::OnCreateClient(cs, context);
    }
    void OnBarButton() { ++barCommands; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CBarFrame, CFrameWnd)
    ON_BN_CLICKED(kBarButton, OnBarButton)
END_MESSAGE_MAP()

TEST_F(FrameTests, RecalcLayoutDocksTheDialogBarAndTheViewTakesTheRest) {
    RegisterBarTemplate();
    // The template's 16 dialog units of height in pixels of the system font.
    const int barHeight = (16 * HIWORD(static_cast<DWORD>(::GetDialogBaseUnits())) + 4) / 8;
    // Both sizes round to the nearest pixel. With a base unit of 8 by 16 the height is (256 + 4) /
    // 8 = 32 and the width (640 + 2) / 4 = 160.
    const int barWidth = (80 * LOWORD(static_cast<DWORD>(::GetDialogBaseUnits())) + 2) / 4;
    const int b = AFX_CBRS_BORDER;
    struct Case {
        DWORD style;
        CRect bar;   // in a 300 x 200 frame, then the view
        CRect view;
    };
    // A top or bottom bar spans the frame's width and a left or right one its full height. A
    // border adds b to the bar's thickness and takes the same from the view: with a height of 32,
    // the first case puts the view's top at 32 + b.
    const Case cases[] = {
        {CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM, CRect(0, 0, 300, barHeight + b), CRect(0, barHeight + b, 300, 200)},
        {CBRS_ALIGN_TOP, CRect(0, 0, 300, barHeight), CRect(0, barHeight, 300, 200)},
        {CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP, CRect(0, 200 - barHeight - b, 300, 200),
         CRect(0, 0, 300, 200 - barHeight - b)},
        {CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT, CRect(0, 0, barWidth + b, 200), CRect(barWidth + b, 0, 300, 200)},
        {CBRS_ALIGN_RIGHT, CRect(300 - barWidth, 0, 300, 200), CRect(0, 0, 300 - barWidth, 200)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        g_barStyle = c.style;
        // Each style needs a new frame, since the bar takes its style when it is created.
        auto* frame = new CBarFrame;
        CCreateContext context;
        context.m_pNewViewClass = RUNTIME_CLASS(CRouteView);
        ASSERT_TRUE(frame->Create(nullptr, "bar", WS_POPUP, CRect(0, 0, 300, 200), nullptr, nullptr, 0, &context));
        CWnd* view = frame->GetDescendantWindow(static_cast<int>(AFX_IDW_PANE_FIRST), TRUE);
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(RectInParent(frame->bar.m_hWnd).EqualRect(c.bar));
        EXPECT_TRUE(RectInParent(view->m_hWnd).EqualRect(c.view));
        // The template's control sits inside the borders.
        HWND button = ::GetDlgItem(frame->bar.m_hWnd, kBarButton);
        ASSERT_NE(button, nullptr);
        CRect buttonRect = RectInParent(button);
        int left = (c.style & CBRS_BORDER_LEFT) ? b : 0;
        EXPECT_EQ(buttonRect.left, (2 * LOWORD(static_cast<DWORD>(::GetDialogBaseUnits())) + 2) / 4 + left);
        // The bar paints the button face with an etched line for each border.
        frame->ShowWindow(SW_SHOW);
        // Painting happens through messages, so the pixels below are meaningful only after the
        // queue has been drained.
        Pump();
        CRect bar = RectInParent(frame->bar.m_hWnd);
        HWND barWindow = frame->bar.m_hWnd;
        int midX = bar.Width() / 2;
        if (c.style & CBRS_BORDER_BOTTOM) {
            // The etched line is two pixels thick, shadow first and highlight below it; at the
            // bottom border these are the last two rows of the bar.
            EXPECT_EQ(PixelOf(barWindow, midX, bar.Height() - 2), ::GetSysColor(COLOR_BTNSHADOW));
            EXPECT_EQ(PixelOf(barWindow, midX, bar.Height() - 1), ::GetSysColor(COLOR_BTNHIGHLIGHT));
        }
        if (c.style & CBRS_BORDER_TOP) {
            EXPECT_EQ(PixelOf(barWindow, midX, 0), ::GetSysColor(COLOR_BTNSHADOW));
            EXPECT_EQ(PixelOf(barWindow, midX, 1), ::GetSysColor(COLOR_BTNHIGHLIGHT));
        }
        if (!(c.style & CBRS_BORDER_ANY)) {
            // Without a border the face colour must reach the last row, where an etched line would
            // otherwise be.
            EXPECT_EQ(PixelOf(barWindow, 1, bar.Height() - 1), ::GetSysColor(COLOR_BTNFACE));
        }
        // The bar's commands reach the frame.
        ::SendMessage(frame->bar.m_hWnd, WM_COMMAND, MAKEWPARAM(kBarButton, BN_CLICKED),
                      reinterpret_cast<LPARAM>(button));
        EXPECT_EQ(frame->barCommands, 1);
        // A hidden bar gives its room back at the next layout.
        frame->bar.ShowWindow(SW_HIDE);
        // Hiding the bar does not by itself make the test's layout claim true; the explicit
        // RecalcLayout is what lets the view grow back to 300 by 200.
        frame->RecalcLayout();
        EXPECT_TRUE(RectInParent(view->m_hWnd).EqualRect(CRect(0, 0, 300, 200)));
        frame->DestroyWindow();
    }
}

TEST_F(FrameTests, RecalcLayoutKeepsTheFramesBordersFree) {
    CRouteDoc doc;
    CRouteFrame* frame = MakeFrame(&doc);
    ASSERT_NE(frame, nullptr);
    CWnd* view = frame->GetDescendantWindow(static_cast<int>(AFX_IDW_PANE_FIRST), TRUE);
    // The four values are used as widths of the left, top, right and bottom borders, not as
    // corners: the view ends at 300 - 5 = 295 and 200 - 6 = 194.
    frame->m_rectBorder = CRect(3, 4, 5, 6);
    frame->RecalcLayout();
    EXPECT_TRUE(RectInParent(view->m_hWnd).EqualRect(CRect(3, 4, 295, 194)));
    // Only measuring moves nothing.
    CRect rest;
    // The query reports the full client area of 300 by 200: it does not subtract m_rectBorder, and
    // the view keeps its place.
    frame->RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, CWnd::reposQuery, &rest);
    EXPECT_TRUE(rest.EqualRect(CRect(0, 0, 300, 200)));
    EXPECT_TRUE(RectInParent(view->m_hWnd).EqualRect(CRect(3, 4, 295, 194)));
    frame->DestroyWindow();
}

TEST_F(FrameTests, SingleDocTemplateMakesDocumentFrameAndView) {
    CSingleDocTemplate docTemplate(0, RUNTIME_CLASS(CRouteDoc), RUNTIME_CLASS(CRouteFrame),
                                   RUNTIME_CLASS(CRouteView));
    CFrameWnd* frame = docTemplate.OpenNewDocument(FALSE);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->IsKindOf(RUNTIME_CLASS(CRouteFrame)));
    // The document is still read after the frame has been destroyed below, so it must not die with
    // the frame or its view.
    CDocument* doc = docTemplate.GetDocument();
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(doc->IsKindOf(RUNTIME_CLASS(CRouteDoc)));
    EXPECT_EQ(doc->GetDocTemplate(), &docTemplate);
    ASSERT_NE(frame->GetActiveView(), nullptr);
    EXPECT_EQ(frame->GetActiveView()->GetDocument(), doc);
    // The initial update has to run even though the frame stays hidden, so showing a frame is not
    // what triggers it.
    EXPECT_EQ(static_cast<CRouteView*>(frame->GetActiveView())->initialUpdates, 1);
    EXPECT_FALSE(frame->IsWindowVisible());
    frame->DestroyWindow();
    EXPECT_TRUE(doc->GetViews().empty());

    // A template whose frame class is no frame makes nothing.
    CSingleDocTemplate wrong(0, RUNTIME_CLASS(CRouteDoc), RUNTIME_CLASS(CRouteView), RUNTIME_CLASS(CRouteView));
    EXPECT_EQ(wrong.OpenNewDocument(FALSE), nullptr);
}

// ---- Moving windows in one step

TEST_F(FrameTests, DeferredPositionsApplyTogetherAndALaterOneForTheSameWindowWins) {
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr));
    CWnd a, b;
    ASSERT_TRUE(a.Create(nullptr, "", WS_VISIBLE, CRect(0, 0, 10, 10), &parent, 1));
    ASSERT_TRUE(b.Create(nullptr, "", WS_VISIBLE, CRect(0, 0, 10, 10), &parent, 2));
    // The count is only a starting size: three entries are added to a list begun with 1. Adding
    // may move the list, so each returned handle has to replace the previous one.
    HDWP list = ::BeginDeferWindowPos(1);
    ASSERT_NE(list, nullptr);
    list = ::DeferWindowPos(list, a.m_hWnd, nullptr, 5, 5, 20, 20, SWP_NOZORDER);
    list = ::DeferWindowPos(list, b.m_hWnd, nullptr, 30, 30, 40, 40, SWP_NOZORDER);
    // This is the second entry for the same window and it replaces the first. The arguments are
    // position and size, so the right edge is 50 + 70 = 120 and the bottom 60 + 80 = 140.
    list = ::DeferWindowPos(list, a.m_hWnd, nullptr, 50, 60, 70, 80, SWP_NOZORDER);
    ASSERT_NE(list, nullptr);
    // Nothing moves before the list ends.
    EXPECT_TRUE(RectInParent(a.m_hWnd).EqualRect(CRect(0, 0, 10, 10)));
    EXPECT_TRUE(::EndDeferWindowPos(list));
    EXPECT_TRUE(RectInParent(a.m_hWnd).EqualRect(CRect(50, 60, 120, 140)));
    EXPECT_TRUE(RectInParent(b.m_hWnd).EqualRect(CRect(30, 30, 70, 70)));
    // A handle that is no window ends the list unapplied.
    list = ::BeginDeferWindowPos(2);
    list = ::DeferWindowPos(list, a.m_hWnd, nullptr, 0, 0, 1, 1, SWP_NOZORDER);
    // The handle is copied first because the window object no longer holds it after DestroyWindow.
    HWND gone = b.m_hWnd;
    b.DestroyWindow();
    // The null result means the list is gone and must not be passed on. The entry already queued
    // for the other window is dropped with it, so that window keeps its earlier place.
    EXPECT_EQ(::DeferWindowPos(list, gone, nullptr, 0, 0, 1, 1, SWP_NOZORDER), nullptr);
    EXPECT_TRUE(RectInParent(a.m_hWnd).EqualRect(CRect(50, 60, 120, 140)));
    // A negative count gives no list, and ending a null list reports failure.
    EXPECT_EQ(::BeginDeferWindowPos(-1), nullptr);
    EXPECT_FALSE(::EndDeferWindowPos(nullptr));
}

}  // namespace
