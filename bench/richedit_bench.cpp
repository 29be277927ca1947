// The cost of appending one chat line to a rich edit that already holds 100 or 10,000 lines: each
// paragraph keeps its own layout, so the two should cost the same. One iteration does what the chat
// display does for a line (caret to the end, replace, select it, format it, count lines, scroll to
// the bottom) and repaints the control; the appended line is removed again outside the timing, so
// the text stays at its size.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/user/richedit.h"
#include "platform/user/scrollbar.h"
#include "platform/user/user.h"

namespace {

CHARFORMAT RunFormat(COLORREF color) {
    CHARFORMAT cf{};
    cf.cbSize = sizeof cf;
    cf.dwMask = CFM_SIZE | CFM_COLOR | CFM_FACE | CFM_CHARSET | CFM_BOLD;
    cf.yHeight = 180;
    cf.crTextColor = color;
    cf.bCharSet = 134;
    snprintf(cf.szFaceName, sizeof cf.szFaceName, "%s", "宋体");
    return cf;
}

void AppendRun(HWND rich, const char* text, COLORREF color) {
    CHARRANGE end{-1, -1};
    SendMessage(rich, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&end));
    CHARRANGE at{};
    SendMessage(rich, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&at));
    SendMessage(rich, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(text));
    CHARRANGE run{at.cpMax, -1};
    SendMessage(rich, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&run));
    CHARFORMAT cf = RunFormat(color);
    SendMessage(rich, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
}

void AppendLine(HWND rich, int n) {
    SendMessage(rich, EM_GETLINECOUNT, 0, 0);
    AppendRun(rich, " 玩家", RGB(0, 0, 255));
    AppendRun(rich, ("甲乙丙丁说：这一局打得好，第" + std::to_string(n) + "局再来！\r\n").c_str(), RGB(128, 0, 64));
    SendMessage(rich, EM_GETLINECOUNT, 0, 0);
    SendMessage(rich, WM_VSCROLL, SB_BOTTOM, 0);
}

void BM_AppendChatLine(benchmark::State& state) {
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "RichBenchParent";
    RegisterClass(&wc);
    HWND parent = CreateWindowEx(0, "RichBenchParent", "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 400, nullptr, nullptr,
                                 nullptr, nullptr);
    HWND rich = CreateWindowEx(0, RICHEDIT_CLASS, "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY, 0, 0, 300,
                               400, parent, nullptr, nullptr, nullptr);
    SendMessage(rich, EM_EXLIMITTEXT, 0, 0x7FFFFFF);
    auto lines = static_cast<int>(state.range(0));
    for (int i = 0; i < lines; ++i) AppendLine(rich, i);
    UpdateWindow(parent);
    CHARRANGE end{-1, -1};
    SendMessage(rich, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&end));
    SendMessage(rich, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&end));
    for (auto _ : state) {
        AppendLine(rich, lines);
        UpdateWindow(parent);
        state.PauseTiming();
        // Back to the same size: the line just added goes again.
        CHARRANGE tail{end.cpMax, -1};
        SendMessage(rich, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&tail));
        SendMessage(rich, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(""));
        state.ResumeTiming();
    }
    state.counters["lines"] = static_cast<double>(SendMessage(rich, EM_GETLINECOUNT, 0, 0));
    DestroyWindow(parent);
}
BENCHMARK(BM_AppendChatLine)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
