/*
 * Starts and stops the display, gives scenes a plain window, and runs their timed steps and
 * screenshots. A timer callback receives only an id, so a map from id to CSceneTimer leads Tick
 * back to the object whose step it has to run.
 */
#include "tools/demo/scene_support.h"

#include <cstdio>
#include <map>

#include "platform/display/gtk.h"

namespace {

std::map<UINT_PTR, CSceneTimer*>& Timers() {
    static std::map<UINT_PTR, CSceneTimer*> timers;
    return timers;
}

}  // namespace

bool StartSceneDisplay() {
    if (StartGtkDisplay()) return true;
    fprintf(stderr, "mavo_demo: no X display to show the scene on (set DISPLAY, or run it under xvfb-run -a)\n");
    return false;
}

void StopSceneDisplay() {
    StopGtkDisplay();
}

BEGIN_MESSAGE_MAP(CSceneWindow, CWnd)
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

BOOL CSceneWindow::CreateScene(LPCSTR title, int x, int y, int width, int height) {
    // No background brush is registered, so the erasing is left to OnEraseBkgnd.
    LPCSTR cls = AfxRegisterWndClass(0, LoadCursor(nullptr, IDC_ARROW), nullptr, nullptr);
    if (!CreateEx(0, cls, title, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, x, y, width, height, nullptr, nullptr))
        return FALSE;
    ShowWindow(SW_SHOW);
    UpdateWindow();
    return TRUE;
}

BOOL CSceneWindow::OnEraseBkgnd(CDC* dc) {
    CRect client;
    GetClientRect(&client);
    ::FillRect(dc->m_hDC, &client, GetSysColorBrush(COLOR_3DFACE));
    return TRUE;
}

void CSceneTimer::Start(UINT periodMs, std::function<bool()> step) {
    // Starting again replaces the running timer instead of leaving its id in the map.
    Stop();
    m_step = std::move(step);
    m_id = ::SetTimer(nullptr, 0, periodMs, Tick);
    Timers()[m_id] = this;
}

void CSceneTimer::Stop() {
    // A second call does nothing, so scenes can call Stop after the step has already ended the
    // timer. They must call it before the timer or the variables its step captures go out of
    // scope, as the map holds a plain pointer.
    if (!m_id) return;
    ::KillTimer(nullptr, m_id);
    Timers().erase(m_id);
    m_id = 0;
}

void CSceneTimer::Tick(HWND, UINT, UINT_PTR id, DWORD) {
    auto it = Timers().find(id);
    if (it == Timers().end()) return;
    CSceneTimer* timer = it->second;
    // The timer is used again after the step returns, so a step must not destroy it, nor call
    // Start on it, which would replace the function while it runs.
    if (!timer->m_step()) timer->Stop();
}

bool SaveSceneShot(HWND window, const std::string& path) {
    if (DisplayBackend* display = GetGtkDisplay()) display->Flush();
    if (!SaveGtkWindowPng(window, path)) {
        fprintf(stderr, "mavo_demo: the screenshot could not be taken\n");
        return false;
    }
    printf("screenshot %s\n", path.c_str());
    fflush(stdout);
    return true;
}
