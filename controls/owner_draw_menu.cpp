// Building, loading, changing and removing the items of an owner-drawn menu; measuring and drawing
// are in owner_draw_menu_draw.cpp.
#include "controls/owner_draw_menu.h"

#include <algorithm>
#include <cstring>

#include "platform/afx/thread.h"
#include "platform/afx/wnd.h"
#include "platform/base/utf16.h"
#include "platform/gdi/image.h"
#include "platform/res/resource.h"

// Keeps a vector of heap records in step with the items of the system menu: the record at index i
// belongs to the item at position i, and its address goes to the system as item data. Appending,
// inserting and removing change both sides, and a refused new item leaves the vector as it was.
// Calls that name an item by id first search this menu and its owner-drawn submenus for the holder
// and position. Loading walks a menu template with a stack of open levels; DestroyMenu frees the
// records and the submenu objects made there.
IMPLEMENT_DYNAMIC(COwnerDrawMenu, CMenu)

namespace {

const LPCSTR kRtBitmap = MAKEINTRESOURCE(2);
const LPCSTR kRtToolbar = MAKEINTRESOURCE(241);

// Computed during static initialisation; code that runs before that reads 0 here, which IsNewShell
// takes as the old shell.
int g_shellKind = COwnerDrawMenu::CheckShellVersion();

// Puts the low byte first and reads byte by byte, so the address need not be aligned.
WORD ReadWord(const BYTE* p) {
    return static_cast<WORD>(p[0] | (p[1] << 8));
}

// The resource's bytes, or null.
const BYTE* ResourceBytes(LPCSTR name, LPCSTR type, DWORD* size) {
    // A null name gives the module of the running executable, so resources that live in a DLL are
    // not found. The bytes belong to the module and are not freed; the size is written only when
    // the resource exists, so callers start it at 0.
    HMODULE module = GetModuleHandle(nullptr);
    HRSRC found = FindResource(module, name, type);
    if (!found) return nullptr;
    HGLOBAL data = LoadResource(module, found);
    *size = SizeofResource(module, found);
    return static_cast<const BYTE*>(LockResource(data));
}

COwnerDrawMenu* OwnerDrawnOf(HMENU menu) {
    // The permanent map holds objects attached to a handle and makes no temporary wrapper. The
    // cast turns a plain CMenu into null, which callers take as a menu without records.
    return dynamic_cast<COwnerDrawMenu*>(CMenu::FromHandlePermanent(menu));
}

}  // namespace

COwnerDrawMenu::COwnerDrawMenu() = default;

// After an explicit DestroyMenu the lists are empty and the check image pointer is null, so this
// second run frees nothing twice.
COwnerDrawMenu::~COwnerDrawMenu() {
    DestroyMenu();
}

// The low byte is the major version and the top bit picks the pair of kinds: 0x80000003 gives 0,
// 0x80000004 gives 1, 3 gives 2 and 10 gives 3.
int COwnerDrawMenu::ShellKindOf(DWORD versionWord) {
    bool highBit = (versionWord & 0x80000000u) != 0;
    bool newMajor = (versionWord & 0xFF) > 3;
    if (highBit) return newMajor ? 1 : 0;
    return newMajor ? 3 : 2;
}

int COwnerDrawMenu::CheckShellVersion() {
    RTL_OSVERSIONINFOW info{};
    // The call needs the structure's size filled in beforehand.
    info.dwOSVersionInfoSize = sizeof info;
    // No version record: the old kind without the high bit.
    if (RtlGetVersion(&info) != 0) return 2;
    // The mask keeps the major version alone, so the top bit is clear and the result is 2 or 3;
    // major version 10 gives 3.
    return ShellKindOf(info.dwMajorVersion & 0xFF);
}

BOOL COwnerDrawMenu::IsNewShell() {
    return g_shellKind == 1 || g_shellKind == 3;
}

MENU_ITEM_DATA* COwnerDrawMenu::GetRecord(int index) const {
    // Covers the -1 of a failed search, and also a huge unsigned position, which turns negative
    // when cast to int.
    if (index < 0 || index >= static_cast<int>(m_items.size())) return nullptr;
    return m_items[static_cast<size_t>(index)];
}

// With `borrowed` FALSE the menu takes the list over and deletes it on the next call here or in
// DestroyMenu. Loading copies these settings into each submenu as it is made, so they must be set
// before LoadMenu to reach the submenus.
void COwnerDrawMenu::SetCheckImages(CImageList* list, int checked, int checkedSelected, BOOL borrowed) {
    if (m_checkImages && !m_checkImagesBorrowed) delete m_checkImages;
    m_checkImages = list;
    m_checkImagesBorrowed = borrowed;
    m_checkedIndex = checked;
    m_checkedSelectedIndex = checkedSelected;
}

// ---- Building items

void COwnerDrawMenu::AppendMenu(UINT flags, UINT_PTR id, LPCSTR text, int imageId) {
    // Null text becomes an empty string here, unlike in ModifyItem, where null means that the old
    // text stays.
    std::u16string wide = text ? GbkToUtf16(text) : std::u16string();
    AppendMenuW(flags, id, wide.c_str(), imageId);
}

void COwnerDrawMenu::AppendMenuW(UINT flags, UINT_PTR id, const char16_t* text, int imageId) {
    AppendItemW(text, flags, id, imageId);
}

BOOL COwnerDrawMenu::InsertMenu(UINT position, UINT flags, UINT_PTR id, LPCSTR text, int imageId) {
    std::u16string wide = text ? GbkToUtf16(text) : std::u16string();
    return InsertMenuW(position, flags, id, wide.c_str(), imageId);
}

BOOL COwnerDrawMenu::InsertMenuW(UINT position, UINT flags, UINT_PTR id, const char16_t* text, int imageId) {
    return InsertItemW(position, flags, id, text, imageId);
}

void COwnerDrawMenu::AppendItemW(const char16_t* text, UINT flags, UINT_PTR id, int imageId) {
    // Id 0 makes a separator whatever the caller asked for; of the given flags only MF_BYPOSITION
    // survives.
    if (id == 0)
        flags = MF_SEPARATOR | MF_OWNERDRAW | (flags & MF_BYPOSITION);
    else
        flags |= MF_OWNERDRAW;
    auto* record = new MENU_ITEM_DATA;
    record->SetTextW(text);
    record->imageId = imageId;
    record->imageOffset = -1;
    // The image is settled before the record's address goes to the system, so a measure or draw
    // request finds a finished record.
    if (imageId >= 0) SetRecordImage(record, id, imageId);
    record->flags = flags;
    record->commandId = id;
    // With MF_OWNERDRAW the last argument is not read as text: the system stores the pointer and
    // returns it as itemData. The record must therefore stay at this address for as long as the
    // item exists.
    if (!::AppendMenu(m_hMenu, flags, id, reinterpret_cast<LPCSTR>(record))) {
        delete record;
        return;
    }
    // For a popup the id is the submenu's handle.
    if (flags & MF_POPUP) m_subMenus.push_back(reinterpret_cast<HMENU>(id));
    m_items.push_back(record);
}

BOOL COwnerDrawMenu::InsertItemW(UINT position, UINT flags, UINT_PTR id, const char16_t* text, int imageId) {
    // Without MF_BYPOSITION `position` is a command id. The item may sit in a submenu, so the
    // insertion is passed on to the menu that holds it, now by position.
    if (!(flags & MF_BYPOSITION)) {
        int at = -1;
        COwnerDrawMenu* holder = FindItem(position, &at);
        if (!holder) return FALSE;
        return holder->InsertItemW(static_cast<UINT>(at), flags | MF_BYPOSITION, id, text, imageId);
    }
    // -1 means the end, and larger positions are cut to the end too: 7 in a menu of three items
    // gives index 3. An index past the end would make the insert below undefined.
    size_t index = position == static_cast<UINT>(-1) ? m_items.size()
                                                    : std::min<size_t>(position, m_items.size());
    if (id == 0)
        flags = MF_SEPARATOR | MF_OWNERDRAW | MF_BYPOSITION;
    else
        flags |= MF_OWNERDRAW;
    auto* record = new MENU_ITEM_DATA;
    record->SetTextW(text);
    record->imageId = imageId;
    if (imageId >= 0) SetRecordImage(record, id, imageId);
    record->flags = flags;
    record->commandId = id;
    // The system goes first, so on failure there is just the record to delete and no vector entry
    // to take back.
    if (!::InsertMenu(m_hMenu, position, flags, id, reinterpret_cast<LPCSTR>(record))) {
        delete record;
        return FALSE;
    }
    m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(index), record);
    if (flags & MF_POPUP) {
        // This list holds popups alone and can be shorter than the item list, so the index is
        // capped: item index 5 with two submenus gives 2. RemoveMenu looks its entries up by
        // handle, not by place.
        size_t at = std::min(index, m_subMenus.size());
        m_subMenus.insert(m_subMenus.begin() + static_cast<std::ptrdiff_t>(at), reinterpret_cast<HMENU>(id));
    }
    return TRUE;
}

// ---- Images

void COwnerDrawMenu::SetRecordImage(MENU_ITEM_DATA* record, UINT_PTR id, int imageId) {
    // Starts at the first image; the toolbar search raises this when the command is a later
    // button. For a strip bitmap the list is cut into images of the icon width, so offset 3 is the
    // fourth one.
    record->imageOffset = 0;
    FindToolbarImage(id, imageId, record);
    delete record->imageList;
    record->imageList = new CImageList;
    if (!record->imageList->Create(m_iconWidth, m_iconHeight, ILC_MASK | ILC_COLORDDB, 1, 1) ||
        !AddImage(record->imageList, imageId)) {
        // On failure both image fields return to -1, which makes the drawing code treat the item
        // as having no image instead of drawing from a null list.
        delete record->imageList;
        record->imageList = nullptr;
        record->imageId = -1;
        record->imageOffset = -1;
    }
}

BOOL COwnerDrawMenu::FindToolbarImage(UINT_PTR command, int toolbarId, MENU_ITEM_DATA* record) {
    // The toolbar would be a child of the main window: none, no toolbar image.
    if (!AfxGetMainWnd() || toolbarId < 0 || toolbarId > 0xFFFF) return FALSE;
    DWORD size = 0;
    const BYTE* bytes = ResourceBytes(MAKEINTRESOURCE(static_cast<WORD>(toolbarId)), kRtToolbar, &size);
    // Version, button width and height, count, then one command per button (0: a separator).
    if (!bytes || size < 8 || ReadWord(bytes) != 1) return FALSE;
    DWORD count = ReadWord(bytes + 6);
    // The count comes from a 16-bit word, so the sum cannot overflow. Five buttons need 8 + 10 =
    // 18 bytes.
    if (8 + 2 * count > size) return FALSE;
    int image = 0;
    for (DWORD i = 0; i < count; ++i) {
        WORD id = ReadWord(bytes + 8 + 2 * i);
        // Separators have no picture in the bitmap and must not advance the image index: with
        // commands 101, 0, 102 the last one has image 1.
        if (id == 0) continue;
        if (id == command) {
            // For the first button the offset stays as the caller set it, which is 0 in
            // SetRecordImage.
            if (image > 0) record->imageOffset = image;
            return TRUE;
        }
        ++image;
    }
    return FALSE;
}

// Handles 16-colour bitmaps alone; for the others it returns null and AddImage decodes them
// without changing colours. The caller owns the returned bitmap.
HBITMAP COwnerDrawMenu::LoadSysColorBitmap(int id) {
    DWORD size = 0;
    const BYTE* bytes = ResourceBytes(MAKEINTRESOURCE(static_cast<WORD>(id)), kRtBitmap, &size);
    if (!bytes) return nullptr;
    // A file's own header may come first.
    DWORD header = size >= 14 && bytes[0] == 'B' && bytes[1] == 'M' ? 14 : 0;
    if (size < header + 40) return nullptr;
    const BYTE* info = bytes + header;
    WORD bits = ReadWord(info + 14);
    // The top byte is widened before the shift because shifting it as an int could reach the sign
    // bit.
    DWORD used = info[32] | (info[33] << 8) | (info[34] << 16) | (static_cast<DWORD>(info[35]) << 24);
    // A stored count of 0 means the full palette of the bit depth: 4 bits give 16 colours. An
    // 8-bit bitmap that states 16 used colours passes as well.
    DWORD colours = used ? used : bits == 1 ? 2 : bits == 4 ? 16 : bits == 8 ? 256 : 0;
    if (colours != 16) return nullptr;
    CxImage image;
    if (!image.Decode(bytes, size, CXIMAGE_FORMAT_BMP)) return nullptr;
    HBITMAP bitmap = image.MakeBitmap();
    if (!bitmap) return nullptr;
    // The standard button colours become the current system colours.
    const std::pair<COLORREF, int> map[] = {{RGB(0, 0, 0), COLOR_BTNTEXT},
                                            {RGB(128, 128, 128), COLOR_BTNSHADOW},
                                            {RGB(192, 192, 192), COLOR_BTNFACE},
                                            {RGB(255, 255, 255), COLOR_BTNHIGHLIGHT}};
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    for (int y = 0; y < static_cast<int>(image.GetHeight()); ++y) {
        for (int x = 0; x < static_cast<int>(image.GetWidth()); ++x) {
            // The colour is read once per pixel, so a replacement that equals another entry of the
            // map is not replaced again.
            COLORREF c = GetPixel(dc, x, y);
            for (const auto& [from, to] : map) {
                if (c == from) {
                    SetPixel(dc, x, y, GetSysColor(to));
                    break;
                }
            }
        }
    }
    // The bitmap has to leave this DC before it is returned, since a bitmap can be selected into
    // one DC at a time.
    SelectObject(dc, old);
    DeleteDC(dc);
    return bitmap;
}

BOOL COwnerDrawMenu::AddImage(CImageList* list, int imageId) {
    if (!list) return FALSE;
    if (m_imagesAreIcons) {
        // An icon handle that came through an int: only what fits.
        HICON icon = reinterpret_cast<HICON>(static_cast<INT_PTR>(imageId));
        // The icon is not destroyed here; it stays with whoever passed the handle.
        return list->Add(icon) >= 0;
    }
    HBITMAP bitmap = LoadSysColorBitmap(imageId);
    if (!bitmap) {
        DWORD size = 0;
        const BYTE* bytes = ResourceBytes(MAKEINTRESOURCE(static_cast<WORD>(imageId)), kRtBitmap, &size);
        CxImage image;
        if (bytes && image.Decode(bytes, size, CXIMAGE_FORMAT_UNKNOWN)) bitmap = image.MakeBitmap();
    }
    if (!bitmap) return FALSE;
    // The default fits LoadSysColorBitmap, which has turned the light grey 192,192,192 into the
    // button face colour: that grey background becomes the transparent part.
    COLORREF transparent = m_useMaskColour ? m_maskColour : GetSysColor(COLOR_BTNFACE);
    int added = ImageList_AddMasked(list->GetSafeHandle(), bitmap, transparent);
    // The image list keeps its own copy of the pixels, so the bitmap is deleted whether or not it
    // was added.
    DeleteObject(bitmap);
    return added >= 0;
}

BOOL COwnerDrawMenu::CopyImage(CImageList* source, int index, CImageList*& itemList) {
    // A negative index is refused before the item's list is touched; ModifyItemW then creates an
    // empty list.
    if (!source || !source->GetSafeHandle() || !itemList || index < 0) return FALSE;
    HICON icon = source->ExtractIcon(index);
    if (!icon) return FALSE;
    int cx = 0, cy = 0;
    // The item's list takes the source's image size rather than the menu's icon size, so the
    // picture is not scaled.
    ImageList_GetIconSize(source->GetSafeHandle(), &cx, &cy);
    itemList->DeleteImageList();
    BOOL ok = itemList->Create(cx, cy, ILC_MASK | ILC_COLORDDB, 1, 1) && itemList->Add(icon) >= 0;
    // ExtractIcon made a new icon that belongs to this function, and the list has copied it.
    DestroyIcon(icon);
    return ok;
}

// ---- Loading

BOOL COwnerDrawMenu::LoadMenu(UINT resourceId) {
    return LoadMenuTemplate(MAKEINTRESOURCE(static_cast<WORD>(resourceId)));
}

BOOL COwnerDrawMenu::LoadMenuTemplate(LPCSTR name) {
    DWORD size = 0;
    const BYTE* bytes = ResourceBytes(name, RT_MENU, &size);
    if (!bytes || size < 4) return FALSE;
    // An existing menu is kept, and the loaded items are added after those it already has.
    if (!m_hMenu && !CreateMenu()) return FALSE;
    // The second word tells how many further header bytes precede the first item.
    size_t pos = 4 + static_cast<size_t>(ReadWord(bytes + 2));

    struct Level {
        COwnerDrawMenu* menu;
        bool ends;
    };
    // One entry per menu still being filled, innermost last. `ends` is set once a level's last
    // item has been read, though a popup in that place keeps the level on the stack until its own
    // items are done.
    std::vector<Level> stack{{this, false}};
    bool ok = true;
    while (!stack.empty()) {
        if (pos + 2 > size) {
            ok = false;
            break;
        }
        WORD option = ReadWord(bytes + pos);
        pos += 2;
        WORD id = 0;
        // Popup entries carry no id word; their text follows the option word directly.
        if (!(option & MF_POPUP)) {
            if (pos + 2 > size) {
                ok = false;
                break;
            }
            id = ReadWord(bytes + pos);
            pos += 2;
        }
        std::u16string text;
        bool terminated = false;
        while (pos + 2 <= size) {
            WORD c = ReadWord(bytes + pos);
            pos += 2;
            if (c == 0) {
                terminated = true;
                break;
            }
            text.push_back(static_cast<char16_t>(c));
        }
        // Text that runs to the end of the resource without a zero word makes the whole load fail.
        if (!terminated) {
            ok = false;
            break;
        }
        // MF_END marks the last item of a level in the template; in a menu call the same bit would
        // mean a highlighted item.
        UINT flags = option & ~MF_END;
        Level& current = stack.back();
        if (option & MF_POPUP) {
            if (option & MF_END) current.ends = true;
            auto* sub = new COwnerDrawMenu;
            sub->m_checkedIndex = m_checkedIndex;
            sub->m_checkedSelectedIndex = m_checkedSelectedIndex;
            sub->m_checkImages = m_checkImages;
            // The submenus share this menu's check images. Marked as borrowed, the list is deleted
            // by its one owner and not again by each submenu.
            sub->m_checkImagesBorrowed = TRUE;
            if (!sub->CreatePopupMenu()) {
                delete sub;
                ok = false;
                break;
            }
            // The pointer is taken out of the stack entry because push_back may move the entries
            // and leave `current` dangling.
            COwnerDrawMenu* parent = current.menu;
            parent->m_created.push_back(sub);
            parent->AppendItemW(text.c_str(), flags, reinterpret_cast<UINT_PTR>(sub->m_hMenu), -1);
            stack.push_back({sub, false});
        } else {
            current.menu->AppendItemW(text.c_str(), flags, id, -1);
            if (option & MF_END) current.ends = true;
            // One item can close several levels: if the last popup of the bar ends with its last
            // command, that command closes the popup and then the bar, and the loop stops. Widths
            // are computed at this point because the widest item is known only when the level is
            // complete.
            while (!stack.empty() && stack.back().ends) {
                stack.back().menu->CalcItemWidths();
                stack.pop_back();
            }
        }
    }
    if (!ok) {
        // Takes away everything in the menu, including items it had before the load.
        DestroyMenu();
        return FALSE;
    }
    // Only the levels below the top are owner-drawn.
    for (size_t i = 0; i < m_items.size(); ++i) {
        MENU_ITEM_DATA* record = m_items[i];
        bool popup = (record->flags & MF_POPUP) != 0;
        std::string narrow = record->GetTextA();
        // MF_POPUP has to be repeated, or the stored submenu handle would be taken as a command
        // id.
        UINT flags = MF_BYPOSITION | MF_STRING | (popup ? MF_POPUP : 0);
        ::ModifyMenu(m_hMenu, static_cast<UINT>(i), flags, record->commandId, narrow.c_str());
        record->flags = flags;
    }
    return TRUE;
}

BOOL COwnerDrawMenu::DestroyMenu() {
    // The submenu objects go first, while their handles are valid: destroying the parent in the
    // system also destroys the submenus still attached to it. Submenus supplied by a caller are in
    // `m_subMenus` alone, and their objects are not deleted.
    for (COwnerDrawMenu* sub : m_created) delete sub;
    m_created.clear();
    m_subMenus.clear();
    for (MENU_ITEM_DATA* record : m_items) delete record;
    m_items.clear();
    if (m_checkImages && !m_checkImagesBorrowed) delete m_checkImages;
    m_checkImages = nullptr;
    return CMenu::DestroyMenu();
}

// ---- Finding items

COwnerDrawMenu* COwnerDrawMenu::FindItem(UINT id, int* position) {
    // With empty lists nothing counts as visited, so the first match is returned.
    std::vector<COwnerDrawMenu*> menus;
    std::vector<int> positions;
    return FindNextItem(id, position, menus, positions);
}

// Searches depth first in item order and skips the menu and position pairs already listed. A
// caller that adds each hit to both lists gets the next one on the following call: with id 5 at
// positions 1 and 4 and the pair (this, 1) listed, it returns 4.
COwnerDrawMenu* COwnerDrawMenu::FindNextItem(UINT id, int* position, std::vector<COwnerDrawMenu*>& menus,
                                             std::vector<int>& positions) {
    int count = ::GetMenuItemCount(m_hMenu);
    for (int i = 0; i < count; ++i) {
        if (HMENU sub = ::GetSubMenu(m_hMenu, i)) {
            COwnerDrawMenu* object = OwnerDrawnOf(sub);
            if (object && object != this) {
                if (COwnerDrawMenu* found = object->FindNextItem(id, position, menus, positions)) return found;
            }
            // A popup item is not compared itself, and a submenu without an owner-drawn object is
            // not searched.
            continue;
        }
        if (::GetMenuItemID(m_hMenu, i) != id) continue;
        bool visited = false;
        for (size_t k = 0; k < menus.size() && k < positions.size(); ++k)
            if (menus[k] == this && positions[k] == i) visited = true;
        if (visited) continue;
        if (position) *position = i;
        return this;
    }
    return nullptr;
}

CMenu* COwnerDrawMenu::GetSubMenu(int position) const {
    HMENU sub = ::GetSubMenu(m_hMenu, position);
    return sub ? CMenu::FromHandle(sub) : nullptr;
}

// ---- Changing items

void COwnerDrawMenu::CalcItemWidths() {
    HWND window = MeasureWindow();
    HDC dc = GetDC(window);
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    auto width = [dc](const std::u16string& text) {
        std::string narrow = Utf16ToGbk(text);
        SIZE size{0, 0};
        GetTextExtentPoint32(dc, narrow.c_str(), static_cast<int>(narrow.size()), &size);
        return static_cast<int>(size.cx);
    };
    // The first pass also counts items without a tab, and adds one blank so that even the widest
    // text keeps a gap before its accelerator. The second pass pads the items with a tab.
    int widest = 0;
    for (MENU_ITEM_DATA* record : m_items) {
        std::u16string before = record->text.substr(0, record->text.find(u'\t'));
        widest = std::max(widest, width(before + u" "));
    }
    for (MENU_ITEM_DATA* record : m_items) {
        size_t tab = record->text.find(u'\t');
        if (tab == std::u16string::npos) continue;
        record->text = PadToWidth(record->text.substr(0, tab), widest, width) + record->text.substr(tab);
    }
    SelectObject(dc, oldFont);
    ReleaseDC(window, dc);
}

std::u16string COwnerDrawMenu::PadToWidth(std::u16string before, int widest,
                                          const std::function<int(const std::u16string&)>& width) {
    // With blanks of 3 pixels, a text of 27 and a goal of 45, six blanks are added. If the goal is
    // no multiple, the result passes it by less than one blank.
    int current = width(before);
    while (current < widest) {
        int next = width(before + u" ");
        // A blank of no width would never get there.
        if (next <= current) break;
        before += u' ';
        current = next;
    }
    return before;
}

BOOL COwnerDrawMenu::ModifyItem(LPCSTR text, UINT id, CImageList* images, int imageIndex) {
    // Null is passed on as null, because an empty string would replace the item's text.
    if (!text) return ModifyItemW(nullptr, id, images, imageIndex);
    std::u16string wide = GbkToUtf16(text);
    return ModifyItemW(wide.c_str(), id, images, imageIndex);
}

BOOL COwnerDrawMenu::ModifyItemW(const char16_t* text, UINT id, CImageList* images, int imageIndex) {
    std::vector<COwnerDrawMenu*> menus;
    std::vector<int> positions;
    int position = -1;
    MENU_ITEM_DATA* last = nullptr;
    for (COwnerDrawMenu* holder = FindNextItem(id, &position, menus, positions); holder;
         holder = FindNextItem(id, &position, menus, positions)) {
        // Each hit is listed before anything else, even when it has no record; otherwise the next
        // search would find it again and the loop would not end.
        menus.push_back(holder);
        positions.push_back(position);
        MENU_ITEM_DATA* record = holder->GetRecord(position);
        if (!record) continue;
        if (text) record->SetTextW(text);
        if (images) {
            // Any value but -1 tells the drawing code that there is an image; here it comes from
            // the copied list and not from a resource.
            record->imageId = 0;
            record->imageOffset = 0;
            if (!record->imageList) record->imageList = new CImageList;
            record->imageList->DeleteImageList();
            // A negative index leaves the slot empty: an image list without images.
            if (!CopyImage(images, imageIndex, record->imageList))
                record->imageList->Create(m_iconWidth, m_iconHeight, ILC_MASK | ILC_COLORDDB, 1, 1);
        } else {
            record->imageId = -1;
            record->imageOffset = -1;
        }
        record->commandId = id;
        record->flags = (record->flags | MF_OWNERDRAW) & ~MF_BYPOSITION;
        last = record;
    }
    // Nothing holds the id: no record is made (it would shift every later position).
    if (!last) return FALSE;
    // ModifyMenu replaces the whole state, so the grey, disabled and check bits are read first and
    // given back.
    UINT state = ::GetMenuState(m_hMenu, id, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
    return ::ModifyMenu(m_hMenu, id, MF_BYCOMMAND | MF_OWNERDRAW | state, id, reinterpret_cast<LPCSTR>(last));
}

BOOL COwnerDrawMenu::SetMenuText(UINT position, LPCSTR text, UINT flags) {
    if (flags & MF_BYPOSITION) {
        MENU_ITEM_DATA* record = GetRecord(static_cast<int>(position));
        if (!record) return FALSE;
        // The change is made in the record alone: for an owner-drawn item the system holds just
        // the address, and the next draw reads the new text.
        record->SetTextA(text);
        return TRUE;
    }
    int at = -1;
    COwnerDrawMenu* holder = FindItem(position, &at);
    return holder ? holder->SetMenuText(static_cast<UINT>(at), text, MF_BYPOSITION) : FALSE;
}

void COwnerDrawMenu::RemoveRecordAt(size_t index) {
    if (index >= m_items.size()) return;
    delete m_items[index];
    // Moves the later records down by one, as the system does with the later items, so the indices
    // still match.
    m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(index));
}

BOOL COwnerDrawMenu::RemoveMenu(UINT position, UINT flags) {
    if (!(flags & MF_BYPOSITION)) {
        int at = -1;
        if (COwnerDrawMenu* holder = FindItem(position, &at))
            return holder->RemoveMenu(static_cast<UINT>(at), MF_BYPOSITION);
        // Reached for ids that the search cannot see, such as those in a plain submenu.
        return ::RemoveMenu(m_hMenu, position, flags);
    }
    if (HMENU sub = ::GetSubMenu(m_hMenu, static_cast<int>(position))) {
        m_subMenus.erase(std::remove(m_subMenus.begin(), m_subMenus.end(), sub), m_subMenus.end());
        COwnerDrawMenu* object = OwnerDrawnOf(sub);
        if (object) {
            // Runs from the last item to the first, because each removal shifts the positions
            // behind it.
            for (int i = ::GetMenuItemCount(sub) - 1; i >= 0; --i)
                object->RemoveMenu(static_cast<UINT>(i), MF_BYPOSITION);
        }
        RemoveRecordAt(position);
        // The system call detaches the submenu without destroying it. If loading made the object,
        // it is deleted below and takes the handle with it; otherwise both stay with their owner.
        BOOL removed = ::RemoveMenu(m_hMenu, position, MF_BYPOSITION);
        auto made = std::find(m_created.begin(), m_created.end(), object);
        if (object && made != m_created.end()) {
            m_created.erase(made);
            delete object;
        }
        return removed;
    }
    // The record at that position: ids may repeat, and the first with the id may be another item's.
    RemoveRecordAt(position);
    return ::RemoveMenu(m_hMenu, position, MF_BYPOSITION);
}

HWND COwnerDrawMenu::MeasureWindow() const {
    CWnd* main = AfxGetMainWnd();
    return main ? main->GetSafeHwnd() : nullptr;
}
