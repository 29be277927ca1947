// A window's text through WM_SETTEXT / WM_GETTEXT.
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

// ---- Text

BOOL SetWindowText(HWND hwnd, LPCSTR text) {
    if (!IsWindow(hwnd)) return FALSE;
    // A null text is sent as an empty string, so the handler gets a valid pointer.
    return SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) ? TRUE : FALSE;
}

int GetWindowText(HWND hwnd, LPSTR text, int maxCount) {
    if (!text || maxCount <= 0) return 0;
    // Terminated first, so a caller that ignores the failure below still reads an empty string.
    text[0] = 0;
    {
        // Another thread's window: its kept text is read directly, as Win32 does, so a caller never
        // waits on a busy thread.
        std::lock_guard<std::mutex> guard(U().lock);
        Window* w = W(hwnd);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        if (w->threadId != GetCurrentThreadId()) {
            GbkCopyTruncated(text, static_cast<size_t>(maxCount), w->text.c_str());
            // Measured after the copy, since a small buffer may have cut the text.
            return static_cast<int>(strlen(text));
        }
    }
    // Sent only after the guard's scope has ended: the window procedure may call back into
    // functions that take the same non-recursive lock.
    return static_cast<int>(SendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(maxCount), reinterpret_cast<LPARAM>(text)));
}

int GetWindowTextLength(HWND hwnd) {
    {
        std::lock_guard<std::mutex> guard(U().lock);
        Window* w = W(hwnd);
        if (!w) return 0;
        // The full length in bytes of the kept text, without the terminator; a buffer for
        // GetWindowText needs one byte more.
        if (w->threadId != GetCurrentThreadId()) return static_cast<int>(w->text.size());
    }
    return static_cast<int>(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0));
}
