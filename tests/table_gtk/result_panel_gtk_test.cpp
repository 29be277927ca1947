// The round-result panel over a table view in a real window on a private X server, saved as
// shots/result-panel.png, and the screenshot command reading the X screen into a JPEG file.
#include <gtest/gtest.h>

#include <jpeglib.h>
#include <unistd.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/main_frame.h"
#include "app/mavo_app.h"
#include "platform/base/path.h"
#include "platform/display/gtk.h"
#include "platform/skin/skin.h"
#include "table/result_dlg.h"
#include "table/table_view.h"
#include "tests/platform/gtk/fixture.h"
#include "tests/support/notify_seeds.h"

namespace {

// Lays a result panel with fixed figures over a table view and compares window pixels with a
// capture taken before the panel existed, then compares the view's screenshot file with the
// window. The fixture leaves the panel's place in frame pixels, which both tests add to their
// offsets. Since drawing arrives late, captures are repeated through this function: it drains the
// messages, asks the condition, sleeps 5 ms and gives up after the given rounds, about 5 seconds
// by default. A condition that is always false makes it a plain wait.
bool PumpUntil(const std::function<bool()>& done, int rounds = 1000) {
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

// The manager must stay the first member: the error handler gets a pointer to it and casts that to
// the whole struct to reach the jump buffer.
struct JpegError {
    jpeg_error_mgr manager;
    jmp_buf back;
};

// The JPEG file as RGB rows, top first.
bool DecodeJpeg(const std::string& path, int* width, int* height, std::vector<unsigned char>* rgb) {
    FILE* file = fopen(path.c_str(), "rb");
    if (!file) return false;
    jpeg_decompress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.manager);
    // The library's default handler ends the process, and a replacement must not return either, so
    // this one jumps back to the setjmp below.
    error.manager.error_exit = [](j_common_ptr i) { longjmp(reinterpret_cast<JpegError*>(i->err)->back, 1); };
    // Gives 0 when first passed and 1 after a decoding error. The size and pixels may already have
    // been written by then, so callers use them only on true.
    if (setjmp(error.back)) {
        jpeg_destroy_decompress(&info);
        fclose(file);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    // Has to stand between reading the header, which sets the default output colours, and starting
    // the decompression, which fixes them.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    *width = static_cast<int>(info.output_width);
    *height = static_cast<int>(info.output_height);
    // Three bytes a pixel without row padding; a 1280 by 1024 picture takes 3,932,160.
    rgb->resize(static_cast<size_t>(*width) * *height * 3);
    // The library advances output_scanline itself, so it serves both as loop counter and as the
    // index of the next row. Finishing is an error until all rows have been read.
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = rgb->data() + static_cast<size_t>(info.output_scanline) * *width * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    fclose(file);
    return true;
}

// Asks the system's file command, with -b leaving the name out of the answer. Returns its first
// line, or an empty string when there is no output.
std::string FileType(const std::string& path) {
    std::string command = "file -b '" + path + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return std::string();
    char line[256] = {};
    if (!fgets(line, sizeof line, pipe)) line[0] = 0;
    pclose(pipe);
    return line;
}

class ResultPanelGtk : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(TestXServer().DisplayName().empty());
        ASSERT_NE(StartGtkDisplay(), nullptr);
        SESSION_ARGS args;
        args.userId = 102;
        args.tableNo = 4;
        args.chairNo = 2;
        m_app.GetRoster().SetSession(args);
        std::vector<BYTE> snapshot = SeedLobbySnapshot();
        ASSERT_TRUE(m_app.GetRoster().LoadLobbySnapshot(snapshot.data(), snapshot.size()));
        // Loaded from the real module folder before any window is made; the screenshot test
        // redirects that folder only later.
        std::string skin = GetModuleFolder() + "skins/skin1/skin.ini";
        ASSERT_EQ(SkinLoad(skin.c_str(), 0), 1) << skin;
        m_frame = new CMainFrame;
        // Placed away from the screen's corner, so screen and frame coordinates differ and the
        // conversions matter.
        ASSERT_TRUE(m_frame->Create(nullptr, "mavo", WS_POPUP | WS_VISIBLE, CRect(40, 30, 840, 630)));
        m_view = new CTableView;
        ASSERT_TRUE(m_view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 800, 600), m_frame,
                                   AFX_IDW_PANE_FIRST, nullptr));
        m_frame->SetActiveView(m_view);
        m_app.m_pMainWnd = m_frame;
        m_view->GetSeats().LoadSeats();
        m_view->MoveWindow(0, 0, 800, 600);
        PumpUntil([] { return false; }, 20);

        // Zeroed first: fields not set here, such as the other three names, stay empty.
        RESULT_PANEL_DATA data{};
        data.endReason = 2;
        data.bottomPoints = 15;
        data.bottomMultiplier = 2;
        data.attackerPoints = 95;
        data.nextBanker = 3;
        data.levels[0] = 4;
        data.levels[3] = 6;
        data.scores[0] = 2;
        data.scores[1] = -2;
        data.scores[2] = 2;
        data.scores[3] = -2;
        snprintf(data.names[3], sizeof data.names[3], "%s", "玩家103");
        m_panel.SetData(data);
        // The table as it is before the panel covers it (the cloth is no single colour).
        GetGtkDisplay()->Flush();
        // Retries until the pixel at (400, 300) is no longer 0, which shows that the view has been
        // drawn. Each retry frees the capture before it, and TearDown frees the last.
        ASSERT_TRUE(PumpUntil([&] {
            if (m_before) cairo_surface_destroy(m_before);
            m_before = CaptureGtkWindow(m_frame->GetSafeHwnd());
            return m_before && PixelAt(m_before, 400, 300) != 0u;
        }, 400));
        ASSERT_TRUE(m_panel.Create(m_view));
        m_panel.SetCountdown(15);
        // Takes the place in view coordinates; the conversion to frame pixels has to wait until
        // after this call.
        m_panel.ShowAt(m_at.x, m_at.y, m_view);
        PumpUntil([] { return false; }, 20);
        // Where the panel is in the frame's pixels (the view sits a pixel out on every side).
        POINT origin{m_at.x, m_at.y};
        // View to screen, then less the frame's corner, gives frame pixels, the coordinates of a
        // window capture.
        m_view->ClientToScreen(&origin);
        RECT frame;
        m_frame->GetWindowRect(&frame);
        m_at = POINT{origin.x - frame.left, origin.y - frame.top};
        GetGtkDisplay()->Flush();
    }
    void TearDown() override {
        // Takes back the screenshot test's folder, so the next test finds its skin in the real
        // one.
        SetModuleFolderOverride(nullptr);
        m_app.m_pMainWnd = nullptr;
        // The panel was created on the view, so it closes before the frame takes the view down.
        m_panel.ClosePanel();
        if (m_before) cairo_surface_destroy(m_before);
        if (m_frame) m_frame->DestroyWindow();
        SkinUnload();
    }

    CMavoApp m_app;
    CMainFrame* m_frame = nullptr;
    CTableView* m_view = nullptr;
    CResultDlg m_panel;
    cairo_surface_t* m_before = nullptr;
    // Starts in view coordinates at (431, 113): the centred place of a 217 by 334 panel, moved 140
    // right and 20 up. SetUp later turns it into frame pixels.
    POINT m_at{(800 - 217) / 2 + 140, (600 - 334) / 2 - 20};
};

TEST_F(ResultPanelGtk, ThePanelShowsOverTheTableWithItsCornersCut) {
    cairo_surface_t* shot = nullptr;
    // The panel's body, its button and the table beside it, as the X server shows them.
    ASSERT_TRUE(PumpUntil([&] {
        if (shot) cairo_surface_destroy(shot);
        shot = CaptureGtkWindow(m_frame->GetSafeHwnd());
        return shot && PixelAt(shot, m_at.x + 150, m_at.y + 250) == 0x335943u;
    }, 400));
    std::filesystem::create_directories(MAVO_SHOTS_DIR);
    cairo_surface_write_to_png(shot, (std::string(MAVO_SHOTS_DIR) + "/result-panel.png").c_str());
    // The same place before the panel was there. Equality with it proves a pixel uncovered, which
    // a fixed colour could not, as the cloth varies.
    auto table = [&](int x, int y) { return PixelAt(m_before, m_at.x + x, m_at.y + y); };
    EXPECT_EQ(PixelAt(shot, m_at.x + 1, m_at.y + 1), table(1, 1)) << "the top left corner is cut";
    // One pixel in from the last one, (216, 333).
    EXPECT_EQ(PixelAt(shot, m_at.x + 215, m_at.y + 332), table(215, 332)) << "the bottom right corner";
    EXPECT_EQ(PixelAt(shot, m_at.x, m_at.y + 44), table(0, 44)) << "the notch";
    EXPECT_EQ(PixelAt(shot, m_at.x + 3, m_at.y + 200), 0x1C2620u) << "the picture's frame";
    EXPECT_EQ(PixelAt(shot, m_at.x + 80, m_at.y + 320), 0x8A3A22u) << "the close button";
    // Yellow text in the body, and the countdown.
    InkStats text = MeasureInk(shot, m_at.x + 30, m_at.y + 55, m_at.x + 200, m_at.y + 290, 0x335943, 100);
    EXPECT_GT(text.count, 300);
    // A box of 20 by 20 pixels for the countdown alone, hence the much lower limit than for the
    // body text.
    InkStats countdown = MeasureInk(shot, m_at.x + 177, m_at.y + 301, m_at.x + 197, m_at.y + 321, 0x335943, 100);
    EXPECT_GT(countdown.count, 10);
    cairo_surface_destroy(shot);
}

TEST_F(ResultPanelGtk, TheScreenshotHoldsWhatTheWindowShows) {
    std::string folder = std::string(MAVO_SHOTS_DIR) + "/screenshot/";
    // Removes an earlier run's pictures, so a file found below comes from this run.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // The screenshot command writes below the module folder; the skin is already loaded and is not
    // affected.
    SetModuleFolderOverride(folder.c_str());
    cairo_surface_t* window = nullptr;
    ASSERT_TRUE(PumpUntil([&] {
        if (window) cairo_surface_destroy(window);
        window = CaptureGtkWindow(m_frame->GetSafeHwnd());
        return window && PixelAt(window, m_at.x + 150, m_at.y + 250) == 0x335943u;
    }, 400));
    m_view->OnScreenshot();
    std::string path;
    // The test makes the folder but not temp inside it, so that has to come from the command.
    for (const auto& entry : std::filesystem::directory_iterator(folder + "temp"))
        if (entry.path().extension() == ".jpg") path = entry.path().string();
    ASSERT_FALSE(path.empty());
    EXPECT_NE(FileType(path).find("JPEG image data"), std::string::npos) << FileType(path);
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    ASSERT_TRUE(DecodeJpeg(path, &width, &height, &rgb));
    // The picture holds the whole X screen and not just the window, so the window's position is
    // needed to find its pixels.
    EXPECT_EQ(width, 1280);
    EXPECT_EQ(height, 1024);
    // The window's centre where the screen has it, averaged over a block against the JPEG's error.
    XUser user;
    NativeGeometry where;
    ASSERT_TRUE(user.Geometry(GetGtkNativeWindowId(m_frame->GetSafeHwnd()), &where));
    // The centre, near (400, 300), lies left of the panel, which starts near 431, so the compared
    // block shows the table.
    int cx = cairo_image_surface_get_width(window) / 2, cy = cairo_image_surface_get_height(window) / 2;
    for (int c = 0; c < 3; ++c) {
        long screen = 0, shown = 0;
        for (int dy = -4; dy <= 4; ++dy)
            for (int dx = -4; dx <= 4; ++dx) {
                // Row times width plus column, three bytes each. With the window at (40, 30), the
                // block's centre is screen pixel (440, 330), byte (330 * 1280 + 440) * 3 =
                // 1,268,520.
                size_t at = (static_cast<size_t>(where.y + cy + dy) * width + where.x + cx + dx) * 3;
                screen += rgb[at + c];
                // Shifts by 16, 8 and 0 pick red, green and blue, the order of the decoded bytes.
                shown += (PixelAt(window, cx + dx, cy + dy) >> (16 - 8 * c)) & 0xFF;
            }
        // The block has 9 by 9 = 81 pixels. Averaging evens out JPEG noise, so the means may
        // differ by 8 at most.
        EXPECT_NEAR(screen / 81.0, shown / 81.0, 8.0) << "channel " << c;
    }
    cairo_surface_destroy(window);
}

}  // namespace
