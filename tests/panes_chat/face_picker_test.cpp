// The emoticon picker of the chat pane: which files become buttons and where, their pictures and
// tooltips, the 256-button bound, the empty folder, a click and the focus.
#include "panes/face_picker.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "tests/panes_chat/chat_pane_fixture.h"
#include "platform/user/drawstate.h"
#include "tests/support/bmp_file.h"

namespace {

// Each test fills a folder with small generated bitmaps, and the picker turns them into buttons
// whose ids are the numbers in the file names. Open() hands that folder to the pane and clicks the
// face button, so the files must be written before it is called. Pictures are checked by reading
// single pixels back from the buttons' icons, and a click is followed as a WM_COMMAND through the
// picker to the request the pane sends.
void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The colour is written as 0xRRGGBB, while the pixels read back are COLORREF values with red in
// the lowest byte, so 0xFF0000 here matches RGB(255, 0, 0) there.
std::string Solid(uint32_t rgb, int width = 20, int height = 20) {
    return Bmp24File(width, height, false, [rgb](int, int) { return rgb; });
}

// The colour of the centre of a bitmap's area.
COLORREF PixelOf(HBITMAP bitmap, int x, int y) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    COLORREF c = GetPixel(dc, x, y);
    // A bitmap must not stay selected in a device context that is being deleted, and the caller
    // still has to delete it, so the old object goes back first.
    SelectObject(dc, old);
    DeleteDC(dc);
    return c;
}

COLORREF IconPixel(HICON icon, int x, int y) {
    ICONINFO info{};
    // CLR_INVALID equals none of the expected colours, so a missing icon fails the comparison
    // instead of stopping the test run.
    if (!icon || !GetIconInfo(icon, &info)) return CLR_INVALID;
    COLORREF c = PixelOf(info.hbmColor, x, y);
    // GetIconInfo creates new bitmaps for the caller, so both must be deleted here or every pixel
    // read would leak them.
    if (info.hbmColor) DeleteObject(info.hbmColor);
    if (info.hbmMask) DeleteObject(info.hbmMask);
    return c;
}

class FacePickerTest : public ChatPaneTest {
protected:
    void SetUp() override {
        ChatPaneTest::SetUp();
        // The trailing slash is needed because the tests append file names to this string
        // directly.
        m_faces = m_folder.Path() + "/faces/";
        std::filesystem::create_directories(m_faces);
    }
    // It can be called again after the picker was hidden; the reference obtained the first time
    // stays usable.
    CFacePicker& Open() {
        m_chat->SetFaceFolder(m_faces.c_str());
        m_chat->SendMessage(WM_COMMAND, MAKEWPARAM(CGameChatView::kFaceButtonId, BN_CLICKED),
                            reinterpret_cast<LPARAM>(m_chat->GetFaceButton().GetSafeHwnd()));
        Pump();
        return m_chat->GetFacePicker();
    }
    std::string m_faces;
};

TEST_F(FacePickerTest, FilesBecomeButtonsInNameOrderWithTheirPicturesAndTips) {
    WriteFile(m_faces + "1.bmp", Solid(0xFF0000));
    WriteFile(m_faces + "10.bmp", Solid(0x00FF00));
    WriteFile(m_faces + "2.BMP", Solid(0x0000FF));
    // Twice as wide: scaled into one image, left half red, right half blue.
    WriteFile(m_faces + "3.bmp", Bmp24File(40, 20, false, [](int x, int) { return x < 20 ? 0xFF0000u : 0x0000FFu; }));
    WriteFile(m_faces + "300.bmp", Solid(0x808000));
    WriteFile(m_faces + "0.bmp", Solid(0x123456));    // not a positive number
    WriteFile(m_faces + "-4.bmp", Solid(0x123456));
    WriteFile(m_faces + "abc.bmp", Solid(0x123456));
    WriteFile(m_faces + "9.bmp", "not a bitmap");     // does not load
    WriteFile(m_faces + "5.bmp", Solid(0x123456));
    chmod((m_faces + "5.bmp").c_str(), 0444);          // read-only
    WriteFile(m_faces + "face.ini", "[Remark]\r\n1=微笑\r\n10=大笑\r\n");
    CFacePicker& picker = Open();
    ASSERT_NE(picker.GetSafeHwnd(), nullptr);
    EXPECT_TRUE(picker.IsWindowVisible());
    struct Expect {
        UINT id;
        COLORREF left, right;
        const char* tip;
    };
    // The order is that of the names as text, so 10 comes before 2. The files 0, -4, abc, 9 and
    // the read-only 5 are absent, and a number without an entry in face.ini gets an empty tip.
    const Expect expected[] = {{1, RGB(255, 0, 0), RGB(255, 0, 0), "微笑"},
                               {10, RGB(0, 255, 0), RGB(0, 255, 0), "大笑"},
                               {2, RGB(0, 0, 255), RGB(0, 0, 255), ""},
                               {3, RGB(255, 0, 0), RGB(0, 0, 255), ""},
                               {300, RGB(128, 128, 0), RGB(128, 128, 0), ""}};
    ASSERT_EQ(picker.GetFaceCount(), 5);
    EXPECT_EQ(picker.GetImageList().GetImageCount(), 5) << "one image per emoticon";
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        CFlatButton& button = picker.GetButton(i);
        EXPECT_EQ(static_cast<UINT>(button.GetDlgCtrlID()), expected[i].id);
        CRect r;
        button.GetWindowRect(&r);
        picker.ScreenToClient(&r);
        EXPECT_EQ(r, CRect(24 * i, 0, 24 * i + 24, 24));
        // Columns 2 and 17 lie on either side of the middle of a 20 pixel image. The 40 pixel wide
        // file shows red and blue there only if it was squeezed and not cropped.
        EXPECT_EQ(IconPixel(button.GetInIcon(), 2, 10), expected[i].left);
        EXPECT_EQ(IconPixel(button.GetInIcon(), 17, 10), expected[i].right);
        CString tip;
        button.GetToolTip().GetText(tip, &button, 1);
        EXPECT_STREQ(tip, expected[i].tip);
    }
    // The width is that of ten 24 pixel cells even though only five are filled.
    EXPECT_EQ(picker.GetGridSize(), CSize(240, 24));
    // Right-aligned with the face button, directly above it.
    CRect face, popup;
    m_chat->GetFaceButton().GetWindowRect(&face);
    picker.GetWindowRect(&popup);
    EXPECT_EQ(popup.right, face.right);
    EXPECT_EQ(popup.bottom, face.top);
}

// A click does two things, sending and hiding, and the picker is only hidden, so the pane can show
// the same object again.
TEST_F(FacePickerTest, AClickSendsTheEmoticonAndHidesThePicker) {
    WriteFile(m_faces + "7.bmp", Solid(0xFF0000));
    WriteFile(m_faces + "300.bmp", Solid(0x00FF00));
    CFacePicker& picker = Open();
    ASSERT_EQ(picker.GetFaceCount(), 2);
    // 300 sorts first; its clicks are not the picker's to handle.
    picker.SendMessage(WM_COMMAND, MAKEWPARAM(300, BN_CLICKED), 0);
    EXPECT_TRUE(m_app.requester.sent.empty());
    picker.SendMessage(WM_COMMAND, MAKEWPARAM(7, BN_CLICKED), 0);
    EXPECT_FALSE(picker.IsWindowVisible());
    EXPECT_EQ(m_app.requester.sent, (std::vector<std::pair<DWORD, std::string>>{{REQ_CHAT, "<><z=7>"}}));
    // The pane shows it again, and losing the focus with the cursor elsewhere hides it.
    Open();
    EXPECT_TRUE(picker.IsWindowVisible());
    ::SetCursorPos(1000, 700);
    // The cursor was moved away first, because its place at the moment the focus is lost decides
    // whether the picker hides.
    m_chat->GetInputBox().SetFocus();
    Pump();
    EXPECT_FALSE(picker.IsWindowVisible());
}

TEST_F(FacePickerTest, AtMost256ButtonsAndAnEmptyFolderGivesHeightZero) {
    std::string one = Solid(0xFF0000);
    for (int n = 1; n <= 300; ++n) WriteFile(m_faces + std::to_string(n) + ".bmp", one);
    CFacePicker& picker = Open();
    EXPECT_EQ(picker.GetFaceCount(), 256);
    // With ten buttons in a row, 256 fill 25 rows and six cells of another, hence 26 rows of 24
    // pixels.
    EXPECT_EQ(picker.GetGridSize(), CSize(240, 26 * 24));
    // This picker is created directly, without the face button. Its folder does not exist, yet
    // creation succeeds and gives a grid without rows.
    CFacePicker empty;
    empty.SetFaceFolder((m_folder.Path() + "/none/").c_str());
    ASSERT_TRUE(empty.CreatePicker(m_chat));
    EXPECT_EQ(empty.GetFaceCount(), 0);
    EXPECT_EQ(empty.GetGridSize(), CSize(240, 0));
}

}  // namespace
