// Registers the standard control classes.
#include <mutex>

#include "platform/user/controls_internal.h"
#include "platform/user/combobox.h"
#include "platform/user/listview.h"
#include "platform/user/progress.h"
#include "platform/user/tabctrl.h"

using namespace platform_detail;

// Referenced by the link options of platform_user, so the control classes are registered in every
// program that links the window manager, not only in those that make a dialog.
extern "C" {
int mavo_controls_anchor = 0;
}

namespace {

// Its one object registers the classes while static objects are set up, before main runs in a
// program that links this in statically.
struct Registrar {
    Registrar() { RegisterControlClasses(); }
};
Registrar g_registrar;

}  // namespace

void RegisterControlClasses() {
    static std::once_flag once;
    std::call_once(once, [] {
        struct Class {
            LPCSTR name;
            WNDPROC proc;
            LPCSTR cursor;
        };
        const Class classes[] = {
            {WC_STATIC, CALLBACK_Static, IDC_ARROW},
            {WC_BUTTON, CALLBACK_Button, IDC_ARROW},
            {WC_EDIT, CALLBACK_Edit, IDC_IBEAM},
            {WC_HEADER, CALLBACK_Header, IDC_ARROW},
            {WC_LISTVIEW, CALLBACK_ListView, IDC_ARROW},
            {WC_COMBOBOX, CALLBACK_ComboBox, IDC_ARROW},
            {WC_COMBOLBOX, CALLBACK_ComboLBox, IDC_ARROW},
            {WC_TABCONTROL, CALLBACK_TabControl, IDC_ARROW},
            {PROGRESS_CLASS, CALLBACK_Progress, IDC_ARROW},
        };
        for (const Class& c : classes) {
            WNDCLASS wc{};
            wc.style = CS_DBLCLKS | CS_PARENTDC;
            wc.lpfnWndProc = c.proc;
            wc.cbWndExtra = sizeof(LONG_PTR);
            wc.hCursor = LoadCursor(nullptr, c.cursor);
            wc.lpszClassName = c.name;
            RegisterClass(&wc);
        }
    });
}
