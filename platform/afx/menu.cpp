/*
 * Wraps menu handles in CMenu objects and routes owner-drawn items to them. Attach and Detach tie
 * an object to its handle in a shared map, and the create and load methods go through Attach, so
 * FromHandlePermanent can later find the object. The drawing and measuring entry points use that
 * map to reach the virtual DrawItem and MeasureItem. As a measure request names no menu,
 * TrackPopupMenuEx records per thread which menu is open, and for which window, while it runs.
 */
#include "platform/afx/menu.h"

#include "platform/afx/dc.h"
#include "platform/afx/handle_map.h"
#include "platform/afx/wnd.h"

IMPLEMENT_DYNAMIC(CMenu, CObject)

namespace {

// The map is allocated once and never freed, so a static CMenu destroyed at program exit can still
// take itself out of it.
afx_detail::HandleMap<HMENU, CMenu>& MenuMap() {
    static auto* map = new afx_detail::HandleMap<HMENU, CMenu>(
        [](HMENU menu) {
            // This function makes the temporary object for a handle that has none. The second one
            // clears its handle again, because ~CMenu destroys whatever menu the object still
            // holds and a temporary does not own its menu.
            auto* object = new CMenu;
            object->m_hMenu = menu;
            return object;
        },
        [](CMenu* o) { o->m_hMenu = nullptr; });
    return *map;
}

// The menu this thread's CMenu::TrackPopupMenu shows, and its window, for WM_MEASUREITEM, which does
// not say which menu it is about.
thread_local HMENU t_trackingMenu = nullptr;
thread_local HWND t_trackingWindow = nullptr;

// With MF_BITMAP the platform reads the text argument as a bitmap handle, hence the cast to a
// string pointer.
LPCSTR BitmapItem(const CBitmap* bitmap) {
    return reinterpret_cast<LPCSTR>(bitmap ? bitmap->GetSafeHandle() : nullptr);
}

HBITMAP BitmapOf(const CBitmap* bitmap) {
    return static_cast<HBITMAP>(bitmap ? bitmap->GetSafeHandle() : nullptr);
}

// The menu of the tree holding an item with that id (and, when one matches, that item data), depth
// first as the items are; owner-drawn separators have id 0.
HMENU FindItemMenu(HMENU menu, UINT id, ULONG_PTR data, bool matchData, int depth) {
    int count = ::GetMenuItemCount(menu);
    // A negative count means an invalid menu. The depth limit stops the recursion if menus are
    // nested in a circle.
    if (count < 0 || depth > 32) return nullptr;
    for (int i = 0; i < count; ++i) {
        // An item that opens a submenu is only descended into; its own id is not compared.
        if (HMENU sub = ::GetSubMenu(menu, i)) {
            if (HMENU found = FindItemMenu(sub, id, data, matchData, depth + 1)) return found;
            continue;
        }
        MENUITEMINFO info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_ID | MIIM_DATA;
        // TRUE asks by position, as ids may repeat within a menu; an item that cannot be read is
        // passed over.
        if (!::GetMenuItemInfo(menu, static_cast<UINT>(i), TRUE, &info) || info.wID != id) continue;
        if (!matchData || info.dwItemData == data) return menu;
    }
    return nullptr;
}

}  // namespace

CMenu::~CMenu() {
    // The object owns its menu. Call Detach first if the handle has to outlive it.
    DestroyMenu();
}

CMenu* CMenu::FromHandle(HMENU menu) {
    return MenuMap().FromHandle(menu);
}

CMenu* CMenu::FromHandlePermanent(HMENU menu) {
    return MenuMap().FromHandlePermanent(menu);
}

void CMenu::DeleteTempMap() {
    MenuMap().DeleteTemporaries();
}

void AfxDeleteTempMenuMap() {
    MenuMap().DeleteTemporaries();
}

BOOL CMenu::Attach(HMENU menu) {
    // One object holds one menu at a time. Refusing null also turns a failed create or load into
    // FALSE for the methods that pass their result straight in.
    if (m_hMenu || !menu) return FALSE;
    if (!MenuMap().SetPermanent(menu, this)) return FALSE;
    m_hMenu = menu;
    return TRUE;
}

HMENU CMenu::Detach() {
    HMENU menu = m_hMenu;
    // The handle is still needed to find the map entry, so the member is cleared afterwards.
    if (menu) MenuMap().RemovePermanent(menu, this);
    m_hMenu = nullptr;
    return menu;
}

BOOL CMenu::CreateMenu() {
    return Attach(::CreateMenu());
}

BOOL CMenu::CreatePopupMenu() {
    return Attach(::CreatePopupMenu());
}

BOOL CMenu::LoadMenu(LPCSTR name) {
    return Attach(::LoadMenu(::GetModuleHandle(nullptr), name));
}

BOOL CMenu::LoadMenu(UINT id) {
    // Only the low 16 bits of id are used, as resource numbers are words.
    return LoadMenu(MAKEINTRESOURCE(static_cast<WORD>(id)));
}

BOOL CMenu::LoadMenuIndirect(const void* menuTemplate) {
    return Attach(::LoadMenuIndirect(menuTemplate));
}

BOOL CMenu::DestroyMenu() {
    if (!m_hMenu) return FALSE;
    // Detach runs first as the argument, so the map has dropped the handle before the menu dies; a
    // new menu given the same handle value cannot find this object.
    return ::DestroyMenu(Detach());
}

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR id, LPCSTR item) {
    return ::AppendMenu(m_hMenu, flags, id, item);
}

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR id, const CBitmap* bitmap) {
    return ::AppendMenu(m_hMenu, flags | MF_BITMAP, id, BitmapItem(bitmap));
}

BOOL CMenu::InsertMenu(UINT position, UINT flags, UINT_PTR id, LPCSTR item) {
    return ::InsertMenu(m_hMenu, position, flags, id, item);
}

BOOL CMenu::InsertMenu(UINT position, UINT flags, UINT_PTR id, const CBitmap* bitmap) {
    return ::InsertMenu(m_hMenu, position, flags | MF_BITMAP, id, BitmapItem(bitmap));
}

BOOL CMenu::ModifyMenu(UINT position, UINT flags, UINT_PTR id, LPCSTR item) {
    return ::ModifyMenu(m_hMenu, position, flags, id, item);
}

BOOL CMenu::ModifyMenu(UINT position, UINT flags, UINT_PTR id, const CBitmap* bitmap) {
    return ::ModifyMenu(m_hMenu, position, flags | MF_BITMAP, id, BitmapItem(bitmap));
}

BOOL CMenu::RemoveMenu(UINT position, UINT flags) {
    return ::RemoveMenu(m_hMenu, position, flags);
}

BOOL CMenu::DeleteMenu(UINT position, UINT flags) {
    return ::DeleteMenu(m_hMenu, position, flags);
}

UINT CMenu::CheckMenuItem(UINT item, UINT check) {
    return static_cast<UINT>(::CheckMenuItem(m_hMenu, item, check));
}

BOOL CMenu::CheckMenuRadioItem(UINT first, UINT last, UINT item, UINT flags) {
    return ::CheckMenuRadioItem(m_hMenu, first, last, item, flags);
}

UINT CMenu::EnableMenuItem(UINT item, UINT flags) {
    return static_cast<UINT>(::EnableMenuItem(m_hMenu, item, flags));
}

UINT CMenu::GetMenuState(UINT item, UINT flags) const {
    return ::GetMenuState(m_hMenu, item, flags);
}

UINT CMenu::GetMenuItemCount() const {
    // The platform's -1 for a failure comes out as 0xFFFFFFFF, not as 0.
    return static_cast<UINT>(::GetMenuItemCount(m_hMenu));
}

UINT CMenu::GetMenuItemID(int position) const {
    return ::GetMenuItemID(m_hMenu, position);
}

int CMenu::GetMenuString(UINT item, LPSTR text, int maxCount, UINT flags) const {
    return ::GetMenuString(m_hMenu, item, text, maxCount, flags);
}

int CMenu::GetMenuString(UINT item, CString& text, UINT flags) const {
    // Without a buffer the call only returns the length, not counting the terminator. 0 or less
    // covers both an empty text and a failure.
    int length = ::GetMenuString(m_hMenu, item, nullptr, 0, flags);
    if (length <= 0) {
        text.Empty();
        return 0;
    }
    LPSTR buffer = text.GetBufferSetLength(length);
    // The count includes the terminator: for "Open" the length is 4 and 5 is passed, otherwise the
    // last letter would be cut.
    int copied = ::GetMenuString(m_hMenu, item, buffer, length + 1, flags);
    text.ReleaseBuffer(copied);
    return copied;
}

BOOL CMenu::GetMenuItemInfo(UINT item, LPMENUITEMINFO info, BOOL byPosition) {
    return ::GetMenuItemInfo(m_hMenu, item, byPosition, info);
}

BOOL CMenu::SetMenuItemInfo(UINT item, LPMENUITEMINFO info, BOOL byPosition) {
    return ::SetMenuItemInfo(m_hMenu, item, byPosition, info);
}

BOOL CMenu::InsertMenuItem(UINT item, LPMENUITEMINFO info, BOOL byPosition) {
    return ::InsertMenuItem(m_hMenu, item, byPosition, info);
}

BOOL CMenu::SetMenuItemBitmaps(UINT position, UINT flags, const CBitmap* unchecked, const CBitmap* checked) {
    return ::SetMenuItemBitmaps(m_hMenu, position, flags, BitmapOf(unchecked), BitmapOf(checked));
}

BOOL CMenu::SetDefaultItem(UINT item, BOOL byPosition) {
    return ::SetMenuDefaultItem(m_hMenu, item, static_cast<UINT>(byPosition));
}

UINT CMenu::GetDefaultItem(UINT flags, BOOL byPosition) {
    // The platform call takes the position switch before the flags, the reverse of this method's
    // order.
    return ::GetMenuDefaultItem(m_hMenu, static_cast<UINT>(byPosition), flags);
}

CMenu* CMenu::GetSubMenu(int position) const {
    // May be a temporary object, which DeleteTempMap frees, so the pointer should not be stored.
    return FromHandle(::GetSubMenu(m_hMenu, position));
}

BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* window, const RECT*) {
    return TrackPopupMenuEx(flags, x, y, window, nullptr);
}

BOOL CMenu::TrackPopupMenuEx(UINT flags, int x, int y, CWnd* window, LPTPMPARAMS params) {
    HWND owner = window ? window->GetSafeHwnd() : nullptr;
    // The outer values are put back afterwards, so a menu opened from a handler of another one
    // leaves the first still recorded.
    HMENU outerMenu = t_trackingMenu;
    HWND outerWindow = t_trackingWindow;
    t_trackingMenu = m_hMenu;
    t_trackingWindow = owner;
    // Returns when the menu closes. WM_MEASUREITEM arrives during this call, so both variables
    // must be set before it.
    BOOL result = ::TrackPopupMenuEx(m_hMenu, flags, x, y, owner, params);
    t_trackingMenu = outerMenu;
    t_trackingWindow = outerWindow;
    return result;
}

CMenu* CWnd::GetSystemMenu(BOOL revert) const {
    return CMenu::FromHandle(::GetSystemMenu(m_hWnd, revert));
}

CMenu* CWnd::GetMenu() const {
    return CMenu::FromHandle(::GetMenu(m_hWnd));
}

BOOL CWnd::SetMenu(CMenu* menu) {
    // A null menu takes the window's menu bar away.
    return ::SetMenu(m_hWnd, menu ? menu->m_hMenu : nullptr);
}

void CWnd::DrawMenuBar() {
    ::DrawMenuBar(m_hWnd);
}

void CMenu::DrawItem(LPDRAWITEMSTRUCT) {}

void CMenu::MeasureItem(LPMEASUREITEMSTRUCT) {}

BOOL afx_detail::MenuMeasureItem(HWND window, LPMEASUREITEMSTRUCT measureItem) {
    // The tracked menu counts only for the window it was opened for; for any other window the menu
    // bar is searched.
    HMENU root = t_trackingWindow == window ? t_trackingMenu : nullptr;
    if (!root) root = ::GetMenu(window);
    if (!root) return FALSE;
    // Id and item data together tell apart items that share an id: of two owner-drawn separators
    // with id 0, the one with the matching data decides which submenu is meant. If none matches,
    // the next line accepts the first item with the id alone.
    HMENU menu = FindItemMenu(root, measureItem->itemID, measureItem->itemData, true, 0);
    if (!menu) menu = FindItemMenu(root, measureItem->itemID, 0, false, 0);
    CMenu* object = menu ? CMenu::FromHandlePermanent(menu) : nullptr;
    // A submenu without an object of its own is measured by the tracked menu's.
    if (!object) object = CMenu::FromHandlePermanent(root);
    // FALSE says that no CMenu took the request, and measureItem is left untouched.
    if (!object) return FALSE;
    object->MeasureItem(measureItem);
    return TRUE;
}

BOOL afx_detail::MenuDrawItem(LPDRAWITEMSTRUCT drawItem) {
    // For a menu item hwndItem holds the menu's handle, so no search is needed. Only a permanent
    // object counts, and unlike measuring there is no fallback to the root menu.
    CMenu* object = CMenu::FromHandlePermanent(reinterpret_cast<HMENU>(drawItem->hwndItem));
    if (!object) return FALSE;
    object->DrawItem(drawItem);
    return TRUE;
}
