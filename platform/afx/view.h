// CView: a child window of a frame that shows a document. WM_PAINT draws through OnDraw; the frame's
// first update (WM_INITIALUPDATE) calls OnInitialUpdate; a mouse press makes the view its frame's
// active view, which tells the old and the new view through OnActivateView. Commands reach the view
// before its frame (CFrameWnd::OnCmdMsg), and the view passes those it does not take to its document.
//
// Views are heap objects made by class (CreateView, CSplitterWnd::CreateView): they delete themselves
// when their window is gone.
#pragma once

#include "platform/afx/frame_wnd.h"

class CView : public CWnd {
    DECLARE_DYNAMIC(CView)
public:
    CDocument* GetDocument() const { return m_pDocument; }

    BOOL Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                void* context = nullptr) override;

    virtual void OnInitialUpdate();
    // Called by OnInitialUpdate and the document's UpdateAllViews; invalidates the view.
    virtual void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject);
    virtual void OnDraw(CDC* dc) = 0;
    virtual void OnPrepareDC(CDC* dc, void* info = nullptr);

    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) override;

protected:
    friend class CFrameWnd;
    friend class CDocument;
    CView() = default;
    ~CView() override;

    // The frame's active view changes: `activate` TRUE for the view that becomes active (and takes the
    // focus when its frame is active), FALSE for the one that stops being it.
    virtual void OnActivateView(BOOL activate, CView* activateView, CView* deactiveView);

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void PostNcDestroy() override;

    int OnCreate(LPCREATESTRUCT cs);
    void OnDestroy();
    void OnPaint();
    int OnMouseActivate(CWnd* desktop, UINT hitTest, UINT message);
    LRESULT OnInitialUpdateMessage(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    CDocument* m_pDocument = nullptr;
};
