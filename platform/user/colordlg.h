// The colour dialog (ChooseColor). The display shows it: the GTK backend over GTK's colour chooser;
// headless programs and tests install their own answer with SetColorDialogHandler.
#pragma once

#include <functional>

#include "platform/user/user.h"

inline constexpr DWORD CC_RGBINIT = 0x00000001;          // start at rgbResult
inline constexpr DWORD CC_FULLOPEN = 0x00000002;         // the custom colour editor open from the start
inline constexpr DWORD CC_PREVENTFULLOPEN = 0x00000004;  // no custom colour editor
inline constexpr DWORD CC_SHOWHELP = 0x00000008;
inline constexpr DWORD CC_ENABLEHOOK = 0x00000010;  // not offered: the hook procedure is never called
inline constexpr DWORD CC_SOLIDCOLOR = 0x00000080;
inline constexpr DWORD CC_ANYCOLOR = 0x00000100;

using LPCCHOOKPROC = UINT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

struct CHOOSECOLOR {
    DWORD lStructSize;
    HWND hwndOwner;
    HWND hInstance;
    COLORREF rgbResult;
    COLORREF* lpCustColors;  // 16 colours, read and written back
    DWORD Flags;
    LPARAM lCustData;
    LPCCHOOKPROC lpfnHook;
    LPCSTR lpTemplateName;
};
using LPCHOOSECOLOR = CHOOSECOLOR*;

// What the dialog is asked to show.
struct ColorDialogRequest {
    HWND owner = nullptr;
    COLORREF initial = 0;  // black without CC_RGBINIT
    bool fullOpen = false;
    bool preventFullOpen = false;
    COLORREF custom[16] = {};
};
// Runs the dialog on the calling (owner's) thread, which keeps handling its messages meanwhile. TRUE
// for OK, with the chosen colour in `result` and the custom colours as the user left them in `custom`.
using ColorDialogHandler = std::function<BOOL(const ColorDialogRequest& request, COLORREF* result, COLORREF* custom)>;
// Replaces the handler (an empty one: no dialog, ChooseColor answers FALSE); returns the previous one.
ColorDialogHandler SetColorDialogHandler(ColorDialogHandler handler);

// Modal over its owner (disabled while the dialog runs). FALSE when cancelled, without custom colours
// or without a way to show the dialog; rgbResult and the custom colours change only on OK.
BOOL ChooseColor(CHOOSECOLOR* choose);
