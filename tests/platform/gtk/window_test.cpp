// Windows of the window manager shown through the real backend: what they draw is on the X server,
// and what the user does there comes back as their messages.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/user/user.h"
#include "tests/platform/gtk/fixture.h"

namespace {

constexpr COLORREF kFace = RGB(0x20, 0x80, 0xC0);
// COLORREF keeps red in the low byte while PixelAt returns 0xRRGGBB, so the same colour needs two
// constants: kFace is 0xC08020 as a number, and its pixel is 0x2080C0.
constexpr uint32_t kFacePixel = 0x2080C0;

std::mutex g_mutex;
// Guarded by g_mutex. It outlives each test, so SetUp and the tests empty it before the input they
// want to observe.
std::vector<MSG> g_seen;

// Paints the whole client area in kFace, so a captured pixel tells whether painting reached it.
// The listed input and window messages are recorded with time and point left zero, then still go
// to DefWindowProc, which the close test relies on to destroy the window.
LRESULT TestProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT client;
        GetClientRect(hwnd, &client);
        HBRUSH brush = CreateSolidBrush(kFace);
        FillRect(dc, &client, brush);
        DeleteObject(brush);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_CLOSE:
    case WM_MOVE: {
        // The lock ends with this block, before DefWindowProc runs. A message sent from inside
        // that call can re-enter this procedure, and std::mutex must not be locked twice by one
        // thread.
        std::lock_guard<std::mutex> lock(g_mutex);
        g_seen.push_back(MSG{hwnd, message, wParam, lParam, 0, {}});
        break;
    }
    default:
        break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

std::vector<MSG> Seen() {
    // Returns a copy, so callers can walk the messages without holding the lock while more are
    // recorded.
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_seen;
}

void ClearSeen() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_seen.clear();
}

// Runs this thread's message loop until `done` holds (`rounds` of 5 ms at most).
bool PumpUntil(const std::function<bool()>& done, int rounds = 1000) {
    // The queue is drained before `done` is asked, so the condition sees the effect of everything
    // already posted. The default 1000 rounds sleep about 5 seconds in total, plus the time spent
    // in handlers; after that the result is false.
    for (int i = 0; i < rounds; ++i) {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
        if (done()) return true;
        usleep(5000);
    }
    return false;
}

bool SawMessage(UINT message, MSG* found = nullptr) {
    // Finds the earliest match. `found` is left untouched when there is none, which is why callers
    // pass a zeroed MSG.
    for (const MSG& m : Seen())
        if (m.message == message) {
            if (found) *found = m;
            return true;
        }
    return false;
}

class GtkWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(TestXServer().DisplayName().empty());
        m_backend = StartGtkDisplay();
        ASSERT_NE(m_backend, nullptr);
        ASSERT_EQ(GetDisplayBackend(), m_backend);
        ASSERT_TRUE(m_user.Ok());
        WNDCLASS wc{};
        wc.lpfnWndProc = TestProc;
        wc.lpszClassName = "GtkTestWindow";
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        // The result is not checked: the class name is the same for every test, and one process
        // may run several of them.
        RegisterClass(&wc);
        ClearSeen();
    }
    // The window goes first, while the backend is still there to take its native window down.
    // IsWindow covers the test in which WM_CLOSE has already destroyed it.
    void TearDown() override {
        if (m_hwnd && IsWindow(m_hwnd)) DestroyWindow(m_hwnd);
        StopGtkDisplay();
        EXPECT_EQ(GetDisplayBackend(), nullptr);
    }

    // A shown, painted window at (x, y) on the screen whose native window is mapped.
    unsigned long Open(const char* title, int x, int y, int width, int height, DWORD style = WS_OVERLAPPEDWINDOW) {
        m_hwnd = CreateWindowEx(0, "GtkTestWindow", title, style | WS_VISIBLE, x, y, width, height, nullptr,
                                nullptr, nullptr, nullptr);
        EXPECT_NE(m_hwnd, nullptr);
        // UpdateWindow paints at once rather than waiting for the message loop, and Flush lets the
        // backend catch up before the native id is asked for.
        UpdateWindow(m_hwnd);
        m_backend->Flush();
        unsigned long id = GetGtkNativeWindowId(m_hwnd);
        NativeGeometry g;
        // Geometry fails until the window is among the root's children, and viewable turns true
        // only once it is mapped. The thread keeps pumping meanwhile, so messages caused by the
        // mapping are handled. The Flush after it covers anything painted during the wait.
        PumpUntil([&] { return m_user.Geometry(id, &g) && g.viewable; });
        m_backend->Flush();
        return id;
    }

    DisplayBackend* m_backend = nullptr;
    HWND m_hwnd = nullptr;
    XUser m_user;
};

TEST_F(GtkWindowTest, WindowShowsNativelyWithItsTitleAndWhatItDrew) {
    unsigned long id = Open("测试窗口", 120, 80, 300, 200);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(m_user.Title(id), "\xE6\xB5\x8B\xE8\xAF\x95\xE7\xAA\x97\xE5\x8F\xA3");  // UTF-8 of the GBK title
    NativeGeometry g;
    ASSERT_TRUE(m_user.Geometry(id, &g));
    // The native window has exactly the size passed to CreateWindowEx, with no frame added or
    // taken off despite WS_OVERLAPPEDWINDOW. The pixels at (0, 0) and (299, 199) below confirm
    // that the client area fills it.
    EXPECT_EQ(g.x, 120);
    EXPECT_EQ(g.y, 80);
    EXPECT_EQ(g.width, 300);
    EXPECT_EQ(g.height, 200);

    cairo_surface_t* shot = CaptureGtkWindow(m_hwnd);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(PixelAt(shot, 0, 0), kFacePixel);
    EXPECT_EQ(PixelAt(shot, 150, 100), kFacePixel);
    EXPECT_EQ(PixelAt(shot, 299, 199), kFacePixel);
    cairo_surface_destroy(shot);

    // A retitle reaches the native window.
    SetWindowText(m_hwnd, "倒计时");
    m_backend->Flush();
    EXPECT_EQ(m_user.Title(id), "\xE5\x80\x92\xE8\xAE\xA1\xE6\x97\xB6");
}

TEST_F(GtkWindowTest, DrawingOutsidePaintShowsWhileTheThreadBlocks) {
    ASSERT_NE(Open("getdc", 100, 100, 200, 150), 0u);
    HDC dc = GetDC(m_hwnd);
    ASSERT_NE(dc, nullptr);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT r{10, 20, 60, 70};
    FillRect(dc, &r, red);
    DeleteObject(red);
    ReleaseDC(m_hwnd, dc);
    // No message loop runs from here on: the backend shows it from its own thread.
    m_backend->Flush();
    cairo_surface_t* shot = CaptureGtkWindow(m_hwnd);
    ASSERT_NE(shot, nullptr);
    // RECT excludes its right and bottom edges: with {10, 20, 60, 70} the last red pixel is (59,
    // 69), while columns 60 and 9 keep the colour painted by WM_PAINT.
    EXPECT_EQ(PixelAt(shot, 10, 20), 0xFF0000u);
    EXPECT_EQ(PixelAt(shot, 59, 69), 0xFF0000u);
    EXPECT_EQ(PixelAt(shot, 60, 69), kFacePixel);
    EXPECT_EQ(PixelAt(shot, 9, 20), kFacePixel);
    cairo_surface_destroy(shot);
    EXPECT_TRUE(SaveGtkWindowPng(m_hwnd, ArtefactPath("gtk_window_getdc.png")));
}

TEST_F(GtkWindowTest, InjectedClickArrivesAtTheClientPoint) {
    ASSERT_NE(Open("click", 200, 150, 300, 200), 0u);
    ClearSeen();
    // Screen point (230, 190). The client area starts at the window's corner (200, 150), so the
    // messages must carry (30, 40).
    m_user.Click(200 + 30, 150 + 40);
    // The release is the last event of a click, so once it has arrived the press must have been
    // recorded too.
    ASSERT_TRUE(PumpUntil([] { return SawMessage(WM_LBUTTONUP); }));
    MSG down{}, up{};
    ASSERT_TRUE(SawMessage(WM_LBUTTONDOWN, &down));
    ASSERT_TRUE(SawMessage(WM_LBUTTONUP, &up));
    EXPECT_EQ(down.hwnd, m_hwnd);
    EXPECT_EQ(GET_X_LPARAM(down.lParam), 30);
    EXPECT_EQ(GET_Y_LPARAM(down.lParam), 40);
    // The button flags describe the state after the event: MK_LBUTTON is set in the press and
    // already clear in the release.
    EXPECT_NE(down.wParam & MK_LBUTTON, 0u);
    EXPECT_EQ(GET_X_LPARAM(up.lParam), 30);
    EXPECT_EQ(GET_Y_LPARAM(up.lParam), 40);
    EXPECT_EQ(up.wParam & MK_LBUTTON, 0u);
    // Down before up.
    auto seen = Seen();
    auto firstDown = std::find_if(seen.begin(), seen.end(), [](const MSG& m) { return m.message == WM_LBUTTONDOWN; });
    auto firstUp = std::find_if(seen.begin(), seen.end(), [](const MSG& m) { return m.message == WM_LBUTTONUP; });
    EXPECT_LT(firstDown - seen.begin(), firstUp - seen.begin());
}

TEST_F(GtkWindowTest, InjectedKeysArriveAsKeyAndCharMessages) {
    unsigned long id = Open("keys", 100, 100, 200, 150);
    ASSERT_NE(id, 0u);
    // Two focuses are needed: the X input focus decides which native window gets the key events,
    // and SetFocus decides which HWND gets the messages. The pointer is also put inside the
    // window, which covers (100, 100) to (300, 250).
    m_user.Focus(id);
    m_user.MovePointer(150, 150);
    SetFocus(m_hwnd);
    ClearSeen();
    m_user.Tap("a");
    m_user.Key("Shift_L", true);
    m_user.Tap("b");
    m_user.Key("Shift_L", false);
    m_user.Tap("Return");
    m_user.Key("Control_L", true);
    m_user.Tap("c");  // a control code, typed by the window manager's translation
    m_user.Key("Control_L", false);
    auto chars = [] {
        std::string typed;
        for (const MSG& m : Seen())
            if (m.message == WM_CHAR) typed += static_cast<char>(m.wParam);
        return typed;
    };
    // Seven keys are tapped or held, but Shift and Control type nothing, so four characters are
    // the end of the input: 'a', 'B', carriage return and Ctrl+C, which is 'C' & 0x1F = 3.
    ASSERT_TRUE(PumpUntil([&] { return chars().size() >= 4; })) << chars();
    EXPECT_EQ(chars(), "aB\r\x03");
    std::vector<WPARAM> downs;
    for (const MSG& m : Seen())
        if (m.message == WM_KEYDOWN) downs.push_back(m.wParam);
    // wParam is a virtual key, not a character: both letters show as capitals whether or not Shift
    // is down.
    EXPECT_EQ(downs, (std::vector<WPARAM>{'A', VK_SHIFT, 'B', VK_RETURN, VK_CONTROL, 'C'}));
    // Each character comes after its key's WM_KEYDOWN.
    auto seen = Seen();
    for (size_t i = 0; i < seen.size(); ++i)
        if (seen[i].message == WM_CHAR && seen[i].wParam == 'a') {
            bool keyBefore = false;
            for (size_t j = 0; j < i; ++j) keyBefore |= seen[j].message == WM_KEYDOWN && seen[j].wParam == 'A';
            EXPECT_TRUE(keyBefore);
        }
}

TEST_F(GtkWindowTest, UserMoveAndCloseReachTheWindow) {
    unsigned long id = Open("move", 100, 100, 200, 150);
    ASSERT_NE(id, 0u);
    ClearSeen();
    m_user.MoveWindow(id, 321, 234);
    RECT rect{};
    // Only the left edge is polled. The others must follow from the unchanged 200 x 150 size: 321
    // + 200 = 521 and 234 + 150 = 384.
    ASSERT_TRUE(PumpUntil([&] {
        GetWindowRect(m_hwnd, &rect);
        return rect.left == 321;
    }));
    EXPECT_EQ(rect.top, 234);
    EXPECT_EQ(rect.right, 521);
    EXPECT_EQ(rect.bottom, 384);

    // Resized by the user: the window takes the new size and paints all of it.
    m_user.MoveResizeWindow(id, 300, 200, 260, 190);
    ASSERT_TRUE(PumpUntil([&] {
        GetWindowRect(m_hwnd, &rect);
        return rect.right - rect.left == 260 && rect.bottom - rect.top == 190;
    }));
    EXPECT_EQ(rect.left, 300);
    EXPECT_EQ(rect.top, 200);
    RECT client{};
    GetClientRect(m_hwnd, &client);
    EXPECT_EQ(client.right, 260);
    EXPECT_EQ(client.bottom, 190);
    // The condition never holds, so this just runs the message loop for 50 rounds, about 250 ms.
    PumpUntil([] { return false; }, 50);  // let it paint
    m_backend->Flush();
    cairo_surface_t* shot = CaptureGtkWindow(m_hwnd);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(cairo_image_surface_get_width(shot), 260);
    // Both points lie outside the old 200 x 150 area, (259, 189) being the new last pixel and
    // (230, 20) right of the old edge, so they have the face colour only if the grown part was
    // painted.
    EXPECT_EQ(PixelAt(shot, 259, 189), kFacePixel);
    EXPECT_EQ(PixelAt(shot, 230, 20), kFacePixel);
    cairo_surface_destroy(shot);

    m_user.RequestClose(id);
    ASSERT_TRUE(PumpUntil([&] { return !IsWindow(m_hwnd); }));  // DefWindowProc(WM_CLOSE) destroys it
    EXPECT_TRUE(SawMessage(WM_CLOSE));
    // IsWindow turning false covers only the window manager's side; the backend is flushed before
    // the X server is asked whether the native window is gone.
    m_backend->Flush();
    EXPECT_FALSE(m_user.Exists(id));
}

}  // namespace
