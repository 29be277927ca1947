// What the common controls share.
#include "platform/user/commctrl.h"
#include "platform/user/dialog.h"

// Fills the caller's header in place and passes on its address, so a record that begins with it,
// such as NMCUSTOMDRAW, reaches the parent whole.
LRESULT SendNotify(HWND control, UINT code, NMHDR* header) {
    header->hwndFrom = control;
    header->idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(control));
    header->code = code;
    HWND parent = GetParent(control);
    if (!parent) return 0;
    return SendMessage(parent, WM_NOTIFY, header->idFrom, reinterpret_cast<LPARAM>(header));
}
