// The rich edit control's window procedure: selection, typing, the clipboard, scrolling, links and
// the format messages over the document of rich_text.cpp.
#include "platform/user/richedit.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/base/gbk.h"
#include "platform/gdi/surface.h"
#include "platform/user/clipboard.h"
#include "platform/user/controls_internal.h"
#include "platform/user/dialog_internal.h"
#include "platform/user/rich_text.h"
#include "platform/user/scrollbar.h"

// Referenced by the link options of platform_user, so the classes are registered in every program
// that links the window manager.
extern "C" {
int mavo_richedit_anchor = 0;
}

using platform_detail::RichFormat;
using platform_detail::RichTextDocument;

namespace {

// Text limit in characters until EM_LIMITTEXT or EM_EXLIMITTEXT sets another.
constexpr LONG kDefaultLimit = 32767;
// The limit that takes effect when a program asks for 0 (or, with EM_EXLIMITTEXT, for less).
constexpr LONG kZeroLimit = 65536;

// One per window: WM_NCCREATE allocates it, the window's extra slot 0 holds the pointer,
// WM_NCDESTROY deletes it. Text positions in here count characters as the document does, so a
// two-byte GBK character, a paragraph end and a picture are one each. A reference to this state
// dies with the window, and a parent's handler may destroy the window during a notification.
struct RichEditState {
    RichTextDocument doc;
    HFONT font = nullptr;
    // The end of the selection that stays put while Shift or a drag moves the caret. It may lie
    // before or after the caret; equal values mean an empty selection.
    LONG anchor = 0;
    LONG caret = 0;
    // Document y, in pixels, shown at the top of FormatRect. Code that shrinks the text or grows
    // the view must clamp it again to 0..MaxScroll.
    int scrollY = 0;
    DWORD eventMask = 0;
    LONG limit = kDefaultLimit;
    bool autoUrl = false;
    bool focused = false;
    bool dragging = false;
    int hideSelection = -1;  // -1: shown while focused (or ES_NOHIDESEL); 1 hidden; 0 shown
    bool systemBack = true;
    COLORREF back = 0;
    uint32_t defaultFormat = 0;
    bool haveInsertFormat = false;  // set for an empty selection by EM_SETCHARFORMAT
    uint32_t insertFormat = 0;
    // The caret position insertFormat was chosen for; at another position the format no longer
    // counts.
    LONG insertAt = 0;
    // First byte of a GBK character whose second byte has not arrived yet, or -1.
    int pendingLead = -1;
    bool modified = false;
    // The scroll bar (WS_VSCROLL) waits to be told the height, page or position.
    bool hasBar = false;  // created with WS_VSCROLL (the style bit goes while the bar is hidden)
    // Set by whatever changes the text height, the view height or scrollY; the window procedure
    // hands the new values to the bar once the message is done.
    bool barDirty = true;
    // Stops UpdateScrollBar from entering itself when the bar's change resizes the window.
    bool updatingBar = false;
};

// Null before WM_NCCREATE and after WM_NCDESTROY, so callers outside that span must test it.
RichEditState* StateOf(HWND hwnd) {
    return reinterpret_cast<RichEditState*>(GetWindowLongPtr(hwnd, 0));
}

DWORD StyleOf(HWND hwnd) {
    return static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE));
}

// Reads the live style bit, so EM_SETREADONLY works at once. It guards what the user does;
// EM_REPLACESEL, EM_INSERTBITMAP and WM_SETTEXT still change a read-only text.
bool ReadOnly(HWND hwnd) {
    return (StyleOf(hwnd) & ES_READONLY) != 0;
}

LONG SelMin(const RichEditState& s) {
    return std::min(s.anchor, s.caret);
}
LONG SelMax(const RichEditState& s) {
    return std::max(s.anchor, s.caret);
}

// SendMessage returns after the parent has handled the code, and the parent may have destroyed
// this control by then. Callers must test IsWindow before they touch the state again.
void Notify(HWND hwnd, WORD code) {
    HWND parent = GetParent(hwnd);
    if (parent) SendMessage(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), code), reinterpret_cast<LPARAM>(hwnd));
}

// The text area: the client area less the border that Draw paints inside it, with one more pixel
// left and right. A 200 x 100 client with WS_EX_CLIENTEDGE gives left 3, right 197, top 2, bottom
// 98. In a tiny window the sides are pulled together, so width and height never go negative.
RECT FormatRect(HWND hwnd) {
    RECT r{};
    GetClientRect(hwnd, &r);
    DWORD ex = static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_EXSTYLE));
    int border = (ex & WS_EX_CLIENTEDGE) ? 2 : (StyleOf(hwnd) & WS_BORDER) ? 1 : 0;
    r.left += border + 1;
    r.right -= border + 1;
    r.top += border;
    r.bottom -= border;
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
    return r;
}

int ViewHeight(HWND hwnd) {
    RECT fr = FormatRect(hwnd);
    return fr.bottom - fr.top;
}

// The largest scrollY: with 500 pixels of text in a view of 200 it is 300, and it is 0 when the
// text fits.
int MaxScroll(HWND hwnd, RichEditState& s) {
    return std::max(0, s.doc.Height() - ViewHeight(hwnd));
}

// Takes targets out of range, such as a page past the end, and clamps them. An unchanged position
// costs no repaint and no scroll bar update.
void ScrollTo(HWND hwnd, RichEditState& s, int y) {
    y = std::clamp(y, 0, MaxScroll(hwnd, s));
    if (y == s.scrollY) return;
    s.scrollY = y;
    s.barDirty = true;
    InvalidateRect(hwnd, nullptr, TRUE);
}

int FirstVisibleLine(RichEditState& s) {
    return s.doc.LineAtY(s.scrollY);
}

// Scrolls by whole lines; returns how many it moved.
int ScrollLines(HWND hwnd, RichEditState& s, int lines) {
    int first = FirstVisibleLine(s);
    int count = s.doc.LineCount();
    // The clamp needs an upper bound of at least 0, so it counts on the document having at least
    // one line even when empty.
    int target = std::clamp(first + lines, 0, count - 1);
    int before = s.scrollY;
    ScrollTo(hwnd, s, s.doc.LineTop(target));
    // Near the end ScrollTo stops at MaxScroll, so the view may move by fewer lines than asked, or
    // not at all. The result is therefore measured from the view and not taken from `lines`.
    if (s.scrollY == before) return 0;
    return FirstVisibleLine(s) - first;
}

// Moves the view as little as possible: a caret above it goes to the top edge, one below it to the
// bottom edge. With scrollY 100, a view of 200 and a caret box from 310 to 330, scrollY becomes
// 130.
void ScrollCaretIntoView(HWND hwnd, RichEditState& s) {
    RECT box = s.doc.CharBox(s.caret);
    int view = ViewHeight(hwnd);
    if (box.top < s.scrollY)
        ScrollTo(hwnd, s, box.top);
    else if (box.bottom > s.scrollY + view)
        ScrollTo(hwnd, s, box.bottom - view);
}

void PlaceCaret(HWND hwnd, RichEditState& s) {
    // The system caret is shared by the windows of a thread, so moving it without the focus would
    // move another control's caret.
    if (!s.focused) return;
    RECT fr = FormatRect(hwnd);
    RECT box = s.doc.CharBox(s.caret);
    SetCaretPos(fr.left + box.left, fr.top + box.top - s.scrollY);
}

// Clamps both ends to the text and repaints, but does not scroll; callers that want the caret
// visible do that themselves.
void SetSelection(HWND hwnd, RichEditState& s, LONG anchor, LONG caret) {
    LONG length = s.doc.Length();
    anchor = std::clamp<LONG>(anchor, 0, length);
    caret = std::clamp<LONG>(caret, 0, length);
    if (anchor == s.anchor && caret == s.caret) return;
    // A format set for an empty selection survives only while the selection stays empty at that
    // same place.
    if (!(anchor == caret && caret == s.insertAt)) s.haveInsertFormat = false;
    s.anchor = anchor;
    s.caret = caret;
    InvalidateRect(hwnd, nullptr, TRUE);
    PlaceCaret(hwnd, s);
}

// The format new text at the selection gets.
uint32_t InsertionFormat(RichEditState& s) {
    // Text that replaces a selection takes the format of the selection's first character.
    if (s.anchor != s.caret) return s.doc.FormatAt(SelMin(s));
    if (s.haveInsertFormat && s.insertAt == s.caret) return s.insertFormat;
    // Otherwise typing carries on in the format of the character before the caret.
    if (s.caret > 0) return s.doc.FormatAt(s.caret - 1);
    return s.doc.Length() > 0 ? s.doc.FormatAt(0) : s.doc.FormatAt(0);
}

// The common end of a text change. Links are marked before the repaint is asked for, and the
// notifications come last because the parent may close the window while handling them.
void Changed(HWND hwnd, RichEditState& s) {
    s.barDirty = true;
    if (s.autoUrl) s.doc.DetectUrls(false);
    InvalidateRect(hwnd, nullptr, TRUE);
    PlaceCaret(hwnd, s);
    if (s.eventMask & ENM_UPDATE) Notify(hwnd, EN_UPDATE);
    // EN_UPDATE may have destroyed the window and freed `s`; reading eventMask again would then
    // touch freed memory.
    if (!IsWindow(hwnd)) return;
    if (s.eventMask & ENM_CHANGE) Notify(hwnd, EN_CHANGE);
}

// Replaces the selection with text (or a picture), within the limit. The view follows an insertion
// at the end while it showed the end, and keeps its content when text above it changed. Returns
// whether everything went in.
bool ReplaceSelection(HWND hwnd, RichEditState& s, const std::string& gbk, HBITMAP picture) {
    LONG from = SelMin(s), to = SelMax(s);
    // What the limit leaves once the selection is gone: limit 100, length 98 and 5 characters
    // selected give 100 - 93 = 7. The limit can be set below the present length, hence the floor
    // at 0.
    LONG room = std::max<LONG>(0, s.limit - (s.doc.Length() - (to - from)));
    std::string text = gbk;
    bool whole = true;
    // A picture counts as one character. Text that is too long is cut to the room and the rest
    // still goes in; a picture that does not fit is dropped, though the selection is deleted all
    // the same.
    if (picture ? room < 1 : RichTextDocument::CountChars(text) > room) {
        whole = false;
        text = RichTextDocument::CutChars(text, room);
        if (picture) {
            // The function owns the bitmap it is given, so one that never reaches the document has
            // to be freed here.
            DeleteObject(picture);
            picture = nullptr;
        }
    }
    // The view has to be measured before the text changes, because afterwards the old height and
    // the old boxes are gone. `atBottom` also holds when the text is shorter than the view, as the
    // difference is then negative.
    int view = ViewHeight(hwnd);
    int heightBefore = s.doc.Height();
    bool atBottom = s.scrollY >= heightBefore - view;
    bool atEnd = to == s.doc.Length();
    bool above = s.doc.CharBox(from).bottom <= s.scrollY;
    // Must be read before the replacement, while the selection and its characters still exist.
    uint32_t format = InsertionFormat(s);
    LONG inserted = picture ? s.doc.ReplaceWithPicture(from, to, picture, format) : s.doc.Replace(from, to, text, format);
    s.anchor = s.caret = from + inserted;
    s.haveInsertFormat = false;
    // With a view of 200 at scrollY 300 of 500 pixels, appending 40 pixels moves scrollY to 340
    // and the new end stays visible. When the change lies wholly above the view, scrollY shifts by
    // the growth instead, so the lines being read stay in place.
    if (atBottom && atEnd)
        s.scrollY = MaxScroll(hwnd, s);
    else if (above && !atBottom)
        s.scrollY += s.doc.Height() - heightBefore;
    // A deletion may have left less text than the old position needs.
    s.scrollY = std::clamp(s.scrollY, 0, MaxScroll(hwnd, s));
    Changed(hwnd, s);
    // Changed may have ended in the window's destruction. EN_MAXTEXT goes out whatever the event
    // mask says.
    if (!whole && IsWindow(hwnd)) Notify(hwnd, EN_MAXTEXT);
    return whole;
}

// Puts the font into the default format and over the whole text. The mask names only what a
// LOGFONT can tell, so text and background colours stay as they were.
void ApplyFont(HWND hwnd, RichEditState& s, HFONT font) {
    LOGFONT lf{};
    if (!font || !GetObject(font, sizeof lf, &lf)) return;
    int dpi = GetScreenMetrics().dpiY;
    CHARFORMAT cf{};
    cf.cbSize = sizeof cf;
    cf.dwMask = CFM_FACE | CFM_SIZE | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_CHARSET;
    // The sign of lfHeight (character height or cell height) is ignored and both are taken as a
    // pixel size; 0 becomes 12.
    LONG pixels = lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight > 0 ? lf.lfHeight : 12;
    // A twip is 1/1440 inch: 16 pixels at 96 dpi make 16 * 1440 / 96 = 240 twips, which is 12
    // points.
    cf.yHeight = pixels * 1440 / (dpi > 0 ? dpi : 96);
    cf.dwEffects = (lf.lfWeight >= FW_BOLD ? CFE_BOLD : 0) | (lf.lfItalic ? CFE_ITALIC : 0) |
                   (lf.lfUnderline ? CFE_UNDERLINE : 0) | (lf.lfStrikeOut ? CFE_STRIKEOUT : 0);
    cf.bCharSet = lf.lfCharSet;
    cf.bPitchAndFamily = lf.lfPitchAndFamily;
    GbkCopyTruncated(cf.szFaceName, sizeof cf.szFaceName, lf.lfFaceName);
    RichFormat f = s.doc.Format(s.defaultFormat);
    platform_detail::ApplyCharFormat(f, cf);
    s.defaultFormat = s.doc.Intern(f);
    s.doc.ApplyFormatAll(cf);
    s.haveInsertFormat = false;
    (void)hwnd;
}

// An explicit EM_HIDESELECTION wins over both focus and style; ES_NOHIDESEL matters only while
// hideSelection is -1.
bool SelectionShown(HWND hwnd, const RichEditState& s) {
    if (s.hideSelection == 1) return false;
    if (s.hideSelection == 0) return true;
    return s.focused || (StyleOf(hwnd) & ES_NOHIDESEL);
}

void Draw(HWND hwnd, RichEditState& s, HDC dc) {
    RECT client{};
    GetClientRect(hwnd, &client);
    COLORREF back = s.systemBack ? GetSysColor(COLOR_WINDOW) : s.back;
    HBRUSH brush = CreateSolidBrush(back);
    // Covers the whole client area, which is what lets WM_ERASEBKGND do nothing.
    FillRect(dc, &client, brush);
    DeleteObject(brush);
    DWORD ex = static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_EXSTYLE));
    if (ex & WS_EX_CLIENTEDGE)
        DrawEdge(dc, &client, EDGE_SUNKEN, BF_RECT);
    else if (StyleOf(hwnd) & WS_BORDER)
        FrameRect(dc, &client, GetSysColorBrush(COLOR_WINDOWFRAME));
    RECT fr = FormatRect(hwnd);
    // Saved so that the clipping below does not stay in a DC that belongs to the caller, as with
    // WM_PRINTCLIENT.
    SaveDC(dc);
    IntersectClipRect(dc, fr.left, fr.top, fr.right, fr.bottom);
    LONG selFrom = SelMin(s), selTo = SelMax(s);
    // An empty range makes the document draw without a highlight; the selection itself is left
    // alone.
    if (!SelectionShown(hwnd, s)) selFrom = selTo = 0;
    s.doc.Draw(dc, fr.left, fr.top, s.scrollY, s.scrollY + (fr.bottom - fr.top), selFrom, selTo);
    // The insertion point is also painted as a one-pixel bar with the text, so it moves only with
    // a repaint. A read-only control shows none.
    if (s.focused && s.anchor == s.caret && !ReadOnly(hwnd)) {
        RECT box = s.doc.CharBox(s.caret);
        RECT bar{fr.left + box.left, fr.top + box.top - s.scrollY, fr.left + box.left + 1,
                 fr.top + box.bottom - s.scrollY};
        HBRUSH caret = CreateSolidBrush(GetSysColor(COLOR_WINDOWTEXT));
        FillRect(dc, &bar, caret);
        DeleteObject(caret);
    }
    RestoreDC(dc, -1);
}

// Where a client point lies in the document.
LONG HitAt(HWND hwnd, RichEditState& s, LPARAM lParam, bool* onChar) {
    RECT fr = FormatRect(hwnd);
    // Client to document coordinates: with the text area at (3, 2) and scrollY 100, a click at
    // (13, 22) means document point (10, 120).
    int x = GET_X_LPARAM(lParam) - fr.left, y = GET_Y_LPARAM(lParam) - fr.top + s.scrollY;
    bool on = false;
    LONG cp = s.doc.HitTest(x, y, &on);
    // HitTest knows nothing of the view, so a point on the border could match a row that is
    // scrolled out of sight; such a point is not on a character.
    if (onChar) *onChar = on && GET_Y_LPARAM(lParam) >= fr.top && GET_Y_LPARAM(lParam) < fr.bottom;
    return cp;
}

// Offers a mouse message over link text to the parent. Returns true when the parent took it.
bool OfferLink(HWND hwnd, RichEditState& s, UINT message, WPARAM wParam, LPARAM lParam, LPARAM point,
               bool* overLink) {
    bool on = false;
    // `point` is passed apart from lParam because the lParam of WM_SETCURSOR holds a hit code, not
    // a position.
    LONG cp = HitAt(hwnd, s, point, &on);
    *overLink = on && s.doc.IsLink(cp);
    // `overLink` is already set here, so the hand cursor appears even when the parent did not ask
    // for EN_LINK.
    if (!*overLink || !(s.eventMask & ENM_LINK)) return false;
    HWND parent = GetParent(hwnd);
    if (!parent) return false;
    ENLINK link{};
    link.nmhdr.hwndFrom = hwnd;
    link.nmhdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(hwnd));
    link.nmhdr.code = EN_LINK;
    link.msg = message;
    link.wParam = wParam;
    link.lParam = lParam;
    link.chrg = s.doc.LinkRange(cp);
    return SendMessage(parent, WM_NOTIFY, link.nmhdr.idFrom, reinterpret_cast<LPARAM>(&link)) != 0;
}

void CopySelection(HWND hwnd, RichEditState& s) {
    // An empty selection leaves the clipboard as it is. Paragraph ends go out as "\r\n".
    if (s.anchor != s.caret) platform_detail::PutClipboardText(hwnd, s.doc.Text(SelMin(s), SelMax(s), true));
}

void Paste(HWND hwnd, RichEditState& s) {
    std::string text;
    // Returns before the selection is touched, so a paste with nothing to insert does not delete
    // the selected text.
    if (ReadOnly(hwnd) || !platform_detail::TakeClipboardText(hwnd, &text) || text.empty()) return;
    ReplaceSelection(hwnd, s, text, nullptr);
    if (IsWindow(hwnd)) ScrollCaretIntoView(hwnd, s);
}

// Makes a 32-bit copy for the document to own, while the caller keeps the source. Returns null for
// a missing, unreadable or empty bitmap.
HBITMAP CopyBitmap(HBITMAP source) {
    BITMAP info{};
    if (!source || !GetObject(source, sizeof info, &info) || info.bmWidth <= 0 || info.bmHeight <= 0) return nullptr;
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = info.bmWidth;
    // A negative height makes the rows run from the top down.
    bi.bmiHeader.biHeight = -info.bmHeight;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP copy = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!copy) return nullptr;
    HDC from = CreateCompatibleDC(nullptr), to = CreateCompatibleDC(nullptr);
    HGDIOBJ oldFrom = SelectObject(from, source), oldTo = SelectObject(to, copy);
    BitBlt(to, 0, 0, info.bmWidth, info.bmHeight, from, 0, 0, SRCCOPY);
    // Both bitmaps are taken out before the DCs go, since a bitmap can be selected into just one
    // DC at a time and the document will want to draw the copy.
    SelectObject(from, oldFrom);
    SelectObject(to, oldTo);
    DeleteDC(from);
    DeleteDC(to);
    return copy;
}

// PlaceCaret runs again after the scroll because SetSelection placed the caret by the old scrollY,
// or did nothing when the selection was unchanged.
void MoveCaret(HWND hwnd, RichEditState& s, LONG to, bool extend) {
    SetSelection(hwnd, s, extend ? s.anchor : to, to);
    ScrollCaretIntoView(hwnd, s);
    PlaceCaret(hwnd, s);
}

// The position one line above or below the caret, at the caret's x.
LONG VerticalTarget(RichEditState& s, int lines) {
    RECT box = s.doc.CharBox(s.caret);
    // On the first or last line the clamp keeps the target on that same line.
    int line = std::clamp(s.doc.LineOfChar(s.caret) + lines, 0, s.doc.LineCount() - 1);
    // Aims at the middle of the line so that the hit cannot fall on a neighbour. The x comes from
    // the caret's present box, so a column lost on a short line is not regained further on.
    int y = s.doc.LineTop(line) + s.doc.LineHeight(line) / 2;
    return s.doc.HitTest(box.left, y, nullptr);
}

bool OnKey(HWND hwnd, RichEditState& s, WPARAM key) {
    bool shift = GetKeyState(VK_SHIFT) < 0, control = GetKeyState(VK_CONTROL) < 0;
    LONG length = s.doc.Length();
    switch (key) {
    case VK_LEFT:
        // Without Shift an arrow key first collapses a selection to its edge on that side and does
        // not step a character further.
        if (!shift && s.anchor != s.caret) return MoveCaret(hwnd, s, SelMin(s), false), true;
        MoveCaret(hwnd, s, std::max<LONG>(0, s.caret - 1), shift);
        return true;
    case VK_RIGHT:
        if (!shift && s.anchor != s.caret) return MoveCaret(hwnd, s, SelMax(s), false), true;
        MoveCaret(hwnd, s, std::min(length, s.caret + 1), shift);
        return true;
    case VK_UP:
    case VK_DOWN:
        MoveCaret(hwnd, s, VerticalTarget(s, key == VK_UP ? -1 : 1), shift);
        return true;
    case VK_HOME:
        MoveCaret(hwnd, s, control ? 0 : s.doc.LineStart(s.doc.LineOfChar(s.caret)), shift);
        return true;
    case VK_END: {
        int line = s.doc.LineOfChar(s.caret);
        // LineStart answers a negative value past the last line, and End then goes to the end of
        // the text.
        LONG next = s.doc.LineStart(line + 1);
        // For a line starting at 10 with the next at 20, End goes to 19, before the paragraph end,
        // since 20 already belongs to the next line. The max keeps the caret from leaving its
        // line.
        LONG end = control || next < 0 ? length : std::max(s.doc.LineStart(line), next - 1);
        MoveCaret(hwnd, s, end, shift);
        return true;
    }
    case VK_PRIOR:
    case VK_NEXT: {
        int view = ViewHeight(hwnd);
        // The page keys move the view alone; caret and selection stay where they are.
        ScrollTo(hwnd, s, s.scrollY + (key == VK_PRIOR ? -view : view));
        return true;
    }
    case VK_DELETE:
        if (ReadOnly(hwnd)) return true;
        if (s.anchor == s.caret) {
            if (s.caret >= length) return true;
            // Selects the next character without a repaint, as ReplaceSelection removes it
            // straight away.
            s.anchor = s.caret + 1;
        }
        // Shift+Delete is a cut, so the copy has to come before the deletion. Sending the message,
        // instead of calling CopySelection, lets a subclass procedure see it.
        if (shift) SendMessage(hwnd, WM_COPY, 0, 0);
        ReplaceSelection(hwnd, s, std::string(), nullptr);
        return true;
    case VK_INSERT:
        if (control) SendMessage(hwnd, WM_COPY, 0, 0);
        if (shift) SendMessage(hwnd, WM_PASTE, 0, 0);
        return true;
    default:
        // False hands the key to DefWindowProc.
        return false;
    }
}

// Takes one byte at a time. A GBK character comes as two calls: 0xD6 is kept in pendingLead, then
// 0xD0 completes the pair and both bytes go in together.
void OnChar(HWND hwnd, RichEditState& s, unsigned int code) {
    auto c = static_cast<unsigned char>(code & 0xFF);
    if (s.pendingLead >= 0) {
        int lead = s.pendingLead;
        s.pendingLead = -1;
        // The range of GBK second bytes. Another byte drops the waiting lead and is handled in its
        // own right: 0xD6 followed by '1' types just '1'.
        if (c >= 0x40 && c != 0x7F && c != 0xFF) {
            if (!ReadOnly(hwnd)) {
                ReplaceSelection(hwnd, s, std::string{static_cast<char>(lead), static_cast<char>(c)}, nullptr);
                if (IsWindow(hwnd)) ScrollCaretIntoView(hwnd, s);
            }
            return;
        }
    }
    // Kept even in a read-only control, so that the second byte is swallowed with the first and
    // not taken for a character of its own.
    if (IsGbkLeadByte(c)) {
        s.pendingLead = c;
        return;
    }
    switch (c) {
    case 1:  // Ctrl+A
        SetSelection(hwnd, s, 0, s.doc.Length());
        return;
    case 3:  // Ctrl+C
        SendMessage(hwnd, WM_COPY, 0, 0);
        return;
    case 22:  // Ctrl+V
        SendMessage(hwnd, WM_PASTE, 0, 0);
        return;
    case 24:  // Ctrl+X
        SendMessage(hwnd, WM_CUT, 0, 0);
        return;
    case 8:
        if (ReadOnly(hwnd)) return;
        if (s.anchor == s.caret) {
            if (s.caret == 0) return;
            // Positions count characters, so Backspace removes a two-byte character or a picture
            // whole.
            s.anchor = s.caret - 1;
        }
        ReplaceSelection(hwnd, s, std::string(), nullptr);
        return;
    case '\r':
        if (ReadOnly(hwnd) || !(StyleOf(hwnd) & ES_MULTILINE)) return;
        ReplaceSelection(hwnd, s, "\r", nullptr);
        if (IsWindow(hwnd)) ScrollCaretIntoView(hwnd, s);
        return;
    default:
        break;
    }
    // Drops the control codes not handled above, Tab (9) and line feed (10) among them, and high
    // bytes that cannot begin a GBK character.
    if (c < 0x20 || c == 0x7F || c >= 0x80 || ReadOnly(hwnd)) return;
    ReplaceSelection(hwnd, s, std::string(1, static_cast<char>(c)), nullptr);
    if (IsWindow(hwnd)) ScrollCaretIntoView(hwnd, s);
}

// Returns the lines moved for the line and page codes, which EM_SCROLL reports to its caller; the
// other codes give 0. `position` is in pixels, the unit of the bar's range.
LRESULT OnScroll(HWND hwnd, RichEditState& s, WORD code, int position) {
    int view = ViewHeight(hwnd);
    switch (code) {
    case SB_LINEUP:
        return ScrollLines(hwnd, s, -1);
    case SB_LINEDOWN:
        return ScrollLines(hwnd, s, 1);
    case SB_PAGEUP: {
        int first = FirstVisibleLine(s);
        ScrollTo(hwnd, s, s.scrollY - view);
        return FirstVisibleLine(s) - first;
    }
    case SB_PAGEDOWN: {
        int first = FirstVisibleLine(s);
        ScrollTo(hwnd, s, s.scrollY + view);
        return FirstVisibleLine(s) - first;
    }
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        ScrollTo(hwnd, s, position);
        return 0;
    case SB_TOP:
        ScrollTo(hwnd, s, 0);
        return 0;
    case SB_BOTTOM:
        ScrollTo(hwnd, s, MaxScroll(hwnd, s));
        return 0;
    default:
        return 0;
    }
}

LRESULT SetCharFormat(HWND hwnd, RichEditState& s, WPARAM which, const CHARFORMAT* cf) {
    // cbSize tells the two structures apart, so another size is refused before a field is read.
    if (!cf || (cf->cbSize != sizeof(CHARFORMAT) && cf->cbSize != sizeof(CHARFORMAT2))) return 0;
    // Changes the existing text but not the default format, which the next WM_SETTEXT will use
    // again.
    if (which & SCF_ALL) {
        s.doc.ApplyFormatAll(*cf);
        s.haveInsertFormat = false;
    } else if (which & SCF_SELECTION) {
        // With nothing selected the format waits for the next insertion at this caret position. It
        // builds on InsertionFormat, so setting bold and then a colour keeps both.
        if (s.anchor == s.caret) {
            RichFormat f = s.doc.Format(InsertionFormat(s));
            platform_detail::ApplyCharFormat(f, *cf);
            s.insertFormat = s.doc.Intern(f);
            s.insertAt = s.caret;
            s.haveInsertFormat = true;
            if (s.doc.Length() == 0) s.doc.ApplyFormatAll(*cf);
        } else {
            s.doc.ApplyFormat(SelMin(s), SelMax(s), *cf);
        }
    } else {
        // Neither flag: the default format changes, and existing text keeps its look unless the
        // document is empty.
        RichFormat f = s.doc.Format(s.defaultFormat);
        platform_detail::ApplyCharFormat(f, *cf);
        s.defaultFormat = s.doc.Intern(f);
        if (s.doc.Length() == 0) s.doc.ApplyFormatAll(*cf);
    }
    // Other fonts change the line heights, so the old position may now lie past the end.
    s.scrollY = std::clamp(s.scrollY, 0, MaxScroll(hwnd, s));
    s.barDirty = true;
    InvalidateRect(hwnd, nullptr, TRUE);
    return TRUE;
}

LRESULT GetCharFormat(RichEditState& s, WPARAM which, CHARFORMAT* cf) {
    if (!cf || (cf->cbSize != sizeof(CHARFORMAT) && cf->cbSize != sizeof(CHARFORMAT2))) return 0;
    // RangeFormat narrows this mask to the fields that are alike over the whole selection, and the
    // caller reads from dwMask which values hold. For one insertion point or the default format it
    // stays full.
    DWORD same = CFM_ALL | CFM_WEIGHT | CFM_BACKCOLOR;
    uint32_t format = s.defaultFormat;
    if (which & SCF_SELECTION)
        format = s.anchor == s.caret ? InsertionFormat(s) : s.doc.RangeFormat(SelMin(s), SelMax(s), &same);
    platform_detail::FillCharFormat(s.doc.Format(format), same, cf);
    return cf->dwMask;
}

// Copies GBK text into a caller's buffer with its terminator; returns the bytes copied.
LRESULT CopyOut(const std::string& text, char* out) {
    if (!out) return 0;
    // Copies the terminator as well. These messages carry no buffer size, so the caller must
    // provide one byte more than the text takes, with two bytes for a GBK character.
    memcpy(out, text.c_str(), text.size() + 1);
    return static_cast<LRESULT>(text.size());
}

// Tells the window's scroll bar the text's height, the page and the position. Showing or hiding the
// bar resizes the client area, which wraps the text again: a few rounds settle it.
void UpdateScrollBar(HWND hwnd, RichEditState& s) {
    if (!s.hasBar) {
        s.barDirty = false;
        return;
    }
    // SetScrollInfo can resize the window, and that WM_SIZE comes back here through the window
    // procedure. The inner call leaves barDirty set, and the outer loop takes another round.
    if (s.updatingBar) return;
    s.updatingBar = true;
    // The number of rounds is limited because a text that fits only without the bar could
    // otherwise show and hide it forever.
    for (int round = 0; round < 3 && s.barDirty; ++round) {
        // Cleared before the call, so that a resize during SetScrollInfo can set it again.
        s.barDirty = false;
        SCROLLINFO bar{};
        bar.cbSize = sizeof bar;
        bar.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        bar.nMin = 0;
        // The range includes its last value: 500 pixels give 0..499, and with a page of 200 the
        // thumb stops at 499 - 200 + 1 = 300, the same as MaxScroll.
        bar.nMax = std::max(0, s.doc.Height() - 1);
        bar.nPage = static_cast<UINT>(ViewHeight(hwnd));
        bar.nPos = s.scrollY;
        SetScrollInfo(hwnd, SB_VERT, &bar, TRUE);
        // The window may have gone while its bar changed (its parent answered a resize by closing it).
        if (StateOf(hwnd) != &s) return;
    }
    s.updatingBar = false;
}

LRESULT RichEditMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Handles the message first and then updates the bar once, however many steps marked it dirty. The
// state is fetched afresh because the message may have destroyed the window.
LRESULT CALLBACK_RichEdit(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = RichEditMessage(hwnd, message, wParam, lParam);
    if (message != WM_NCDESTROY && message != WM_NCCREATE)
        if (RichEditState* state = StateOf(hwnd); state && state->barDirty) UpdateScrollBar(hwnd, *state);
    return result;
}

LRESULT RichEditMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    RichEditState* state = StateOf(hwnd);
    // Messages sent before WM_NCCREATE or after WM_NCDESTROY find no state.
    if (!state && message != WM_NCCREATE) return DefWindowProc(hwnd, message, wParam, lParam);
    if (message == WM_NCCREATE) {
        auto* created = new RichEditState;
        created->doc.SetDpi(GetScreenMetrics().dpiY);
        auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
        // The window's title becomes the first text, in format 0, which is also the initial
        // default format.
        if (cs && cs->lpszName && *cs->lpszName) created->doc.Replace(0, 0, cs->lpszName, 0);
        created->hasBar = cs && (cs->style & WS_VSCROLL);
        SetWindowLongPtr(hwnd, 0, reinterpret_cast<LONG_PTR>(created));
        return TRUE;
    }
    RichEditState& s = *state;
    switch (message) {
    case WM_NCDESTROY:
        delete state;
        // The emptied slot sends later messages to DefWindowProc and tells UpdateScrollBar that
        // its state is gone.
        SetWindowLongPtr(hwnd, 0, 0);
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_CREATE:
    case WM_SIZE: {
        RECT fr = FormatRect(hwnd);
        // A new width wraps the text again and changes its height, so scrollY is clamped after
        // this, not before.
        s.doc.SetWrapWidth(fr.right - fr.left);
        s.scrollY = std::clamp(s.scrollY, 0, MaxScroll(hwnd, s));
        s.barDirty = true;
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    }
    case WM_PAINT:
    case WM_PRINTCLIENT: {
        if (message == WM_PRINTCLIENT) {
            Draw(hwnd, s, reinterpret_cast<HDC>(wParam));
            return 0;
        }
        PAINTSTRUCT ps{};
        HDC dc = BeginPaint(hwnd, &ps);
        if (dc) Draw(hwnd, s, dc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_SETTEXT: {
        const char* text = reinterpret_cast<const char*>(lParam);
        // The new text is all in the default format.
        s.doc.Replace(0, s.doc.Length(), std::string(), s.defaultFormat);
        // After the text is emptied a paragraph end remains with its old format. Applying the
        // default with a full mask clears that too, before the new text goes in. This path
        // bypasses ReplaceSelection, so the text limit does not apply.
        CHARFORMAT2 plain{};
        plain.cbSize = sizeof plain;
        platform_detail::FillCharFormat(s.doc.Format(s.defaultFormat), CFM_ALL | CFM_WEIGHT | CFM_BACKCOLOR, &plain);
        s.doc.ApplyFormatAll(plain);
        s.doc.Replace(0, 0, text ? text : "", s.defaultFormat);
        s.anchor = s.caret = 0;
        s.scrollY = 0;
        s.modified = false;
        s.haveInsertFormat = false;
        Changed(hwnd, s);
        return TRUE;
    }
    case WM_GETTEXT: {
        if (wParam == 0 || !lParam) return 0;
        auto* out = reinterpret_cast<char*>(lParam);
        GbkCopyTruncated(out, wParam, s.doc.Text(0, s.doc.Length(), true).c_str());
        return static_cast<LRESULT>(strlen(out));
    }
    case WM_GETTEXTLENGTH:
        // Counts bytes as WM_GETTEXT delivers them: a Chinese character, a paragraph end and a
        // letter are 3 characters but 2 + 2 + 1 = 5 bytes.
        return static_cast<LRESULT>(s.doc.Text(0, s.doc.Length(), true).size());
    case WM_SETFONT:
        s.font = reinterpret_cast<HFONT>(wParam);
        ApplyFont(hwnd, s, s.font);
        s.barDirty = true;
        if (lParam) InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(s.font);
    case WM_GETDLGCODE:
        return platform_detail::ctl::EditDialogCode(hwnd, lParam);
    case WM_SETFOCUS:
        s.focused = true;
        {
            RECT box = s.doc.CharBox(s.caret);
            CreateCaret(hwnd, nullptr, 1, std::max<LONG>(1, box.bottom - box.top));
        }
        PlaceCaret(hwnd, s);
        ShowCaret(hwnd);
        platform_detail::NoteDialogControlFocus(hwnd);
        InvalidateRect(hwnd, nullptr, TRUE);
        Notify(hwnd, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        s.focused = false;
        s.pendingLead = -1;
        // ReleaseCapture sends WM_CAPTURECHANGED back to this procedure, which clears `dragging`
        // as well.
        if (s.dragging && GetCapture() == hwnd) ReleaseCapture();
        s.dragging = false;
        DestroyCaret();
        InvalidateRect(hwnd, nullptr, TRUE);
        Notify(hwnd, EN_KILLFOCUS);
        return 0;
    case WM_CHAR:
        OnChar(hwnd, s, static_cast<unsigned int>(wParam));
        return 0;
    case WM_IME_CHAR: {
        unsigned int code = static_cast<unsigned int>(wParam) & 0xFFFF;
        // This message brings the whole character: 0xD6D0 is split into 0xD6 and 0xD0 below. A
        // lead byte left from WM_CHAR would pair with the wrong byte, so it is dropped first.
        s.pendingLead = -1;
        if (code > 0xFF) OnChar(hwnd, s, code >> 8);
        OnChar(hwnd, s, code & 0xFF);
        return 0;
    }
    case WM_KEYDOWN:
        if (OnKey(hwnd, s, wParam)) return 0;
        break;
    case WM_SETCURSOR: {
        // Borders, scroll bar and child windows get their cursors from the default handling.
        if (reinterpret_cast<HWND>(wParam) != hwnd || LOWORD(lParam) != HTCLIENT) break;
        POINT p{};
        GetCursorPos(&p);
        ScreenToClient(hwnd, &p);
        bool overLink = false;
        if (OfferLink(hwnd, s, message, wParam, lParam, MAKELPARAM(p.x, p.y), &overLink)) return TRUE;
        // The parent may have closed the window while handling EN_LINK.
        if (!IsWindow(hwnd)) return TRUE;
        SetCursor(LoadCursor(nullptr, overLink ? IDC_HAND : IDC_IBEAM));
        return TRUE;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MOUSEMOVE: {
        bool overLink = false;
        // During a drag, moves are not offered to the parent, so passing over a link cannot
        // interrupt the selecting.
        bool offer = !(s.dragging && message == WM_MOUSEMOVE);
        if (offer && OfferLink(hwnd, s, message, wParam, lParam, lParam, &overLink)) return 0;
        if (!IsWindow(hwnd)) return 0;
        if (message == WM_LBUTTONDOWN) {
            // The user selects: a selection hidden by the program shows again.
            s.hideSelection = -1;
            if (GetFocus() != hwnd) SetFocus(hwnd);
            LONG cp = HitAt(hwnd, s, lParam, nullptr);
            SetSelection(hwnd, s, (wParam & MK_SHIFT) ? s.anchor : cp, cp);
            s.dragging = true;
            // Capture keeps the moves coming when the pointer leaves the window, which the
            // scrolling during a drag needs.
            SetCapture(hwnd);
        } else if (message == WM_MOUSEMOVE && s.dragging && GetCapture() == hwnd) {
            RECT fr = FormatRect(hwnd);
            int y = GET_Y_LPARAM(lParam);
            // Scrolls one line for each mouse move outside the text area. No timer is involved, so
            // a pointer held still does not scroll.
            if (y < fr.top) ScrollLines(hwnd, s, -1);
            if (y >= fr.bottom) ScrollLines(hwnd, s, 1);
            // The hit test follows the scroll, so the selection reaches into the line just
            // uncovered.
            SetSelection(hwnd, s, s.anchor, HitAt(hwnd, s, lParam, nullptr));
        } else if (message == WM_LBUTTONUP && s.dragging) {
            s.dragging = false;
            if (GetCapture() == hwnd) ReleaseCapture();
        } else if (message == WM_LBUTTONDBLCLK) {
            // A double click selects the link or the character under the pointer.
            bool on = false;
            LONG cp = HitAt(hwnd, s, lParam, &on);
            CHARRANGE word = s.doc.IsLink(cp) ? s.doc.LinkRange(cp) : CHARRANGE{cp, std::min(s.doc.Length(), cp + 1)};
            SetSelection(hwnd, s, word.cpMin, word.cpMax);
        }
        return 0;
    }
    case WM_CAPTURECHANGED:
        s.dragging = false;
        return 0;
    case WM_MOUSEWHEEL: {
        // Whole notches only: a delta of -240 is -2 notches and scrolls 6 lines down, while less
        // than one notch scrolls nothing.
        int notches = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
        if (notches) ScrollLines(hwnd, s, -3 * notches);
        return 0;
    }
    case WM_VSCROLL: {
        // Cut to 16 bits: position 70000 arrives as 4464. The bar's full value is used below only
        // if its low 16 bits match, which ties it to this message.
        int position = HIWORD(wParam);
        SCROLLINFO bar{};
        bar.cbSize = sizeof bar;
        bar.fMask = SIF_TRACKPOS;
        // The bar's own track position is not cut to 16 bits.
        if (s.hasBar && GetScrollInfo(hwnd, SB_VERT, &bar) && (bar.nTrackPos & 0xFFFF) == position)
            position = bar.nTrackPos;
        OnScroll(hwnd, s, LOWORD(wParam), position);
        return 0;
    }
    case EM_SCROLL: {
        auto code = static_cast<WORD>(wParam);
        if (code > SB_PAGEDOWN) return FALSE;
        // Low word: lines moved, negative when going up; high word: TRUE for a code that was
        // accepted.
        return MAKELRESULT(static_cast<int>(OnScroll(hwnd, s, code, 0)), TRUE);
    }
    case EM_LINESCROLL:
        ScrollLines(hwnd, s, static_cast<int>(lParam));
        return TRUE;
    case EM_GETFIRSTVISIBLELINE:
        return FirstVisibleLine(s);
    case EM_POSFROMCHAR: {
        auto* point = reinterpret_cast<POINT*>(wParam);
        if (!point) return 0;
        RECT fr = FormatRect(hwnd);
        RECT box = s.doc.CharBox(static_cast<LONG>(lParam));
        *point = POINT{fr.left + box.left, fr.top + box.top - s.scrollY};
        return 0;
    }
    case EM_CHARFROMPOS: {
        const auto* point = reinterpret_cast<const POINT*>(lParam);
        return point ? HitAt(hwnd, s, MAKELPARAM(point->x, point->y), nullptr) : 0;
    }
    case EM_SCROLLCARET:
        ScrollCaretIntoView(hwnd, s);
        return 0;
    case EM_GETLINECOUNT:
        return s.doc.LineCount();
    case EM_LINEINDEX: {
        auto line = static_cast<int>(static_cast<INT_PTR>(wParam));
        // A negative index asks for the line that holds the caret.
        if (line < 0) line = s.doc.LineOfChar(s.caret);
        return s.doc.LineStart(line);
    }
    case EM_LINEFROMCHAR:
    case EM_EXLINEFROMCHAR: {
        auto cp = static_cast<LONG>(message == EM_EXLINEFROMCHAR ? lParam : static_cast<INT_PTR>(wParam));
        return s.doc.LineOfChar(cp < 0 ? s.caret : cp);
    }
    case EM_LINELENGTH: {
        auto cp = static_cast<LONG>(static_cast<INT_PTR>(wParam));
        int line = s.doc.LineOfChar(cp < 0 ? s.caret : cp);
        LONG start = s.doc.LineStart(line), next = s.doc.LineStart(line + 1);
        LONG end = next < 0 ? s.doc.Length() : next;
        std::string text = s.doc.Text(start, end, false);
        LONG n = RichTextDocument::CountChars(text);
        // "abc\r" counts 4 and gives 3. A line that ends by wrapping has no paragraph end to take
        // off.
        return (n > 0 && !text.empty() && text.back() == '\r') ? n - 1 : n;
    }
    case EM_GETSEL: {
        auto start = static_cast<DWORD>(SelMin(s)), end = static_cast<DWORD>(SelMax(s));
        if (wParam) *reinterpret_cast<DWORD*>(wParam) = start;
        if (lParam) *reinterpret_cast<DWORD*>(lParam) = end;
        // Positions above 0xFFFF do not fit the packed result; the two pointers still receive them
        // in full.
        return end > 0xFFFF ? -1 : static_cast<LRESULT>(MAKELONG(static_cast<int>(start), static_cast<int>(end)));
    }
    case EM_EXGETSEL:
        if (lParam) *reinterpret_cast<CHARRANGE*>(lParam) = CHARRANGE{SelMin(s), SelMax(s)};
        return 0;
    case EM_SETSEL:
    case EM_EXSETSEL: {
        LONG from, to;
        if (message == EM_SETSEL) {
            from = static_cast<LONG>(static_cast<INT_PTR>(wParam));
            to = static_cast<LONG>(lParam);
        } else {
            if (!lParam) return SelMax(s);
            from = reinterpret_cast<CHARRANGE*>(lParam)->cpMin;
            to = reinterpret_cast<CHARRANGE*>(lParam)->cpMax;
        }
        LONG length = s.doc.Length();
        if (from < 0) {
            // No selection: the caret goes to the end.
            SetSelection(hwnd, s, length, length);
        } else {
            // A negative end means the end of the text, so 0 and -1 select everything. The caret
            // goes to `to`.
            if (to < 0 || to > length) to = length;
            SetSelection(hwnd, s, std::min(from, length), to);
        }
        return SelMax(s);
    }
    case EM_REPLACESEL: {
        const char* text = reinterpret_cast<const char*>(lParam);
        // Does not scroll to the caret, unlike typing and pasting; the view follows the rules in
        // ReplaceSelection.
        ReplaceSelection(hwnd, s, text ? text : "", nullptr);
        return 0;
    }
    case EM_INSERTBITMAP: {
        HBITMAP copy = CopyBitmap(reinterpret_cast<HBITMAP>(wParam));
        if (!copy) return FALSE;
        // ReplaceSelection takes over the copy and frees it if there is no room; the result is
        // then FALSE.
        return ReplaceSelection(hwnd, s, std::string(), copy) ? TRUE : FALSE;
    }
    case WM_CLEAR:
        if (!ReadOnly(hwnd) && s.anchor != s.caret) ReplaceSelection(hwnd, s, std::string(), nullptr);
        return 0;
    case WM_COPY:
        CopySelection(hwnd, s);
        return 0;
    case WM_CUT:
        if (ReadOnly(hwnd) || s.anchor == s.caret) return 0;
        CopySelection(hwnd, s);
        ReplaceSelection(hwnd, s, std::string(), nullptr);
        return 0;
    case WM_PASTE:
        Paste(hwnd, s);
        return 0;
    case EM_CANPASTE:
        return !ReadOnly(hwnd) && IsClipboardFormatAvailable(CF_TEXT);
    case EM_LIMITTEXT:
        s.limit = wParam == 0 ? kZeroLimit : static_cast<LONG>(std::min<WPARAM>(wParam, 0x7FFFFFFE));
        return 0;
    case EM_EXLIMITTEXT:
        // Signed here, so negative values also select kZeroLimit; the cap keeps the limit within a
        // LONG.
        s.limit = lParam <= 0 ? kZeroLimit : static_cast<LONG>(std::min<LPARAM>(lParam, 0x7FFFFFFE));
        return 0;
    case EM_GETLIMITTEXT:
        return s.limit;
    case EM_SETREADONLY: {
        DWORD style = StyleOf(hwnd);
        SetWindowLongPtr(hwnd, GWL_STYLE, static_cast<LONG_PTR>(wParam ? (style | ES_READONLY) : (style & ~ES_READONLY)));
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case EM_GETMODIFY:
        return s.modified ? TRUE : FALSE;
    case EM_SETMODIFY:
        s.modified = wParam != 0;
        return 0;
    case EM_SETCHARFORMAT:
        return SetCharFormat(hwnd, s, wParam, reinterpret_cast<const CHARFORMAT*>(lParam));
    case EM_GETCHARFORMAT:
        return GetCharFormat(s, wParam, reinterpret_cast<CHARFORMAT*>(lParam));
    case EM_SETEVENTMASK: {
        DWORD old = s.eventMask;
        s.eventMask = static_cast<DWORD>(lParam);
        // The old mask lets a caller switch notifications off for a while and put them back.
        return static_cast<LRESULT>(old);
    }
    case EM_GETEVENTMASK:
        return static_cast<LRESULT>(s.eventMask);
    case EM_HIDESELECTION:
        // Holds regardless of focus until the user presses the left button in the text, which
        // returns it to -1.
        s.hideSelection = wParam ? 1 : 0;
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case EM_SETBKGNDCOLOR: {
        COLORREF old = s.systemBack ? GetSysColor(COLOR_WINDOW) : s.back;
        s.systemBack = wParam != 0;
        s.back = static_cast<COLORREF>(lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return static_cast<LRESULT>(old);
    }
    case EM_GETTEXTRANGE: {
        auto* range = reinterpret_cast<TEXTRANGE*>(lParam);
        if (!range) return 0;
        LONG to = range->chrg.cpMax < 0 ? s.doc.Length() : range->chrg.cpMax;
        // Paragraph ends come as a single '\r', in step with the character positions, unlike the
        // "\r\n" of WM_GETTEXT.
        return CopyOut(s.doc.Text(range->chrg.cpMin, to, false), range->lpstrText);
    }
    case EM_GETSELTEXT:
        return CopyOut(s.doc.Text(SelMin(s), SelMax(s), false), reinterpret_cast<char*>(lParam));
    case EM_AUTOURLDETECT:
        s.autoUrl = wParam != 0;
        // With AURL_NEWTEXTONLY the present text counts as already examined; otherwise all of it
        // is searched now. Switching detection off merely stops later searches.
        if (s.autoUrl && (wParam & AURL_NEWTEXTONLY)) {
            s.doc.SkipUrls();
        } else if (s.autoUrl) {
            s.doc.DetectUrls(true);
            InvalidateRect(hwnd, nullptr, TRUE);
        }
        return 0;
    case EM_GETAUTOURLDETECT:
        return s.autoUrl ? TRUE : FALSE;
    case EM_CANUNDO:
    // No undo history is kept, so there is never anything to undo.
    case EM_UNDO:
        return FALSE;
    case EM_EMPTYUNDOBUFFER:
        return 0;
    default:
        break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// Its constructor runs during static initialization, so the classes exist before a dialog template
// can name them.
struct Registrar {
    Registrar() { RegisterRichEditClass(); }
};
Registrar g_registrar;

}  // namespace

void RegisterRichEditClass() {
    // Local to the function, so it is ready even when another file's static initializer calls
    // first; repeated calls register nothing twice.
    static std::once_flag once;
    std::call_once(once, [] {
        for (LPCSTR name : {RICHEDIT_CLASS, RICHEDIT_CLASS10A}) {
            WNDCLASS wc{};
            // Without CS_DBLCLKS the window would get no WM_LBUTTONDBLCLK, and a double click
            // would not select a link.
            wc.style = CS_DBLCLKS | CS_PARENTDC;
            wc.lpfnWndProc = CALLBACK_RichEdit;
            // Room for the one pointer that StateOf reads; Windows fills it with zero, which
            // StateOf gives back as null.
            wc.cbWndExtra = sizeof(LONG_PTR);
            wc.hCursor = LoadCursor(nullptr, IDC_IBEAM);
            wc.lpszClassName = name;
            RegisterClass(&wc);
        }
    });
}

// The control works on its own copy, so the caller still owns `bitmap` and must free it.
BOOL RichEditInsertBitmap(HWND richEdit, HBITMAP bitmap) {
    return static_cast<BOOL>(SendMessage(richEdit, EM_INSERTBITMAP, reinterpret_cast<WPARAM>(bitmap), 0));
}
