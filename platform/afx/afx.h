// The framework in one include, for the program's sources.
#pragma once

#include "platform/afx/ctrl.h"
#include "platform/afx/dc.h"
#include "platform/afx/dialog.h"
#include "platform/afx/geometry.h"
#include "platform/afx/object.h"
#include "platform/afx/thread.h"
#include "platform/afx/wnd.h"
#include "platform/base/cstring.h"
