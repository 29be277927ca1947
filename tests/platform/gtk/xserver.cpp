/*
 * Runs a private Xvfb as a child process, drives its windows as a second X client and reads
 * rendered pixels back. XvfbServer::Start forks the server, reads the display number it reports
 * through a pipe and exports DISPLAY; XUser opens its connection from that variable, so construct
 * it after a successful Start and check Ok() before calling anything else on it. Calls that act on
 * windows or input end in XSync, so the server has processed the request on return, though the
 * window's own client may not have reacted yet.
 */
#include "tests/platform/gtk/xserver.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

bool XvfbServer::Start(int width, int height) {
    int fds[2];
    // Close-on-exec leaves the new program nothing of the pipe but fd 3, so the pipe reports end
    // of file when the server dies.
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    std::vector<std::string> args = {"Xvfb", "-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp",
                                     "-noreset"};
    std::vector<char*> argv;
    // argv points into the strings of args, so args must not change from here until the exec.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // Taken before the fork: a parent that dies before prctl takes effect sends no signal, and the
    // child notices by its changed parent id.
    pid_t parent = getpid();
    m_pid = fork();
    if (m_pid == 0) {
        // The server must not outlive a test process that dies, nor hold the test runner's pipes.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent) _exit(127);
        int null = open("/dev/null", O_RDWR);
        if (null >= 0) {
            dup2(null, 0);
            dup2(null, 1);
            dup2(null, 2);
        }
        // The number comes back on fd 3 (dup2 clears close-on-exec; a pipe already there keeps it).
        if (fds[1] == 3)
            fcntl(3, F_SETFD, 0);
        else
            dup2(fds[1], 3);
        execvp("Xvfb", argv.data());
        // _exit, not exit: the test process's exit handlers and buffered output must not run a
        // second time in the child.
        _exit(127);
    }
    // With this copy left open, read would never see end of file and a failed exec would cost the
    // full ten seconds.
    close(fds[1]);
    if (m_pid < 0) {
        m_pid = -1;
        close(fds[0]);
        return false;
    }
    std::string number;
    // Xvfb writes the number and a newline once it accepts clients; give it ten seconds at most.
    for (int waited = 0; waited < 10000;) {
        pollfd p{fds[0], POLLIN, 0};
        int n = poll(&p, 1, 100);
        waited += 100;
        if (n <= 0) continue;
        char buf[32];
        ssize_t got = read(fds[0], buf, sizeof buf);
        if (got <= 0) break;
        number.append(buf, static_cast<size_t>(got));
        if (number.find('\n') != std::string::npos) break;
    }
    close(fds[0]);
    while (!number.empty() && (number.back() == '\n' || number.back() == ' ')) number.pop_back();
    if (number.empty()) {
        Stop();
        return false;
    }
    m_display = ":" + number;
    setenv("DISPLAY", m_display.c_str(), 1);
    return true;
}

// Repeated calls do nothing, since m_pid is -1 after the first; the guard also matters because
// kill(-1) would signal every process the user may reach. The server gets 200 x 10 ms, two
// seconds, to end before SIGKILL.
void XvfbServer::Stop() {
    if (m_pid <= 0) return;
    kill(m_pid, SIGTERM);
    int status;
    for (int i = 0; i < 200; ++i) {
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            return;
        }
        usleep(10000);
    }
    kill(m_pid, SIGKILL);
    waitpid(m_pid, &status, 0);
    m_pid = -1;
}

// No X error handler of our own: the toolkit's is process-wide. Nothing here is asked of a window
// that may be gone without first finding it among the root's children.
XUser::XUser() {
    m_display = XOpenDisplay(nullptr);
}

XUser::~XUser() {
    if (m_display) XCloseDisplay(m_display);
}

// Direct children of the root are the ones that count. A request for a vanished window raises an X
// error, which the list lookup avoids; an empty list comes back as null and finds nothing.
bool XUser::Exists(unsigned long window) {
    Window root, parent, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children, &count)) return false;
    bool found = std::find(children, children + count, window) != children + count;
    if (children) XFree(children);
    return found;
}

bool XUser::Geometry(unsigned long window, NativeGeometry* geometry) {
    if (!Exists(window)) return false;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(m_display, window, &attributes)) return false;
    Window child;
    int x = 0, y = 0;
    // The x and y in attributes are relative to the parent, so the origin of the inner area is
    // translated to root coordinates instead.
    XTranslateCoordinates(m_display, window, DefaultRootWindow(m_display), 0, 0, &x, &y, &child);
    geometry->x = x;
    geometry->y = y;
    geometry->width = attributes.width;
    geometry->height = attributes.height;
    geometry->viewable = attributes.map_state == IsViewable;
    return true;
}

std::string XUser::Title(unsigned long window) {
    if (!Exists(window)) return {};
    Atom netName = XInternAtom(m_display, "_NET_WM_NAME", False);
    Atom utf8 = XInternAtom(m_display, "UTF8_STRING", False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    std::string title;
    // 1024 counts 32-bit units, so up to 4096 bytes. A missing property still returns Success but
    // leaves data null, and WM_NAME is used.
    if (XGetWindowProperty(m_display, window, netName, 0, 1024, False, utf8, &type, &format, &count, &after,
                           &data) == Success &&
        data) {
        title.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
        return title;
    }
    char* name = nullptr;
    if (XFetchName(m_display, window, &name) && name) {
        title = name;
        XFree(name);
    }
    return title;
}

unsigned long XUser::FindTitled(const std::string& title) {
    Window root, parent, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children, &count)) return 0;
    unsigned long found = 0;
    // Children come bottom to top: the last match is the one stacked highest.
    for (unsigned int i = 0; i < count; ++i) {
        NativeGeometry geometry;
        if (Geometry(children[i], &geometry) && geometry.viewable && Title(children[i]) == title) found = children[i];
    }
    if (children) XFree(children);
    return found;
}

bool XUser::HasInputFocus(unsigned long window) {
    Window focus;
    int revert;
    XGetInputFocus(m_display, &focus, &revert);
    return focus == window;
}

void XUser::Focus(unsigned long window) {
    XSetInputFocus(m_display, window, RevertToParent, CurrentTime);
    XSync(m_display, False);
}

void XUser::MovePointer(int x, int y) {
    XTestFakeMotionEvent(m_display, -1, x, y, CurrentTime);
    XSync(m_display, False);
}

void XUser::Button(unsigned int button, bool down) {
    XTestFakeButtonEvent(m_display, button, down, CurrentTime);
    XSync(m_display, False);
}

void XUser::Click(int x, int y, unsigned int button) {
    MovePointer(x, y);
    Button(button, true);
    Button(button, false);
}

void XUser::Key(const char* keysym, bool down) {
    KeySym sym = XStringToKeysym(keysym);
    // Key codes stand for keys, not characters: "A" and "a" give the same code, so a capital needs
    // Shift_L held. Unknown names and unmapped symbols are ignored.
    KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(m_display, sym);
    if (!code) return;
    XTestFakeKeyEvent(m_display, code, down, CurrentTime);
    XSync(m_display, False);
}

void XUser::Tap(const char* keysym) {
    Key(keysym, true);
    Key(keysym, false);
}

void XUser::MoveWindow(unsigned long window, int x, int y) {
    XMoveWindow(m_display, window, x, y);
    XSync(m_display, False);
}

void XUser::MoveResizeWindow(unsigned long window, int x, int y, int width, int height) {
    XMoveResizeWindow(m_display, window, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XSync(m_display, False);
}

void XUser::RequestClose(unsigned long window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(m_display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(m_display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // An empty mask delivers the event to the client that created the window, which decides for
    // itself whether to close.
    XSendEvent(m_display, window, False, NoEventMask, &event);
    XSync(m_display, False);
}

void XUser::Sync() {
    XSync(m_display, False);
}

// Needs an image surface of 32 bits a pixel and coordinates inside it; nothing is checked. Rows
// are stride bytes apart, and the top byte is dropped.
uint32_t PixelAt(cairo_surface_t* image, int x, int y) {
    cairo_surface_flush(image);
    const unsigned char* data = cairo_image_surface_get_data(image);
    int stride = cairo_image_surface_get_stride(image);
    return reinterpret_cast<const uint32_t*>(data + y * stride)[x] & 0xFFFFFF;
}

InkStats MeasureInk(cairo_surface_t* image, int x0, int y0, int x1, int y1, uint32_t background, int threshold) {
    InkStats stats;
    // left and top start at the far edges so that min can lower them; one ink pixel at (5, 7)
    // gives 5, 7, 6, 8.
    stats.left = x1;
    stats.top = y1;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            uint32_t p = PixelAt(image, x, y);
            int diff = 0;
            for (int shift = 0; shift <= 16; shift += 8)
                diff = std::max(diff, std::abs(static_cast<int>((p >> shift) & 0xFF) -
                                               static_cast<int>((background >> shift) & 0xFF)));
            // The widest channel difference decides: 0xFFB0FF on white differs by 79 and is ink at
            // 64, while a difference of exactly 64 is not.
            if (diff <= threshold) continue;
            ++stats.count;
            stats.left = std::min(stats.left, x);
            stats.top = std::min(stats.top, y);
            stats.right = std::max(stats.right, x + 1);
            stats.bottom = std::max(stats.bottom, y + 1);
        }
    if (!stats.count) stats.left = stats.top = 0;
    return stats;
}

std::string ArtefactPath(const std::string& name) {
    std::filesystem::path dir = std::filesystem::current_path() / "artefacts";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    return (dir / name).string();
}
