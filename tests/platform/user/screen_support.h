// Helpers of the screen-side tests: window classes with a chosen class style and brush whose windows
// hand every message to a per-window function, a message log, and a pump.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/user/user.h"

using ScreenHandler = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;

// A handler travels from Create to Proc through a per-thread slot, because the HWND does not exist
// yet when Create is called. WM_NCCREATE moves it into the shared map under the new handle, later
// messages look it up there, and WM_NCDESTROY removes it. One mutex guards both the map and class
// registration.
class ScreenWindows {
public:
    // The class "Screen<style>-<brush>" is registered on first use.
    static HWND Create(ScreenHandler handler, HWND parent, DWORD style, RECT rect, UINT classStyle = 0,
                       HBRUSH brush = nullptr, DWORD exStyle = 0, UINT_PTR id = 0) {
        // Style and brush belong to the window class, so each pair needs a class of its own: style
        // 8 with no brush becomes "Screen8-0".
        std::string name = "Screen" + std::to_string(classStyle) + "-" +
                           std::to_string(reinterpret_cast<UINT_PTR>(brush));
        {
            // Lookup and registration form one step, so two threads cannot both find the class
            // absent. The guard must end before CreateWindowEx, whose messages enter Proc on this
            // thread and take the same non-recursive mutex.
            std::lock_guard<std::mutex> guard(Lock());
            WNDCLASS wc{};
            if (!GetClassInfo(nullptr, name.c_str(), &wc)) {
                wc.style = classStyle;
                wc.lpfnWndProc = &ScreenWindows::Proc;
                wc.hbrBackground = brush;
                wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
                wc.lpszClassName = name.c_str();
                EXPECT_NE(RegisterClass(&wc), 0);
            }
        }
        Pending() = std::move(handler);
        // For a child window this parameter carries the control id; for others it would be a menu
        // handle, so `id` is ignored.
        HMENU menu = (style & WS_CHILD) ? reinterpret_cast<HMENU>(id) : nullptr;
        return CreateWindowEx(exStyle, name.c_str(), "", style, rect.left, rect.top, rect.right - rect.left,
                              rect.bottom - rect.top, parent, menu, nullptr, nullptr);
    }

private:
    static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        // The handler is copied out and called without the lock: it may create windows or send
        // messages, which re-enter Proc, or destroy its own window, which erases the map entry
        // while the call is running.
        ScreenHandler handler;
        {
            std::lock_guard<std::mutex> guard(Lock());
            if (message == WM_NCCREATE) Handlers()[hwnd] = std::move(Pending());
            auto it = Handlers().find(hwnd);
            // The copy is taken before the erase below, so WM_NCDESTROY still reaches the handler.
            if (it != Handlers().end()) handler = it->second;
            if (message == WM_NCDESTROY) Handlers().erase(hwnd);
        }
        if (handler) return handler(hwnd, message, wParam, lParam);
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    static std::mutex& Lock() {
        static auto* lock = new std::mutex;
        return *lock;
    }
    static std::map<HWND, ScreenHandler>& Handlers() {
        static auto* handlers = new std::map<HWND, ScreenHandler>;
        return *handlers;
    }
    static ScreenHandler& Pending() {
        // Thread-local, so windows being created on two threads at once cannot take each other's
        // handler.
        static thread_local ScreenHandler pending;
        return pending;
    }
};

// Handles every queued message of the calling thread (translating keys), then returns.
inline void Pump() {
    MSG msg;
    // The bound ends the loop even when messages never run out, as with a handler that leaves
    // WM_PAINT unvalidated.
    for (int i = 0; i < 10000 && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

// Records "name message" lines for the messages a handler is asked to note.
class MessageLog {
public:
    // A handler that notes `messages` under `name` (with wParam when `withW`) and then calls `next`
    // (DefWindowProc when none).
    ScreenHandler Noting(const std::string& name, std::vector<UINT> messages, ScreenHandler next = nullptr) {
        // The handler keeps a pointer to this log, so the log must outlive every window using it.
        return [this, name, messages, next](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
            // The line is added before `next` runs, so messages sent from inside `next` are listed
            // after the one that caused them.
            for (UINT watched : messages)
                if (watched == m) lines.push_back(name + " " + Name(m));
            return next ? next(h, m, w, l) : DefWindowProc(h, m, w, l);
        };
    }
    static std::string Name(UINT m) {
        static const std::map<UINT, std::string> names = {
            {WM_PAINT, "paint"},           {WM_ERASEBKGND, "erase"},       {WM_SETFOCUS, "setfocus"},
            {WM_KILLFOCUS, "killfocus"},   {WM_ACTIVATE, "activate"},      {WM_MOUSEMOVE, "move"},
            {WM_LBUTTONDOWN, "ldown"},     {WM_LBUTTONUP, "lup"},          {WM_LBUTTONDBLCLK, "ldbl"},
            {WM_RBUTTONDOWN, "rdown"},     {WM_RBUTTONUP, "rup"},          {WM_RBUTTONDBLCLK, "rdbl"},
            {WM_MOUSELEAVE, "leave"},      {WM_CAPTURECHANGED, "capturechanged"},
            {WM_SETCURSOR, "setcursor"},   {WM_MOUSEWHEEL, "wheel"},       {WM_KEYDOWN, "keydown"},
            {WM_KEYUP, "keyup"},           {WM_CHAR, "char"},              {WM_SIZE, "size"},
            {WM_MOVE, "move"},             {WM_WINDOWPOSCHANGED, "poschanged"}, {WM_SHOWWINDOW, "show"},
            {WM_MOUSEACTIVATE, "mouseactivate"}, {WM_NCLBUTTONDOWN, "ncldown"}, {WM_SYSCOMMAND, "syscommand"},
            {WM_CLOSE, "close"},           {WM_ENABLE, "enable"},
        };
        auto it = names.find(m);
        // A message without a name is logged as its decimal number, so WM_USER gives "1024".
        return it == names.end() ? std::to_string(m) : it->second;
    }
    std::vector<std::string> lines;
};
