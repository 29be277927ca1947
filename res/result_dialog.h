// The round-result panel's dialog template (res/result_dialog.cpp): an empty child the panel paints
// itself; it is moved to its own size when shown.
#pragma once

#include "platform/user/dialog.h"

inline constexpr WORD IDD_RESULT_PANEL = 274;
