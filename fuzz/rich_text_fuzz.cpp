// Text from outside reaching the rich edit: chat lines from the server and the clipboard's text from
// other programs. The input is cut at NUL bytes into steps; each step's first byte picks what it
// does: append GBK text, paste UTF-8 through the clipboard, format a range, delete a range, or read
// a range back. The texts the control hands out must agree with each other after every step.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/user/clipboard.h"
#include "platform/user/richedit.h"

namespace {

// One control is created on first use and serves every input, so the target empties its text
// before it starts. Each step measures the text, derives a range from its second and third bytes,
// performs one operation and ends in Check. Later steps work on the text and selection that
// earlier ones left, so the order of steps within an input matters.
HWND Control() {
    static HWND rich = [] {
        HWND hwnd = CreateWindowEx(0, RICHEDIT_CLASS, "", WS_POPUP | ES_MULTILINE, 0, 0, 90, 60, nullptr, nullptr,
                                   nullptr, nullptr);
        SendMessage(hwnd, EM_EXLIMITTEXT, 0, 4096);
        SendMessage(hwnd, EM_AUTOURLDETECT, TRUE, 0);
        return hwnd;
    }();
    return rich;
}

// Maps a byte to a position from -1 to length: with length 10, byte 11 gives 10 and byte 12 wraps
// to -1. A missing byte gives -1. The two ends are chosen separately, so a range may run
// backwards.
LONG Position(const std::string& step, size_t at, LONG length) {
    if (step.size() <= at) return -1;
    return static_cast<LONG>(static_cast<unsigned char>(step[at])) % (length + 2) - 1;
}

void Check(HWND rich) {
    auto length = static_cast<size_t>(SendMessage(rich, WM_GETTEXTLENGTH, 0, 0));
    // The 'x' filling makes the terminator test real: a NUL at the end can only have come from the
    // control.
    std::vector<char> all(length + 1, 'x');
    size_t got = static_cast<size_t>(SendMessage(rich, WM_GETTEXT, all.size(), reinterpret_cast<LPARAM>(all.data())));
    if (got != length || all[length] != '\0') abort();
    // Even an empty control reports one line.
    if (SendMessage(rich, EM_GETLINECOUNT, 0, 0) < 1) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    HWND rich = Control();
    SetWindowText(rich, "");
    std::string input(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    // With <=, a start equal to the size yields one last empty step, which is skipped; start then
    // passes the size and the loop ends.
    while (start <= input.size()) {
        size_t end = input.find('\0', start);
        if (end == std::string::npos) end = input.size();
        std::string step = input.substr(start, end - start);
        start = end + 1;
        if (step.empty()) continue;
        auto length = static_cast<LONG>(SendMessage(rich, WM_GETTEXTLENGTH, 0, 0));
        CHARRANGE range{Position(step, 1, length), Position(step, 2, length)};
        switch (static_cast<unsigned char>(step[0]) % 5) {
        case 0: {
            // Drops the selection an earlier step left, which the replace would otherwise
            // overwrite.
            CHARRANGE endRange{-1, -1};
            SendMessage(rich, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&endRange));
            SendMessage(rich, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(step.c_str() + 1));
            break;
        }
        case 1:
            platform_detail::PutClipboardText(nullptr, step.substr(1));
            SendMessage(rich, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
            SendMessage(rich, WM_PASTE, 0, 0);
            break;
        case 2: {
            CHARFORMAT2 cf{};
            cf.cbSize = sizeof cf;
            // Bytes the step lacks fall back to defaults. The low six mask bits are always set
            // when a mask byte is given; that byte supplies the top eight.
            cf.dwMask = step.size() > 3 ? static_cast<DWORD>(static_cast<unsigned char>(step[3])) << 24 | 0x3F : CFM_ALL;
            cf.dwEffects = step.size() > 4 ? static_cast<unsigned char>(step[4]) : 0;
            cf.yHeight = step.size() > 5 ? static_cast<unsigned char>(step[5]) * 40 : 180;
            cf.wWeight = 700;
            snprintf(cf.szFaceName, sizeof cf.szFaceName, "%s", step.size() > 6 ? step.c_str() + 6 : "");
            SendMessage(rich, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
            // Bit 0x10 of the selector byte sets the scope: 0x11 formats everything, 0x02 just the
            // selection.
            SendMessage(rich, EM_SETCHARFORMAT, (step[0] & 0x10) ? SCF_ALL : SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
            break;
        }
        case 3:
            SendMessage(rich, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
            SendMessage(rich, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(""));
            break;
        default: {
            // EM_GETTEXTRANGE is told no buffer size, so there is room for the whole text at two
            // bytes a position plus a terminator.
            std::vector<char> text(static_cast<size_t>(length) * 2 + 2, '\0');
            TEXTRANGE tr{range, text.data()};
            SendMessage(rich, EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&tr));
            // Keeps the point inside the 90 by 60 window: a 20-byte step gives (50, 20).
            POINT at{static_cast<LONG>(step.size() * 7 % 90), static_cast<LONG>(step.size() * 13 % 60)};
            SendMessage(rich, EM_CHARFROMPOS, 0, reinterpret_cast<LPARAM>(&at));
            SendMessage(rich, WM_VSCROLL, static_cast<WPARAM>(step.size() % 8), 0);
            // Drawn too, selection and all.
            SendMessage(rich, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
            SendMessage(rich, EM_HIDESELECTION, FALSE, 0);
            HDC dc = CreateCompatibleDC(nullptr);
            HBITMAP bitmap = CreateCompatibleBitmap(dc, 90, 60);
            HGDIOBJ old = SelectObject(dc, bitmap);
            SendMessage(rich, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), 0);
            // The bitmap must leave the DC before it can be deleted.
            SelectObject(dc, old);
            DeleteObject(bitmap);
            DeleteDC(dc);
            break;
        }
        }
        Check(rich);
    }
    return 0;
}
