/*
 * Fills an app with a made-up table, puts a player list in a plain owner window and drives it from
 * a timer while an ordinary message loop runs. One scene asks for the row menu and pictures the
 * list and menu together; the other opens a request popup and waits until it is tall enough. In
 * both, the timer's step sets `done` to end the loop. The app and its windows live in an inner
 * block, so they are gone before the display stops.
 */
#include "tools/demo/players_scene.h"

#include <cairo.h>

#include <cstdio>
#include <cstring>

#include "app/mavo_app.h"
#include "controls/slide_popup_dlg.h"
#include "panes/player_view.h"
#include "platform/display/gtk.h"
#include "tools/demo/scene_support.h"

namespace {

// The list with what it opens seen from outside: the row menu's handle.
class CScenePlayerView : public CPlayerView {
public:
    HMENU popup = nullptr;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // WM_INITMENUPOPUP carries the menu's handle in wParam and comes before the menu is shown,
        // so a handle here does not yet mean a visible menu.
        if (message == WM_INITMENUPOPUP) popup = reinterpret_cast<HMENU>(wParam);
        return CPlayerView::WindowProc(message, wParam, lParam);
    }
};

// Clears the whole field first, so no bytes of an earlier name remain behind the new one. A name
// longer than 31 bytes is cut to leave room for the final zero.
void SetName(char (&field)[32], const char* name) {
    memset(field, 0, sizeof field);
    snprintf(field, sizeof field, "%s", name);
}

// A table of four with two onlookers, the own user 102 on chair 2.
void FillTable(CMavoApp& app) {
    SESSION_ARGS args;
    args.userId = 102;
    args.tableNo = 4;
    args.chairNo = 2;
    app.GetRoster().SetSession(args);
    const char* const names[] = {"张三", "李四", "王五", "赵六"};
    const char* const titles[] = {"新手", "高手", "大师", "新手"};
    for (int chair = 0; chair < 4; ++chair) {
        USER_RECORD* user = app.GetRoster().GetChairRecord(chair);
        // The ids run from 100 to 103, so chair 2 gets 102, the id of the session above. That
        // player's score is 120 + 35 * 2 = 190 and the silver 3500 + 1200 * 2 = 5900.
        user->userId = 100 + chair;
        user->chair = chair;
        SetName(user->userName, names[chair]);
        snprintf(user->levelTitle, sizeof user->levelTitle, "%s", titles[chair]);
        user->score = 120 + 35 * chair;
        user->silver = 3500 + 1200 * chair;
    }
    const char* const lookers[] = {"看客甲", "看客乙"};
    for (int i = 0; i < 2; ++i) {
        USER_RECORD* user = app.GetRoster().GetOnlookerRecord(i);
        user->userId = 500 + i;
        // Onlooker 500 is put at chair 2, the own user's, and onlooker 501 at chair 1.
        user->chair = 2 - i;
        user->onlooker = 1;
        SetName(user->userName, lookers[i]);
    }
    app.GetRoundState().SetStatus(1);
    app.GetRoundState().Snapshot().hand[0] = 12;
}

// What the scene leaves in the thread's queue goes with it (a quit message among it).
void DrainQueue() {
    MSG msg;
    // The limit keeps the loop finite even if handlers go on posting messages. WM_QUIT is removed
    // without being dispatched; left in the queue, it would end the message loop of the next scene
    // on this thread at once.
    for (int i = 0; i < 10000 && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++i)
        if (msg.message != WM_QUIT) DispatchMessage(&msg);
}

bool SavePng(cairo_surface_t* surface, const std::string& path) {
    bool ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    if (ok) printf("screenshot %s\n", path.c_str());
    fflush(stdout);
    return ok;
}

// Two windows' pictures in one, each at its place on the screen.
bool SaveTwoWindows(HWND first, HWND second, const std::string& path) {
    // Pending drawing has to reach the display before the windows are read back.
    if (DisplayBackend* display = GetGtkDisplay()) display->Flush();
    std::string a = path + ".a.png", b = path + ".b.png";
    if (!SaveGtkWindowPng(first, a) || !SaveGtkWindowPng(second, b)) return false;
    RECT ra{}, rb{};
    GetWindowRect(first, &ra);
    GetWindowRect(second, &rb);
    // The smallest rectangle that holds both windows. With the list at (60, 60)-(500, 360) and the
    // menu at (120, 200)-(560, 420) the picture is 500 by 360, and the menu is drawn at (60, 140)
    // in it.
    RECT all{std::min(ra.left, rb.left), std::min(ra.top, rb.top), std::max(ra.right, rb.right),
             std::max(ra.bottom, rb.bottom)};
    cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_RGB24, all.right - all.left, all.bottom - all.top);
    cairo_t* cr = cairo_create(out);
    // White fills the corners that neither window covers.
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    // The second window is painted last, so the menu covers the list where they overlap. Each
    // temporary file is removed once it has been drawn.
    for (auto [file, r] : {std::pair<std::string, RECT>{a, ra}, {b, rb}}) {
        cairo_surface_t* picture = cairo_image_surface_create_from_png(file.c_str());
        cairo_set_source_surface(cr, picture, r.left - all.left, r.top - all.top);
        cairo_paint(cr);
        cairo_surface_destroy(picture);
        remove(file.c_str());
    }
    cairo_destroy(cr);
    bool ok = SavePng(out, path);
    cairo_surface_destroy(out);
    return ok;
}

}  // namespace

int RunPlayersScene(const std::string& screenshot, PlayersSceneShot* shot) {
    if (!StartSceneDisplay()) return 3;
    int status = 1;
    {
        CMavoApp app;
        FillTable(app);
        CSceneWindow owner;
        owner.CreateScene("Tarvel - player list", 60, 60, 440, 300);
        app.m_pMainWnd = &owner;
        auto* view = new CScenePlayerView;
        CRect client;
        owner.GetClientRect(&client);
        if (view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, client, &owner, AFX_IDW_PANE_FIRST, nullptr)) {
            // The owner is a plain window rather than a frame, so the view's first update is
            // called by hand.
            view->OnInitialUpdate();
            view->SendMessage(WM_TABLE_READY);
            CSceneTimer timer;
            int ticks = 0;
            bool taken = false;
            bool asked = false;
            bool done = false;
            timer.Start(50, [&] {
                ++ticks;
                // The first four ticks, 200 ms, let the list settle; `asked` makes the click
                // happen once.
                if (!asked && ticks > 4) {
                    // A right click on the first onlooker's row.
                    asked = true;
                    int row = view->FindRow(500);
                    CRect item;
                    view->GetList().GetItemRect(row, &item, LVIR_BOUNDS);
                    // The item's rectangle is in the list's client coordinates, while
                    // WM_CONTEXTMENU carries screen coordinates, hence the conversion.
                    CPoint at(item.left + 60, item.CenterPoint().y);
                    view->GetList().ClientToScreen(&at);
                    // Posted rather than sent: the message is handled after this step has
                    // returned, so a menu it opens does not run inside the step.
                    view->PostMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(view->GetList().GetSafeHwnd()),
                                      MAKELPARAM(at.x, at.y));
                    return true;
                }
                RECT item{};
                // Until the menu has a handle, a rectangle and a native window, the step tries
                // again, up to tick 200, about ten seconds.
                if (!view->popup || !GetMenuItemRect(nullptr, view->popup, 0, &item)) return ticks < 200;
                HWND menu = WindowFromPoint(POINT{item.left + 2, item.top + 2});
                if (!menu || !GetGtkNativeWindowId(menu)) return ticks < 200;
                if (ticks < 16) return true;  // let the menu reach the screen
                if (shot) {
                    GetWindowRect(owner.m_hWnd, &shot->list);
                    GetWindowRect(menu, &shot->menu);
                }
                // Without a path `taken` is true as well, so a run that only wants the rectangles
                // in `shot` also gives 0.
                taken = screenshot.empty() || SaveTwoWindows(owner.m_hWnd, menu, screenshot);
                // The menu runs its own message loop, which has to end before the loop below can
                // see `done`.
                EndMenu();
                done = true;
                return false;
            });
            MSG msg;
            while (!done && ::IsWindow(owner.m_hWnd) && GetMessage(&msg, nullptr, 0, 0)) {
                TranslateMessage(&msg);
                DispatchMessage(&msg);
            }
            timer.Stop();
            status = taken ? 0 : 1;
        }
        // The owner is a local object, so the app must not keep a pointer to it past this point.
        app.m_pMainWnd = nullptr;
        if (::IsWindow(owner.m_hWnd)) owner.DestroyWindow();
        // Runs while the app still exists, since the messages left over may reach handlers that
        // use it.
        DrainQueue();
    }
    StopSceneDisplay();
    return status;
}

int RunAskPopupScene(bool quit, const std::string& screenshot, RECT* popupRect, bool midRise) {
    if (!StartSceneDisplay()) return 3;
    CSlidePopupDlg::ResetStatics();
    int status = 1;
    {
        CMavoApp app;
        FillTable(app);
        CSceneWindow owner;
        owner.CreateScene(quit ? "Tarvel - quit request" : "Tarvel - see cards", 60, 60, 480, 320);
        app.m_pMainWnd = &owner;
        auto* view = new CScenePlayerView;
        CRect client;
        owner.GetClientRect(&client);
        if (view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, client, &owner, AFX_IDW_PANE_FIRST, nullptr)) {
            view->OnInitialUpdate();
            view->SendMessage(WM_TABLE_READY);
            // User 101 sits on chair 1 and user 500 is the first onlooker; both come from
            // FillTable.
            if (quit)
                view->ShowQuitAskPopup(101, "家里有事，先走一步，抱歉！");
            else
                view->ShowWatchAskPopup(500);
            CSceneTimer timer;
            bool taken = false;
            int ticks = 0;
            bool done = false;
            // The popup's height in pixels when it is fully out. With `midRise` the step waits for
            // two thirds of it: 70 for the quit popup and 53, rounded down, for the other.
            const int fullHeight = quit ? 105 : 80;
            timer.Start(20, [&] {
                ++ticks;
                HWND popup = nullptr;
                ::EnumWindows(
                    [](HWND w, LPARAM found) -> BOOL {
                        // A popup is known by a child control with one of these two ids.
                        // EnumWindows takes a plain function, so the lambda captures nothing and
                        // hands the window back through its LPARAM. The search goes on after a
                        // match, so the last one found is kept.
                        if (::GetDlgItem(w, 1099) || ::GetDlgItem(w, 1017)) *reinterpret_cast<HWND*>(found) = w;
                        return TRUE;
                    },
                    reinterpret_cast<LPARAM>(&popup));
                RECT r{};
                if (!popup || !GetWindowRect(popup, &r)) return ticks < 500;
                // The window grows as it rises, so its current height tells how far it has come.
                // At 20 ms a tick, 500 ticks allow about ten seconds.
                if (r.bottom - r.top < (midRise ? fullHeight * 2 / 3 : fullHeight)) return ticks < 500;
                if (popupRect) *popupRect = r;
                taken = screenshot.empty() || SaveSceneShot(popup, screenshot);
                done = true;
                return false;
            });
            MSG msg;
            while (!done && ::IsWindow(owner.m_hWnd) && GetMessage(&msg, nullptr, 0, 0)) {
                TranslateMessage(&msg);
                DispatchMessage(&msg);
            }
            timer.Stop();
            status = taken ? 0 : 1;
        }
        app.m_pMainWnd = nullptr;
        if (::IsWindow(owner.m_hWnd)) owner.DestroyWindow();
        // The popups go with the scene.
        ::EnumWindows(
            [](HWND w, LPARAM) -> BOOL {
                // These are top-level windows, found by the same ids as above. DestroyWindow does
                // not reach windows of other threads.
                if (::GetDlgItem(w, 1099) || ::GetDlgItem(w, 1017)) ::DestroyWindow(w);
                return TRUE;
            },
            0);
        DrainQueue();
    }
    CSlidePopupDlg::ResetStatics();
    StopSceneDisplay();
    return status;
}
