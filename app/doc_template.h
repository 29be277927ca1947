// The least of the framework's document/view machinery that the program uses: a single-document
// template that makes its document and its frame by class name, and the game's empty document and view.
#pragma once

#include "platform/afx/object.h"
#include "platform/afx/wnd.h"

class CGameFrameWnd;

class CDocument : public CCmdTarget {
    DECLARE_DYNCREATE(CDocument)
public:
    virtual BOOL OnNewDocument() { return TRUE; }
};

class CGameDoc : public CDocument {
    DECLARE_DYNCREATE(CGameDoc)
public:
    BOOL OnNewDocument() override { return CDocument::OnNewDocument(); }
};

// Never created: the main frame makes its own panes.
class CGameView : public CWnd {
    DECLARE_DYNCREATE(CGameView)
};

class CSingleDocTemplate {
public:
    CSingleDocTemplate(UINT resourceId, const CRuntimeClass* documentClass, const CRuntimeClass* frameClass,
                       const CRuntimeClass* viewClass);
    ~CSingleDocTemplate();
    CSingleDocTemplate(const CSingleDocTemplate&) = delete;
    CSingleDocTemplate& operator=(const CSingleDocTemplate&) = delete;

    // The framework's new-file command: a new document and its frame, shown with `showCommand`. The
    // frame (a heap object that deletes itself when its window goes) or null.
    CGameFrameWnd* OpenNewDocument(int showCommand);
    CDocument* GetDocument() const { return m_document; }

private:
    UINT m_resourceId;
    const CRuntimeClass* m_documentClass;
    const CRuntimeClass* m_frameClass;
    const CRuntimeClass* m_viewClass;
    CDocument* m_document = nullptr;
};
