/*
 * Keeps one process-wide dialog handler behind a mutex and runs colour choices through it.
 * ChooseColor copies the handler out, turns the caller's structure into a request, disables the
 * owner during the call and writes the results back only on success. A handler has to be installed
 * first, since without one the answer is FALSE.
 */
#include "platform/user/colordlg.h"

#include <algorithm>
#include <mutex>

namespace {

std::mutex& HandlerLock() {
    static auto* lock = new std::mutex;
    return *lock;
}
ColorDialogHandler& Handler() {
    static auto* handler = new ColorDialogHandler;
    return *handler;
}

}  // namespace

ColorDialogHandler SetColorDialogHandler(ColorDialogHandler handler) {
    std::lock_guard<std::mutex> guard(HandlerLock());
    ColorDialogHandler previous = std::move(Handler());
    Handler() = std::move(handler);
    return previous;
}

BOOL ChooseColor(CHOOSECOLOR* choose) {
    if (!choose || choose->lStructSize < sizeof(CHOOSECOLOR) || !choose->lpCustColors) return FALSE;
    ColorDialogHandler handler;
    {
        std::lock_guard<std::mutex> guard(HandlerLock());
        // Copied so that the handler runs without the lock and may itself call
        // SetColorDialogHandler.
        handler = Handler();
    }
    if (!handler) return FALSE;
    ColorDialogRequest request;
    request.owner = choose->hwndOwner;
    request.initial = (choose->Flags & CC_RGBINIT) ? (choose->rgbResult & 0xFFFFFF) : 0;
    request.preventFullOpen = (choose->Flags & CC_PREVENTFULLOPEN) != 0;
    // CC_PREVENTFULLOPEN wins when both flags are given.
    request.fullOpen = (choose->Flags & CC_FULLOPEN) && !request.preventFullOpen;
    std::copy(choose->lpCustColors, choose->lpCustColors + 16, request.custom);

    // Modal: the owner takes no input until the dialog ends.
    HWND owner = choose->hwndOwner && IsWindow(choose->hwndOwner) ? choose->hwndOwner : nullptr;
    // An owner that was already disabled stays so afterwards.
    bool reenable = owner && IsWindowEnabled(owner);
    if (reenable) EnableWindow(owner, FALSE);
    COLORREF result = request.initial;
    COLORREF custom[16];
    // The handler works on copies, so a cancelled dialog leaves the caller's colours alone.
    std::copy(request.custom, request.custom + 16, custom);
    BOOL ok = handler(request, &result, custom);
    // The owner may have been destroyed while the handler ran. It is enabled before it is
    // activated.
    if (reenable && IsWindow(owner)) {
        EnableWindow(owner, TRUE);
        SetActiveWindow(owner);
    }
    if (!ok) return FALSE;
    choose->rgbResult = result & 0xFFFFFF;
    for (int i = 0; i < 16; ++i) choose->lpCustColors[i] = custom[i] & 0xFFFFFF;
    return TRUE;
}
