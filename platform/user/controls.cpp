// The standard controls (static, button, edit), the GBK editing rules, stock icons and the classic
// drawing helpers.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/base/gbk.h"
#include "platform/gdi/image.h"
#include "platform/user/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/dialog_internal.h"
#include "platform/user/internal.h"

// Referenced by the link options of platform_user, so the control classes are registered in every
// program that links the window manager, not only in those that make a dialog.
extern "C" {
int mavo_controls_anchor = 0;
}

// ---- Icons

struct HICON__ {
    // An HICON is a pointer to this struct, which holds the decoded image. A handle counts as good
    // while the registry's known set has it.
    CxImage image;
};

namespace {

// Tracks icon handles under one lock. Both kinds of icon appear in known; shared keeps the loaded
// ones alive through its unique_ptr, while owned lists those that CreateIconIndirect made and that
// DestroyIcon must delete. An icon is in shared or in owned, not in both, which is how DestroyIcon
// tells the kinds apart.
struct IconRegistry {
    std::mutex lock;
    // Shared icons by module and resource name.
    std::unordered_map<std::string, std::unique_ptr<HICON__>> shared;
    std::unordered_set<HICON__*> known;
    // Icons made from bitmaps: each its own, freed by DestroyIcon.
    std::unordered_set<HICON__*> owned;
};

// Allocated on first use and not deleted, so handles still resolve in code that runs while static
// objects are destroyed at exit.
IconRegistry& Icons() {
    static IconRegistry* registry = new IconRegistry;
    return *registry;
}

// Looks the pointer up without dereferencing it, so a null or unregistered handle gives false
// instead of a bad read.
bool ValidIcon(HICON icon) {
    IconRegistry& r = Icons();
    std::lock_guard<std::mutex> guard(r.lock);
    return icon && r.known.count(icon);
}

// Builds the cache key from the module address and the name, so equal names in two modules stay
// apart. Integer ids become "#" and the number; text names are lowercased, which makes the lookup
// ignore case. Example: for a module at 4096, "Main" gives "4096:main" and id 7 gives "4096:#7".
std::string IconKey(HINSTANCE instance, LPCSTR name) {
    std::string key = std::to_string(reinterpret_cast<uintptr_t>(instance)) + ":";
    if (IS_INTRESOURCE(name)) return key + "#" + std::to_string(reinterpret_cast<uintptr_t>(name));
    std::string text = name;
    for (char& c : text) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return key + text;
}

}  // namespace

HICON LoadIcon(HINSTANCE instance, LPCSTR name) {
    if (!name) return nullptr;
    // "#123" names the integer id 123: one shared icon for both spellings.
    if (!IS_INTRESOURCE(name) && name[0] == '#' && name[1]) {
        // All of the rest must be decimal and fit a WORD: "#123" becomes id 123, while "#12a" and
        // "#70000" stay text names.
        char* end = nullptr;
        unsigned long id = strtoul(name + 1, &end, 10);
        if (*end == '\0' && id > 0 && id <= 0xFFFF) name = MAKEINTRESOURCE(static_cast<WORD>(id));
    }
    HMODULE module = instance ? instance : GetModuleHandle("system");
    if (!module) return nullptr;
    std::string key = IconKey(module, name);
    IconRegistry& r = Icons();
    {
        std::lock_guard<std::mutex> guard(r.lock);
        auto it = r.shared.find(key);
        if (it != r.shared.end()) return it->second.get();
    }
    // The lock is not held while the resource is found and decoded, so two threads may be loading
    // the same icon here.
    HRSRC resource = FindResource(module, name, "PNG");
    if (!resource) return nullptr;
    auto icon = std::make_unique<HICON__>();
    if (!icon->image.LoadResource(resource, CXIMAGE_FORMAT_PNG, module)) return nullptr;
    std::lock_guard<std::mutex> guard(r.lock);
    // Whoever stores first wins: a second thread finds the slot filled, returns that icon and
    // drops its own copy, so one key keeps one handle.
    auto& slot = r.shared[key];
    if (!slot) {
        slot = std::move(icon);
        r.known.insert(slot.get());
    }
    return slot.get();
}

BOOL DestroyIcon(HICON icon) {
    // Shared icons live until the process ends; made ones go now.
    IconRegistry& r = Icons();
    // Declared outside the locked block so that the image is freed after the lock is released.
    std::unique_ptr<HICON__> gone;
    {
        std::lock_guard<std::mutex> guard(r.lock);
        if (!icon || !r.known.count(icon)) return FALSE;
        // Known but not owned means shared: report success and leave the icon alone, since others
        // may hold the same handle.
        if (!r.owned.erase(icon)) return TRUE;
        r.known.erase(icon);
        gone.reset(icon);
    }
    return TRUE;
}

// Reads a bitmap as 32-bit pixels, top row first, by asking GetDIBits to convert. Gives false for
// a null handle, an empty size or a short read. Width and height are set only on success, while
// pixels may have been resized before a failure.
bool platform_detail::ReadBitmapPixels(HBITMAP bitmap, int* width, int* height, std::vector<DWORD>* pixels) {
    BITMAP info{};
    if (!bitmap || GetObject(bitmap, sizeof info, &info) != sizeof info || info.bmWidth <= 0 || info.bmHeight <= 0)
        return false;
    BITMAPINFO header{};
    header.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    header.bmiHeader.biWidth = info.bmWidth;
    // A negative height asks for top-down rows, so pixel (x, y) is at index y * width + x.
    header.bmiHeader.biHeight = -info.bmHeight;
    header.bmiHeader.biPlanes = 1;
    header.bmiHeader.biBitCount = 32;
    header.bmiHeader.biCompression = BI_RGB;
    pixels->assign(static_cast<size_t>(info.bmWidth) * info.bmHeight, 0);
    if (GetDIBits(nullptr, bitmap, 0, static_cast<UINT>(info.bmHeight), pixels->data(), &header, DIB_RGB_COLORS) !=
        info.bmHeight)
        return false;
    *width = info.bmWidth;
    *height = info.bmHeight;
    return true;
}

// Copies the pixels of a colour bitmap, with an optional mask of the same size, into a new icon.
// The icon is registered as known and owned, so the caller frees it with DestroyIcon. An
// unreadable colour bitmap or a mask of another size gives null.
HICON CreateIconIndirect(const ICONINFO* info) {
    if (!info) return nullptr;
    int width = 0, height = 0;
    std::vector<DWORD> colour;
    if (!platform_detail::ReadBitmapPixels(info->hbmColor, &width, &height, &colour)) return nullptr;
    if (info->hbmMask) {
        int maskWidth = 0, maskHeight = 0;
        std::vector<DWORD> mask;
        if (!platform_detail::ReadBitmapPixels(info->hbmMask, &maskWidth, &maskHeight, &mask) || maskWidth != width ||
            maskHeight != height)
            return nullptr;
        // A mask pixel that is not black makes the icon pixel fully transparent; a black one keeps
        // the colour with alpha forced to 255. Example: colour 0x00112233 becomes 0xFF112233 under
        // black and 0 under white.
        for (size_t i = 0; i < colour.size(); ++i) colour[i] = (mask[i] & 0xFFFFFF) ? 0 : (colour[i] | 0xFF000000u);
    } else {
        // Without a mask the whole rectangle is opaque; the alpha byte that came with the bitmap
        // is overwritten.
        for (DWORD& p : colour) p |= 0xFF000000u;
    }
    auto icon = std::make_unique<HICON__>();
    if (!icon->image.CreateFromPixels(width, height, colour.data())) return nullptr;
    IconRegistry& r = Icons();
    std::lock_guard<std::mutex> guard(r.lock);
    // From here the owned set stands for the ownership, until DestroyIcon takes the pointer back
    // into a unique_ptr.
    HICON made = icon.release();
    r.known.insert(made);
    r.owned.insert(made);
    return made;
}

// On an unregistered handle size is left untouched, so callers that ignore the result start from a
// zeroed SIZE.
BOOL GetIconSize(HICON icon, SIZE* size) {
    if (!ValidIcon(icon) || !size) return FALSE;
    size->cx = static_cast<LONG>(icon->image.GetWidth());
    size->cy = static_cast<LONG>(icon->image.GetHeight());
    return TRUE;
}

// A width or height of zero or less means the image's own size, which is how DrawIcon asks for it;
// otherwise the image is stretched to the given box. Step, brush and flags are ignored.
BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT /*step*/, HBRUSH /*flickerFree*/,
                UINT /*flags*/) {
    if (!ValidIcon(icon) || !dc) return FALSE;
    if (width <= 0 || height <= 0) return icon->image.Draw(dc, x, y) ? TRUE : FALSE;
    return icon->image.Draw(dc, x, y, width, height, nullptr, true) ? TRUE : FALSE;
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) {
    return DrawIconEx(dc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL);
}

// ---- Classic drawing

namespace {

// Right and bottom are excluded, so a rectangle with right equal to left draws nothing.
void FillColor(HDC dc, int left, int top, int right, int bottom, COLORREF color) {
    if (right <= left || bottom <= top) return;
    HBRUSH brush = CreateSolidBrush(color);
    RECT r{left, top, right, bottom};
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

// One ring of an edge: top-left colour and bottom-right colour, one pixel wide.
void EdgeRing(HDC dc, const RECT& r, COLORREF topLeft, COLORREF bottomRight, UINT flags) {
    if (flags & BF_TOP) FillColor(dc, r.left, r.top, r.right, r.top + 1, topLeft);
    if (flags & BF_LEFT) FillColor(dc, r.left, r.top, r.left + 1, r.bottom, topLeft);
    if (flags & BF_BOTTOM) FillColor(dc, r.left, r.bottom - 1, r.right, r.bottom, bottomRight);
    if (flags & BF_RIGHT) FillColor(dc, r.right - 1, r.top, r.right, r.bottom, bottomRight);
}

}  // namespace

// Draws up to two one-pixel rings, outer then inner, on the sides named in flags, each raised or
// sunken by its own bits in edge. The caller's rect is written only with BF_ADJUST, when it
// becomes the area inside the rings. Example: EDGE_SUNKEN with BF_RECT and BF_ADJUST turns
// 0,0,20,20 into 2,2,18,18.
BOOL DrawEdge(HDC dc, RECT* rect, UINT edge, UINT flags) {
    if (!dc || !rect) return FALSE;
    RECT r = *rect;
    COLORREF light = GetSysColor(COLOR_3DLIGHT), highlight = GetSysColor(COLOR_BTNHIGHLIGHT);
    COLORREF shadow = GetSysColor(COLOR_BTNSHADOW), dark = GetSysColor(COLOR_3DDKSHADOW);
    UINT outer = edge & (BDR_RAISEDOUTER | BDR_SUNKENOUTER);
    UINT inner = edge & (BDR_RAISEDINNER | BDR_SUNKENINNER);
    // Moves in only the sides that were drawn, so an edge with BF_TOP alone keeps its full width
    // for the second ring.
    auto shrink = [&](RECT& x) {
        if (flags & BF_LEFT) ++x.left;
        if (flags & BF_TOP) ++x.top;
        if (flags & BF_RIGHT) --x.right;
        if (flags & BF_BOTTOM) --x.bottom;
    };
    // One ring of the edge, outer first; its colours depend on whether it is raised or sunken.
    auto ring = [&](UINT part, UINT raised, COLORREF raisedTop, COLORREF raisedBottom, COLORREF sunkenTop,
                    COLORREF sunkenBottom) {
        // No bit for this ring means neither drawing nor shrinking; with both bits set, raised
        // wins.
        if (!part) return;
        if (part & raised)
            EdgeRing(dc, r, raisedTop, raisedBottom, flags);
        else
            EdgeRing(dc, r, sunkenTop, sunkenBottom, flags);
        shrink(r);
    };
    // EDGE_ETCHED is sunken outside and raised inside, so its top side is a shadow line with a
    // highlight line below it, which looks like a groove.
    ring(outer, BDR_RAISEDOUTER, light, dark, shadow, highlight);
    ring(inner, BDR_RAISEDINNER, highlight, shadow, dark, light);
    if (flags & BF_MIDDLE) FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    if (flags & BF_ADJUST) *rect = r;
    return TRUE;
}

// Draws a dotted frame by inverting every second pixel, so drawing the same rectangle again
// restores what was there, as long as the surface keeps exact colours. An empty rectangle draws
// nothing and still succeeds.
BOOL DrawFocusRect(HDC dc, const RECT* rect) {
    if (!dc || !rect) return FALSE;
    auto invert = [&](int x, int y) {
        COLORREF c = GetPixel(dc, x, y);
        if (c != CLR_INVALID) SetPixel(dc, x, y, (~c) & 0xFFFFFF);
    };
    const RECT& r = *rect;
    if (r.right <= r.left || r.bottom <= r.top) return TRUE;
    for (int x = r.left; x < r.right; x += 2) {
        invert(x, r.top);
        // With a height of one the top and bottom rows are the same, and inverting both would undo
        // the dots.
        if (r.bottom - 1 > r.top) invert(x, r.bottom - 1);
    }
    // Starts two below the top and ends above the bottom row, so no dot of the rows is inverted a
    // second time.
    for (int y = r.top + 2; y < r.bottom - 1; y += 2) {
        invert(r.left, y);
        if (r.right - 1 > r.left) invert(r.right - 1, y);
    }
    return TRUE;
}

// Sets the default text and background colours on dc and returns the matching brush: window
// colours for edits and list boxes, button colours for the rest. The brush is a system one, which
// callers must not delete. With a null dc only the brush is chosen.
HBRUSH platform_detail::ClassicControlColor(UINT message, HDC dc) {
    bool window = message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX;
    if (dc) {
        SetTextColor(dc, GetSysColor(window ? COLOR_WINDOWTEXT : COLOR_BTNTEXT));
        SetBkColor(dc, GetSysColor(window ? COLOR_WINDOW : COLOR_BTNFACE));
    }
    return GetSysColorBrush(window ? COLOR_WINDOW : COLOR_BTNFACE);
}

// Asks the parent with a synchronous message, so that it can set colours on dc and supply the
// brush. Without a parent, or when the answer is null, the classic colours are set instead. A
// caller that wants a text colour of its own must set it after this call.
HBRUSH platform_detail::ControlColor(HWND control, UINT message, HDC dc) {
    HWND parent = GetParent(control);
    HBRUSH brush = nullptr;
    if (parent)
        brush = reinterpret_cast<HBRUSH>(
            SendMessage(parent, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control)));
    if (!brush) brush = ClassicControlColor(message, dc);
    return brush;
}

HFONT platform_detail::DefaultControlFont() {
    return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

// ---- GBK editing rules

namespace {

// The second byte of a GBK character may equal an ASCII letter, such as 0x41, so a byte cannot be
// classed without knowing where its character starts.
bool IsTrailByte(unsigned char c) {
    return c >= 0x40 && c <= 0xFE && c != 0x7F;
}

// The length of the character starting at `pos` of `text` (a lead byte with a good trail byte is two).
size_t CharLength(const std::string& text, size_t pos) {
    // At the end of the text the length is 0. A lead byte that ends the text, or has a bad byte
    // after it, counts as one byte, so broken text can still be stepped through.
    if (pos >= text.size()) return 0;
    auto c = static_cast<unsigned char>(text[pos]);
    if (IsGbkLeadByte(c) && pos + 1 < text.size() && IsTrailByte(static_cast<unsigned char>(text[pos + 1])))
        return 2;
    return 1;
}

// What the word moves group by: a run of one class is passed as a unit, except that a line break
// stands alone.
enum class CharClass { Space, Word, Punct, Wide, Break };

// Needs pos at the start of a character, since a trail byte taken by itself could pass for a
// letter. Double-byte characters are recognised before the ASCII classes for the same reason.
CharClass ClassAt(const std::string& text, size_t pos) {
    auto c = static_cast<unsigned char>(text[pos]);
    if (c == '\r' || c == '\n') return CharClass::Break;
    if (CharLength(text, pos) == 2) return CharClass::Wide;
    if (c == ' ' || c == '\t') return CharClass::Space;
    if (isalnum(c) || c == '_') return CharClass::Word;
    return CharClass::Punct;
}

}  // namespace

// Stores the text as given, without applying the limit; that is tested on insertions in
// ReplaceSel.
void GbkEditText::SetText(const std::string& text) {
    m_text = text;
    m_anchor = m_caret = 0;
}

size_t GbkEditText::LineStart(size_t pos) const {
    pos = std::min(pos, m_text.size());
    // Neither '\n' nor '\r' can be the second byte of a character, so looking back for them is safe.
    while (pos > 0 && m_text[pos - 1] != '\n') --pos;
    return pos;
}

// Stops before "\n" or before the "\r" of a "\r\n" pair; a "\r" on its own belongs to the line.
// Example: in "ab\r\ncd" the positions 0 to 2 all give 2.
size_t GbkEditText::LineEnd(size_t pos) const {
    pos = std::min(pos, m_text.size());
    while (pos < m_text.size() && m_text[pos] != '\n' &&
           !(m_text[pos] == '\r' && pos + 1 < m_text.size() && m_text[pos + 1] == '\n'))
        ++pos;
    return pos;
}

// A "\r\n" pair is one step, so the caret does not stop between its bytes. At the end the position
// stays put.
size_t GbkEditText::NextPos(size_t pos) const {
    if (pos >= m_text.size()) return m_text.size();
    if (m_text[pos] == '\r' && pos + 1 < m_text.size() && m_text[pos + 1] == '\n') return pos + 2;
    return pos + CharLength(m_text, pos);
}

// Snaps a byte position back to the start of its character. It has to scan forward from the line
// start, a certain boundary, because a high byte may be a lead or a trail byte. Example: in the
// bytes B0 A1 B0 A1 position 3 is reached by the steps 0 and 2 and gives 2. A position between
// "\r" and "\n" gives that of the "\r".
size_t GbkEditText::CharStart(size_t pos) const {
    if (pos >= m_text.size()) return m_text.size();
    size_t p = LineStart(pos);
    for (;;) {
        size_t next = NextPos(p);
        // The second test returns when a step makes no progress, which keeps the loop finite.
        if (next > pos || next == p) return p;
        p = next;
    }
}

// Stepping works only forwards, so this rescans from the line start to the last character that
// ends at pos. Line breaks are handled before that: a "\r\n" pair goes back by two, a lone "\n" by
// one.
size_t GbkEditText::PrevPos(size_t pos) const {
    pos = CharStart(pos);
    if (pos == 0) return 0;
    if (pos >= 2 && m_text[pos - 1] == '\n' && m_text[pos - 2] == '\r') return pos - 2;
    size_t start = LineStart(pos);
    if (start == pos) return pos - 1;
    size_t p = start;
    for (;;) {
        size_t next = NextPos(p);
        if (next >= pos) return p;
        p = next;
    }
}

// Clamps both ends to the text and snaps them to character starts, so arbitrary byte offsets may
// be passed. The anchor may lie after the caret.
void GbkEditText::SetSel(size_t anchor, size_t caret) {
    m_anchor = CharStart(std::min(anchor, m_text.size()));
    m_caret = CharStart(std::min(caret, m_text.size()));
}

// Takes pos as it is: callers must pass a character boundary, such as NextPos, PrevPos, LineStart
// and LineEnd give. Without extend the anchor follows and the selection vanishes.
void GbkEditText::MoveTo(size_t pos, bool extend) {
    m_caret = pos;
    if (!extend) m_anchor = pos;
}

// Swaps the selection for as much of text as the limit allows, in whole characters, and puts the
// caret after it. The selection goes even when nothing fits. Returns false if text was cut.
// Example: limit 10 with 8 bytes kept leaves room for 2, so a two-byte character followed by "a"
// puts in just the character.
bool GbkEditText::ReplaceSel(const std::string& text) {
    size_t start = SelStart(), end = SelEnd();
    size_t kept = m_text.size() - (end - start);
    // The text may already be longer than the limit; the test keeps the unsigned subtraction from
    // wrapping.
    size_t room = m_limit > kept ? m_limit - kept : 0;
    size_t take = 0;
    while (take < text.size()) {
        size_t n = CharLength(text, take);
        if (take + n > room) break;
        take += n;
    }
    m_text.replace(start, end - start, text, 0, take);
    m_anchor = m_caret = start + take;
    return take == text.size();
}

// Removes the selection if there is one, else the character or "\r\n" before the caret. The result
// tells whether anything went, and callers send change notifications only then.
bool GbkEditText::Backspace() {
    if (m_anchor != m_caret) {
        ReplaceSel("");
        return true;
    }
    if (m_caret == 0) return false;
    size_t from = PrevPos(m_caret);
    m_text.erase(from, m_caret - from);
    m_anchor = m_caret = from;
    return true;
}

// The forward twin of Backspace: the caret stays where it is, and at the end of the text nothing
// changes and false comes back.
bool GbkEditText::Delete() {
    if (m_anchor != m_caret) {
        ReplaceSel("");
        return true;
    }
    if (m_caret >= m_text.size()) return false;
    size_t to = NextPos(m_caret);
    m_text.erase(m_caret, to - m_caret);
    return true;
}

// Without extend, a selection collapses to its left end and the caret goes no further; Right does
// the same at the right end.
void GbkEditText::Left(bool extend) {
    if (!extend && m_anchor != m_caret) {
        m_anchor = m_caret = SelStart();
        return;
    }
    MoveTo(PrevPos(m_caret), extend);
}

void GbkEditText::Right(bool extend) {
    if (!extend && m_anchor != m_caret) {
        m_anchor = m_caret = SelEnd();
        return;
    }
    MoveTo(NextPos(m_caret), extend);
}

// Goes back over spaces, then over the run of one class before them. Example: in "foo bar"
// position 7 gives 4, and 4 gives 0. A line break is a step of its own, so the caret stops at the
// end of the line before.
void GbkEditText::WordLeft(bool extend) {
    size_t p = m_caret;
    while (p > 0 && ClassAt(m_text, PrevPos(p)) == CharClass::Space) p = PrevPos(p);
    if (p > 0) {
        CharClass cls = ClassAt(m_text, PrevPos(p));
        p = PrevPos(p);
        if (cls != CharClass::Break)
            while (p > 0 && ClassAt(m_text, PrevPos(p)) == cls) p = PrevPos(p);
    }
    MoveTo(p, extend);
}

// Passes the run that the caret is in, then the spaces after it, and so stops where the next word
// starts: in "foo bar" position 0 gives 4. A line break is not joined with further breaks, but
// spaces after it are skipped too.
void GbkEditText::WordRight(bool extend) {
    size_t p = m_caret;
    if (p < m_text.size()) {
        CharClass cls = ClassAt(m_text, p);
        p = NextPos(p);
        if (cls != CharClass::Break)
            while (p < m_text.size() && ClassAt(m_text, p) == cls) p = NextPos(p);
    }
    while (p < m_text.size() && ClassAt(m_text, p) == CharClass::Space) p = NextPos(p);
    MoveTo(p, extend);
}

void GbkEditText::Home(bool extend) {
    MoveTo(LineStart(m_caret), extend);
}

void GbkEditText::End(bool extend) {
    MoveTo(LineEnd(m_caret), extend);
}

// ---- Shared control plumbing

namespace {

// Negative amounts shrink the rectangle and can turn a small one inside out, which is why
// FormatRect clamps afterwards.
void Inflate(RECT* r, int dx, int dy) {
    r->left -= dx;
    r->top -= dy;
    r->right += dx;
    r->bottom += dy;
}

void Offset(RECT* r, int dx, int dy) {
    r->left += dx;
    r->right += dx;
    r->top += dy;
    r->bottom += dy;
}

// Right and bottom edges are outside, as in the client rectangles it is used with: a width of 20
// holds x from 0 to 19.
bool Contains(const RECT& r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// Rectangles that do not meet give an inverted result, for which DrawFocusRect draws nothing.
void Intersect(RECT* r, const RECT& with) {
    r->left = std::max(r->left, with.left);
    r->top = std::max(r->top, with.top);
    r->right = std::min(r->right, with.right);
    r->bottom = std::min(r->bottom, with.bottom);
}

// Reads the state pointer kept at index 0 of the window's extra bytes. It is null until
// WM_NCCREATE stores it and again after WM_NCDESTROY clears it, so the window procedures test it.
// State must be the type which that window's class allocated; the cast checks nothing.
template <typename State>
State* StateOf(HWND hwnd) {
    return reinterpret_cast<State*>(GetWindowLongPtr(hwnd, 0));
}

DWORD StyleOf(HWND hwnd) {
    return static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE));
}

// Sends WM_COMMAND and waits for the parent's handler, which may change or even destroy the
// control before this returns.
void Notify(HWND control, WORD code) {
    HWND parent = GetParent(control);
    if (!parent) return;
    SendMessage(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), code), reinterpret_cast<LPARAM>(control));
}

// The buffer has one byte more for the terminator and is then cut to the count really copied.
std::string WindowTextOf(HWND hwnd) {
    int length = GetWindowTextLength(hwnd);
    if (length <= 0) return {};
    std::string text(static_cast<size_t>(length) + 1, '\0');
    int got = GetWindowText(hwnd, text.data(), length + 1);
    text.resize(static_cast<size_t>(std::max(got, 0)));
    return text;
}

// A null font means the default one. Measuring and drawing both come through here, so the widths
// fit what is drawn.
HFONT FontOr(HFONT font) {
    return font ? font : platform_detail::DefaultControlFont();
}

// Paints through `draw` from WM_PAINT (with BeginPaint) or WM_PRINTCLIENT (on the given DC).
template <typename Draw>
LRESULT PaintWith(HWND hwnd, UINT message, WPARAM wParam, Draw draw) {
    // The DC of WM_PRINTCLIENT comes from the sender, so BeginPaint and EndPaint are left out.
    if (message == WM_PRINTCLIENT) {
        draw(reinterpret_cast<HDC>(wParam));
        return 0;
    }
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(hwnd, &ps);
    if (dc) draw(dc);
    EndPaint(hwnd, &ps);
    return 0;
}

UINT TextAlignFlags(DWORD style, bool button) {
    if (button) {
        // BS_CENTER is BS_LEFT and BS_RIGHT together, so the masked value is compared as a whole
        // instead of bit by bit. DT_LEFT is 0, so zero cannot stand for "no alignment given"; all
        // ones does.
        DWORD h = style & BS_CENTER;
        if (h == BS_LEFT) return DT_LEFT;
        if (h == BS_RIGHT) return DT_RIGHT;
        if (h == BS_CENTER) return DT_CENTER;
        return 0xFFFFFFFF;  // the type's own
    }
    return 0;
}

// ---- Static

struct StaticState {
    // The handles in this struct are borrowed: destroying the control deletes the struct but none
    // of them.
    HFONT font = nullptr;
    HICON icon = nullptr;
    HBITMAP bitmap = nullptr;
};

// Resizes the control to the icon without moving it. With SS_CENTERIMAGE the control keeps its
// size and ImageOrigin centres the icon in it.
void FitIcon(HWND hwnd, HICON icon) {
    SIZE size{};
    if (!(StyleOf(hwnd) & SS_CENTERIMAGE) && GetIconSize(icon, &size))
        SetWindowPos(hwnd, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The statics that are only a rectangle, a frame (in a system colour) or an etched edge.
enum class PlainKind { Fill, Frame, Etched };
// One row for each plain type; DrawStatic paints the row whose type matches and returns, without
// asking the parent for colours.
struct PlainShape {
    DWORD type;
    PlainKind kind;
    int value;  // the system colour, or the etched edge's sides
};
constexpr PlainShape kPlainShapes[] = {
    {SS_BLACKRECT, PlainKind::Fill, COLOR_WINDOWFRAME},   {SS_GRAYRECT, PlainKind::Fill, COLOR_BTNSHADOW},
    {SS_WHITERECT, PlainKind::Fill, COLOR_WINDOW},        {SS_BLACKFRAME, PlainKind::Frame, COLOR_WINDOWFRAME},
    {SS_GRAYFRAME, PlainKind::Frame, COLOR_BTNSHADOW},    {SS_WHITEFRAME, PlainKind::Frame, COLOR_WINDOW},
    {SS_ETCHEDHORZ, PlainKind::Etched, BF_TOP},           {SS_ETCHEDVERT, PlainKind::Etched, BF_LEFT},
    {SS_ETCHEDFRAME, PlainKind::Etched, BF_RECT},
};

// Where an icon or bitmap of `cx` by `cy` goes: the top left corner, or centred with SS_CENTERIMAGE.
POINT ImageOrigin(const RECT& client, DWORD style, int cx, int cy) {
    // Example: a 32-pixel icon in a 40-pixel client starts 4 pixels in. An image larger than the
    // client gets a negative offset and so loses about as much on either side.
    POINT at{client.left, client.top};
    if (style & SS_CENTERIMAGE) {
        at.x += (client.right - client.left - cx) / 2;
        at.y += (client.bottom - client.top - cy) / 2;
    }
    return at;
}

// Paints by type: owner-drawn statics go to the parent, plain shapes come from the table, and for
// the rest the background is filled first and an icon, bitmap or text put on it. The text is read
// from the window, the handles and the font from state.
void DrawStatic(HWND hwnd, StaticState& state, HDC dc) {
    DWORD style = StyleOf(hwnd);
    DWORD type = style & SS_TYPEMASK;
    RECT client{};
    GetClientRect(hwnd, &client);
    if (type == SS_OWNERDRAW) {
        // The description lives on this stack frame, which is long enough because SendMessage
        // returns after the parent has handled it.
        DRAWITEMSTRUCT dis{ODT_STATIC, static_cast<UINT>(GetDlgCtrlID(hwnd)), 0, ODA_DRAWENTIRE,
                           IsWindowEnabled(hwnd) ? 0u : ODS_DISABLED, hwnd, dc, client, 0};
        SendMessage(GetParent(hwnd), WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
        return;
    }
    for (const PlainShape& shape : kPlainShapes) {
        if (shape.type != type) continue;
        if (shape.kind == PlainKind::Etched)
            DrawEdge(dc, &client, EDGE_ETCHED, static_cast<UINT>(shape.value));
        else if (shape.kind == PlainKind::Frame)
            FrameRect(dc, &client, GetSysColorBrush(shape.value));
        else
            FillRect(dc, &client, GetSysColorBrush(shape.value));
        return;
    }
    // This also sets the text colour on dc, so it must come before the grey colour for disabled
    // text further down.
    HBRUSH brush = platform_detail::ControlColor(hwnd, WM_CTLCOLORSTATIC, dc);
    FillRect(dc, &client, brush);
    // BF_ADJUST shrinks client, so what is drawn next stays inside the sunken edge.
    if (style & SS_SUNKEN) DrawEdge(dc, &client, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
    if (type == SS_ICON) {
        if (!state.icon) return;
        SIZE size{};
        GetIconSize(state.icon, &size);
        POINT at = ImageOrigin(client, style, size.cx, size.cy);
        DrawIcon(dc, at.x, at.y, state.icon);
        return;
    }
    if (type == SS_BITMAP) {
        BITMAP bm{};
        if (!state.bitmap || !GetObject(state.bitmap, sizeof bm, &bm)) return;
        POINT at = ImageOrigin(client, style, bm.bmWidth, bm.bmHeight);
        HDC memory = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(memory, state.bitmap);
        BitBlt(dc, at.x, at.y, bm.bmWidth, bm.bmHeight, memory, 0, 0, SRCCOPY);
        // The bitmap is deselected before its DC is deleted, since GDI lets a bitmap be selected
        // into one DC at a time.
        SelectObject(memory, old);
        DeleteDC(memory);
        return;
    }
    std::string text = WindowTextOf(hwnd);
    if (text.empty()) return;
    UINT format = DT_EXPANDTABS;
    if (type == SS_CENTER) format |= DT_CENTER;
    if (type == SS_RIGHT) format |= DT_RIGHT;
    // Only these three types wrap; others that reach this point, such as SS_LEFTNOWORDWRAP, do
    // not.
    if (type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT) format |= DT_WORDBREAK;
    if (type == SS_SIMPLE) format |= DT_SINGLELINE;
    if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
    // DT_VCENTER works with a single line only, so wrapping is switched off here.
    if (style & SS_CENTERIMAGE) format = (format & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
    if (style & SS_ENDELLIPSIS) format |= DT_END_ELLIPSIS;
    HGDIOBJ oldFont = SelectObject(dc, FontOr(state.font));
    if (!IsWindowEnabled(hwnd)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    DrawText(dc, text.c_str(), static_cast<int>(text.size()), &client, format);
    SelectObject(dc, oldFont);
}

// Window procedure of the statics. WM_NCCREATE allocates the state and WM_NCDESTROY frees it; the
// messages between change the state and invalidate the window, and the drawing waits for WM_PAINT.
LRESULT CALLBACK_Static(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* state = StateOf<StaticState>(hwnd);
    switch (message) {
    case WM_NCCREATE:
        SetWindowLongPtr(hwnd, 0, reinterpret_cast<LONG_PTR>(new StaticState));
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_CREATE: {
        auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
        if ((static_cast<DWORD>(cs->style) & SS_TYPEMASK) == SS_ICON && cs->lpszName && cs->lpszName[0]) {
            HICON icon = LoadIcon(cs->hInstance, cs->lpszName);
            // A name that the instance's module lacks is tried again with a null instance, which
            // LoadIcon takes as the "system" module.
            if (!icon && cs->hInstance) icon = LoadIcon(nullptr, cs->lpszName);
            if (icon && state) {
                state->icon = icon;
                FitIcon(hwnd, icon);
            }
        }
        return 0;
    }
    case WM_NCDESTROY:
        delete state;
        // Cleared so that a later message finds null and not the freed state.
        SetWindowLongPtr(hwnd, 0, 0);
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_PAINT:
    case WM_PRINTCLIENT:
        if (!state) break;
        return PaintWith(hwnd, message, wParam, [&](HDC dc) { DrawStatic(hwnd, *state, dc); });
    // Says that nothing is left to erase; DrawStatic does its own filling when it paints.
    case WM_ERASEBKGND:
        return 1;
    case WM_SETTEXT: {
        LRESULT result = DefWindowProc(hwnd, message, wParam, lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return result;
    }
    case WM_SETFONT:
        if (state) state->font = reinterpret_cast<HFONT>(wParam);
        if (lParam) InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return state ? reinterpret_cast<LRESULT>(state->font) : 0;
    case STM_SETICON:
    case STM_SETIMAGE: {
        if (!state) return 0;
        // STM_SETICON carries the handle in wParam; STM_SETIMAGE has the kind of image there and
        // the handle in lParam. The previous handle is returned, not freed.
        bool icon = message == STM_SETICON || wParam == IMAGE_ICON;
        LPARAM handle = message == STM_SETICON ? static_cast<LPARAM>(wParam) : lParam;
        LRESULT previous;
        if (icon) {
            previous = reinterpret_cast<LRESULT>(state->icon);
            // An icon handle the registry does not know is stored as null, so drawing skips it.
            state->icon = ValidIcon(reinterpret_cast<HICON>(handle)) ? reinterpret_cast<HICON>(handle) : nullptr;
            if (state->icon && (StyleOf(hwnd) & SS_TYPEMASK) == SS_ICON) FitIcon(hwnd, state->icon);
        } else {
            previous = reinterpret_cast<LRESULT>(state->bitmap);
            state->bitmap = reinterpret_cast<HBITMAP>(handle);
        }
        InvalidateRect(hwnd, nullptr, TRUE);
        return previous;
    }
    case STM_GETICON:
        return state ? reinterpret_cast<LRESULT>(state->icon) : 0;
    case STM_GETIMAGE:
        if (!state) return 0;
        return wParam == IMAGE_ICON ? reinterpret_cast<LRESULT>(state->icon) : reinterpret_cast<LRESULT>(state->bitmap);
    case WM_ENABLE:
    case WM_STYLECHANGED:
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_NCHITTEST:
        // Lets the mouse through to what lies below, so a static takes clicks only with SS_NOTIFY.
        if (!(StyleOf(hwnd) & SS_NOTIFY)) return HTTRANSPARENT;
        break;
    case WM_LBUTTONDOWN:
        if (StyleOf(hwnd) & SS_NOTIFY) Notify(hwnd, STN_CLICKED);
        return 0;
    case WM_LBUTTONDBLCLK:
        if (StyleOf(hwnd) & SS_NOTIFY) Notify(hwnd, STN_DBLCLK);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    default:
        break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// ---- Button

struct ButtonState {
    HFONT font = nullptr;
    // Stays as it is while the button is held down; ClickButton and BM_SETCHECK change it.
    UINT check = BST_UNCHECKED;
    bool pushed = false;        // shown pressed
    bool mouseDown = false;     // pressed by the mouse, which it has captured
    bool spaceDown = false;     // pressed by Space
    // Follows WM_SETFOCUS and WM_KILLFOCUS and decides whether the focus frame is drawn.
    bool focused = false;
    HICON icon = nullptr;
    HBITMAP bitmap = nullptr;
};

DWORD ButtonType(HWND hwnd) {
    return StyleOf(hwnd) & BS_TYPEMASK;
}

// The types that keep a check state, radio buttons among them. Whether a click changes that state
// by itself is settled in ClickButton, not here.
bool IsCheckType(DWORD type) {
    return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE ||
           type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}

bool IsRadioType(DWORD type) {
    return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}

// Measures the window text, then draws it in area, aligned by the BS_ styles or else by
// defaultAlign. If drawn is given it receives the rectangle of the text itself, which check boxes
// use for their focus frame; for empty text that rectangle is empty.
void DrawButtonText(HWND hwnd, ButtonState& state, HDC dc, RECT area, UINT defaultAlign, bool pushedOffset,
                    RECT* drawn) {
    DWORD style = StyleOf(hwnd);
    std::string text = WindowTextOf(hwnd);
    if (text.empty()) {
        if (drawn) *drawn = RECT{0, 0, 0, 0};
        return;
    }
    UINT align = TextAlignFlags(style, true);
    if (align == 0xFFFFFFFF) align = defaultAlign;
    HGDIOBJ oldFont = SelectObject(dc, FontOr(state.font));
    SetBkMode(dc, TRANSPARENT);
    if (!IsWindowEnabled(hwnd)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    UINT format = align;
    RECT measure = area;
    if (style & BS_MULTILINE) {
        format |= DT_WORDBREAK;
        // DT_CALCRECT measures into the copy and draws nothing, so area stays intact for the
        // alignment below.
        DrawText(dc, text.c_str(), static_cast<int>(text.size()), &measure, format | DT_CALCRECT);
    } else {
        format |= DT_SINGLELINE;
        DrawText(dc, text.c_str(), static_cast<int>(text.size()), &measure, format | DT_CALCRECT);
    }
    int textHeight = measure.bottom - measure.top;
    int textWidth = measure.right - measure.left;
    RECT box = area;
    // BS_VCENTER is BS_TOP and BS_BOTTOM together; both it and no vertical style at all reach the
    // last branch. Example: 12-pixel text in a 20-pixel area starts 4 pixels down.
    DWORD v = style & BS_VCENTER;
    if (v == BS_TOP)
        box.bottom = box.top + textHeight;
    else if (v == BS_BOTTOM)
        box.top = box.bottom - textHeight;
    else {
        box.top = area.top + (area.bottom - area.top - textHeight) / 2;
        box.bottom = box.top + textHeight;
    }
    if (pushedOffset) Offset(&box, 1, 1);
    DrawText(dc, text.c_str(), static_cast<int>(text.size()), &box, format);
    if (drawn) {
        // The box is as wide as the area, so the text's left edge is worked out from its measured
        // width: a centred 40-pixel text in a 100-pixel box begins 30 pixels in.
        int left = box.left;
        if (align & DT_CENTER) left = box.left + (box.right - box.left - textWidth) / 2;
        else if (align & DT_RIGHT) left = box.right - textWidth;
        *drawn = RECT{left, box.top, left + textWidth, box.bottom};
    }
    SelectObject(dc, oldFont);
}

// Draws the same one-pixel stroke three times, each a pixel lower, to make a thick tick. For a box
// at 0,0 the first runs from (3,5) down to (5,7) and up towards (10,2), which stays inside the
// 13-pixel box.
void DrawCheckMark(HDC dc, const RECT& box, COLORREF color) {
    HPEN pen = CreatePen(PS_SOLID, 1, color);
    HGDIOBJ old = SelectObject(dc, pen);
    int x = box.left + 3, y = box.top + 5;
    for (int line = 0; line < 3; ++line) {
        MoveToEx(dc, x, y + line, nullptr);
        LineTo(dc, x + 2, y + 2 + line);
        LineTo(dc, x + 7, y - 3 + line);
    }
    SelectObject(dc, old);
    DeleteObject(pen);
}

// Draws every button type in branches that return early: owner-drawn, then push buttons and
// push-like ones, then group boxes. What is left is check boxes and radio buttons. It reads the
// state but does not change it.
void DrawButton(HWND hwnd, ButtonState& state, HDC dc, UINT action) {
    DWORD style = StyleOf(hwnd);
    DWORD type = style & BS_TYPEMASK;
    RECT client{};
    GetClientRect(hwnd, &client);
    bool enabled = IsWindowEnabled(hwnd);
    if (type == BS_OWNERDRAW) {
        UINT itemState = 0;
        if (state.pushed) itemState |= ODS_SELECTED;
        if (state.focused) itemState |= ODS_FOCUS;
        if (!enabled) itemState |= ODS_DISABLED;
        DRAWITEMSTRUCT dis{ODT_BUTTON, static_cast<UINT>(GetDlgCtrlID(hwnd)), 0, action, itemState, hwnd, dc, client, 0};
        SendMessage(GetParent(hwnd), WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
        return;
    }
    HBRUSH brush = platform_detail::ControlColor(hwnd, WM_CTLCOLORBTN, dc);
    if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || (style & BS_PUSHLIKE)) {
        bool isDefault = type == BS_DEFPUSHBUTTON;
        // A push-like check box or radio button also looks pressed for as long as it is checked.
        bool down = state.pushed || ((style & BS_PUSHLIKE) && state.check == BST_CHECKED);
        RECT r = client;
        if (isDefault) {
            FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
            Inflate(&r, -1, -1);
        }
        // A pressed default button gets a flat shadow frame where other pressed buttons get the
        // sunken edge.
        if (down && isDefault) {
            FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
            Inflate(&r, -1, -1);
            FillRect(dc, &r, brush);
        } else {
            RECT inside = r;
            DrawEdge(dc, &inside, down ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_ADJUST);
            FillRect(dc, &inside, brush);
            r = inside;
        }
        // Taken from the client and not from the inner rectangle, so the text does not shift with
        // the kind of edge; a press moves it by one pixel inside DrawButtonText.
        RECT textArea = client;
        Inflate(&textArea, -4, -2);
        DrawButtonText(hwnd, state, dc, textArea, DT_CENTER, down, nullptr);
        if (state.focused) {
            RECT focus = client;
            // A default button has an extra frame of one pixel, so its focus rectangle lies one
            // pixel further in.
            Inflate(&focus, isDefault ? -4 : -3, isDefault ? -4 : -3);
            DrawFocusRect(dc, &focus);
        }
        return;
    }
    FillRect(dc, &client, brush);
    if (type == BS_GROUPBOX) {
        HGDIOBJ oldFont = SelectObject(dc, FontOr(state.font));
        TEXTMETRIC tm{};
        GetTextMetrics(dc, &tm);
        SelectObject(dc, oldFont);
        RECT frame = client;
        // The top line runs through the middle of the title: with a text height of 16 it lies 8
        // pixels down.
        frame.top += tm.tmHeight / 2;
        DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
        std::string text = WindowTextOf(hwnd);
        if (!text.empty()) {
            RECT textRect{client.left + 8, client.top, client.right - 8, client.top + tm.tmHeight};
            RECT measured = textRect;
            oldFont = SelectObject(dc, FontOr(state.font));
            DrawText(dc, text.c_str(), static_cast<int>(text.size()), &measured, DT_SINGLELINE | DT_CALCRECT);
            // Clears a gap two pixels wider than the title on either side, so that the edge drawn
            // above does not run through the letters. The title must therefore be drawn last.
            measured.left -= 2;
            measured.right += 2;
            FillRect(dc, &measured, brush);
            SelectObject(dc, oldFont);
            DrawButtonText(hwnd, state, dc, textRect, DT_LEFT, false, nullptr);
        }
        return;
    }
    // Check boxes and radio buttons: a 13-pixel box or circle, then the text.
    const int boxSize = 13;
    bool leftText = (style & BS_LEFTTEXT) != 0;
    // Centred on the height: in a 21-pixel client the box starts 4 pixels down.
    int top = client.top + (client.bottom - client.top - boxSize) / 2;
    RECT box = leftText ? RECT{client.right - boxSize, top, client.right, top + boxSize}
                        : RECT{client.left, top, client.left + boxSize, top + boxSize};
    COLORREF markColor = GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
    // The grey inside is how a press shows here; the text does not move as it does on a push
    // button.
    COLORREF inside = GetSysColor(state.pushed || !enabled ? COLOR_BTNFACE : COLOR_WINDOW);
    if (IsRadioType(type)) {
        HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
        HBRUSH fill = CreateSolidBrush(inside);
        HGDIOBJ oldPen = SelectObject(dc, pen);
        HGDIOBJ oldBrush = SelectObject(dc, fill);
        Ellipse(dc, box.left, box.top, box.right - 1, box.bottom - 1);
        // The old objects go back first, because a pen or brush must not be deleted while a DC has
        // it selected.
        SelectObject(dc, oldBrush);
        SelectObject(dc, oldPen);
        DeleteObject(fill);
        DeleteObject(pen);
        if (state.check == BST_CHECKED) {
            HBRUSH dot = CreateSolidBrush(markColor);
            HPEN dotPen = CreatePen(PS_SOLID, 1, markColor);
            oldPen = SelectObject(dc, dotPen);
            oldBrush = SelectObject(dc, dot);
            Ellipse(dc, box.left + 4, box.top + 4, box.left + 8, box.top + 8);
            SelectObject(dc, oldBrush);
            SelectObject(dc, oldPen);
            DeleteObject(dot);
            DeleteObject(dotPen);
        }
    } else {
        RECT well = box;
        DrawEdge(dc, &well, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
        FillColor(dc, well.left, well.top, well.right, well.bottom, inside);
        if (state.check == BST_CHECKED)
            DrawCheckMark(dc, box, markColor);
        else if (state.check == BST_INDETERMINATE)
            DrawCheckMark(dc, box, GetSysColor(COLOR_GRAYTEXT));
    }
    RECT textArea = client;
    if (leftText)
        textArea.right = box.left - 4;
    else
        textArea.left = box.right + 4;
    RECT drawn{};
    DrawButtonText(hwnd, state, dc, textArea, leftText ? DT_RIGHT : DT_LEFT, false, &drawn);
    // Without text there is no focus frame. Growing the frame by a pixel can push it over the
    // client's edge, so it is cut back.
    if (state.focused && drawn.right > drawn.left) {
        Inflate(&drawn, 1, 1);
        Intersect(&drawn, client);
        DrawFocusRect(dc, &drawn);
    }
}

void RedrawButton(HWND hwnd) {
    InvalidateRect(hwnd, nullptr, TRUE);
}

// The one place that changes pushed, so a real change brings one repaint request and, with
// BS_NOTIFY, one notification, while a call that changes nothing brings neither.
void SetPushed(HWND hwnd, ButtonState& state, bool pushed) {
    if (state.pushed == pushed) return;
    state.pushed = pushed;
    RedrawButton(hwnd);
    if (StyleOf(hwnd) & BS_NOTIFY) Notify(hwnd, pushed ? BN_HILITE : BN_UNHILITE);
}

// The check state a click gives, and the group's other auto radio buttons unchecked.
void ClickButton(HWND hwnd, ButtonState& state) {
    // Runs once a click is complete, from the mouse, Space or BM_CLICK. The plain check and radio
    // types fall through with their state unchanged; the parent can answer BN_CLICKED with
    // BM_SETCHECK.
    DWORD type = ButtonType(hwnd);
    if (type == BS_AUTOCHECKBOX) {
        state.check = state.check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
        RedrawButton(hwnd);
    } else if (type == BS_AUTO3STATE) {
        // Goes round unchecked, checked and indeterminate: 0, 1, 2, 0.
        state.check = (state.check + 1) % 3;
        RedrawButton(hwnd);
    } else if (type == BS_AUTORADIOBUTTON) {
        HWND parent = GetParent(hwnd);
        if (parent) {
            // The group: from the nearest sibling at or before this one with WS_GROUP up to the next.
            std::vector<HWND> siblings;
            // The children are collected before any message is sent, so the walk does not depend
            // on what their handlers do.
            for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
                siblings.push_back(child);
            auto it = std::find(siblings.begin(), siblings.end(), hwnd);
            if (it != siblings.end()) {
                size_t index = static_cast<size_t>(it - siblings.begin());
                // Goes back to a sibling with WS_GROUP, or to the first child if there is none.
                // Example: among A, B, C, D with WS_GROUP on A and D, a click on C goes back to A,
                // unchecks A and B if they are auto radio buttons, and stops at D.
                size_t first = index;
                while (first > 0 && !(StyleOf(siblings[first]) & WS_GROUP)) --first;
                for (size_t i = first; i < siblings.size(); ++i) {
                    if (i > first && (StyleOf(siblings[i]) & WS_GROUP)) break;
                    if (siblings[i] == hwnd) continue;
                    // The type bits mean something else in other window classes, so the sibling
                    // must also answer that it is a radio button.
                    if ((StyleOf(siblings[i]) & BS_TYPEMASK) == BS_AUTORADIOBUTTON &&
                        SendMessage(siblings[i], WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON)
                        SendMessage(siblings[i], BM_SETCHECK, BST_UNCHECKED, 0);
                }
            }
        }
        // Done before BN_CLICKED goes out, so the parent finds the group already settled.
        if (state.check != BST_CHECKED) {
            state.check = BST_CHECKED;
            RedrawButton(hwnd);
        }
    }
    // Must stay last: the parent may destroy the button in its handler, and state is gone then.
    Notify(hwnd, BN_CLICKED);
}

// Window procedure of the buttons. A press, by mouse or Space, only sets pushed; the click follows
// on release, and only if the button is still pushed. Losing the focus or the capture in between
// cancels it.
LRESULT CALLBACK_Button(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* state = StateOf<ButtonState>(hwnd);
    // Messages may arrive without a state, before WM_NCCREATE or after WM_NCDESTROY. They get the
    // default handling here, so the cases below need no null test.
    if (!state && message != WM_NCCREATE) return DefWindowProc(hwnd, message, wParam, lParam);
    DWORD type = ButtonType(hwnd);
    switch (message) {
    case WM_NCCREATE:
        SetWindowLongPtr(hwnd, 0, reinterpret_cast<LONG_PTR>(new ButtonState));
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_NCDESTROY:
        delete state;
        SetWindowLongPtr(hwnd, 0, 0);
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_PAINT:
    case WM_PRINTCLIENT:
        return PaintWith(hwnd, message, wParam, [&](HDC dc) { DrawButton(hwnd, *state, dc, ODA_DRAWENTIRE); });
    case WM_ERASEBKGND:
        return 1;
    case WM_SETTEXT: {
        LRESULT result = DefWindowProc(hwnd, message, wParam, lParam);
        RedrawButton(hwnd);
        return result;
    }
    case WM_SETFONT:
        state->font = reinterpret_cast<HFONT>(wParam);
        if (lParam) RedrawButton(hwnd);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(state->font);
    case WM_GETDLGCODE:
        switch (type) {
        case BS_PUSHBUTTON:
            return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        case BS_DEFPUSHBUTTON:
            return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON:
            // ClickButton looks for this flag when it picks the siblings to uncheck.
            return DLGC_BUTTON | DLGC_RADIOBUTTON;
        case BS_GROUPBOX:
            return DLGC_STATIC;
        default:
            return DLGC_BUTTON;
        }
    case WM_NCHITTEST:
        // A group box lies around other controls, so the mouse must pass through it.
        if (type == BS_GROUPBOX) return HTTRANSPARENT;
        break;
    case WM_SETFOCUS:
        state->focused = true;
        platform_detail::NoteDialogControlFocus(hwnd);
        RedrawButton(hwnd);
        if (StyleOf(hwnd) & BS_NOTIFY) Notify(hwnd, BN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        // Ends a press by mouse or Space without a click: the marks are cleared, the capture is
        // given back and SetPushed lets the button up.
        state->focused = false;
        state->spaceDown = false;
        if (state->mouseDown && GetCapture() == hwnd) ReleaseCapture();
        state->mouseDown = false;
        SetPushed(hwnd, *state, false);
        RedrawButton(hwnd);
        if (StyleOf(hwnd) & BS_NOTIFY) Notify(hwnd, BN_KILLFOCUS);
        return 0;
    case WM_ENABLE:
    case WM_STYLECHANGED:
        RedrawButton(hwnd);
        return 0;
    // The second press of a double click is handled as a press too, so fast clicking loses no
    // click. The capture keeps moves and the release coming here when the pointer leaves the
    // button.
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (type == BS_GROUPBOX) return 0;
        if (GetFocus() != hwnd) SetFocus(hwnd);
        SetCapture(hwnd);
        state->mouseDown = true;
        SetPushed(hwnd, *state, true);
        if (message == WM_LBUTTONDBLCLK && (IsRadioType(type) || type == BS_OWNERDRAW || (StyleOf(hwnd) & BS_NOTIFY)))
            Notify(hwnd, BN_DOUBLECLICKED);
        return 0;
    case WM_MOUSEMOVE:
        if (state->mouseDown && GetCapture() == hwnd) {
            RECT client{};
            GetClientRect(hwnd, &client);
            POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            // Dragging off lets the button up and dragging back presses it again, so a release
            // outside is no click.
            SetPushed(hwnd, *state, Contains(client, pt));
        }
        return 0;
    case WM_LBUTTONUP: {
        if (!state->mouseDown) return 0;
        // Cleared before ReleaseCapture, so that WM_CAPTURECHANGED finds no press to cancel;
        // pushed is likewise read before SetPushed resets it.
        state->mouseDown = false;
        bool click = state->pushed;
        SetPushed(hwnd, *state, false);
        if (GetCapture() == hwnd) ReleaseCapture();
        if (click) ClickButton(hwnd, *state);
        return 0;
    }
    case WM_CAPTURECHANGED:
        // Another window has taken the mouse, so the press ends without a click.
        if (state->mouseDown && reinterpret_cast<HWND>(lParam) != hwnd) {
            state->mouseDown = false;
            SetPushed(hwnd, *state, false);
        }
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_SPACE && type != BS_GROUPBOX) {
            // The repeats of a held Space are ignored; the click waits for the key to come up.
            if (!(lParam & KF_REPEAT_BIT) || !state->spaceDown) {
                state->spaceDown = true;
                SetPushed(hwnd, *state, true);
            }
            return 0;
        }
        break;
    case WM_KEYUP:
        if (wParam == VK_SPACE && state->spaceDown) {
            state->spaceDown = false;
            bool click = state->pushed;
            SetPushed(hwnd, *state, false);
            if (click) ClickButton(hwnd, *state);
            return 0;
        }
        break;
    case WM_CHAR:
        // WM_KEYDOWN and WM_KEYUP have dealt with Space, so its character stops here.
        if (wParam == ' ') return 0;
        break;
    case BM_GETCHECK:
        // Types that have no check state report unchecked.
        return IsCheckType(type) || (StyleOf(hwnd) & BS_PUSHLIKE) ? state->check : BST_UNCHECKED;
    case BM_SETCHECK: {
        UINT check = static_cast<UINT>(wParam);
        // Values beyond indeterminate count as checked, and so does indeterminate for a type with
        // two states: 2 sent to a BS_CHECKBOX stores 1.
        if (check > BST_INDETERMINATE) check = BST_CHECKED;
        if (check == BST_INDETERMINATE && type != BS_3STATE && type != BS_AUTO3STATE) check = BST_CHECKED;
        if (!IsCheckType(type) && !(StyleOf(hwnd) & BS_PUSHLIKE)) return 0;
        // Sends no notification and leaves the rest of the group alone. ClickButton depends on
        // that when it unchecks siblings through this message.
        if (state->check != check) {
            state->check = check;
            RedrawButton(hwnd);
        }
        return 0;
    }
    case BM_GETSTATE:
        return state->check | (state->pushed ? BST_PUSHED : 0) | (state->focused ? BST_FOCUS : 0);
    case BM_SETSTATE:
        SetPushed(hwnd, *state, wParam != 0);
        return 0;
    case BM_SETSTYLE: {
        DWORD style = StyleOf(hwnd);
        // Button styles sit in the low word. The high word, with window styles such as WS_GROUP,
        // is kept.
        DWORD wanted = static_cast<DWORD>(wParam) & 0xFFFF;
        SetWindowLongPtr(hwnd, GWL_STYLE, static_cast<LONG_PTR>((style & 0xFFFF0000u) | wanted));
        if (lParam) RedrawButton(hwnd);
        return 0;
    }
    case BM_CLICK:
        if (!IsWindowEnabled(hwnd) || type == BS_GROUPBOX) return 0;
        // Down and up at once, which a parent sees with BS_NOTIFY, then the same click as from the
        // mouse, without taking focus or capture.
        SetPushed(hwnd, *state, true);
        SetPushed(hwnd, *state, false);
        ClickButton(hwnd, *state);
        return 0;
    case BM_SETIMAGE: {
        LRESULT previous;
        if (wParam == IMAGE_ICON) {
            previous = reinterpret_cast<LRESULT>(state->icon);
            state->icon = reinterpret_cast<HICON>(lParam);
        } else {
            previous = reinterpret_cast<LRESULT>(state->bitmap);
            state->bitmap = reinterpret_cast<HBITMAP>(lParam);
        }
        RedrawButton(hwnd);
        return previous;
    }
    case BM_GETIMAGE:
        return wParam == IMAGE_ICON ? reinterpret_cast<LRESULT>(state->icon) : reinterpret_cast<LRESULT>(state->bitmap);
    default:
        break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// ---- Edit

struct EditState {
    // Holds the text, selection and limit. The control answers WM_SETTEXT and WM_GETTEXT from here
    // and does not pass them to DefWindowProc.
    GbkEditText edit;
    HFONT font = nullptr;
    bool focused = false;
    // Set by changes that the user makes, cleared by WM_SETTEXT, and set or cleared by
    // EM_SETMODIFY.
    bool modified = false;
    // True while the mouse selects text with the button down, together with the capture.
    bool dragging = false;
    int pendingLead = -1;  // a lead byte waiting for its trail byte
    int scrollX = 0;       // pixels scrolled off at the left (single-line)
    size_t firstLine = 0;  // the top visible line (multi-line)
    // Has an effect only with ES_PASSWORD on a single-line edit; zero shows the text itself.
    char passwordChar = '*';
};

// The largest limit that EM_LIMITTEXT sets; a request for zero, or for more than this, gets it.
constexpr size_t kNoLimit = 0x7FFFFFFE;

// The area for text: the client less the border and one more pixel at the left and right. Example:
// a 100 by 20 client with WS_EX_CLIENTEDGE gives 3,2,97,18. Drawing, hit testing and scrolling all
// start from it. A client too small gives an empty rectangle, not an inverted one.
RECT FormatRect(HWND hwnd) {
    RECT r{};
    GetClientRect(hwnd, &r);
    DWORD style = StyleOf(hwnd);
    DWORD ex = static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_EXSTYLE));
    int border = (ex & WS_EX_CLIENTEDGE) ? 2 : (style & WS_BORDER) ? 1 : 0;
    Inflate(&r, -(border + 1), -border);
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
    return r;
}

// Measures text on a memory DC of its own, so it can be used outside painting. The constructor
// selects the font and the destructor puts the old one back before deleting the DC.
struct Measurer {
    HDC dc;
    // Must stay declared after dc: members are initialised in this order, and selecting the font
    // needs the DC.
    HGDIOBJ old;
    explicit Measurer(HFONT font) : dc(CreateCompatibleDC(nullptr)), old(SelectObject(dc, FontOr(font))) {}
    ~Measurer() {
        if (old) SelectObject(dc, old);
        DeleteDC(dc);
    }
    int Width(const std::string& text, size_t from, size_t to) const {
        // Both offsets should be character boundaries, or half a character is measured.
        if (to <= from) return 0;
        SIZE size{};
        GetTextExtentPoint32(dc, text.data() + from, static_cast<int>(to - from), &size);
        return size.cx;
    }
    int LineHeight() const {
        TEXTMETRIC tm{};
        GetTextMetrics(dc, &tm);
        // At least 1, because callers divide by it.
        return std::max<int>(1, tm.tmHeight);
    }
};

bool IsPassword(HWND hwnd, const EditState& state) {
    return (StyleOf(hwnd) & ES_PASSWORD) && !(StyleOf(hwnd) & ES_MULTILINE) && state.passwordChar != 0;
}

// What is drawn for the text: the text itself, or one password character per character.
std::string ShownText(HWND hwnd, const EditState& state, std::vector<size_t>* map) {
    // With map given, entry i is the offset in the shown text for byte i of the real text, and one
    // more entry serves a caret at the end. Example: a password of one two-byte character and "a"
    // shows as "**" with the map 0, 0, 1, 2.
    const std::string& text = state.edit.Text();
    if (!IsPassword(hwnd, state)) {
        if (map) {
            map->resize(text.size() + 1);
            for (size_t i = 0; i <= text.size(); ++i) (*map)[i] = i;
        }
        return text;
    }
    std::string shown;
    if (map) map->assign(text.size() + 1, 0);
    for (size_t i = 0; i < text.size();) {
        size_t n = CharLength(text, i);
        if (map)
            for (size_t k = 0; k < n; ++k) (*map)[i + k] = shown.size();
        shown += state.passwordChar;
        i += n;
    }
    if (map) (*map)[text.size()] = shown.size();
    return shown;
}

std::vector<size_t> LineStarts(const std::string& text) {
    // There is at least one line, so an empty text gives {0}; a final "\n" adds an empty last
    // line. Example: "ab\r\ncd" gives {0, 4}.
    std::vector<size_t> starts{0};
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n') starts.push_back(i + 1);
    return starts;
}

size_t LineOf(const std::vector<size_t>& starts, size_t pos) {
    auto it = std::upper_bound(starts.begin(), starts.end(), pos);
    return static_cast<size_t>(it - starts.begin()) - 1;
}

// The end of a line's visible text (before "\r\n" or "\n").
size_t VisibleLineEnd(const std::string& text, size_t start) {
    // For "ab\r\ncd" and start 0 the result is 2. A "\r" that ends the whole text has no "\n"
    // after it and stays visible.
    size_t end = start;
    while (end < text.size() && text[end] != '\n') ++end;
    if (end > start && text[end - 1] == '\r' && end < text.size()) --end;
    return end;
}

int LineIndent(HWND hwnd, const Measurer& m, const std::string& shown, size_t start, size_t end, int width) {
    // The pixels left free before a centred or right-aligned line: 40 pixels of text in a width of
    // 100 give 30 or 60. A line wider than the area starts at 0.
    DWORD align = StyleOf(hwnd) & (ES_CENTER | ES_RIGHT);
    if (align == 0) return 0;
    int lineWidth = m.Width(shown, start, end);
    if (align & ES_CENTER) return std::max(0, (width - lineWidth) / 2);
    return std::max(0, width - lineWidth);
}

// Keeps the caret inside the visible part.
void ScrollToCaret(HWND hwnd, EditState& state) {
    // Adjusts firstLine and scrollX only as far as the caret requires. It must run after a change
    // to text, selection, font or size and before CaretPoint, which takes both values as they are.
    RECT fr = FormatRect(hwnd);
    int width = fr.right - fr.left;
    Measurer m(state.font);
    const std::string& text = state.edit.Text();
    if (StyleOf(hwnd) & ES_MULTILINE) {
        std::vector<size_t> starts = LineStarts(text);
        size_t line = LineOf(starts, state.edit.Caret());
        // Counts whole lines, and at least one even if the area is lower than a line.
        size_t visible = std::max<size_t>(1, static_cast<size_t>((fr.bottom - fr.top) / m.LineHeight()));
        if (line < state.firstLine) state.firstLine = line;
        if (line >= state.firstLine + visible) state.firstLine = line - visible + 1;
        size_t start = starts[line];
        int x = m.Width(text, start, state.edit.Caret());
        if (!(StyleOf(hwnd) & ES_AUTOHSCROLL)) {
            state.scrollX = 0;
            return;
        }
        // Scrolls a quarter of the width further than needed, so that some text beside the caret
        // shows. Example: width 100, scrollX 80 and a caret at 60 give 35.
        if (x < state.scrollX) state.scrollX = std::max(0, x - width / 4);
        if (x > state.scrollX + width - 1) state.scrollX = x - width + 1 + width / 4;
        return;
    }
    // Single-line text that is centred, right-aligned or without ES_AUTOHSCROLL is not scrolled at
    // all.
    if (!(StyleOf(hwnd) & ES_AUTOHSCROLL) || (StyleOf(hwnd) & (ES_CENTER | ES_RIGHT))) {
        state.scrollX = 0;
        return;
    }
    std::vector<size_t> map;
    std::string shown = ShownText(hwnd, state, &map);
    int x = m.Width(shown, 0, map[state.edit.Caret()]);
    int total = m.Width(shown, 0, shown.size());
    if (x < state.scrollX) state.scrollX = std::max(0, x - width / 4);
    // Puts the caret on the last pixel: at 150 with a width of 100, scrollX becomes 51.
    if (x > state.scrollX + width - 1) state.scrollX = x - width + 1;
    // No empty room at the right while text is scrolled off at the left.
    state.scrollX = std::max(0, std::min(state.scrollX, std::max(0, total - width + 1)));
}

// Where the caret's top lies, in client coordinates.
POINT CaretPoint(HWND hwnd, EditState& state) {
    // Multi-line edits are never shown as passwords, so shown equals the text there and line
    // offsets fit both. On a single line, map turns the caret into an offset in what is shown.
    RECT fr = FormatRect(hwnd);
    Measurer m(state.font);
    std::vector<size_t> map;
    std::string shown = ShownText(hwnd, state, &map);
    size_t caret = state.edit.Caret();
    bool multi = (StyleOf(hwnd) & ES_MULTILINE) != 0;
    std::vector<size_t> starts = LineStarts(state.edit.Text());
    size_t line = multi ? LineOf(starts, caret) : 0;
    size_t start = multi ? starts[line] : 0;
    size_t end = multi ? VisibleLineEnd(shown, start) : shown.size();
    int indent = LineIndent(hwnd, m, shown, start, end, fr.right - fr.left);
    int x = fr.left + indent + m.Width(shown, start, map[caret]) - state.scrollX;
    // The inner minimum keeps the unsigned difference from wrapping when the caret lies above the
    // top line.
    int y = fr.top + static_cast<int>(line - std::min(line, state.firstLine)) * m.LineHeight();
    return POINT{x, y};
}

void PlaceCaret(HWND hwnd, EditState& state) {
    // The caret is created on WM_SETFOCUS and destroyed on WM_KILLFOCUS, so without the focus
    // there is none to move.
    if (!state.focused) return;
    POINT p = CaretPoint(hwnd, state);
    SetCaretPos(p.x, p.y);
}

// The text position nearest to a point in client coordinates.
size_t HitTest(HWND hwnd, EditState& state, int x, int y) {
    // Picks the line by y, then walks its characters and keeps the boundary nearest to x. Only
    // character boundaries are tried, so the result can go straight to SetSel.
    RECT fr = FormatRect(hwnd);
    Measurer m(state.font);
    std::vector<size_t> map;
    std::string shown = ShownText(hwnd, state, &map);
    const std::string& text = state.edit.Text();
    size_t start = 0, end = text.size();
    if (StyleOf(hwnd) & ES_MULTILINE) {
        std::vector<size_t> starts = LineStarts(text);
        // Points above the area give row -1 explicitly, since dividing a small negative number
        // would round to 0. A drag upwards thus reaches the line above the top one.
        int row = y < fr.top ? -1 : (y - fr.top) / m.LineHeight();
        long long line = static_cast<long long>(state.firstLine) + row;
        line = std::max<long long>(0, std::min<long long>(line, static_cast<long long>(starts.size()) - 1));
        start = starts[static_cast<size_t>(line)];
        end = VisibleLineEnd(text, start);
    }
    int indent = LineIndent(hwnd, m, shown, map[start], map[end], fr.right - fr.left);
    int target = x - fr.left - indent + state.scrollX;
    // Example: with boundaries at 0, 8 and 16 pixels a target of 11 is 3 from the second and 5
    // from the third, so the second wins. On a tie the earlier one stays.
    size_t best = start;
    int bestDistance = std::abs(target);
    for (size_t p = start; p < end;) {
        size_t n = CharLength(text, p);
        p += n;
        int distance = std::abs(m.Width(shown, map[start], map[p]) - target);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = p;
        }
    }
    return best;
}

// Paints background and border on the whole client, then clips to the text area and draws line by
// line from the first visible one. Offsets into the real text pass through map before they are
// used on the shown text.
void DrawEdit(HWND hwnd, EditState& state, HDC dc) {
    DWORD style = StyleOf(hwnd);
    DWORD ex = static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_EXSTYLE));
    bool enabled = IsWindowEnabled(hwnd);
    // A read-only or disabled edit asks for the colours of a static.
    UINT message = (style & ES_READONLY) || !enabled ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT;
    HBRUSH brush = platform_detail::ControlColor(hwnd, message, dc);
    RECT client{};
    GetClientRect(hwnd, &client);
    FillRect(dc, &client, brush);
    if (ex & WS_EX_CLIENTEDGE)
        DrawEdge(dc, &client, EDGE_SUNKEN, BF_RECT);
    else if (style & WS_BORDER)
        FrameRect(dc, &client, GetSysColorBrush(COLOR_WINDOWFRAME));
    RECT fr = FormatRect(hwnd);
    // Undone by RestoreDC at the end, so the clipping and colours set here do not stay on the
    // caller's DC.
    SaveDC(dc);
    IntersectClipRect(dc, fr.left, fr.top, fr.right, fr.bottom);
    HGDIOBJ oldFont = SelectObject(dc, FontOr(state.font));
    if (!enabled) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    // Read after the parent and the disabled state have had their say; the runs outside the
    // selection go back to it.
    COLORREF textColor = GetTextColor(dc);
    Measurer m(state.font);
    std::vector<size_t> map;
    std::string shown = ShownText(hwnd, state, &map);
    const std::string& text = state.edit.Text();
    bool showSelection = (state.focused || (style & ES_NOHIDESEL)) && state.edit.SelStart() != state.edit.SelEnd();
    size_t selStart = map[state.edit.SelStart()], selEnd = map[state.edit.SelEnd()];
    std::vector<size_t> starts = (style & ES_MULTILINE) ? LineStarts(text) : std::vector<size_t>{0};
    int lineHeight = m.LineHeight();
    for (size_t line = (style & ES_MULTILINE) ? state.firstLine : 0; line < starts.size(); ++line) {
        int y = fr.top + static_cast<int>(line - ((style & ES_MULTILINE) ? state.firstLine : 0)) * lineHeight;
        if (y >= fr.bottom) break;
        size_t start = map[starts[line]];
        size_t end = (style & ES_MULTILINE) ? map[VisibleLineEnd(text, starts[line])] : shown.size();
        int x0 = fr.left + LineIndent(hwnd, m, shown, start, end, fr.right - fr.left) - state.scrollX;
        // Three runs: before, inside and after the selection.
        size_t cuts[4] = {start, std::clamp(selStart, start, end), std::clamp(selEnd, start, end), end};
        // Example: a line from 0 to 10 with 3 to 6 selected gives the cuts 0, 3, 6, 10. A
        // selection elsewhere is clamped to an empty middle run. With nothing to show as selected,
        // the first run takes the whole line.
        if (!showSelection) cuts[1] = cuts[2] = end;
        for (int run = 0; run < 3; ++run) {
            if (cuts[run + 1] <= cuts[run]) continue;
            int x = x0 + m.Width(shown, start, cuts[run]);
            if (run == 1) {
                SetBkMode(dc, OPAQUE);
                SetBkColor(dc, GetSysColor(COLOR_HIGHLIGHT));
                SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
            } else {
                SetBkMode(dc, TRANSPARENT);
                SetTextColor(dc, textColor);
            }
            TextOut(dc, x, y, shown.data() + cuts[run], static_cast<int>(cuts[run + 1] - cuts[run]));
        }
    }
    // The window manager keeps the caret's state only, so the edit draws it (steady, without blinking).
    if (state.focused && state.edit.SelStart() == state.edit.SelEnd() && !(style & ES_READONLY)) {
        // Drawn inside the clip, with its height cut at the bottom of the text area.
        POINT p = CaretPoint(hwnd, state);
        FillColor(dc, p.x, p.y, p.x + 1, std::min<int>(p.y + lineHeight, fr.bottom), textColor);
    }
    SelectObject(dc, oldFont);
    RestoreDC(dc, -1);
}

// Called after the text has changed. EN_UPDATE goes out before the repaint is requested and
// EN_CHANGE after it. Callers must not use state once this returns, because either notification
// may have destroyed the edit.
void EditChanged(HWND hwnd, EditState& state, bool byUser) {
    if (byUser) state.modified = true;
    ScrollToCaret(hwnd, state);
    Notify(hwnd, EN_UPDATE);
    // The parent may destroy the edit from its notification: then `state` is gone.
    if (!IsWindow(hwnd)) return;
    InvalidateRect(hwnd, nullptr, TRUE);
    PlaceCaret(hwnd, state);
    Notify(hwnd, EN_CHANGE);
}

// For a caret or selection change with the same text: scrolls, repaints and moves the caret, but
// tells the parent nothing.
void SelectionMoved(HWND hwnd, EditState& state) {
    ScrollToCaret(hwnd, state);
    InvalidateRect(hwnd, nullptr, TRUE);
    PlaceCaret(hwnd, state);
}

// Inserts typed or given text at the selection, within the limit and, without ES_AUTOHSCROLL on a
// single line, within the width. Returns whether all of it went in.
bool InsertText(HWND hwnd, EditState& state, const std::string& text, bool byUser) {
    DWORD style = StyleOf(hwnd);
    // A copy of text and selection, from which each shorter attempt below starts again and against
    // which the result is compared.
    GbkEditText before = state.edit;
    bool whole = state.edit.ReplaceSel(text);
    if (!(style & ES_MULTILINE) && !(style & ES_AUTOHSCROLL)) {
        RECT fr = FormatRect(hwnd);
        Measurer m(state.font);
        std::string piece = text;
        while (!piece.empty()) {
            std::string shown = ShownText(hwnd, state, nullptr);
            if (m.Width(shown, 0, shown.size()) <= fr.right - fr.left) break;
            // Too wide: take one character less of the insertion.
            GbkEditText cut;
            cut.SetText(piece);
            cut.SetSel(piece.size(), piece.size());
            cut.Backspace();
            piece = cut.Text();
            whole = false;
            // The selection must come back along with the text, since ReplaceSel replaces it anew
            // with the shorter piece.
            state.edit = before;
            state.edit.ReplaceSel(piece);
        }
    }
    // Worked out before the notifications. After EditChanged only the window handle and local
    // values are used, as state may be gone.
    bool changed = state.edit.Text() != before.Text();
    if (changed) EditChanged(hwnd, state, byUser);
    else if (state.edit.Caret() != before.Caret()) SelectionMoved(hwnd, state);
    if (!whole) Notify(hwnd, EN_MAXTEXT);
    return whole;
}

bool AcceptsChar(HWND hwnd, unsigned char c) {
    DWORD style = StyleOf(hwnd);
    if (style & ES_READONLY) return false;
    // Applies to typed characters; text set by message does not pass through here.
    if ((style & ES_NUMBER) && (c < '0' || c > '9')) return false;
    return true;
}

void TypeBytes(HWND hwnd, EditState& state, std::string bytes) {
    DWORD style = StyleOf(hwnd);
    // Case is changed for single bytes only. The second byte of a double-byte character can look
    // like a letter, and changing it would make another character.
    if (bytes.size() == 1) {
        unsigned char c = static_cast<unsigned char>(bytes[0]);
        if (style & ES_UPPERCASE) bytes[0] = static_cast<char>(toupper(c));
        if (style & ES_LOWERCASE) bytes[0] = static_cast<char>(tolower(c));
    }
    InsertText(hwnd, state, bytes, true);
}

// Takes one byte at a time and joins double-byte characters through pendingLead. Example: 0xB0 is
// kept back, and 0xA1 after it inserts both as one character, so no half character enters the
// text.
void OnEditChar(HWND hwnd, EditState& state, unsigned int code) {
    DWORD style = StyleOf(hwnd);
    auto c = static_cast<unsigned char>(code & 0xFF);
    if (state.pendingLead >= 0) {
        int lead = state.pendingLead;
        // Cleared before the insertion, whose notifications may destroy the edit.
        state.pendingLead = -1;
        if (IsTrailByte(c)) {
            // ES_NUMBER refuses double-byte characters here, since AcceptsChar is asked about
            // single bytes only.
            if (!(style & (ES_READONLY | ES_NUMBER)))
                TypeBytes(hwnd, state, std::string{static_cast<char>(lead), static_cast<char>(c)});
            return;
        }
        // A lone lead byte is dropped; the byte after it counts on its own.
    }
    if (IsGbkLeadByte(c)) {
        state.pendingLead = c;
        return;
    }
    switch (c) {
    case 8:
        if (style & ES_READONLY) return;
        if (state.edit.Backspace()) EditChanged(hwnd, state, true);
        return;
    case 1:  // Ctrl+A
        state.edit.SetSel(0, state.edit.Text().size());
        SelectionMoved(hwnd, state);
        return;
    case '\r':
        // Enter is stored as "\r\n", the pair that the caret moves treat as one step; a
        // single-line edit ignores it.
        if ((style & ES_MULTILINE) && !(style & ES_READONLY)) InsertText(hwnd, state, "\r\n", true);
        return;
    default:
        break;
    }
    // Other control characters, and high bytes that cannot begin a character, are dropped.
    if (c < 0x20 || c == 0x7F || c >= 0x80) return;
    if (!AcceptsChar(hwnd, c)) return;
    TypeBytes(hwnd, state, std::string(1, static_cast<char>(c)));
}

// Moves the caret to the character boundary on the target line whose distance from the line start
// is nearest to the present one. The target is clamped to the existing lines, so going up from the
// first line leaves the caret where it is.
void MoveVertically(EditState& state, int lines, bool extend) {
    const std::string& text = state.edit.Text();
    std::vector<size_t> starts = LineStarts(text);
    size_t caret = state.edit.Caret();
    size_t line = LineOf(starts, caret);
    long long target = static_cast<long long>(line) + lines;
    target = std::max<long long>(0, std::min<long long>(target, static_cast<long long>(starts.size()) - 1));
    Measurer m(state.font);
    int x = m.Width(text, starts[line], caret);
    size_t start = starts[static_cast<size_t>(target)];
    size_t end = VisibleLineEnd(text, start);
    size_t best = start;
    int bestDistance = x;
    for (size_t p = start; p < end;) {
        p += CharLength(text, p);
        int distance = std::abs(m.Width(text, start, p) - x);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = p;
        }
    }
    // The anchor is the end of the selection that the caret is not on: with 3 to 8 selected and
    // the caret at 8 it is 3. Without a selection both ends are equal.
    size_t anchor = extend ? (state.edit.Caret() == state.edit.SelEnd() ? state.edit.SelStart() : state.edit.SelEnd())
                           : best;
    state.edit.SetSel(anchor, best);
}

// Returns whether the key was used; others go on to DefWindowProc. Moves leave the switch with
// break and share the redraw at the end, while Delete returns by itself.
bool OnEditKey(HWND hwnd, EditState& state, WPARAM key) {
    bool shift = GetKeyState(VK_SHIFT) < 0;
    bool control = GetKeyState(VK_CONTROL) < 0;
    GbkEditText& e = state.edit;
    switch (key) {
    case VK_LEFT:
        control ? e.WordLeft(shift) : e.Left(shift);
        break;
    case VK_RIGHT:
        control ? e.WordRight(shift) : e.Right(shift);
        break;
    case VK_HOME:
        if (control) {
            size_t anchor = shift ? (e.Caret() == e.SelEnd() ? e.SelStart() : e.SelEnd()) : 0;
            // Without Shift both ends go to 0; with it the selection runs from the old anchor to
            // the start.
            e.SetSel(anchor, 0);
        } else {
            e.Home(shift);
        }
        break;
    case VK_END:
        if (control) {
            size_t anchor = shift ? (e.Caret() == e.SelEnd() ? e.SelStart() : e.SelEnd()) : e.Text().size();
            e.SetSel(anchor, e.Text().size());
        } else {
            e.End(shift);
        }
        break;
    case VK_UP:
    case VK_DOWN:
        if (!(StyleOf(hwnd) & ES_MULTILINE)) {
            key == VK_UP ? e.Left(shift) : e.Right(shift);
            break;
        }
        MoveVertically(state, key == VK_UP ? -1 : 1, shift);
        break;
    case VK_DELETE:
        if (StyleOf(hwnd) & ES_READONLY) return true;
        // Must not go on to the code after the switch: EditChanged has already redrawn, and its
        // notifications may have freed state.
        if (e.Delete()) EditChanged(hwnd, state, true);
        return true;
    default:
        return false;
    }
    // Moving the caret breaks up a half-typed character, so its lead byte is forgotten.
    state.pendingLead = -1;
    SelectionMoved(hwnd, state);
    return true;
}

// Window procedure of the edits. Text changes end in EditChanged and pure caret moves in
// SelectionMoved, so scrolling, repainting and notifying stay in those two. As in the buttons, a
// message without a state gets the default handling.
LRESULT CALLBACK_Edit(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* state = StateOf<EditState>(hwnd);
    if (!state && message != WM_NCCREATE) return DefWindowProc(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_NCCREATE: {
        auto* created = new EditState;
        auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
        if (cs && cs->lpszName) created->edit.SetText(cs->lpszName);
        SetWindowLongPtr(hwnd, 0, reinterpret_cast<LONG_PTR>(created));
        // Returns without DefWindowProc; the initial text is kept in the state instead.
        return TRUE;
    }
    case WM_NCDESTROY:
        delete state;
        SetWindowLongPtr(hwnd, 0, 0);
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_PAINT:
    case WM_PRINTCLIENT:
        return PaintWith(hwnd, message, wParam, [&](HDC dc) { DrawEdit(hwnd, *state, dc); });
    case WM_ERASEBKGND:
        return 1;
    case WM_SETTEXT: {
        const char* text = reinterpret_cast<const char*>(lParam);
        state->edit.SetText(text ? text : "");
        // The view, the modified mark and the lead byte are reset before EditChanged, because the
        // parent may read them from its notifications or destroy the edit.
        state->modified = false;
        state->scrollX = 0;
        state->firstLine = 0;
        state->pendingLead = -1;
        EditChanged(hwnd, *state, false);
        return TRUE;
    }
    case WM_GETTEXT: {
        if (wParam == 0 || !lParam) return 0;
        auto* out = reinterpret_cast<char*>(lParam);
        GbkCopyTruncated(out, wParam, state->edit.Text().c_str());
        // The length really written, which is less than the text's when the buffer is too small.
        return static_cast<LRESULT>(strlen(out));
    }
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(state->edit.Text().size());
    case WM_SETFONT:
        state->font = reinterpret_cast<HFONT>(wParam);
        if (state->focused) {
            Measurer m(state->font);
            // The caret is as high as a line, so a new font needs a new caret.
            CreateCaret(hwnd, nullptr, 1, m.LineHeight());
            ShowCaret(hwnd);
        }
        ScrollToCaret(hwnd, *state);
        PlaceCaret(hwnd, *state);
        if (lParam) InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(state->font);
    case WM_GETDLGCODE: {
        LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
        if (StyleOf(hwnd) & ES_MULTILINE) {
            auto* msg = reinterpret_cast<MSG*>(lParam);
            // Escape, Tab and, without ES_WANTRETURN, Enter are left to the dialog; a multi-line
            // edit claims the other keys. With no message to look at it claims all keys.
            bool navigation = msg && msg->message == WM_KEYDOWN &&
                              (msg->wParam == VK_ESCAPE || msg->wParam == VK_TAB ||
                               (msg->wParam == VK_RETURN && !(StyleOf(hwnd) & ES_WANTRETURN)));
            if (!navigation) code |= DLGC_WANTALLKEYS;
        }
        return code;
    }
    case WM_SETFOCUS: {
        // Set first, because PlaceCaret does nothing without it.
        state->focused = true;
        Measurer m(state->font);
        CreateCaret(hwnd, nullptr, 1, m.LineHeight());
        PlaceCaret(hwnd, *state);
        ShowCaret(hwnd);
        platform_detail::NoteDialogControlFocus(hwnd);
        InvalidateRect(hwnd, nullptr, TRUE);
        Notify(hwnd, EN_SETFOCUS);
        return 0;
    }
    case WM_KILLFOCUS:
        state->focused = false;
        // A lead byte must not wait for a trail byte typed after the focus has been elsewhere.
        state->pendingLead = -1;
        if (state->dragging && GetCapture() == hwnd) ReleaseCapture();
        state->dragging = false;
        DestroyCaret();
        InvalidateRect(hwnd, nullptr, TRUE);
        Notify(hwnd, EN_KILLFOCUS);
        return 0;
    case WM_ENABLE:
    case WM_STYLECHANGED:
    case WM_SIZE:
        ScrollToCaret(hwnd, *state);
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_CHAR:
        OnEditChar(hwnd, *state, static_cast<unsigned int>(wParam));
        return 0;
    case WM_IME_CHAR: {
        unsigned int code = static_cast<unsigned int>(wParam) & 0xFFFF;
        if (code > 0xFF) {
            // A two-byte code has its lead byte in the high half: 0xB0A1 is fed as 0xB0, then
            // 0xA1. An older waiting lead byte is dropped first, or it would pair with 0xB0.
            state->pendingLead = -1;
            OnEditChar(hwnd, *state, code >> 8);
            OnEditChar(hwnd, *state, code & 0xFF);
        } else {
            OnEditChar(hwnd, *state, code);
        }
        return 0;
    }
    case WM_KEYDOWN:
        if (OnEditKey(hwnd, *state, wParam)) return 0;
        break;
    case WM_LBUTTONDOWN: {
        if (GetFocus() != hwnd) SetFocus(hwnd);
        size_t pos = HitTest(hwnd, *state, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        if (wParam & MK_SHIFT) {
            GbkEditText& e = state->edit;
            // Shift keeps the end opposite the caret and moves the other to the click.
            size_t anchor = e.Caret() == e.SelEnd() ? e.SelStart() : e.SelEnd();
            e.SetSel(anchor, pos);
        } else {
            state->edit.SetSel(pos, pos);
        }
        state->dragging = true;
        SetCapture(hwnd);
        SelectionMoved(hwnd, *state);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (state->dragging && GetCapture() == hwnd) {
            GbkEditText& e = state->edit;
            size_t anchor = e.Caret() == e.SelEnd() ? e.SelStart() : e.SelEnd();
            size_t pos = HitTest(hwnd, *state, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            // Moves within the same character change nothing and cause no repaint.
            if (pos != e.Caret()) {
                e.SetSel(anchor, pos);
                SelectionMoved(hwnd, *state);
            }
        }
        return 0;
    case WM_LBUTTONUP:
        if (state->dragging) {
            state->dragging = false;
            if (GetCapture() == hwnd) ReleaseCapture();
        }
        return 0;
    case WM_CAPTURECHANGED:
        state->dragging = false;
        return 0;
    case WM_LBUTTONDBLCLK: {
        GbkEditText& e = state->edit;
        size_t pos = HitTest(hwnd, *state, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        // Goes back to the start of a run, then forward from there, and selects what lies between.
        // Spaces after the word are included. Example: position 5 in "foo bar" gives 4, then 7,
        // and selects "bar".
        e.SetSel(pos, pos);
        e.WordLeft(false);
        size_t from = e.Caret();
        e.SetSel(from, from);
        e.WordRight(false);
        e.SetSel(from, e.Caret());
        SelectionMoved(hwnd, *state);
        return 0;
    }
    case EM_GETSEL: {
        auto start = static_cast<DWORD>(state->edit.SelStart());
        auto end = static_cast<DWORD>(state->edit.SelEnd());
        if (wParam) *reinterpret_cast<DWORD*>(wParam) = start;
        if (lParam) *reinterpret_cast<DWORD*>(lParam) = end;
        // The result has 16 bits for each end; larger positions come through whole only in the two
        // optional outputs.
        return static_cast<LRESULT>(MAKELONG(static_cast<int>(start), static_cast<int>(end)));
    }
    case EM_SETSEL: {
        long long start = static_cast<long long>(static_cast<INT_PTR>(wParam));
        long long end = static_cast<long long>(lParam);
        size_t size = state->edit.Text().size();
        // A negative start drops the selection at the caret; a negative end means the end of the
        // text. Example: 0 and -1 select everything.
        if (start < 0) {
            state->edit.SetSel(state->edit.Caret(), state->edit.Caret());
        } else {
            size_t s = static_cast<size_t>(std::min<long long>(start, static_cast<long long>(size)));
            size_t e = end < 0 ? size : static_cast<size_t>(std::min<long long>(end, static_cast<long long>(size)));
            state->edit.SetSel(s, e);
        }
        SelectionMoved(hwnd, *state);
        return 0;
    }
    case EM_REPLACESEL: {
        const char* text = reinterpret_cast<const char*>(lParam);
        // Not counted as the user's change, so modified stays as it is; the limit and the width
        // still apply.
        InsertText(hwnd, *state, text ? text : "", false);
        return 0;
    }
    case WM_CLEAR:
        if (!(StyleOf(hwnd) & ES_READONLY) && state->edit.SelStart() != state->edit.SelEnd()) {
            state->edit.ReplaceSel("");
            EditChanged(hwnd, *state, true);
        }
        return 0;
    case EM_LIMITTEXT:
        state->edit.SetLimit(wParam == 0 || wParam > kNoLimit ? kNoLimit : wParam);
        return 0;
    case EM_GETLIMITTEXT:
        return static_cast<LRESULT>(state->edit.Limit());
    case EM_SETREADONLY: {
        DWORD style = StyleOf(hwnd);
        style = wParam ? (style | ES_READONLY) : (style & ~ES_READONLY);
        SetWindowLongPtr(hwnd, GWL_STYLE, static_cast<LONG_PTR>(style));
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case EM_GETMODIFY:
        return state->modified ? TRUE : FALSE;
    case EM_SETMODIFY:
        state->modified = wParam != 0;
        return 0;
    case EM_SETPASSWORDCHAR: {
        state->passwordChar = static_cast<char>(wParam & 0xFF);
        DWORD style = StyleOf(hwnd);
        // A zero character also takes ES_PASSWORD away, so the text shows again.
        style = state->passwordChar ? (style | ES_PASSWORD) : (style & ~ES_PASSWORD);
        SetWindowLongPtr(hwnd, GWL_STYLE, static_cast<LONG_PTR>(style));
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    }
    case EM_GETPASSWORDCHAR:
        return (StyleOf(hwnd) & ES_PASSWORD) ? static_cast<unsigned char>(state->passwordChar) : 0;
    case EM_GETLINECOUNT:
        return (StyleOf(hwnd) & ES_MULTILINE) ? static_cast<LRESULT>(LineStarts(state->edit.Text()).size()) : 1;
    case EM_LINEINDEX: {
        std::vector<size_t> starts = LineStarts(state->edit.Text());
        long long line = static_cast<long long>(static_cast<INT_PTR>(wParam));
        // A negative line means the caret's own; a line beyond the last gives -1.
        if (line < 0) line = static_cast<long long>(LineOf(starts, state->edit.Caret()));
        if (!(StyleOf(hwnd) & ES_MULTILINE)) return line == 0 ? 0 : -1;
        return line < static_cast<long long>(starts.size()) ? static_cast<LRESULT>(starts[static_cast<size_t>(line)]) : -1;
    }
    case EM_LINEFROMCHAR: {
        if (!(StyleOf(hwnd) & ES_MULTILINE)) return 0;
        std::vector<size_t> starts = LineStarts(state->edit.Text());
        long long pos = static_cast<long long>(static_cast<INT_PTR>(wParam));
        size_t at = pos < 0 ? state->edit.Caret() : std::min<size_t>(static_cast<size_t>(pos), state->edit.Text().size());
        return static_cast<LRESULT>(LineOf(starts, at));
    }
    case EM_LINELENGTH: {
        const std::string& text = state->edit.Text();
        long long pos = static_cast<long long>(static_cast<INT_PTR>(wParam));
        // The argument is a text position, not a line number, and a negative one means the caret.
        // The length leaves out the line break.
        size_t at = pos < 0 ? state->edit.Caret() : std::min<size_t>(static_cast<size_t>(pos), text.size());
        if (!(StyleOf(hwnd) & ES_MULTILINE)) return static_cast<LRESULT>(text.size());
        size_t start = state->edit.LineStart(at);
        return static_cast<LRESULT>(VisibleLineEnd(text, start) - start);
    }
    case EM_GETRECT:
        if (lParam) *reinterpret_cast<RECT*>(lParam) = FormatRect(hwnd);
        return 0;
    case EM_SCROLLCARET:
        SelectionMoved(hwnd, *state);
        return TRUE;
    // No undo history is kept, so there is nothing to take back.
    case EM_CANUNDO:
    case EM_UNDO:
        return FALSE;
    case EM_EMPTYUNDOBUFFER:
        return 0;
    default:
        break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// Its one object registers the classes while static objects are set up, before main runs in a
// program that links this in statically.
struct Registrar {
    Registrar() { RegisterControlClasses(); }
};
Registrar g_registrar;

}  // namespace

void RegisterControlClasses() {
    // Local to the function, so it is ready even when the call comes from another static object's
    // constructor. Later calls return without registering again.
    static std::once_flag once;
    std::call_once(once, [] {
        struct Class {
            LPCSTR name;
            WNDPROC proc;
            LPCSTR cursor;
        };
        const Class classes[] = {
            {WC_STATIC, CALLBACK_Static, IDC_ARROW},
            {WC_BUTTON, CALLBACK_Button, IDC_ARROW},
            {WC_EDIT, CALLBACK_Edit, IDC_IBEAM},
        };
        for (const Class& c : classes) {
            WNDCLASS wc{};
            // CS_DBLCLKS is what makes WM_LBUTTONDBLCLK arrive; the button and edit procedures
            // handle it.
            wc.style = CS_DBLCLKS | CS_PARENTDC;
            wc.lpfnWndProc = c.proc;
            // Room for the state pointer that StateOf reads; without it there would be nowhere to
            // keep the state.
            wc.cbWndExtra = sizeof(LONG_PTR);
            wc.hCursor = LoadCursor(nullptr, c.cursor);
            wc.lpszClassName = c.name;
            RegisterClass(&wc);
        }
    });
}
