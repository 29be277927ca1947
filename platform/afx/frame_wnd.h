// CFrameWnd: the main window of the document/view framework. It makes its client views (OnCreateClient,
// from the creation context's view class), lays out its control bars and gives the rest to the pane
// with id AFX_IDW_PANE_FIRST (RecalcLayout, on every size change), keeps the active view and routes
// commands: the active view (and its document) first, then the frame's own map, then the application.
// Before a popup menu opens (WM_INITMENUPOPUP) each item's state is asked of the same route
// (ON_UPDATE_COMMAND_UI); with m_bAutoMenuEnable an item no one handles is greyed.
//
// A frame is a heap object: it deletes itself when its window is gone (also when its creation fails).
#pragma once

#include "platform/afx/wnd.h"

class CDocument;
class CDocTemplate;
class CView;

// Sent to every descendant when the frame's first update runs (CFrameWnd::InitialUpdateFrame).
inline constexpr UINT WM_INITIALUPDATE = 0x0364;

// Ids of the frame's children.
inline constexpr UINT AFX_IDW_PANE_FIRST = 0xE900;
inline constexpr UINT AFX_IDW_PANE_LAST = 0xE9FF;
inline constexpr UINT AFX_IDW_HSCROLL_FIRST = 0xEA00;
inline constexpr UINT AFX_IDW_VSCROLL_FIRST = 0xEA10;
inline constexpr UINT AFX_IDW_SIZE_BOX = 0xEA20;
inline constexpr UINT AFX_IDW_PANE_SAVE = 0xEA21;
inline constexpr UINT AFX_IDW_CONTROLBAR_FIRST = 0xE800;
inline constexpr UINT AFX_IDW_CONTROLBAR_LAST = 0xE8FF;

// Frame style bits (kept in the window's style word).
inline constexpr DWORD FWS_ADDTOTITLE = 0x00008000;
inline constexpr DWORD FWS_SNAPTOBARS = 0x00004000;

// Views are children with a border by default (a client edge on this platform).
inline constexpr DWORD AFX_WS_DEFAULT_VIEW = WS_CHILD | WS_VISIBLE | WS_BORDER;

// What a frame's creation passes to the views it makes.
struct CCreateContext {
    const CRuntimeClass* m_pNewViewClass = nullptr;
    CDocument* m_pCurrentDoc = nullptr;
    CDocTemplate* m_pNewDocTemplate = nullptr;
    CView* m_pLastView = nullptr;
    CFrameWnd* m_pCurrentFrame = nullptr;
};

class CFrameWnd : public CWnd {
    DECLARE_DYNCREATE(CFrameWnd)
public:
    CFrameWnd() = default;

    static const CRect rectDefault;

    // A top-level frame (or a child of `parent`) titled with the string resource `resourceId` when
    // there is one; `context` goes to OnCreateClient.
    virtual BOOL LoadFrame(UINT resourceId, DWORD style = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                           CWnd* parent = nullptr, CCreateContext* context = nullptr);
    BOOL Create(LPCSTR className, LPCSTR windowName, DWORD style = WS_OVERLAPPEDWINDOW,
                const RECT& rect = rectDefault, CWnd* parent = nullptr, LPCSTR menuName = nullptr,
                DWORD exStyle = 0, CCreateContext* context = nullptr);

    // A view of the context's class as the child `id`; null when it cannot be made.
    CWnd* CreateView(CCreateContext* context, UINT id = AFX_IDW_PANE_FIRST);
    // The first update: an active view chosen when none is (the first pane), WM_INITIALUPDATE to every
    // descendant, then ActivateFrame when `makeVisible`.
    void InitialUpdateFrame(CDocument* document, BOOL makeVisible);
    virtual void ActivateFrame(int showCommand = -1);

    virtual void RecalcLayout(BOOL notify = TRUE);
    CView* GetActiveView() const { return m_pViewActive; }
    // The old view hears OnActivateView(FALSE, ...), the new one OnActivateView(TRUE, ...), when
    // `notify`.
    void SetActiveView(CView* view, BOOL notify = TRUE);
    virtual CDocument* GetActiveDocument();
    // A view the frame is told about goes: it is no longer the active one.
    void OnViewDestroyed(CView* view);

    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) override;

    BOOL m_bAutoMenuEnable = TRUE;
    // Kept free around the panes by RecalcLayout (left, top, right, bottom).
    CRect m_rectBorder;

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    // The default makes one view of the context's view class, when it names one.
    virtual BOOL OnCreateClient(LPCREATESTRUCT cs, CCreateContext* context);
    int OnCreateHelper(LPCREATESTRUCT cs, CCreateContext* context);
    void PostNcDestroy() override;

    int OnCreate(LPCREATESTRUCT cs);
    void OnSize(UINT type, int cx, int cy);
    void OnSetFocus(CWnd* oldWindow);
    void OnClose();
    void OnDestroy();
    LRESULT OnInitMenuPopupMessage(WPARAM wParam, LPARAM lParam);
    void OnInitMenuPopup(CMenu* popup, UINT index, BOOL systemMenu);
    DECLARE_MESSAGE_MAP()

    CView* m_pViewActive = nullptr;
    BOOL m_bInRecalcLayout = FALSE;
    UINT m_nIDHelp = 0;
};
