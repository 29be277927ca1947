// The GTK backend on its own: the test plays the window manager (announcing windows, presenting
// pixels) and the user (through a second X client), and checks the native windows and the input the
// backend reports.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <gdk/gdkkeysyms.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/gdi/surface.h"
#include "tests/platform/gtk/fixture.h"

namespace {

// The toolkit cannot be un-initialised: once a test of this process started it, it stays up.
bool g_startedBefore = false;

// The handle is only a made-up number that the tests pass around as a key: FakeWindow(1) is
// 0x7000000001. Different n give different handles, so two windows alive in one test need two
// numbers. The braced uintptr_t accepts this constant only where pointers are wider than 32 bits.
HWND FakeWindow(uintptr_t n) {
    return reinterpret_cast<HWND>(uintptr_t{0x7000000000} + n);
}

// Describes a visible window. The rect is in screen coordinates with right and bottom exclusive,
// so {100, 120, 420, 360} asks for 320 x 240. exStyle and owner are not touched here; a test that
// needs them sets them on the result, as the popup test does.
DisplayWindowInfo Info(HWND hwnd, RECT rect, const char* titleUtf8, DWORD style = WS_OVERLAPPED | WS_CAPTION) {
    DisplayWindowInfo info;
    info.window = hwnd;
    info.screenRect = rect;
    info.style = style;
    info.visible = true;
    info.titleUtf8 = titleUtf8;
    return info;
}

// Makes a surface in one colour given as 0xRRGGBB. The channels are cut out by shifts and scaled
// to cairo's 0..1 range: 0x336699 becomes 0.2, 0.4, 0.6. The caller owns the result and must call
// cairo_surface_destroy on it.
cairo_surface_t* Filled(int width, int height, uint32_t rgb) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
    cairo_paint(cr);
    // The context holds its own reference to the surface; dropping it leaves the caller's as the
    // only one.
    cairo_destroy(cr);
    return s;
}

// Repaints part of a surface in place. The edges lie on whole pixels, so nothing is blended at the
// border and the tests can compare exact colours on both sides of it: x = 20, w = 40 covers
// columns 20 to 59.
void FillRect(cairo_surface_t* s, int x, int y, int w, int h, uint32_t rgb) {
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
    cairo_destroy(cr);
}

// The name of the cursor the pointer shows now, as the X server tells (XFixes); empty when none.
// The name of the cursor the X server shows and its serial (which changes with every cursor image).
std::string ShownCursorName(unsigned long* serial = nullptr) {
    // A connection of its own makes the answer the server's view and not the toolkit's. If it
    // cannot be opened, the name is empty and *serial keeps its old value.
    Display* display = XOpenDisplay(nullptr);
    if (!display) return {};
    std::string name;
    if (XFixesCursorImage* image = XFixesGetCursorImage(display)) {
        name = image->name ? image->name : "";
        if (serial) *serial = image->cursor_serial;
        // The name was copied into a std::string above because it goes away together with the
        // image.
        XFree(image);
    }
    XCloseDisplay(display);
    return name;
}

// Gives a test its own running backend, with m_sink receiving the input it reports and m_user
// acting as the second X client. TearDown runs before the members are destroyed, so the backend is
// stopped while the sink it writes to still exists.
class GtkBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so the bodies may use
        // m_backend and m_user without checking them again.
        ASSERT_FALSE(TestXServer().DisplayName().empty()) << "no X server for the test";
        GtkDisplayOptions options;
        options.input = &m_sink;
        options.install = false;
        m_backend = StartGtkDisplay(options);
        // Set before the result is checked: even a failed start may have touched the toolkit, and
        // NoDisplayGivesNull must then skip itself.
        g_startedBefore = true;
        ASSERT_NE(m_backend, nullptr);
        ASSERT_TRUE(m_user.Ok());
    }
    // gtest calls this after a failed SetUp as well, so StopGtkDisplay can run when no backend was
    // started. It also runs after a test that stopped and restarted the backend itself.
    void TearDown() override { StopGtkDisplay(); }

    // Announces a shown window and waits until it is on the screen.
    unsigned long Show(const DisplayWindowInfo& info) {
        m_backend->TopLevelCreated(info);
        m_backend->Flush();
        unsigned long id = GetGtkNativeWindowId(info.window);
        NativeGeometry g;
        // Mapping a window is asynchronous in X, so the second client is asked until it sees the
        // window viewable, for about a second at most (100 waits of 10 ms). Running out of time is
        // not reported here: the id is returned either way, and callers check only that it is not
        // 0.
        for (int i = 0; i < 100 && !(m_user.Geometry(id, &g) && g.viewable); ++i) usleep(10000);
        m_backend->Flush();
        return id;
    }

    RecordingSink m_sink;
    // Not owned by the fixture and never deleted here. The pointer must stay callable after
    // StopGtkDisplay, since a test below calls the stopped backend through it.
    DisplayBackend* m_backend = nullptr;
    XUser m_user;
};

TEST_F(GtkBackendTest, TopLevelWindowIsNativeWithTitleAndPlace) {
    HWND hwnd = FakeWindow(1);
    // Titles reach the backend in UTF-8 (the window manager converts them).
    unsigned long id = Show(Info(hwnd, RECT{100, 120, 420, 360}, reinterpret_cast<const char*>(u8"倒计时 Countdown")));
    ASSERT_NE(id, 0u);
    NativeGeometry g;
    ASSERT_TRUE(m_user.Geometry(id, &g));
    EXPECT_TRUE(g.viewable);
    EXPECT_EQ(g.x, 100);
    EXPECT_EQ(g.y, 120);
    // The size follows from the rect: 420 - 100 = 320 and 360 - 120 = 240.
    EXPECT_EQ(g.width, 320);
    EXPECT_EQ(g.height, 240);
    // The expected title is spelled out as UTF-8 bytes, three for each of the three Chinese
    // characters, so the comparison does not depend on how the compiler encodes plain string
    // literals.
    EXPECT_EQ(m_user.Title(id), std::string("\xE5\x80\x92\xE8\xAE\xA1\xE6\x97\xB6 Countdown"));

    // Retitled, moved and resized by the window manager.
    DisplayWindowInfo changed = Info(hwnd, RECT{50, 60, 250, 210}, "Second");
    // The same handle with a new description: the backend must change the existing native window,
    // which is why the old id is still used for the checks.
    m_backend->TopLevelChanged(changed);
    m_backend->Flush();
    for (int i = 0; i < 100; ++i) {
        m_user.Geometry(id, &g);
        // Waits for one value of the move and one of the resize, as the second client might see
        // the two at different times. After a timeout g holds the last geometry seen, and the
        // checks below show what was wrong.
        if (g.x == 50 && g.width == 200) break;
        usleep(10000);
    }
    EXPECT_EQ(g.x, 50);
    EXPECT_EQ(g.y, 60);
    EXPECT_EQ(g.width, 200);
    EXPECT_EQ(g.height, 150);
    EXPECT_EQ(m_user.Title(id), "Second");
    // The backend's own geometry changes are not reported back as the user's.
    for (const auto& r : m_sink.Snapshot()) EXPECT_NE(r.kind, InputRecord::Moved);
}

TEST_F(GtkBackendTest, ShowsPresentedPixelsAndOnlyThePresentedRect) {
    HWND hwnd = FakeWindow(2);
    ASSERT_NE(Show(Info(hwnd, RECT{10, 10, 210, 160}, "pixels")), 0u);
    cairo_surface_t* surface = Filled(200, 150, 0x0000FF);
    // Red covers columns 20 to 59 and rows 30 to 49. The probes below sit on its corners (20,30)
    // and (59,49) and just outside at (60,49) and (19,30), so a shift by one pixel is caught.
    FillRect(surface, 20, 30, 40, 20, 0xFF0000);
    // Present has to be done with the surface's pixels when it returns. A backend that read them
    // only at the Flush would also show the green square drawn next.
    m_backend->Present(hwnd, surface, RECT{0, 0, 200, 150});
    // Drawn after the present and never presented: must not show.
    FillRect(surface, 100, 100, 30, 30, 0x00FF00);
    m_backend->Flush();

    cairo_surface_t* shot = CaptureGtkWindow(hwnd);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(cairo_image_surface_get_width(shot), 200);
    EXPECT_EQ(cairo_image_surface_get_height(shot), 150);
    EXPECT_EQ(PixelAt(shot, 20, 30), 0xFF0000u);
    EXPECT_EQ(PixelAt(shot, 59, 49), 0xFF0000u);
    EXPECT_EQ(PixelAt(shot, 60, 49), 0x0000FFu);
    EXPECT_EQ(PixelAt(shot, 19, 30), 0x0000FFu);
    EXPECT_EQ(PixelAt(shot, 110, 110), 0x0000FFu);
    EXPECT_EQ(PixelAt(shot, 199, 149), 0x0000FFu);
    cairo_surface_destroy(shot);

    // A partial present shows that rect only, even though more of the surface changed.
    FillRect(surface, 0, 0, 200, 150, 0xFFFFFF);
    // Only columns 150 to 199 and rows 0 to 49 may turn white. The probes (149,0) and (150,50) lie
    // one pixel outside and must keep the blue of the first present.
    m_backend->Present(hwnd, surface, RECT{150, 0, 200, 50});
    m_backend->Flush();
    shot = CaptureGtkWindow(hwnd);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(PixelAt(shot, 150, 0), 0xFFFFFFu);
    EXPECT_EQ(PixelAt(shot, 199, 49), 0xFFFFFFu);
    EXPECT_EQ(PixelAt(shot, 149, 0), 0x0000FFu);
    EXPECT_EQ(PixelAt(shot, 150, 50), 0x0000FFu);
    EXPECT_EQ(PixelAt(shot, 20, 30), 0xFF0000u);
    EXPECT_TRUE(SaveGtkWindowPng(hwnd, ArtefactPath("gtk_present.png")));
    cairo_surface_destroy(shot);

    // Rectangles reaching outside the surface are cut to it; nothing else changes.
    FillRect(surface, 0, 0, 200, 150, 0x123456);
    // Cut to the surface, this rect becomes {0, 0, 10, 10}: pixel (9,9) changes and (10,10) does
    // not. The next one lies wholly outside, so nothing of it is left to show.
    m_backend->Present(hwnd, surface, RECT{-50, -50, 10, 10});
    m_backend->Present(hwnd, surface, RECT{500, 500, 900, 900});
    m_backend->Flush();
    shot = CaptureGtkWindow(hwnd);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(PixelAt(shot, 0, 0), 0x123456u);
    EXPECT_EQ(PixelAt(shot, 9, 9), 0x123456u);
    EXPECT_EQ(PixelAt(shot, 10, 10), 0x0000FFu);
    cairo_surface_destroy(shot);
    cairo_surface_destroy(surface);
}

TEST_F(GtkBackendTest, APresentOfTwoRectanglesShowsThoseTwoAndNothingBetweenThem) {
    HWND hwnd = FakeWindow(15);
    ASSERT_NE(Show(Info(hwnd, RECT{10, 10, 410, 310}, "two")), 0u);
    cairo_surface_t* surface = Filled(400, 300, 0x0000FF);
    m_backend->Present(hwnd, surface, RECT{0, 0, 400, 300});
    m_backend->Flush();
    // Cards at opposite corners; the middle changed too, but is not in the list.
    FillRect(surface, 0, 0, 400, 300, 0xFFFF00);
    // The box around both rectangles is the whole 400 x 300 surface. A backend that merged the
    // list into one rect would turn the middle yellow, and the probe at (200,150) would fail.
    m_backend->Present(hwnd, surface, std::vector<RECT>{RECT{0, 0, 80, 110}, RECT{320, 190, 400, 300}});
    m_backend->Flush();
    cairo_surface_t* shot = CaptureGtkWindow(hwnd);
    ASSERT_NE(shot, nullptr);
    // Four probes sit on inner corners of the two rectangles. Three lie one pixel outside an edge,
    // such as (80,109) to the right of the first and (399,189) above the second, and one lies in
    // the middle.
    const struct {
        int x, y;
        uint32_t pixel;
    } cases[] = {{0, 0, 0xFFFF00},   {79, 109, 0xFFFF00}, {80, 109, 0x0000FF}, {200, 150, 0x0000FF},
                 {320, 190, 0xFFFF00}, {399, 299, 0xFFFF00}, {319, 299, 0x0000FF}, {399, 189, 0x0000FF}};
    for (const auto& c : cases) EXPECT_EQ(PixelAt(shot, c.x, c.y), c.pixel) << c.x << "," << c.y;
    cairo_surface_destroy(shot);
    cairo_surface_destroy(surface);
}

TEST_F(GtkBackendTest, SurfacesWithAlphaShowTheirColoursAndOtherFormatsAreIgnored) {
    HWND hwnd = FakeWindow(14);
    ASSERT_NE(Show(Info(hwnd, RECT{10, 10, 110, 60}, "formats")), 0u);
    cairo_surface_t* base = Filled(100, 50, 0x00FF00);
    // Green over the whole window is the background that shows through wherever a later present
    // had no effect.
    m_backend->Present(hwnd, base, RECT{0, 0, 100, 50});
    // The window manager's surfaces may carry alpha: the colour counts, the alpha does not.
    cairo_surface_t* argb = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 100, 50);
    // cairo requires a flush before its pixel memory is written directly and mark_dirty
    // afterwards; otherwise it may work with stale contents.
    cairo_surface_flush(argb);
    auto* px = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(argb));
    // The stride is in bytes, so stride / 4 is the number of pixels in a row: 400 / 4 * 50 = 5000
    // pixels. Blending this colour with alpha 0 over the green would give 0x33FF99 instead, so the
    // check for 0x336699 proves a plain copy of the colour.
    for (int i = 0; i < cairo_image_surface_get_stride(argb) / 4 * 50; ++i) px[i] = 0x00336699;  // alpha 0
    cairo_surface_mark_dirty(argb);
    // Only the left half is presented, so (49,49) shows the new colour and (50,10) is still green.
    m_backend->Present(hwnd, argb, RECT{0, 0, 50, 50});
    cairo_surface_t* a8 = cairo_image_surface_create(CAIRO_FORMAT_A8, 100, 50);
    // The A8 surface and the null one below are presented over the whole window. If either had any
    // effect, the blue-grey or the green pixels checked afterwards would be lost.
    m_backend->Present(hwnd, a8, RECT{0, 0, 100, 50});
    m_backend->Present(hwnd, nullptr, RECT{0, 0, 100, 50});
    m_backend->Flush();
    cairo_surface_t* shot = CaptureGtkWindow(hwnd);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(PixelAt(shot, 10, 10), 0x336699u);
    EXPECT_EQ(PixelAt(shot, 49, 49), 0x336699u);
    EXPECT_EQ(PixelAt(shot, 50, 10), 0x00FF00u);
    cairo_surface_destroy(shot);
    cairo_surface_destroy(a8);
    cairo_surface_destroy(argb);
    cairo_surface_destroy(base);
}

TEST_F(GtkBackendTest, ClicksAndWheelArriveAtWindowPoints) {
    HWND hwnd = FakeWindow(3);
    ASSERT_NE(Show(Info(hwnd, RECT{200, 100, 500, 300}, "clicks")), 0u);
    // The points are relative to the window, which is 300 x 200 with its origin at (200,100) on
    // the screen. {299, 0} and {0, 199} are corner pixels. The buttons are X numbers: 1 left, 2
    // middle, 3 right.
    struct Case {
        unsigned int button;
        UINT down, up;
        WPARAM bit;
        POINT at;
    } cases[] = {
        {1, WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON, {30, 40}},
        {3, WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON, {299, 0}},
        {2, WM_MBUTTONDOWN, WM_MBUTTONUP, MK_MBUTTON, {0, 199}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Empties the sink, so the waits below cannot be satisfied by a record of the previous
        // click.
        m_sink.Take();
        m_user.Click(200 + c.at.x, 100 + c.at.y, c.button);
        InputRecord down, up;
        // The release is awaited first. The press was sent before it, so once the release is there
        // the second wait finds the press too.
        ASSERT_TRUE(m_sink.WaitFor([&](const InputRecord& r) { return r.kind == InputRecord::Mouse && r.message == c.up; },
                                   &up));
        ASSERT_TRUE(m_sink.WaitFor(
            [&](const InputRecord& r) { return r.kind == InputRecord::Mouse && r.message == c.down; }, &down));
        EXPECT_EQ(down.window, hwnd);
        EXPECT_EQ(down.point.x, c.at.x);
        EXPECT_EQ(down.point.y, c.at.y);
        // As in Win32, the button bits give the state after the event: the pressed button is set
        // on its down message and already clear on its up message.
        EXPECT_EQ(down.wParam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON), c.bit);
        EXPECT_EQ(up.point.x, c.at.x);
        EXPECT_EQ(up.point.y, c.at.y);
        EXPECT_EQ(up.wParam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON), 0u);
    }

    // Two quick presses are two presses: double clicks are the window manager's to find.
    m_sink.Take();
    m_user.Click(250, 150);
    m_user.Click(250, 150);
    // Screen point (250,150) is (50,50) in the window. This wait ends at the first release; the
    // loop below waits for the second.
    ASSERT_TRUE(m_sink.WaitFor([&](const InputRecord& r) { return r.message == WM_LBUTTONUP && r.point.y == 50; }));
    int presses = 0, ups = 0;
    for (int i = 0; i < 100 && ups < 2; ++i) {
        // A snapshot holds everything recorded since Take, so the counts start from zero on each
        // pass. Otherwise the first click would be counted again and again.
        presses = ups = 0;
        for (const auto& r : m_sink.Snapshot()) {
            presses += r.kind == InputRecord::Mouse && r.message == WM_LBUTTONDOWN;
            ups += r.kind == InputRecord::Mouse && r.message == WM_LBUTTONUP;
        }
        if (ups < 2) usleep(10000);
    }
    EXPECT_EQ(presses, 2);
    EXPECT_EQ(ups, 2);

    // The wheel: one notch up, one down, with the delta in the high word.
    m_sink.Take();
    m_user.MovePointer(260, 170);
    // Core X reports the wheel as buttons: 4 is up and 5 is down. A press and its release make one
    // notch, so these four events must give two records and not four.
    m_user.Button(4, true);
    m_user.Button(4, false);
    m_user.Button(5, true);
    m_user.Button(5, false);
    std::vector<InputRecord> wheel;
    for (int i = 0; i < 200 && wheel.size() < 2; ++i) {
        wheel.clear();
        for (const auto& r : m_sink.Snapshot())
            if (r.kind == InputRecord::Mouse && r.message == WM_MOUSEWHEEL) wheel.push_back(r);
        if (wheel.size() < 2) usleep(10000);
    }
    ASSERT_EQ(wheel.size(), 2u);
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(wheel[0].wParam), WHEEL_DELTA);
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(wheel[1].wParam), -WHEEL_DELTA);
    EXPECT_EQ(wheel[0].point.x, 60);
    EXPECT_EQ(wheel[0].point.y, 70);
}

TEST_F(GtkBackendTest, PointerGrabKeepsMouseOnTheWindow) {
    HWND hwnd = FakeWindow(4);
    ASSERT_NE(Show(Info(hwnd, RECT{100, 100, 300, 250}, "grab")), 0u);
    m_backend->SetPointerGrab(hwnd);
    m_backend->Flush();
    m_sink.Take();
    // The window covers (100,100) to (300,250), so this click is well outside it. The grab still
    // sends it there, with window coordinates beyond its size: 600 - 100 = 500 and 500 - 100 =
    // 400.
    m_user.Click(600, 500);
    InputRecord down;
    ASSERT_TRUE(m_sink.WaitFor([](const InputRecord& r) { return r.message == WM_LBUTTONDOWN; }, &down));
    EXPECT_EQ(down.window, hwnd);
    EXPECT_EQ(down.point.x, 500);
    EXPECT_EQ(down.point.y, 400);

    m_backend->SetPointerGrab(nullptr);
    m_backend->Flush();
    m_sink.Take();
    // Without the grab this click must not arrive. The absence is shown by the second click: when
    // its release is in the sink, an earlier press would be there too, at (550,420) instead of the
    // expected (50,20).
    m_user.Click(650, 520);
    m_user.Click(150, 120);  // back on the window: this one arrives
    ASSERT_TRUE(m_sink.WaitFor([](const InputRecord& r) { return r.message == WM_LBUTTONUP; }, &down));
    for (const auto& r : m_sink.Snapshot())
        if (r.kind == InputRecord::Mouse && r.message == WM_LBUTTONDOWN) {
            EXPECT_EQ(r.point.x, 50);
            EXPECT_EQ(r.point.y, 20);
        }
}

TEST_F(GtkBackendTest, KeysBecomeVirtualKeysAndTextComesSeparately) {
    HWND hwnd = FakeWindow(5);
    unsigned long id = Show(Info(hwnd, RECT{100, 100, 300, 250}, "keys"));
    ASSERT_NE(id, 0u);
    // X sends key events to the window with the input focus, so the test has to give it to this
    // one before typing.
    m_user.Focus(id);
    m_user.MovePointer(150, 150);

    // Collects key and text records in the order they arrived, polling for up to about three
    // seconds. On a timeout it returns what is there, so the caller must check the size before
    // indexing.
    auto keyRecords = [&](size_t atLeast) {
        std::vector<InputRecord> keys;
        for (int i = 0; i < 300; ++i) {
            keys.clear();
            for (const auto& r : m_sink.Snapshot())
                if (r.kind == InputRecord::Key || r.kind == InputRecord::Text) keys.push_back(r);
            if (keys.size() >= atLeast) break;
            usleep(10000);
        }
        return keys;
    };

    m_sink.Take();
    m_user.Tap("a");
    auto keys = keyRecords(3);
    // One tap makes three records in a fixed order: key down, text, key up.
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[0].kind, InputRecord::Key);
    EXPECT_EQ(keys[0].window, hwnd);
    EXPECT_EQ(keys[0].message, WM_KEYDOWN);
    EXPECT_EQ(keys[0].wParam, WPARAM{'A'});
    EXPECT_EQ(keys[0].lParam & 0xFFFF, 1);                        // repeat count
    EXPECT_NE(keys[0].lParam & DISPLAY_KEY_TEXT_SEPARATE, 0);     // the text follows on its own
    EXPECT_EQ(keys[0].lParam & (KF_UP_BIT | KF_REPEAT_BIT), 0);
    EXPECT_EQ(keys[1].kind, InputRecord::Text);
    EXPECT_EQ(keys[1].text, "a");
    EXPECT_EQ(keys[2].message, WM_KEYUP);
    EXPECT_EQ(keys[2].wParam, WPARAM{'A'});
    // A Win32 key-up message also marks the key as having been down before, so both bits are
    // expected here, while the first press above has neither.
    EXPECT_EQ(keys[2].lParam & (KF_UP_BIT | KF_REPEAT_BIT), KF_UP_BIT | KF_REPEAT_BIT);

    // Shift: the key code stays 'A', the text is upper case.
    m_sink.Take();
    m_user.Key("Shift_L", true);
    m_user.Tap("a");
    m_user.Key("Shift_L", false);
    keys = keyRecords(5);
    // The five records are Shift down, A down, the text "A", A up and Shift up.
    ASSERT_EQ(keys.size(), 5u);
    EXPECT_EQ(keys[0].wParam, WPARAM{VK_SHIFT});
    EXPECT_EQ(keys[0].lParam & DISPLAY_KEY_TEXT_SEPARATE, 0);  // types nothing
    EXPECT_EQ(keys[1].wParam, WPARAM{'A'});
    EXPECT_EQ(keys[2].text, "A");
    EXPECT_EQ(keys[4].message, WM_KEYUP);
    EXPECT_EQ(keys[4].wParam, WPARAM{VK_SHIFT});

    // Keys that type control characters leave them to the window manager's translation.
    struct Case {
        const char* keysym;
        UINT vk;
        bool extended;
    } cases[] = {{"Return", VK_RETURN, false}, {"Escape", VK_ESCAPE, false}, {"BackSpace", VK_BACK, false},
                 {"Left", VK_LEFT, true},      {"Delete", VK_DELETE, true},  {"F5", VK_F5, false},
                 {"space", VK_SPACE, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keysym);
        m_sink.Take();
        m_user.Tap(c.keysym);
        // Space is the one key in this table that types printable text, so a text record is
        // expected between its down and up. For the others, exactly two records show that no text
        // was sent.
        keys = keyRecords(c.vk == VK_SPACE ? 3 : 2);
        ASSERT_GE(keys.size(), 2u);
        EXPECT_EQ(keys[0].message, WM_KEYDOWN);
        EXPECT_EQ(keys[0].wParam, WPARAM{c.vk});
        EXPECT_EQ((keys[0].lParam & KF_EXTENDED_BIT) != 0, c.extended);
        if (c.vk == VK_SPACE) {
            ASSERT_EQ(keys.size(), 3u);
            EXPECT_EQ(keys[1].text, " ");
        } else {
            EXPECT_EQ(keys.size(), 2u);
            EXPECT_EQ(keys[0].lParam & DISPLAY_KEY_TEXT_SEPARATE, 0);
        }
        EXPECT_EQ(keys.back().message, WM_KEYUP);
    }

    // Alt makes system keys.
    m_sink.Take();
    m_user.Key("Alt_L", true);
    m_user.Tap("x");
    m_user.Key("Alt_L", false);
    keys = keyRecords(4);
    // Expected are Alt down, X down, X up and Alt up. More are tolerated, which is why the Alt
    // release is looked up with back() and not by a fixed index.
    ASSERT_GE(keys.size(), 4u);
    EXPECT_EQ(keys[0].message, WM_SYSKEYDOWN);
    EXPECT_EQ(keys[0].wParam, WPARAM{VK_MENU});
    EXPECT_EQ(keys[1].message, WM_SYSKEYDOWN);
    EXPECT_EQ(keys[1].wParam, WPARAM{'X'});
    EXPECT_NE(keys[1].lParam & KF_ALTDOWN_BIT, 0);
    EXPECT_EQ(keys.back().message, WM_SYSKEYUP);
    EXPECT_EQ(keys.back().wParam, WPARAM{VK_MENU});
}

TEST_F(GtkBackendTest, UserMovesAndCloseRequestsAreReported) {
    HWND hwnd = FakeWindow(6);
    unsigned long id = Show(Info(hwnd, RECT{100, 100, 300, 250}, "user", WS_OVERLAPPEDWINDOW));
    ASSERT_NE(id, 0u);
    m_sink.Take();
    m_user.MoveWindow(id, 333, 222);
    InputRecord moved;
    ASSERT_TRUE(m_sink.WaitFor([](const InputRecord& r) { return r.kind == InputRecord::Moved; }, &moved));
    EXPECT_EQ(moved.window, hwnd);
    EXPECT_EQ(moved.rect.left, 333);
    EXPECT_EQ(moved.rect.top, 222);
    // A move keeps the size of 200 x 150, so right is 333 + 200 = 533 and bottom is 222 + 150 =
    // 372.
    EXPECT_EQ(moved.rect.right, 533);
    EXPECT_EQ(moved.rect.bottom, 372);

    m_user.RequestClose(id);
    ASSERT_TRUE(m_sink.WaitFor([&](const InputRecord& r) { return r.kind == InputRecord::Close && r.window == hwnd; }));
    // Asking is not closing: the window stays until the window manager destroys it.
    m_backend->Flush();
    NativeGeometry g;
    ASSERT_TRUE(m_user.Geometry(id, &g));
    EXPECT_TRUE(g.viewable);
}

TEST_F(GtkBackendTest, HiddenWindowsUnmapAndDestroyedOnesGo) {
    HWND hwnd = FakeWindow(7);
    DisplayWindowInfo info = Info(hwnd, RECT{100, 100, 300, 250}, "life");
    unsigned long id = Show(info);
    ASSERT_NE(id, 0u);
    info.visible = false;
    m_backend->TopLevelChanged(info);
    m_backend->Flush();
    NativeGeometry g;
    // Hiding only unmaps: the native window still exists under the same id and answers, but is not
    // viewable, and a capture of it gives null.
    ASSERT_TRUE(m_user.Geometry(id, &g));
    EXPECT_FALSE(g.viewable);
    EXPECT_EQ(CaptureGtkWindow(hwnd), nullptr);

    // Presents to a hidden window are kept and show when it does.
    cairo_surface_t* surface = Filled(200, 150, 0x336699);
    m_backend->Present(hwnd, surface, RECT{0, 0, 200, 150});
    info.visible = true;
    m_backend->TopLevelChanged(info);
    m_backend->Flush();
    // Waits the way Show does. Show itself would not fit, because it announces the window as a new
    // one.
    for (int i = 0; i < 100 && !(m_user.Geometry(id, &g) && g.viewable); ++i) usleep(10000);
    m_backend->Flush();
    cairo_surface_t* shot = CaptureGtkWindow(hwnd);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(PixelAt(shot, 100, 75), 0x336699u);
    cairo_surface_destroy(shot);

    m_backend->TopLevelDestroyed(hwnd);
    m_backend->Flush();
    EXPECT_FALSE(m_user.Exists(id));
    // After the destroy the X window is gone from the server and the handle no longer leads to an
    // id; 0 stands for no window.
    EXPECT_EQ(GetGtkNativeWindowId(hwnd), 0u);
    // Late calls for the gone window are ignored.
    m_backend->Present(hwnd, surface, RECT{0, 0, 200, 150});
    m_backend->TopLevelChanged(info);
    m_backend->Flush();
    cairo_surface_destroy(surface);
}

TEST_F(GtkBackendTest, PopupsAreUndecoratedAndOwnedDialogsStayWithOwner) {
    HWND owner = FakeWindow(8);
    HWND menu = FakeWindow(9);
    ASSERT_NE(Show(Info(owner, RECT{100, 100, 500, 400}, "owner", WS_OVERLAPPEDWINDOW)), 0u);
    // The popup lies entirely inside its owner on the screen, so a click on it also falls within
    // the owner's rect.
    DisplayWindowInfo popup = Info(menu, RECT{150, 160, 250, 260}, "", WS_POPUP | WS_BORDER);
    popup.exStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
    popup.owner = owner;
    unsigned long id = Show(popup);
    ASSERT_NE(id, 0u);
    NativeGeometry g;
    ASSERT_TRUE(m_user.Geometry(id, &g));
    EXPECT_TRUE(g.viewable);
    EXPECT_EQ(g.x, 150);
    EXPECT_EQ(g.y, 160);
    EXPECT_EQ(g.width, 100);
    // A click on the popup goes to the popup, in its own coordinates.
    m_sink.Take();
    m_user.Click(160, 170);
    InputRecord down;
    ASSERT_TRUE(m_sink.WaitFor([](const InputRecord& r) { return r.message == WM_LBUTTONDOWN; }, &down));
    EXPECT_EQ(down.window, menu);
    // Screen point (160,170) less the popup's origin (150,160) gives (10,10). Had the owner
    // received the click, the point would be (60,70).
    EXPECT_EQ(down.point.x, 10);
    EXPECT_EQ(down.point.y, 10);
}

TEST_F(GtkBackendTest, CursorShapesShowOverTheWindows) {
    HWND hwnd = FakeWindow(10);
    ASSERT_NE(Show(Info(hwnd, RECT{100, 100, 300, 250}, "cursor")), 0u);
    // The server shows the cursor of the window under the pointer, so the pointer has to rest over
    // this one.
    m_user.MovePointer(150, 150);
    // The stock ids show as the cursor theme's shapes of the same meaning. The theme's wait cursor is
    // animated: only its first frame carries the name, so a late look may see an unnamed frame; it
    // must at least be another cursor image than the shape before it.
    struct Case {
        LPCSTR id;
        const char* name;
        bool animated;
    } cases[] = {{IDC_HAND, "pointer", false},
                 {IDC_IBEAM, "text", false},
                 {IDC_WAIT, "wait", true},
                 {IDC_SIZEWE, "ew-resize", false},
                 {IDC_ARROW, "default", false}};
    unsigned long before = 0;
    // The order matters for the animated shape: before holds the serial of the shape shown just
    // ahead of it, so the wait cursor must not come first in the table.
    for (const Case& c : cases) {
        m_backend->SetCursorShape(LoadCursor(nullptr, c.id));
        m_backend->Flush();
        std::string shown;
        unsigned long serial = 0;
        for (int i = 0; i < 100; ++i) {
            shown = ShownCursorName(&serial);
            if (shown == c.name) break;
            usleep(10000);
        }
        // An empty name is accepted only for the animated shape, and only when the serial proves
        // that the image changed. A wrong name that is not empty still fails for it.
        if (c.animated && shown.empty()) EXPECT_NE(serial, before) << c.name;
        else EXPECT_EQ(shown, c.name);
        before = serial;
    }
}

TEST_F(GtkBackendTest, StoppedBackendIgnoresLateCallsAndTheToolkitStartsAgain) {
    HWND first = FakeWindow(11);
    unsigned long id = Show(Info(first, RECT{100, 100, 300, 250}, "before"));
    ASSERT_NE(id, 0u);
    StopGtkDisplay();
    EXPECT_EQ(GetGtkDisplay(), nullptr);
    // Stopping must also remove the native windows that were still open; the second client sees
    // that the id is gone.
    EXPECT_FALSE(m_user.Exists(id));
    // A window manager that read the old backend just before it went may still call it.
    cairo_surface_t* surface = Filled(200, 150, 0xFF00FF);
    // m_backend still points to the stopped backend. These calls must simply return; the test has
    // no result to compare.
    m_backend->Present(first, surface, RECT{0, 0, 200, 150});
    m_backend->TopLevelCreated(Info(FakeWindow(12), RECT{0, 0, 10, 10}, "late"));
    m_backend->SetCursorShape(nullptr);
    m_backend->Flush();

    GtkDisplayOptions options;
    options.input = &m_sink;
    options.install = false;
    // From here on the pointer means the new backend, which TearDown stops. Showing a window and
    // reading back its pixels proves that the restart works and not merely returns a pointer.
    m_backend = StartGtkDisplay(options);
    ASSERT_NE(m_backend, nullptr);
    HWND second = FakeWindow(13);
    ASSERT_NE(Show(Info(second, RECT{50, 50, 250, 200}, "after")), 0u);
    m_backend->Present(second, surface, RECT{0, 0, 200, 150});
    m_backend->Flush();
    cairo_surface_t* shot = CaptureGtkWindow(second);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(PixelAt(shot, 100, 100), 0xFF00FFu);
    cairo_surface_destroy(shot);
    cairo_surface_destroy(surface);
}

TEST(GtkDisplayStart, NoDisplayGivesNull) {
    // This test needs a process in which the toolkit has not been started yet. In a plain run the
    // fixture's tests come first and it is skipped; it does its work when run on its own.
    if (g_startedBefore) GTEST_SKIP() << "the toolkit is already up in this process";
    const char* saved = getenv("DISPLAY");
    // Copied at once, because the pointer from getenv may no longer be valid after setenv changes
    // the variable.
    std::string keep = saved ? saved : "";
    setenv("DISPLAY", ":9999", 1);  // nothing listens there
    EXPECT_EQ(StartGtkDisplay(), nullptr);
    EXPECT_EQ(GetGtkDisplay(), nullptr);
    EXPECT_EQ(CaptureGtkWindow(FakeWindow(1)), nullptr);
    setenv("DISPLAY", keep.c_str(), 1);
}

// The mapping is called directly, so no backend or X server is needed. Letters of either case give
// the upper-case code, left and right modifiers share one code, and 0 means that there is no
// virtual key: '!' is Shift+1 on a US keyboard and not a key of its own.
TEST(GtkKeyMapping, KeyValuesMapToUsLayoutVirtualKeys) {
    struct Case {
        unsigned int keyval;
        UINT vk;
    } cases[] = {
        {GDK_KEY_a, 'A'},         {GDK_KEY_Z, 'Z'},           {GDK_KEY_0, '0'},
        {GDK_KEY_9, '9'},         {GDK_KEY_KP_7, VK_NUMPAD7}, {GDK_KEY_F12, VK_F12},
        {GDK_KEY_Return, VK_RETURN}, {GDK_KEY_KP_Enter, VK_RETURN}, {GDK_KEY_ISO_Left_Tab, VK_TAB},
        {GDK_KEY_Control_R, VK_CONTROL}, {GDK_KEY_Alt_L, VK_MENU}, {GDK_KEY_Shift_R, VK_SHIFT},
        {GDK_KEY_Page_Up, VK_PRIOR}, {GDK_KEY_KP_Down, VK_DOWN}, {GDK_KEY_semicolon, VK_OEM_1},
        {GDK_KEY_apostrophe, VK_OEM_7}, {GDK_KEY_grave, VK_OEM_3}, {GDK_KEY_KP_Divide, VK_DIVIDE},
        {GDK_KEY_exclam, 0},      {GDK_KEY_VoidSymbol, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(GtkKeyvalToVirtualKey(c.keyval), c.vk) << std::hex << c.keyval;
}

}  // namespace
