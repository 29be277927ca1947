// System metrics and colours.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <unordered_map>

#include "platform/base/gbk.h"
#include "platform/gdi/surface.h"
#include "platform/user/backend.h"
#include "platform/user/internal.h"
#include "platform/user/window_paint.h"
#include "platform/user/window_state.h"

using namespace platform_detail;
using gdi::Region;

// ---- Metrics and colours

int GetSystemMetrics(int index) {
    // Only the screen size is looked up; the other metrics are constants, so layouts built on them
    // do not vary between machines.
    ScreenMetrics s = GetScreenMetrics();
    switch (index) {
        case SM_CXSCREEN:
        case SM_CXFULLSCREEN:
        case SM_CXVIRTUALSCREEN:
            return s.width;
        case SM_CYSCREEN:
        case SM_CYVIRTUALSCREEN:
            return s.height;
        case SM_CYFULLSCREEN:
            // Takes off one caption height, the same 19 that SM_CYCAPTION reports: a 768 high
            // screen gives 749.
            return s.height - 19;
        case SM_CXMAXIMIZED:
            // Twice the 4 pixel sizing frame, so a maximized window's frame can lie just outside
            // the screen: 1024 becomes 1032.
            return s.width + 8;
        case SM_CYMAXIMIZED:
            return s.height + 8;
        case SM_CXVSCROLL:
        case SM_CYHSCROLL:
        case SM_CYVSCROLL:
        case SM_CXHSCROLL:
        case SM_CYVTHUMB:
        case SM_CXHTHUMB:
        case SM_CXSMICON:
        case SM_CYSMICON:
            return 16;
        case SM_CYCAPTION:
        case SM_CYMENU:
            return 19;
        case SM_CXBORDER:
        case SM_CYBORDER:
            return 1;
        case SM_CXDLGFRAME:
        case SM_CYDLGFRAME:
            return 3;
        case SM_CXFRAME:
        case SM_CYFRAME:
        case SM_CXDOUBLECLK:
        case SM_CYDOUBLECLK:
            return 4;
        case SM_CXEDGE:
        case SM_CYEDGE:
            return 2;
        case SM_CXICON:
        case SM_CYICON:
        case SM_CXCURSOR:
        case SM_CYCURSOR:
            return 32;
        case SM_CXSIZE:
        case SM_CYSIZE:
            return 18;
        case SM_CXMIN:
            return 112;
        case SM_CYMIN:
            return 27;
        case SM_CMONITORS:
            return 1;
    }
    // An index not listed above reads as zero, which callers cannot tell from a real metric of
    // zero.
    return 0;
}

BOOL SystemParametersInfo(UINT action, UINT, LPVOID pvParam, UINT) {
    // The work area is the one supported query, and it is the whole screen with nothing set aside
    // for a task bar.
    if (action != SPI_GETWORKAREA || !pvParam) return FALSE;
    ScreenMetrics s = GetScreenMetrics();
    *static_cast<RECT*>(pvParam) = RECT{0, 0, s.width, s.height};
    return TRUE;
}

// The colour table itself is syscolors.cpp's.
namespace {
// Has to equal the length of the table in syscolors.cpp, which asserts the same expression.
constexpr int kSysColorCount = COLOR_INFOBK + 1;
}  // namespace

HBRUSH platform_detail::ClassBrush(HBRUSH brush) {
    UINT_PTR value = reinterpret_cast<UINT_PTR>(brush);
    // A window class may give a colour index plus one in place of a brush handle. COLOR_WINDOW is
    // 5, so a value of 6 yields the brush for index 5. Null stays null, and values above the range
    // are taken as real handles.
    if (value > 0 && value <= static_cast<UINT_PTR>(kSysColorCount)) return GetSysColorBrush(static_cast<int>(value - 1));
    return brush;
}
