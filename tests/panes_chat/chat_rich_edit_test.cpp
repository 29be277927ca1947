// The chat display on a headless display: formats read back, pixels, links, emoticons, trimming.
#include "panes/chat_rich_edit.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/afx/afx.h"
#include "platform/display/headless.h"
#include "tests/platform/user/user_test_support.h"

namespace {

constexpr UINT kDisplayId = 1005;

// mkdtemp writes the chosen name over the six X's, so the pattern has to be a writable array and
// not a pointer to a literal. A failure comes back as an empty string, which SetUp asserts against
// before anything is created.
std::string TempFolder() {
    char pattern[] = "/tmp/mavo-chat-test-XXXXXX";
    const char* made = mkdtemp(pattern);
    return made ? made : "";
}

// The face folder starts empty, so a test copies exactly the emoticons it wants to be found.
// `<z=1>` then resolves to 1.bmp, while a number that was not copied takes the missing picture
// path.
void CopyFace(const std::string& folder, int number) {
    std::string name = "/" + std::to_string(number) + ".bmp";
    std::filesystem::copy_file(CHAT_SHARE_FACES + name, folder + name,
                               std::filesystem::copy_options::overwrite_existing);
}

// Holds a real parent window with the chat control as its child. The parent is there to receive
// EN_LINK, and each test drives the control through AppendMarkup, then reads back text, formats or
// pixels.
struct ChatDisplayTest : ::testing::Test {
    ScopedHeadlessDisplay display;
    HWND parent = nullptr;
    std::unique_ptr<CChatRichEdit> chat;
    std::vector<ENLINK> links;
    std::string faces;

    void SetUp() override {
        faces = TempFolder();
        ASSERT_FALSE(faces.empty());
        Open();
    }
    // The order matters: the control goes before its parent window, the queue is drained while the
    // maps still stand, and the temporary CWnd that FromHandle made in Open is dropped last. The
    // parent may be null here, when SetUp stopped early or a test closed the window itself.
    void TearDown() override {
        chat.reset();
        if (parent) DestroyWindow(parent);
        Pump();
        AfxDeleteTempMaps();
        std::error_code ignored;
        // The overload with an error code does not throw, so a failed removal cannot fail a test
        // that has already finished.
        std::filesystem::remove_all(faces, ignored);
    }
    // Kept apart from SetUp so that a test can close the display and open a second one while it
    // counts resources.
    void Open(int width = 360, int height = 200) {
        parent = TestWindows::Get().Create([this](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
            if (message == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lParam)->code == EN_LINK) {
                // The structure belongs to the sender and is only good during the message, so it
                // is stored by value. The nonzero return tells the control that the parent has
                // handled the mouse message.
                links.push_back(*reinterpret_cast<const ENLINK*>(lParam));
                return 1;
            }
            return DefWindowProc(hwnd, message, wParam, lParam);
        });
        ASSERT_NE(parent, nullptr);
        MoveWindow(parent, 0, 0, width, height, FALSE);
        ShowWindow(parent, SW_SHOWNORMAL);
        chat = std::make_unique<CChatRichEdit>();
        ASSERT_TRUE(chat->Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE, CRect(0, 0, width, height),
                                 CWnd::FromHandle(parent), kDisplayId));
        // As the chat pane sets it up.
        chat->SetReadOnly(TRUE);
        // An upper limit on the `s=` height: 240 passes unchanged, 400 is stored as 300. It does
        // not raise small, zero or negative values.
        chat->SetMaxSize(300);
        chat->SetDefaultFont();
        chat->EnableLinks(FALSE);
        // The bit is added to the mask already set. Without ENM_LINK a rich edit sends no EN_LINK,
        // and `links` would stay empty.
        chat->SetEventMask(chat->GetEventMask() | ENM_LINK);
        chat->SetFaceFolder((faces + "/").c_str());
        Pump();
    }
    static void Pump() {
        MSG msg;
        for (int round = 0; round < 50; ++round) {
            bool any = false;
            while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
                DispatchMessage(&msg);
                any = true;
            }
            if (!any) break;
        }
    }
    // Line ends come back as "\r\n", two characters, while character positions count a paragraph
    // end as one. Offsets into this string therefore match positions only on the first line.
    std::string Text() {
        int length = chat->GetWindowTextLength();
        std::string text(static_cast<size_t>(length) + 1, '\0');
        chat->GetWindowText(text.data(), length + 1);
        text.resize(static_cast<size_t>(length));
        return text;
    }
    // Works by selecting the character, so it replaces the current selection and leaves this one
    // behind. cbSize must be filled in before the call, as the control uses it to tell the
    // structure's version.
    CHARFORMAT FormatAt(LONG cp) {
        chat->SetSel(cp, cp + 1);
        CHARFORMAT cf{};
        cf.cbSize = sizeof cf;
        chat->GetSelectionCharFormat(cf);
        return cf;
    }
    // Uses the rich edit form of the message: the point to fill goes in wParam and the character
    // position in lParam.
    POINT PosOf(LONG cp) {
        POINT p{};
        chat->SendMessage(EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&p), cp);
        return p;
    }
    // Counts the presented pixels of a rectangle that satisfy `test`.
    int Count(const RECT& r, const std::function<bool(uint32_t)>& test) {
        // Pending paints have to be dispatched first, or the snapshot would show the state before
        // the last append.
        Pump();
        cairo_surface_t* shot = display->Snapshot(parent);
        // -1 fails both kinds of check used below, "more than n" and "exactly 0", so a missing
        // snapshot cannot pass as an area without matching pixels.
        if (!shot) return -1;
        int n = 0, w = cairo_image_surface_get_width(shot), h = cairo_image_surface_get_height(shot);
        for (int y = std::max<LONG>(0, r.top); y < std::min<LONG>(h, r.bottom); ++y) {
            // The stride is in bytes, so it is added before the cast to 32-bit pixels. The mask in
            // the test below drops the top byte and leaves 0xRRGGBB.
            const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(shot) +
                                                                y * cairo_image_surface_get_stride(shot));
            for (int x = std::max<LONG>(0, r.left); x < std::min<LONG>(w, r.right); ++x)
                if (test(row[x] & 0xFFFFFF)) ++n;
        }
        cairo_surface_destroy(shot);
        return n;
    }
    // Pixels of the first line, between two character positions.
    RECT Span(LONG from, LONG to) {
        // Both positions must lie on the same line, since only the top of the first one is used.
        // If the second is not to the right of the first, the rectangle is empty and Count gives
        // 0.
        POINT a = PosOf(from), b = PosOf(to);
        return RECT{a.x, a.y, b.x, a.y + 24};
    }
};

// Pixels carry red in the high byte, whereas a COLORREF has it in the low one: markup `c=255`
// should arrive here as 0xFF0000. Pale edge pixels of smoothed letters, such as 0xFF8080, are not
// counted.
bool Red(uint32_t p) {
    return ((p >> 16) & 0xFF) > 180 && ((p >> 8) & 0xFF) < 90 && (p & 0xFF) < 90;
}
bool Dark(uint32_t p) {
    return ((p >> 16) & 0xFF) < 96 && ((p >> 8) & 0xFF) < 96 && (p & 0xFF) < 96;
}
// Green between 171 and 229 with blue under 110 keeps out white paper, pure red and black text, so
// letters beside a picture do not count.
bool FaceYellow(uint32_t p) {
    return ((p >> 16) & 0xFF) > 220 && ((p >> 8) & 0xFF) > 170 && ((p >> 8) & 0xFF) < 230 && (p & 0xFF) < 110;
}

TEST_F(ChatDisplayTest, MarkupReadBackThroughTheCharacterFormat) {
    // szFaceName has room for 32 bytes with the terminator, so 31 of these 40 letters are expected
    // back.
    const std::string longFace(40, 'a');
    const struct {
        std::string markup;
        std::string text;  // the display's whole text afterwards
        LONG at;           // the character read back
        LONG height;
        COLORREF colour;
        DWORD effects;  // of bold, italic, underline, link
        std::string face;
    } cases[] = {
        {"plain", "plain", 0, 180, 0, 0, "宋体"},
        {"<l=x?s=1,s=200>X", "X", 0, 180, 0, 0, "宋体"},
        {"<as=300>X", "X", 0, 180, 0, 0, "宋体"},
        {"<s=400>X", "X", 0, 300, 0, 0, "宋体"},
        {"<s=240,c=255,e=bui>X", "X", 0, 240, 255, CFE_BOLD | CFE_UNDERLINE | CFE_ITALIC, "宋体"},
        {"<s=-5>X", "X", 0, -5, 0, 0, "宋体"},
        {"<c=-1>X", "X", 0, 180, 0xFFFFFFFF, 0, "宋体"},
        {"<e=B>X", "X", 0, 180, 0, 0, "宋体"},
        {"<f=黑体>X", "X", 0, 180, 0, 0, "黑体"},
        {"<f=" + longFace + ">X", "X", 0, 180, 0, 0, longFace.substr(0, 31)},
        {"<c=255>a<>X", "aX", 1, 180, 0, 0, "宋体"},
        {"<c=255>a</c>X", "aX", 1, 180, 0, 0, "宋体"},
        {"ab<c=255>X", "abX", 0, 180, 0, 0, "宋体"},
        {"ab<c=255>X", "abX", 2, 180, 255, 0, "宋体"},
        {"1 <2 c=255>X", "1 X", 2, 180, 255, 0, "宋体"},
        {"1 < 2", "1 < 2", 3, 180, 0, 0, "宋体"},
        {"<e=ul,l=http://x/>X", "X", 0, 180, 0, CFE_UNDERLINE, "宋体"},  // links are off
    };
    for (const auto& c : cases) {
        // Each case starts from an empty control, so `at` counts from the start of that case's own
        // text.
        chat->SetWindowText("");
        chat->AppendMarkup(c.markup.c_str());
        EXPECT_EQ(Text(), c.text) << c.markup;
        CHARFORMAT cf = FormatAt(c.at);
        EXPECT_EQ(cf.yHeight, c.height) << c.markup;
        EXPECT_EQ(cf.crTextColor, c.colour) << c.markup;
        // CFE_AUTOCOLOR is in the mask although no case expects it: black must be stored as an
        // explicit colour, because with the automatic flag set crTextColor would be ignored.
        EXPECT_EQ(cf.dwEffects & (CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE | CFE_LINK | CFE_AUTOCOLOR), c.effects)
            << c.markup;
        EXPECT_EQ(std::string(cf.szFaceName), c.face) << c.markup;
        EXPECT_EQ(cf.bCharSet, 134) << c.markup;
    }
}

TEST_F(ChatDisplayTest, TheEmptyTagSetsTheInsertionFormatToTheDefaults) {
    chat->AppendMarkup("<s=300,c=255,e=b>big");
    chat->AppendMarkup("<>");
    EXPECT_EQ(Text(), "big");
    // The empty tag adds no character whose format could be read. With nothing selected, the
    // control reports the format that the next inserted text would get.
    chat->SetSel(-1, -1);
    CHARFORMAT cf{};
    cf.cbSize = sizeof cf;
    chat->GetSelectionCharFormat(cf);
    EXPECT_EQ(cf.yHeight, 180);
    EXPECT_EQ(cf.crTextColor, 0u);
    EXPECT_EQ(cf.dwEffects & CFE_BOLD, 0u);
}

TEST_F(ChatDisplayTest, AnEmptyTextAppendsNothingAndStillScrollsToTheBottom) {
    for (int i = 0; i < 60; ++i) chat->AppendMarkup(("line " + std::to_string(i) + "\r\n").c_str());
    std::string before = Text();
    chat->SendMessage(WM_VSCROLL, SB_TOP, 0);
    // Makes sure the view really left the bottom; otherwise the check after the empty append would
    // pass without any scrolling.
    ASSERT_EQ(chat->GetFirstVisibleLine(), 0);
    chat->AppendMarkup("");
    EXPECT_EQ(Text(), before);
    EXPECT_GT(chat->GetFirstVisibleLine(), 40);
    chat->AppendMarkup(nullptr);
    EXPECT_EQ(Text(), before);
}

TEST_F(ChatDisplayTest, ColourBoldAndAnEmoticonReachThePixels) {
    CopyFace(faces, 1);
    // Positions: 0 to 3 are the red W's, 4 to 7 the H's in default format, 8 to 11 the bold H's at
    // 300, and 12 is the picture.
    chat->AppendMarkup("<s=300,c=255>WWWW<>HHHH<s=300,e=b>HHHH<><z=1>");
    Pump();
    EXPECT_GT(Count(Span(0, 4), Red), 40) << "red text";
    EXPECT_EQ(Count(Span(4, 8), Red), 0);
    // Bold strokes are wider: more dark pixels for the same letters.
    int plain = Count(Span(4, 8), Dark), bold = Count(Span(8, 12), Dark);
    EXPECT_GT(plain, 10);
    EXPECT_GT(bold, plain + plain / 5);
    POINT face = PosOf(12);
    EXPECT_GT(Count(RECT{face.x, face.y, face.x + 20, face.y + 24}, FaceYellow), 100) << "the emoticon";
    EXPECT_EQ(Count(Span(0, 12), FaceYellow), 0);
}

TEST_F(ChatDisplayTest, TheRendererMasksColoursAndClampsSizesWhileTheFormatKeepsThem) {
    // 0x010000FF: a stray high byte over red.
    chat->AppendMarkup("<s=300,c=16777471>WWWW<s=-5>tiny<s=0>zero");
    // The stored colour is the number from the markup, stray byte included. Only the pixels
    // further down show that drawing uses the low three bytes.
    EXPECT_EQ(FormatAt(0).crTextColor, 16777471u);
    EXPECT_EQ(FormatAt(4).yHeight, -5);
    EXPECT_EQ(FormatAt(8).yHeight, 0);
    EXPECT_GT(Count(Span(0, 4), Red), 40);
    EXPECT_EQ(Text(), "WWWWtinyzero");
}

TEST_F(ChatDisplayTest, LinksOnlyWhileAllowedAndTheMapOutlivesAClear) {
    chat->AppendMarkup("<e=ul,l=http://one/>forbidden<>\r\n");
    EXPECT_EQ(chat->LinkCount(), 0u);
    EXPECT_EQ(FormatAt(0).dwEffects & CFE_LINK, 0u);

    chat->EnableLinks(TRUE);
    chat->AppendMarkup("<c=255,e=ulp,l=http://two/>see here<>\r\n");
    chat->AppendMarkup("<e=l,l=http://three/>see here<>\r\n");  // same text: replaces
    chat->AppendMarkup("<e=l>no target<>\r\n");
    chat->EnableLinks(FALSE);
    // "forbidden" takes positions 0 to 8 and its paragraph end 9, so 10 is the "s" of the first
    // "see here". The link stays a link after links are switched off again, since the switch
    // counts when the text is appended.
    EXPECT_NE(FormatAt(10).dwEffects & CFE_LINK, 0u);
    // The entries are "see here", stored twice under one key, and "no target" with an empty
    // address.
    EXPECT_EQ(chat->LinkCount(), 2u);
    // 7 is neither of the flag's values, so it shows whether the call wrote to the variable at
    // all. That matters because an empty target and an unknown text both return "".
    int sign = 7;
    EXPECT_EQ(std::string(chat->GetLinkTarget("see here", &sign)), "http://three/");
    EXPECT_EQ(sign, 0);
    EXPECT_EQ(std::string(chat->GetLinkTarget("no target", &sign)), "");
    sign = 7;
    EXPECT_EQ(std::string(chat->GetLinkTarget("forbidden", &sign)), "");
    EXPECT_EQ(sign, 7) << "untouched when not found";

    // The chat pane's clear: read-only off, select all, WM_CLEAR, read-only on.
    chat->SetReadOnly(FALSE);
    // A read-only rich edit ignores WM_CLEAR, hence the switch before and after.
    chat->SetSel(0, -1);
    chat->SendMessage(WM_CLEAR, 0, 0);
    chat->SetReadOnly(TRUE);
    EXPECT_EQ(Text(), "");
    EXPECT_EQ(std::string(chat->GetLinkTarget("see here", &sign)), "http://three/");
}

TEST_F(ChatDisplayTest, TheSignFlagComesWithTheLink) {
    chat->EnableLinks(TRUE);
    chat->AppendMarkup("<e=lp,l=http://signed/>mine<>");
    int sign = 0;
    EXPECT_EQ(std::string(chat->GetLinkTarget("mine", &sign)), "http://signed/");
    EXPECT_EQ(sign, 1);
}

TEST_F(ChatDisplayTest, AClickOnALinkReachesTheParentWithTheRangeOfItsText) {
    chat->EnableLinks(TRUE);
    chat->AppendMarkup("go <s=240,e=l,l=http://target/>click me<> now");
    // "go " fills positions 0 to 2 and the link 3 to 10, so 5 is inside "click me". The small
    // offsets below move the click off the character's edge.
    POINT p = PosOf(5);
    chat->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x + 2, p.y + 6));
    chat->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(p.x + 2, p.y + 6));
    Pump();
    ASSERT_FALSE(links.empty());
    EXPECT_EQ(links.front().msg, static_cast<UINT>(WM_LBUTTONDOWN));
    CString text;
    // The range covers the whole link and not just the clicked character. Its text is the key for
    // GetLinkTarget, so a shorter range would find no address.
    chat->GetTextRange(links.front().chrg.cpMin, links.front().chrg.cpMax, text);
    EXPECT_EQ(std::string(text), "click me");
    EXPECT_EQ(std::string(chat->GetLinkTarget(text, nullptr)), "http://target/");
}

TEST_F(ChatDisplayTest, TheEmoticonLandsBeforeTheRunsText) {
    CopyFace(faces, 0);
    CopyFace(faces, 1);
    // Positions: a is 0, the first picture 1, b and c are 2 and 3, the second picture 4, d is 5.
    // The second tag's value is not a number and shows picture 0.
    chat->AppendMarkup("a<z=1,c=255>bc<z=kv系统通知>d");
    EXPECT_EQ(Text(), "a bc d");  // a picture reads as one blank
    EXPECT_EQ(FormatAt(2).crTextColor, 255u);
    POINT first = PosOf(1), second = PosOf(4);
    EXPECT_GT(Count(RECT{first.x, first.y, first.x + 20, first.y + 24}, FaceYellow), 100);
    // Picture 0 is the notice mark: blue, not a face.
    EXPECT_EQ(Count(RECT{second.x, second.y, second.x + 20, second.y + 24}, FaceYellow), 0);
    EXPECT_GT(Count(RECT{second.x, second.y, second.x + 20, second.y + 24},
                    [](uint32_t p) { return (p & 0xFF) > 150 && ((p >> 16) & 0xFF) < 80; }),
              60);
}

TEST_F(ChatDisplayTest, APictureThatCannotBeInsertedGivesTheTextAndTheRestOfTheLine) {
    std::ofstream(faces + "/8.bmp") << "BM not really a bitmap";
    std::filesystem::create_directory(faces + "/9.bmp");
    const struct {
        const char* markup;
        const char* text;
    } cases[] = {
        {"x<z=7>ab<c=255>cd", "xabcd"},  // no such file
        {"x<z=8>ab<c=255>cd", "xabcd"},  // does not decode
        {"x<z=9>ab<c=255>cd", "xabcd"},  // a folder
        {"x<z=-1>ab", "xab"},
    };
    // No blank may stand where the picture failed: "xabcd" shows that the run's own text and the
    // following run both survive.
    for (const auto& c : cases) {
        chat->SetWindowText("");
        chat->AppendMarkup(c.markup);
        EXPECT_EQ(Text(), c.text) << c.markup;
    }
    // A face folder that does not exist at all.
    chat->SetFaceFolder("/nonexistent/folder\\");
    chat->SetWindowText("");
    chat->AppendMarkup("<z=1>still here");
    EXPECT_EQ(Text(), "still here");
}

TEST_F(ChatDisplayTest, OneDecodedPicturePerEmoticonAndNoneLeftAfterTheDisplay) {
    CopyFace(faces, 2);
    // SetUp has already opened a display. It is closed first so that the baseline count contains
    // none of its objects.
    chat.reset();
    DestroyWindow(parent);
    parent = nullptr;
    Pump();
    DWORD before = GetGuiResources(nullptr, GR_GDIOBJECTS);
    Open();
    DWORD opened = GetGuiResources(nullptr, GR_GDIOBJECTS);
    chat->AppendMarkup("<z=2>");
    DWORD one = GetGuiResources(nullptr, GR_GDIOBJECTS);
    // Thirty more pictures may add thirty objects at most, one copy each. Decoding the file again
    // and keeping it would add about sixty.
    for (int i = 0; i < 30; ++i) chat->AppendMarkup("<z=2>");
    EXPECT_EQ(Text(), std::string(31, ' '));
    // Each inserted picture is the control's own copy; the decoded file is held once.
    EXPECT_LE(GetGuiResources(nullptr, GR_GDIOBJECTS) - one, 30u);
    EXPECT_GE(one - opened, 2u) << "the cached picture and the control's copy";
    chat.reset();
    DestroyWindow(parent);
    parent = nullptr;
    Pump();
    EXPECT_EQ(GetGuiResources(nullptr, GR_GDIOBJECTS), before);
}

TEST_F(ChatDisplayTest, TrimmingKeepsTheNewestLinesAndEveryLinkStillOpens) {
    chat->EnableLinks(TRUE);
    chat->AppendMarkup("<e=l,l=http://old/>old link<>\r\n");
    int most = 0;
    for (int i = 1; i < 2300; ++i) {
        chat->AppendMarkup(("line " + std::to_string(i) + "\r\n").c_str());
        // Measured after every append, because a peak between two trims would not show in the
        // final count.
        most = std::max(most, chat->GetLineCount());
    }
    chat->AppendMarkup("<e=l,l=http://new/>new link<>\r\n");
    EXPECT_LT(most, CChatRichEdit::kTrimAt + 1);
    int lines = chat->GetLineCount();
    EXPECT_GE(lines, CChatRichEdit::kKeepLines);
    EXPECT_LT(lines, CChatRichEdit::kTrimAt);
    // Whole lines went, the oldest first.
    CString first;
    chat->GetTextRange(0, chat->LineIndex(1), first);
    EXPECT_EQ(std::string(first).substr(0, 5), "line ");
    EXPECT_EQ(std::string(first).back(), '\r');
    int firstNumber = atoi(static_cast<const char*>(first) + 5);
    std::string text = Text();
    EXPECT_EQ(text.find("line " + std::to_string(firstNumber - 1) + "\r"), std::string::npos);
    EXPECT_NE(text.find("line 2299\r\nnew link\r\n"), std::string::npos);
    // Numbered lines firstNumber to 2299 make 2300 - firstNumber; "new link" and the empty line
    // after the last paragraph end add 2. With 1000 as the first number that is 1302.
    EXPECT_EQ(lines, 2300 + 2 - firstNumber);
    // The map is untouched: both links still open, and the one on screen is still a link.
    EXPECT_EQ(std::string(chat->GetLinkTarget("old link", nullptr)), "http://old/");
    EXPECT_EQ(std::string(chat->GetLinkTarget("new link", nullptr)), "http://new/");
    // Text has one extra character for each of the lines - 1 paragraph ends. Taking those off
    // gives the length in positions; one more for the final paragraph end and 8 for "new link"
    // lead to the link's start, which sums to lines + 8.
    LONG at = static_cast<LONG>(text.size()) - lines - 8;  // paragraph ends count one character each
    CString probe;
    chat->GetTextRange(at, at + 8, probe);
    ASSERT_EQ(std::string(probe), "new link");
    EXPECT_NE(FormatAt(at).dwEffects & CFE_LINK, 0u);
}

TEST_F(ChatDisplayTest, LinesPastTheControlsDefaultLimitStillShow) {
    // 500 lines of 100 characters: far past the rich edit's default 32K characters.
    const std::string body(98, 'x');
    // 95 letters, three digits and "\r\n" make 100 characters, and the numbers run from 100 to
    // 599. The exact total below proves that nothing was cut.
    for (int i = 0; i < 500; ++i) chat->AppendMarkup(("<c=255>" + body.substr(0, 95) + std::to_string(100 + i) + "\r\n").c_str());
    std::string text = Text();
    EXPECT_NE(text.find(body.substr(0, 95) + "599\r\n"), std::string::npos);
    EXPECT_EQ(text.size(), 500u * 100u);
}

TEST_F(ChatDisplayTest, HostileMarkupShowsTheInputMinusItsTags) {
    // A fixed seed gives the same 300 inputs on each run, so a failure can be repeated.
    std::mt19937 rng(7);
    static const char* const pieces[] = {"<", ">", "=", ",", " ", "s=", "c=", "f=", "l=", "e=", "z=", "<z=",
                                         "<s=99999", "a", "<>", "ulbip", "9", "-"};
    chat->EnableLinks(TRUE);
    for (int n = 0; n < 300; ++n) {
        std::string input;
        for (size_t i = rng() % 40; i > 0; --i) input += pieces[rng() % (sizeof pieces / sizeof *pieces)];
        // About a third of the inputs get a zero byte, possibly at the very end. That is why both
        // the cutter and AppendMarkup are given a length here.
        if (rng() % 3 == 0) input.insert(rng() % (input.size() + 1), 1, '\0');
        std::string expected;
        // The expected text is built from the cutter's runs with zero bytes left out, so the test
        // holds the control to the same division into tags and text.
        CChatRunCutter cutter(input.data(), input.size());
        CHAT_RUN run;
        while (cutter.Next(&run))
            for (size_t i = 0; i < run.textLength; ++i)
                if (input[run.textStart + i]) expected += input[run.textStart + i];
        chat->SetWindowText("");
        chat->AppendMarkup(input.data(), input.size());
        ASSERT_EQ(Text(), expected) << input;
    }
}

TEST(InitRichEdit20Test, BothClassNamesMakeTheRichEdit) {
    ScopedHeadlessDisplay display;
    ASSERT_TRUE(InitRichEdit20());
    for (const char* name : {"RichEdit20A", "RICHEDIT", "richedit20a"}) {
        HWND edit = CreateWindowEx(0, name, "", WS_POPUP | ES_MULTILINE, 0, 0, 100, 40, nullptr, nullptr, nullptr,
                                   nullptr);
        ASSERT_NE(edit, nullptr) << name;
        CHARFORMAT cf{};
        cf.cbSize = sizeof cf;
        // The message returns a nonzero mask from a rich edit, while a window that does not know
        // it returns 0. This proves more than that the class name exists.
        EXPECT_NE(SendMessage(edit, EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&cf)), 0) << name;
        DestroyWindow(edit);
    }
}

TEST_F(ChatDisplayTest, TheDefaultFontIsTwelvePixelSongti) {
    HFONT font = reinterpret_cast<HFONT>(chat->SendMessage(WM_GETFONT, 0, 0));
    ASSERT_NE(font, nullptr);
    LOGFONT lf{};
    ASSERT_NE(GetObject(font, sizeof lf, &lf), 0);
    // A negative height asks for the character height without internal leading. At 96 dots per
    // inch it agrees with the default yHeight: 180 twips * 96 / 1440 = 12 pixels.
    EXPECT_EQ(lf.lfHeight, -12);
    EXPECT_EQ(lf.lfWeight, 400);
    EXPECT_EQ(lf.lfCharSet, 134);
    EXPECT_STREQ(lf.lfFaceName, "宋体");
}

}  // namespace
