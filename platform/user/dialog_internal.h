// What the dialog, control and message-box files share; nothing outside platform/user includes this.
#pragma once

#include "platform/user/dialog.h"

namespace platform_detail {

// A control of a dialog got the focus: the dialog remembers it and shows the right default button
// (a focused push button looks like the default one while it has the focus).
void NoteDialogControlFocus(HWND control);
bool IsDialog(HWND window);
// The classic answer to WM_CTLCOLOR*: sets the DC's colours and gives the system brush.
HBRUSH ClassicControlColor(UINT message, HDC dc);
// Asks the control's parent for its colours (falling back to the classic ones).
HBRUSH ControlColor(HWND control, UINT message, HDC dc);
// The font a control draws with: its WM_SETFONT font, else the default GUI font.
HFONT DefaultControlFont();

}  // namespace platform_detail
