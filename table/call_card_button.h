// A call button of the calling plate: an owner-drawn push button that shows one of two pictures, the
// normal one or, while disabled, the grey one. The pictures are the program's bitmaps and the button
// owns them.
#pragma once

#include "platform/afx/ctrl.h"

class CCallCardButton : public CButton {
    DECLARE_DYNAMIC(CCallCardButton)
public:
    CCallCardButton() = default;
    ~CCallCardButton() override;
    CCallCardButton(const CCallCardButton&) = delete;
    CCallCardButton& operator=(const CCallCardButton&) = delete;

    // The program bitmaps `normal` and `disabled`; FALSE when either is missing (the button then draws
    // a plain face).
    BOOL LoadPictures(UINT normal, UINT disabled);
    HBITMAP GetPicture(BOOL enabled) const { return enabled ? m_normal : m_disabled; }
    void DrawItem(LPDRAWITEMSTRUCT drawItem) override;

private:
    void FreePictures();

    HBITMAP m_normal = nullptr;
    HBITMAP m_disabled = nullptr;
};
