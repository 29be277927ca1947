// The framework class over the rich edit control (platform/user/richedit.h).
#pragma once

#include "platform/afx/wnd.h"
#include "platform/base/cstring.h"
#include "platform/user/richedit.h"

// The framework's rich edit initialisation: the control is part of the platform, so this only makes
// sure its classes are registered; always TRUE.
BOOL AfxInitRichEdit2();
BOOL AfxInitRichEdit();

class CRichEditCtrl : public CWnd {
    DECLARE_DYNAMIC(CRichEditCtrl)
public:
    CRichEditCtrl() = default;
    // A "RichEdit20A" window.
    virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // Character positions; SetSel(-1, -1) puts the caret at the end.
    void SetSel(long start, long end);
    void SetSel(CHARRANGE& range);
    void GetSel(long& start, long& end) const;
    void GetSel(CHARRANGE& range) const;
    void ReplaceSel(LPCSTR text, BOOL canUndo = FALSE);
    CString GetSelText() const;
    // The text of [start, end) with '\r' paragraph ends; returns its length in bytes.
    int GetTextRange(long start, long end, CString& text) const;
    // In bytes, paragraph ends counted as "\r\n".
    long GetTextLength() const;
    void HideSelection(BOOL hide, BOOL permanent);

    DWORD GetDefaultCharFormat(CHARFORMAT& format) const;
    DWORD GetDefaultCharFormat(CHARFORMAT2& format) const;
    DWORD GetSelectionCharFormat(CHARFORMAT& format) const;
    DWORD GetSelectionCharFormat(CHARFORMAT2& format) const;
    BOOL SetDefaultCharFormat(CHARFORMAT& format);
    BOOL SetDefaultCharFormat(CHARFORMAT2& format);
    BOOL SetSelectionCharFormat(CHARFORMAT& format);
    BOOL SetSelectionCharFormat(CHARFORMAT2& format);
    BOOL SetWordCharFormat(CHARFORMAT& format);

    long GetEventMask() const;
    DWORD SetEventMask(DWORD mask);
    // Returns the previous colour.
    COLORREF SetBackgroundColor(BOOL systemColor, COLORREF color);
    BOOL SetAutoURLDetect(BOOL enable = TRUE);
    BOOL SetReadOnly(BOOL readOnly = TRUE);
    void LimitText(long chars = 0);
    long GetLimitText() const;

    int GetLineCount() const;
    int GetFirstVisibleLine() const;
    int LineIndex(int line = -1) const;
    long LineFromChar(long cp) const;
    int LineLength(int cp = -1) const;
    BOOL LineScroll(int lines, int chars = 0);

    // Inserts a copy of the bitmap at the selection (EM_INSERTBITMAP).
    BOOL InsertBitmap(HBITMAP bitmap);

    BOOL GetModify() const;
    void SetModify(BOOL modified = TRUE);
    BOOL CanPaste(UINT format = 0) const;
    void Clear();
    void Copy();
    void Cut();
    void Paste();
};
