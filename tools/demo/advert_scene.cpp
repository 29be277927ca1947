// The advert pane in a window, its page served on a free loopback port by the scene itself, with a
// domain list that names only that server and a proxy on a closed port for anything else. With a
// screenshot the scene saves the window once the page has loaded and ends.
#include "tools/demo/advert_scene.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "app/advert_domains.h"
#include "app/notify_ids.h"
#include "panes/advert_view.h"
// After the pane: it needs the window types.
#include "app/score_panel_hooks.h"
#include "platform/display/gtk_web_engine.h"
#include "tools/demo/scene_support.h"

namespace {

// UTF-8: the page side.
const char kPage[] =
    "<!DOCTYPE html><html><head><meta charset='utf-8'><title>Kavori</title><style>"
    "body{margin:0;padding:8px;background:#f4efe0;font:14px sans-serif;color:#333}"
    "h1{margin:0 0 8px;font-size:18px;color:#507850}"
    "a{display:block;margin:4px 0;color:#1a4f9c}"
    ".box{margin-top:10px;padding:8px;background:#6ea56e;color:#fff;border-radius:4px}"
    "</style></head><body><h1>Tarvel \xE7\x89\x8C\xE5\xB1\x80</h1>"
    "<a href='kvoapp://changeclothing/'>\xE6\x8D\xA2\xE8\xA3\x85</a>"
    "<a href='kvoapp://becomemember/'>\xE6\x88\x90\xE4\xB8\xBA\xE4\xBC\x9A\xE5\x91\x98</a>"
    "<a href='#' onclick=\"document.title='Ranked';return false;\">\xE5\x88\xB7\xE6\x96\xB0\xE6\x8E\x92\xE5\x90\x8D</a>"
    "<div class='box'>\xE6\xAC\xA2\xE8\xBF\x8E\xE6\x9D\xA5\xE5\x88\xB0 Kavori</div></body></html>";

// A one-thread HTTP server that answers one connection at a time. The thread starts last in the
// constructor, so m_listen and m_port are set before Serve or a caller of Port reads them.
class PageServer {
public:
    PageServer() {
        m_listen = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        // sin_port stays zero, so bind picks a free port, which getsockname then reads back for
        // Port.
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        listen(m_listen, 8);
        socklen_t len = sizeof addr;
        getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
        m_port = ntohs(addr.sin_port);
        m_thread = std::thread([this] { Serve(); });
    }
    // shutdown makes the accept that Serve is blocked in fail, and Serve returns on that failure;
    // without it the join would wait for ever.
    ~PageServer() {
        shutdown(m_listen, SHUT_RDWR);
        close(m_listen);
        m_thread.join();
    }
    int Port() const { return m_port; }

private:
    void Serve() {
        for (;;) {
            int client = accept(m_listen, nullptr, nullptr);
            if (client < 0) return;
            char buf[4096];
            std::string request;
            // A request may arrive in several pieces, so reading goes on to the blank line that
            // ends the headers. A peer that closes early or a read error ends the loop too, and
            // whatever has come is judged as it is.
            while (request.find("\r\n\r\n") == std::string::npos) {
                ssize_t n = recv(client, buf, sizeof buf, 0);
                if (n <= 0) break;
                request.append(buf, static_cast<size_t>(n));
            }
            // rfind with position 0 is a prefix test. The space after the path is part of it, so
            // "GET /advert.html?x" does not match and gets a 404 with an empty body, as a request
            // for an icon does.
            bool page = request.rfind("GET / ", 0) == 0 || request.rfind("GET /advert.html ", 0) == 0;
            std::string body = page ? kPage : "";
            std::string reply = std::string("HTTP/1.1 ") + (page ? "200 OK" : "404 Not Found") +
                                "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                                std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
            // MSG_NOSIGNAL turns a write to a connection the browser has already dropped into an
            // error return; otherwise SIGPIPE would end the whole process.
            send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
            close(client);
        }
    }
    int m_listen = -1;
    int m_port = 0;
    std::thread m_thread;
};

class SceneFrame : public CSceneWindow {
public:
    CAdvertView* view = nullptr;

protected:
    void OnSize(UINT type, int cx, int cy) {
        CWnd::OnSize(type, cx, cy);
        // view is null until RunAdvertScene sets it after a successful Create, so sizes that
        // arrive while the frame itself is being made are passed over.
        if (view && view->GetSafeHwnd()) view->MoveWindow(0, 0, cx, cy);
    }
    void OnDestroy() {
        CWnd::OnDestroy();
        // Makes GetMessage return 0, which is how both closing the window by hand and the timer's
        // DestroyWindow end the scene.
        PostQuitMessage(0);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(SceneFrame, CSceneWindow)
ON_WM_SIZE()
ON_WM_DESTROY()
END_MESSAGE_MAP()

}  // namespace

// Returns 0 on success, 3 without a display, and 1 when the pane, the page or the screenshot
// fails.
int RunAdvertScene(const std::string& screenshot) {
    if (!StartSceneDisplay()) return 3;
    InstallGtkWebEngine();
    for (const char* scheme : {"kvoold", "kvonew", "kvoapp"}) RegisterLocalUrlScheme(scheme);
    PageServer server;
    // The same host and port string goes into the proxy call, the domain file and the page's
    // address, so the three agree on a port known only at run time.
    std::string listed = "127.0.0.1:" + std::to_string(server.Port());
    // Nothing but the scene's own server is ever asked: a proxy that refuses every connection.
    int closed = socket(AF_INET, SOCK_STREAM, 0);
    // This socket is bound but never listens, so connections to its port are refused. It stays
    // open until the scene is over so that no other program can take the port meanwhile.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(closed, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(closed, reinterpret_cast<sockaddr*>(&addr), &len);
    SetGtkWebProxy("http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)), {listed});
    char folder[] = "/tmp/mavo_advert_XXXXXX";
    // mkdtemp fills in the X's in place, which is why folder is a writable array. If it fails,
    // list is empty and the removal at the end is skipped.
    std::string list = mkdtemp(folder) ? std::string(folder) + "/domain.dat" : std::string();
    WriteDomainFile(list.c_str(), {listed}, kDefaultDomainKey);

    int code = 0;
    {
        SceneFrame frame;
        frame.CreateScene("Tarvel advert", 80, 80, 300, 240);
        CRect client;
        frame.GetClientRect(&client);
        auto* view = new CAdvertView;  // a view deletes itself with its window
        if (!view->Create(nullptr, "", WS_CHILD | WS_VISIBLE, client, &frame, 1)) {
            fprintf(stderr, "mavo_demo: the advert pane could not be made\n");
            code = 1;
            frame.DestroyWindow();
        } else {
            frame.view = view;
            view->OnInitialUpdate();
            view->GetHtmlCtrl().SetDomainFile(list.c_str());
            std::string page = "http://" + listed + "/advert.html";
            // The message is handled later, in the loop below, when page is already gone; hence a
            // separate copy travels with it.
            view->PostMessage(WM_NAVIGATE_PAGE, reinterpret_cast<WPARAM>(NewNavigateCopy(page.c_str())), 0);
        }
        CSceneTimer timer;
        int ticks = 0;
        bool loaded = false;
        if (!code)
            timer.Start(100, [&] {
                ++ticks;
                // The title serves as the sign of loading, so it must match the one in kPage. Once
                // loaded is set, a later title such as "Ranked" changes nothing.
                if (!loaded && view->GetHtmlCtrl().GetLocationName() == CString("Kavori")) {
                    loaded = true;
                    printf("loaded %s\n", view->GetHtmlCtrl().GetLocationURL().GetString());
                    fflush(stdout);
                    // Counting restarts here: the shot follows 10 ticks of 100 ms, about a second,
                    // after loading, while a page that never loads gives up at 150 ticks, about 15
                    // seconds.
                    ticks = 0;
                }
                // Without a screenshot the timer only waits to report the load, then stops; the
                // window stays until it is closed.
                if (screenshot.empty()) return !loaded;
                // The page draws a moment after it has loaded; a page that never comes ends the scene too.
                if ((loaded && ticks >= 10) || ticks >= 150) {
                    if (!loaded) {
                        fprintf(stderr, "mavo_demo: the advert page did not load\n");
                        code = 1;
                    } else if (!SaveSceneShot(frame.GetSafeHwnd(), screenshot)) {
                        code = 1;
                    }
                    frame.DestroyWindow();
                    return false;
                }
                return true;
            });
        MSG msg;
        while (GetMessage(&msg, nullptr, 0, 0) > 0) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
        // The callback holds references to ticks, loaded and frame, which end with this block.
        timer.Stop();
    }
    close(closed);
    // The parent of domain.dat is the temporary folder itself, so file and folder go together.
    if (!list.empty()) std::filesystem::remove_all(std::filesystem::path(list).parent_path());
    UninstallGtkWebEngine();
    StopSceneDisplay();
    return code;
}
