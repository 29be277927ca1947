// The advert pane in a real window with WebKitGTK: fixture pages from a loopback server on a free
// port, a domain list naming only that server, and a proxy on a closed loopback port for everything
// else, so no request can leave the machine.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/advert_domains.h"
#include "app/game_app.h"
#include "app/lobby_messages.h"
#include "app/lobby_paths.h"
#include "app/score_panel_hooks.h"
#include "app/notify_ids.h"
#include "panes/advert_view.h"
#include "platform/display/gtk.h"
#include "platform/display/gtk_web_engine.h"
#include "tests/platform/gtk/fixture.h"

namespace fs = std::filesystem;

namespace {

// Serves a folder on a free loopback port; "/redirect" answers 302 to `redirectTo`. Notes every path.
class FolderServer {
public:
    // Port 0 lets the system choose a free port, which getsockname then reads back. The socket is
    // listening before the constructor returns, so Url can be used at once.
    explicit FolderServer(std::string folder) : m_folder(std::move(folder)) {
        m_listen = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        listen(m_listen, 16);
        socklen_t len = sizeof addr;
        getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
        m_port = ntohs(addr.sin_port);
        // Started last, when the folder, the socket and the lock that Serve uses are ready.
        m_thread = std::thread([this] { Serve(); });
    }
    ~FolderServer() {
        // The shutdown wakes the accept that Serve is blocked in; it then fails and the loop
        // returns. Without that the join below could wait forever.
        shutdown(m_listen, SHUT_RDWR);
        close(m_listen);
        m_thread.join();
    }
    int Port() const { return m_port; }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }
    // Serve reads this on its own thread without the lock, so set it before any page can ask for
    // the redirect.
    std::string redirectTo;
    // Returns a copy made under the lock, so the caller can walk it while the server thread goes
    // on adding paths.
    std::vector<std::string> Asked() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_asked;
    }
    bool WasAsked(const std::string& path) {
        std::vector<std::string> asked = Asked();
        return std::find(asked.begin(), asked.end(), path) != asked.end();
    }

private:
    // Serves one connection at a time and closes it after one reply, so a request is complete when
    // its headers are; no body is read.
    void Serve() {
        for (;;) {
            int client = accept(m_listen, nullptr, nullptr);
            if (client < 0) return;
            std::string request;
            char buf[4096];
            // The headers may arrive in pieces, so it reads on to the blank line. If the client
            // hangs up first, whatever came is used.
            while (request.find("\r\n\r\n") == std::string::npos) {
                ssize_t n = recv(client, buf, sizeof buf, 0);
                if (n <= 0) break;
                request.append(buf, static_cast<size_t>(n));
            }
            std::string path;
            size_t sp = request.find(' ');
            // Takes the text between the first two blanks: in "GET /advert.html HTTP/1.1" they are
            // at 3 and 16, which gives 16 - 3 - 1 = 12 characters from position 4.
            if (sp != std::string::npos) path = request.substr(sp + 1, request.find(' ', sp + 1) - sp - 1);
            {
                // Noted before the reply goes out, so a page that has loaded is certain to be in
                // the list. Paths that end in 404 are noted too.
                std::lock_guard<std::mutex> lock(m_lock);
                m_asked.push_back(path);
            }
            std::string status = "200 OK", extra, body;
            // The path brings its own leading slash. One that contains ".." is never opened and
            // ends as 404.
            std::string file = m_folder + path;
            if (path == "/redirect") {
                status = "302 Found";
                extra = "Location: " + redirectTo + "\r\n";
            } else if (path.find("..") == std::string::npos && fs::is_regular_file(file)) {
                std::ifstream in(file, std::ios::binary);
                std::stringstream text;
                text << in.rdbuf();
                body = text.str();
            } else {
                status = "404 Not Found";
            }
            std::string reply = "HTTP/1.1 " + status + "\r\nContent-Type: text/html; charset=utf-8\r\n" + extra +
                                "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" +
                                body;
            // With MSG_NOSIGNAL a browser that has already hung up causes an error return instead
            // of a SIGPIPE that would end the test process.
            send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
            close(client);
        }
    }

    std::string m_folder;
    int m_listen = -1;
    int m_port = 0;
    std::mutex m_lock;
    std::vector<std::string> m_asked;
    std::thread m_thread;
};

// A loopback port that is bound but never listens: every connection to it is refused.
class ClosedPort {
public:
    // Keeping the socket bound holds the port for the object's lifetime, so no other program can
    // start to listen on it meanwhile.
    ClosedPort() {
        m_socket = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_socket, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        getsockname(m_socket, reinterpret_cast<sockaddr*>(&addr), &len);
        m_port = ntohs(addr.sin_port);
    }
    ~ClosedPort() { close(m_socket); }
    int Port() const { return m_port; }

private:
    int m_socket = -1;
    int m_port = 0;
};

constexpr int kUserId = 777;

class TestApp : public CGameApp {
public:
    TestApp() : CGameApp("mavo", 21412, 1, 0) {
        SESSION_ARGS session;
        session.userId = kUserId;
        GetRoster().SetSession(session);
    }
};

std::vector<std::pair<UINT, WPARAM>> g_lobbyReceived;

// Notes the two lobby commands with their wParam and leaves the default handling of every message
// unchanged.
LRESULT LobbyProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_LOBBY_CHANGE_CLOTHING || message == WM_LOBBY_BECOME_MEMBER)
        g_lobbyReceived.emplace_back(message, wParam);
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// Empties the message queue, tests the condition, then sleeps 5 ms. The default 2000 rounds wait
// at least 10 seconds, and 600 at least 3. False means the condition never came true in that time.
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

// Waits the full time with no condition. It gives something unwanted the chance to happen before a
// test states that it didn't: 40 rounds are about 200 ms.
void Pump(int rounds) {
    PumpUntil([] { return false; }, rounds);
}

// Copies the fixture pages with the server's port written in.
void CopyPages(const std::string& to, int port) {
    fs::create_directories(to);
    for (const auto& entry : fs::directory_iterator(PANES_BROWSER_PAGES)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        std::string page = text.str();
        // Replaces every mark, six characters each. The loop ends because the digits put in can't
        // form a new mark.
        for (size_t at; (at = page.find("@PORT@")) != std::string::npos;) page.replace(at, 6, std::to_string(port));
        std::ofstream(to + "/" + entry.path().filename().string(), std::ios::binary) << page;
    }
}

class ScopedEnvVar {
public:
    ScopedEnvVar(const char* name, const std::string& value) : m_name(name) {
        // Copies the old value, since setenv may invalidate the pointer from getenv. The flag
        // tells a variable that was empty from one that wasn't set, which the destructor must
        // unset again.
        if (const char* old = getenv(name)) m_old = old, m_had = true;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnvVar() {
        if (m_had)
            setenv(m_name, m_old.c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name must outlive the object, as a string literal does.
    const char* m_name;
    std::string m_old;
    bool m_had = false;
};

TEST(AdvertBrowser, CommandsRunListedPagesLoadAndNothingElseEverLeavesThePane) {
    ASSERT_FALSE(TestXServer().DisplayName().empty());
    ASSERT_NE(StartGtkDisplay(), nullptr);
    ASSERT_TRUE(InstallGtkWebEngine());
    for (const char* scheme : {"kvoold", "kvonew", "kvoapp"}) RegisterLocalUrlScheme(scheme);

    // A lobby folder found through qnvt.ini, with the list that names only the page server.
    char pattern[] = "/tmp/panes_browser_XXXXXX";
    // mkdtemp writes the chosen name into the array, so the pattern can't be a string literal.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    std::string root = pattern;
    // Must be set before the domain file's path is asked for, as that path is found through the
    // ini file in this folder.
    ScopedEnvVar config("XDG_CONFIG_HOME", root + "/config");
    fs::create_directories(root + "/config");
    fs::create_directories(root + "/lobby");
    std::ofstream(root + "/config/qnvt.ini") << "[SYSTEM]\nExePath=" << root << "/lobby/VoruDiru\n";
    // The server starts before its folder is filled, because the pages need its port written into
    // them.
    FolderServer server(root + "/pages");
    CopyPages(root + "/pages", server.Port());
    std::string listed = "127.0.0.1:" + std::to_string(server.Port());
    // Points to the same server and port under a host name that isn't in the list, so only the
    // name separates it from an allowed address.
    server.redirectTo = "http://localhost:" + std::to_string(server.Port()) + "/redirected.html";
    ASSERT_EQ(GetAdvertDomainFile(), root + "/lobby/Share/advert/domain.dat");
    ASSERT_TRUE(WriteDomainFile(GetAdvertDomainFile().c_str(), {listed}, kDefaultDomainKey));
    ClosedPort proxy;
    // The listed address is exempt from the proxy and reached directly; anything else goes to the
    // closed port and is refused.
    ASSERT_TRUE(SetGtkWebProxy("http://127.0.0.1:" + std::to_string(proxy.Port()), {listed}));

    TestApp app;
    WNDCLASS wc{};
    wc.lpfnWndProc = LobbyProc;
    wc.lpszClassName = LOBBY_FRAME_CLASS;
    RegisterClass(&wc);
    // A hidden window of the lobby's class stands in for the lobby, so LobbyProc receives what the
    // pane sends.
    HWND lobby = CreateWindowEx(0, LOBBY_FRAME_CLASS, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);

    const int kLeft = 40, kTop = 40;
    CWnd top;
    ASSERT_TRUE(top.CreateEx(0, nullptr, "Advert", WS_POPUP | WS_VISIBLE, kLeft, kTop, 360, 300, nullptr, nullptr));
    auto* view = new CAdvertView;  // a view deletes itself with its window
    ASSERT_TRUE(view->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 360, 300), &top, 1));
    // Called by hand, as no frame window does it here. The next check needs the browser view to
    // exist.
    view->OnInitialUpdate();
    CGameHtmlCtrl& html = view->GetHtmlCtrl();
    ASSERT_TRUE(html.GetBrowserWindow().HasView());

    std::string advert = server.Url("/advert.html");
    // A posted message is handled later, so it carries its own copy of the address and not a
    // pointer into the local string.
    view->PostMessage(WM_NAVIGATE_PAGE, reinterpret_cast<WPARAM>(NewNavigateCopy(advert.c_str())), 0);
    // The fixture pages are told apart by their titles, so the title serves as the sign that a
    // page has loaded.
    ASSERT_TRUE(PumpUntil([&] { return html.GetLocationName() == CString("Advert"); })) << html.GetLocationName();
    // Checks address and title together: the address catches a page that was left, the title one
    // that changed in place.
    auto stays = [&] {
        EXPECT_EQ(html.GetBrowserWindow().Uri(), advert);
        EXPECT_STREQ(html.GetLocationName(), "Advert");
    };
    auto click = [&](const char* id) {
        html.ExecuteScript((std::string("document.getElementById('") + id + "').click()").c_str());
    };

    // The app command reaches the lobby with the own user id; the page stays.
    click("change");
    // The wait ends at the first message; the comparison below also demands that it is the only
    // one and carries the own user id.
    ASSERT_TRUE(PumpUntil([&] { return !g_lobbyReceived.empty(); }, 600));
    EXPECT_EQ(g_lobbyReceived, (std::vector<std::pair<UINT, WPARAM>>{{WM_LOBBY_CHANGE_CLOTHING, kUserId}}));
    Pump(40);
    stays();

    // An unlisted host and a listed address redirecting to it: neither reaches the server.
    click("unlisted");
    click("redirect");
    // Of these clicks only the redirect has a request to wait for. The others should cause none,
    // so they just get the half second of pumping below.
    ASSERT_TRUE(PumpUntil([&] { return server.WasAsked("/redirect"); }, 600));
    click("file");
    Pump(100);
    EXPECT_FALSE(server.WasAsked("/unlisted.html"));
    EXPECT_FALSE(server.WasAsked("/redirected.html"));
    stays();

    // A new window, by a link's target and by a script, opens nothing and loads nothing: real clicks.
    XUser user;
    ASSERT_TRUE(user.Ok());
    NativeGeometry geometry;
    ASSERT_TRUE(user.Geometry(GetGtkNativeWindowId(top.GetSafeHwnd()), &geometry));
    // The user's click at a link's place, read from the page's own layout.
    auto realClick = [&](const char* id) {
        std::string box = std::string("document.getElementById('") + id + "').getBoundingClientRect()";
        // The page passes its answer back through its title: a link at left 20, top 100 gives
        // "@24,106", a point slightly inside its box.
        html.ExecuteScript(("document.title='@'+Math.round(" + box + ".left+4)+','+Math.round(" + box + ".top+6)").c_str());
        ASSERT_TRUE(PumpUntil([&] { return html.GetLocationName().GetString()[0] == '@'; }, 600));
        int x = 0, y = 0;
        ASSERT_EQ(sscanf(html.GetLocationName().GetString(), "@%d,%d", &x, &y), 2);
        // Restores the title, which stays and the later waits rely on, before the click is made.
        html.ExecuteScript("document.title='Advert'");
        ASSERT_TRUE(PumpUntil([&] { return html.GetLocationName() == CString("Advert"); }, 600));
        // The page starts at the top left of the borderless window, so its coordinates are simply
        // added to the window's place on the screen.
        user.Click(geometry.x + x, geometry.y + y);
        user.Sync();
    };
    // Browsers commonly block windows opened without a user's action, so script clicks would prove
    // little here. Real pointer events leave the refusal to the pane.
    for (const char* id : {"blank", "open"}) {
        SCOPED_TRACE(id);
        realClick(id);
        Pump(120);
    }
    EXPECT_FALSE(server.WasAsked("/blank-target.html"));
    EXPECT_FALSE(server.WasAsked("/opened.html"));
    stays();

    // A listed page loads, by the same kind of click; back on the advert page the ranking link is
    // pressed by its text.
    realClick("listed");
    ASSERT_TRUE(PumpUntil([&] { return html.GetLocationName() == CString("listed"); }, 600));
    html.Navigate(advert.c_str());
    ASSERT_TRUE(PumpUntil([&] { return html.GetLocationName() == CString("Advert"); }, 600));
    // Only the title changes to "Ranked"; the address list checked below has no further page for
    // it.
    ASSERT_TRUE(html.ClickLinkByText("刷新排名"));
    ASSERT_TRUE(PumpUntil([&] { return html.GetLocationName() == CString("Ranked"); }, 600));
    html.ExecuteScript("document.title='Advert'");
    ASSERT_TRUE(PumpUntil([&] { return html.GetLocationName() == CString("Advert"); }, 600));

    // Every request the server saw was for a page the list allows.
    for (const std::string& path : server.Asked())
        EXPECT_TRUE(path == "/advert.html" || path == "/redirect" || path == "/listed.html" || path == "/favicon.ico")
            << path;

    GetGtkDisplay()->Flush();
    // Gives the page about 300 ms to be drawn before the window is captured.
    Pump(60);
    fs::path shots = fs::path(ArtefactPath("shots"));
    fs::create_directories(shots);
    std::string shotPath = (shots / "panes-advert.png").string();
    cairo_surface_t* shot = CaptureGtkWindow(top.GetSafeHwnd());
    ASSERT_NE(shot, nullptr);
    cairo_surface_write_to_png(shot, shotPath.c_str());
    // The page's own background fills the pane.
    EXPECT_EQ(PixelAt(shot, 350, 290), 0xF4EFE0u);
    // With the point near the bottom right, this shows the page reaching both ends of the 360 x
    // 300 pane.
    EXPECT_EQ(PixelAt(shot, 2, 2), 0xF4EFE0u);
    InkStats ink = MeasureInk(shot, 0, 0, 360, 300, 0xF4EFE0);
    // Counts pixels that differ from the background, so an empty page in the right colour would
    // fail.
    EXPECT_GT(ink.count, 500);
    cairo_surface_destroy(shot);

    // The window goes first and takes the view with it; messages are pumped before the engine is
    // uninstalled, so no browser view is left using it.
    top.DestroyWindow();
    DestroyWindow(lobby);
    Pump(20);
    UninstallGtkWebEngine();
    fs::remove_all(root);
}

}  // namespace
