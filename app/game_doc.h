// The game's document: empty, the session lives in the application.
#pragma once

#include "platform/afx/document.h"

class CGameDoc : public CDocument {
    DECLARE_DYNCREATE(CGameDoc)
public:
    BOOL OnNewDocument() override { return CDocument::OnNewDocument(); }
};
