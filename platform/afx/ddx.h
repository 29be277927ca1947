// Data exchange between a window's controls and its members, called from DoDataExchange overrides.
// With m_bSaveAndValidate the members take the controls' values, else the controls take the members'.
#pragma once

#include "platform/afx/wnd.h"

// Binds `control` to the child with that id the first time (it is subclassed), in both directions.
// A missing child leaves `control` unbound.
void DDX_Control(CDataExchange* dx, int id, CWnd& control);
// A check box or radio button's state: 0, 1 or 2 (indeterminate); another value unchecks it.
void DDX_Check(CDataExchange* dx, int id, int& value);
void DDX_Text(CDataExchange* dx, int id, CString& value);
