// A card flight repaints small areas of a large table window: two 80x110 cards at opposite corners of
// a 1280x800 window must cost a small fraction of a whole-window present. Both run here in the same
// process against the headless display, which copies what is presented as a real display does; the
// counters show the pixel bytes each present copied.
#include <benchmark/benchmark.h>

#include "platform/display/headless.h"
#include "platform/user/user.h"

namespace {

constexpr int kWidth = 1280, kHeight = 800;
constexpr int kCardW = 80, kCardH = 110;

LRESULT TableProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ERASEBKGND) return 1;
    return DefWindowProc(hwnd, message, wParam, lParam);
}

class Table {
public:
    Table() {
        WNDCLASS wc{};
        wc.lpfnWndProc = TableProc;
        wc.lpszClassName = "PresentBenchTable";
        RegisterClass(&wc);
        m_window = CreateWindowEx(0, "PresentBenchTable", "", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight,
                                  nullptr, nullptr, nullptr, nullptr);
        m_brush = CreateSolidBrush(RGB(0, 96, 0));
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    }
    ~Table() {
        DeleteObject(m_brush);
        DestroyWindow(m_window);
    }
    // Draws the rectangles through one window DC and presents them on release.
    void Draw(const RECT* rects, int count) {
        HDC dc = GetDC(m_window);
        for (int i = 0; i < count; ++i) FillRect(dc, &rects[i], m_brush);
        ReleaseDC(m_window, dc);
    }
    HWND Handle() const { return m_window; }

private:
    HWND m_window = nullptr;
    HBRUSH m_brush = nullptr;
};

void Run(benchmark::State& state, const RECT* rects, int count) {
    ScopedHeadlessDisplay display;
    Table table;
    display->TakeBytesCopied(table.Handle());
    size_t bytes = 0;
    for (auto _ : state) {
        table.Draw(rects, count);
        bytes += display->TakeBytesCopied(table.Handle());
        display->TakePresented(table.Handle());
    }
    state.counters["bytes_per_present"] =
        benchmark::Counter(static_cast<double>(bytes) / static_cast<double>(state.iterations()));
}

void BM_PresentTwoCardsAtOppositeCorners(benchmark::State& state) {
    const RECT cards[2] = {{0, 0, kCardW, kCardH}, {kWidth - kCardW, kHeight - kCardH, kWidth, kHeight}};
    Run(state, cards, 2);
}
BENCHMARK(BM_PresentTwoCardsAtOppositeCorners);

void BM_PresentWholeWindow(benchmark::State& state) {
    const RECT all[1] = {{0, 0, kWidth, kHeight}};
    Run(state, all, 1);
}
BENCHMARK(BM_PresentWholeWindow);

}  // namespace
