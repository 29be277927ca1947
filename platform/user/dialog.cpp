// Dialogs: template registry, creation in dialog units, the modal loop, the dialog manager's default
// handling and keyboard interface.
#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/base/gbk.h"
#include "platform/user/dialog.h"
#include "platform/user/dialog_internal.h"

namespace {

// ---- Templates

struct TemplateRegistry {
    // Guards both containers below. FindDialogTemplate takes it for its lookup, so lookups and
    // registration may run on different threads.
    std::mutex lock;
    // Templates are recognised by address, so a caller's DialogTemplate must stay where it is
    // after registration.
    std::unordered_set<const DialogTemplate*> known;
    std::vector<std::unique_ptr<RESOURCE_ENTRY[]>> tables;
};

// Allocated on first use and not deleted, so lookups made while other statics are being destroyed
// still find a live registry.
TemplateRegistry& Templates() {
    static TemplateRegistry* registry = new TemplateRegistry;
    return *registry;
}

// ---- Dialog state

struct DialogState {
    // Null makes MeasureBaseUnits use the system font.
    HFONT font = nullptr;
    // True when the font was created from the template; it then gets deleted at WM_NCDESTROY. A
    // font passed in through WM_SETFONT stays the caller's.
    bool ownsFont = false;
    HFONT reportedFont = nullptr;  // a font set later with WM_SETFONT
    // Pixel sizes behind dialog units: 4 horizontal units make baseX, 8 vertical units make baseY.
    // 8 and 16 remain if the font can't be measured.
    int baseX = 8;
    int baseY = 16;
    bool modal = false;
    // EndDialog may come from another thread (inside a send it handles, or straight from it).
    std::atomic<bool> ended{false};
    // Stored before `ended` is set, so a loop that sees `ended` reads the matching value.
    std::atomic<INT_PTR> result{0};
    // Zero means no default button, so a button whose id is 0 can't be recorded as one.
    int defId = 0;
    // The control to return to when the dialog is activated again. The handle can go stale, so
    // RestoreFocus checks it before use.
    HWND focus = nullptr;
    // The button now drawn as default. It differs from defId's button while another push button
    // has the focus.
    HWND shownDefault = nullptr;
    // Set only if the modal loop itself disabled the owner, so an owner that was already disabled
    // stays so. Whoever enables it again clears the field.
    HWND disabledOwner = nullptr;
};

struct DialogRegistry {
    std::mutex lock;
    // Shared ownership lets RunModalDialog and message handlers keep reading a state after
    // WM_NCDESTROY has removed it from the map.
    std::unordered_map<HWND, std::shared_ptr<DialogState>> dialogs;
};

DialogRegistry& Dialogs() {
    static DialogRegistry* registry = new DialogRegistry;
    return *registry;
}

// Returns null for a window that has no dialog state. The lock is released on return, so callers
// can send messages without holding it; those messages come back here, and the mutex is not
// recursive.
std::shared_ptr<DialogState> StateOf(HWND dialog) {
    DialogRegistry& r = Dialogs();
    std::lock_guard<std::mutex> guard(r.lock);
    auto it = r.dialogs.find(dialog);
    return it == r.dialogs.end() ? nullptr : it->second;
}

// The state a dialog being created takes at WM_NCCREATE.
thread_local std::shared_ptr<DialogState> t_pendingState;

// Rounds halves away from zero and needs a positive denominator. 5 * 7 / 4 is (35 + 2) / 4 = 9,
// and -5 * 7 / 4 is (-35 - 2) / 4 = -9. The product is 64-bit, so it can't overflow before the
// division.
int MulDivRound(int value, int numerator, int denominator) {
    long long product = static_cast<long long>(value) * numerator;
    long long half = denominator / 2;
    return static_cast<int>(product >= 0 ? (product + half) / denominator : (product - half) / denominator);
}

// Average character width (rounded as dialog units expect) and cell height of a font.
void MeasureBaseUnits(HFONT font, int* baseX, int* baseY) {
    // On any failure the outputs are left alone, so callers must fill in fallback values first.
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) return;
    HGDIOBJ old = SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    SIZE size{};
    TEXTMETRIC tm{};
    if (GetTextExtentPoint32(dc, kLetters, 52, &size) && GetTextMetrics(dc, &tm) && size.cx > 0 &&
        tm.tmHeight > 0) {
        *baseX = (size.cx / 26 + 1) / 2;
        *baseY = tm.tmHeight;
    }
    // The font belongs to the caller, so it is taken out of the DC before the DC goes.
    if (old) SelectObject(dc, old);
    DeleteDC(dc);
}

void EnsureDialogClass() {
    static std::once_flag once;
    std::call_once(once, [] {
        WNDCLASS wc{};
        wc.style = CS_DBLCLKS | CS_SAVEBITS;
        wc.lpfnWndProc = DefDlgProc;
        // Reserves the window bytes that the DWLP_ slots live in. CreateDialogInternal refuses a
        // class with fewer.
        wc.cbWndExtra = DLGWINDOWEXTRA;
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.lpszClassName = WC_DIALOG;
        RegisterClass(&wc);
    });
    RegisterControlClasses();
}

// Returns 0, meaning no flags, for a null control, so callers can test bits directly. With a
// message the control can answer for that one key; with null it describes itself in general.
LRESULT DlgCode(HWND control, MSG* msg) {
    if (!control) return 0;
    return SendMessage(control, WM_GETDLGCODE, msg ? msg->wParam : 0, reinterpret_cast<LPARAM>(msg));
}

bool IsPushButton(HWND control) {
    return (DlgCode(control, nullptr) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
}

// Changes nothing when the button already has the wanted type, which spares a redraw on each focus
// move.
void SetButtonLook(HWND button, bool isDefault) {
    if (!button || !IsPushButton(button)) return;
    DWORD style = static_cast<DWORD>(GetWindowLongPtr(button, GWL_STYLE));
    DWORD type = isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
    if ((style & BS_TYPEMASK) == type) return;
    // Replaces just the type bits and keeps the rest of the style; TRUE asks the button to redraw.
    SendMessage(button, BM_SETSTYLE, (style & ~BS_TYPEMASK) | type, TRUE);
}

// Shows `focused` (a push button) or else the dialog's default button as the default one.
void UpdateDefaultLook(HWND dialog, DialogState& state, HWND focused) {
    // With OK as defId, focusing a Cancel push button moves the default look to Cancel; focusing
    // an edit then moves it back to OK. The id itself doesn't change.
    HWND wanted = focused && IsPushButton(focused) ? focused : GetDlgItem(dialog, state.defId);
    if (wanted && !IsPushButton(wanted)) wanted = nullptr;
    // The old button loses the look before the new one gains it. It may have been destroyed since
    // it was recorded, hence IsWindow.
    if (state.shownDefault && state.shownDefault != wanted && IsWindow(state.shownDefault))
        SetButtonLook(state.shownDefault, false);
    if (wanted) SetButtonLook(wanted, true);
    state.shownDefault = wanted;
}

// Ignores WS_TABSTOP, since arrow keys and mnemonics can also reach controls that Tab skips.
bool IsFocusable(HWND control) {
    DWORD style = static_cast<DWORD>(GetWindowLongPtr(control, GWL_STYLE));
    return (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

// Takes a copy of the direct children in window order, so messages sent while a caller walks the
// list can't disturb the walk.
std::vector<HWND> Controls(HWND dialog) {
    std::vector<HWND> list;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        list.push_back(child);
    return list;
}

// The dialog manager's own focus moves select an edit's whole text, as tabbing into a field does.
void FocusControl(HWND dialog, HWND control, bool selectAll = true) {
    if (!control || !IsWindow(control)) return;
    // State and button look are brought up to date before SetFocus, whose notifications can run
    // other code that reads them.
    if (auto state = StateOf(dialog)) {
        state->focus = control;
        UpdateDefaultLook(dialog, *state, control);
    }
    SetFocus(control);
    // The range 0 to -1 selects the whole text. It goes only to controls that report support for
    // EM_SETSEL.
    if (selectAll && (DlgCode(control, nullptr) & DLGC_HASSETSEL)) SendMessage(control, EM_SETSEL, 0, -1);
}

// Gives the focus back to the control that had it, else to the first tab stop. False when no control
// can take it.
bool RestoreFocus(HWND dialog, DialogState& state) {
    // The remembered control may have been destroyed, moved to another parent, hidden or disabled,
    // and each case falls back to the tab order.
    HWND target = state.focus;
    if (!target || !IsWindow(target) || !IsChild(dialog, target) || !IsFocusable(target))
        target = GetNextDlgTabItem(dialog, nullptr, FALSE);
    if (!target) return false;
    FocusControl(dialog, target);
    return true;
}

// When the focus is outside the dialog, the control remembered earlier is kept.
void SaveFocus(HWND dialog, DialogState& state) {
    HWND focus = GetFocus();
    if (focus && IsChild(dialog, focus)) state.focus = focus;
}

// ---- Creation

HWND CreateDialogInternal(HINSTANCE instance, const DialogTemplate* tmpl, HWND parent, DLGPROC proc,
                          LPARAM initParam, bool modal) {
    // Also catches a failed FindDialogTemplate, whose null result the callers pass straight on.
    if (!tmpl) return nullptr;
    EnsureDialogClass();
    auto state = std::make_shared<DialogState>();
    state->modal = modal;
    if ((tmpl->style & DS_SETFONT) && tmpl->faceName) {
        LOGFONT lf{};
        // A negative lfHeight asks for character height rather than cell height. 9 points at 96
        // dpi gives (864 + 36) / 72 = 12, so -12.
        lf.lfHeight = -MulDivRound(tmpl->pointSize, GetDeviceCaps(nullptr, LOGPIXELSY), 72);
        lf.lfWeight = FW_NORMAL;
        lf.lfCharSet = GB2312_CHARSET;
        GbkCopyTruncated(lf.lfFaceName, sizeof lf.lfFaceName, tmpl->faceName);
        state->font = CreateFontIndirect(&lf);
        state->ownsFont = state->font != nullptr;
    }
    // Must come before any size below is computed, as they all scale by these base units.
    MeasureBaseUnits(state->font, &state->baseX, &state->baseY);

    DWORD style = tmpl->style;
    bool child = (style & WS_CHILD) != 0;
    bool visible = (style & WS_VISIBLE) != 0;
    // The window is created hidden so that it appears after its controls exist and WM_INITDIALOG
    // has run. `visible` remembers the template's wish.
    style &= ~WS_VISIBLE;
    DWORD exStyle = tmpl->exStyle | WS_EX_CONTROLPARENT;
    if (style & DS_SYSMODAL) exStyle |= WS_EX_TOPMOST;
    if (style & DS_MODALFRAME) exStyle |= WS_EX_DLGMODALFRAME;

    // With a base unit of 7 by 16, a 200 by 100 template becomes 350 by 200 pixels.
    int width = MulDivRound(tmpl->cx, state->baseX, 4);
    int height = MulDivRound(tmpl->cy, state->baseY, 8);
    int x = MulDivRound(tmpl->x, state->baseX, 4);
    int y = MulDivRound(tmpl->y, state->baseY, 8);
    if (parent && !IsWindow(parent)) parent = nullptr;
    HWND owner = parent;
    // A child window can't own a top-level one, so the search climbs to the nearest ancestor
    // without WS_CHILD. A child dialog keeps the given parent and skips the placement below.
    if (!child) {
        while (owner && (GetWindowLongPtr(owner, GWL_STYLE) & WS_CHILD)) owner = GetParent(owner);
        // The full screen serves as the work area if the system call below doesn't fill it in.
        RECT work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
        if (style & DS_CENTER) {
            x = work.left + (work.right - work.left - width) / 2;
            y = work.top + (work.bottom - work.top - height) / 2;
        } else if (style & DS_CENTERMOUSE) {
            POINT pt{};
            GetCursorPos(&pt);
            x = pt.x - width / 2;
            y = pt.y - height / 2;
        } else if (owner && !(style & DS_ABSALIGN)) {
            // Template coordinates count from the owner's client corner unless DS_ABSALIGN makes
            // them screen coordinates.
            POINT origin{0, 0};
            ClientToScreen(owner, &origin);
            x += origin.x;
            y += origin.y;
        }
        // Keep a top-level dialog on the screen.
        if (work.right > work.left && work.bottom > work.top) {
            // The left and top limits are applied last and win for an oversized dialog. In a 0 to
            // 1024 work area, x = 900 with width 300 becomes 724; width 1200 first gives -176,
            // then 0.
            x = std::max<int>(work.left, std::min<int>(x, work.right - width));
            y = std::max<int>(work.top, std::min<int>(y, work.bottom - height));
        }
    }

    LPCSTR className = tmpl->className ? tmpl->className : WC_DIALOG;
    WNDCLASS cls{};
    // Without enough extra bytes there is nowhere to store the dialog procedure. No window exists
    // yet to release the font, so it is deleted here.
    if (!GetClassInfo(instance, className, &cls) || cls.cbWndExtra < DLGWINDOWEXTRA) {
        if (state->ownsFont) DeleteObject(state->font);
        return nullptr;
    }
    // WM_NCCREATE arrives on this thread inside CreateWindowEx, and DefDlgProc moves the state out
    // there. The reset after the call drops a state that nobody took.
    t_pendingState = state;
    HWND dialog = CreateWindowEx(exStyle, className, tmpl->caption ? tmpl->caption : "", style, x, y, width, height,
                                 child ? parent : owner, nullptr, instance, nullptr);
    t_pendingState.reset();
    if (!dialog) {
        // If the window took the state and then failed, WM_NCDESTROY has already deleted the font
        // and cleared ownsFont, so it isn't deleted twice.
        if (state->ownsFont) DeleteObject(state->font);
        return nullptr;
    }
    if (!StateOf(dialog)) {
        // A class of the caller's whose procedure did not pass WM_NCCREATE on to DefDlgProc.
        DestroyWindow(dialog);
        if (state->ownsFont) DeleteObject(state->font);
        return nullptr;
    }
    // Set after CreateWindowEx returns, so the procedure doesn't see the messages sent during
    // creation.
    SetWindowLongPtr(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(proc));
    if (state->font) SendMessage(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(state->font), FALSE);

    for (size_t i = 0; i < tmpl->itemCount && tmpl->items; ++i) {
        const DialogItemTemplate& item = tmpl->items[i];
        // Corners are mapped rather than sizes, so neighbours stay flush. With baseX 7, an item at
        // x = 5 with cx = 5 spans 9 to 18 pixels, and one at x = 10 starts at exactly 18.
        RECT r{item.x, item.y, item.x + item.cx, item.y + item.cy};
        MapDialogRect(dialog, &r);
        // WS_CHILD is forced on and WS_POPUP off whatever the template says, and the id travels in
        // the menu argument, as usual for child windows.
        HWND control = CreateWindowEx(item.exStyle, item.className ? item.className : WC_STATIC,
                                      item.text ? item.text : "", (item.style | WS_CHILD) & ~WS_POPUP, r.left,
                                      r.top, r.right - r.left, r.bottom - r.top, dialog,
                                      reinterpret_cast<HMENU>(static_cast<UINT_PTR>(item.id)), instance, nullptr);
        if (!control) {
            if (tmpl->style & DS_NOFAILCREATE) continue;
            // Destroying the dialog also releases its font and the controls made so far.
            DestroyWindow(dialog);
            return nullptr;
        }
        if (state->font) SendMessage(control, WM_SETFONT, reinterpret_cast<WPARAM>(state->font), FALSE);
        // The first control that reports itself as a default push button wins; later ones don't
        // replace it.
        if (state->defId == 0 && (DlgCode(control, nullptr) & DLGC_DEFPUSHBUTTON)) {
            state->defId = item.id;
            state->shownDefault = control;
        }
    }

    HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
    LRESULT setFocus = SendMessage(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), initParam);
    // The procedure may destroy the dialog while handling WM_INITDIALOG.
    if (!IsWindow(dialog)) return nullptr;
    // Nonzero asks for the focus to be set here. Zero means the procedure placed it itself, so the
    // present focus is just recorded.
    if (setFocus) {
        // The procedure may have hidden or disabled the control it was offered.
        HWND target = first && IsFocusable(first) ? first : GetNextDlgTabItem(dialog, nullptr, FALSE);
        if (target) FocusControl(dialog, target, true);
    } else {
        SaveFocus(dialog, *state);
    }
    // A modal dialog is shown by RunModalDialog instead, and one already ended during
    // WM_INITDIALOG stays hidden.
    if (visible && !modal && !state->ended) ShowWindow(dialog, SW_SHOWNORMAL);
    return dialog;
}

}  // namespace

// ---- Shared with the controls

bool platform_detail::IsDialog(HWND window) {
    return window && StateOf(window) != nullptr;
}

// Looks at the direct parent alone, so a control nested inside another control leaves the dialog's
// state untouched.
void platform_detail::NoteDialogControlFocus(HWND control) {
    HWND dialog = GetParent(control);
    auto state = StateOf(dialog);
    if (!state) return;
    state->focus = control;
    UpdateDefaultLook(dialog, *state, control);
}

// ---- Templates

void RegisterDialogTemplates(LPCSTR moduleName, const DialogTemplate* const* templates, size_t count) {
    auto table = std::make_unique<RESOURCE_ENTRY[]>(count ? count : 1);
    size_t used = 0;
    TemplateRegistry& r = Templates();
    {
        std::lock_guard<std::mutex> guard(r.lock);
        for (size_t i = 0; i < count; ++i) {
            const DialogTemplate* t = templates[i];
            // Null entries are skipped and the table is packed, so `used` can be less than
            // `count`.
            if (!t) continue;
            r.known.insert(t);
            // The entry points at the DialogTemplate object itself, and its recorded size is what
            // FindDialogTemplate checks.
            table[used++] = RESOURCE_ENTRY{nullptr, 5, nullptr, t->id, reinterpret_cast<const BYTE*>(t),
                                           static_cast<DWORD>(sizeof(DialogTemplate))};
        }
    }
    RegisterModuleResources(moduleName, table.get(), used);
    std::lock_guard<std::mutex> guard(r.lock);
    // Moving the pointer doesn't move the array, so the address given to RegisterModuleResources
    // stays valid for as long as the registry holds it.
    r.tables.push_back(std::move(table));
}

const DialogTemplate* FindDialogTemplate(HINSTANCE module, LPCSTR name) {
    HRSRC resource = FindResource(module, name, RT_DIALOG);
    // A cheap first test; the address check below decides.
    if (!resource || SizeofResource(module, resource) != sizeof(DialogTemplate)) return nullptr;
    auto* t = static_cast<const DialogTemplate*>(LockResource(LoadResource(module, resource)));
    TemplateRegistry& r = Templates();
    std::lock_guard<std::mutex> guard(r.lock);
    // Only tables registered as templates: other bytes filed under RT_DIALOG are not read as one.
    return r.known.count(t) ? t : nullptr;
}

// ---- Creating and running

HWND CreateDialogParam(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC proc, LPARAM initParam) {
    return CreateDialogInternal(instance, FindDialogTemplate(instance, templateName), parent, proc, initParam,
                                false);
}

HWND CreateDialogIndirectParam(HINSTANCE instance, const DialogTemplate* dialogTemplate, HWND parent,
                               DLGPROC proc, LPARAM initParam) {
    return CreateDialogInternal(instance, dialogTemplate, parent, proc, initParam, false);
}

// Also accepts a dialog that was created modeless. Returns -1 when the window is no dialog or the
// loop stops without EndDialog, so a caller can't tell those from EndDialog(-1).
INT_PTR RunModalDialog(HWND dialog, MODAL_MESSAGE_FILTER filter, void* context) {
    auto state = StateOf(dialog);
    if (!state) return -1;
    state->modal = true;
    HWND owner = GetWindow(dialog, GW_OWNER);
    // An owner that is already disabled is left alone, so that closing this dialog doesn't enable
    // it while something else still needs it disabled.
    if (owner && IsWindowEnabled(owner) && !state->ended) {
        EnableWindow(owner, FALSE);
        state->disabledOwner = owner;
    }
    if (!state->ended && !IsWindowVisible(dialog)) ShowWindow(dialog, SW_SHOWNORMAL);
    INT_PTR result = -1;
    MSG msg;
    for (;;) {
        // Tested before IsWindow, so a result set by EndDialog is returned even if the window has
        // since been destroyed.
        if (state->ended) {
            result = state->result;
            break;
        }
        if (!IsWindow(dialog)) break;
        // Fetches messages for all of the thread's windows, so other windows keep working while
        // the dialog is open.
        BOOL got = GetMessage(&msg, nullptr, 0, 0);
        if (got == -1) break;
        if (got == 0) {
            // WM_QUIT was meant for the whole thread, so it is posted again for the outer loop to
            // see with the same exit code.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        // The filter sees each message first; nonzero means it has dealt with it.
        if (filter && filter(&msg, context)) continue;
        if (!IsDialogMessage(dialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    // The owner is enabled before the dialog is destroyed, so that activation can pass back to it
    // rather than to some other window.
    if (state->disabledOwner) {
        if (IsWindow(state->disabledOwner)) EnableWindow(state->disabledOwner, TRUE);
        state->disabledOwner = nullptr;
    }
    if (IsWindow(dialog)) DestroyWindow(dialog);
    return result;
}

INT_PTR DialogBoxParam(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC proc, LPARAM initParam) {
    return DialogBoxIndirectParam(instance, FindDialogTemplate(instance, templateName), parent, proc, initParam);
}

INT_PTR DialogBoxIndirectParam(HINSTANCE instance, const DialogTemplate* dialogTemplate, HWND parent,
                               DLGPROC proc, LPARAM initParam) {
    HWND dialog = CreateDialogInternal(instance, dialogTemplate, parent, proc, initParam, true);
    if (!dialog) return -1;
    return RunModalDialog(dialog, nullptr, nullptr);
}

// Marks the dialog as finished without destroying it; for a modal one the loop does that once the
// current message has been handled.
BOOL EndDialog(HWND dialog, INT_PTR result) {
    auto state = StateOf(dialog);
    if (!state) return FALSE;
    state->result = result;
    state->ended = true;
    // From another thread only the result and flag are set. Enabling the owner and removing the
    // window are left to the modal loop's thread.
    if (GetWindowThreadProcessId(dialog, nullptr) == GetCurrentThreadId()) {
        if (state->disabledOwner) {
            if (IsWindow(state->disabledOwner)) EnableWindow(state->disabledOwner, TRUE);
            state->disabledOwner = nullptr;
        }
        ShowWindow(dialog, SW_HIDE);
    }
    // Wakes the modal loop when EndDialog ran inside a message sent from another thread.
    PostMessage(dialog, WM_NULL, 0, 0);
    return TRUE;
}

// ---- Default handling

namespace {

LRESULT DialogDefault(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto state = StateOf(dialog);
    // Covers messages that arrive before WM_NCCREATE or after the state was removed.
    if (!state) return DefWindowProc(dialog, message, wParam, lParam);
    switch (message) {
    case WM_ERASEBKGND: {
        HDC dc = reinterpret_cast<HDC>(wParam);
        // Sent to the dialog itself so that its procedure can supply a brush; if it returns zero,
        // the default colour handling answers.
        auto brush = reinterpret_cast<HBRUSH>(
            SendMessage(dialog, WM_CTLCOLORDLG, wParam, reinterpret_cast<LPARAM>(dialog)));
        if (!brush) brush = platform_detail::ClassicControlColor(WM_CTLCOLORDLG, dc);
        RECT client{};
        GetClientRect(dialog, &client);
        FillRect(dc, &client, brush);
        return 1;
    }
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        return reinterpret_cast<LRESULT>(platform_detail::ClassicControlColor(message, reinterpret_cast<HDC>(wParam)));
    case WM_CLOSE: {
        HWND cancel = GetDlgItem(dialog, IDCANCEL);
        // A disabled Cancel button also blocks closing the dialog.
        if (cancel && !IsWindowEnabled(cancel)) return 0;
        // Closing becomes a Cancel command, even with no such button, in which case the handle is
        // null. Nothing is destroyed here; the dialog procedure has to act on the command.
        SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
        return 0;
    }
    case WM_SYSCOMMAND:
        // The low four bits of wParam are used by the system, so they are masked off before
        // comparing.
        if ((wParam & 0xFFF0) == SC_CLOSE && !IsSystemCloseEnabled(dialog)) return 0;
        return DefWindowProc(dialog, message, wParam, lParam);
    case WM_NEXTDLGCTL: {
        HWND target;
        // With a nonzero low word in lParam, wParam is the control's handle. Otherwise wParam
        // gives the direction from the present focus, nonzero being backwards.
        if (LOWORD(static_cast<UINT_PTR>(lParam)))
            target = reinterpret_cast<HWND>(wParam);
        else
            target = GetNextDlgTabItem(dialog, GetFocus(), wParam != 0);
        if (target && IsChild(dialog, target)) FocusControl(dialog, target);
        return 0;
    }
    case DM_GETDEFID:
        // The id goes in the low word and DC_HASDEFID in the high word, which lets IsDialogMessage
        // tell "no default" from an id.
        return state->defId ? static_cast<LRESULT>(MAKELONG(state->defId, DC_HASDEFID)) : 0;
    case DM_SETDEFID:
        state->defId = static_cast<int>(wParam);
        // A focused push button keeps the default look; otherwise it moves to the new id's button.
        UpdateDefaultLook(dialog, *state, GetFocus() && IsChild(dialog, GetFocus()) ? GetFocus() : nullptr);
        return TRUE;
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            SaveFocus(dialog, *state);
            return 0;
        }
        if (RestoreFocus(dialog, *state)) return 0;
        return DefWindowProc(dialog, message, wParam, lParam);
    case WM_SETFOCUS:
        if (!RestoreFocus(dialog, *state)) return DefWindowProc(dialog, message, wParam, lParam);
        return 0;
    case WM_SHOWWINDOW:
        // Hiding the window can take the focus away, so it is recorded first.
        if (!wParam) SaveFocus(dialog, *state);
        return DefWindowProc(dialog, message, wParam, lParam);
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(state->reportedFont ? state->reportedFont : state->font);
    case WM_SETFONT:
        // Reported by WM_GETFONT from now on. The template's font stays alive until the dialog goes
        // (its controls draw with it) and the dialog units stay those of the template's font.
        if (!state->ownsFont) state->font = reinterpret_cast<HFONT>(wParam);
        else state->reportedFont = reinterpret_cast<HFONT>(wParam);
        return 0;
    case WM_INITDIALOG:
        return TRUE;
    case WM_COMMAND:
        return 0;
    default:
        return DefWindowProc(dialog, message, wParam, lParam);
    }
}

// For these messages the procedure's return value is the answer itself. For others it just says
// "handled", with the answer in DWLP_MSGRESULT.
bool ResultIsReturnValue(UINT message) {
    switch (message) {
    case WM_INITDIALOG:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        return true;
    default:
        return false;
    }
}

}  // namespace

LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        std::shared_ptr<DialogState> state = std::move(t_pendingState);
        // A dialog-class window created directly with CreateWindowEx has no pending state and gets
        // a default one.
        if (!state) state = std::make_shared<DialogState>();
        DialogRegistry& r = Dialogs();
        std::lock_guard<std::mutex> guard(r.lock);
        r.dialogs[dialog] = std::move(state);
    }
    if (message == WM_NCDESTROY) {
        // The state leaves the map under the lock, but the clean-up runs after it is released:
        // EnableWindow can send messages that call StateOf, which would block on the same mutex.
        std::shared_ptr<DialogState> state;
        {
            DialogRegistry& r = Dialogs();
            std::lock_guard<std::mutex> guard(r.lock);
            auto it = r.dialogs.find(dialog);
            if (it != r.dialogs.end()) {
                state = it->second;
                r.dialogs.erase(it);
            }
        }
        if (state && state->ownsFont) {
            DeleteObject(state->font);
            state->font = nullptr;
            state->ownsFont = false;
        }
        // Reached with an owner still recorded when the dialog is destroyed without EndDialog, so
        // the owner isn't left disabled.
        if (state && state->disabledOwner && IsWindow(state->disabledOwner)) {
            EnableWindow(state->disabledOwner, TRUE);
            state->disabledOwner = nullptr;
        }
        return DefWindowProc(dialog, message, wParam, lParam);
    }
    auto proc = reinterpret_cast<DLGPROC>(GetWindowLongPtr(dialog, DWLP_DLGPROC));
    if (proc && message != WM_NCCREATE && message != WM_CREATE) {
        // Cleared first, so a procedure that returns TRUE without setting a result yields 0 and
        // not a leftover.
        SetWindowLongPtr(dialog, DWLP_MSGRESULT, 0);
        INT_PTR handled = proc(dialog, message, wParam, lParam);
        if (ResultIsReturnValue(message)) {
            // Zero from WM_INITDIALOG is meaningful and must reach CreateDialogInternal. A zero
            // brush means no choice was made and falls through to the default.
            if (handled || message == WM_INITDIALOG) return handled;
        } else if (handled) {
            return GetWindowLongPtr(dialog, DWLP_MSGRESULT);
        }
        // The procedure may have destroyed the window, which then must not get default handling.
        if (!IsWindow(dialog)) return 0;
    }
    return DialogDefault(dialog, message, wParam, lParam);
}

namespace {

// The character a control's text marks with '&' (lower-case ASCII), or 0.
unsigned char MnemonicOf(HWND control) {
    char text[256];
    GetWindowText(control, text, sizeof text);
    for (size_t i = 0; text[i]; ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        // Steps over both bytes of a double-byte character, so the second is never examined by
        // itself.
        if (IsGbkLeadByte(c) && text[i + 1]) {
            ++i;
            continue;
        }
        if (c != '&') continue;
        auto next = static_cast<unsigned char>(text[i + 1]);
        // A doubled "&&" is a literal ampersand: "A&&B &Yes" yields 'y'. A lone '&' at the end
        // yields 0, because the terminator follows it.
        if (next == '&') {
            ++i;
            continue;
        }
        return next < 0x80 ? static_cast<unsigned char>(tolower(next)) : 0;
    }
    return 0;
}

// A typed character that names a button or label ("&Y"): buttons are pressed, labels and group
// boxes give the focus to the control after them. False when no control has that mnemonic.
bool HandleMnemonic(HWND dialog, unsigned char c) {
    c = static_cast<unsigned char>(tolower(c));
    if (!isalnum(c)) return false;
    for (HWND control : Controls(dialog)) {
        if (!IsFocusable(control)) continue;
        LRESULT code = DlgCode(control, nullptr);
        if (!(code & (DLGC_BUTTON | DLGC_STATIC))) continue;
        DWORD style = static_cast<DWORD>(GetWindowLongPtr(control, GWL_STYLE));
        // Labels with SS_NOPREFIX show '&' as plain text, so it marks nothing there.
        if ((code & DLGC_STATIC) && (style & SS_NOPREFIX)) continue;
        if (MnemonicOf(control) != c) continue;
        if (code & DLGC_STATIC) {
            // The key counts as used even if no tab stop is found.
            HWND next = GetNextDlgTabItem(dialog, control, FALSE);
            if (next) FocusControl(dialog, next);
            return true;
        }
        // Check boxes and radio buttons take the focus before the click; push buttons are clicked
        // with the focus left where it is.
        if (!(code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) FocusControl(dialog, control);
        SendMessage(control, BM_CLICK, 0, 0);
        return true;
    }
    return false;
}

}  // namespace

// TRUE means the message has been fully processed, including dispatch, so the caller must not
// dispatch it again. FALSE leaves it to the caller.
BOOL IsDialogMessage(HWND dialog, MSG* msg) {
    if (!msg || !dialog || !msg->hwnd) return FALSE;
    if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)) return FALSE;
    if (msg->message == WM_KEYDOWN) {
        HWND focus = GetFocus();
        // Keys act on the focused control when it is in this dialog, and otherwise on the window
        // the message names.
        HWND target = focus && (focus == dialog || IsChild(dialog, focus)) ? focus : msg->hwnd;
        LRESULT code = target == dialog ? 0 : DlgCode(target, msg);
        bool shift = GetKeyState(VK_SHIFT) < 0;
        // A control that claims this very message gets it by normal dispatch, with no keyboard
        // navigation.
        if (!(code & DLGC_WANTMESSAGE)) {
            switch (msg->wParam) {
            case VK_TAB:
                if (code & DLGC_WANTTAB) break;
                SendMessage(dialog, WM_NEXTDLGCTL, shift ? 1 : 0, 0);
                return TRUE;
            case VK_LEFT:
            case VK_UP:
            case VK_RIGHT:
            case VK_DOWN: {
                if (code & DLGC_WANTARROWS) break;
                bool back = msg->wParam == VK_LEFT || msg->wParam == VK_UP;
                HWND next = target == dialog ? nullptr : GetNextDlgGroupItem(dialog, target, back);
                // GetNextDlgGroupItem returns the same control when the group offers no other. The
                // arrow key is used up either way.
                if (next && next != target) {
                    FocusControl(dialog, next, true);
                    if (DlgCode(next, nullptr) & DLGC_RADIOBUTTON) {
                        DWORD type = static_cast<DWORD>(GetWindowLongPtr(next, GWL_STYLE)) & BS_TYPEMASK;
                        // Automatic radio buttons are clicked, so moving with the arrows also
                        // selects.
                        if (type == BS_AUTORADIOBUTTON) SendMessage(next, BM_CLICK, 0, 0);
                    }
                }
                return TRUE;
            }
            case VK_RETURN: {
                int id = 0;
                HWND button = nullptr;
                // A focused push button takes Enter itself. From any other control it goes to the
                // default id, or to IDOK if there is none.
                if (target != dialog && (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) {
                    button = target;
                    id = GetDlgCtrlID(target);
                } else {
                    LRESULT def = SendMessage(dialog, DM_GETDEFID, 0, 0);
                    id = HIWORD(static_cast<UINT_PTR>(def)) == DC_HASDEFID ? LOWORD(static_cast<UINT_PTR>(def)) : IDOK;
                    button = GetDlgItem(dialog, id);
                }
                // Enter is swallowed when the button is disabled, so the command can't be
                // triggered by keyboard while it is unavailable.
                if (button && !IsWindowEnabled(button)) return TRUE;
                SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
                return TRUE;
            }
            case VK_ESCAPE:
                SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                            reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
                return TRUE;
            default:
                break;
            }
        }
    }
    if (msg->message == WM_CHAR || msg->message == WM_SYSCHAR) {
        HWND focus = GetFocus();
        bool wantsChars = focus && focus != dialog && IsChild(dialog, focus) && (DlgCode(focus, msg) & DLGC_WANTCHARS);
        // Alt combinations always try mnemonics. Plain letters do so only if the focused control
        // doesn't take characters, so typing "y" in an edit doesn't press "&Yes".
        if ((msg->message == WM_SYSCHAR || !wantsChars) && HandleMnemonic(dialog, static_cast<unsigned char>(msg->wParam)))
            return TRUE;
    }
    TranslateMessage(msg);
    DispatchMessage(msg);
    return TRUE;
}

BOOL MapDialogRect(HWND dialog, RECT* rect) {
    auto state = StateOf(dialog);
    if (!state || !rect) return FALSE;
    // Converts dialog units to pixels in place: with an 8 by 16 base, 50 across becomes 100 and 14
    // down becomes 28.
    rect->left = MulDivRound(rect->left, state->baseX, 4);
    rect->right = MulDivRound(rect->right, state->baseX, 4);
    rect->top = MulDivRound(rect->top, state->baseY, 8);
    rect->bottom = MulDivRound(rect->bottom, state->baseY, 8);
    return TRUE;
}

LONG GetDialogBaseUnits() {
    int x = 8, y = 16;
    MeasureBaseUnits(nullptr, &x, &y);
    return static_cast<LONG>(MAKELONG(x, y));
}

// ---- Controls of a dialog

HWND GetDlgItem(HWND dialog, int id) {
    if (!dialog) return nullptr;
    // Searches direct children alone; with duplicate ids the first in window order wins.
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (static_cast<int>(GetWindowLongPtr(child, GWLP_ID)) == id) return child;
    return nullptr;
}

int GetDlgCtrlID(HWND control) {
    return static_cast<int>(GetWindowLongPtr(control, GWLP_ID));
}

BOOL SetDlgItemText(HWND dialog, int id, LPCSTR text) {
    HWND control = GetDlgItem(dialog, id);
    return control ? SetWindowText(control, text) : FALSE;
}

UINT GetDlgItemText(HWND dialog, int id, LPSTR text, int maxCount) {
    HWND control = GetDlgItem(dialog, id);
    if (!control) {
        // The caller gets an empty string rather than an unset buffer when the control doesn't
        // exist.
        if (text && maxCount > 0) text[0] = '\0';
        return 0;
    }
    return static_cast<UINT>(GetWindowText(control, text, maxCount));
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
    // Room enough for the longest value, "-2147483648", with its terminator. The same bits print
    // as -1 or 4294967295 depending on isSigned.
    char buffer[16];
    if (isSigned)
        snprintf(buffer, sizeof buffer, "%d", static_cast<int>(value));
    else
        snprintf(buffer, sizeof buffer, "%u", value);
    return SetDlgItemText(dialog, id, buffer);
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
    // Since 0 is also a valid number, `translated` is how a caller tells it from a failure. It is
    // set to TRUE only once the whole text has been accepted.
    if (translated) *translated = FALSE;
    char buffer[64];
    HWND control = GetDlgItem(dialog, id);
    // Longer than any number: not one (a cut copy could read as a different value).
    if (!control || GetWindowTextLength(control) >= static_cast<int>(sizeof buffer)) return 0;
    GetWindowText(control, buffer, sizeof buffer);
    const char* p = buffer;
    while (*p == ' ' || *p == '\t') ++p;
    bool negative = false;
    if (isSigned && (*p == '-' || *p == '+')) negative = *p++ == '-';
    if (*p < '0' || *p > '9') return 0;
    unsigned long long value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + static_cast<unsigned>(*p - '0');
        // Checked after each digit, so the 64-bit value can't overflow however many digits follow.
        if (value > 0xFFFFFFFFull) return 0;
    }
    while (*p == ' ' || *p == '\t') ++p;
    // Anything but blanks after the digits rejects the text, so "12a" is not read as 12.
    if (*p) return 0;
    if (isSigned) {
        // The negative range reaches one further: "-2147483648" is accepted and "2147483648" is
        // refused.
        if (negative ? value > 0x80000000ull : value > 0x7FFFFFFFull) return 0;
        if (translated) *translated = TRUE;
        long long v = negative ? -static_cast<long long>(value) : static_cast<long long>(value);
        return static_cast<UINT>(static_cast<int>(v));
    }
    if (translated) *translated = TRUE;
    return static_cast<UINT>(value);
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND control = GetDlgItem(dialog, id);
    return control ? SendMessage(control, message, wParam, lParam) : 0;
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
    HWND control = GetDlgItem(dialog, id);
    if (!control) return FALSE;
    SendMessage(control, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
    HWND control = GetDlgItem(dialog, id);
    return control ? static_cast<UINT>(SendMessage(control, BM_GETCHECK, 0, 0)) : 0;
}

BOOL CheckRadioButton(HWND dialog, int first, int last, int check) {
    bool found = false;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        int id = GetDlgCtrlID(child);
        if (id < first || id > last) continue;
        // Goes to every direct child whose id lies in the range, so unrelated controls should not
        // have ids between `first` and `last`.
        SendMessage(child, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
        found = found || id == check;
    }
    return found;
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    std::vector<HWND> list = Controls(dialog);
    if (list.empty()) return nullptr;
    // Reversing the list lets the same forward search handle both directions.
    if (previous) std::reverse(list.begin(), list.end());
    size_t start = 0;
    auto it = control ? std::find(list.begin(), list.end(), control) : list.end();
    // Starts just after the given control, which makes that control itself the last candidate.
    // Null or an unknown control starts at index 0: the first child, or the last when going back.
    if (it != list.end()) start = static_cast<size_t>(it - list.begin()) + 1;
    else if (previous && !control) start = 0;
    for (size_t n = 0; n < list.size(); ++n) {
        // Wraps round: in a list of three, the last control gives start = 3, and 3 % 3 = 0 is
        // tried first.
        HWND candidate = list[(start + n) % list.size()];
        DWORD style = static_cast<DWORD>(GetWindowLongPtr(candidate, GWL_STYLE));
        if ((style & WS_TABSTOP) && (style & WS_VISIBLE) && !(style & WS_DISABLED)) return candidate;
    }
    return nullptr;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
    std::vector<HWND> list = Controls(dialog);
    auto it = std::find(list.begin(), list.end(), control);
    if (it == list.end()) return nullptr;
    size_t index = static_cast<size_t>(it - list.begin());
    auto hasGroup = [&](size_t i) {
        return (GetWindowLongPtr(list[i], GWL_STYLE) & WS_GROUP) != 0;
    };
    // A group runs from the nearest WS_GROUP control at or before this one, or the first child, up
    // to but not including the next WS_GROUP control.
    size_t first = index;
    while (first > 0 && !hasGroup(first)) --first;
    size_t end = index + 1;
    while (end < list.size() && !hasGroup(end)) ++end;
    size_t size = end - first;
    for (size_t n = 1; n < size; ++n) {
        // Adding size keeps the unsigned subtraction from going below zero: going back from the
        // first of three, (0 + 3 - 1) % 3 = 2 is the last one.
        size_t offset = previous ? (index - first + size - n) % size : (index - first + n) % size;
        HWND candidate = list[first + offset];
        if (IsFocusable(candidate)) return candidate;
    }
    return control;
}

