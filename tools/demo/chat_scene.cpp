/*
 * Runs the chat pane against a made-up table and fills it with sample lines: a link, styled
 * speech, emoticons and a gain notice. SeatTable must come first, since it gives the app's roster
 * the session and players, and the pane's lines are fed in as raw message bodies. A timer then
 * opens the face picker, measures a few places for the caller and saves a picture of the window
 * with the picker over it. CharAt and FindChar turn a piece of text into a position for those
 * measurements. Without a screenshot path the picker is opened once and the window stays until it
 * is closed.
 */
#include "tools/demo/chat_scene.h"

#include <cairo.h>

#include <cstdio>
#include <vector>

#include "app/lobby_records.h"
#include "app/mavo_app.h"
#include "app/session_records.h"
#include "panes/chat_view.h"
#include "platform/base/path.h"
#include "platform/display/gtk.h"
#include "tools/demo/scene_support.h"

namespace {

constexpr int kPaneWidth = 300;
constexpr int kPaneHeight = 430;

// A seated table: the own user 102 on chair 2 of table 4, with three others and an onlooker.
void SeatTable(CMavoApp& app) {
    SESSION_ARGS args;
    args.userId = 102;
    args.tableNo = 4;
    // Chair and user must agree with the loop below, which gives chair n the id 100 + n: user 102
    // is the third name, on chair 2.
    args.chairNo = 2;
    app.GetRoster().SetSession(args);
    LOBBY_SNAPSHOT s;
    strcpy(s.room.areaName, "江南赛区");
    strcpy(s.room.roomName, "新手房一");
    s.table.tableNo = 4;
    const char* names[] = {"张三", "李四", "王五", "赵六"};
    for (int chair = 0; chair < 4; ++chair) {
        USER_RECORD user{};
        user.userId = 100 + chair;
        user.chair = chair;
        strcpy(user.userName, names[chair]);
        s.players.push_back(user);
    }
    // The snapshot is written to bytes and read back, so the roster is filled through its loader
    // and not field by field.
    std::vector<BYTE> bytes = WriteLobbySnapshot(s);
    app.GetRoster().LoadLobbySnapshot(bytes.data(), bytes.size());
}

// Builds a speech body: speaker id at byte 0, chair at byte 12, text from byte 48, everything else
// zero. The extra byte in the size is the text's terminating zero, as the memcpy leaves it out.
std::vector<BYTE> ChatBody(int speaker, int chair, const char* text) {
    std::vector<BYTE> body(48 + strlen(text) + 1, 0);
    memcpy(body.data(), &speaker, 4);
    memcpy(body.data() + 12, &chair, 4);
    memcpy(body.data() + 48, text, strlen(text));
    return body;
}

// Where a character of the display is, in the window's client coordinates.
POINT CharAt(CChatView& pane, HWND window, LONG cp) {
    POINT p{};
    // This is the rich edit form of the message: the point is passed in wParam and the character
    // index in lParam. The result is in the display's own client coordinates, hence the way
    // through the screen to those of window.
    pane.GetDisplay().SendMessage(EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&p), cp);
    ::ClientToScreen(pane.GetDisplay().GetSafeHwnd(), &p);
    ::ScreenToClient(window, &p);
    return p;
}

// Returns the index of needle as the display counts characters, or -1 when it is absent. The
// search itself works on bytes, so the byte offset has to be converted.
LONG FindChar(CChatView& pane, const char* needle) {
    CString text;
    pane.GetDisplay().GetWindowText(text);
    std::string all = static_cast<LPCSTR>(text);
    size_t at = all.find(needle);
    if (at == std::string::npos) return -1;
    // Characters before it: a GBK character is one, "\r\n" one.
    LONG n = 0;
    // For "a", "\r\n" and one GBK character before the needle, at is 5: i steps 0, 1, 3, skipping
    // the second byte of each pair, and n ends at 3.
    for (size_t i = 0; i < at; ++i, ++n) {
        if (static_cast<unsigned char>(all[i]) >= 0x81) ++i;
        else if (all[i] == '\r' && i + 1 < at && all[i + 1] == '\n') ++i;
    }
    return n;
}

// The window as the screen shows it with the popup over it: each is read back from the X server on
// its own, and the popup is drawn over the window where it stands.
bool SaveWithPopup(HWND window, HWND popup, const std::string& path) {
    if (DisplayBackend* display = GetGtkDisplay()) display->Flush();
    cairo_surface_t* shot = CaptureGtkWindow(window);
    if (!shot) {
        fprintf(stderr, "mavo_demo: the screenshot could not be taken\n");
        return false;
    }
    if (popup && ::IsWindowVisible(popup)) {
        // A popup that can't be captured is left out, and the window is still saved without it.
        if (cairo_surface_t* over = CaptureGtkWindow(popup)) {
            RECT at{};
            ::GetWindowRect(popup, &at);
            // The shot's origin is the window's client corner, while the popup's rectangle is in
            // screen coordinates. With the corner at (40, 60) and a popup at (60, 300) it is drawn
            // at (20, 240).
            POINT origin{0, 0};
            ::ClientToScreen(window, &origin);
            cairo_t* cr = cairo_create(shot);
            cairo_set_source_surface(cr, over, at.left - origin.x, at.top - origin.y);
            cairo_paint(cr);
            cairo_destroy(cr);
            cairo_surface_destroy(over);
        }
    }
    bool ok = cairo_surface_write_to_png(shot, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(shot);
    if (!ok) return false;
    printf("screenshot %s\n", path.c_str());
    fflush(stdout);
    return true;
}

}  // namespace

// shot may be null, and it is filled only when a screenshot path is given, because the timer does
// the measuring. Returns 0 on success, 3 without a display, and 1 when a window or the picture
// fails.
int RunChatScene(const std::string& screenshot, ChatSceneShot* shot) {
    if (!StartSceneDisplay()) return 3;
    int status = 0;
    {
        // Declared before the window so that it outlives it: locals are destroyed in reverse
        // order.
        CMavoApp app;
        SeatTable(app);
        CSceneWindow window;
        if (!window.CreateScene("聊天", 40, 40, kPaneWidth + 20, kPaneHeight + 40)) {
            StopSceneDisplay();
            return 1;
        }
        CRect client;
        window.GetClientRect(&client);
        // Not deleted here, as a view deletes itself with its window.
        auto* pane = new CChatView;
        if (!pane->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, client, &window, 1, nullptr)) {
            window.DestroyWindow();
            StopSceneDisplay();
            return 1;
        }
        pane->OnInitialUpdate();
        // The build's emoticons: the share folder beside the programs' folder.
        pane->SetFaceFolder((GetModuleFolder() + "../share/face/").c_str());
        // Sent, not posted, so the pane has handled it before the first line is added.
        pane->SendMessage(WM_TABLE_READY);
        pane->AddLinkLine("<c=255>【公告】<>今晚八点新手赛, 详情请看 <e=lu,c=16711680,l=https://tarvel.example.org/news>活动页面<>\r\n");
        std::vector<BYTE> say = ChatBody(100, 0, "大家好<z=3><z=14>");
        pane->OnPlayerSay(say.data(), say.size());
        say = ChatBody(103, 3, "<s=240,c=32768,e=b>来一局!<>");
        pane->OnPlayerSay(say.data(), say.size());
        // Four ints at the start, beginning with user 102 and chair 2, the own user; then the
        // total at byte 24 and the amount at byte 32. The rest stays zero.
        std::vector<BYTE> gain(44, 0);
        int values[] = {102, 2, 0, 0};
        memcpy(gain.data(), values, sizeof values);
        int total = 1200, amount = 200;
        memcpy(gain.data() + 24, &total, 4);
        memcpy(gain.data() + 32, &amount, 4);
        pane->OnGainNotice(gain.data(), gain.size());
        say = ChatBody(101, 1, "<c=8388736,e=i>斜体的紫色<>");
        pane->OnPlayerSay(say.data(), say.size());
        // Sends the pane the same command a real click on the face button would: id and BN_CLICKED
        // in wParam, the button's window in lParam.
        auto openPicker = [pane] {
            pane->SendMessage(WM_COMMAND, MAKEWPARAM(CGameChatView::kFaceButtonId, BN_CLICKED),
                              reinterpret_cast<LPARAM>(pane->GetFaceButton().GetSafeHwnd()));
        };
        CSceneTimer timer;
        int ticks = 0;
        bool done = false;
        if (!screenshot.empty()) {
            timer.Start(300, [&] {
                // The picker opens once the window is on the screen and active, as after a click.
                if (++ticks == 1 || !pane->GetFacePicker().IsWindowVisible()) {
                    // The first tick always opens the picker; later ones try again while it is
                    // hidden. Normally the shot comes at tick 2, about 600 ms in; at tick 10 it is
                    // taken even without the picker, so the scene can't hang.
                    if (ticks < 10) {
                        openPicker();
                        return true;
                    }
                }
                if (shot) {
                    LONG link = FindChar(*pane, "活动页面");
                    POINT a = CharAt(*pane, window.GetSafeHwnd(), link), b = CharAt(*pane, window.GetSafeHwnd(), link + 2);
                    // link + 2 is the third of the link's four characters, so the rectangle covers
                    // the first two, on one line and 14 pixels high.
                    shot->link = RECT{a.x, a.y, b.x, a.y + 14};
                    // Three characters on from the start of the greeting is where its first
                    // emoticon stands.
                    LONG face = FindChar(*pane, "大家好") + 3;
                    POINT f = CharAt(*pane, window.GetSafeHwnd(), face);
                    shot->emoticon = RECT{f.x, f.y, f.x + 20, f.y + 20};
                    CRect picker;
                    pane->GetFacePicker().GetWindowRect(&picker);
                    window.ScreenToClient(&picker);
                    shot->picker = picker;
                    CRect first;
                    // Without loaded faces there is no button 0 to measure.
                    if (pane->GetFacePicker().GetFaceCount() > 0) {
                        pane->GetFacePicker().GetButton(0).GetWindowRect(&first);
                        window.ScreenToClient(&first);
                    }
                    shot->pickerFirst = first;
                }
                if (!SaveWithPopup(window.GetSafeHwnd(), pane->GetFacePicker().GetSafeHwnd(), screenshot)) status = 1;
                done = true;
                return false;
            });
        }
        if (screenshot.empty()) openPicker();
        MSG msg;
        // done is tested first, so the loop doesn't wait for another message after the shot. The
        // window test ends it when the user closes the window, without needing a quit message.
        while (!done && ::IsWindow(window.GetSafeHwnd()) && GetMessage(&msg, nullptr, 0, 0)) {
            // The windows see each message before it is dispatched; one they have handled goes no
            // further.
            if (!CWnd::WalkPreTranslateTree(msg.hwnd, &msg)) {
                TranslateMessage(&msg);
                DispatchMessage(&msg);
            }
        }
        // The callback uses pane and window, so it has to stop before they are destroyed.
        timer.Stop();
        if (::IsWindow(window.GetSafeHwnd())) window.DestroyWindow();
    }
    StopSceneDisplay();
    return status;
}
