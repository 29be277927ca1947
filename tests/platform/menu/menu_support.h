// Helpers of the popup menu tests: a menu tracked on a platform thread of its own with an owner window
// that records what it is told, driven from the test's thread through the headless display.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/clock.h"
#include "platform/display/headless.h"
#include "platform/user/menu.h"
#include "tests/platform/user/user_test_support.h"

// What the owner window was told, as texts: "enter", "exit", "init:NAME", "select:ID", "measure:ID:DATA",
// "draw:ID:STATE:DATA", "command:ID", "press" (a button press that reached the owner), "armed" and
// "timer:ID".
class MenuRecorder {
public:
    void Name(HMENU menu, const std::string& name) {
        std::lock_guard<std::mutex> guard(m_lock);
        m_names[menu] = name;
    }
    void Add(const std::string& event) {
        std::lock_guard<std::mutex> guard(m_lock);
        m_events.push_back(event);
    }
    std::vector<std::string> Events() {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_events;
    }
    bool Has(const std::string& event) {
        std::lock_guard<std::mutex> guard(m_lock);
        for (const auto& e : m_events)
            if (e == event) return true;
        return false;
    }
    int CountPrefix(const std::string& prefix) {
        std::lock_guard<std::mutex> guard(m_lock);
        int n = 0;
        for (const auto& e : m_events)
            if (e.rfind(prefix, 0) == 0) ++n;
        return n;
    }
    std::string NameOf(HMENU menu) {
        std::lock_guard<std::mutex> guard(m_lock);
        auto it = m_names.find(menu);
        return it == m_names.end() ? "?" : it->second;
    }
    bool WaitFor(const std::string& event, int ms = 5000) {
        return WaitUntil([&] { return Has(event); }, ms);
    }

    // Owner-drawn items are measured this size and filled with these colours.
    static constexpr int kOwnerWidth = 80;
    static constexpr int kOwnerHeight = 22;
    static constexpr COLORREF kOwnerHot = RGB(200, 0, 0);
    static constexpr COLORREF kOwnerCold = RGB(0, 160, 0);
    // Posted to the owner: it sets timer 5 to 100 ms.
    static constexpr UINT kArmTimer = WM_APP + 1;
    // Posted to the owner: it calls EndMenu.
    static constexpr UINT kEndMenu = WM_APP + 2;

    LRESULT Handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        switch (message) {
            case WM_ENTERMENULOOP:
                Add("enter");
                return 0;
            case WM_EXITMENULOOP:
                Add("exit");
                return 0;
            case WM_INITMENUPOPUP:
                Add("init:" + NameOf(reinterpret_cast<HMENU>(wParam)));
                return 0;
            case WM_MENUSELECT:
                if (HIWORD(wParam) != 0xFFFF) Add("select:" + std::to_string(LOWORD(wParam)));
                return 0;
            case WM_MEASUREITEM: {
                auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
                Add("measure:" + std::to_string(m->itemID) + ":" + std::to_string(m->itemData));
                m->itemWidth = kOwnerWidth;
                m->itemHeight = kOwnerHeight;
                return TRUE;
            }
            case WM_DRAWITEM: {
                auto* d = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
                if (d->CtlType != ODT_MENU) return FALSE;
                Add("draw:" + std::to_string(d->itemID) + ":" + std::to_string(d->itemState) + ":" +
                    std::to_string(d->itemData));
                HBRUSH brush = CreateSolidBrush((d->itemState & ODS_SELECTED) ? kOwnerHot : kOwnerCold);
                FillRect(d->hDC, &d->rcItem, brush);
                DeleteObject(brush);
                return TRUE;
            }
            case WM_COMMAND:
                Add("command:" + std::to_string(LOWORD(wParam)));
                return 0;
            case WM_LBUTTONDOWN:
            case WM_RBUTTONDOWN:
                Add("press");
                return 0;
            case kEndMenu:
                Add(EndMenu() ? "ended" : "not ended");
                return 0;
            case kArmTimer:
                SetTimer(hwnd, 5, 100, nullptr);
                Add("armed");
                return 0;
            case WM_TIMER:
                KillTimer(hwnd, wParam);
                Add("timer:" + std::to_string(wParam));
                return 0;
            default:
                return DefWindowProc(hwnd, message, wParam, lParam);
        }
    }

private:
    std::mutex m_lock;
    std::vector<std::string> m_events;
    std::map<HMENU, std::string> m_names;
};

// Tracks `menu` at `at` on a thread of its own; the owner sits at the screen's top-left, 400 x 300.
class MenuSession {
public:
    MenuSession(HMENU menu, UINT flags, POINT at, MenuRecorder& recorder, const TPMPARAMS* params = nullptr)
        : m_recorder(recorder),
          m_params(params ? *params : TPMPARAMS{}),
          m_hasParams(params != nullptr),
          m_thread([this, menu, flags, at] {
              HWND owner = TestWindows::Get().Create(
                  [this](HWND h, UINT m, WPARAM w, LPARAM l) { return m_recorder.Handle(h, m, w, l); });
              SetWindowPos(owner, nullptr, 0, 0, 400, 300, SWP_NOZORDER | SWP_NOACTIVATE);
              ShowWindow(owner, SW_SHOW);
              m_owner = owner;
              m_result = m_hasParams ? TrackPopupMenuEx(menu, flags, at.x, at.y, owner, &m_params)
                                     : TrackPopupMenu(menu, flags, at.x, at.y, 0, owner, nullptr);
              MSG msg;
              m_quitAfter = PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE) != FALSE;
              // What the menu posted on its way out.
              while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
              m_done = true;
              DestroyWindow(owner);
          }) {}

    ~MenuSession() { m_thread.Join(); }

    // Waits until the menu shows as a popup.
    // Until the popup is on the screen: its items are placed a moment before it is shown.
    bool WaitOpen(HMENU menu) {
        RECT r{};
        return WaitUntil([&] {
            if (!GetMenuItemRect(nullptr, menu, 0, &r)) return false;
            HWND at = WindowFromPoint(Centre(menu, 0));
            char name[32] = {};
            return at && IsWindowVisible(at) && GetClassName(at, name, sizeof name) > 0 && strcmp(name, WC_MENU) == 0;
        });
    }
    bool WaitClosed(HMENU menu) {
        RECT r{};
        return WaitUntil([&] { return GetMenuItemRect(nullptr, menu, 0, &r) == FALSE; });
    }
    bool WaitDone() { return WaitUntil([&] { return m_done.load(); }); }
    BOOL Result() const { return m_result; }
    // A WM_QUIT was waiting in the thread's queue when the menu returned.
    bool QuitAfter() const { return m_quitAfter; }
    HWND Owner() const { return m_owner; }

    // The item's centre on the screen.
    POINT Centre(HMENU menu, int position) {
        RECT r{};
        EXPECT_TRUE(GetMenuItemRect(nullptr, menu, static_cast<UINT>(position), &r)) << position;
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // The popup window showing the menu.
    HWND Window(HMENU menu) { return WindowFromPoint(Centre(menu, 0)); }

    // Input at screen points: the owner is at (0, 0), and the menu holds the capture.
    void MoveTo(POINT p) { DisplayMouseEvent(m_owner, WM_MOUSEMOVE, p, 0); }
    void Press(POINT p, UINT down = WM_LBUTTONDOWN) {
        DisplayMouseEvent(m_owner, WM_MOUSEMOVE, p, 0);
        DisplayMouseEvent(m_owner, down, p, down == WM_LBUTTONDOWN ? MK_LBUTTON : MK_RBUTTON);
        DisplayMouseEvent(m_owner, down + 1, p, 0);
    }
    void Key(UINT vk) {
        DisplayKeyEvent(m_owner, WM_KEYDOWN, vk, 1);
        DisplayKeyEvent(m_owner, WM_KEYUP, vk, 1 | KF_REPEAT_BIT | KF_UP_BIT);
    }

private:
    MenuRecorder& m_recorder;
    TPMPARAMS m_params;
    bool m_hasParams;
    std::atomic<HWND> m_owner{nullptr};
    std::atomic<BOOL> m_result{-1};
    std::atomic<bool> m_done{false};
    std::atomic<bool> m_quitAfter{false};
    TestThread m_thread;
};

// A headless display and a manual clock for each test.
class MenuTest : public ::testing::Test {
protected:
    void SetUp() override { m_previous = SetClock(&clock); }
    void TearDown() override { SetClock(m_previous); }

    ScopedHeadlessDisplay display;
    ManualClock clock{1000};

private:
    IClock* m_previous = nullptr;
};
