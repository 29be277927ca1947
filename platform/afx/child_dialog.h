// A dialog template made as a child window that belongs to a CWnd from its first message, so the
// object's message map sees WM_CREATE and everything after. The object's DefWindowProc must call
// ::DefDlgProc (the dialog manager's handling: background, keyboard, focus).
#pragma once

#include "platform/afx/wnd.h"

// The template with WS_CHILD (caption, frame and popup styles removed), created hidden under
// `parent` with the child id `id`; the template's controls exist when it returns. FALSE when the
// template is null or the window cannot be made; `attached` then tells whether the window had become
// the object's before it went, in which case PostNcDestroy has run (and may have deleted `wnd`).
BOOL AfxCreateChildDialog(CWnd* wnd, const DialogTemplate* dialogTemplate, CWnd* parent, UINT id,
                          bool* attached = nullptr);
