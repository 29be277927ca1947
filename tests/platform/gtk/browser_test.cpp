// A web view in a real window: a page from a loopback HTTP server started here, the navigation
// decision made on the window's thread, a file: link that never loads, the own schemes answered
// without the network.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/display/gtk_web_engine.h"
#include "platform/user/web_view.h"
#include "tests/platform/gtk/fixture.h"

namespace {

// Serves two pages on a free loopback port and notes every path asked for.
class PageServer {
public:
    // The socket is bound and listening before the thread starts and before the constructor
    // returns, so a URL from Url() can be connected to at once; a connection made before the first
    // accept waits in the backlog.
    PageServer() {
        m_listen = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        int one = 1;
        setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        listen(m_listen, 16);
        socklen_t len = sizeof addr;
        // sin_port was left at zero, so bind took a free port; only getsockname tells which one,
        // in network byte order.
        getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
        m_port = ntohs(addr.sin_port);
        m_thread = std::thread([this] { Serve(); });
    }
    // Setting m_stop cannot wake a thread that is blocked in accept. Shutting the listening socket
    // down does: accept then fails and Serve returns, so the join can finish.
    ~PageServer() {
        m_stop = true;
        shutdown(m_listen, SHUT_RDWR);
        close(m_listen);
        m_thread.join();
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }
    // Hands out a copy made under the lock, because the server thread may append while the test
    // walks the list.
    std::vector<std::string> Asked() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_asked;
    }

private:
    // Handles one connection at a time and one request per connection; the reply says Connection:
    // close and the socket is closed after it.
    void Serve() {
        while (!m_stop) {
            int client = accept(m_listen, nullptr, nullptr);
            if (client < 0) return;
            std::string request;
            char buf[4096];
            // A request may arrive in pieces, so reading goes on until the blank line that ends
            // the headers. A closed connection or an error ends it early, and the path may then be
            // empty.
            while (request.find("\r\n\r\n") == std::string::npos) {
                ssize_t n = recv(client, buf, sizeof buf, 0);
                if (n <= 0) break;
                request.append(buf, static_cast<size_t>(n));
            }
            std::string path;
            size_t sp = request.find(' ');
            // Takes the word between the first two spaces. For "GET /next.html HTTP/1.1" sp is 3
            // and the second space is at 14, so 14 - 3 - 1 = 10 characters are taken from position
            // 4: "/next.html".
            if (sp != std::string::npos) path = request.substr(sp + 1, request.find(' ', sp + 1) - sp - 1);
            {
                std::lock_guard<std::mutex> lock(m_lock);
                // The path is noted before the reply goes out, so once a page has finished loading
                // its path is already in the list.
                m_asked.push_back(path);
            }
            std::string body, status = "200 OK", type = "text/html";
            if (path == "/")
                body = "<html><head><title>Browser test</title></head>"
                       "<body style='margin:0;background:#3366cc;color:white;font:20px sans-serif'>"
                       "<input id='q' style='position:absolute;left:250px;top:4px;width:120px'>"
                       "<p>Tarvel web view</p>"
                       "<p><a style='color:yellow' href='file:///etc/hostname'>Local file</a></p>"
                       "<p><a style='color:yellow' href='kvoold://127.0.0.1/command'>Command</a></p>"
                       "<p><a style='color:yellow' href='/next.html'>Next</a></p></body></html>";
            else if (path == "/next.html")
                body = "<html><head><title>Next page</title></head><body>next</body></html>";
            else if (path == "/archive.zip")
                type = "application/zip", body = std::string("PK\x03\x04", 4) + std::string(60, '\0');
            else
                status = "404 Not Found";
            std::string reply = "HTTP/1.1 " + status + "\r\nContent-Type: " + type + "\r\nContent-Length: " +
                                std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
            // The browser may have dropped the connection already. Without MSG_NOSIGNAL that would
            // raise SIGPIPE, whose default action ends the whole test process.
            send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
            close(client);
        }
    }

    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::mutex m_lock;
    std::vector<std::string> m_asked;
    std::thread m_thread;
};

constexpr COLORREF kFace = RGB(0x40, 0xA0, 0x40);
// The same colour as kFace in PixelAt's order, red in the high byte. A COLORREF keeps red in the
// low byte, but red and blue are equal here, so the number is the same either way.
constexpr uint32_t kFacePixel = 0x40A040;
// The body background #3366cc of the page that PageServer gives for "/".
constexpr uint32_t kPagePixel = 0x3366CC;

// Fills the whole client area, for the top window and the pane alike, so each place the page does
// not cover reads as kFacePixel in a capture.
LRESULT FaceProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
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
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// Records what the view reports. The lists have no lock: the test reads them on the window's
// thread, between or inside the pump rounds, and relies on the callbacks running there too.
class Client : public WebViewClient {
public:
    bool BeforeNavigate(const std::string& url, WebDecisionKind) override {
        asked.push_back(url);
        // Returning false refuses the navigation. rfind with position 0 matches only at the start,
        // so a "file:" later in an address does not count.
        return url.rfind("file:", 0) != 0;
    }
    void DocumentComplete(const std::string& url) override { finished.push_back(url); }
    void ScriptDone(uint64_t id, bool ok, const std::string& result) override {
        // A failed script leaves no entry, so a test waiting for a result runs into its timeout
        // instead of taking an error text for the answer.
        if (ok) scripts.emplace_back(id, result);
    }
    std::vector<std::string> asked, finished;
    std::vector<std::pair<uint64_t, std::string>> scripts;
};

// Each round empties the message queue, then tests the condition, then sleeps 5 ms, so the default
// 2000 rounds wait at least ten seconds before giving up. With a condition that is never true it
// serves as a plain wait that still dispatches messages: 60 rounds are about 300 ms.
bool PumpUntil(const std::function<bool()>& done, int rounds = 2000) {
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

bool Has(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

TEST(GtkBrowser, ShowsALoopbackPageNeverLoadsAFileLinkAndAnswersItsOwnSchemesLocally) {
    ASSERT_FALSE(TestXServer().DisplayName().empty());
    ASSERT_NE(StartGtkDisplay(), nullptr);
    ASSERT_TRUE(InstallGtkWebEngine());
    for (const char* scheme : {"kvoold", "kvonew", "kvoapp"}) RegisterLocalUrlScheme(scheme);
    PageServer server;

    WNDCLASS wc{};
    wc.lpfnWndProc = FaceProc;
    wc.lpszClassName = "GtkBrowserFace";
    RegisterClass(&wc);
    HWND top = CreateWindowEx(0, "GtkBrowserFace", "Browser", WS_POPUP | WS_VISIBLE, 60, 60, 520, 360, nullptr,
                              nullptr, nullptr, nullptr);
    HWND pane = CreateWindowEx(0, "GtkBrowserFace", "", WS_CHILD | WS_VISIBLE, 20, 20, 400, 300, top, nullptr,
                               nullptr, nullptr);
    // Declared before the view that holds a pointer to it, so it is destroyed after the view.
    Client client;
    WebViewWindow web;
    // Wider than its pane: what passes the pane's right edge is cut.
    ASSERT_TRUE(web.Create(pane, RECT{20, 20, 480, 260}, 1, WS_VISIBLE, &client));
    ASSERT_TRUE(web.HasView());

    std::string index = server.Url("/");
    web.Navigate(index);
    ASSERT_TRUE(PumpUntil([&] { return Has(client.finished, index); }));
    EXPECT_EQ(client.asked.front(), index);
    // The title may be reported just after the load.
    EXPECT_TRUE(PumpUntil([&] { return web.Title() == "Browser test"; }, 400)) << web.Title();
    EXPECT_EQ(web.Uri(), index);
    uint64_t script = web.RunScript("document.title + '|' + document.links.length");
    ASSERT_TRUE(PumpUntil([&] { return !client.scripts.empty(); }));
    // The page has three anchors, hence "|3"; the input field is no link. The id ties the result
    // to this very RunScript call.
    EXPECT_EQ(client.scripts.front(), std::make_pair(script, std::string("Browser test|3")));

    // A clicked file: link never loads. The engine itself refuses a page of the network a local file
    // before any decision is asked; a file: address given to the view is asked about, and refused.
    web.ClickLinkByText("Local file");
    web.Navigate("file:///etc/hostname");
    ASSERT_TRUE(PumpUntil([&] { return Has(client.asked, "file:///etc/hostname"); }));
    // A load that must not happen cannot be waited for, so the test pumps for a while and then
    // checks that nothing came of it.
    PumpUntil([] { return false; }, 60);
    // Exactly one: the Navigate call was asked about, the clicked link was not.
    EXPECT_EQ(std::count(client.asked.begin(), client.asked.end(), "file:///etc/hostname"), 1);
    EXPECT_EQ(web.Uri(), index);
    EXPECT_FALSE(Has(client.finished, "file:///etc/hostname"));

    GetGtkDisplay()->Flush();
    PumpUntil([] { return false; }, 60);  // the page's own drawing settles
    std::filesystem::path shots = std::filesystem::path(ArtefactPath("shots"));
    std::filesystem::create_directories(shots);
    std::string shotPath = (shots / "platform-browser.png").string();
    cairo_surface_t* shot = CaptureGtkWindow(top);
    ASSERT_NE(shot, nullptr);
    cairo_surface_write_to_png(shot, shotPath.c_str());
    // Pane face around the view, the page inside it, and the pane's face again past its right edge.
    EXPECT_EQ(PixelAt(shot, 25, 25), kFacePixel);
    // In the top window's coordinates the pane starts at 20 and the view 20 further in, so the
    // page begins at x = 40, y = 40. The view would reach x = 500, but the pane ends at 20 + 400 =
    // 420, so 415 is still page and 430 is already the top window. Its lower edge is 20 + 260 =
    // 280, so y = 290 is below the page.
    EXPECT_EQ(PixelAt(shot, 45, 250), kPagePixel);
    EXPECT_EQ(PixelAt(shot, 415, 250), kPagePixel);
    EXPECT_EQ(PixelAt(shot, 430, 250), kFacePixel);
    EXPECT_EQ(PixelAt(shot, 45, 290), kFacePixel);
    cairo_surface_destroy(shot);

    // What the view cannot show does not replace the page.
    std::string archive = server.Url("/archive.zip");
    web.Navigate(archive);
    // Waiting for the server to see the request makes sure the address was really fetched;
    // otherwise the checks below would pass on a navigation that never started.
    ASSERT_TRUE(PumpUntil([&] { return Has(server.Asked(), "/archive.zip"); }));
    PumpUntil([] { return false; }, 60);
    EXPECT_FALSE(Has(client.finished, archive));
    EXPECT_EQ(web.Title(), "Browser test");

    // The page follows its pane when the pane moves, and goes when it hides.
    auto shows = [&](std::initializer_list<std::pair<POINT, uint32_t>> expected) {
        // The screen follows a move or a hide with some delay, so a fresh capture is taken each
        // round until all the points match. A capture that fails counts as no match and is tried
        // again.
        return PumpUntil(
            [&] {
                GetGtkDisplay()->Flush();
                cairo_surface_t* now = CaptureGtkWindow(top);
                bool all = now != nullptr;
                for (auto& [p, pixel] : expected) all = all && PixelAt(now, p.x, p.y) == pixel;
                if (now) cairo_surface_destroy(now);
                return all;
            },
            400);
    };
    MoveWindow(pane, 60, 20, 400, 300, TRUE);
    // With the pane at x = 60 the page begins at 60 + 20 = 80 and is cut at 60 + 400 = 460: 70 and
    // 470 lie outside it, 90 and 455 inside.
    EXPECT_TRUE(shows({{{70, 250}, kFacePixel}, {{90, 250}, kPagePixel}, {{455, 250}, kPagePixel},
                       {{470, 250}, kFacePixel}}));
    ShowWindow(pane, SW_HIDE);
    // With the pane hidden, the top window's own face shows where the page was.
    EXPECT_TRUE(shows({{{90, 250}, kFacePixel}, {{300, 200}, kFacePixel}}));
    ShowWindow(pane, SW_SHOWNA);
    EXPECT_TRUE(shows({{{90, 250}, kPagePixel}}));

    // Keys typed into the page reach it: the window hands them to the view that has the keyboard.
    XUser user;
    ASSERT_TRUE(user.Ok());
    user.Focus(GetGtkNativeWindowId(top));
    // The window is at 60, 60 on the screen and the page at 80, 40 inside it after the move. The
    // field spans 250 to 370 across the page, so 260 falls into it; the click goes to 400, 114.
    user.Click(60 + 80 + 260, 60 + 40 + 14);  // the input field, in screen coordinates
    PumpUntil([] { return false; }, 40);
    user.Tap("a");
    user.Tap("b");
    user.Sync();
    client.scripts.clear();
    bool typed = PumpUntil(
        [&] {
            // The keys reach the page some time after they are sent, so the field's value is asked
            // for again and again. Clearing the list after each look makes the next round run a
            // new script rather than judge an old answer.
            if (client.scripts.empty()) {
                web.RunScript("document.getElementById('q').value");
                PumpUntil([&] { return !client.scripts.empty(); }, 100);
            }
            bool ok = !client.scripts.empty() && client.scripts.back().second == "ab";
            client.scripts.clear();
            return ok;
        },
        100);
    EXPECT_TRUE(typed);

    // A command link the view lets through is answered by the engine itself.
    web.ClickLinkByText("Command");
    // The client refuses only file: addresses, so this one passes the decision and has to finish
    // without the server.
    ASSERT_TRUE(PumpUntil([&] { return Has(client.finished, "kvoold://127.0.0.1/command"); }));
    EXPECT_EQ(web.Uri(), "kvoold://127.0.0.1/command");
    for (const std::string& path : server.Asked()) EXPECT_EQ(path.find("command"), std::string::npos) << path;
    // Shows that the server's list was in use, so that the loop above did not pass merely because
    // it was empty.
    EXPECT_EQ(server.Asked().front(), "/");

    // Taken down in the reverse order of the setup: view, windows, engine, display. The pump in
    // between handles what destroying the windows left in the queue while the engine and display
    // are still there.
    web.Destroy();
    DestroyWindow(top);
    PumpUntil([] { return false; }, 20);
    UninstallGtkWebEngine();
    StopGtkDisplay();
}

}  // namespace
