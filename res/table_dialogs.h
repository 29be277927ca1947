// The table pane's dialog template (res/table_dialogs.cpp): an empty child form the table's controls
// are placed on.
#pragma once

#include "platform/user/dialog.h"

inline constexpr WORD IDD_TABLE_VIEW = 140;
