// The clipboard through the real backend: what the program puts there is what another X client reads
// as UTF-8, and another client's text reaches the program as GBK.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>

#include "platform/user/clipboard.h"
#include "platform/user/controls.h"
#include "platform/user/richedit.h"
#include "platform/user/scrollbar.h"
#include "tests/platform/gtk/fixture.h"

// Last: Xlib's macros would break the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

// Another program on the same X server.
class OtherClient {
public:
    // Opens a connection of its own, so the server treats it as a separate client. The window is
    // never mapped; it only owns the selection and receives the answers. If the connection fails,
    // the other members stay zero and Ok() tells.
    OtherClient() : m_display(XOpenDisplay(nullptr)) {
        if (!m_display) return;
        m_window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 1, 1, 0, 0, 0);
        m_clipboard = XInternAtom(m_display, "CLIPBOARD", False);
        m_utf8 = XInternAtom(m_display, "UTF8_STRING", False);
        m_targets = XInternAtom(m_display, "TARGETS", False);
        m_property = XInternAtom(m_display, "OTHER_CLIENT_SELECTION", False);
    }
    // The serving thread uses the connection, so it has to end before the display is closed.
    ~OtherClient() {
        StopServing();
        if (m_display) XCloseDisplay(m_display);
    }
    bool Ok() const { return m_display != nullptr; }

    // Reads the clipboard as UTF-8, asking again while nobody owns it yet (five seconds at most).
    bool Read(std::string* utf8) {
        for (int attempt = 0; attempt < 100; ++attempt) {
            if (ReadOnce(utf8)) return true;
            usleep(50000);
        }
        return false;
    }
    // One round of the X selection protocol: the owner is asked to write its text into m_property
    // on m_window, and a SelectionNotify event says when that is done. Waits about a second (200
    // times 5 ms) and returns false on a refusal or on silence.
    bool ReadOnce(std::string* utf8) {
        XConvertSelection(m_display, m_clipboard, m_utf8, m_property, m_window, CurrentTime);
        XFlush(m_display);
        for (int i = 0; i < 200; ++i) {
            while (XPending(m_display)) {
                XEvent event;
                XNextEvent(m_display, &event);
                if (event.type != SelectionNotify) continue;
                // None means that nobody owns the clipboard or that the owner cannot give UTF-8.
                // Read() takes it as a reason to ask again.
                if (event.xselection.property == None) return false;
                Atom type;
                int format;
                unsigned long count, after;
                unsigned char* data = nullptr;
                // The length is counted in units of four bytes, so 1 << 20 allows 4 MiB. True
                // deletes the property once it is read to the end, which leaves it clear for the
                // next request.
                XGetWindowProperty(m_display, m_window, m_property, 0, 1 << 20, True, AnyPropertyType, &type, &format,
                                   &count, &after, &data);
                *utf8 = data ? std::string(reinterpret_cast<char*>(data), count) : std::string();
                if (data) XFree(data);
                return true;
            }
            usleep(5000);
        }
        return false;
    }

    // Takes the clipboard with a text and answers requests for it on a thread of its own.
    void Own(const std::string& utf8) {
        // Set before the thread starts, because Serve() reads it without a lock.
        m_text = utf8;
        XSetSelectionOwner(m_display, m_clipboard, m_window, CurrentTime);
        // From here on the connection belongs to the serving thread. Call StopServing() before
        // using it from the test's thread again.
        XFlush(m_display);
        m_serving = true;
        m_server = std::thread([this] { Serve(); });
    }
    // May be called when nothing is being served and more than once: TearDown calls it and the
    // destructor calls it again, and a thread already joined is no longer joinable.
    void StopServing() {
        m_serving = false;
        if (m_server.joinable()) m_server.join();
    }

private:
    void Serve() {
        while (m_serving) {
            // XNextEvent would block with no event there, and the thread would not notice that
            // m_serving was cleared. Polling lets StopServing() join within a few milliseconds.
            if (!XPending(m_display)) {
                usleep(2000);
                continue;
            }
            XEvent event;
            XNextEvent(m_display, &event);
            if (event.type != SelectionRequest) continue;
            XSelectionRequestEvent& request = event.xselectionrequest;
            XSelectionEvent reply{};
            reply.type = SelectionNotify;
            reply.display = request.display;
            reply.requestor = request.requestor;
            reply.selection = request.selection;
            reply.target = request.target;
            reply.time = request.time;
            // Old clients may leave the property unset; the convention is then to use the target's
            // name as the property.
            reply.property = request.property ? request.property : request.target;
            // A requestor may first ask which formats there are. The answer is a list of atoms,
            // here TARGETS itself and UTF8_STRING.
            if (request.target == m_targets) {
                Atom offered[] = {m_targets, m_utf8};
                // Xlib takes data of format 32 as an array of long, whatever the size of a long.
                // Atom is such a type, so the array can be passed as it is, with 2 as the number
                // of items and not of bytes.
                XChangeProperty(m_display, request.requestor, reply.property, XA_ATOM, 32, PropModeReplace,
                                reinterpret_cast<unsigned char*>(offered), 2);
            } else if (request.target == m_utf8) {
                XChangeProperty(m_display, request.requestor, reply.property, m_utf8, 8, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(m_text.data()), static_cast<int>(m_text.size()));
            } else {
                // Tells the requestor that this format is not to be had, so that it does not wait
                // for an answer.
                reply.property = None;
            }
            // Sent only after the property is written, since the requestor reads the property as
            // soon as this event arrives.
            XSendEvent(m_display, request.requestor, False, 0, reinterpret_cast<XEvent*>(&reply));
            XFlush(m_display);
        }
    }

    Display* m_display = nullptr;
    Window m_window = 0;
    Atom m_clipboard = 0, m_utf8 = 0, m_targets = 0, m_property = 0;
    std::string m_text;
    std::atomic<bool> m_serving{false};
    std::thread m_server;
};

class GtkClipboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(TestXServer().DisplayName().empty());
        ASSERT_NE(StartGtkDisplay(), nullptr);
        ASSERT_TRUE(other.Ok());
    }
    void TearDown() override {
        other.StopServing();
        StopGtkDisplay();
    }
    // Built with the fixture and so before SetUp runs. A null name makes XOpenDisplay read
    // DISPLAY, which has to name the server by then.
    OtherClient other;
};

TEST_F(GtkClipboardTest, ProgramTextIsReadByAnotherClientAsUtf8) {
    ASSERT_TRUE(platform_detail::PutClipboardText(nullptr, "复制到别的程序：红桃五"));
    std::string utf8;
    ASSERT_TRUE(other.Read(&utf8));
    // The plain literals are the program's GBK bytes and the u8 ones are UTF-8, so the comparison
    // checks the conversion and not just the passing on of bytes.
    EXPECT_EQ(utf8, reinterpret_cast<const char*>(u8"复制到别的程序：红桃五"));
    // Read back through the toolkit's clipboard, the program gets its GBK text again.
    std::string gbk;
    ASSERT_TRUE(platform_detail::TakeClipboardText(nullptr, &gbk));
    EXPECT_EQ(gbk, "复制到别的程序：红桃五");
}

TEST_F(GtkClipboardTest, AnotherClientsTextArrivesAsGbk) {
    other.Own(reinterpret_cast<const char*>(u8"别的程序复制的：大王"));
    // The other client offers nothing but UTF-8, yet the program has to see it as CF_TEXT.
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    std::string gbk;
    ASSERT_TRUE(platform_detail::TakeClipboardText(nullptr, &gbk));
    EXPECT_EQ(gbk, "别的程序复制的：大王");
}

// Dispatches messages for about 5 ms a round, so that the window can be mapped and painted while
// the test waits.
void Pump(int rounds) {
    for (int i = 0; i < rounds; ++i) {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
        usleep(5000);
    }
}

LRESULT PlainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// A rich edit and an edit in a real window: the chat's coloured runs are on the screen, and text
// copied from the rich edit goes through the toolkit's clipboard into the edit.
TEST_F(GtkClipboardTest, RichEditDrawsOnTheScreenAndCopiesIntoAnEdit) {
    WNDCLASS wc{};
    wc.lpfnWndProc = PlainProc;
    wc.lpszClassName = "GtkRichParent";
    wc.hbrBackground = GetSysColorBrush(COLOR_3DFACE);
    RegisterClass(&wc);
    HWND parent = CreateWindowEx(0, "GtkRichParent", "", WS_POPUP | WS_VISIBLE, 60, 60, 320, 150, nullptr, nullptr,
                                 nullptr, nullptr);
    ASSERT_NE(parent, nullptr);
    HWND rich = CreateWindowEx(0, RICHEDIT_CLASS, "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY, 0, 0, 320,
                               120, parent, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(1005)), nullptr, nullptr);
    HWND edit = CreateWindowEx(0, WC_EDIT, "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 0, 124, 320, 24, parent,
                               reinterpret_cast<HMENU>(static_cast<UINT_PTR>(1)), nullptr, nullptr);
    ASSERT_TRUE(rich && edit);
    SendMessage(rich, EM_SETBKGNDCOLOR, 0, RGB(0xF0, 0xFF, 0xFF));
    auto run = [&](const char* text, COLORREF color, DWORD effects) {
        // Appends one run: the caret goes to the end, its position is read, the text is inserted,
        // and everything from that position to the end is selected. The format then applies to the
        // new text only and leaves the earlier runs alone.
        CHARRANGE end{-1, -1};
        SendMessage(rich, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&end));
        CHARRANGE at{};
        SendMessage(rich, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&at));
        SendMessage(rich, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(text));
        CHARRANGE sel{at.cpMax, -1};
        SendMessage(rich, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&sel));
        CHARFORMAT cf{};
        cf.cbSize = sizeof cf;
        cf.dwMask = CFM_COLOR | CFM_SIZE | CFM_FACE | CFM_BOLD | CFM_UNDERLINE | CFM_LINK;
        cf.dwEffects = effects;
        cf.crTextColor = color;
        // In twips, twentieths of a point: 240 is 12 points.
        cf.yHeight = 240;
        snprintf(cf.szFaceName, sizeof cf.szFaceName, "%s", "宋体");
        SendMessage(rich, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
    };
    run("【第3局】打", 0, 0);
    run("红桃五 ", RGB(255, 0, 0), CFE_BOLD);
    run("基础分20分\r\n", 0, 0);
    run("截图保存在 file:///tmp/截图/\r\n", RGB(0, 0, 255), CFE_LINK);
    for (int i = 0; i < 6; ++i) run("张三说：大家好，这一局打得漂亮！再来一局吧。\r\n", RGB(64, 128, 128), 0);
    // The six chat lines may have scrolled the view down, and the red run looked for below is in
    // the first line.
    SendMessage(rich, WM_VSCROLL, SB_TOP, 0);
    UpdateWindow(parent);
    GetGtkDisplay()->Flush();
    XUser user;
    NativeGeometry g;
    unsigned long id = GetGtkNativeWindowId(parent);
    // Mapping is asynchronous, so the test pumps for up to about two seconds until the X server
    // reports the window as viewable; a capture before that could miss the content.
    for (int i = 0; i < 400 && !(user.Geometry(id, &g) && g.viewable); ++i) Pump(1);
    Pump(20);
    GetGtkDisplay()->Flush();
    cairo_surface_t* shot = CaptureGtkWindow(parent);
    ASSERT_NE(shot, nullptr);
    int red = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 320; ++x) {
            uint32_t p = PixelAt(shot, x, y);
            // The limits let in the darker red of smoothed glyph edges but none of the other
            // colours: the background has full green and blue, the link has no red, and the chat
            // lines have only 64 of it.
            if (((p >> 16) & 0xFF) > 180 && ((p >> 8) & 0xFF) < 80 && (p & 0xFF) < 80) ++red;
        }
    EXPECT_GT(red, 30);
    cairo_surface_destroy(shot);
    EXPECT_TRUE(SaveGtkWindowPng(parent, ArtefactPath("gtk_richedit.png")));

    // Positions count characters, not GBK bytes: "【第3局】打" fills 0 to 5, so the three characters of
    // the red run are 6, 7 and 8, and the end 9 is exclusive.
    CHARRANGE pick{6, 9};  // 红桃五
    SendMessage(rich, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&pick));
    SendMessage(rich, WM_COPY, 0, 0);
    std::string utf8;
    ASSERT_TRUE(other.Read(&utf8));
    EXPECT_EQ(utf8, reinterpret_cast<const char*>(u8"红桃五"));
    SendMessage(edit, WM_PASTE, 0, 0);
    char text[64] = {};
    GetWindowText(edit, text, sizeof text);
    EXPECT_STREQ(text, "红桃五");
    DestroyWindow(parent);
    Pump(2);
}

}  // namespace
