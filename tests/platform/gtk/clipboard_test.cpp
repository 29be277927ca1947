// The clipboard through the real backend: what the program puts there is what another X client reads
// as UTF-8, and another client's text reaches the program as GBK.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>

#include "platform/user/clipboard.h"
#include "tests/platform/gtk/fixture.h"

// Last: Xlib's macros would break the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

// Another program on the same X server.
class OtherClient {
public:
    OtherClient() : m_display(XOpenDisplay(nullptr)) {
        if (!m_display) return;
        m_window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 1, 1, 0, 0, 0);
        m_clipboard = XInternAtom(m_display, "CLIPBOARD", False);
        m_utf8 = XInternAtom(m_display, "UTF8_STRING", False);
        m_targets = XInternAtom(m_display, "TARGETS", False);
        m_property = XInternAtom(m_display, "MAVO_TEST_SELECTION", False);
    }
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
    bool ReadOnce(std::string* utf8) {
        XConvertSelection(m_display, m_clipboard, m_utf8, m_property, m_window, CurrentTime);
        XFlush(m_display);
        for (int i = 0; i < 200; ++i) {
            while (XPending(m_display)) {
                XEvent event;
                XNextEvent(m_display, &event);
                if (event.type != SelectionNotify) continue;
                if (event.xselection.property == None) return false;
                Atom type;
                int format;
                unsigned long count, after;
                unsigned char* data = nullptr;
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
        m_text = utf8;
        XSetSelectionOwner(m_display, m_clipboard, m_window, CurrentTime);
        XFlush(m_display);
        m_serving = true;
        m_server = std::thread([this] { Serve(); });
    }
    void StopServing() {
        m_serving = false;
        if (m_server.joinable()) m_server.join();
    }

private:
    void Serve() {
        while (m_serving) {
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
            reply.property = request.property ? request.property : request.target;
            if (request.target == m_targets) {
                Atom offered[] = {m_targets, m_utf8};
                XChangeProperty(m_display, request.requestor, reply.property, XA_ATOM, 32, PropModeReplace,
                                reinterpret_cast<unsigned char*>(offered), 2);
            } else if (request.target == m_utf8) {
                XChangeProperty(m_display, request.requestor, reply.property, m_utf8, 8, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(m_text.data()), static_cast<int>(m_text.size()));
            } else {
                reply.property = None;
            }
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
    OtherClient other;
};

TEST_F(GtkClipboardTest, ProgramTextIsReadByAnotherClientAsUtf8) {
    ASSERT_TRUE(platform_detail::PutClipboardText(nullptr, "复制到别的程序：红桃五"));
    std::string utf8;
    ASSERT_TRUE(other.Read(&utf8));
    EXPECT_EQ(utf8, reinterpret_cast<const char*>(u8"复制到别的程序：红桃五"));
    // Read back through the toolkit's clipboard, the program gets its GBK text again.
    std::string gbk;
    ASSERT_TRUE(platform_detail::TakeClipboardText(nullptr, &gbk));
    EXPECT_EQ(gbk, "复制到别的程序：红桃五");
}

TEST_F(GtkClipboardTest, AnotherClientsTextArrivesAsGbk) {
    other.Own(reinterpret_cast<const char*>(u8"别的程序复制的：大王"));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    std::string gbk;
    ASSERT_TRUE(platform_detail::TakeClipboardText(nullptr, &gbk));
    EXPECT_EQ(gbk, "别的程序复制的：大王");
}

}  // namespace
