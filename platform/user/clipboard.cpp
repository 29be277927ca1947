// The clipboard: one in-process store, mirrored to the display backend's system clipboard when it
// has one. The backend is called outside the clipboard's lock: it may wait for its toolkit thread.
#include "platform/user/clipboard.h"

#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/base/gbk.h"
#include "platform/user/backend.h"
#include "platform/user/internal.h"
#include "platform/user/kernel.h"
#include "platform/user/window_state.h"

namespace {

// Memory behind an HGLOBAL. The handle is the Block's own address, but it is looked up in Blocks()
// before use, so an unknown handle is refused without being dereferenced.
struct Block {
    std::vector<char> bytes;
    int locks = 0;
};

// Guards Blocks() and the blocks' lock counts. CloseClipboard takes it while holding the
// clipboard's lock, so code holding this one must not go on to take the clipboard's. The mutex is
// allocated once and not destroyed, so it stays usable during program exit.
std::mutex& BlockLock() {
    static auto* lock = new std::mutex;
    return *lock;
}
std::unordered_map<HGLOBAL, Block*>& Blocks() {
    static auto* blocks = new std::unordered_map<HGLOBAL, Block*>;
    return *blocks;
}

// The opening is tied to a thread, while ownership is tied to a window: openThread decides who may
// act, and owner must equal openWindow before data can be set.
struct Clipboard {
    std::mutex lock;
    bool open = false;
    DWORD openThread = 0;
    HWND openWindow = nullptr;
    HWND owner = nullptr;
    // Set by EmptyClipboard and cleared by CloseClipboard. While it is set the store here counts,
    // not the system clipboard, and closing publishes it.
    bool changed = false;
    HGLOBAL text = nullptr;  // CF_TEXT, owned
};

Clipboard& Board() {
    static auto* board = new Clipboard;
    return *board;
}

// Adds one byte for the terminator, so even an empty text gives a block of size 1, which
// SetClipboardData accepts.
HGLOBAL BlockFromText(const std::string& text) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    if (auto* bytes = static_cast<char*>(GlobalLock(block))) {
        memcpy(bytes, text.c_str(), text.size() + 1);
        GlobalUnlock(block);
    }
    return block;
}

// The length is bounded by the block's size, so a block without a terminator is read just to its
// end. A bad handle gives an empty string.
std::string TextOfBlock(HGLOBAL block) {
    std::string text;
    if (const auto* bytes = static_cast<const char*>(GlobalLock(block))) {
        text.assign(bytes, strnlen(bytes, GlobalSize(block)));
        GlobalUnlock(block);
    }
    return text;
}

// The system clipboard's text as GBK; false when the backend keeps none (the process's store counts).
bool SystemText(std::string* gbk, bool* present) {
    // Holds the backend for the length of the call. Both outputs stay untouched when false is
    // returned.
    platform_detail::BackendRef backend;
    if (!backend) return false;
    std::string utf8;
    bool has = false;
    if (!backend->GetClipboardText(&utf8, &has)) return false;
    *present = has;
    *gbk = has ? Utf8ToGbk(utf8) : std::string();
    return true;
}

// The caller must hold board.lock. The test is on the thread, so another window of the same thread
// passes too.
bool OpenedByCaller(Clipboard& board) {
    return board.open && board.openThread == GetCurrentThreadId();
}

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, size_t bytes) {
    auto* block = new Block;
    block->bytes.assign(bytes, 0);
    (void)flags;  // always zero-filled
    auto handle = reinterpret_cast<HGLOBAL>(block);
    std::lock_guard<std::mutex> lock(BlockLock());
    Blocks()[handle] = block;
    return handle;
}

// The pointer stays good until the block is freed, since the bytes are not resized after
// GlobalAlloc. The lock count serves GlobalUnlock's result.
LPVOID GlobalLock(HGLOBAL handle) {
    std::lock_guard<std::mutex> lock(BlockLock());
    auto it = Blocks().find(handle);
    if (it == Blocks().end()) return nullptr;
    ++it->second->locks;
    // A zero-sized block still gives a pointer.
    if (it->second->bytes.empty()) it->second->bytes.reserve(1);
    return it->second->bytes.data();
}

// TRUE means locks remain. After two GlobalLock calls the first unlock gives TRUE and the second
// FALSE, so FALSE is also the normal answer to the last unlock.
BOOL GlobalUnlock(HGLOBAL handle) {
    std::lock_guard<std::mutex> lock(BlockLock());
    auto it = Blocks().find(handle);
    if (it == Blocks().end() || it->second->locks == 0) return FALSE;
    return --it->second->locks > 0;
}

size_t GlobalSize(HGLOBAL handle) {
    std::lock_guard<std::mutex> lock(BlockLock());
    auto it = Blocks().find(handle);
    return it == Blocks().end() ? 0 : it->second->bytes.size();
}

HGLOBAL GlobalFree(HGLOBAL handle) {
    Block* block = nullptr;
    {
        std::lock_guard<std::mutex> lock(BlockLock());
        auto it = Blocks().find(handle);
        if (it == Blocks().end()) return handle;
        block = it->second;
        Blocks().erase(it);
    }
    // Already out of the table, so no other call can find the block while it is deleted outside
    // the lock.
    delete block;
    return nullptr;
}

// The same thread may open again without closing; the new window then replaces the earlier one,
// and a single CloseClipboard ends the opening.
BOOL OpenClipboard(HWND window) {
    Clipboard& board = Board();
    std::lock_guard<std::mutex> lock(board.lock);
    if (board.open && board.openThread != GetCurrentThreadId()) return FALSE;
    board.open = true;
    board.openThread = GetCurrentThreadId();
    board.openWindow = window;
    return TRUE;
}

BOOL EmptyClipboard() {
    Clipboard& board = Board();
    HGLOBAL old = nullptr;
    {
        std::lock_guard<std::mutex> lock(board.lock);
        if (!OpenedByCaller(board)) return FALSE;
        old = board.text;
        board.text = nullptr;
        board.owner = board.openWindow;
        board.changed = true;
    }
    // Freed after the clipboard's lock is released; the store no longer points to it.
    if (old) GlobalFree(old);
    return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE block) {
    Clipboard& board = Board();
    // GlobalSize is 0 for an unknown handle as well as for an empty block, so both are refused
    // here.
    if (format != CF_TEXT || !block || GlobalSize(block) == 0) return nullptr;
    HGLOBAL old = nullptr;
    {
        std::lock_guard<std::mutex> lock(board.lock);
        // Requires EmptyClipboard in this same opening: it sets owner and changed, and closing
        // clears changed again.
        if (!OpenedByCaller(board) || board.owner != board.openWindow || !board.changed) return nullptr;
        old = board.text;
        board.text = block;
    }
    // Setting the block that is already stored must not free it.
    if (old && old != block) GlobalFree(old);
    return block;
}

BOOL CloseClipboard() {
    Clipboard& board = Board();
    bool publish = false;
    std::string text;
    {
        std::lock_guard<std::mutex> lock(board.lock);
        if (!OpenedByCaller(board)) return FALSE;
        board.open = false;
        board.openThread = 0;
        board.openWindow = nullptr;
        publish = board.changed;
        board.changed = false;
        // Copied while the lock is held: once it is released, another thread may open the
        // clipboard, empty it and free the block.
        if (publish && board.text) text = TextOfBlock(board.text);
    }
    // Emptying without setting data publishes an empty text, so the system clipboard loses its old
    // content too.
    if (publish) {
        platform_detail::BackendRef backend;
        if (backend) backend->SetClipboardText(GbkToUtf8(text));
    }
    return TRUE;
}

HANDLE GetClipboardData(UINT format) {
    Clipboard& board = Board();
    if (format != CF_TEXT) return nullptr;
    {
        std::lock_guard<std::mutex> lock(board.lock);
        if (!OpenedByCaller(board)) return nullptr;
        // What the caller set in this opening is the clipboard's until it closes.
        if (board.changed) return board.text;
    }
    std::string gbk;
    bool present = false;
    if (SystemText(&gbk, &present)) {
        // The system's text replaces the stored block, or clears it when no text is there. The
        // lock is taken again just for the swap, after the backend has answered.
        HGLOBAL fresh = present ? BlockFromText(gbk) : nullptr;
        HGLOBAL old = nullptr;
        {
            std::lock_guard<std::mutex> lock(board.lock);
            old = board.text;
            board.text = fresh;
        }
        if (old) GlobalFree(old);
        return fresh;
    }
    std::lock_guard<std::mutex> lock(board.lock);
    return board.text;
}

BOOL IsClipboardFormatAvailable(UINT format) {
    if (format != CF_TEXT) return FALSE;
    Clipboard& board = Board();
    {
        std::lock_guard<std::mutex> lock(board.lock);
        // An emptied or newly set store counts before it is published; asking the backend here
        // would report the old content. The caller need not have opened the clipboard.
        if (board.open && board.changed) return board.text != nullptr;
    }
    std::string gbk;
    bool present = false;
    if (SystemText(&gbk, &present)) return present;
    std::lock_guard<std::mutex> lock(board.lock);
    return board.text != nullptr;
}

HWND GetClipboardOwner() {
    Clipboard& board = Board();
    std::lock_guard<std::mutex> lock(board.lock);
    return board.owner;
}

HWND GetOpenClipboardWindow() {
    Clipboard& board = Board();
    std::lock_guard<std::mutex> lock(board.lock);
    return board.open ? board.openWindow : nullptr;
}

bool platform_detail::PutClipboardText(HWND owner, const std::string& gbk) {
    if (!OpenClipboard(owner)) return false;
    // Must come between opening and setting, because it makes owner the clipboard's owner.
    EmptyClipboard();
    HGLOBAL block = BlockFromText(gbk);
    bool ok = SetClipboardData(CF_TEXT, block) != nullptr;
    // A refused block still belongs to this function; an accepted one belongs to the clipboard.
    if (!ok) GlobalFree(block);
    CloseClipboard();
    return ok;
}

bool platform_detail::TakeClipboardText(HWND owner, std::string* gbk) {
    if (!OpenClipboard(owner)) return false;
    HANDLE data = GetClipboardData(CF_TEXT);
    // The text is copied before closing, while the block is still the clipboard's current one.
    if (data) *gbk = TextOfBlock(data);
    CloseClipboard();
    return data != nullptr;
}
