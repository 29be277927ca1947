/*
 * Wraps a rich edit window: each method packs its arguments into an edit or clipboard message,
 * sends it and converts the reply. AfxInitRichEdit2 registers the window class, which has to be
 * done before Create can make a window of it. Text, selection, formats and flags stay in the
 * control, so the getters ask it afresh at each call. The text getters use a temporary buffer
 * sized in advance, because the messages that fill it take no buffer size.
 */
#include "platform/afx/richedit_ctrl.h"

#include <vector>

IMPLEMENT_DYNAMIC(CRichEditCtrl, CWnd)

BOOL AfxInitRichEdit2() {
    RegisterRichEditClass();
    return TRUE;
}

BOOL AfxInitRichEdit() {
    return AfxInitRichEdit2();
}

BOOL CRichEditCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    // The null window name creates the control without initial text.
    return CWnd::Create(RICHEDIT_CLASS, nullptr, style, rect, parent, id);
}

void CRichEditCtrl::SetSel(long start, long end) {
    // Positions are character indexes and end is exclusive: 2 and 5 select three characters. 0 and
    // -1 select the whole text.
    CHARRANGE range{static_cast<LONG>(start), static_cast<LONG>(end)};
    SendMessage(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
}

void CRichEditCtrl::SetSel(CHARRANGE& range) {
    SendMessage(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
}

void CRichEditCtrl::GetSel(long& start, long& end) const {
    CHARRANGE range{0, 0};
    SendMessage(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
    start = range.cpMin;
    end = range.cpMax;
}

void CRichEditCtrl::GetSel(CHARRANGE& range) const {
    SendMessage(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
}

void CRichEditCtrl::ReplaceSel(LPCSTR text, BOOL canUndo) {
    // Null text is sent as an empty string, which deletes the selection. canUndo decides whether
    // the user can undo the replacement.
    SendMessage(EM_REPLACESEL, static_cast<WPARAM>(canUndo), reinterpret_cast<LPARAM>(text ? text : ""));
}

CString CRichEditCtrl::GetSelText() const {
    // The selection is read first because its length sizes the buffer. Five selected characters
    // give 11 bytes; an empty selection gives one byte, the terminator, and an empty string.
    CHARRANGE range{0, 0};
    SendMessage(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
    // At most two bytes a character, and the terminator.
    std::vector<char> buffer(static_cast<size_t>(range.cpMax - range.cpMin) * 2 + 1, '\0');
    SendMessage(EM_GETSELTEXT, 0, reinterpret_cast<LPARAM>(buffer.data()));
    return CString(buffer.data());
}

int CRichEditCtrl::GetTextRange(long start, long end, CString& text) const {
    // A negative end means up to the end of the text. The whole text length is then used, which is
    // enough for any start. Otherwise 3 to 8 gives length 5 and a buffer of 11 bytes.
    long length = end < 0 ? static_cast<long>(SendMessage(WM_GETTEXTLENGTH, 0, 0)) : end - start;
    // A reversed range has a negative length; it is raised to 0 before the cast to size_t, which
    // would turn it into a huge size.
    std::vector<char> buffer(static_cast<size_t>(length > 0 ? length : 0) * 2 + 1, '\0');
    TEXTRANGE range{{static_cast<LONG>(start), static_cast<LONG>(end)}, buffer.data()};
    int copied = static_cast<int>(SendMessage(EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&range)));
    // The string stops at the first zero byte, while the returned count is the control's own.
    text = CString(buffer.data());
    return copied;
}

long CRichEditCtrl::GetTextLength() const {
    return static_cast<long>(SendMessage(WM_GETTEXTLENGTH, 0, 0));
}

void CRichEditCtrl::HideSelection(BOOL hide, BOOL /*permanent*/) {
    SendMessage(EM_HIDESELECTION, static_cast<WPARAM>(hide), 0);
}

DWORD CRichEditCtrl::GetDefaultCharFormat(CHARFORMAT& format) const {
    // The control tells CHARFORMAT from CHARFORMAT2 by cbSize, so it must be set before the
    // message goes out. Whatever the caller had there is overwritten; the same holds in the other
    // format methods.
    format.cbSize = sizeof(CHARFORMAT);
    return static_cast<DWORD>(SendMessage(EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format)));
}

DWORD CRichEditCtrl::GetDefaultCharFormat(CHARFORMAT2& format) const {
    format.cbSize = sizeof(CHARFORMAT2);
    return static_cast<DWORD>(SendMessage(EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format)));
}

DWORD CRichEditCtrl::GetSelectionCharFormat(CHARFORMAT& format) const {
    format.cbSize = sizeof(CHARFORMAT);
    // The returned mask tells which attributes are the same throughout the selection; fields
    // outside it should not be relied on.
    return static_cast<DWORD>(SendMessage(EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format)));
}

DWORD CRichEditCtrl::GetSelectionCharFormat(CHARFORMAT2& format) const {
    format.cbSize = sizeof(CHARFORMAT2);
    return static_cast<DWORD>(SendMessage(EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format)));
}

BOOL CRichEditCtrl::SetDefaultCharFormat(CHARFORMAT& format) {
    // Only attributes flagged in the caller's dwMask are applied, so it must be filled in along
    // with the values.
    format.cbSize = sizeof(CHARFORMAT);
    return static_cast<BOOL>(SendMessage(EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format)));
}

BOOL CRichEditCtrl::SetDefaultCharFormat(CHARFORMAT2& format) {
    format.cbSize = sizeof(CHARFORMAT2);
    return static_cast<BOOL>(SendMessage(EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format)));
}

BOOL CRichEditCtrl::SetSelectionCharFormat(CHARFORMAT& format) {
    format.cbSize = sizeof(CHARFORMAT);
    return static_cast<BOOL>(SendMessage(EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format)));
}

BOOL CRichEditCtrl::SetSelectionCharFormat(CHARFORMAT2& format) {
    format.cbSize = sizeof(CHARFORMAT2);
    return static_cast<BOOL>(SendMessage(EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format)));
}

BOOL CRichEditCtrl::SetWordCharFormat(CHARFORMAT& format) {
    return SetSelectionCharFormat(format);
}

long CRichEditCtrl::GetEventMask() const {
    return static_cast<long>(SendMessage(EM_GETEVENTMASK, 0, 0));
}

DWORD CRichEditCtrl::SetEventMask(DWORD mask) {
    // Returns the previous mask. The new mask replaces it whole, so to add one event, combine it
    // with GetEventMask first.
    return static_cast<DWORD>(SendMessage(EM_SETEVENTMASK, 0, static_cast<LPARAM>(mask)));
}

COLORREF CRichEditCtrl::SetBackgroundColor(BOOL systemColor, COLORREF color) {
    // When systemColor is nonzero the control uses the system window colour and ignores color. The
    // previous background colour is returned.
    return static_cast<COLORREF>(SendMessage(EM_SETBKGNDCOLOR, static_cast<WPARAM>(systemColor), static_cast<LPARAM>(color)));
}

BOOL CRichEditCtrl::SetAutoURLDetect(BOOL enable) {
    // This message answers 0 on success, so the test turns it into TRUE for success.
    return SendMessage(EM_AUTOURLDETECT, static_cast<WPARAM>(enable), 0) == 0;
}

BOOL CRichEditCtrl::SetReadOnly(BOOL readOnly) {
    return static_cast<BOOL>(SendMessage(EM_SETREADONLY, static_cast<WPARAM>(readOnly), 0));
}

void CRichEditCtrl::LimitText(long chars) {
    SendMessage(EM_EXLIMITTEXT, 0, static_cast<LPARAM>(chars));
}

long CRichEditCtrl::GetLimitText() const {
    return static_cast<long>(SendMessage(EM_GETLIMITTEXT, 0, 0));
}

int CRichEditCtrl::GetLineCount() const {
    return static_cast<int>(SendMessage(EM_GETLINECOUNT, 0, 0));
}

int CRichEditCtrl::GetFirstVisibleLine() const {
    return static_cast<int>(SendMessage(EM_GETFIRSTVISIBLELINE, 0, 0));
}

int CRichEditCtrl::LineIndex(int line) const {
    // Line -1 means the line with the caret; the signed cast keeps it -1 at pointer width.
    return static_cast<int>(SendMessage(EM_LINEINDEX, static_cast<WPARAM>(static_cast<INT_PTR>(line)), 0));
}

long CRichEditCtrl::LineFromChar(long cp) const {
    return static_cast<long>(SendMessage(EM_EXLINEFROMCHAR, 0, static_cast<LPARAM>(cp)));
}

int CRichEditCtrl::LineLength(int cp) const {
    // Takes a character index, not a line number: pass the result of LineIndex to measure a given
    // line.
    return static_cast<int>(SendMessage(EM_LINELENGTH, static_cast<WPARAM>(static_cast<INT_PTR>(cp)), 0));
}

BOOL CRichEditCtrl::LineScroll(int lines, int chars) {
    // The message wants the horizontal count in wParam and the lines in lParam, the reverse of
    // this method's argument order.
    return static_cast<BOOL>(SendMessage(EM_LINESCROLL, static_cast<WPARAM>(static_cast<INT_PTR>(chars)), lines));
}

BOOL CRichEditCtrl::InsertBitmap(HBITMAP bitmap) {
    return static_cast<BOOL>(SendMessage(EM_INSERTBITMAP, reinterpret_cast<WPARAM>(bitmap), 0));
}

BOOL CRichEditCtrl::GetModify() const {
    return static_cast<BOOL>(SendMessage(EM_GETMODIFY, 0, 0));
}

void CRichEditCtrl::SetModify(BOOL modified) {
    SendMessage(EM_SETMODIFY, static_cast<WPARAM>(modified), 0);
}

BOOL CRichEditCtrl::CanPaste(UINT format) const {
    // Format 0 asks whether any format now on the clipboard can be pasted.
    return static_cast<BOOL>(SendMessage(EM_CANPASTE, format, 0));
}

void CRichEditCtrl::Clear() {
    // Deletes the selection without touching the clipboard, unlike Cut.
    SendMessage(WM_CLEAR, 0, 0);
}

void CRichEditCtrl::Copy() {
    SendMessage(WM_COPY, 0, 0);
}

void CRichEditCtrl::Cut() {
    SendMessage(WM_CUT, 0, 0);
}

void CRichEditCtrl::Paste() {
    SendMessage(WM_PASTE, 0, 0);
}
