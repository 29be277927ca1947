// The framework in one include, for the program's sources.
#pragma once

#include "platform/afx/ctrl.h"
#include "platform/afx/dc.h"
#include "platform/afx/ddx.h"
#include "platform/afx/dialog.h"
#include "platform/afx/dialog_bar.h"
#include "platform/afx/doc_template.h"
#include "platform/afx/form_view.h"
#include "platform/afx/frame_wnd.h"
#include "platform/afx/geometry.h"
#include "platform/afx/object.h"
#include "platform/afx/splitter_wnd.h"
#include "platform/afx/thread.h"
#include "platform/afx/view.h"
#include "platform/afx/wnd.h"
#include "platform/base/cstring.h"
