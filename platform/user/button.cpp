// The button control: push buttons, check boxes, radio buttons and group boxes.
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
#include "platform/user/controls_internal.h"

using namespace platform_detail;
using namespace platform_detail::ctl;

namespace {

// Runs the button control as one window procedure, with a ButtonState per window that lives from
// WM_NCCREATE to WM_NCDESTROY. Mouse, Space and BM_CLICK input goes through SetPushed for the
// pressed look and then ClickButton, which changes the check state of the auto types and sends
// BN_CLICKED to the parent. State changes only invalidate the window; the drawing happens later,
// when WM_PAINT or WM_PRINTCLIENT calls DrawButton. What kind of button it is comes from the
// window style, read afresh for each message, so BM_SETSTYLE can turn one kind into another while
// the state stays.
struct ButtonState {
    // Borrowed from whoever sent WM_SETFONT: destroying the button frees the state but not the
    // font.
    HFONT font = nullptr;
    UINT check = BST_UNCHECKED;
    // Can be false while mouseDown is true: the pointer was dragged off the button, and letting go
    // there is no click.
    bool pushed = false;        // shown pressed
    bool mouseDown = false;     // pressed by the mouse, which it has captured
    bool spaceDown = false;     // pressed by Space
    bool focused = false;
    HICON icon = nullptr;
    HBITMAP bitmap = nullptr;
};

DWORD ButtonType(HWND hwnd) {
    return StyleOf(hwnd) & BS_TYPEMASK;
}

bool IsCheckType(DWORD type) {
    return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE ||
           type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}

bool IsRadioType(DWORD type) {
    return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}

// Draws the caption inside `area`, placed by the alignment bits of the style, with `defaultAlign`
// where the style names no horizontal alignment. `drawn`, if given, receives the rectangle the
// text itself takes up, or an empty one without text; DrawButton puts the focus rectangle of check
// boxes and radio buttons around it.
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
        // DT_CALCRECT draws nothing; it only fits `measure` to the text, wrapped at the width of
        // the area, so that the vertical position can be worked out below.
        DrawText(dc, text.c_str(), static_cast<int>(text.size()), &measure, format | DT_CALCRECT);
    } else {
        format |= DT_SINGLELINE;
        DrawText(dc, text.c_str(), static_cast<int>(text.size()), &measure, format | DT_CALCRECT);
    }
    int textHeight = measure.bottom - measure.top;
    int textWidth = measure.right - measure.left;
    RECT box = area;
    // BS_VCENTER is BS_TOP and BS_BOTTOM together, so it serves as the mask. Neither bit or both
    // of them fall to the last branch and centre the text.
    DWORD v = style & BS_VCENTER;
    if (v == BS_TOP)
        box.bottom = box.top + textHeight;
    else if (v == BS_BOTTOM)
        box.top = box.bottom - textHeight;
    else {
        // An area 20 high with text 14 high starts the text 3 below the top of the area.
        box.top = area.top + (area.bottom - area.top - textHeight) / 2;
        box.bottom = box.top + textHeight;
    }
    // Moves the caption of a pressed button one pixel right and down; `drawn` is taken from the
    // moved box and follows it.
    if (pushedOffset) Offset(&box, 1, 1);
    DrawText(dc, text.c_str(), static_cast<int>(text.size()), &box, format);
    if (drawn) {
        int left = box.left;
        // DrawText aligned the text inside `box`, so its left edge is worked out again here: text
        // 40 wide centred in a box 100 wide starts 30 in.
        if (align & DT_CENTER) left = box.left + (box.right - box.left - textWidth) / 2;
        else if (align & DT_RIGHT) left = box.right - textWidth;
        *drawn = RECT{left, box.top, left + textWidth, box.bottom};
    }
    SelectObject(dc, oldFont);
}

// Draws the same tick three times, each one pixel lower, which makes a stroke three pixels thick.
// With the box at 0, 0 the first runs from 3, 5 down to 5, 7 and up to 10, 2, so the offsets suit
// the 13-pixel box of DrawButton.
void DrawCheckMark(HDC dc, const RECT& box, COLORREF color) {
    HPEN pen = CreatePen(PS_SOLID, 1, color);
    HGDIOBJ old = SelectObject(dc, pen);
    int x = box.left + 3, y = box.top + 5;
    for (int line = 0; line < 3; ++line) {
        MoveToEx(dc, x, y + line, nullptr);
        LineTo(dc, x + 2, y + 2 + line);
        LineTo(dc, x + 7, y - 3 + line);
    }
    // The pen has to be out of the device context before it can be deleted.
    SelectObject(dc, old);
    DeleteObject(pen);
}

// Paints the whole client area from the style and the state and changes neither. The branches go
// from owner-drawn through push buttons (with BS_PUSHLIKE check boxes and radio buttons) and group
// boxes to the plain check boxes and radio buttons.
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
        // The parent does the drawing of an owner-drawn button. The structure is on the stack, so
        // it is good only while SendMessage runs.
        DRAWITEMSTRUCT dis{ODT_BUTTON, static_cast<UINT>(GetDlgCtrlID(hwnd)), 0, action, itemState, hwnd, dc, client, 0};
        SendMessage(GetParent(hwnd), WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
        return;
    }
    HBRUSH brush = platform_detail::ControlColor(hwnd, WM_CTLCOLORBTN, dc);
    if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || (style & BS_PUSHLIKE)) {
        bool isDefault = type == BS_DEFPUSHBUTTON;
        // A push-like check box or radio button stays down while it is checked, even when nobody
        // is pressing it.
        bool down = state.pushed || ((style & BS_PUSHLIKE) && state.check == BST_CHECKED);
        RECT r = client;
        if (isDefault) {
            FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
            Inflate(&r, -1, -1);
        }
        // A pressed default button gets a flat shadow frame inside its dark one, where other push
        // buttons get a sunken edge.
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
        RECT textArea = client;
        Inflate(&textArea, -4, -2);
        DrawButtonText(hwnd, state, dc, textArea, DT_CENTER, down, nullptr);
        if (state.focused) {
            RECT focus = client;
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
        // The frame starts half a text line down so that its top edge runs through the middle of
        // the caption: with a font 16 high it is drawn 8 below the top.
        frame.top += tm.tmHeight / 2;
        DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
        std::string text = WindowTextOf(hwnd);
        if (!text.empty()) {
            RECT textRect{client.left + 8, client.top, client.right - 8, client.top + tm.tmHeight};
            RECT measured = textRect;
            oldFont = SelectObject(dc, FontOr(state.font));
            DrawText(dc, text.c_str(), static_cast<int>(text.size()), &measured, DT_SINGLELINE | DT_CALCRECT);
            // Fills the caption's rectangle, widened by two pixels on each side, to break the
            // frame line behind the text. This must come after DrawEdge and before the text is
            // drawn.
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
    // Centres the box vertically: a client area 20 high puts it 3 from the top.
    int top = client.top + (client.bottom - client.top - boxSize) / 2;
    RECT box = leftText ? RECT{client.right - boxSize, top, client.right, top + boxSize}
                        : RECT{client.left, top, client.left + boxSize, top + boxSize};
    COLORREF markColor = GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
    COLORREF inside = GetSysColor(state.pushed || !enabled ? COLOR_BTNFACE : COLOR_WINDOW);
    if (IsRadioType(type)) {
        HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
        HBRUSH fill = CreateSolidBrush(inside);
        HGDIOBJ oldPen = SelectObject(dc, pen);
        HGDIOBJ oldBrush = SelectObject(dc, fill);
        Ellipse(dc, box.left, box.top, box.right - 1, box.bottom - 1);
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
        // BF_ADJUST shrinks `well` to the inside of the edge, so the fill below leaves the edge
        // standing.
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
    // Without a caption `drawn` is empty and no focus rectangle is shown. Otherwise it goes one
    // pixel around the text, cut to the client area.
    if (state.focused && drawn.right > drawn.left) {
        Inflate(&drawn, 1, 1);
        Intersect(&drawn, client);
        DrawFocusRect(dc, &drawn);
    }
}

void RedrawButton(HWND hwnd) {
    InvalidateRect(hwnd, nullptr, TRUE);
}

// Every change of the pressed look comes through here. An unchanged value returns at once, so
// mouse moves during a press cause neither repaints nor repeated BN_HILITE notifications.
void SetPushed(HWND hwnd, ButtonState& state, bool pushed) {
    if (state.pushed == pushed) return;
    state.pushed = pushed;
    RedrawButton(hwnd);
    if (StyleOf(hwnd) & BS_NOTIFY) Notify(hwnd, pushed ? BN_HILITE : BN_UNHILITE);
}

// The check state a click gives, and the group's other auto radio buttons unchecked.
void ClickButton(HWND hwnd, ButtonState& state) {
    DWORD type = ButtonType(hwnd);
    if (type == BS_AUTOCHECKBOX) {
        state.check = state.check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
        RedrawButton(hwnd);
    } else if (type == BS_AUTO3STATE) {
        // Goes round from unchecked (0) to checked (1) to indeterminate (2) and back to unchecked.
        state.check = (state.check + 1) % 3;
        RedrawButton(hwnd);
    } else if (type == BS_AUTORADIOBUTTON) {
        HWND parent = GetParent(hwnd);
        if (parent) {
            // The group: from the nearest sibling at or before this one with WS_GROUP up to the next.
            std::vector<HWND> siblings;
            for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
                siblings.push_back(child);
            auto it = std::find(siblings.begin(), siblings.end(), hwnd);
            if (it != siblings.end()) {
                size_t index = static_cast<size_t>(it - siblings.begin());
                size_t first = index;
                while (first > 0 && !(StyleOf(siblings[first]) & WS_GROUP)) --first;
                // With siblings A (WS_GROUP), B, C and D (WS_GROUP), a click on C walks back to A,
                // then visits A to C and stops at D. If no sibling up to this one has WS_GROUP,
                // the group starts at the first child.
                for (size_t i = first; i < siblings.size(); ++i) {
                    if (i > first && (StyleOf(siblings[i]) & WS_GROUP)) break;
                    if (siblings[i] == hwnd) continue;
                    // The low style bits mean something else in other window classes, so the
                    // sibling is also asked whether it is a radio button before it gets
                    // BM_SETCHECK.
                    if ((StyleOf(siblings[i]) & BS_TYPEMASK) == BS_AUTORADIOBUTTON &&
                        SendMessage(siblings[i], WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON)
                        SendMessage(siblings[i], BM_SETCHECK, BST_UNCHECKED, 0);
                }
            }
        }
        if (state.check != BST_CHECKED) {
            state.check = BST_CHECKED;
            RedrawButton(hwnd);
        }
    }
    // Sent last, so the parent finds the new check state already in place. Types without automatic
    // checking do nothing but this: the parent sets their check with BM_SETCHECK.
    Notify(hwnd, BN_CLICKED);
}

}  // namespace

LRESULT platform_detail::CALLBACK_Button(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* state = StateOf<ButtonState>(hwnd);
    // Before WM_NCCREATE and after WM_NCDESTROY there is no state, and the cases below dereference
    // it.
    if (!state && message != WM_NCCREATE) return DefWindowProc(hwnd, message, wParam, lParam);
    DWORD type = ButtonType(hwnd);
    switch (message) {
    case WM_NCCREATE:
        SetWindowLongPtr(hwnd, 0, reinterpret_cast<LONG_PTR>(new ButtonState));
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_NCDESTROY:
        delete state;
        // Cleared so that a message arriving after the delete does not find the dead pointer.
        SetWindowLongPtr(hwnd, 0, 0);
        return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_PAINT:
    case WM_PRINTCLIENT:
        return PaintWith(hwnd, message, wParam, [&](HDC dc) { DrawButton(hwnd, *state, dc, ODA_DRAWENTIRE); });
    case WM_ERASEBKGND:
        // Claims the background as erased, because DrawButton fills it itself; erasing first would
        // only flicker.
        return 1;
    case WM_SETTEXT: {
        // The default handling stores the new text, which the repaint then reads.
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
            return DLGC_BUTTON | DLGC_RADIOBUTTON;
        case BS_GROUPBOX:
            return DLGC_STATIC;
        default:
            return DLGC_BUTTON;
        }
    case WM_NCHITTEST:
        // Lets the mouse through to what lies behind the frame.
        if (type == BS_GROUPBOX) return HTTRANSPARENT;
        break;
    case WM_SETFOCUS:
        state->focused = true;
        platform_detail::NoteDialogControlFocus(hwnd);
        RedrawButton(hwnd);
        if (StyleOf(hwnd) & BS_NOTIFY) Notify(hwnd, BN_SETFOCUS);
        return 0;
    // Losing the focus cancels a press by mouse or Space without a click.
    case WM_KILLFOCUS:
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
    case WM_LBUTTONDOWN:
    // The second press of a double click counts as a press like the first, so clicking a check box
    // quickly toggles it each time.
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
            // The button comes up when the pointer leaves it and goes down again on its return;
            // WM_LBUTTONUP clicks only if it is down at that moment.
            SetPushed(hwnd, *state, Contains(client, pt));
        }
        return 0;
    case WM_LBUTTONUP: {
        if (!state->mouseDown) return 0;
        // Cleared before the capture is released, so that WM_CAPTURECHANGED does not take the
        // release for a cancelled press.
        state->mouseDown = false;
        // Must be read before SetPushed clears it.
        bool click = state->pushed;
        SetPushed(hwnd, *state, false);
        if (GetCapture() == hwnd) ReleaseCapture();
        if (click) ClickButton(hwnd, *state);
        return 0;
    }
    case WM_CAPTURECHANGED:
        // Another window took the capture in the middle of a press: the button comes up and no
        // click follows.
        if (state->mouseDown && reinterpret_cast<HWND>(lParam) != hwnd) {
            state->mouseDown = false;
            SetPushed(hwnd, *state, false);
        }
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_SPACE && type != BS_GROUPBOX) {
            // Auto-repeats of a press already begun are swallowed without effect.
            if (!(lParam & KF_REPEAT_BIT) || !state->spaceDown) {
                state->spaceDown = true;
                SetPushed(hwnd, *state, true);
            }
            return 0;
        }
        break;
    case WM_KEYUP:
        // A Space released here counts only if its press began here and the focus has not been
        // lost since.
        if (wParam == VK_SPACE && state->spaceDown) {
            state->spaceDown = false;
            bool click = state->pushed;
            SetPushed(hwnd, *state, false);
            if (click) ClickButton(hwnd, *state);
            return 0;
        }
        break;
    case WM_CHAR:
        if (wParam == ' ') return 0;
        break;
    case BM_GETCHECK:
        return IsCheckType(type) || (StyleOf(hwnd) & BS_PUSHLIKE) ? state->check : BST_UNCHECKED;
    // Sets the check without BN_CLICKED and without touching other buttons, which is why
    // ClickButton can send it round the group. Values above BST_INDETERMINATE count as checked, as
    // does BST_INDETERMINATE itself on a button that has no third state.
    case BM_SETCHECK: {
        UINT check = static_cast<UINT>(wParam);
        if (check > BST_INDETERMINATE) check = BST_CHECKED;
        if (check == BST_INDETERMINATE && type != BS_3STATE && type != BS_AUTO3STATE) check = BST_CHECKED;
        if (!IsCheckType(type) && !(StyleOf(hwnd) & BS_PUSHLIKE)) return 0;
        if (state->check != check) {
            state->check = check;
            RedrawButton(hwnd);
        }
        return 0;
    }
    case BM_GETSTATE:
        // The check value takes the low two bits, with the pushed and focus flags above them: a
        // checked button with the focus gives 1 | 8 = 9.
        return state->check | (state->pushed ? BST_PUSHED : 0) | (state->focused ? BST_FOCUS : 0);
    case BM_SETSTATE:
        SetPushed(hwnd, *state, wParam != 0);
        return 0;
    case BM_SETSTYLE: {
        DWORD style = StyleOf(hwnd);
        DWORD wanted = static_cast<DWORD>(wParam) & 0xFFFF;
        // Replaces only the low 16 bits, which hold the button styles, and keeps the window
        // styles: 0x50010000 with BS_DEFPUSHBUTTON (1) becomes 0x50010001.
        SetWindowLongPtr(hwnd, GWL_STYLE, static_cast<LONG_PTR>((style & 0xFFFF0000u) | wanted));
        if (lParam) RedrawButton(hwnd);
        return 0;
    }
    case BM_CLICK:
        if (!IsWindowEnabled(hwnd) || type == BS_GROUPBOX) return 0;
        // Pressing and releasing sends BN_HILITE and BN_UNHILITE to a parent that asked for them
        // with BS_NOTIFY, as a real click would. Neither the focus nor the capture moves.
        SetPushed(hwnd, *state, true);
        SetPushed(hwnd, *state, false);
        ClickButton(hwnd, *state);
        return 0;
    // Hands back the handle it replaces and frees neither, so images stay the caller's to delete.
    // Any type other than IMAGE_ICON goes to the bitmap slot, and BM_GETIMAGE reads by the same
    // rule.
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
