// What the demo scenes share: the real display, a plain owner window, and the screenshot taken from a
// timer of the scene's own thread.
#pragma once

#include <functional>
#include <string>

#include "platform/afx/afx.h"

// Starts the GTK display; false (with a message) when there is no X display.
bool StartSceneDisplay();
void StopSceneDisplay();

// A top-level window in the button-face colour, for scenes to put things on or in front of.
class CSceneWindow : public CWnd {
public:
    BOOL CreateScene(LPCSTR title, int x, int y, int width, int height);

protected:
    BOOL OnEraseBkgnd(CDC* dc);
    DECLARE_MESSAGE_MAP()
};

// Runs `step` every `periodMs` on this thread's timers (also under modal loops) until it returns
// false; `Stop` kills it.
class CSceneTimer {
public:
    void Start(UINT periodMs, std::function<bool()> step);
    void Stop();

private:
    static void Tick(HWND, UINT, UINT_PTR id, DWORD);
    UINT_PTR m_id = 0;
    std::function<bool()> m_step;
};

// Writes what the window shows on the screen as a PNG; prints "screenshot FILE".
bool SaveSceneShot(HWND window, const std::string& path);
