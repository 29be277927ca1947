// The edit control: single- and multi-line GBK text editing.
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
#include "platform/user/clipboard.h"
#include "platform/user/controls_internal.h"

using namespace platform_detail;
using namespace platform_detail::ctl;

namespace {

// Runs the edit control: CALLBACK_Edit receives the messages and keeps one EditState per window,
// made in WM_NCCREATE and freed in WM_NCDESTROY. Text, selection and limit live in GbkEditText as
// byte offsets; the functions here turn keys, mouse and clipboard into calls on it. A change of
// text ends in EditChanged, which also notifies the parent, and a mere move of the caret in
// SelectionMoved; both scroll, repaint and place the caret. Drawing, hit testing and caret
// placement share FormatRect, ShownText and Measurer, and must stay in step or clicks land beside
// the drawn characters.
struct EditState {
    GbkEditText edit;
    HFONT font = nullptr;
    bool focused = false;
    // Set by changes the user makes, cleared by WM_SETTEXT and set either way by EM_SETMODIFY;
    // EM_REPLACESEL leaves it as it is.
    bool modified = false;
    // True from a button press until release, loss of capture or loss of focus; mouse moves extend
    // the selection only in that time.
    bool dragging = false;
    int pendingLead = -1;  // a lead byte waiting for its trail byte
    int scrollX = 0;       // pixels scrolled off at the left (single-line)
    size_t firstLine = 0;  // the top visible line (multi-line)
    char passwordChar = '*';
};

// The largest limit EM_LIMITTEXT sets: 0 asks for it too, and larger values are cut to it.
constexpr size_t kNoLimit = 0x7FFFFFFE;

RECT FormatRect(HWND hwnd) {
    RECT r{};
    GetClientRect(hwnd, &r);
    DWORD style = StyleOf(hwnd);
    DWORD ex = static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_EXSTYLE));
    // With a client edge a 100 x 20 control leaves x from 3 to 97 and y from 2 to 18: the border,
    // plus one pixel at each side. A control too small for that gets an empty rectangle, not a
    // negative one.
    int border = (ex & WS_EX_CLIENTEDGE) ? 2 : (style & WS_BORDER) ? 1 : 0;
    Inflate(&r, -(border + 1), -border);
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
    return r;
}

// Measures text in a memory DC of its own, so widths are available outside painting. `dc` must be
// declared before `old`, whose initialiser uses it, and the font is selected out again before the
// DC goes.
struct Measurer {
    HDC dc;
    HGDIOBJ old;
    explicit Measurer(HFONT font) : dc(CreateCompatibleDC(nullptr)), old(SelectObject(dc, FontOr(font))) {}
    ~Measurer() {
        if (old) SelectObject(dc, old);
        DeleteDC(dc);
    }
    // Offsets are bytes into the given string and must fall on character boundaries, or half of a
    // two-byte character would be measured.
    int Width(const std::string& text, size_t from, size_t to) const {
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

// A multi-line edit is not masked even with ES_PASSWORD, so its shown text equals its real text;
// MoveVertically relies on this when it measures the real text.
bool IsPassword(HWND hwnd, const EditState& state) {
    return (StyleOf(hwnd) & ES_PASSWORD) && !(StyleOf(hwnd) & ES_MULTILINE) && state.passwordChar != 0;
}

// What is drawn for the text: the text itself, or one password character per character.
std::string ShownText(HWND hwnd, const EditState& state, std::vector<size_t>* map) {
    // `map` turns a byte offset of the text into one of the shown string, with one more entry for
    // the end. For a one-byte and a two-byte character masked as "**" it is 0, 1, 1, 2: both bytes
    // of the second lead to the same star.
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

// Scanning bytes is enough, as a GBK trail byte cannot equal a line feed. The result is never
// empty, and text ending in a line feed has an empty last line. "ab", CR, LF, "cd" gives 0 and 4.
std::vector<size_t> LineStarts(const std::string& text) {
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
    size_t end = start;
    while (end < text.size() && text[end] != '\n') ++end;
    // The CR is hidden only when a line feed follows; a CR that is the last byte of the text stays
    // visible.
    if (end > start && text[end - 1] == '\r' && end < text.size()) --end;
    return end;
}

int LineIndent(HWND hwnd, const Measurer& m, const std::string& shown, size_t start, size_t end, int width) {
    // A 40 pixel line in a width of 100 is indented by 30 when centred and by 60 when
    // right-aligned. A line wider than the area gets 0, so it starts at the left edge.
    DWORD align = StyleOf(hwnd) & (ES_CENTER | ES_RIGHT);
    if (align == 0) return 0;
    int lineWidth = m.Width(shown, start, end);
    if (align & ES_CENTER) return std::max(0, (width - lineWidth) / 2);
    return std::max(0, width - lineWidth);
}

// Keeps the caret inside the visible part.
void ScrollToCaret(HWND hwnd, EditState& state) {
    RECT fr = FormatRect(hwnd);
    int width = fr.right - fr.left;
    Measurer m(state.font);
    const std::string& text = state.edit.Text();
    if (StyleOf(hwnd) & ES_MULTILINE) {
        std::vector<size_t> starts = LineStarts(text);
        size_t line = LineOf(starts, state.edit.Caret());
        size_t visible = std::max<size_t>(1, static_cast<size_t>((fr.bottom - fr.top) / m.LineHeight()));
        if (line < state.firstLine) state.firstLine = line;
        if (line >= state.firstLine + visible) state.firstLine = line - visible + 1;
        size_t start = starts[line];
        int x = m.Width(text, start, state.edit.Caret());
        if (!(StyleOf(hwnd) & ES_AUTOHSCROLL)) {
            state.scrollX = 0;
            return;
        }
        // Overshoots by a quarter of the width, so that moving on in the same direction does not
        // scroll at every character.
        if (x < state.scrollX) state.scrollX = std::max(0, x - width / 4);
        if (x > state.scrollX + width - 1) state.scrollX = x - width + 1 + width / 4;
        return;
    }
    // Aligned text is placed by LineIndent, and without ES_AUTOHSCROLL InsertText limits
    // insertions to the width, so neither kind scrolls.
    if (!(StyleOf(hwnd) & ES_AUTOHSCROLL) || (StyleOf(hwnd) & (ES_CENTER | ES_RIGHT))) {
        state.scrollX = 0;
        return;
    }
    std::vector<size_t> map;
    std::string shown = ShownText(hwnd, state, &map);
    int x = m.Width(shown, 0, map[state.edit.Caret()]);
    int total = m.Width(shown, 0, shown.size());
    if (x < state.scrollX) state.scrollX = std::max(0, x - width / 4);
    // With a width of 100 and the caret at x = 150 this gives 51, which puts the caret on the last
    // visible column, 99.
    if (x > state.scrollX + width - 1) state.scrollX = x - width + 1;
    // No empty room at the right while text is scrolled off at the left.
    state.scrollX = std::max(0, std::min(state.scrollX, std::max(0, total - width + 1)));
}

// Where the caret's top lies, in client coordinates.
POINT CaretPoint(HWND hwnd, EditState& state) {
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
    // A caret line above the top one counts as row 0; a plain difference of unsigned values would
    // wrap round.
    int y = fr.top + static_cast<int>(line - std::min(line, state.firstLine)) * m.LineHeight();
    return POINT{x, y};
}

void PlaceCaret(HWND hwnd, EditState& state) {
    // The caret belongs to the thread's queue, not to this window: without the focus this would
    // move another control's caret.
    if (!state.focused) return;
    POINT p = CaretPoint(hwnd, state);
    SetCaretPos(p.x, p.y);
}

// The text position nearest to a point in client coordinates.
size_t HitTest(HWND hwnd, EditState& state, int x, int y) {
    RECT fr = FormatRect(hwnd);
    Measurer m(state.font);
    std::vector<size_t> map;
    std::string shown = ShownText(hwnd, state, &map);
    const std::string& text = state.edit.Text();
    size_t start = 0, end = text.size();
    if (StyleOf(hwnd) & ES_MULTILINE) {
        std::vector<size_t> starts = LineStarts(text);
        // Above the area the row is -1, and below it can pass the last visible line. A drag
        // outside therefore reaches lines that are not shown, and SelectionMoved scrolls to them.
        int row = y < fr.top ? -1 : (y - fr.top) / m.LineHeight();
        long long line = static_cast<long long>(state.firstLine) + row;
        line = std::max<long long>(0, std::min<long long>(line, static_cast<long long>(starts.size()) - 1));
        start = starts[static_cast<size_t>(line)];
        end = VisibleLineEnd(text, start);
    }
    int indent = LineIndent(hwnd, m, shown, map[start], map[end], fr.right - fr.left);
    int target = x - fr.left - indent + state.scrollX;
    size_t best = start;
    int bestDistance = std::abs(target);
    // Tries each character boundary and keeps the nearest. With characters 8 pixels wide, a target
    // of 11 has distances 11, 3 and 5, so the position after the first character wins. Ties go to
    // the earlier one.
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

void DrawEdit(HWND hwnd, EditState& state, HDC dc) {
    DWORD style = StyleOf(hwnd);
    DWORD ex = static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_EXSTYLE));
    bool enabled = IsWindowEnabled(hwnd);
    // Read-only and disabled edits ask the parent with the message of a static control, so that it
    // can colour them differently from editable ones.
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
    SaveDC(dc);
    IntersectClipRect(dc, fr.left, fr.top, fr.right, fr.bottom);
    HGDIOBJ oldFont = SelectObject(dc, FontOr(state.font));
    // Comes after ControlColor, which may set the DC's text colour itself. `textColor` is then
    // what the runs after a highlighted one go back to.
    if (!enabled) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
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
        // With a selection from 3 to 6, a line from 0 to 10 is cut at 0, 3, 6, 10; a line from 12
        // to 20 clamps to 12, 12, 12, 20 and only its last run is drawn. With no selection to
        // show, the first run takes the whole line.
        if (!showSelection) cuts[1] = cuts[2] = end;
        for (int run = 0; run < 3; ++run) {
            if (cuts[run + 1] <= cuts[run]) continue;
            // Each run starts at the width of all the line's text before it, which is how
            // CaretPoint measures too.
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
        POINT p = CaretPoint(hwnd, state);
        FillColor(dc, p.x, p.y, p.x + 1, std::min<int>(p.y + lineHeight, fr.bottom), textColor);
    }
    SelectObject(dc, oldFont);
    RestoreDC(dc, -1);
}

// EN_UPDATE goes out before the repaint is asked for, EN_CHANGE after it. The parent may destroy
// the control in the last notice too, so callers must not touch `state` once this returns.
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

void SelectionMoved(HWND hwnd, EditState& state) {
    ScrollToCaret(hwnd, state);
    InvalidateRect(hwnd, nullptr, TRUE);
    PlaceCaret(hwnd, state);
}

// Inserts typed or given text at the selection, within the limit and, without ES_AUTOHSCROLL on a
// single line, within the width. Returns whether all of it went in.
bool InsertText(HWND hwnd, EditState& state, const std::string& text, bool byUser) {
    DWORD style = StyleOf(hwnd);
    // A full copy, because each shorter try below must start again from the old text and
    // selection.
    GbkEditText before = state.edit;
    bool whole = state.edit.ReplaceSel(text);
    if (!(style & ES_MULTILINE) && !(style & ES_AUTOHSCROLL)) {
        RECT fr = FormatRect(hwnd);
        Measurer m(state.font);
        std::string piece = text;
        // Drops one character from the end per turn: with room for three, inserting "abcde" tries
        // 5, 4 and then 3. It can end with nothing inserted, while the text that was selected is
        // still removed.
        while (!piece.empty()) {
            std::string shown = ShownText(hwnd, state, nullptr);
            if (m.Width(shown, 0, shown.size()) <= fr.right - fr.left) break;
            // Too wide: take one character less of the insertion.
            GbkEditText cut;
            // Backspace in a scratch text removes a whole character, where cutting off one byte
            // could split a two-byte one.
            cut.SetText(piece);
            cut.SetSel(piece.size(), piece.size());
            cut.Backspace();
            piece = cut.Text();
            whole = false;
            state.edit = before;
            state.edit.ReplaceSel(piece);
        }
    }
    // Replacing text by the same text is no change: the parent gets no EN_CHANGE, and at most the
    // caret moves.
    bool changed = state.edit.Text() != before.Text();
    if (changed) EditChanged(hwnd, state, byUser);
    else if (state.edit.Caret() != before.Caret()) SelectionMoved(hwnd, state);
    if (!whole) Notify(hwnd, EN_MAXTEXT);
    return whole;
}

bool AcceptsChar(HWND hwnd, unsigned char c) {
    DWORD style = StyleOf(hwnd);
    if (style & ES_READONLY) return false;
    if ((style & ES_NUMBER) && (c < '0' || c > '9')) return false;
    return true;
}

void TypeBytes(HWND hwnd, EditState& state, std::string bytes) {
    DWORD style = StyleOf(hwnd);
    // Two-byte characters are left alone: changing the case of one of their bytes would give a
    // different character.
    if (bytes.size() == 1) {
        unsigned char c = static_cast<unsigned char>(bytes[0]);
        if (style & ES_UPPERCASE) bytes[0] = static_cast<char>(toupper(c));
        if (style & ES_LOWERCASE) bytes[0] = static_cast<char>(tolower(c));
    }
    InsertText(hwnd, state, bytes, true);
}

void OnEditChar(HWND hwnd, EditState& state, unsigned int code) {
    DWORD style = StyleOf(hwnd);
    auto c = static_cast<unsigned char>(code & 0xFF);
    // WM_CHAR delivers one byte at a time, so this check comes first: a trail byte can equal a
    // letter or another lead byte, and only its place tells which it is. For the bytes C4 E3, C4
    // is held until E3 arrives and both go in as one character. A read-only or number edit
    // swallows the pair whole.
    if (state.pendingLead >= 0) {
        int lead = state.pendingLead;
        state.pendingLead = -1;
        if (IsTrailByte(c)) {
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
    // Selecting all and copying need no read-only check, so they work in a read-only edit; the
    // cases that change text test for it here or in the message they send.
    switch (c) {
    case 8:
        if (style & ES_READONLY) return;
        if (state.edit.Backspace()) EditChanged(hwnd, state, true);
        return;
    case 1:  // Ctrl+A
        state.edit.SetSel(0, state.edit.Text().size());
        SelectionMoved(hwnd, state);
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
    case '\r':
        if ((style & ES_MULTILINE) && !(style & ES_READONLY)) InsertText(hwnd, state, "\r\n", true);
        return;
    default:
        break;
    }
    // Other control codes, and high bytes that are not lead bytes, insert nothing.
    if (c < 0x20 || c == 0x7F || c >= 0x80) return;
    if (!AcceptsChar(hwnd, c)) return;
    TypeBytes(hwnd, state, std::string(1, static_cast<char>(c)));
}

// Keeps the caret's pixel column, not its character count: it measures the caret's x on its line
// and takes the nearest boundary on the target line. Past the first or last line the target is
// clamped, so the caret stays on its line. The column is measured afresh each time, so passing
// through a short line loses the former one.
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
    // The anchor is the end of the selection where the caret is not. With 5 to 8 selected and the
    // caret at 8 it is 5; extending to 2 then selects 2 to 5 with the caret at 2.
    size_t anchor = extend ? (state.edit.Caret() == state.edit.SelEnd() ? state.edit.SelStart() : state.edit.SelEnd())
                           : best;
    state.edit.SetSel(anchor, best);
}

// Returns true when the key was used up; otherwise CALLBACK_Edit passes it to DefWindowProc.
// Delete leaves early because EditChanged already scrolls and repaints.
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
            // A single line has no rows to move between, so Up and Down step by one character.
            key == VK_UP ? e.Left(shift) : e.Right(shift);
            break;
        }
        MoveVertically(state, key == VK_UP ? -1 : 1, shift);
        break;
    case VK_DELETE:
        if (StyleOf(hwnd) & ES_READONLY) return true;
        if (e.Delete()) EditChanged(hwnd, state, true);
        return true;
    default:
        return false;
    }
    // A move between the two bytes would put the character in another place than it was begun, so
    // the waiting byte is dropped.
    state.pendingLead = -1;
    SelectionMoved(hwnd, state);
    return true;
}

}  // namespace

LRESULT platform_detail::CALLBACK_Edit(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* state = StateOf<EditState>(hwnd);
    // Before WM_NCCREATE and after WM_NCDESTROY there is no state, and every case below other than
    // WM_NCCREATE uses it.
    if (!state && message != WM_NCCREATE) return DefWindowProc(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_NCCREATE: {
        auto* created = new EditState;
        auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
        if (cs && cs->lpszName) created->edit.SetText(cs->lpszName);
        SetWindowLongPtr(hwnd, 0, reinterpret_cast<LONG_PTR>(created));
        return TRUE;
    }
    case WM_NCDESTROY:
        delete state;
        // Cleared so that later messages take the path without state instead of using freed
        // memory.
        SetWindowLongPtr(hwnd, 0, 0);
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_PAINT:
    case WM_PRINTCLIENT:
        return PaintWith(hwnd, message, wParam, [&](HDC dc) { DrawEdit(hwnd, *state, dc); });
    case WM_ERASEBKGND:
        // Reports the background as erased: DrawEdit fills the whole client area itself, and a
        // separate erase would only add flicker.
        return 1;
    case WM_SETTEXT: {
        const char* text = reinterpret_cast<const char*>(lParam);
        state->edit.SetText(text ? text : "");
        // New text starts unmodified and unscrolled. EditChanged then scrolls from there to the
        // caret and notifies the parent, and its `false` keeps the text from being marked as
        // modified.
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
        // `wParam` is the buffer size with room for the NUL. The result counts what was written,
        // which may be less than the text's length.
        GbkCopyTruncated(out, wParam, state->edit.Text().c_str());
        return static_cast<LRESULT>(strlen(out));
    }
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(state->edit.Text().size());
    case WM_SETFONT:
        state->font = reinterpret_cast<HFONT>(wParam);
        // The caret's height comes from the font, so a focused edit needs a new caret, and a new
        // one is hidden until ShowCaret.
        if (state->focused) {
            Measurer m(state->font);
            CreateCaret(hwnd, nullptr, 1, m.LineHeight());
            ShowCaret(hwnd);
        }
        ScrollToCaret(hwnd, *state);
        PlaceCaret(hwnd, *state);
        if (lParam) InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(state->font);
    case WM_GETDLGCODE:
        return EditDialogCode(hwnd, lParam);
    case WM_SETFOCUS: {
        state->focused = true;
        Measurer m(state->font);
        // The caret must exist before PlaceCaret can move it, and `focused` is set before that
        // because PlaceCaret does nothing without it.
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
        // Typing resumed after the focus returns must not complete a character begun before.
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
            // The lead byte is in the high half: 0xC4E3 is fed as C4, then E3. An older waiting
            // byte is dropped first, or it could pair with C4.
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
            // The fixed end is worked out afresh for each move, so a drag can cross its starting
            // point and select on the other side.
            size_t anchor = e.Caret() == e.SelEnd() ? e.SelStart() : e.SelEnd();
            size_t pos = HitTest(hwnd, *state, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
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
        e.SetSel(pos, pos);
        // WordLeft gives the start; the selection is collapsed there, and WordRight from that
        // place gives the end.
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
        // The result has room for 16 bits of each offset, so offsets above 65535 come back in full
        // only through the pointers.
        return static_cast<LRESULT>(MAKELONG(static_cast<int>(start), static_cast<int>(end)));
    }
    case EM_SETSEL: {
        long long start = static_cast<long long>(static_cast<INT_PTR>(wParam));
        long long end = static_cast<long long>(lParam);
        size_t size = state->edit.Text().size();
        // For a text of 10 bytes, 0 and -1 select everything, and 3 and 50 select 3 to 10. A
        // negative start only removes the selection and leaves the caret in place.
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
        InsertText(hwnd, *state, text ? text : "", false);
        return 0;
    }
    case WM_CLEAR:
        if (!(StyleOf(hwnd) & ES_READONLY) && state->edit.SelStart() != state->edit.SelEnd()) {
            state->edit.ReplaceSel("");
            EditChanged(hwnd, *state, true);
        }
        return 0;
    case WM_COPY:
    case WM_CUT: {
        GbkEditText& e = state->edit;
        // A password is never handed out.
        if (e.SelStart() == e.SelEnd() || IsPassword(hwnd, *state)) return 0;
        if (message == WM_CUT && (StyleOf(hwnd) & ES_READONLY)) return 0;
        platform_detail::PutClipboardText(hwnd, e.Text().substr(e.SelStart(), e.SelEnd() - e.SelStart()));
        if (message == WM_CUT) {
            e.ReplaceSel("");
            EditChanged(hwnd, *state, true);
        }
        return 0;
    }
    case WM_PASTE: {
        std::string text;
        if ((StyleOf(hwnd) & ES_READONLY) || !platform_detail::TakeClipboardText(hwnd, &text)) return 0;
        // A single line takes the text up to its first line end.
        if (!(StyleOf(hwnd) & ES_MULTILINE)) text = text.substr(0, text.find_first_of("\r\n"));
        // A single line whose pasted text began with a line end has nothing left here; inserting
        // the empty text would delete the selection.
        if (!text.empty()) InsertText(hwnd, *state, text, true);
        return 0;
    }
    case EM_LIMITTEXT:
        state->edit.SetLimit(wParam == 0 || wParam > kNoLimit ? kNoLimit : wParam);
        return 0;
    case EM_GETLIMITTEXT:
        return static_cast<LRESULT>(state->edit.Limit());
    case EM_SETREADONLY: {
        DWORD style = StyleOf(hwnd);
        // Kept in the window style alone, where drawing and the input checks look it up each time.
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
        // A zero character also drops ES_PASSWORD, so the text is shown as it is and can be
        // copied.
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
        size_t at = pos < 0 ? state->edit.Caret() : std::min<size_t>(static_cast<size_t>(pos), text.size());
        if (!(StyleOf(hwnd) & ES_MULTILINE)) return static_cast<LRESULT>(text.size());
        size_t start = state->edit.LineStart(at);
        // The line end is not counted: in "ab", CR, LF, "cd", position 1 gives 2 and so does
        // position 5.
        return static_cast<LRESULT>(VisibleLineEnd(text, start) - start);
    }
    case EM_GETRECT:
        if (lParam) *reinterpret_cast<RECT*>(lParam) = FormatRect(hwnd);
        return 0;
    case EM_SCROLLCARET:
        SelectionMoved(hwnd, *state);
        return TRUE;
    case EM_CANUNDO:
    case EM_UNDO:
        // No undo history is kept, so both messages answer that nothing can be undone.
        return FALSE;
    case EM_EMPTYUNDOBUFFER:
        return 0;
    default:
        break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}
