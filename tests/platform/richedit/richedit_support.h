// The rich edit tests' window: a headless display, a parent that records the control's
// notifications, and appends done the way the chat display does them (caret to the end, replace,
// select what came in, format it).
#pragma once

#include <cairo.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/display/headless.h"
#include "platform/user/richedit.h"
#include "tests/platform/user/user_test_support.h"

inline constexpr int kRichId = 1005;

inline CHARFORMAT Format(COLORREF color, DWORD effects = 0, LONG height = 180, const char* face = "宋体") {
    CHARFORMAT cf{};
    cf.cbSize = sizeof cf;
    // Effects named in the mask but absent from `effects` are switched off, so a plain run
    // appended after a bold one does not stay bold.
    cf.dwMask = CFM_SIZE | CFM_COLOR | CFM_FACE | CFM_CHARSET | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_LINK;
    cf.dwEffects = effects;
    cf.yHeight = height;
    cf.crTextColor = color;
    cf.bCharSet = 134;
    snprintf(cf.szFaceName, sizeof cf.szFaceName, "%s", face);
    return cf;
}

// `display` is the first member and so destroyed last, and TearDown destroys the windows before
// that; the window procedure's captured `this` stays valid as long as the parent lives.
struct RichEditFixture : ::testing::Test {
    ScopedHeadlessDisplay display;
    HWND parent = nullptr;
    HWND rich = nullptr;
    std::vector<ENLINK> links;
    // A nonzero answer keeps the mouse message from the control; 0 lets the control act on it.
    std::function<LRESULT(const ENLINK&)> linkAnswer = [](const ENLINK&) { return LRESULT{0}; };
    std::vector<WORD> commands;

    void Open(int width = 320, int height = 200, DWORD extraStyle = 0) {
        parent = TestWindows::Get().Create([this](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
            if (message == WM_NOTIFY) {
                const auto* header = reinterpret_cast<const NMHDR*>(lParam);
                if (header->code != EN_LINK) return 0;
                const auto& link = *reinterpret_cast<const ENLINK*>(lParam);
                // The structure is valid during the message alone, so a copy is kept, made before
                // `linkAnswer` runs and perhaps sends messages of its own.
                links.push_back(link);
                return linkAnswer(link);
            }
            // `rich` is set once CreateWindowEx returns, so commands the control sends while it is
            // being created are not recorded.
            if (message == WM_COMMAND && reinterpret_cast<HWND>(lParam) == rich) commands.push_back(HIWORD(wParam));
            return DefWindowProc(hwnd, message, wParam, lParam);
        });
        ASSERT_NE(parent, nullptr);
        MoveWindow(parent, 0, 0, width, height, FALSE);
        ShowWindow(parent, SW_SHOWNORMAL);
        // The control fills the parent from its top left corner, so its client coordinates are the
        // parent's too: points from PosOf go straight to display->Click(parent, ...) and into the
        // rectangles of the pixel helpers. An offset would break both.
        rich = CreateWindowEx(0, RICHEDIT_CLASS, "", WS_CHILD | WS_VISIBLE | ES_MULTILINE | extraStyle, 0, 0, width,
                              height, parent, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kRichId)), nullptr, nullptr);
        ASSERT_NE(rich, nullptr);
        Pump();
    }
    void TearDown() override {
        if (parent) DestroyWindow(parent);
        Pump();
    }
    static void Pump() {
        MSG msg;
        // Handling a message may queue another, so rounds repeat until one finds nothing, 50 at
        // most. Keys are not translated here, so the tests send WM_CHAR themselves.
        for (int round = 0; round < 50; ++round) {
            bool any = false;
            while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
                DispatchMessage(&msg);
                any = true;
            }
            if (!any) break;
        }
    }

    // Appends a run as the chat display does; returns its first character position.
    LONG Append(const char* text, const CHARFORMAT& format) {
        // {-1, -1} puts the caret at the end, and the position read back is where the new run
        // starts. After the insertion {start, -1} selects from there to the end. With empty text
        // that selection is empty too, and the format is kept for what is inserted next.
        CHARRANGE end{-1, -1};
        SendMessage(rich, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&end));
        CHARRANGE at{};
        SendMessage(rich, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&at));
        SendMessage(rich, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(text));
        CHARRANGE run{at.cpMax, -1};
        SendMessage(rich, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&run));
        CHARFORMAT cf = format;
        SendMessage(rich, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
        // The run stays selected, and a highlight over it would spoil the pixel counts.
        SendMessage(rich, EM_HIDESELECTION, TRUE, 0);
        return at.cpMax;
    }
    std::string Text() {
        int length = GetWindowTextLength(rich);
        std::string text(static_cast<size_t>(length) + 1, '\0');
        GetWindowText(rich, text.data(), length + 1);
        text.resize(static_cast<size_t>(length));
        return text;
    }
    std::string Range(LONG from, LONG to) {
        // Two bytes a character is the most GBK needs, plus the null, and the returned byte count
        // trims the rest: 8 to 12 over "下划线\r" gets 9 bytes and keeps 7. `to` must be a real
        // position, as -1 would give a negative size.
        std::string buffer(static_cast<size_t>(to - from) * 2 + 1, '\0');
        TEXTRANGE range{{from, to}, buffer.data()};
        auto n = SendMessage(rich, EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&range));
        buffer.resize(static_cast<size_t>(n));
        return buffer;
    }
    POINT PosOf(LONG cp) {
        POINT p{};
        // Rich edits take the point in wParam and the position in lParam.
        SendMessage(rich, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&p), cp);
        return p;
    }
    CHARRANGE Selection() {
        CHARRANGE sel{};
        SendMessage(rich, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&sel));
        return sel;
    }
    void Select(LONG from, LONG to) {
        CHARRANGE sel{from, to};
        SendMessage(rich, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&sel));
    }
    int LineCount() { return static_cast<int>(SendMessage(rich, EM_GETLINECOUNT, 0, 0)); }
    int FirstVisible() { return static_cast<int>(SendMessage(rich, EM_GETFIRSTVISIBLELINE, 0, 0)); }

    // Counts the pixels of a rectangle of the parent's presented image that satisfy `test`.
    int Count(const RECT& r, const std::function<bool(uint32_t)>& test) {
        Pump();
        cairo_surface_t* shot = display->Snapshot(parent);
        if (!shot) return -1;
        int n = 0, w = cairo_image_surface_get_width(shot), h = cairo_image_surface_get_height(shot);
        // The rectangle is cut to the image here; the helpers below read it as given, so theirs
        // must lie inside.
        for (int y = std::max<LONG>(0, r.top); y < std::min<LONG>(h, r.bottom); ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(shot) +
                                                                y * cairo_image_surface_get_stride(shot));
            for (int x = std::max<LONG>(0, r.left); x < std::min<LONG>(w, r.right); ++x)
                if (test(row[x] & 0xFFFFFF)) ++n;
        }
        cairo_surface_destroy(shot);
        return n;
    }
    // The longest run of dark pixels in one row of a rectangle, over its rows.
    int LongestDarkRow(const RECT& r) {
        Pump();
        cairo_surface_t* shot = display->Snapshot(parent);
        if (!shot) return -1;
        int best = 0;
        for (int y = r.top; y < r.bottom; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(shot) +
                                                                y * cairo_image_surface_get_stride(shot));
            int run = 0;
            for (int x = r.left; x < r.right; ++x) {
                run = Dark(row[x]) ? run + 1 : 0;
                best = std::max(best, run);
            }
        }
        cairo_surface_destroy(shot);
        return best;
    }
    // How wide, on average, the horizontal runs of dark pixels are (stroke width), in 1/100 pixel.
    int MeanDarkRun(const RECT& r) {
        Pump();
        cairo_surface_t* shot = display->Snapshot(parent);
        if (!shot) return -1;
        int dark = 0, runs = 0;
        for (int y = r.top; y < r.bottom; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(shot) +
                                                                y * cairo_image_surface_get_stride(shot));
            // Starting afresh in each row counts a run at a row's left edge as new. Dark, dark,
            // light, dark, dark, dark gives 5 pixels in 2 runs: 250.
            bool in = false;
            for (int x = r.left; x < r.right; ++x) {
                bool d = Dark(row[x]);
                dark += d;
                runs += d && !in;
                in = d;
            }
        }
        cairo_surface_destroy(shot);
        return runs ? dark * 100 / runs : 0;
    }
    // From the leftmost to the rightmost inked pixel of a rectangle (0 when there is no ink).
    int InkWidth(const RECT& r) {
        Pump();
        cairo_surface_t* shot = display->Snapshot(parent);
        if (!shot) return -1;
        // Crossed bounds stand for no ink: right stays below left and the result is 0. Ink at 12
        // and 20 gives 9.
        int left = r.right, right = r.left - 1;
        for (int y = r.top; y < r.bottom; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(shot) +
                                                                y * cairo_image_surface_get_stride(shot));
            // The lowest channel alone decides, with a limit of 160, so grey edge pixels count as
            // ink that Dark leaves out.
            for (int x = r.left; x < r.right; ++x)
                if ((row[x] & 0xFF) < 160) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        }
        cairo_surface_destroy(shot);
        return right >= left ? right - left + 1 : 0;
    }
    // All three channels have to be low, so pure red or blue is not dark.
    static bool Dark(uint32_t p) {
        return ((p >> 16) & 0xFF) < 96 && ((p >> 8) & 0xFF) < 96 && (p & 0xFF) < 96;
    }
};
