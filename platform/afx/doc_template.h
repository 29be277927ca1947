// Document templates: a document class, a frame class and a view class, made by class when a new
// document opens. The single-document template keeps one document and one frame.
#pragma once

#include "platform/afx/document.h"
#include "platform/afx/frame_wnd.h"

class CDocTemplate : public CCmdTarget {
    DECLARE_DYNAMIC(CDocTemplate)
public:
    ~CDocTemplate() override = default;

    // A new document of the template's class, null when it cannot be made.
    virtual CDocument* CreateNewDocument();
    // A frame for `document` with `resourceId`; its client views come from the view class. Null when the
    // frame cannot be made (the frame has then deleted itself).
    virtual CFrameWnd* CreateNewFrame(CDocument* document, CFrameWnd* other);
    virtual void InitialUpdateFrame(CFrameWnd* frame, CDocument* document, BOOL makeVisible = TRUE);
    // The framework's new-file command; `makeVisible` shows the frame. Null on failure.
    virtual CFrameWnd* OpenNewDocument(BOOL makeVisible = TRUE) = 0;

    UINT GetResourceId() const { return m_nIDResource; }

protected:
    CDocTemplate(UINT resourceId, const CRuntimeClass* documentClass, const CRuntimeClass* frameClass,
                 const CRuntimeClass* viewClass);

    UINT m_nIDResource;
    const CRuntimeClass* m_pDocClass;
    const CRuntimeClass* m_pFrameClass;
    const CRuntimeClass* m_pViewClass;
};

class CSingleDocTemplate : public CDocTemplate {
    DECLARE_DYNAMIC(CSingleDocTemplate)
public:
    CSingleDocTemplate(UINT resourceId, const CRuntimeClass* documentClass, const CRuntimeClass* frameClass,
                       const CRuntimeClass* viewClass);
    ~CSingleDocTemplate() override;

    // The one document (made on first use, else cleared and renewed) and a new frame for it.
    CFrameWnd* OpenNewDocument(BOOL makeVisible = TRUE) override;
    CDocument* GetDocument() const { return m_pOnlyDoc; }

private:
    CDocument* m_pOnlyDoc = nullptr;
};
