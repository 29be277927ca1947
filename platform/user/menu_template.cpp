// Menus from the standard binary menu template, read within its size.
#include <cstring>
#include <limits>
#include <vector>

#include "platform/base/utf16.h"
#include "platform/user/menu.h"

namespace {

// The option bits a template item may pass on to its menu item.
constexpr WORD kItemOptions = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_MENUBARBREAK | MF_MENUBREAK | MF_HELP |
                              MF_SEPARATOR | MF_OWNERDRAW | MF_BITMAP;
// Counted against `levels`, which starts with the root: the 33rd popup nested within the others is
// refused and the load fails.
constexpr size_t kMaxDepth = 32;

// A little-endian cursor over the template. Each read checks what is left before it moves, so m_at
// never passes m_size and `m_size - m_at` cannot wrap.
class Reader {
public:
    Reader(const BYTE* data, size_t size) : m_data(data), m_size(size) {}

    bool Word(WORD* out) {
        if (m_size - m_at < 2 || m_at > m_size) return false;
        *out = static_cast<WORD>(m_data[m_at] | (m_data[m_at + 1] << 8));
        m_at += 2;
        return true;
    }
    bool Skip(size_t bytes) {
        // Compared with the remainder, since `m_at + bytes` could overflow.
        if (bytes > m_size - m_at) return false;
        m_at += bytes;
        return true;
    }
    // Reads up to the terminating zero; false when the data ends before one is found.
    bool Text(std::u16string* out) {
        out->clear();
        for (;;) {
            WORD unit = 0;
            if (!Word(&unit)) return false;
            if (unit == 0) return true;
            out->push_back(static_cast<char16_t>(unit));
        }
    }

private:
    const BYTE* m_data;
    size_t m_size;
    size_t m_at = 0;
};

}  // namespace

HMENU LoadMenuIndirectSized(const void* menuTemplate, size_t size) {
    if (!menuTemplate) return nullptr;
    Reader reader(static_cast<const BYTE*>(menuTemplate), size);
    WORD version = 0, offset = 0;
    // The offset counts from the end of this four-byte header to the first item.
    if (!reader.Word(&version) || !reader.Word(&offset) || version != 0 || !reader.Skip(offset)) return nullptr;
    HMENU root = CreateMenu();
    // The open levels; the last is where items go.
    std::vector<HMENU> levels{root};
    bool ok = true;
    while (ok && !levels.empty()) {
        WORD option = 0, id = 0;
        std::u16string text;
        // A popup item has no id word: its text follows the option word directly.
        if (!reader.Word(&option) || (!(option & MF_POPUP) && !reader.Word(&id)) || !reader.Text(&text)) {
            ok = false;
            break;
        }
        std::string narrow = Utf16ToGbk(text);
        UINT flags = option & kItemOptions;
        if (option & MF_POPUP) {
            if (levels.size() > kMaxDepth) {
                ok = false;
                break;
            }
            HMENU popup = CreatePopupMenu();
            // The popup is attached while still empty, so from here on destroying the root
            // destroys it too.
            ok = AppendMenu(levels.back(), (flags & ~(MF_SEPARATOR | MF_OWNERDRAW | MF_BITMAP)) | MF_POPUP,
                            reinterpret_cast<UINT_PTR>(popup), narrow.c_str());
            if (!ok) {
                // Not attached, so destroying the root would not reach it.
                DestroyMenu(popup);
                break;
            }
            // A popup that ends its level closes that level once its own items have ended.
            if (option & MF_END) levels.back() = nullptr;
            levels.push_back(popup);
            continue;
        }
        // An item with id 0 and no text stands for a separator, even without the flag.
        if (id == 0 && narrow.empty()) flags |= MF_SEPARATOR;
        // Text only: bitmap and owner-drawn items cannot be described by a template's text.
        flags &= ~(MF_OWNERDRAW | MF_BITMAP);
        ok = AppendMenu(levels.back(), flags, id, (flags & MF_SEPARATOR) ? nullptr : narrow.c_str());
        if (!(option & MF_END)) continue;
        // With a last root item that is a popup, `levels` is {null, popup}: the popup's own MF_END
        // item pops both, and the empty stack ends the loop.
        levels.pop_back();
        while (!levels.empty() && levels.back() == nullptr) levels.pop_back();
    }
    if (!ok) {
        DestroyMenu(root);
        return nullptr;
    }
    return root;
}

HMENU LoadMenuIndirect(const void* menuTemplate) {
    return LoadMenuIndirectSized(menuTemplate, std::numeric_limits<size_t>::max() / 2);
}

HMENU LoadMenu(HINSTANCE instance, LPCSTR name) {
    HRSRC resource = FindResource(instance, name, RT_MENU);
    if (!resource) return nullptr;
    const void* data = LockResource(LoadResource(instance, resource));
    // If the resource cannot be loaded the pointer is null, and the call returns null for it.
    return LoadMenuIndirectSized(data, SizeofResource(instance, resource));
}
