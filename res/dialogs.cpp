/*
 * Builds three dialog templates as static tables and hands them to the resource registry during
 * static initialisation, so they can be looked up before main starts. Each template points into an
 * item table and takes its count from std::size, so both must live as long as the program. The
 * accessors return references to the same registered objects, not copies.
 */
#include "res/dialogs.h"

#include <iterator>

namespace {

// Styles shared by every control here; without WS_VISIBLE a control would be created but not
// shown.
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;

// Icon at the left, the message to its right, and along the bottom the seconds left beside the two
// buttons, so the bottom row can move down and right as one when the box grows.
constexpr DialogItemTemplate kCountdownItems[] = {
    {WC_BUTTON, IDOK, kChild | WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON, 0, 70, 42, 48, 14, "确定"},
    {WC_BUTTON, IDCANCEL, kChild | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 124, 42, 48, 14, "取消"},
    {WC_STATIC, IDC_COUNTDOWN_ICON, kChild | SS_ICON, 0, 10, 10, 21, 20, nullptr},
    {WC_STATIC, IDC_COUNTDOWN_SECONDS, kChild | SS_RIGHT | SS_NOPREFIX, 0, 44, 45, 20, 9, "10"},
    {WC_STATIC, IDC_COUNTDOWN_TEXT, kChild | SS_LEFT | SS_NOPREFIX, 0, 40, 10, 132, 26, ""},
};

// Same layout as kCountdownItems with the default-button style moved to OK; a change of position
// in one table belongs in both.
constexpr DialogItemTemplate kCountdownOkItems[] = {
    {WC_BUTTON, IDOK, kChild | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 0, 70, 42, 48, 14, "确定"},
    {WC_BUTTON, IDCANCEL, kChild | WS_TABSTOP | BS_PUSHBUTTON, 0, 124, 42, 48, 14, "取消"},
    {WC_STATIC, IDC_COUNTDOWN_ICON, kChild | SS_ICON, 0, 10, 10, 21, 20, nullptr},
    {WC_STATIC, IDC_COUNTDOWN_SECONDS, kChild | SS_RIGHT | SS_NOPREFIX, 0, 44, 45, 20, 9, "10"},
    {WC_STATIC, IDC_COUNTDOWN_TEXT, kChild | SS_LEFT | SS_NOPREFIX, 0, 40, 10, 132, 26, ""},
};

constexpr DWORD kBoxStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER;

// The 179 by 63 box leaves 7 units beyond the Cancel button: 124 + 48 = 172 across and 42 + 14 =
// 56 down.
const DialogTemplate kCountdown{IDD_COUNTDOWN, kBoxStyle, 0, 0, 0, 179, 63, "提示", "宋体", 9,
                                kCountdownItems, std::size(kCountdownItems), nullptr};
const DialogTemplate kCountdownOk{IDD_COUNTDOWN_OK, kBoxStyle, 0, 0, 0, 179, 63, "提示", "宋体", 9,
                                  kCountdownOkItems, std::size(kCountdownOkItems), nullptr};

constexpr DialogItemTemplate kCommWaitItems[] = {
    {WC_STATIC, IDC_WAIT_TEXT, kChild | SS_CENTER | SS_NOPREFIX, 0, 8, 8, 191, 12, ""},
    {WC_STATIC, IDC_WAIT_BAR, kChild | SS_LEFT, 0, 8, 26, 191, 10, ""},
};

// WS_DISABLED keeps the box from taking mouse or keyboard input, so it has no buttons.
const DialogTemplate kCommWait{IDD_COMM_WAIT,
                               WS_POPUP | WS_DISABLED | DS_MODALFRAME | DS_SYSMODAL | DS_CENTER | DS_SETFONT,
                               0, 0, 0, 207, 45, "", "宋体", 9, kCommWaitItems, std::size(kCommWaitItems),
                               nullptr};

// Its constructor does the registration. The single instance must stay below the templates,
// because objects in one source file are initialised from top to bottom.
struct Registrar {
    Registrar() {
        static const DialogTemplate* const all[] = {&kCommWait, &kCountdown, &kCountdownOk};
        RegisterDialogTemplates(nullptr, all, std::size(all));
    }
};
Registrar g_registrar;

}  // namespace

const DialogTemplate& CommWaitTemplate() {
    return kCommWait;
}
const DialogTemplate& CountdownTemplate() {
    return kCountdown;
}
const DialogTemplate& CountdownOkTemplate() {
    return kCountdownOk;
}
