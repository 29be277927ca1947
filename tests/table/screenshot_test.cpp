// The screenshot: its file name, the screen bits to RGB, the JPEG file read back with libjpeg, the
// failures that must leave no file (a folder that cannot take it, a full device), and the command's
// chat lines.
#include "table/screenshot.h"

#include <jpeglib.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/chat_link_hooks.h"
#include "app/chat_messages.h"
#include "platform/user/dialog.h"
#include "tests/platform/base/temp_folder.h"
#include "tests/support/recording_panes.h"
#include "tests/table/panel_fixture.h"

namespace {

// Takes calendar numbers and stores them as struct tm wants them: 4 January 2027 becomes year 127,
// month 0, day 4. The remaining fields stay zero.
struct tm At(int year, int month, int day, int hour, int minute, int second) {
    struct tm t {};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}

TEST(ScreenshotName, NumbersWithoutLeadingZerosBackToBack) {
    // The date is the year followed by month * 100 + day, so 4 January gives 2027 and 104. The
    // time is hour * 10000 + minute * 100 + second: 8:05:09 gives 80509 and midnight a single 0.
    // Zeros thus vanish only at the front of a number, not inside it.
    struct Case {
        struct tm time;
        int user;
        const char* expected;
    } cases[] = {
        {At(2027, 1, 4, 8, 5, 9), 102, "mavo_102_2027104_80509"},
        {At(2026, 12, 31, 23, 59, 59), 102, "mavo_102_20261231_235959"},
        {At(2027, 3, 7, 0, 0, 0), 7, "mavo_7_2027307_0"},
        {At(2027, 10, 10, 10, 10, 10), 0, "mavo_0_20271010_101010"},
        {At(2028, 2, 29, 1, 0, 5), 123456, "mavo_123456_2028229_10005"},
    };
    for (const Case& c : cases) EXPECT_STREQ(ScreenshotFileName("mavo", c.user, c.time).GetString(), c.expected);
}

// ---- Screen bits

TEST(ScreenshotBits, ThirtyTwoBitPixelsGiveRedGreenBlueRowForRow) {
    // Two rows of 3 pixels, 12 bytes each; the fourth byte is ignored.
    const BYTE bits[] = {0x01, 0x02, 0x03, 0xFF, 0x10, 0x20, 0x30, 0x00, 0xAA, 0xBB, 0xCC, 0x77,
                         0x00, 0x00, 0xFF, 0x00, 0x00, 0xFF, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00};
    // Filled with 0xEE beforehand, so a byte the conversion left out would show in the comparison.
    std::vector<BYTE> rgb(3 * 2 * 3, 0xEE);
    ASSERT_TRUE(ConvertScreenBits(bits, 32, 3, 2, 12, rgb.data()));
    // The screen stores blue, green, red, so 01 02 03 has to come out as 03 02 01. The rows keep
    // their order; turning the picture over is left to the JPEG step.
    const std::vector<BYTE> expected = {0x03, 0x02, 0x01, 0x30, 0x20, 0x10, 0xCC, 0xBB, 0xAA,
                                        0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0xFF};
    EXPECT_EQ(rgb, expected);
}

uint16_t Pixel555(unsigned r, unsigned g, unsigned b) {
    // Red takes bits 10 to 14, green 5 to 9 and blue 0 to 4, with the top bit clear. Nothing is
    // masked, so each level must be 31 at most.
    return static_cast<uint16_t>(r << 10 | g << 5 | b);
}

TEST(ScreenshotBits, SixteenBitPixelsSpreadTheirFiveBitsAndOddWidthsKeepTheirPadding) {
    // Three pixels a row: 6 bytes, padded to 8 with bytes that would show as colour if read.
    const unsigned levels[4] = {0, 1, 30, 31};
    // The inner values fit (level + 1) * 8: 1 gives 16 and 30 gives 248. Level 0 stays 0 and 31
    // ends at 255, so black and white come out exact.
    const BYTE spread[4] = {0, 16, 248, 255};
    std::vector<BYTE> bits(8 * 2, 0xFF);
    auto put = [&](int row, int column, uint16_t value) {
        // Low byte first, at row * 8 + column * 2. Bytes 6 and 7 of each row are never written and
        // keep their 0xFF.
        bits[static_cast<size_t>(row * 8 + column * 2)] = static_cast<BYTE>(value & 0xFF);
        bits[static_cast<size_t>(row * 8 + column * 2 + 1)] = static_cast<BYTE>(value >> 8);
    };
    put(0, 0, Pixel555(levels[0], levels[1], levels[2]));
    put(0, 1, Pixel555(levels[3], levels[0], levels[1]));
    put(0, 2, Pixel555(levels[2], levels[3], levels[0]));
    put(1, 0, Pixel555(levels[1], levels[2], levels[3]));
    put(1, 1, Pixel555(levels[0], levels[0], levels[0]));
    put(1, 2, Pixel555(levels[3], levels[3], levels[3]));
    std::vector<BYTE> rgb(3 * 2 * 3, 0xEE);
    ASSERT_TRUE(ConvertScreenBits(bits.data(), 16, 3, 2, 8, rgb.data()));
    const std::vector<BYTE> expected = {spread[0], spread[1], spread[2], spread[3], spread[0], spread[1],
                                        spread[2], spread[3], spread[0], spread[1], spread[2], spread[3],
                                        0,         0,         0,         255,       255,       255};
    EXPECT_EQ(rgb, expected);
}

TEST(ScreenshotBits, OtherDepthsWriteNothing) {
    std::vector<BYTE> bits(64, 0x55);
    // 15 is refused although a 16-bit pixel carries only 15 bits of colour: the argument is the
    // size a pixel takes in memory.
    for (int depth : {24, 8, 1, 0, 15}) {
        std::vector<BYTE> rgb(12, 0xAB);
        EXPECT_FALSE(ConvertScreenBits(bits.data(), depth, 2, 2, 8, rgb.data())) << depth;
        EXPECT_EQ(rgb, std::vector<BYTE>(12, 0xAB)) << depth;
    }
    std::vector<BYTE> rgb(12, 0xAB);
    // Two pixels of 4 bytes need 8 bytes a row. With a stride of 4 the rows would overlap.
    EXPECT_FALSE(ConvertScreenBits(bits.data(), 32, 2, 2, 4, rgb.data())) << "a stride shorter than a row";
    EXPECT_FALSE(ConvertScreenBits(nullptr, 32, 2, 2, 8, rgb.data()));
}

// ---- JPEG files

struct Decoded {
    int width = 0, height = 0, components = 0;
    std::vector<BYTE> rgb;  // top row first
};

// The manager has to stay the first member: libjpeg hands back a pointer to it, and the handler
// casts that pointer to the whole struct to reach the jump buffer.
struct DecodeError {
    jpeg_error_mgr manager;
    jmp_buf back;
};

// Reads the file into RGB rows, top row first. On false, out may already be partly filled, so it
// counts only after true.
bool Decode(const std::string& path, Decoded* out) {
    FILE* file = fopen(path.c_str(), "rb");
    if (!file) return false;
    jpeg_decompress_struct info;
    DecodeError error;
    info.err = jpeg_std_error(&error.manager);
    // libjpeg's standard handler ends the process and its callers do not expect a return, so this
    // one jumps back instead.
    error.manager.error_exit = [](j_common_ptr i) { longjmp(reinterpret_cast<DecodeError*>(i->err)->back, 1); };
    // Stands before the first library call that can fail. An error raised later continues here
    // with a nonzero result, and the decoder and the file are released on that path too.
    if (setjmp(error.back)) {
        jpeg_destroy_decompress(&info);
        fclose(file);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    jpeg_start_decompress(&info);
    out->width = static_cast<int>(info.output_width);
    out->height = static_cast<int>(info.output_height);
    out->components = info.output_components;
    out->rgb.resize(static_cast<size_t>(out->width) * out->height * out->components);
    while (info.output_scanline < info.output_height) {
        // The library advances output_scanline with each row it delivers, so the target is worked
        // out anew on every turn.
        JSAMPROW row = out->rgb.data() + static_cast<size_t>(info.output_scanline) * out->width * out->components;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    fclose(file);
    return true;
}

// JPEG is lossy, so a channel may be off by up to 11 in either direction.
bool Near(const BYTE* p, int r, int g, int b) {
    return std::abs(p[0] - r) < 12 && std::abs(p[1] - g) < 12 && std::abs(p[2] - b) < 12;
}

// Bands of 8 rows: red first in the buffer (the bottom of the picture), then green, then blue.
std::vector<BYTE> Bands(int width) {
    std::vector<BYTE> rgb;
    // Large even areas come through the compression nearly unchanged, and three different colours
    // reveal a picture that is upside down as well as one with swapped channels.
    const BYTE colours[3][3] = {{220, 30, 30}, {30, 200, 40}, {20, 40, 210}};
    for (int band = 0; band < 3; ++band)
        for (int row = 0; row < 8; ++row)
            for (int x = 0; x < width; ++x) rgb.insert(rgb.end(), colours[band], colours[band] + 3);
    return rgb;
}

bool IsJpeg(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    unsigned char magic[3] = {};
    in.read(reinterpret_cast<char*>(magic), 3);
    // The stream turns false when the file is missing or shorter than three bytes, so the zeros in
    // the array are never taken for a result.
    return in && magic[0] == 0xFF && magic[1] == 0xD8 && magic[2] == 0xFF;
}

TEST(ScreenshotJpeg, TheFileReadsBackWithTheBuffersFirstRowAtTheBottom) {
    TempFolder folder;
    std::string path = folder.Path() + "/shot.jpg";
    std::vector<BYTE> rgb = Bands(40);
    ASSERT_TRUE(SaveRgbAsJpeg(path.c_str(), rgb.data(), 40, 24, 75));
    ASSERT_TRUE(IsJpeg(path));
    Decoded d;
    ASSERT_TRUE(Decode(path, &d));
    EXPECT_EQ(d.width, 40);
    EXPECT_EQ(d.height, 24);
    ASSERT_EQ(d.components, 3);
    // The index picks row 2, column 20. Row 2 of the picture is row 23 - 2 = 21 of the buffer, in
    // the blue band; row 21 of the picture is buffer row 2, in the red one.
    EXPECT_TRUE(Near(&d.rgb[(2 * 40 + 20) * 3], 20, 40, 210)) << "the top is the buffer's last band";
    EXPECT_TRUE(Near(&d.rgb[(12 * 40 + 20) * 3], 30, 200, 40));
    EXPECT_TRUE(Near(&d.rgb[(21 * 40 + 20) * 3], 220, 30, 30)) << "the bottom is the buffer's first band";
    // The same second overwrites the same file.
    std::vector<BYTE> grey(40 * 24 * 3, 128);
    ASSERT_TRUE(SaveRgbAsJpeg(path.c_str(), grey.data(), 40, 24, 75));
    ASSERT_TRUE(Decode(path, &d));
    EXPECT_TRUE(Near(&d.rgb[(2 * 40 + 20) * 3], 128, 128, 128));
}

TEST(ScreenshotJpeg, NothingToWriteIsNoFile) {
    TempFolder folder;
    std::string path = folder.Path() + "/shot.jpg";
    // Twelve bytes are a full 2 x 2 picture, so each of the calls has just one thing wrong with
    // it.
    std::vector<BYTE> rgb(12, 1);
    EXPECT_FALSE(SaveRgbAsJpeg(path.c_str(), nullptr, 2, 2, 75));
    EXPECT_FALSE(SaveRgbAsJpeg(path.c_str(), rgb.data(), 0, 2, 75));
    EXPECT_FALSE(SaveRgbAsJpeg(path.c_str(), rgb.data(), 2, -2, 75));
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(ScreenshotJpeg, ALibjpegErrorReturnsAndLeavesNoFile) {
    // Wider than libjpeg takes: its error comes back through the handler instead of ending the program.
    TempFolder folder;
    std::string path = folder.Path() + "/wide.jpg";
    // libjpeg's limit for a side is 65500. The buffer still holds all 70000 pixels, so the refusal
    // is about the width and not about missing data.
    std::vector<BYTE> rgb(static_cast<size_t>(70000) * 3, 9);
    EXPECT_FALSE(SaveRgbAsJpeg(path.c_str(), rgb.data(), 70000, 1, 75));
    EXPECT_FALSE(std::filesystem::exists(path));
}

// Answers the message boxes other threads' code shows with OK, keeping their texts.
class MessageBoxAnswerer {
public:
    // A message box holds up the thread that shows it until someone answers, so the answer has to
    // come from a second thread. That thread starts here, which is why m_thread is declared last:
    // the two atomics it uses are ready by then.
    MessageBoxAnswerer() : m_thread([this] { Run(); }) {}
    ~MessageBoxAnswerer() {
        // The flag comes before the join, or the loop would never end. Run sees it within one turn
        // of about 2 milliseconds.
        m_stop = true;
        m_thread.join();
    }
    int Answered() const { return m_answered.load(); }

private:
    void Run() {
        HWND last = nullptr;
        while (!m_stop) {
            HWND box = FindWindow(nullptr, "错误");
            // A box stays findable for a moment after it was answered, so the last handle is
            // remembered and one box counts once. An invisible box is left for a later turn.
            if (box && box != last && IsWindowVisible(box)) {
                PostMessage(box, WM_COMMAND, IDOK, 0);
                last = box;
                ++m_answered;
            }
            usleep(2000);
        }
    }
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_answered{0};
    std::thread m_thread;
};

TEST(ScreenshotJpeg, AFolderThatCannotBeOpenedSaysSoAndLeavesNoFile) {
    ScopedHeadlessDisplay display;
    TempFolder folder;
    // A plain file where the folder should be: even root cannot create the file under it.
    std::string notFolder = folder.Path() + "/temp";
    std::ofstream(notFolder) << "x";
    std::string path = notFolder + "/shot.jpg";
    std::vector<BYTE> rgb = Bands(16);
    MessageBoxAnswerer answerer;
    EXPECT_FALSE(SaveRgbAsJpeg(path.c_str(), rgb.data(), 16, 24, 75));
    // Exactly one: a second box for the same failure would raise the count.
    EXPECT_EQ(answerer.Answered(), 1);
    EXPECT_FALSE(std::filesystem::exists(path));
}

// In a child process with a mount namespace of its own: a tiny tmpfs filled to the last block, so
// every write there fails with ENOSPC. Exit codes: 0 as expected, 77 no namespace here, else a failure.
int FullDeviceChild(const std::string& mountPoint) {
    // Root can make the mount namespace directly; other users need a user namespace along with it.
    // If both are refused the test is skipped and does not fail.
    if (unshare(CLONE_NEWNS) != 0 && unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return 77;
    // Made private throughout, so the tmpfs mounted next does not spread to the namespace outside.
    if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return 77;
    if (mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=64k") != 0) return 77;
    {
        FILE* filler = fopen((mountPoint + "/filler").c_str(), "wb");
        if (!filler) return 2;
        // Unbuffered, so a failing write shows at the fwrite that caused it, and errno belongs to
        // that write.
        setvbuf(filler, nullptr, _IONBF, 0);
        char block[4096] = {};
        while (fwrite(block, 1, sizeof block, filler) == sizeof block) {
        }
        // Read before fclose, which may change errno.
        bool full = errno == ENOSPC;
        fclose(filler);
        if (!full) return 3;
        // The last part-block too.
        FILE* rest = fopen((mountPoint + "/rest").c_str(), "wb");
        if (rest) {
            // One byte at a time uses up what is left where a whole 4096-byte block no longer
            // fits.
            setvbuf(rest, nullptr, _IONBF, 0);
            while (fwrite(block, 1, 1, rest) == 1) {
            }
            fclose(rest);
        }
    }
    std::string path = mountPoint + "/shot.jpg";
    // The file itself can be made: only its writes fail.
    FILE* probe = fopen(path.c_str(), "wb");
    if (!probe) return 8;
    fclose(probe);
    // Removed again, so that a file found by stat further down can only come from the function
    // under test.
    unlink(path.c_str());
    std::vector<BYTE> rgb(static_cast<size_t>(256) * 256 * 3);
    // Uneven values compress badly. Together with quality 95 this makes more output than the stdio
    // buffer holds, so the writes fail while the picture is still being compressed.
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<BYTE>(i * 7919 >> 3);
    if (SaveRgbAsJpeg(path.c_str(), rgb.data(), 256, 256, 95)) return 4;
    struct stat st;
    if (stat(path.c_str(), &st) == 0) return 5;
    // A small picture fits the stdio buffers: its failure shows only at the flush and the close.
    std::vector<BYTE> small(4 * 4 * 3, 50);
    if (SaveRgbAsJpeg(path.c_str(), small.data(), 4, 4, 75)) return 6;
    if (stat(path.c_str(), &st) == 0) return 7;
    return 0;
}

TEST(ScreenshotJpeg, AFullDeviceGivesFalseAndLeavesNoFile) {
    TempFolder folder;
    std::string mountPoint = folder.Path() + "/full";
    ASSERT_EQ(mkdir(mountPoint.c_str(), 0700), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    // _exit leaves the child without running destructors or exit handlers; the temp folder and the
    // test's own closing steps belong to the parent. The mount goes away with the child's
    // namespace.
    if (child == 0) _exit(FullDeviceChild(mountPoint));
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no mount namespace for a small tmpfs here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "see FullDeviceChild for the step that failed";
}

// ---- The command

// The chat pane as the frame hands it: a window that takes WM_CHAT_APPEND and the link line hook.
class ChatPane : public CWnd, public RecordingChat, public CChatLinkHooks {
public:
    // Appended text and link lines go into the same list with different prefixes, so a test can
    // check both the order of the lines and the way each one came.
    ChatPane() : RecordingChat(&m_log) {}
    std::vector<std::string> lines;
    void AddLinkLine(const char* text) override { lines.push_back(std::string("link:") + text); }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_CHAT_APPEND) {
            // wParam carries a pointer to the text. The text is copied while the message is
            // handled, so the line does not depend on the sender's buffer afterwards.
            lines.push_back(std::string("append:") + reinterpret_cast<const char*>(wParam));
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }

private:
    HookLog m_log;
};

class ChatFrame : public CMainFrame {
public:
    ChatPane m_chat;
    // Null once the pane's window is gone, which is how a test gets a frame without a chat pane.
    CChatHooks* GetChatView() override { return m_chat.GetSafeHwnd() ? &m_chat : nullptr; }
};

class ScreenshotCommandTest : public PanelTableTest<ChatFrame> {
protected:
    void SetUp() override {
        PanelTableTest::SetUp();
        ASSERT_TRUE(m_frame->m_chat.Create(nullptr, "", WS_CHILD, CRect(0, 0, 10, 10), m_frame, 4000));
        // Sends the command's temp folder into this test's own directory. The override holds
        // beyond a single test, so TearDown has to lift it.
        SetModuleFolderOverride(m_folder.Path().c_str());
    }
    void TearDown() override {
        SetModuleFolderOverride(nullptr);
        PanelTableTest::TearDown();
    }
    std::vector<std::string>& Lines() { return m_frame->m_chat.lines; }
    TempFolder m_folder;
};

TEST_F(ScreenshotCommandTest, TheFileGoesToTheTempFolderAndTheChatLinksTheFolder) {
    // The command has to create the folder itself, so none may be there beforehand.
    std::filesystem::remove_all(m_folder.Path() + "/temp");
    time_t before = time(nullptr);
    m_view->OnScreenshot();
    time_t after = time(nullptr);
    ASSERT_EQ(Lines().size(), 3u);
    EXPECT_EQ(Lines()[0], "append:<c=255>[系统]：<c=16711680>游戏截图已保存到");
    EXPECT_EQ(Lines()[1], "link:<e=l>file://" + m_folder.Path() + "/temp/");
    // The name the command used, from the time it ran.
    std::string name;
    // The second may change while the command runs. Each second between the two readings is tried
    // until one gives the name in the chat line.
    for (time_t t = before; t <= after && name.empty(); ++t) {
        struct tm local {};
        localtime_r(&t, &local);
        std::string candidate = ScreenshotFileName("mavo", 102, local).GetString();
        if (Lines()[2] == "append:<c=8388608>" + candidate + ".jpg\r\n") name = candidate;
    }
    ASSERT_FALSE(name.empty()) << Lines()[2];
    std::string path = m_folder.Path() + "/temp/" + name + ".jpg";
    ASSERT_TRUE(IsJpeg(path));
    Decoded d;
    ASSERT_TRUE(Decode(path, &d));
    // The whole screen, the program's own windows on it.
    EXPECT_EQ(d.width, GetDeviceCaps(nullptr, HORZRES));
    EXPECT_EQ(d.height, GetDeviceCaps(nullptr, VERTRES));
}

TEST_F(ScreenshotCommandTest, AFolderThatCannotBeMadeGivesTheFailureLineAndNoFile) {
    // A plain file holds the name, so the folder cannot be made and the picture cannot be opened
    // below it.
    std::ofstream(m_folder.Path() + "/temp") << "not a folder";
    MessageBoxAnswerer answerer;
    m_view->OnScreenshot();
    EXPECT_EQ(answerer.Answered(), 1);
    // One closed line and no link: a failure must not start the three-part message of a successful
    // save.
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_EQ(Lines()[0], "append:<c=255>[系统]：<c=16711680>游戏截图保存失败\r\n");
}

TEST_F(ScreenshotCommandTest, WithoutAChatPaneTheFileIsStillWritten) {
    // From here GetChatView gives null, so the command finds no pane for its lines.
    m_frame->m_chat.DestroyWindow();
    m_view->OnScreenshot();
    size_t files = 0;
    // The folder belongs to this test alone, so one JPEG in it is the one the command has just
    // saved.
    for (const auto& entry : std::filesystem::directory_iterator(m_folder.Path() + "/temp"))
        files += IsJpeg(entry.path().string());
    EXPECT_EQ(files, 1u);
}

}  // namespace
