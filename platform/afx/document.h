// CDocument: the data a frame's views show. It keeps its views (a view joins when it is created with
// a context naming the document and leaves when it goes) and takes the commands its views do not.
#pragma once

#include <vector>

#include "platform/afx/object.h"
#include "platform/base/cstring.h"

class CDocTemplate;
class CView;

class CDocument : public CCmdTarget {
    DECLARE_DYNCREATE(CDocument)
public:
    CDocument() = default;
    ~CDocument() override;

    virtual BOOL OnNewDocument();
    virtual void DeleteContents() {}

    void AddView(CView* view);
    void RemoveView(CView* view);
    const std::vector<CView*>& GetViews() const { return m_views; }
    // OnUpdate of every view but `sender`.
    void UpdateAllViews(CView* sender, LPARAM hint = 0, CObject* hintObject = nullptr);

    const CString& GetTitle() const { return m_strTitle; }
    virtual void SetTitle(LPCSTR title) { m_strTitle = title ? title : ""; }
    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }
    BOOL IsModified() const { return m_bModified; }
    void SetModifiedFlag(BOOL modified = TRUE) { m_bModified = modified; }

    CDocTemplate* m_pDocTemplate = nullptr;

protected:
    std::vector<CView*> m_views;
    CString m_strTitle;
    BOOL m_bModified = FALSE;
};
