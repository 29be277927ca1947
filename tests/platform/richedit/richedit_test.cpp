/*
 * Drives one rich edit control through window messages and simulated mouse input, then checks it
 * by reading back text, formats, scroll state and drawn pixels. Many tests append formatted runs
 * through the fixture, which returns a run's first position, and work out later positions from it.
 * Positions count characters with a line break as one, while text lengths count GBK bytes with the
 * break as two, so the two do not mix. Mouse input goes to the parent window, and the queue is
 * pumped before its results are looked at. Parameterised tests cover link presses and text limits.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/user/scrollbar.h"
#include "tests/platform/richedit/richedit_support.h"

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// Pixels come as 0xRRGGBB, with red in the high byte, whereas a COLORREF has red in the low one.
// Edge pixels blended with the background may fall outside the limits, so the tests ask for a
// minimum count.
bool Reddish(uint32_t p) {
    return ((p >> 16) & 0xFF) > 160 && ((p >> 8) & 0xFF) < 100 && (p & 0xFF) < 100;
}
bool Bluish(uint32_t p) {
    return ((p >> 16) & 0xFF) < 100 && ((p >> 8) & 0xFF) < 100 && (p & 0xFF) > 160;
}

// The rows of the line holding `cp`, from the left margin to `right`.
RECT LineBand(RichEditFixture& f, LONG cp, LONG nextLineCp, int right) {
    // `nextLineCp` has to be on a later line: the band ends where that line starts, and two
    // positions on one line would give no height.
    POINT top = f.PosOf(cp), below = f.PosOf(nextLineCp);
    return RECT{0, top.y, right, below.y};
}

TEST_F(RichEditFixture, AppendedRunsReadBackWithTheirTextAndFormats) {
    Open();
    struct Run {
        const char* text;
        CHARFORMAT format;
    };
    const Run runs[] = {
        {"红色文字", Format(kRed)},
        {"蓝色粗体", Format(kBlue, CFE_BOLD)},
        {"下划线\r\n", Format(0, CFE_UNDERLINE | CFE_ITALIC, 240, "黑体")},
        {"第二行", Format(RGB(0, 128, 0), 0, 300)},
    };
    std::vector<LONG> starts;
    for (const Run& run : runs) starts.push_back(Append(run.text, run.format));
    EXPECT_EQ(Text(), "红色文字蓝色粗体下划线\r\n第二行");
    EXPECT_EQ(GetWindowTextLength(rich), static_cast<int>(strlen("红色文字蓝色粗体下划线\r\n第二行")));
    // Three runs of four positions each: "下划线\r\n" is three characters and one break, so the
    // fourth run starts at 12.
    EXPECT_EQ(starts, (std::vector<LONG>{0, 4, 8, 12}));
    EXPECT_EQ(Range(8, 12), "下划线\r");
    EXPECT_EQ(LineCount(), 2);
    for (size_t i = 0; i < std::size(runs); ++i) {
        SCOPED_TRACE(runs[i].text);
        // Three characters keep the selection inside one run, and in the third run leave out the
        // break.
        Select(starts[i], starts[i] + 3);
        CHARFORMAT got{};
        got.cbSize = sizeof got;
        // The message returns a mask of the attributes that are uniform over the selection, which
        // is why all five are expected here while colour and bold go missing for the mixed range
        // below.
        DWORD mask = static_cast<DWORD>(SendMessage(rich, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&got)));
        EXPECT_EQ(mask & (CFM_COLOR | CFM_SIZE | CFM_FACE | CFM_BOLD | CFM_UNDERLINE),
                  CFM_COLOR | CFM_SIZE | CFM_FACE | CFM_BOLD | CFM_UNDERLINE);
        EXPECT_EQ(got.crTextColor, runs[i].format.crTextColor);
        EXPECT_EQ(got.yHeight, runs[i].format.yHeight);
        EXPECT_STREQ(got.szFaceName, runs[i].format.szFaceName);
        // CFE_AUTOCOLOR is checked though no run sets it: a run given colour 0 must read back as
        // an explicit black.
        EXPECT_EQ(got.dwEffects & (CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE | CFE_LINK | CFE_AUTOCOLOR),
                  runs[i].format.dwEffects);
    }
    // A range over two formats answers only for what they share.
    Select(0, 8);
    CHARFORMAT mixed{};
    mixed.cbSize = sizeof mixed;
    DWORD mask = static_cast<DWORD>(SendMessage(rich, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&mixed)));
    EXPECT_EQ(mask & (CFM_COLOR | CFM_BOLD), 0u);
    EXPECT_NE(mask & CFM_SIZE, 0u);
}

TEST_F(RichEditFixture, RunsAreDrawnInTheirColours) {
    Open();
    LONG red = Append("红色红色", Format(kRed));
    LONG blue = Append("蓝色蓝色\r\n", Format(kBlue));
    // This gives LineBand a second line to end at: the blue run's break is blue + 4, so blue + 5
    // is this "x".
    Append("x", Format(0));
    RECT band = LineBand(*this, red, blue + 5, 320);
    RECT redPart{PosOf(red).x, band.top, PosOf(blue).x, band.bottom};
    RECT bluePart{PosOf(blue).x, band.top, PosOf(blue + 4).x, band.bottom};
    EXPECT_GT(Count(redPart, Reddish), 20);
    EXPECT_EQ(Count(redPart, Bluish), 0);
    EXPECT_GT(Count(bluePart, Bluish), 20);
    EXPECT_EQ(Count(bluePart, Reddish), 0);
}

TEST_F(RichEditFixture, BoldStrokesAreWiderAndUnderlineDrawsARow) {
    Open();
    const char* word = "WWWWWW";
    LONG plain = Append("WWWWWW\r\n", Format(0));
    LONG bold = Append("WWWWWW\r\n", Format(0, CFE_BOLD));
    LONG under = Append("WWWWWW\r\n", Format(0, CFE_UNDERLINE));
    // Empty text adds nothing but returns the position of the last, empty line, the lower edge of
    // the underlined band.
    LONG end = Append("", Format(0));
    LONG n = static_cast<LONG>(strlen(word));

    int plainWidth = PosOf(plain + n).x - PosOf(plain).x;
    RECT plainBand = LineBand(*this, plain, bold, 320), boldBand = LineBand(*this, bold, under, 320);
    RECT underBand = LineBand(*this, under, end, 320);
    // Bold strokes are wider: the dark runs across them are longer.
    EXPECT_GT(MeanDarkRun(boldBand), MeanDarkRun(plainBand) * 12 / 10);
    EXPECT_GE(InkWidth(boldBand), InkWidth(plainBand));
    EXPECT_GT(Count(boldBand, RichEditFixture::Dark), Count(plainBand, RichEditFixture::Dark) * 11 / 10);
    // An underline is one unbroken dark row about as wide as the text; W's strokes never are.
    EXPECT_GE(LongestDarkRow(underBand), plainWidth - 2);
    EXPECT_LT(LongestDarkRow(plainBand), plainWidth / 3);
}

// `answer` is what the parent returns for the press, `mask` decides whether it is asked at all,
// and `caretMoved` tells whether the press reached the control.
struct LinkCase {
    const char* name;
    DWORD mask;
    LRESULT answer;
    bool notified;
    bool caretMoved;
};

class RichEditLinks : public RichEditFixture, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(RichEditLinks, PressOnLinkTextIsOfferedToTheParent) {
    const LinkCase& c = GetParam();
    Open();
    Append("看这里 ", Format(0));
    LONG link = Append("截图文件夹", Format(kBlue, CFE_LINK));
    Append(" 结束", Format(0));
    SendMessage(rich, EM_SETEVENTMASK, 0, static_cast<LPARAM>(c.mask));
    linkAnswer = [&](const ENLINK& l) { return l.msg == WM_LBUTTONDOWN ? c.answer : LRESULT{0}; };
    // The caret starts at 1, away from the link at 4 to 8, so a press the control handles is seen
    // by cpMin leaving 1.
    Select(1, 1);
    POINT at = PosOf(link + 2);
    at.x += 3;
    at.y += 5;
    display->Click(parent, at.x, at.y);
    Pump();
    std::vector<ENLINK> downs;
    for (const ENLINK& l : links)
        if (l.msg == WM_LBUTTONDOWN) downs.push_back(l);
    ASSERT_EQ(downs.size(), c.notified ? 1u : 0u);
    if (c.notified) {
        EXPECT_EQ(downs[0].nmhdr.hwndFrom, rich);
        EXPECT_EQ(downs[0].nmhdr.idFrom, static_cast<UINT_PTR>(kRichId));
        EXPECT_EQ(downs[0].chrg.cpMin, link);
        EXPECT_EQ(downs[0].chrg.cpMax, link + 5);
        EXPECT_EQ(downs[0].lParam, MAKELPARAM(at.x, at.y));
        // The release is expected even in the case where the press was swallowed.
        bool up = false;
        for (const ENLINK& l : links) up = up || l.msg == WM_LBUTTONUP;
        EXPECT_TRUE(up);
    }
    CHARRANGE sel = Selection();
    EXPECT_EQ(sel.cpMin != 1, c.caretMoved);
}

// "NotAsked" answers 1 to show that the answer has no effect without ENM_LINK: the parent is not
// asked and the caret moves.
INSTANTIATE_TEST_SUITE_P(Cases, RichEditLinks,
                         ::testing::Values(LinkCase{"Swallowed", ENM_LINK, 1, true, false},
                                           LinkCase{"PassedOn", ENM_LINK, 0, true, true},
                                           LinkCase{"NotAsked", ENM_NONE, 1, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// What a chat pane does with a press on a link: read the link's text through the control's own
// selection from inside the notification, then put the selection back.
TEST_F(RichEditFixture, TheLinkTextCanBeReadFromInsideTheNotification) {
    Open();
    Append("点这里：", Format(0));
    LONG link = Append("牌局截图", Format(kBlue, CFE_LINK));
    SendMessage(rich, EM_SETEVENTMASK, 0, ENM_LINK);
    Select(1, 2);
    std::string clicked;
    linkAnswer = [&](const ENLINK& l) -> LRESULT {
        if (l.msg != WM_LBUTTONDOWN) return 0;
        // The selection changes here while the control is still handling the press. The saved
        // range 1 to 2 goes back before the returned 1 keeps the press from moving the caret.
        CHARRANGE saved = Selection();
        CHARRANGE range = l.chrg;
        SendMessage(rich, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
        char text[64] = {};
        SendMessage(rich, EM_GETSELTEXT, 0, reinterpret_cast<LPARAM>(text));
        clicked = text;
        SendMessage(rich, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&saved));
        return 1;
    };
    POINT at = PosOf(link + 1);
    display->Click(parent, at.x + 2, at.y + 5);
    Pump();
    EXPECT_EQ(clicked, "牌局截图");
    CHARRANGE sel = Selection();
    EXPECT_EQ(sel.cpMin, 1);
    EXPECT_EQ(sel.cpMax, 2);
    EXPECT_NE(GetCapture(), rich) << "a taken press starts no drag";
}

TEST_F(RichEditFixture, PlainTextIsNoLinkButADetectedAddressIs) {
    Open();
    SendMessage(rich, EM_SETEVENTMASK, 0, ENM_LINK);
    Append("访问 www.example.com/a 吧", Format(0));
    // "访问 " takes positions 0 to 2, so the address starts at 3 and position 6 is its first dot.
    POINT plain = PosOf(1), address = PosOf(6);
    display->Click(parent, plain.x + 2, plain.y + 5);
    Pump();
    EXPECT_TRUE(links.empty());
    display->Click(parent, address.x + 2, address.y + 5);
    Pump();
    EXPECT_TRUE(links.empty()) << "no detection while it is off";
    // Turning detection on this way also covers the text already there, unlike the new-text-only
    // mode of the next test.
    SendMessage(rich, EM_AUTOURLDETECT, TRUE, 0);
    display->Click(parent, address.x + 2, address.y + 5);
    Pump();
    ASSERT_FALSE(links.empty());
    EXPECT_EQ(links.back().chrg.cpMin, 3);
    EXPECT_EQ(links.back().chrg.cpMax, 3 + static_cast<LONG>(strlen("www.example.com/a")));
}

TEST_F(RichEditFixture, WithNewTextOnlyDetectionLinksOnlyTheTextAddedWhileItIsOn) {
    Open();
    SendMessage(rich, EM_SETEVENTMASK, 0, ENM_LINK);
    Append("旧 www.old.example/a\r\n", Format(0));
    SendMessage(rich, EM_AUTOURLDETECT, AURL_ENABLEURL | AURL_NEWTEXTONLY, 0);
    LONG fresh = Append("新 www.new.example/b\r\n", Format(0));
    SendMessage(rich, EM_AUTOURLDETECT, 0, 0);
    LONG later = Append("后 www.later.example/c", Format(0));
    // Each line opens with one character and a space, so its address starts 2 after the line; the
    // 3 added below lands on the dot after "www".
    const LONG oldAt = 2, newAt = fresh + 2, laterAt = later + 2;
    for (LONG cp : {oldAt, laterAt}) {
        POINT p = PosOf(cp + 3);
        display->Click(parent, p.x + 2, p.y + 5);
        Pump();
    }
    EXPECT_TRUE(links.empty()) << "text from before and after stays plain";
    POINT p = PosOf(newAt + 3);
    display->Click(parent, p.x + 2, p.y + 5);
    Pump();
    ASSERT_FALSE(links.empty()) << "and the link stays one after detection is off";
    EXPECT_EQ(links.back().chrg.cpMin, newAt);
    EXPECT_EQ(links.back().chrg.cpMax, newAt + static_cast<LONG>(strlen("www.new.example/b")));
    // On again: the text that came while it was off is not looked at.
    SendMessage(rich, EM_AUTOURLDETECT, AURL_ENABLEURL | AURL_NEWTEXTONLY, 0);
    // Text added while detection is on gives the control a reason to look again; the address
    // before it must still be passed over.
    Append(" 尾", Format(0));
    // The click on the new address is still recorded and would fail the check below.
    links.clear();
    p = PosOf(laterAt + 3);
    display->Click(parent, p.x + 2, p.y + 5);
    Pump();
    EXPECT_TRUE(links.empty());
}

// `limit` counts characters, and `maxText` says whether EN_MAXTEXT is expected, which it is when
// something was cut off.
struct LimitCase {
    LONG limit;
    const char* insert;
    const char* kept;
    bool maxText;
};

class RichEditLimit : public RichEditFixture, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(RichEditLimit, InsertionsAreCutAtTheLimitInCharacters) {
    const LimitCase& c = GetParam();
    Open();
    SendMessage(rich, EM_EXLIMITTEXT, 0, c.limit);
    SendMessage(rich, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(c.insert));
    EXPECT_EQ(Text(), c.kept);
    // EN_MAXTEXT arrives without any event mask being set, unlike EN_CHANGE.
    bool sawMax = std::find(commands.begin(), commands.end(), EN_MAXTEXT) != commands.end();
    EXPECT_EQ(sawMax, c.maxText);
}

// "ab\r\ncd" is 6 bytes but 5 characters and fits a limit of 5; "abc中文d" at 4 keeps "abc中", 5
// bytes. Filling the limit exactly, as "abc" does 3, is no overrun.
INSTANTIATE_TEST_SUITE_P(Cases, RichEditLimit,
                         ::testing::Values(LimitCase{5, "一二三四五六七", "一二三四五", true},
                                           LimitCase{5, "ab\r\ncd", "ab\r\ncd", false},
                                           LimitCase{4, "abc中文d", "abc中", true},
                                           LimitCase{3, "abc", "abc", false}));

TEST_F(RichEditFixture, BytesThatAreNoCharacterReadAsQuestionMarks) {
    Open();
    // 0x80 is taken as no character, and the final 0xB0 is a lead byte with nothing after it. Each
    // becomes one '?', so there are 4 characters in 1 + 1 + 2 + 1 = 5 bytes.
    SendMessage(rich, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("a\x80好\xB0"));
    EXPECT_EQ(Text(), "a?好?");
    EXPECT_EQ(GetWindowTextLength(rich), 5);
    EXPECT_EQ(Range(0, 4), "a?好?");
}

TEST_F(RichEditFixture, ChangesAreReportedOnlyWhenAskedFor) {
    Open();
    SendMessage(rich, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("一"));
    EXPECT_TRUE(std::find(commands.begin(), commands.end(), EN_CHANGE) == commands.end());
    // Setting the mask returns the one before it, here still ENM_NONE, which is why the first
    // insertion went unreported.
    EXPECT_EQ(SendMessage(rich, EM_SETEVENTMASK, 0, ENM_CHANGE | ENM_LINK), static_cast<LRESULT>(ENM_NONE));
    EXPECT_EQ(SendMessage(rich, EM_GETEVENTMASK, 0, 0), static_cast<LRESULT>(ENM_CHANGE | ENM_LINK));
    SendMessage(rich, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("二"));
    EXPECT_EQ(std::count(commands.begin(), commands.end(), EN_CHANGE), 1);
}

TEST_F(RichEditFixture, DefaultLimitIs32767Characters) {
    Open();
    EXPECT_EQ(SendMessage(rich, EM_GETLIMITTEXT, 0, 0), 32767);
    std::string many(40000, 'x');
    SendMessage(rich, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(many.c_str()));
    EXPECT_EQ(GetWindowTextLength(rich), 32767);
}

TEST_F(RichEditFixture, DeletingALeadingRangeKeepsTheRest) {
    Open();
    for (int i = 1; i <= 6; ++i) Append(("第" + std::to_string(i) + "行\r\n").c_str(), Format(0));
    ASSERT_EQ(LineCount(), 7);
    LONG third = static_cast<LONG>(SendMessage(rich, EM_LINEINDEX, 2, 0));
    EXPECT_EQ(third, 2 * 4);
    // Read-only stops the user's edits, not EM_REPLACESEL, so removing and appending go on
    // working.
    SendMessage(rich, EM_SETREADONLY, TRUE, 0);
    Select(0, third);
    SendMessage(rich, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(""));
    EXPECT_EQ(Text(), "第3行\r\n第4行\r\n第5行\r\n第6行\r\n");
    EXPECT_EQ(LineCount(), 5);
    // Appending goes on after the removal.
    Append("第7行", Format(kRed));
    // Four lines of 4 positions are left, so the new run starts at 16.
    EXPECT_EQ(Range(16, 19), "第7行");
}

TEST_F(RichEditFixture, ALeadingDeleteKeepsWhatAScrolledViewShows) {
    Open(200, 60);
    for (int i = 0; i < 20; ++i) Append(("行" + std::to_string(i) + "\r\n").c_str(), Format(0));
    SendMessage(rich, WM_VSCROLL, SB_TOP, 0);
    SendMessage(rich, EM_LINESCROLL, 0, 6);
    ASSERT_EQ(FirstVisible(), 6);
    LONG shown = static_cast<LONG>(SendMessage(rich, EM_LINEINDEX, 6, 0));
    std::string top = Range(shown, shown + 2);
    LONG cut = static_cast<LONG>(SendMessage(rich, EM_LINEINDEX, 2, 0));
    Select(0, cut);
    SendMessage(rich, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(""));
    EXPECT_EQ(FirstVisible(), 4);
    LONG now = static_cast<LONG>(SendMessage(rich, EM_LINEINDEX, FirstVisible(), 0));
    EXPECT_EQ(Range(now, now + 2), top);
}

TEST_F(RichEditFixture, AppendFollowsTheEndOnlyWhileTheViewShowsIt) {
    Open(200, 60);
    for (int i = 0; i < 20; ++i) Append(("行" + std::to_string(i) + "\r\n").c_str(), Format(0));
    int lines = LineCount();
    ASSERT_EQ(lines, 21);
    int first = FirstVisible();
    EXPECT_GT(first, 10);
    POINT last = PosOf(static_cast<LONG>(SendMessage(rich, EM_LINEINDEX, lines - 1, 0)));
    EXPECT_LT(last.y, 60);
    EXPECT_GE(last.y, 0);

    SendMessage(rich, WM_VSCROLL, SB_TOP, 0);
    EXPECT_EQ(FirstVisible(), 0);
    for (int i = 0; i < 5; ++i) Append("又一行\r\n", Format(0));
    EXPECT_EQ(FirstVisible(), 0) << "scrolled up: the view stays";

    SendMessage(rich, WM_VSCROLL, SB_BOTTOM, 0);
    // Higher than `first` because five more lines came in while the view stood at the top.
    int bottom = FirstVisible();
    EXPECT_GT(bottom, first);
    Append("最后\r\n", Format(0));
    EXPECT_EQ(FirstVisible(), bottom + 1);

    // Lines scroll one by one, and EM_SCROLL tells how many.
    SendMessage(rich, EM_LINESCROLL, 0, -3);
    EXPECT_EQ(FirstVisible(), bottom + 1 - 3);
    LRESULT moved = SendMessage(rich, EM_SCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(HIWORD(moved), TRUE);
    // The low word is the lines moved, cast to short because it would be negative for a scroll
    // upwards.
    EXPECT_EQ(static_cast<short>(LOWORD(moved)), 1);
}

TEST_F(RichEditFixture, TheScrollBarFollowsTheTextAndTheView) {
    Open(200, 60, WS_VSCROLL);
    RECT client{};
    GetClientRect(rich, &client);
    EXPECT_EQ(client.right, 200) << "nothing to scroll: no bar";
    for (int i = 0; i < 20; ++i) Append(("行" + std::to_string(i) + "\r\n").c_str(), Format(0));
    GetClientRect(rich, &client);
    EXPECT_LT(client.right, 200) << "the bar takes its strip";
    SCROLLINFO bar{};
    bar.cbSize = sizeof bar;
    bar.fMask = SIF_ALL;
    ASSERT_TRUE(GetScrollInfo(rich, SB_VERT, &bar));
    EXPECT_EQ(bar.nMin, 0);
    EXPECT_EQ(static_cast<int>(bar.nPage), client.bottom);
    // nMax is the last unit, not the count: a text 240 pixels high has nMax 239, and a page of 60
    // ends at position 180.
    EXPECT_EQ(bar.nPos + static_cast<int>(bar.nPage), bar.nMax + 1) << "the view shows the end";
    SendMessage(rich, WM_VSCROLL, SB_TOP, 0);
    ASSERT_TRUE(GetScrollInfo(rich, SB_VERT, &bar));
    EXPECT_EQ(bar.nPos, 0);
    SendMessage(rich, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 40), 0);
    ASSERT_TRUE(GetScrollInfo(rich, SB_VERT, &bar));
    EXPECT_EQ(bar.nPos, 40);
    // The bar counts pixels, so 40 need not be the start of a line; the character near the top
    // left corner tells which line counts as first visible.
    POINT corner{2, 2};
    LRESULT topChar = SendMessage(rich, EM_CHARFROMPOS, 0, reinterpret_cast<LPARAM>(&corner));
    EXPECT_EQ(FirstVisible(), static_cast<int>(SendMessage(rich, EM_EXLINEFROMCHAR, 0, topChar)));
    EXPECT_GT(FirstVisible(), 0);
}

TEST_F(RichEditFixture, TheWheelScrollsThreeLinesANotch) {
    Open(200, 60);
    for (int i = 0; i < 20; ++i) Append("一行\r\n", Format(0));
    SendMessage(rich, WM_VSCROLL, SB_TOP, 0);
    SetFocus(rich);
    display->Wheel(parent, 20, 20, -WHEEL_DELTA);
    Pump();
    EXPECT_EQ(FirstVisible(), 3);
    display->Wheel(parent, 20, 20, WHEEL_DELTA);
    Pump();
    EXPECT_EQ(FirstVisible(), 0);
}

TEST_F(RichEditFixture, FormatForAllTextAndForTheDefault) {
    Open();
    Append("甲乙", Format(kRed));
    Append("丙丁", Format(kBlue, CFE_BOLD));
    CHARFORMAT size{};
    size.cbSize = sizeof size;
    // With CFM_SIZE alone in the mask the zeroed colour, face and effects are ignored, so the two
    // runs keep theirs.
    size.dwMask = CFM_SIZE;
    size.yHeight = 300;
    EXPECT_TRUE(SendMessage(rich, EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&size)));
    Select(0, 4);
    CHARFORMAT got{};
    got.cbSize = sizeof got;
    DWORD mask = static_cast<DWORD>(SendMessage(rich, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&got)));
    EXPECT_NE(mask & CFM_SIZE, 0u);
    EXPECT_EQ(got.yHeight, 300);
    EXPECT_EQ(mask & CFM_COLOR, 0u) << "the colours stay as they were";
    // The default format is apart from the text's.
    CHARFORMAT def{};
    def.cbSize = sizeof def;
    SendMessage(rich, EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&def));
    EXPECT_EQ(def.yHeight, 180);
    // A structure of an unknown size is refused.
    size.cbSize = 12;
    EXPECT_FALSE(SendMessage(rich, EM_SETCHARFORMAT, SCF_ALL, reinterpret_cast<LPARAM>(&size)));
}

TEST_F(RichEditFixture, BackgroundColourFillsTheControl) {
    Open(120, 60);
    COLORREF old = static_cast<COLORREF>(SendMessage(rich, EM_SETBKGNDCOLOR, 0, RGB(0xF0, 0xFF, 0xFF)));
    EXPECT_EQ(old, GetSysColor(COLOR_WINDOW));
    RECT all{0, 0, 120, 60};
    // Every pixel has to match, so neither a border nor a scroll bar may show in the empty
    // control.
    EXPECT_EQ(Count(all, [](uint32_t p) { return p == 0xF0FFFF; }), 120 * 60);
}

TEST_F(RichEditFixture, PicturesTakeOneCharacterAndShowTheirPixels) {
    Open();
    BITMAPINFO bi{};
    // The negative height makes the rows run from the top; at 32 bits they have no padding, so the
    // pixels can be filled in one plain loop.
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), 14, -14, 1, 32, 0, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP green = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(green, nullptr);
    for (int i = 0; i < 14 * 14; ++i) static_cast<uint32_t*>(bits)[i] = 0x00C000;
    Append("表情", Format(0));
    // Append leaves its run selected, and the picture would replace it, so the caret goes to the
    // end first.
    Select(-1, -1);
    ASSERT_TRUE(RichEditInsertBitmap(rich, green));
    DeleteObject(green);  // the control keeps its own copy
    Append("好", Format(0));
    // The picture reads as a space, at position 2.
    EXPECT_EQ(Range(0, 4), "表情 好");

    RECT line{0, 0, 320, 40};
    EXPECT_GE(Count(line, [](uint32_t p) { return p == 0x00C000; }), 14 * 14);
}

TEST_F(RichEditFixture, DraggingSelectsAndCopyPutsTheGbkTextOnTheClipboard) {
    Open();
    Append("选中这几个字不要", Format(0));
    POINT from = PosOf(0), to = PosOf(6);
    display->MouseButton(parent, WM_LBUTTONDOWN, from.x + 1, from.y + 5);
    // One pixel short of position 6 is the right edge of the sixth character, which counts as
    // selected, so the range ends at 6.
    display->MouseMove(parent, to.x - 1, to.y + 5, MK_LBUTTON);
    display->MouseButton(parent, WM_LBUTTONUP, to.x - 1, to.y + 5);
    Pump();
    CHARRANGE sel = Selection();
    EXPECT_EQ(sel.cpMin, 0);
    EXPECT_EQ(sel.cpMax, 6);
    // The appends hid the selection; what the user selects shows.
    COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    // The bytes are put into the snapshot's 0xRRGGBB order.
    uint32_t pixel = (GetRValue(highlight) << 16) | (GetGValue(highlight) << 8) | GetBValue(highlight);
    RECT line{0, from.y, to.x, PosOf(7).y + 12};
    EXPECT_GT(Count(line, [&](uint32_t p) { return p == pixel; }), 30);
    SendMessage(rich, EM_SETREADONLY, TRUE, 0);
    SendMessage(rich, WM_COPY, 0, 0);
    std::string shared;
    ASSERT_TRUE(display->Clipboard(&shared));
    EXPECT_EQ(shared, reinterpret_cast<const char*>(u8"选中这几个字"));
}

TEST_F(RichEditFixture, ReadOnlyCopiesButNeitherCutsNorPastes) {
    Open();
    Append("只读文字", Format(0));
    SendMessage(rich, EM_SETREADONLY, TRUE, 0);
    display->SetClipboard(reinterpret_cast<const char*>(u8"别处来的"));
    Select(0, 2);
    SendMessage(rich, WM_CUT, 0, 0);
    SendMessage(rich, WM_PASTE, 0, 0);
    EXPECT_EQ(Text(), "只读文字");
    std::string shared;
    display->Clipboard(&shared);
    EXPECT_EQ(shared, reinterpret_cast<const char*>(u8"别处来的"));
    SendMessage(rich, WM_CHAR, 1, 0);  // Ctrl+A
    SendMessage(rich, WM_CHAR, 3, 0);  // Ctrl+C
    display->Clipboard(&shared);
    EXPECT_EQ(shared, reinterpret_cast<const char*>(u8"只读文字"));

    // Ctrl+C replaced the text from elsewhere, so it is set again for the paste.
    display->SetClipboard(reinterpret_cast<const char*>(u8"别处来的"));
    SendMessage(rich, EM_SETREADONLY, FALSE, 0);
    Select(0, 2);
    SendMessage(rich, WM_PASTE, 0, 0);
    EXPECT_EQ(Text(), "别处来的文字");
    // The four pasted characters took the place of the first two, which puts "文字" at 4 to 6.
    Select(4, 6);
    SendMessage(rich, WM_CUT, 0, 0);
    EXPECT_EQ(Text(), "别处来的");
    display->Clipboard(&shared);
    EXPECT_EQ(shared, reinterpret_cast<const char*>(u8"文字"));
}

TEST_F(RichEditFixture, SetTextTakesTheDefaultFormat) {
    Open();
    CHARFORMAT def = Format(RGB(0, 128, 0), CFE_ITALIC, 240, "黑体");
    SendMessage(rich, EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&def));
    Append("旧的红字", Format(kRed, CFE_BOLD));
    // The new text takes nothing from the run it replaces: red and bold must be gone and the
    // default's italic present.
    SetWindowText(rich, "新文字");
    EXPECT_EQ(Text(), "新文字");
    Select(0, 3);
    CHARFORMAT got{};
    got.cbSize = sizeof got;
    SendMessage(rich, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&got));
    EXPECT_EQ(got.crTextColor, RGB(0, 128, 0));
    EXPECT_EQ(got.yHeight, 240);
    EXPECT_STREQ(got.szFaceName, "黑体");
    EXPECT_EQ(got.dwEffects & (CFE_BOLD | CFE_ITALIC), static_cast<DWORD>(CFE_ITALIC));
}

TEST_F(RichEditFixture, EmptyTagRunSetsTheInsertionFormat) {
    Open();
    Append("红", Format(kRed));
    // A run without text formats the empty selection at the end: what comes next takes it.
    Append("", Format(kBlue, CFE_BOLD));
    // The caret is sent to the end, where it already was; this must not discard the format waiting
    // there.
    Select(-1, -1);
    SendMessage(rich, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("蓝"));
    Select(1, 2);
    CHARFORMAT got{};
    got.cbSize = sizeof got;
    SendMessage(rich, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&got));
    EXPECT_EQ(got.crTextColor, kBlue);
    EXPECT_NE(got.dwEffects & CFE_BOLD, 0u);
}

}  // namespace
