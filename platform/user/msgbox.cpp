// Message boxes: a modal dialog laid out around its text, icon and buttons.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/user/dialog.h"
#include "platform/user/dialog_internal.h"

namespace {

// One button: `id` serves as the control id and as the answer of MessageBox, `text` is the GBK or
// UTF-8 literal as the source holds it.
struct BoxButton {
    int id;
    LPCSTR text;
};

// Gives the buttons in their order from left to right. An unknown type falls back to a lone OK, so
// the list is never empty; LayOut relies on that when it indexes the default button.
std::vector<BoxButton> ButtonsOf(UINT type) {
    static const BoxButton ok{IDOK, "确定"}, cancel{IDCANCEL, "取消"}, abort{IDABORT, "中止(&A)"},
        retry{IDRETRY, "重试(&R)"}, ignore{IDIGNORE, "忽略(&I)"}, yes{IDYES, "是(&Y)"}, no{IDNO, "否(&N)"},
        tryAgain{IDTRYAGAIN, "重试(&T)"}, cont{IDCONTINUE, "继续(&C)"};
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {ok, cancel};
    case MB_ABORTRETRYIGNORE:
        return {abort, retry, ignore};
    case MB_YESNOCANCEL:
        return {yes, no, cancel};
    case MB_YESNO:
        return {yes, no};
    case MB_RETRYCANCEL:
        return {retry, cancel};
    case MB_CANCELTRYCONTINUE:
        return {cancel, tryAgain, cont};
    default:
        return {ok};
    }
}

// Null means a box without an icon, and LayOut then reserves no room for one.
LPCSTR IconOf(UINT type) {
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND:
        return IDI_HAND;
    case MB_ICONQUESTION:
        return IDI_QUESTION;
    case MB_ICONEXCLAMATION:
        return IDI_EXCLAMATION;
    case MB_ICONASTERISK:
        return IDI_ASTERISK;
    default:
        return nullptr;
    }
}

// Lives on the stack of MessageBox while the modal dialog runs. The dialog keeps only a pointer to
// it, passed through lParam and stored in DWLP_USER.
struct BoxParams {
    LPCSTR text;
    UINT type;
    HWND owner;
    std::vector<BoxButton> buttons;
};

constexpr int kMargin = 12;
constexpr int kGap = 10;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kButtonSpacing = 6;
constexpr int kIconSize = 32;

bool HasButton(const BoxParams& box, int id) {
    return std::any_of(box.buttons.begin(), box.buttons.end(), [&](const BoxButton& b) { return b.id == id; });
}

// Measures text and button labels first, derives the dialog size from them, then creates the
// controls and places the dialog. It runs inside WM_INITDIALOG, when the dialog still has its
// provisional template size.
void LayOut(HWND dialog, BoxParams& box) {
    HFONT font = reinterpret_cast<HFONT>(SendMessage(dialog, WM_GETFONT, 0, 0));
    HDC dc = CreateCompatibleDC(nullptr);
    // Measuring must use the font that the controls will get, or the text would wrap differently
    // from the rectangle computed for it.
    HGDIOBJ oldFont = SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(DEFAULT_GUI_FONT));
    int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    // Text wraps at half the screen but never below 200: a 1024 wide screen gives 512, a 320 wide
    // one gives 200.
    int maxTextWidth = std::max(200, screenWidth / 2);

    std::string text = box.text ? box.text : "";
    // DT_CALCRECT draws nothing and only grows this rectangle. For empty text it is skipped, so
    // the width stays maxTextWidth and the height 0.
    RECT textRect{0, 0, maxTextWidth, 0};
    UINT format = DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS | DT_LEFT;
    if (!text.empty()) DrawText(dc, text.c_str(), static_cast<int>(text.size()), &textRect, format | DT_CALCRECT);
    int textWidth = std::min<int>(textRect.right - textRect.left, maxTextWidth);
    int textHeight = textRect.bottom - textRect.top;

    // All buttons share one width: the widest label plus 16, but at least kButtonWidth.
    int buttonWidth = kButtonWidth;
    for (const BoxButton& b : box.buttons) {
        RECT r{0, 0, 0, 0};
        DrawText(dc, b.text, -1, &r, DT_SINGLELINE | DT_CALCRECT);
        buttonWidth = std::max<int>(buttonWidth, r.right - r.left + 16);
    }
    // The old font goes back before the DC is deleted, so the dialog's font is no longer selected
    // anywhere here.
    SelectObject(dc, oldFont);
    DeleteDC(dc);

    HICON icon = IconOf(box.type) ? LoadIcon(nullptr, IconOf(box.type)) : nullptr;
    int iconWidth = icon ? kIconSize + kGap : 0;
    int contentHeight = std::max(textHeight, icon ? kIconSize : 0);
    int count = static_cast<int>(box.buttons.size());
    // Three buttons of 75 take 3 * 75 + 2 * 6 = 237, and with both margins the dialog is at least
    // 261 wide.
    int rowWidth = count * buttonWidth + (count - 1) * kButtonSpacing;
    int width = std::max(iconWidth + textWidth, rowWidth) + 2 * kMargin;
    // With an icon and one line of text 16 high the content is 32 high, so the dialog is 12 + 32 +
    // 12 + 23 + 12 = 91.
    int height = kMargin + contentHeight + kMargin + kButtonHeight + kMargin;

    if (icon) {
        HWND iconStatic = CreateWindowEx(0, WC_STATIC, "", WS_CHILD | WS_VISIBLE | SS_ICON, kMargin,
                                         kMargin + (contentHeight - kIconSize) / 2, kIconSize, kIconSize, dialog,
                                         reinterpret_cast<HMENU>(static_cast<UINT_PTR>(0xFFFF)), nullptr, nullptr);
        SendMessage(iconStatic, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
    }
    HWND label = CreateWindowEx(0, WC_STATIC, text.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX,
                                kMargin + iconWidth, kMargin + (contentHeight - textHeight) / 2, textWidth,
                                textHeight, dialog, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(0xFFFE)), nullptr,
                                nullptr);
    if (font) SendMessage(label, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);

    // The default button's number sits in bits 8 and up: MB_DEFBUTTON2 is 0x100 and gives index 1.
    // A number past the last button falls back to the first.
    size_t defaultIndex = ((box.type & MB_DEFMASK) >> 8);
    if (defaultIndex >= box.buttons.size()) defaultIndex = 0;
    int x = (width - rowWidth) / 2;
    int y = kMargin + contentHeight + kMargin;
    HWND focus = nullptr;
    for (size_t i = 0; i < box.buttons.size(); ++i) {
        DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i == defaultIndex ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        // Only the first button opens a group, so the arrow keys move among the whole row.
        if (i == 0) style |= WS_GROUP;
        // The button's id becomes its control id, which is what BoxProc finds in the low word of
        // WM_COMMAND.
        HWND button = CreateWindowEx(0, WC_BUTTON, box.buttons[i].text, style, x, y, buttonWidth, kButtonHeight,
                                     dialog, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(box.buttons[i].id)),
                                     nullptr, nullptr);
        if (font) SendMessage(button, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        if (i == defaultIndex) focus = button;
        x += buttonWidth + kButtonSpacing;
    }
    // Tells the dialog which button Enter presses; the BS_DEFPUSHBUTTON style alone only changes
    // how it is drawn.
    SendMessage(dialog, DM_SETDEFID, static_cast<WPARAM>(box.buttons[defaultIndex].id), 0);

    // Centred on the owner, else on the screen; kept on the screen.
    RECT around{0, 0, screenWidth, screenHeight};
    if (box.owner) GetWindowRect(box.owner, &around);
    int left = around.left + (around.right - around.left - width) / 2;
    int top = around.top + (around.bottom - around.top - height) / 2;
    // The outer max wins, so a dialog larger than the screen starts at 0 and keeps its top left
    // corner in view.
    left = std::max(0, std::min(left, screenWidth - width));
    top = std::max(0, std::min(top, screenHeight - height));
    MoveWindow(dialog, left, top, width, height, FALSE);

    // With several buttons and no Cancel, as in Yes/No, closing has no answer to give, so the
    // menu's Close is greyed. A lone OK keeps it.
    if (!HasButton(box, IDCANCEL) && box.buttons.size() > 1)
        EnableMenuItem(GetSystemMenu(dialog, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
    if (focus) SendMessage(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(focus), TRUE);
}

// Until WM_INITDIALOG has stored the pointer, DWLP_USER yields null, which is why WM_COMMAND tests
// `box` before using it.
INT_PTR BoxProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* box = reinterpret_cast<BoxParams*>(GetWindowLongPtr(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG:
        box = reinterpret_cast<BoxParams*>(lParam);
        SetWindowLongPtr(dialog, DWLP_USER, lParam);
        LayOut(dialog, *box);
        // FALSE because LayOut has already set the focus; TRUE would let the dialog code choose
        // the focus itself.
        return FALSE;
    case WM_COMMAND: {
        // Esc arrives as IDCANCEL with a zero high word, which equals BN_CLICKED, so it passes
        // this test like a real click.
        if (!box || HIWORD(wParam) != BN_CLICKED) return FALSE;
        int id = LOWORD(wParam);
        if (HasButton(*box, id)) {
            EndDialog(dialog, id);
        } else if (id == IDCANCEL && box->buttons.size() == 1) {
            // A lone OK button is what Esc and Close answer.
            EndDialog(dialog, box->buttons[0].id);
        }
        return TRUE;
    }
    default:
        return FALSE;
    }
}

// Collects what DisableThreadWindow turned off, so that exactly those windows are turned on again
// afterwards.
struct ThreadWindows {
    DWORD thread;
    std::vector<HWND> disabled;
};

// Windows that were already disabled are not recorded; enabling them at the end would change a
// state the box did not cause. Returning TRUE keeps the enumeration going.
BOOL DisableThreadWindow(HWND window, LPARAM lParam) {
    auto* list = reinterpret_cast<ThreadWindows*>(lParam);
    if (GetWindowThreadProcessId(window, nullptr) == list->thread && IsWindowEnabled(window)) {
        EnableWindow(window, FALSE);
        list->disabled.push_back(window);
    }
    return TRUE;
}

}  // namespace

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    BoxParams box{text, type, owner, ButtonsOf(type)};
    // A stale owner handle counts as no owner. The loop after it climbs from child windows to the
    // window that can own a dialog.
    if (owner && !IsWindow(owner)) owner = nullptr;
    while (owner && (GetWindowLongPtr(owner, GWL_STYLE) & WS_CHILD)) owner = GetParent(owner);
    box.owner = owner;
    DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    if (type & (MB_SYSTEMMODAL | MB_TOPMOST)) style |= DS_SYSMODAL;
    DialogTemplate tmpl{0,       style,   0, 0, 0, 100, 50, caption ? caption : "错误", "宋体", 9, nullptr, 0,
                        nullptr};
    ThreadWindows others{GetCurrentThreadId(), {}};
    // This has to run before the dialog exists, or the dialog would be found among the thread's
    // windows and disabled too.
    if (!owner && (type & MB_TASKMODAL)) EnumWindows(DisableThreadWindow, reinterpret_cast<LPARAM>(&others));
    INT_PTR result = DialogBoxIndirectParam(nullptr, &tmpl, owner, BoxProc, reinterpret_cast<LPARAM>(&box));
    // The modal loop may have destroyed some of these windows, so each handle is checked again
    // before it is enabled.
    for (HWND window : others.disabled)
        if (IsWindow(window)) EnableWindow(window, TRUE);
    // A negative result means that the dialog could not be run and is reported as 0, which is no
    // button's id.
    return result < 0 ? 0 : static_cast<int>(result);
}
