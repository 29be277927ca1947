// The clipboard and the global memory blocks it takes, for text (CF_TEXT, GBK). With a display backend
// that has a system clipboard (the GTK one) the text goes there as UTF-8 and is read back from there,
// so other programs see it; otherwise (headless) the clipboard lives in the process.
//
// One window opens the clipboard at a time (OpenClipboard fails while another thread has it open);
// EmptyClipboard makes the opening window the owner, which may then SetClipboardData; the clipboard
// takes the block and frees it when it is emptied again. GetClipboardData hands out a block the
// clipboard keeps (do not free it), valid until the clipboard is closed.
#pragma once

#include <cstddef>
#include <string>

#include "platform/res/resource.h"
#include "platform/user/user.h"

inline constexpr UINT CF_TEXT = 1;

inline constexpr UINT GMEM_FIXED = 0x0000;
inline constexpr UINT GMEM_MOVEABLE = 0x0002;
inline constexpr UINT GMEM_ZEROINIT = 0x0040;
inline constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
inline constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;

// Blocks of memory behind handles. Flags other than the zero-fill are accepted and make no difference.
// A bad handle gives null (GlobalLock), FALSE (GlobalUnlock), 0 (GlobalSize) or the handle back
// (GlobalFree, which returns null on success).
HGLOBAL GlobalAlloc(UINT flags, size_t bytes);
LPVOID GlobalLock(HGLOBAL block);
BOOL GlobalUnlock(HGLOBAL block);
size_t GlobalSize(HGLOBAL block);
HGLOBAL GlobalFree(HGLOBAL block);

BOOL OpenClipboard(HWND window);
BOOL CloseClipboard();
BOOL EmptyClipboard();
// Only the owner (the window that emptied it, while it has it open) may set data. CF_TEXT only.
// Returns the block, null on failure (the block then stays the caller's).
HANDLE SetClipboardData(UINT format, HANDLE block);
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
HWND GetClipboardOwner();
HWND GetOpenClipboardWindow();

namespace platform_detail {

// What the edit controls do for WM_COPY and WM_PASTE: the whole open, empty, set, close sequence
// for a GBK text, and reading CF_TEXT. False when the clipboard could not be opened or holds no text.
bool PutClipboardText(HWND owner, const std::string& gbk);
bool TakeClipboardText(HWND owner, std::string* gbk);

}  // namespace platform_detail
