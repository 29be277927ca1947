// Pieces the standard controls share: small rectangle helpers, window state, notifications and
// painting; only the control files of platform/user include this.
#pragma once

#include <algorithm>
#include <string>

#include "platform/base/gbk.h"

#include "platform/user/controls.h"
#include "platform/user/dialog.h"
#include "platform/user/dialog_internal.h"

namespace platform_detail {

// True for an icon that LoadIcon or CreateIconIndirect made and that is not destroyed.
bool ValidIcon(HICON icon);
// A new icon (the caller's, DestroyIcon frees it) of the largest image in an .ico file; null when the
// file does not load.
HICON LoadIconFile(LPCSTR path);

// The window procedures of the control classes.
LRESULT CALLBACK_Static(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK_Button(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK_Edit(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK_Header(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK_ListView(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK_TabControl(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK_ComboBox(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK_ComboLBox(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK_Progress(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

namespace ctl {

inline bool IsTrailByte(unsigned char c) {
    return c >= 0x40 && c <= 0xFE && c != 0x7F;
}

// The length of the character starting at `pos` of `text` (a lead byte with a good trail byte is two).
inline size_t CharLength(const std::string& text, size_t pos) {
    if (pos >= text.size()) return 0;
    auto c = static_cast<unsigned char>(text[pos]);
    if (IsGbkLeadByte(c) && pos + 1 < text.size() && IsTrailByte(static_cast<unsigned char>(text[pos + 1])))
        return 2;
    return 1;
}

inline void FillColor(HDC dc, int left, int top, int right, int bottom, COLORREF color) {
    if (right <= left || bottom <= top) return;
    HBRUSH brush = CreateSolidBrush(color);
    RECT r{left, top, right, bottom};
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

inline void Inflate(RECT* r, int dx, int dy) {
    r->left -= dx;
    r->top -= dy;
    r->right += dx;
    r->bottom += dy;
}

inline void Offset(RECT* r, int dx, int dy) {
    r->left += dx;
    r->right += dx;
    r->top += dy;
    r->bottom += dy;
}

inline bool Contains(const RECT& r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

inline void Intersect(RECT* r, const RECT& with) {
    r->left = std::max(r->left, with.left);
    r->top = std::max(r->top, with.top);
    r->right = std::min(r->right, with.right);
    r->bottom = std::min(r->bottom, with.bottom);
}

template <typename State>
inline State* StateOf(HWND hwnd) {
    return reinterpret_cast<State*>(GetWindowLongPtr(hwnd, 0));
}

// A control's state block lives from WM_NCCREATE (`make` builds it) to WM_NCDESTROY. TRUE when the
// message is one of those, or comes while the window has no state; *result then holds the answer.
template <typename State, typename Make>
bool HandleStateLife(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, State* s, Make make, LRESULT* result) {
    if (message == WM_NCCREATE) {
        SetWindowLongPtr(hwnd, 0, reinterpret_cast<LONG_PTR>(make()));
    } else if (message == WM_NCDESTROY) {
        delete s;
        SetWindowLongPtr(hwnd, 0, 0);
    } else if (s) {
        return false;
    }
    *result = DefWindowProc(hwnd, message, wParam, lParam);
    return true;
}

inline DWORD StyleOf(HWND hwnd) {
    return static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE));
}

// WM_GETDLGCODE of the edit controls: a multi-line edit takes every key but those that move through
// the dialog (Esc, Tab, and Enter unless it wants returns).
inline LRESULT EditDialogCode(HWND hwnd, LPARAM lParam) {
    LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    if (StyleOf(hwnd) & ES_MULTILINE) {
        auto* msg = reinterpret_cast<MSG*>(lParam);
        bool navigation = msg && msg->message == WM_KEYDOWN &&
                          (msg->wParam == VK_ESCAPE || msg->wParam == VK_TAB ||
                           (msg->wParam == VK_RETURN && !(StyleOf(hwnd) & ES_WANTRETURN)));
        if (!navigation) code |= DLGC_WANTALLKEYS;
    }
    return code;
}

inline void Notify(HWND control, WORD code) {
    HWND parent = GetParent(control);
    if (!parent) return;
    SendMessage(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), code), reinterpret_cast<LPARAM>(control));
}

inline std::string WindowTextOf(HWND hwnd) {
    int length = GetWindowTextLength(hwnd);
    if (length <= 0) return {};
    std::string text(static_cast<size_t>(length) + 1, '\0');
    int got = GetWindowText(hwnd, text.data(), length + 1);
    text.resize(static_cast<size_t>(std::max(got, 0)));
    return text;
}

inline HFONT FontOr(HFONT font) {
    return font ? font : platform_detail::DefaultControlFont();
}

// Paints through `draw` from WM_PAINT (with BeginPaint) or WM_PRINTCLIENT (on the given DC).
template <typename Draw>
inline LRESULT PaintWith(HWND hwnd, UINT message, WPARAM wParam, Draw draw) {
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

// The font's cell height (the default GUI font for null), measured on a memory DC.
inline int FontHeightOf(HFONT font) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, FontOr(font));
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    SelectObject(dc, old);
    DeleteDC(dc);
    return tm.tmHeight;
}

inline int TextWidthOf(HFONT font, const std::string& text) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, FontOr(font));
    SIZE size{};
    GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    DeleteDC(dc);
    return size.cx;
}

inline UINT TextAlignFlags(DWORD style, bool button) {
    if (button) {
        DWORD h = style & BS_CENTER;
        if (h == BS_LEFT) return DT_LEFT;
        if (h == BS_RIGHT) return DT_RIGHT;
        if (h == BS_CENTER) return DT_CENTER;
        return 0xFFFFFFFF;  // the type's own
    }
    return 0;
}

}  // namespace ctl
}  // namespace platform_detail
