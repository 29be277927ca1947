/*
 * Drives a list view window by LVM_ messages: items, columns, colours and scrolling live in the
 * control, and the methods pack arguments, send and cast the answer. The longer overloads build an
 * LVITEM or LVCOLUMN and pass it to the overload that sends it. Two things are kept on this side,
 * because the control knows only handles: the CImageList objects given to SetImageList, and one
 * CHeaderCtrl that stands for the header when no object of its own exists. A window must exist
 * before the other calls make sense.
 */
#include "platform/afx/listctrl.h"

#include <cstring>
#include <string>

IMPLEMENT_DYNAMIC(CListCtrl, CWnd)

namespace {
// Takes a const pointer so that read-only and writable structures can both go into lParam without
// a cast at each call.
LPARAM Ptr(const void* p) {
    return reinterpret_cast<LPARAM>(p);
}
}  // namespace

CListCtrl::~CListCtrl() {
    // Members are destroyed after this body, so clearing the handle leaves m_headerView's
    // destructor no window to act on; the header belongs to the list.
    m_headerView.m_hWnd = nullptr;  // only ever a view
}

BOOL CListCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create(WC_LISTVIEW, nullptr, style, rect, parent, id);
}

int CListCtrl::GetItemCount() const {
    return static_cast<int>(SendMessage(LVM_GETITEMCOUNT, 0, 0));
}

int CListCtrl::InsertItem(const LVITEM* item) {
    return static_cast<int>(SendMessage(LVM_INSERTITEM, 0, Ptr(item)));
}

int CListCtrl::InsertItem(int index, LPCSTR text) {
    return InsertItem(LVIF_TEXT, index, text, 0, 0, 0, 0);
}

int CListCtrl::InsertItem(int index, LPCSTR text, int image) {
    return InsertItem(LVIF_TEXT | LVIF_IMAGE, index, text, 0, 0, image, 0);
}

// The text overloads end here. Only the fields named in mask count for the control, so the zeros
// those overloads pass for state and param are placeholders, not values to set.
int CListCtrl::InsertItem(UINT mask, int index, LPCSTR text, UINT state, UINT stateMask, int image, LPARAM param) {
    LVITEM item{};
    item.mask = mask;
    item.iItem = index;
    // LVITEM serves reading and writing alike, so its text pointer is not const; the cast is
    // needed to pass a constant text for an insert.
    item.pszText = const_cast<LPSTR>(text);
    item.state = state;
    item.stateMask = stateMask;
    item.iImage = image;
    item.lParam = param;
    return InsertItem(&item);
}

BOOL CListCtrl::DeleteItem(int index) {
    return static_cast<BOOL>(SendMessage(LVM_DELETEITEM, static_cast<WPARAM>(index), 0));
}

BOOL CListCtrl::DeleteAllItems() {
    return static_cast<BOOL>(SendMessage(LVM_DELETEALLITEMS, 0, 0));
}

BOOL CListCtrl::GetItem(LVITEM* item) const {
    return static_cast<BOOL>(SendMessage(LVM_GETITEM, 0, Ptr(item)));
}

BOOL CListCtrl::SetItem(const LVITEM* item) {
    return static_cast<BOOL>(SendMessage(LVM_SETITEM, 0, Ptr(item)));
}

BOOL CListCtrl::SetItem(int index, int subItem, UINT mask, LPCSTR text, int image, UINT state, UINT stateMask,
                        LPARAM param) {
    LVITEM item{};
    item.mask = mask;
    item.iItem = index;
    item.iSubItem = subItem;
    item.pszText = const_cast<LPSTR>(text);
    item.iImage = image;
    item.state = state;
    item.stateMask = stateMask;
    item.lParam = param;
    return SetItem(&item);
}

BOOL CListCtrl::SetItemText(int index, int subItem, LPCSTR text) {
    // The message itself says that text is meant, so mask stays 0; the item goes in wParam and
    // only the column travels in the structure.
    LVITEM item{};
    item.iSubItem = subItem;
    item.pszText = const_cast<LPSTR>(text);
    return static_cast<BOOL>(SendMessage(LVM_SETITEMTEXT, static_cast<WPARAM>(index), Ptr(&item)));
}

CString CListCtrl::GetItemText(int index, int subItem) const {
    // Grows the buffer until the text fits.
    for (int size = 256;; size *= 4) {
        // Sizes run 256, 1024, 4096 and so on up to 1048576, with a fresh zeroed buffer each time.
        std::string buffer(static_cast<size_t>(size), '\0');
        int got = GetItemText(index, subItem, buffer.data(), size);
        // A count close to the buffer size may mean a cut text, so it is fetched again. A text of
        // 300 characters fills the 256 buffer, then gives 300 < 1022 at size 1024 and is returned.
        // At 1 << 20 the loop ends with whatever fitted.
        if (got < size - 2 || size >= (1 << 20)) return CString(buffer.c_str());
    }
}

int CListCtrl::GetItemText(int index, int subItem, LPSTR text, int length) const {
    LVITEM item{};
    item.iSubItem = subItem;
    item.pszText = text;
    item.cchTextMax = length;
    // Leaves the caller an empty string rather than old buffer contents if the message writes
    // nothing.
    if (text && length > 0) text[0] = '\0';
    return static_cast<int>(SendMessage(LVM_GETITEMTEXT, static_cast<WPARAM>(index), Ptr(&item)));
}

BOOL CListCtrl::SetItemData(int index, DWORD_PTR data) {
    // With LVIF_PARAM alone in the mask, the null text and the zeros for image and state leave
    // those parts of the item as they are.
    return SetItem(index, 0, LVIF_PARAM, nullptr, 0, 0, 0, static_cast<LPARAM>(data));
}

DWORD_PTR CListCtrl::GetItemData(int index) const {
    LVITEM item{};
    item.mask = LVIF_PARAM;
    item.iItem = index;
    // 0 is the answer for a failed read as well as for an item whose data is 0; callers cannot
    // tell the two apart.
    return GetItem(&item) ? static_cast<DWORD_PTR>(item.lParam) : 0;
}

BOOL CListCtrl::SetItemState(int index, UINT state, UINT mask) {
    LVITEM item{};
    item.state = state;
    // stateMask picks the bits to change and state gives their new values: LVIS_SELECTED in both
    // selects the item, while state 0 with the same mask deselects it and leaves its focus bit
    // alone.
    item.stateMask = mask;
    return SetItemState(index, &item);
}

BOOL CListCtrl::SetItemState(int index, LVITEM* item) {
    return static_cast<BOOL>(SendMessage(LVM_SETITEMSTATE, static_cast<WPARAM>(index), Ptr(item)));
}

UINT CListCtrl::GetItemState(int index, UINT mask) const {
    return static_cast<UINT>(SendMessage(LVM_GETITEMSTATE, static_cast<WPARAM>(index), mask));
}

int CListCtrl::GetNextItem(int start, int flags) const {
    return static_cast<int>(SendMessage(LVM_GETNEXTITEM, static_cast<WPARAM>(start), flags));
}

UINT CListCtrl::GetSelectedCount() const {
    return static_cast<UINT>(SendMessage(LVM_GETSELECTEDCOUNT, 0, 0));
}

// A position is the selected item's index plus one.
POSITION CListCtrl::GetFirstSelectedItemPosition() const {
    // The search begins after the given index, so -1 makes item 0 the first candidate.
    int first = GetNextItem(-1, LVNI_SELECTED);
    // The added one keeps item 0 apart from the null that means no selection: index 0 becomes
    // position 1.
    return first < 0 ? nullptr : reinterpret_cast<POSITION>(static_cast<intptr_t>(first) + 1);
}

int CListCtrl::GetNextSelectedItem(POSITION& pos) const {
    int index = static_cast<int>(reinterpret_cast<intptr_t>(pos)) - 1;
    // The following item is looked up now, before the caller acts on the returned one. With items
    // 0 and 3 selected, position 1 returns 0 and moves to 4; position 4 returns 3 and moves to
    // null.
    int next = GetNextItem(index, LVNI_SELECTED);
    pos = next < 0 ? nullptr : reinterpret_cast<POSITION>(static_cast<intptr_t>(next) + 1);
    return index;
}

int CListCtrl::GetSelectionMark() const {
    return static_cast<int>(SendMessage(LVM_GETSELECTIONMARK, 0, 0));
}

int CListCtrl::SetSelectionMark(int index) {
    return static_cast<int>(SendMessage(LVM_SETSELECTIONMARK, 0, index));
}

int CListCtrl::FindItem(LVFINDINFO* info, int start) const {
    return static_cast<int>(SendMessage(LVM_FINDITEM, static_cast<WPARAM>(start), Ptr(info)));
}

BOOL CListCtrl::SortItems(PFNLVCOMPARE compare, DWORD_PTR data) {
    // The caller's data goes in wParam and the function in lParam. By the Win32 contract the
    // function is given the lParam values of two items, not their indexes, so items need their
    // data set before sorting.
    return static_cast<BOOL>(SendMessage(LVM_SORTITEMS, data, reinterpret_cast<LPARAM>(compare)));
}

int CListCtrl::InsertColumn(int index, const LVCOLUMN* column) {
    return static_cast<int>(SendMessage(LVM_INSERTCOLUMN, static_cast<WPARAM>(index), Ptr(column)));
}

int CListCtrl::InsertColumn(int index, LPCSTR heading, int format, int width, int subItem) {
    LVCOLUMN column{};
    // Width and sub-item join the mask only when given; -1 leaves them out, so the control picks
    // its own value instead of reading a zero as a request.
    column.mask = LVCF_FMT | LVCF_TEXT;
    column.fmt = format;
    column.pszText = const_cast<LPSTR>(heading);
    if (width != -1) {
        column.mask |= LVCF_WIDTH;
        column.cx = width;
    }
    if (subItem != -1) {
        column.mask |= LVCF_SUBITEM;
        column.iSubItem = subItem;
    }
    return InsertColumn(index, &column);
}

BOOL CListCtrl::DeleteColumn(int index) {
    return static_cast<BOOL>(SendMessage(LVM_DELETECOLUMN, static_cast<WPARAM>(index), 0));
}

BOOL CListCtrl::GetColumn(int index, LVCOLUMN* column) const {
    return static_cast<BOOL>(SendMessage(LVM_GETCOLUMN, static_cast<WPARAM>(index), Ptr(column)));
}

BOOL CListCtrl::SetColumn(int index, const LVCOLUMN* column) {
    return static_cast<BOOL>(SendMessage(LVM_SETCOLUMN, static_cast<WPARAM>(index), Ptr(column)));
}

int CListCtrl::GetColumnWidth(int index) const {
    return static_cast<int>(SendMessage(LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(index), 0));
}

BOOL CListCtrl::SetColumnWidth(int index, int cx) {
    // Only the low 16 bits of cx are sent: 120 goes as 0x00000078 and -1 as 0x0000FFFF.
    return static_cast<BOOL>(SendMessage(LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(index), MAKELPARAM(cx, 0)));
}

CHeaderCtrl* CListCtrl::GetHeaderCtrl() const {
    auto header = reinterpret_cast<HWND>(SendMessage(LVM_GETHEADER, 0, 0));
    if (!header) return nullptr;
    // An object attached to the header wins, so its overrides and state are the ones the caller
    // reaches. The cast gives null for a window object of another class, which then falls through
    // to the shared view.
    if (auto* own = dynamic_cast<CHeaderCtrl*>(CWnd::FromHandlePermanent(header))) return own;
    // The handle is set directly, without Attach, so the view takes no ownership. It is refreshed
    // on each call because the header window may differ from last time.
    m_headerView.m_hWnd = header;
    return &m_headerView;
}

CImageList* CListCtrl::SetImageList(CImageList* list, int kind) {
    // kind indexes m_lists, so it is checked before anything is sent.
    if (kind < 0 || kind > 2) return nullptr;
    HIMAGELIST old = reinterpret_cast<HIMAGELIST>(
        SendMessage(LVM_SETIMAGELIST, static_cast<WPARAM>(kind), reinterpret_cast<LPARAM>(list ? list->GetSafeHandle() : nullptr)));
    // The control returns a bare handle. The remembered object is the answer only if it still
    // holds that handle; a list set by a direct message gives null here.
    CImageList* previous = m_lists[kind] && m_lists[kind]->GetSafeHandle() == old && old ? m_lists[kind] : nullptr;
    m_lists[kind] = list;
    return previous;
}

CImageList* CListCtrl::GetImageList(int kind) const {
    if (kind < 0 || kind > 2) return nullptr;
    auto current = reinterpret_cast<HIMAGELIST>(SendMessage(LVM_GETIMAGELIST, static_cast<WPARAM>(kind), 0));
    // Reports null when the control's list was changed behind this object's back, rather than
    // naming a CImageList that is no longer in use.
    return current && m_lists[kind] && m_lists[kind]->GetSafeHandle() == current ? m_lists[kind] : nullptr;
}

COLORREF CListCtrl::GetBkColor() const {
    return static_cast<COLORREF>(SendMessage(LVM_GETBKCOLOR, 0, 0));
}

BOOL CListCtrl::SetBkColor(COLORREF colour) {
    return static_cast<BOOL>(SendMessage(LVM_SETBKCOLOR, 0, static_cast<LPARAM>(colour)));
}

COLORREF CListCtrl::GetTextColor() const {
    return static_cast<COLORREF>(SendMessage(LVM_GETTEXTCOLOR, 0, 0));
}

BOOL CListCtrl::SetTextColor(COLORREF colour) {
    return static_cast<BOOL>(SendMessage(LVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(colour)));
}

COLORREF CListCtrl::GetTextBkColor() const {
    return static_cast<COLORREF>(SendMessage(LVM_GETTEXTBKCOLOR, 0, 0));
}

BOOL CListCtrl::SetTextBkColor(COLORREF colour) {
    return static_cast<BOOL>(SendMessage(LVM_SETTEXTBKCOLOR, 0, static_cast<LPARAM>(colour)));
}

DWORD CListCtrl::GetExtendedStyle() const {
    return static_cast<DWORD>(SendMessage(LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0));
}

DWORD CListCtrl::SetExtendedStyle(DWORD exStyle) {
    return static_cast<DWORD>(SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(exStyle)));
}

BOOL CListCtrl::GetItemRect(int index, RECT* rect, UINT code) const {
    if (!rect) return FALSE;
    // The message reads which part of the item is wanted from left, then writes the rectangle over
    // it.
    rect->left = static_cast<LONG>(code);
    return static_cast<BOOL>(SendMessage(LVM_GETITEMRECT, static_cast<WPARAM>(index), Ptr(rect)));
}

BOOL CListCtrl::GetSubItemRect(int index, int subItem, int area, CRect& rect) const {
    // Two inputs travel inside the output rectangle: the column in top and the wanted area in
    // left. What the caller had there is lost even before the message is sent.
    rect.top = subItem;
    rect.left = area;
    return static_cast<BOOL>(SendMessage(LVM_GETSUBITEMRECT, static_cast<WPARAM>(index), Ptr(static_cast<RECT*>(&rect))));
}

int CListCtrl::HitTest(LVHITTESTINFO* info) const {
    return static_cast<int>(SendMessage(LVM_HITTEST, 0, Ptr(info)));
}

int CListCtrl::HitTest(CPoint point, UINT* flags) const {
    LVHITTESTINFO info{};
    info.pt = point;
    int item = HitTest(&info);
    // flags is optional; the index is returned either way.
    if (flags) *flags = info.flags;
    return item;
}

int CListCtrl::SubItemHitTest(LVHITTESTINFO* info) {
    return static_cast<int>(SendMessage(LVM_SUBITEMHITTEST, 0, Ptr(info)));
}

BOOL CListCtrl::EnsureVisible(int index, BOOL partialOk) {
    return static_cast<BOOL>(SendMessage(LVM_ENSUREVISIBLE, static_cast<WPARAM>(index), partialOk));
}

int CListCtrl::GetTopIndex() const {
    return static_cast<int>(SendMessage(LVM_GETTOPINDEX, 0, 0));
}

int CListCtrl::GetCountPerPage() const {
    return static_cast<int>(SendMessage(LVM_GETCOUNTPERPAGE, 0, 0));
}

BOOL CListCtrl::Scroll(CSize size) {
    // The horizontal amount goes in wParam and the vertical one in lParam; negative amounts keep
    // their sign through the widening cast.
    return static_cast<BOOL>(SendMessage(LVM_SCROLL, static_cast<WPARAM>(size.cx), size.cy));
}

BOOL CListCtrl::RedrawItems(int first, int last) {
    return static_cast<BOOL>(SendMessage(LVM_REDRAWITEMS, static_cast<WPARAM>(first), last));
}

BOOL CListCtrl::Update(int index) {
    return static_cast<BOOL>(SendMessage(LVM_UPDATE, static_cast<WPARAM>(index), 0));
}

int CListCtrl::GetStringWidth(LPCSTR text) const {
    return static_cast<int>(SendMessage(LVM_GETSTRINGWIDTH, 0, Ptr(text)));
}

void CListCtrl::SetItemCount(int count) {
    SendMessage(LVM_SETITEMCOUNT, static_cast<WPARAM>(count), 0);
}
