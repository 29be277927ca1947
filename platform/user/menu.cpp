// Menu objects and their items, the window's menu and the system menu.
#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "platform/base/gbk.h"
#include "platform/user/menu_internal.h"

using platform_detail::MenuItemView;

namespace {

using Item = MenuItemView;

// Keeps menus in one process-wide registry and implements the menu calls on top of it. A menu is
// known outside by a handle, and an item refers to its submenu by handle too, so the tree is
// followed by a registry lookup at each level. Public functions take the registry lock and then
// work through helpers ending in Locked, which expect it to be held; the lock isn't recursive, so
// no public function here may be called while holding it. Items are found by position in one menu
// or by command id through the whole tree, in which case the owner can be a submenu. Two maps tie
// windows to their menu and system menu, and destroying a menu clears its entries there.
struct Menu {
    HMENU handle = nullptr;
    bool popup = false;
    std::vector<Item> items;
    HWND window = nullptr;  // the window it is set on
};

// Menus live apart from windows: any thread may use one. Nothing outside this file is called with the
// lock held.
struct MenuRegistry {
    std::mutex lock;
    // Keyed by the handle's value. The map holds pointers, so a Menu stays at its address when the
    // map grows, and a Menu* holds until its entry is erased.
    std::unordered_map<uintptr_t, std::unique_ptr<Menu>> menus;
    // Counts the handles given out and only goes up, so a destroyed menu's handle isn't given to a
    // new one.
    uintptr_t next = 0;
    std::unordered_map<HWND, HMENU> windowMenus;
    std::unordered_map<HWND, HMENU> systemMenus;
};

// Allocated once and never freed, so it can still be used while static objects are being destroyed
// at exit.
MenuRegistry& R() {
    static MenuRegistry* registry = new MenuRegistry;
    return *registry;
}

// Apart from window handles (1 << 32 and up by 16) and remote ones (below 1 << 31). A popup item's id
// is its submenu's handle cut to 32 bits: that part stays above every 16-bit command id.
constexpr uintptr_t kMenuHandleBase = (uintptr_t{0x3} << 32) | 0x40000000;
// Deeper trees than this are taken for a loop made by hand.
constexpr int kMaxDepth = 64;

// Returns null for a null, unknown or destroyed handle, which is how the functions here detect a
// bad menu.
Menu* FindLocked(HMENU handle) {
    auto it = R().menus.find(reinterpret_cast<uintptr_t>(handle));
    return it == R().menus.end() ? nullptr : it->second.get();
}

HMENU NewMenuLocked(bool popup) {
    auto menu = std::make_unique<Menu>();
    // Handles are 16 apart; the first is 0x340000010.
    menu->handle = reinterpret_cast<HMENU>(kMenuHandleBase + 16 * ++R().next);
    menu->popup = popup;
    HMENU handle = menu->handle;
    R().menus[reinterpret_cast<uintptr_t>(handle)] = std::move(menu);
    return handle;
}

// Depth first, a submenu before its popup item's own id.
bool FindByCommandLocked(Menu* menu, UINT id, Menu** owner, size_t* index, int depth) {
    if (!menu || depth > kMaxDepth) return false;
    for (size_t i = 0; i < menu->items.size(); ++i) {
        Item& item = menu->items[i];
        if (item.submenu && FindByCommandLocked(FindLocked(item.submenu), id, owner, index, depth + 1)) return true;
        // Plain separators keep id 0, so without this test a search for id 0 could stop at one.
        if (item.id == id && !item.Separator()) {
            *owner = menu;
            *index = i;
            return true;
        }
    }
    return false;
}

// By position only the given menu is looked at; by command the submenus are searched as well.
// Callers must therefore change *owner and not the menu they asked for.
bool LocateLocked(HMENU handle, UINT item, UINT flags, Menu** owner, size_t* index) {
    Menu* menu = FindLocked(handle);
    if (!menu) return false;
    if (flags & MF_BYPOSITION) {
        if (item >= menu->items.size()) return false;
        *owner = menu;
        *index = item;
        return true;
    }
    return FindByCommandLocked(menu, item, owner, index, 0);
}

// The pointer leads into the owner's item vector: it holds only under the lock and until items are
// inserted or removed.
Item* ItemLocked(HMENU handle, UINT item, UINT flags) {
    Menu* owner = nullptr;
    size_t index = 0;
    return LocateLocked(handle, item, flags, &owner, &index) ? &owner->items[index] : nullptr;
}

// Tells whether target is from itself or lies somewhere below it. Because equal handles count, a
// menu can't become its own submenu either.
bool ReachesLocked(HMENU from, HMENU target, int depth) {
    if (from == target) return true;
    Menu* menu = FindLocked(from);
    if (!menu || depth > kMaxDepth) return false;
    for (const Item& item : menu->items)
        if (item.submenu && ReachesLocked(item.submenu, target, depth + 1)) return true;
    return false;
}

// The item the MF_* flags and arguments of AppendMenu / InsertMenu / ModifyMenu describe.
bool MakeItemLocked(HMENU menu, UINT flags, UINT_PTR idNewItem, LPCSTR newItem, Item* out) {
    Item item;
    // One flags word carries both kinds of bits; they are split because type and state are read
    // and changed separately later.
    item.type = flags & (MF_BITMAP | MF_OWNERDRAW | MF_SEPARATOR | MF_MENUBARBREAK | MF_MENUBREAK | MF_RIGHTJUSTIFY);
    item.state = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
    if (flags & MF_POPUP) {
        auto submenu = reinterpret_cast<HMENU>(idNewItem);
        // A submenu that holds its parent would make the tree a loop.
        if (!FindLocked(submenu) || ReachesLocked(submenu, menu, 0)) return false;
        item.submenu = submenu;
        // The cast keeps the low 32 bits: submenu 0x340000010 gives the id 0x40000010.
        item.id = static_cast<UINT>(idNewItem);
    } else if (!(flags & MF_SEPARATOR)) {
        item.id = static_cast<UINT>(idNewItem);
    }
    // The pointer argument means different things by kind: owner data, a bitmap handle or text.
    // The order of these tests decides which when several flags are set, and a separator comes
    // first.
    if (flags & MF_SEPARATOR) {
        // An owner-drawn separator keeps its data: its owner measures and draws it.
        item.type &= MF_SEPARATOR | MF_MENUBARBREAK | MF_MENUBREAK | MF_OWNERDRAW;
        if (flags & MF_OWNERDRAW) item.data = reinterpret_cast<ULONG_PTR>(newItem);
    } else if (flags & MF_OWNERDRAW) {
        item.data = reinterpret_cast<ULONG_PTR>(newItem);
    } else if (flags & MF_BITMAP) {
        // Here the argument is a bitmap handle passed in place of a string, so it must not be read
        // as text.
        item.bitmap = reinterpret_cast<HBITMAP>(const_cast<char*>(newItem));
    } else if (newItem) {
        item.text = newItem;
    }
    *out = std::move(item);
    return true;
}

// Takes the menus of a destroyed tree out of the registry (their owners no longer exist).
void CollectTreeLocked(HMENU handle, std::vector<HMENU>* all, int depth) {
    Menu* menu = FindLocked(handle);
    if (!menu || depth > kMaxDepth) return;
    if (std::find(all->begin(), all->end(), handle) != all->end()) return;
    all->push_back(handle);
    for (const Item& item : menu->items)
        if (item.submenu) CollectTreeLocked(item.submenu, all, depth + 1);
}

// The handles are collected before anything is erased, because the way down to a submenu is stored
// in its parent's items. Items in surviving menus that name a destroyed one are left alone, and
// looking up their handle then finds nothing.
void DestroyTreeLocked(HMENU handle) {
    std::vector<HMENU> all;
    CollectTreeLocked(handle, &all, 0);
    MenuRegistry& r = R();
    for (HMENU h : all) {
        Menu* menu = FindLocked(h);
        if (menu->window) {
            auto it = r.windowMenus.find(menu->window);
            // The entry goes only if it still names this menu.
            if (it != r.windowMenus.end() && it->second == h) r.windowMenus.erase(it);
        }
        for (auto it = r.systemMenus.begin(); it != r.systemMenus.end(); ++it) {
            if (it->second == h) {
                // Erasing invalidates the iterator, so the loop has to end here.
                r.systemMenus.erase(it);
                break;
            }
        }
        r.menus.erase(reinterpret_cast<uintptr_t>(h));
    }
}

// For a popup the submenu's item count goes in the second byte: a greyed popup with 3 items gives
// 0x300 | 0x01 | MF_POPUP = 0x311. The count is capped at 255 so that it can't spill past that
// byte. A submenu that is already destroyed counts as empty.
UINT StateOf(const Item& item) {
    UINT bits = item.type | item.state;
    bits &= ~MFT_RADIOCHECK;
    if (item.submenu) {
        Menu* sub = FindLocked(item.submenu);
        size_t count = sub ? std::min<size_t>(sub->items.size(), 0xFF) : 0;
        return static_cast<UINT>(count << 8) | (bits & 0xFF) | MF_POPUP;
    }
    return bits;
}

void CopyText(const std::string& text, LPSTR buffer, size_t size) {
    if (!buffer || size == 0) return;
    GbkCopyTruncated(buffer, size, text.c_str());
}

// Changes only the fields named in fMask. The submenu is checked first, so a refusal leaves the
// item untouched. A null submenu detaches the old one without destroying it, unlike ModifyMenu.
bool ApplyInfoLocked(HMENU menu, Item& item, LPCMENUITEMINFO info) {
    if (info->fMask & MIIM_SUBMENU) {
        if (info->hSubMenu && (!FindLocked(info->hSubMenu) || ReachesLocked(info->hSubMenu, menu, 0))) return false;
        item.submenu = info->hSubMenu;
    }
    if (info->fMask & (MIIM_FTYPE | MIIM_TYPE)) {
        item.type = info->fType;
        if (info->fMask & MIIM_TYPE) {
            if (info->fType & MFT_BITMAP)
                item.bitmap = reinterpret_cast<HBITMAP>(info->dwTypeData);
            else if (!(info->fType & (MFT_SEPARATOR | MFT_OWNERDRAW)))
                item.text = info->dwTypeData ? info->dwTypeData : "";
        }
    }
    if (info->fMask & MIIM_STATE) item.state = info->fState & (MFS_GRAYED | MFS_CHECKED | MFS_HILITE | MFS_DEFAULT);
    if (info->fMask & MIIM_ID) item.id = info->wID;
    if (info->fMask & MIIM_CHECKMARKS) {
        item.checkedBitmap = info->hbmpChecked;
        item.uncheckedBitmap = info->hbmpUnchecked;
    }
    if (info->fMask & MIIM_DATA) item.data = info->dwItemData;
    // Runs after the type block, so with MIIM_STRING the text is set whatever the type.
    if (info->fMask & MIIM_STRING) item.text = info->dwTypeData ? info->dwTypeData : "";
    if (info->fMask & MIIM_BITMAP) item.bitmap = info->hbmpItem;
    // Any change may alter the item's size, so a size kept by StoreMeasuredSize no longer counts.
    item.measured = false;
    return true;
}

// The system menu's items: texts, command ids.
struct SystemItem {
    LPCSTR text;
    UINT id;
};
// The entry with null text becomes the separator when GetSystemMenu builds the menu.
const SystemItem kSystemItems[] = {
    {"还原(&R)", SC_RESTORE}, {"移动(&M)", SC_MOVE}, {"大小(&S)", SC_SIZE}, {"最小化(&N)", SC_MINIMIZE},
    {"最大化(&X)", SC_MAXIMIZE}, {nullptr, 0}, {"关闭(&C)\tAlt+F4", SC_CLOSE},
};

}  // namespace

// ---- Objects

HMENU CreateMenu() {
    std::lock_guard<std::mutex> guard(R().lock);
    return NewMenuLocked(false);
}

HMENU CreatePopupMenu() {
    std::lock_guard<std::mutex> guard(R().lock);
    return NewMenuLocked(true);
}

// Takes the submenus with it and drops the link to any window that used one of these menus.
BOOL DestroyMenu(HMENU menu) {
    std::lock_guard<std::mutex> guard(R().lock);
    if (!FindLocked(menu)) return FALSE;
    DestroyTreeLocked(menu);
    return TRUE;
}

BOOL IsMenu(HMENU menu) {
    std::lock_guard<std::mutex> guard(R().lock);
    return FindLocked(menu) ? TRUE : FALSE;
}

// ---- Items

BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR idNewItem, LPCSTR newItem) {
    // Position -1 is the largest UINT and so past any item, which InsertMenu treats as the end. No
    // lock is taken here because InsertMenu takes it.
    return InsertMenu(menu, static_cast<UINT>(-1), flags | MF_BYPOSITION, idNewItem, newItem);
}

BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idNewItem, LPCSTR newItem) {
    std::lock_guard<std::mutex> guard(R().lock);
    Menu* target = FindLocked(menu);
    if (!target) return FALSE;
    // The end is the default place, kept when a position is too large. An unknown command id fails
    // instead.
    size_t index = target->items.size();
    if (flags & MF_BYPOSITION) {
        if (position < target->items.size()) index = position;
    } else if (!FindByCommandLocked(target, position, &target, &index, 0)) {
        return FALSE;
    }
    Item item;
    // Uses the handle of the menu that really receives the item, so the loop check covers the
    // right parent.
    if (!MakeItemLocked(target->handle, flags, idNewItem, newItem, &item)) return FALSE;
    target->items.insert(target->items.begin() + static_cast<std::ptrdiff_t>(index), std::move(item));
    return TRUE;
}

// The new flags replace type and state completely: a check mark is lost unless MF_CHECKED is
// passed again. If the new item is refused, the old one stays.
BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idNewItem, LPCSTR newItem) {
    std::lock_guard<std::mutex> guard(R().lock);
    Menu* owner = nullptr;
    size_t index = 0;
    if (!LocateLocked(menu, position, flags, &owner, &index)) return FALSE;
    Item item;
    if (!MakeItemLocked(owner->handle, flags, idNewItem, newItem, &item)) return FALSE;
    Item& old = owner->items[index];
    // The check bitmaps stay with the item.
    item.checkedBitmap = old.checkedBitmap;
    item.uncheckedBitmap = old.uncheckedBitmap;
    // Passing the same submenu again keeps it; only one that is replaced or no longer used is
    // destroyed, after the item has let go of it.
    HMENU dropped = old.submenu != item.submenu ? old.submenu : nullptr;
    old = std::move(item);
    if (dropped) DestroyTreeLocked(dropped);
    return TRUE;
}

// Leaves a submenu alive and its handle usable, so it can be attached elsewhere; DeleteMenu
// destroys it.
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) {
    std::lock_guard<std::mutex> guard(R().lock);
    Menu* owner = nullptr;
    size_t index = 0;
    if (!LocateLocked(menu, position, flags, &owner, &index)) return FALSE;
    owner->items.erase(owner->items.begin() + static_cast<std::ptrdiff_t>(index));
    return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
    std::lock_guard<std::mutex> guard(R().lock);
    Menu* owner = nullptr;
    size_t index = 0;
    if (!LocateLocked(menu, position, flags, &owner, &index)) return FALSE;
    // Read before the erase, which destroys the item holding the handle.
    HMENU submenu = owner->items[index].submenu;
    owner->items.erase(owner->items.begin() + static_cast<std::ptrdiff_t>(index));
    if (submenu) DestroyTreeLocked(submenu);
    return TRUE;
}

// Returns the earlier MF_CHECKED bit, or -1 when there is no such item, so 0 means it was found
// unchecked.
DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags) {
    std::lock_guard<std::mutex> guard(R().lock);
    Item* entry = ItemLocked(menu, item, flags);
    if (!entry) return static_cast<DWORD>(-1);
    DWORD previous = entry->state & MF_CHECKED;
    entry->state = (entry->state & ~MF_CHECKED) | (flags & MF_CHECKED);
    return previous;
}

BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags) {
    std::lock_guard<std::mutex> guard(R().lock);
    Menu* owner = nullptr;
    size_t firstIndex = 0, lastIndex = 0;
    if (!LocateLocked(menu, first, flags, &owner, &firstIndex)) return FALSE;
    Menu* lastOwner = nullptr;
    // Both ends must be in the same menu, as the indices between them are walked in one item
    // vector.
    if (!LocateLocked(menu, last, flags, &lastOwner, &lastIndex) || lastOwner != owner) return FALSE;
    // The ends may come in either order; the loop below needs them ascending.
    if (firstIndex > lastIndex) std::swap(firstIndex, lastIndex);
    bool found = false;
    for (size_t i = firstIndex; i <= lastIndex; ++i) {
        Item& entry = owner->items[i];
        // check is compared the same way first and last were given: as an index by position, as an
        // id by command. With ids 101 to 103 and check 102, only 102 ends up checked.
        bool on = (flags & MF_BYPOSITION) ? i == check : entry.id == check;
        if (on) {
            entry.state |= MF_CHECKED;
            entry.type |= MFT_RADIOCHECK;
            found = true;
        } else {
            // Only the check is cleared; the radio type of an item chosen earlier stays.
            entry.state &= ~MF_CHECKED;
        }
    }
    return found ? TRUE : FALSE;
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags) {
    std::lock_guard<std::mutex> guard(R().lock);
    Item* entry = ItemLocked(menu, item, flags);
    if (!entry) return -1;
    UINT previous = entry->state & (MF_GRAYED | MF_DISABLED);
    // MF_ENABLED is 0, so passing it clears both bits.
    entry->state = (entry->state & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    return static_cast<BOOL>(previous);
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
    std::lock_guard<std::mutex> guard(R().lock);
    Item* entry = ItemLocked(menu, item, flags);
    return entry ? StateOf(*entry) : static_cast<UINT>(-1);
}

int GetMenuItemCount(HMENU menu) {
    std::lock_guard<std::mutex> guard(R().lock);
    Menu* m = FindLocked(menu);
    return m ? static_cast<int>(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
    std::lock_guard<std::mutex> guard(R().lock);
    Menu* m = FindLocked(menu);
    if (!m || position < 0 || static_cast<size_t>(position) >= m->items.size()) return static_cast<UINT>(-1);
    const Item& item = m->items[static_cast<size_t>(position)];
    // An item with a submenu reports -1 and not the id cut from its handle, the same value as for
    // a bad position.
    return item.submenu ? static_cast<UINT>(-1) : item.id;
}

HMENU GetSubMenu(HMENU menu, int position) {
    std::lock_guard<std::mutex> guard(R().lock);
    Menu* m = FindLocked(menu);
    if (!m || position < 0 || static_cast<size_t>(position) >= m->items.size()) return nullptr;
    return m->items[static_cast<size_t>(position)].submenu;
}

int GetMenuString(HMENU menu, UINT item, LPSTR text, int maxCount, UINT flags) {
    std::lock_guard<std::mutex> guard(R().lock);
    Item* entry = ItemLocked(menu, item, flags);
    if (!entry) return 0;
    // Without a buffer the full length is returned, not counting the terminator, so a caller can
    // size one.
    if (!text) return static_cast<int>(entry->text.size());
    if (maxCount <= 0) return 0;
    CopyText(entry->text, text, static_cast<size_t>(maxCount));
    // Counts what was really copied, which is less than the text when the buffer is short.
    return static_cast<int>(strlen(text));
}

BOOL GetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, LPMENUITEMINFO info) {
    if (!info) return FALSE;
    std::lock_guard<std::mutex> guard(R().lock);
    Item* entry = ItemLocked(menu, item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND);
    if (!entry) return FALSE;
    UINT mask = info->fMask;
    if (mask & (MIIM_FTYPE | MIIM_TYPE)) info->fType = entry->type;
    if (mask & MIIM_STATE) info->fState = entry->state;
    if (mask & MIIM_ID) info->wID = entry->id;
    if (mask & MIIM_SUBMENU) info->hSubMenu = entry->submenu;
    if (mask & MIIM_CHECKMARKS) {
        info->hbmpChecked = entry->checkedBitmap;
        info->hbmpUnchecked = entry->uncheckedBitmap;
    }
    if (mask & MIIM_DATA) info->dwItemData = entry->data;
    if (mask & MIIM_BITMAP) info->hbmpItem = entry->bitmap;
    bool wantsText = (mask & MIIM_STRING) ||
                     ((mask & MIIM_TYPE) && !(entry->type & (MFT_BITMAP | MFT_SEPARATOR | MFT_OWNERDRAW)));
    if ((mask & MIIM_TYPE) && (entry->type & MFT_BITMAP))
        info->dwTypeData = reinterpret_cast<LPSTR>(entry->bitmap);
    if (wantsText) {
        if (info->dwTypeData && info->cch > 0) {
            CopyText(entry->text, info->dwTypeData, static_cast<size_t>(info->cch) + 1);
            info->cch = static_cast<UINT>(strlen(info->dwTypeData));
        } else {
            // Without a buffer, or with cch 0, only the text's length is reported.
            info->cch = static_cast<UINT>(entry->text.size());
        }
    }
    return TRUE;
}

BOOL SetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFO info) {
    if (!info) return FALSE;
    std::lock_guard<std::mutex> guard(R().lock);
    Menu* owner = nullptr;
    size_t index = 0;
    if (!LocateLocked(menu, item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND, &owner, &index)) return FALSE;
    // The changes are made on a copy, so a refused submenu leaves the stored item whole.
    Item copy = owner->items[index];
    if (!ApplyInfoLocked(owner->handle, copy, info)) return FALSE;
    owner->items[index] = std::move(copy);
    return TRUE;
}

// Places the item by InsertMenu's rules: too large a position appends, an unknown id fails, and a
// match in a submenu inserts there.
BOOL InsertMenuItem(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFO info) {
    if (!info) return FALSE;
    std::lock_guard<std::mutex> guard(R().lock);
    Menu* target = FindLocked(menu);
    if (!target) return FALSE;
    size_t index = target->items.size();
    if (byPosition) {
        if (item < target->items.size()) index = item;
    } else if (!FindByCommandLocked(target, item, &target, &index, 0)) {
        return FALSE;
    }
    Item entry;
    if (!ApplyInfoLocked(target->handle, entry, info)) return FALSE;
    target->items.insert(target->items.begin() + static_cast<std::ptrdiff_t>(index), std::move(entry));
    return TRUE;
}

BOOL SetMenuItemBitmaps(HMENU menu, UINT position, UINT flags, HBITMAP unchecked, HBITMAP checked) {
    std::lock_guard<std::mutex> guard(R().lock);
    Item* entry = ItemLocked(menu, position, flags);
    if (!entry) return FALSE;
    entry->uncheckedBitmap = unchecked;
    entry->checkedBitmap = checked;
    return TRUE;
}

// Item -1 clears the default. An id is looked for in this menu only, not in its submenus, and a
// failed lookup returns before the old default is cleared.
BOOL SetMenuDefaultItem(HMENU menu, UINT item, UINT byPosition) {
    std::lock_guard<std::mutex> guard(R().lock);
    Menu* m = FindLocked(menu);
    if (!m) return FALSE;
    Item* chosen = nullptr;
    if (item != static_cast<UINT>(-1)) {
        if (byPosition) {
            if (item >= m->items.size()) return FALSE;
            chosen = &m->items[item];
        } else {
            for (Item& entry : m->items)
                if (entry.id == item && !entry.Separator()) {
                    chosen = &entry;
                    break;
                }
            if (!chosen) return FALSE;
        }
    }
    // Cleared everywhere first, so at most one item has the default bit after this call.
    for (Item& entry : m->items) entry.state &= ~MFS_DEFAULT;
    if (chosen) chosen->state |= MFS_DEFAULT;
    return TRUE;
}

UINT GetMenuDefaultItem(HMENU menu, UINT byPosition, UINT) {
    std::lock_guard<std::mutex> guard(R().lock);
    Menu* m = FindLocked(menu);
    if (!m) return static_cast<UINT>(-1);
    for (size_t i = 0; i < m->items.size(); ++i)
        if (m->items[i].state & MFS_DEFAULT) return byPosition ? static_cast<UINT>(i) : m->items[i].id;
    return static_cast<UINT>(-1);
}

// ---- A window's menus

BOOL SetMenu(HWND window, HMENU menu) {
    // Child windows are refused. The window functions are called before the lock is taken.
    if (!IsWindow(window) || (GetWindowLongPtr(window, GWL_STYLE) & WS_CHILD)) return FALSE;
    std::lock_guard<std::mutex> guard(R().lock);
    MenuRegistry& r = R();
    Menu* m = nullptr;
    if (menu && !(m = FindLocked(menu))) return FALSE;
    auto it = r.windowMenus.find(window);
    if (it != r.windowMenus.end()) {
        // The old menu is unlinked but not destroyed, and its handle stays usable. Doing this
        // first also covers setting the same menu again, since its window is null by the time it
        // is tested below.
        if (Menu* old = FindLocked(it->second)) old->window = nullptr;
        r.windowMenus.erase(it);
    }
    if (m) {
        // One window per menu.
        if (m->window) r.windowMenus.erase(m->window);
        m->window = window;
        r.windowMenus[window] = menu;
    }
    return TRUE;
}

HMENU GetMenu(HWND window) {
    std::lock_guard<std::mutex> guard(R().lock);
    auto it = R().windowMenus.find(window);
    return it == R().windowMenus.end() ? nullptr : it->second;
}

BOOL DrawMenuBar(HWND window) {
    return IsWindow(window);
}

// The menu is built on the first request and then kept, so a program's changes to it last.
// Reverting destroys it and returns null; the next plain call builds a new one from the table.
HMENU GetSystemMenu(HWND window, BOOL revert) {
    if (!IsWindow(window)) return nullptr;
    std::lock_guard<std::mutex> guard(R().lock);
    MenuRegistry& r = R();
    auto it = r.systemMenus.find(window);
    if (revert) {
        // This also erases the window's entry from the map, so the iterator can't be used
        // afterwards.
        if (it != r.systemMenus.end()) DestroyTreeLocked(it->second);
        return nullptr;
    }
    if (it != r.systemMenus.end()) return it->second;
    HMENU handle = NewMenuLocked(true);
    Menu* menu = FindLocked(handle);
    for (const SystemItem& entry : kSystemItems) {
        Item item;
        if (entry.text) {
            item.text = entry.text;
            item.id = entry.id;
        } else {
            item.type = MFT_SEPARATOR;
        }
        menu->items.push_back(std::move(item));
    }
    r.systemMenus[window] = handle;
    return handle;
}

bool IsSystemCloseEnabled(HWND window) {
    std::lock_guard<std::mutex> guard(R().lock);
    auto it = R().systemMenus.find(window);
    // A window whose system menu was never asked for has nothing changed, so closing is enabled.
    // The same holds when the close item has been removed.
    if (it == R().systemMenus.end()) return true;
    Item* entry = ItemLocked(it->second, SC_CLOSE, MF_BYCOMMAND);
    return !entry || !entry->Greyed();
}

// ---- For the tracker

namespace platform_detail {

// Copies the items so that the caller can work on them without the lock. Submenus are copied as
// handles only and need a snapshot of their own; on failure *items is unchanged.
bool SnapshotMenu(HMENU menu, std::vector<MenuItemView>* items) {
    std::lock_guard<std::mutex> guard(R().lock);
    Menu* m = FindLocked(menu);
    if (!m) return false;
    *items = m->items;
    return true;
}

void SetMenuItemHilite(HMENU menu, int position, bool hot) {
    std::lock_guard<std::mutex> guard(R().lock);
    Menu* m = FindLocked(menu);
    // The position is checked against the live menu, which may have changed since the caller took
    // its snapshot.
    if (!m || position < 0 || static_cast<size_t>(position) >= m->items.size()) return;
    UINT& state = m->items[static_cast<size_t>(position)].state;
    state = hot ? (state | MFS_HILITE) : (state & ~MFS_HILITE);
}

// Keeps an item's measured size with the stored item, so later snapshots carry it; ApplyInfoLocked
// marks it as not measured again.
void StoreMeasuredSize(HMENU menu, int position, SIZE size) {
    std::lock_guard<std::mutex> guard(R().lock);
    Menu* m = FindLocked(menu);
    if (!m || position < 0 || static_cast<size_t>(position) >= m->items.size()) return;
    Item& item = m->items[static_cast<size_t>(position)];
    item.measured = true;
    item.ownerSize = size;
}

void MenusWindowDestroyed(HWND window) {
    std::lock_guard<std::mutex> guard(R().lock);
    MenuRegistry& r = R();
    auto it = r.windowMenus.find(window);
    if (it != r.windowMenus.end()) DestroyTreeLocked(it->second);
    // Looked up only after the first tree is destroyed, because that call can erase entries from
    // this map too.
    auto sys = r.systemMenus.find(window);
    if (sys != r.systemMenus.end()) DestroyTreeLocked(sys->second);
}

}  // namespace platform_detail
