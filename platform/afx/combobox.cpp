/*
 * Turns each call into one synchronous CB_ message to the control's window, which holds all the
 * items, selection and text; nothing is cached here. Results come back as the control gives them,
 * so callers must test for CB_ERR (-1) and, when adding, CB_ERRSPACE (-2). The window must exist
 * before the other methods are of use.
 */
#include "platform/afx/combobox.h"

#include <string>

IMPLEMENT_DYNAMIC(CComboBox, CWnd)

namespace {
LPARAM Text(LPCSTR text) {
    return reinterpret_cast<LPARAM>(text);
}
}  // namespace

BOOL CComboBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create(WC_COMBOBOX, nullptr, style, rect, parent, id);
}

int CComboBox::GetCount() const {
    return static_cast<int>(SendMessage(CB_GETCOUNT, 0, 0));
}

int CComboBox::GetCurSel() const {
    return static_cast<int>(SendMessage(CB_GETCURSEL, 0, 0));
}

// Index -1 clears the selection, and the result is CB_ERR in that case too, so it does not by
// itself mean failure.
int CComboBox::SetCurSel(int index) {
    return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(index), 0));
}

// In a CBS_SORT list the item lands at its sorted place, so use the returned index for later calls
// such as SetItemData.
int CComboBox::AddString(LPCSTR text) {
    return static_cast<int>(SendMessage(CB_ADDSTRING, 0, Text(text)));
}

// Puts the item at the index without sorting, even in a CBS_SORT list; -1 appends.
int CComboBox::InsertString(int index, LPCSTR text) {
    return static_cast<int>(SendMessage(CB_INSERTSTRING, static_cast<WPARAM>(index), Text(text)));
}

int CComboBox::DeleteString(UINT index) {
    return static_cast<int>(SendMessage(CB_DELETESTRING, index, 0));
}

void CComboBox::ResetContent() {
    SendMessage(CB_RESETCONTENT, 0, 0);
}

// No buffer size is passed: the caller must provide GetLBTextLen(index) + 1 bytes.
int CComboBox::GetLBText(int index, LPSTR text) const {
    return static_cast<int>(SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(index), Text(text)));
}

void CComboBox::GetLBText(int index, CString& text) const {
    int length = GetLBTextLen(index);
    // A bad index gives -1, and -1 + 1 would size the buffer at 0 bytes, so it leaves with empty
    // text first.
    if (length < 0) {
        text = CString();
        return;
    }
    // One byte more for the terminator the control writes: a text of 5 bytes needs 6.
    std::string buffer(static_cast<size_t>(length) + 1, '\0');
    GetLBText(index, buffer.data());
    text = CString(buffer.c_str());
}

int CComboBox::GetLBTextLen(int index) const {
    return static_cast<int>(SendMessage(CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0));
}

// Matches a prefix, starting after `start` and wrapping round; -1 searches from the top.
int CComboBox::FindString(int start, LPCSTR text) const {
    return static_cast<int>(SendMessage(CB_FINDSTRING, static_cast<WPARAM>(start), Text(text)));
}

int CComboBox::FindStringExact(int start, LPCSTR text) const {
    return static_cast<int>(SendMessage(CB_FINDSTRINGEXACT, static_cast<WPARAM>(start), Text(text)));
}

int CComboBox::SelectString(int start, LPCSTR text) {
    return static_cast<int>(SendMessage(CB_SELECTSTRING, static_cast<WPARAM>(start), Text(text)));
}

// A stored value of -1 looks the same as CB_ERR.
DWORD_PTR CComboBox::GetItemData(int index) const {
    return static_cast<DWORD_PTR>(SendMessage(CB_GETITEMDATA, static_cast<WPARAM>(index), 0));
}

int CComboBox::SetItemData(int index, DWORD_PTR data) {
    return static_cast<int>(SendMessage(CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data)));
}

void CComboBox::ShowDropDown(BOOL show) {
    SendMessage(CB_SHOWDROPDOWN, static_cast<WPARAM>(show), 0);
}

BOOL CComboBox::GetDroppedState() const {
    return static_cast<BOOL>(SendMessage(CB_GETDROPPEDSTATE, 0, 0));
}

void CComboBox::GetDroppedControlRect(RECT* rect) const {
    SendMessage(CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(rect));
}

// Index -1 means the selection field, 0 and up the list items.
int CComboBox::GetItemHeight(int index) const {
    return static_cast<int>(SendMessage(CB_GETITEMHEIGHT, static_cast<WPARAM>(index), 0));
}

int CComboBox::SetItemHeight(int index, UINT height) {
    return static_cast<int>(SendMessage(CB_SETITEMHEIGHT, static_cast<WPARAM>(index), height));
}

BOOL CComboBox::LimitText(int maxBytes) {
    return static_cast<BOOL>(SendMessage(CB_LIMITTEXT, static_cast<WPARAM>(maxBytes), 0));
}

// Start is in the low word and end in the high word: a selection from 2 to 5 reads 0x00050002.
DWORD CComboBox::GetEditSel() const {
    return static_cast<DWORD>(SendMessage(CB_GETEDITSEL, 0, 0));
}

// Both positions are cut to 16 bits; 0 and -1 select the whole text.
BOOL CComboBox::SetEditSel(int start, int end) {
    return static_cast<BOOL>(SendMessage(CB_SETEDITSEL, 0, MAKELPARAM(start, end)));
}

int CComboBox::GetTopIndex() const {
    return static_cast<int>(SendMessage(CB_GETTOPINDEX, 0, 0));
}

int CComboBox::SetTopIndex(int index) {
    return static_cast<int>(SendMessage(CB_SETTOPINDEX, static_cast<WPARAM>(index), 0));
}

int CComboBox::GetDroppedWidth() const {
    return static_cast<int>(SendMessage(CB_GETDROPPEDWIDTH, 0, 0));
}

int CComboBox::SetDroppedWidth(UINT width) {
    return static_cast<int>(SendMessage(CB_SETDROPPEDWIDTH, width, 0));
}
