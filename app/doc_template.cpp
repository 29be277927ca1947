/*
 * Makes the document and the frame from run-time class records, so the concrete classes are chosen
 * by whoever constructs the template. The document is made once and kept, while each successful
 * call hands a new frame to the caller.
 */
#include "app/doc_template.h"

#include "app/game_frame.h"

IMPLEMENT_DYNCREATE(CDocument, CCmdTarget)
IMPLEMENT_DYNCREATE(CGameDoc, CDocument)
IMPLEMENT_DYNCREATE(CGameView, CWnd)

CSingleDocTemplate::CSingleDocTemplate(UINT resourceId, const CRuntimeClass* documentClass,
                                       const CRuntimeClass* frameClass, const CRuntimeClass* viewClass)
    : m_resourceId(resourceId), m_documentClass(documentClass), m_frameClass(frameClass), m_viewClass(viewClass) {}

CSingleDocTemplate::~CSingleDocTemplate() {
    // Frames are not touched here, since they belong to the caller.
    delete m_document;
}

CGameFrameWnd* CSingleDocTemplate::OpenNewDocument(int showCommand) {
    if (!m_document) {
        CObject* made = m_documentClass ? m_documentClass->CreateObject() : nullptr;
        // A cast of null gives null, so a missing class record and an object of the wrong type
        // both end in the branch below.
        m_document = dynamic_cast<CDocument*>(made);
        if (!m_document) {
            delete made;
            return nullptr;
        }
    }
    if (!m_document->OnNewDocument()) return nullptr;
    CObject* made = m_frameClass ? m_frameClass->CreateObject() : nullptr;
    auto* frame = dynamic_cast<CGameFrameWnd*>(made);
    if (!frame) {
        delete made;
        return nullptr;
    }
    if (!frame->LoadFrame(m_resourceId, WS_OVERLAPPEDWINDOW)) {
        delete frame;
        return nullptr;
    }
    (void)showCommand;  // the caller shows it, with its title
    return frame;
}
