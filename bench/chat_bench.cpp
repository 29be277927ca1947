// The cost of appending one typical chat line (a name, a coloured text, one emoticon) to the chat
// display when it already holds 100, 1,000 or 10,000 lines, the repaint of the visible part included.
// The display keeps its newest 2,000 lines (trimming 200 at once at 2,200), so the largest case holds
// about 2,000 lines, not 10,000; each append lays out only its own paragraph, so every case should
// cost about the same. The appended line is removed again outside the timing.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "panes/chat_rich_edit.h"
#include "platform/afx/afx.h"
#include "platform/display/headless.h"

namespace {

std::string FaceFolder() {
    static const std::string folder = [] {
        char pattern[] = "/tmp/mavo-chat-bench-XXXXXX";
        std::string made = mkdtemp(pattern) ? pattern : "/tmp";
        std::error_code ignored;
        std::filesystem::copy_file(CHAT_SHARE_FACES "/12.bmp", made + "/12.bmp", ignored);
        return made + "/";
    }();
    return folder;
}

std::string Line(int n) {
    return " 玩家" + std::to_string(n % 97) + "说：<c=8421440>这一局打得好，第" + std::to_string(n) + "局再来！<z=12>\r\n";
}

void BM_ChatAppend(benchmark::State& state) {
    ScopedHeadlessDisplay display;
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "ChatBenchParent";
    RegisterClass(&wc);
    HWND parent = CreateWindowEx(0, "ChatBenchParent", "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 400, nullptr, nullptr,
                                 nullptr, nullptr);
    {
        CChatRichEdit chat;
        chat.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY, CRect(0, 0, 300, 400),
                    CWnd::FromHandle(parent), 1005);
        chat.SetMaxSize(300);
        chat.SetDefaultFont();
        chat.EnableLinks(FALSE);
        chat.SetFaceFolder(FaceFolder().c_str());
        auto lines = static_cast<int>(state.range(0));
        for (int i = 0; i < lines; ++i) chat.AppendMarkup(Line(i).c_str());
        UpdateWindow(parent);
        int n = lines;
        for (auto _ : state) {
            state.PauseTiming();
            chat.SetSel(-1, -1);
            long end = 0, ignored = 0;
            chat.GetSel(ignored, end);
            state.ResumeTiming();
            chat.AppendMarkup(Line(n++).c_str());
            UpdateWindow(parent);
            state.PauseTiming();
            chat.SetSel(end, -1);
            chat.ReplaceSel("");
            state.ResumeTiming();
        }
        state.counters["lines"] = chat.GetLineCount();
    }
    DestroyWindow(parent);
    AfxDeleteTempMaps();
}
BENCHMARK(BM_ChatAppend)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
