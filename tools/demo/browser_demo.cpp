// mavo_demo browser URL [--screenshot FILE.png]: a page in a real window, through the platform's HTML
// view (WebKitGTK). With --screenshot the window is saved once the page has loaded, and the demo ends.
#include "tools/demo/browser_demo.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/afx/html_view.h"
#include "platform/base/gbk.h"
#include "platform/display/gtk.h"
#include "platform/display/gtk_web_engine.h"

namespace {

class DemoView : public CHtmlView {
public:
    std::string screenshot;
    HWND frame = nullptr;

    void OnBeforeNavigate2(LPCSTR url, DWORD, LPCSTR, CByteArray&, LPCSTR, BOOL*) override {
        printf("navigate %s\n", url);
        fflush(stdout);
    }
    void OnTitleChange(LPCSTR text) override {
        printf("title %s\n", GbkToUtf8(text).c_str());  // the terminal's UTF-8
        fflush(stdout);
    }
    void OnDocumentComplete(LPCSTR url) override {
        printf("loaded %s\n", url);
        fflush(stdout);
        // The page draws a moment after it has loaded.
        if (!screenshot.empty()) SetTimer(1, 1000, nullptr);
    }

protected:
    void OnTimer(UINT_PTR id) {
        KillTimer(id);
        if (DisplayBackend* display = GetGtkDisplay()) display->Flush();
        if (SaveGtkWindowPng(frame, screenshot))
            printf("screenshot %s\n", screenshot.c_str());
        else
            fprintf(stderr, "mavo_demo: the screenshot could not be taken\n");
        fflush(stdout);
        ::DestroyWindow(frame);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(DemoView, CHtmlView)
ON_WM_TIMER()
END_MESSAGE_MAP()

class DemoFrame : public CWnd {
public:
    DemoView* view = nullptr;

protected:
    void OnSize(UINT type, int cx, int cy) {
        CWnd::OnSize(type, cx, cy);
        if (view && view->GetSafeHwnd()) view->MoveWindow(CRect(0, 0, cx, cy));
    }
    void OnDestroy() {
        CWnd::OnDestroy();
        PostQuitMessage(0);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(DemoFrame, CWnd)
ON_WM_SIZE()
ON_WM_DESTROY()
END_MESSAGE_MAP()

}  // namespace

int RunBrowserDemo(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: mavo_demo browser URL [--screenshot FILE.png]\n");
        return 2;
    }
    std::string url = argv[2], screenshot;
    for (int i = 3; i < argc; ++i) {
        if (strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) {
            screenshot = argv[++i];
        } else {
            fprintf(stderr, "usage: mavo_demo browser URL [--screenshot FILE.png]\n");
            return 2;
        }
    }
    if (!StartGtkDisplay()) {
        fprintf(stderr,
                "mavo_demo: no X display to show the page on (set DISPLAY, or run it under xvfb-run -a)\n");
        return 3;
    }
    InstallGtkWebEngine();
    // The browser views' own schemes never go out.
    for (const char* scheme : {"kvoold", "kvonew", "kvoapp"}) RegisterLocalUrlScheme(scheme);
    int code = 0;
    {
        DemoFrame frame;
        auto* view = new DemoView;  // a view deletes itself with its window
        view->screenshot = screenshot;
        frame.CreateEx(0, nullptr, "Tarvel browser", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 900, 640, nullptr,
                       nullptr);
        view->frame = frame.GetSafeHwnd();
        CRect client;
        frame.GetClientRect(&client);
        if (!view->Create(nullptr, "", WS_VISIBLE, client, &frame, 1)) {
            // A window that was made and failed in its creation deleted its view with it.
            fprintf(stderr, "mavo_demo: the browser view could not be made\n");
            code = 1;
            frame.DestroyWindow();
        } else {
            frame.view = view;
            view->Navigate2(url.c_str());
        }
        MSG msg;
        while (GetMessage(&msg, nullptr, 0, 0) > 0) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    UninstallGtkWebEngine();
    StopGtkDisplay();
    return code;
}
