// CProgressCtrl: the progress bar (platform/user/progress.h) as a window object.
#pragma once

#include "platform/afx/wnd.h"
#include "platform/user/progress.h"

// Adds no data to CWnd; the control holds the state.
class CProgressCtrl : public CWnd {
    DECLARE_DYNAMIC(CProgressCtrl)
public:
    CProgressCtrl() = default;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // Limits are 16-bit here; use SetRange32 for wider ones.
    void SetRange(short low, short high);
    void SetRange32(int low, int high);
    void GetRange(int& low, int& high) const;
    int GetPos() const;
    // Like OffsetPos and StepIt, returns the position before the change, not the new one.
    int SetPos(int pos);
    int OffsetPos(int delta);
    int SetStep(int step);
    int StepIt();
    COLORREF SetBarColor(COLORREF colour);
    COLORREF SetBkColor(COLORREF colour);
};
