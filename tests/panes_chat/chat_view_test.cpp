// The game's chat pane in a main frame: sending with the 2000 ms rule, the 61-byte cut, the history,
// emoticons, the notification lines (hidden seating included), the game lines, the seat bubbles, link
// routing and the welcome line.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/chat_messages.h"
#include "app/lobby_messages.h"
#include "app/lobby_records.h"
#include "app/notify_ids.h"
#include "app/session_records.h"
#include "res/frame_dialogs.h"
#include "tests/panes_chat/chat_pane_fixture.h"

// The tests drive the chat pane by direct calls, window messages or key presses, then compare
// three records: the text newly appended to the display (Added()), the requests sent
// (m_app.requester.sent) and the bubbles shown (m_table->shown). Added() moves on with each
// reading, so a test has to read it after a step before it can judge the next one. Time comes from
// m_clock, and a second send is refused until the test has advanced it far enough. Server messages
// are built as zeroed byte buffers with integers and texts put at fixed offsets, so the offsets
// used here must stay in step with those the pane reads.
IMPLEMENT_DYNCREATE(CBubbleTable, CGameTableView)

namespace {

using Sends = std::vector<std::pair<DWORD, std::string>>;

// The speaker's id stands at 0, the chair at 12, and the text starts at 48, right behind the
// zeroed part, so a body shortened below 48 loses the text but can keep both integers.
std::vector<BYTE> ChatBody(int speaker, int chair, const std::string& text) {
    std::vector<BYTE> body = Zeros(48);
    PutInt(body, 0, speaker);
    PutInt(body, 12, chair);
    PutText(body, 48, text);
    return body;
}

// Enter goes out as REQ_CHAT_ALT and leaves the display alone, whereas emoticons and
// SendInputWithEcho use REQ_CHAT and write their own line at once.
TEST_F(ChatPaneTest, EnterSendsTheInputWithoutEchoAndKeepsItInTheHistory) {
    Type("大家好");
    PressKey(VK_RETURN);
    EXPECT_EQ(m_app.requester.sent, (Sends{{REQ_CHAT_ALT, "大家好"}}));
    EXPECT_EQ(Input(), "");
    EXPECT_EQ(Added(), "") << "the line comes back from the server";
    // Exactly 2000 ms is enough for the next send. The same text is typed again so that the list
    // has a chance to drop it as a duplicate.
    m_clock.Advance(2000);
    Type("大家好");
    PressKey(VK_RETURN);
    ASSERT_EQ(m_app.requester.sent.size(), 2u);
    // Duplicates too.
    ASSERT_EQ(m_chat->GetInputBox().GetCount(), 2);
    CString first, second;
    m_chat->GetInputBox().GetLBText(0, first);
    m_chat->GetInputBox().GetLBText(1, second);
    EXPECT_STREQ(first, "大家好");
    EXPECT_STREQ(second, "大家好");
    // An empty input sends nothing.
    m_clock.Advance(5000);
    // The 5000 ms that have passed rule out the interval as the reason, so only the empty input
    // can hold this send back.
    PressKey(VK_RETURN);
    EXPECT_EQ(m_app.requester.sent.size(), 2u);
}

// The steps run on one clock: sends succeed at 0, 2000, 4000, 6000 and 8000 ms and are refused at
// 1999, 3000 and 5999. A refused try does not restart the interval: the one at 1999 is followed by
// a success 1 ms later. Texts and emoticons alternate so that each kind is held back by the other
// at least once.
TEST_F(ChatPaneTest, OneSendPerTwoSecondsSharedByChatAndEmoticons) {
    struct Step {
        uint64_t advance;
        const char* chat;  // null: an emoticon
        bool sent;
    };
    const Step steps[] = {
        {0, "一", true},       {1999, "二", false}, {1, "二", true},    {1000, nullptr, false},
        {1000, nullptr, true}, {1999, "三", false}, {1, nullptr, true}, {2000, "三", true},
    };
    size_t expected = 0;
    for (const Step& s : steps) {
        m_clock.Advance(s.advance);
        if (s.chat) {
            Type(s.chat);
            m_chat->SendInput();
        } else {
            // The message returns its wParam whether or not the emoticon went out, so the result
            // cannot be used to tell a refusal; the count of requests does that.
            EXPECT_EQ(m_chat->SendMessage(WM_CHAT_SEND_FACE, 5, 0), 5);
        }
        if (s.sent) ++expected;
        ASSERT_EQ(m_app.requester.sent.size(), expected) << s.advance << " " << (s.chat ? s.chat : "face");
        if (s.chat && !s.sent) {
            EXPECT_EQ(Input(), s.chat) << "a refused text stays";
        }
    }
    // Index 2 is the emoticon of the fifth step, since the refused tries leave no entry between it
    // and the two texts before.
    EXPECT_EQ(m_app.requester.sent[2], (std::pair<DWORD, std::string>{REQ_CHAT, "<><z=5>"}));
}

// The first send happens 500 ticks below the 32-bit maximum. After 1999 ms the low 32 bits read
// 1498, and only a subtraction modulo 2^32 still gives 1999; a wider or signed difference would
// come out negative.
TEST_F(ChatPaneTest, TheIntervalIsAnUnsignedTickDifference) {
    m_clock.Set(0xFFFFFFFFull - 500);
    Type("a");
    m_chat->SendInput();
    // The tick count wraps: 1999 ms later it reads small, and the send still waits.
    m_clock.Advance(1999);
    Type("b");
    m_chat->SendInput();
    EXPECT_EQ(m_app.requester.sent.size(), 1u);
    m_clock.Advance(1);
    // The refused "b" is still in the input, so it goes out now without being typed again. The
    // difference is exactly 2000 here.
    m_chat->SendInput();
    EXPECT_EQ(m_app.requester.sent.size(), 2u);
}

// The limit counts bytes, and a Chinese character takes two. After 60 letters the next character
// would need bytes 61 and 62 and is dropped, leaving 60; after 59 letters it fills bytes 60 and 61
// and just fits, while the one behind it goes.
TEST_F(ChatPaneTest, TheInputIsCutAtSixtyOneBytesOnACharacterBoundary) {
    struct Case {
        std::string typed, sent;
    };
    const std::string a60(60, 'a'), a61(61, 'a');
    const Case cases[] = {
        {a61 + "bc", a61},
        {a60 + "中文", a60},  // the character straddling byte 61 is left out whole
        {std::string(59, 'a') + "中文", std::string(59, 'a') + "中"},
        {"短", "短"},
    };
    for (const Case& c : cases) {
        // The cases share one pane and one interval, so without this advance the second case would
        // be refused and its request count would be 0.
        m_clock.Advance(2000);
        m_app.requester.sent.clear();
        Type(c.typed);
        m_chat->SendInput();
        ASSERT_EQ(m_app.requester.sent.size(), 1u);
        EXPECT_EQ(m_app.requester.sent[0].second, c.sent) << c.typed;
    }
}

// The request carries the raw markup, while the display shows the emoticon as something that reads
// back as a blank. The line is written locally because this path does not wait for the server to
// return it.
TEST_F(ChatPaneTest, AnEmoticonGoesWithItsEchoAndTheEchoWithEchoMakesTheOwnBubble) {
    m_chat->SendFace(12);
    EXPECT_EQ(m_app.requester.sent, (Sends{{REQ_CHAT, "<><z=12>"}}));
    EXPECT_EQ(Added(), " 我说： \n") << "the emoticon reads as a blank";
    EXPECT_TRUE(m_table->shown.empty()) << "an emoticon makes no bubble";
    // The emoticon has started the interval, so the text needs the full 2000 ms as well.
    m_clock.Advance(2000);
    Type("你好");
    m_chat->SendInputWithEcho();
    EXPECT_EQ(m_app.requester.sent.back(), (std::pair<DWORD, std::string>{REQ_CHAT, "你好"}));
    EXPECT_EQ(Added(), " 我说：你好\n");
    EXPECT_EQ(m_table->shown, std::vector<int>{3});
    // The own bubble's text is wrapped in colour markup and ends with a line break, unlike the
    // plain text that OnPlayerSay puts into another player's bubble.
    EXPECT_STREQ(m_table->GetSeatBubbles().GetText(3), "<c=8421440>你好<>\r\n");
}

// The focus is first put on the display so that FocusInput has to move it for the check to hold.
TEST_F(ChatPaneTest, EscInTheInputOpensNothing) {
    m_chat->GetDisplay().SetFocus();
    m_chat->FocusInput();
    HWND focus = ::GetFocus();
    HWND input = m_chat->GetInputBox().GetSafeHwnd();
    // A combo box with an edit field passes the focus to that child window, so either handle
    // counts as the input having it.
    EXPECT_TRUE(focus == input || ::IsChild(input, focus)) << "the table view hands Enter on to the input";
    PressKey(VK_ESCAPE);
    // A null handle shows that the picker's window has not even been created; it comes into being
    // with the first click on the face button.
    EXPECT_EQ(m_chat->GetFacePicker().GetSafeHwnd(), nullptr);
    // The face button itself opens the picker.
    m_chat->SendMessage(WM_COMMAND, MAKEWPARAM(CGameChatView::kFaceButtonId, BN_CLICKED),
                        reinterpret_cast<LPARAM>(m_chat->GetFaceButton().GetSafeHwnd()));
    EXPECT_NE(m_chat->GetFacePicker().GetSafeHwnd(), nullptr);
}

// The line needs only a speaker found in the roster. The bubble needs more: a chair in 0..7 whose
// user is the speaker, and a text that is not just an emoticon. The bubble's index is not the
// chair number: chair 3 shows in bubble 0 and chair 1 in bubble 2.
TEST_F(ChatPaneTest, OnPlayerSayWritesTheLineAndTheSpeakersBubble) {
    struct Case {
        int speaker, chair;
        std::string text;
        std::string line;  // "" : none
        int bubble;        // -1: none
        std::string bubbleText;
    };
    // Control characters turn into one blank each, so "\r\n" becomes two blanks and the text
    // cannot start a line of its own. The literal is split after \x01 because the compiler would
    // otherwise read the following c as another hex digit.
    const Case cases[] = {
        {103, 3, "你好", " 玩家103说：你好\n", 0, "你好"},
        {100, 0, "<><z=3>", " 玩家100说： \n", -1, ""},          // an emoticon shows, no bubble
        {103, 1, "冒名", " 玩家103说：冒名\n", -1, ""},          // not the chair's user
        {101, 1, "a\r\nb\x01" "c", " 玩家101说：a  b c\n", 2, "a  b c"},  // no forged lines
        {103, 9, "九号", " 玩家103说：九号\n", -1, ""},          // a chair outside 0..7
        {999, 3, "谁", "", -1, ""},                             // not in the roster
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The table collects the bubbles shown, so it is emptied to leave just those of this case.
        m_table->shown.clear();
        std::vector<BYTE> body = ChatBody(c.speaker, c.chair, c.text);
        m_chat->OnPlayerSay(body.data(), body.size());
        EXPECT_EQ(Added(), c.line);
        if (c.bubble < 0) {
            EXPECT_TRUE(m_table->shown.empty());
        } else {
            EXPECT_EQ(m_table->shown, std::vector<int>{c.bubble});
            EXPECT_EQ(std::string(m_table->GetSeatBubbles().GetText(c.bubble)), c.bubbleText);
        }
    }
    // A body cut before its text reads as an empty text.
    std::vector<BYTE> shortBody = ChatBody(103, 3, "");
    // Twenty bytes still hold the speaker at 0 and the chair at 12, so the name is printed, with
    // nothing after the colon.
    shortBody.resize(20);
    m_chat->OnPlayerSay(shortBody.data(), shortBody.size());
    EXPECT_EQ(Added(), " 玩家103说：\n");
}

// The prefix to drop is measured in bytes: ten digits and an X make 11, and the name and text
// behind them are kept. The old text normally takes what the bubble held before the change.
TEST_F(ChatPaneTest, SeatBubbleTextsDropElevenCharactersAndKeepTheOldText) {
    m_chat->SetSeatBubbleText(1, "1234567890X你好");
    EXPECT_STREQ(m_table->GetSeatBubbles().GetText(1), "你好");
    // Shorter than 11: an empty bubble (it read past the end).
    m_chat->SetSeatBubbleText(1, "短");
    // The character takes two bytes, fewer than the 11 to drop, so the result is empty rather than
    // a read beyond the string.
    EXPECT_STREQ(m_table->GetSeatBubbles().GetText(1), "");
    EXPECT_STREQ(m_table->GetSeatBubbles().GetOldText(1), "你好");
    // While the bubble shows, the old text takes the new one.
    m_table->showing[1] = true;
    m_chat->SetSeatBubbleText(1, "1234567890X再见");
    EXPECT_STREQ(m_table->GetSeatBubbles().GetOldText(1), "再见");
    // The cut never starts inside a character: byte 11 is a trail byte here.
    m_chat->SetSeatBubbleText(0, "1234567890中文字");
    // The ten digits fill bytes 0 to 9 and the first character bytes 10 and 11. A cut at 11 would
    // split it, so the cut moves back to 10 and the character stays whole.
    EXPECT_STREQ(m_table->GetSeatBubbles().GetText(0), "中文字");
    // Positions outside 0..3 are ignored. The loop below looks at all four bubbles, so a position
    // wrapped or clamped into the range would be noticed.
    for (int pos : {-1, 4, 100}) m_chat->SetSeatBubbleText(pos, "1234567890X超出");
    for (int pos = 0; pos < 4; ++pos)
        EXPECT_STRNE(m_table->GetSeatBubbles().GetText(pos), "超出") << pos;
}

// User 2 keeps the own id 102 and differs just in the game id, 8 instead of 7; user 1 is id 101
// within game 7. An empty line means that nothing may be written.
struct GainCase {
    int destination, kind, flags;
    int user;  // 0: own, 1: another user, 2: another game
    const char* line;
};

// Destination 2 names the receiver and gives the new balance. Destinations 0 and 1 only tell where
// to collect the amount and address the reader as "您" even for user 1 or 2. Among the flags, bit 0
// selects the recharge wording and bit 1 the activity reward, and with both set, as in 3, bit 0
// decides.
TEST_F(ChatPaneTest, OnGainNoticeByDestinationKindFlagsAndUser) {
    const GainCase cases[] = {
        {2, 0, 0, 0, "   您得到了50两银子, 现有900两银子 \n"},
        {2, 0, 1, 1, "   玩家[玩家101]充值成功 得到了50两银子, 现有900两银子 \n"},
        {2, 1, 2, 2, "   您在其他游戏充值活动奖励成功 得到了50积分, 现有900积分 \n"},
        {2, 2, 3, 0, "   您充值成功 得到了50通宝, 现有900通宝 \n"},  // bit 0 wins
        {0, 0, 0, 0, "   您得到了银子50两, 请到保险箱领取 \n"},
        {1, 2, 1, 1, "   您充值成功 得到了通宝50, 请到后备箱领取 \n"},
        {0, 1, 0, 2, "   您得到了积分50, 请到保险箱领取 \n"},
        {3, 0, 0, 0, ""},  // another destination
        {2, 3, 0, 0, ""},  // another kind
    };
    for (const GainCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.destination) + " " + std::to_string(c.kind) + " " + std::to_string(c.flags) +
                     " " + std::to_string(c.user));
        // The body holds the user id at 0, destination at 4, kind at 8, game id at 12, balance at
        // 24, amount at 32 and flags at 40, so 44 bytes end right behind the last field.
        std::vector<BYTE> body = Zeros(44);
        PutInt(body, 0, c.user == 1 ? 101 : 102);
        PutInt(body, 4, c.destination);
        PutInt(body, 8, c.kind);
        PutInt(body, 12, c.user == 2 ? 8 : 7);
        PutInt(body, 24, 900);
        PutInt(body, 32, 50);
        PutInt(body, 40, c.flags);
        m_chat->OnGainNotice(body.data(), body.size());
        EXPECT_EQ(Added(), c.line);
    }
    // Fields past the body's end read as 0.
    std::vector<BYTE> cut = Zeros(12);
    // Twelve bytes reach just to the end of the kind. The game id therefore reads as 0, which is
    // not the own game 7, and the line takes the wording for another game with both sums 0.
    PutInt(cut, 4, 2);
    m_chat->OnGainNotice(cut.data(), cut.size());
    EXPECT_EQ(Added(), "   您在其他游戏得到了0两银子, 现有0两银子 \n");
}

// Each case is a deferred call, run in table order by the loop at the end, so that one text can be
// checked per handler.
TEST_F(ChatPaneTest, NotificationLines) {
    struct Case {
        const char* name;
        std::function<void()> call;
        const char* line;
    };
    // Integers not listed stay 0, and several cases rely on that: a base of 0 at offset 20, as in
    // "silver 1", means no second line.
    auto body = [](std::initializer_list<std::pair<size_t, int>> ints, size_t size = 64) {
        std::vector<BYTE> b = Zeros(size);
        for (auto [offset, value] : ints) PutInt(b, offset, value);
        return b;
    };
    // The buffers live outside the lambdas, which capture by reference, so the bytes are still
    // valid while Pump() handles whatever a call has posted.
    std::vector<BYTE> b1, b2, b3, b4, b5, b6, b7, b8, b9, b10, b11;
    USER_RECORD looker{};
    // Only the id is filled in, here and in the two records below. The names in the expected lines
    // can therefore not come from these records.
    looker.userId = 500;
    USER_RECORD player{};
    player.userId = 101;
    USER_RECORD own{};
    own.userId = 102;
    // In the silver notices offset 8 selects the wording (1 withdrawal, 2 deposit, 3 relief), 12
    // is the amount, 16 the balance and 20 the base, which adds a line when it is not 0. The table
    // moves pass no body, since their number comes from the current seat. System messages keep
    // their line breaks, unlike text that players write.
    const Case cases[] = {
        {"looker enter", [&] { m_chat->OnLookerEnter(looker); }, " 看客进入旁观 \n"},
        {"looker leave", [&] { m_chat->OnLookerLeave(looker); }, " 看客退出旁观 \n"},
        {"enter", [&] { m_chat->OnPlayerEnterTable(player); }, " 玩家101进入第5桌 \n"},
        {"leave", [&] { m_chat->OnPlayerLeaveTable(player); }, " 玩家101离开第5桌 \n"},
        {"own leave", [&] { m_chat->OnPlayerLeaveTable(own); }, " 您离开第5桌 \n"},
        {"call", [&] { b1 = body({{0, 100}, {16, 102}}); m_chat->OnCallPlayer(b1.data(), b1.size()); },
         " 玩家100呼叫 玩家102\n"},
        {"silver 1", [&] { b2 = body({{0, 101}, {8, 1}, {12, 30}, {16, 70}}); m_chat->OnSilverNotice(b2.data(), b2.size()); },
         "【保险箱】玩家101从保险箱中取出30两银子, 现有70两银子 \n"},
        {"silver 3 base", [&] { b3 = body({{0, 101}, {8, 3}, {12, 30}, {20, 5}, {24, 1}}); m_chat->OnSilverNotice(b3.data(), b3.size()); },
         "【系统】玩家101领取了低保到后备箱, 共30两银子 \n【系统】当前基础银为5两 \n"},
        {"silver 2 base", [&] { b4 = body({{0, 101}, {8, 2}, {12, 30}, {16, 70}, {20, 5}}); m_chat->OnSilverNotice(b4.data(), b4.size()); },
         "【保险箱】玩家101存入30两银子到保险箱, 现有70两银子 \n【保险箱】当前基础银为5两 \n"},
        {"other game", [&] { b5 = body({{4, 3}, {8, 1}, {12, -20}}); m_chat->OnOtherGameResult(b5.data(), b5.size()); },
         "【系统】您刚刚进行的[]游戏桌号[3]，椅子号[1],结果为：积分-20。 \n"},
        {"moved", [&] { m_chat->OnTableMoved(nullptr, 0); }, " 您已经被换到第5桌\n"},
        {"random", [&] { m_chat->OnRandomTable(nullptr, 0); }, " 您已经被随机分配到第5桌\n"},
        {"clothes own", [&] { b6 = body({{0, 102}}); m_chat->OnNewClothes(b6.data(), b6.size()); }, " 我穿上了一件新服装! \n"},
        {"clothes looker", [&] { b7 = body({{0, 500}}); m_chat->OnNewClothes(b7.data(), b7.size()); }, ""},
        {"member", [&] { b8 = body({{0, 101}, {8, 1}}); m_chat->OnMembershipChange(b8.data(), b8.size()); }, " 玩家101成为了会员 \n"},
        {"member ends", [&] { b9 = body({{0, 102}, {8, 0}}); m_chat->OnMembershipChange(b9.data(), b9.size()); }, " 我的会员身份到期 \n"},
        {"names", [&] { m_chat->OnNamesUpdate(); }, ""},
        {"system", [&] { b10 = Zeros(16); PutText(b10, 16, "维护\r\n通知"); m_chat->OnSystemMessage(b10.data(), b10.size()); },
         "【系统】维护\n通知\n"},
        {"chat line 2", [&] { b11 = body({{8, 2}}, 36); PutText(b11, 36, "<c=255>原样\r\n"); m_chat->OnChatNotice(b11.data(), b11.size()); },
         "原样\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.call();
        Pump();
        EXPECT_EQ(Added(), c.line);
    }
}

// Kind 8 at offset 8 is a player's own words: the name goes in front and line breaks become
// blanks, so "假行" cannot pose as a separate line. No line end is added either, unlike in
// OnPlayerSay.
TEST_F(ChatPaneTest, ChatLinesOfKindEightAndLotteryLines) {
    std::vector<BYTE> b = Zeros(36);
    PutInt(b, 0, 102);
    PutInt(b, 8, 8);
    PutText(b, 36, "我来了\r\n假行");
    m_chat->OnChatNotice(b.data(), b.size());
    EXPECT_EQ(Added(), " 我说：我来了  假行");
    PutInt(b, 0, 101);
    PutInt(b, 8, 5);
    m_chat->OnChatNotice(b.data(), b.size());
    EXPECT_EQ(Added(), "") << "another kind";

    std::vector<BYTE> lottery = Zeros(40);
    // Each field holds its index plus one, so a number in the expected line tells its offset: 2
    // comes from offset 4 and 6 from offset 20.
    for (int i = 0; i < 6; ++i) PutInt(lottery, 4 * i, i + 1);
    m_chat->OnLotteryStart(lottery.data(), lottery.size());
    EXPECT_EQ(Added(), "myID=102, ntfID=1, \n剩余：2, 已玩：3, 4局一抽, 最大：5, 已用：6\n");
    // The draw message reads the same bytes in another order: the remaining count is at 12 and the
    // maximum at 4, where the start message has them at 4 and 16. Its 24 bytes end right after the
    // sixth field.
    m_chat->OnLotteryDraw(lottery.data(), 24);
    EXPECT_EQ(Added(), "myID=102, ntfID=1, \n剩余：4, 已玩：5, 3局一抽, 最大：2, 已用：6\n");

    std::vector<BYTE> won = Zeros(48);
    // Offset 4*i holds 10*i, so the 20 behind the prize's name is the amount at offset 8, and the
    // remaining count 30 comes from 12.
    for (int i = 1; i <= 7; ++i) PutInt(won, 4 * i, 10 * i);
    PutText(won, 32, "金币");
    m_chat->OnLotteryWon(won.data(), won.size());
    EXPECT_EQ(Added(), "抽中金币20\n剩余：30, 已玩：50, 60局一抽, 最大：70, 已用：40\n");
    // A code at offset 48 takes the place of the amount: the line now gives K9 and no longer the
    // 20.
    PutText(won, 48, "K9");
    m_chat->OnLotteryWon(won.data(), won.size());
    EXPECT_EQ(Added(), "抽中金币, 代号K9\n剩余：30, 已玩：50, 60局一抽, 最大：70, 已用：40\n");
    // A value of -1 at offset 4 turns the prize text into a plain system line, without amount,
    // code or counts, although these are still in the body.
    PutInt(won, 4, -1);
    m_chat->OnLotteryWon(won.data(), won.size());
    EXPECT_EQ(Added(), "【系统】金币\n");

    std::vector<BYTE> cast = Zeros(52);
    PutInt(cast, 16, 1);
    PutText(cast, 20, "发送者");
    PutText(cast, 52, "消息");
    m_chat->OnLotteryBroadcast(cast.data(), cast.size());
    EXPECT_EQ(Added(), "【系统】收到广播[抽奖]\n来自:发送者, 信息:消息\n");
    // Only the value at offset 16 changes, so it alone decides that this broadcast is not written.
    PutInt(cast, 16, 2);
    m_chat->OnLotteryBroadcast(cast.data(), cast.size());
    EXPECT_EQ(Added(), "");
}

// User ids start at 4 and amounts at 36, four bytes apart, and an id and an amount with the same
// index belong together. Of the three entries filled in, only the first passes: 101 with 25.
TEST_F(ChatPaneTest, AmuletLinesOnlyForMembersWithAPositiveAmountWithinTheBody) {
    USER_RECORD* member = m_app.GetRoster().FindUser(101);
    ASSERT_NE(member, nullptr);
    // Membership is looked up in the roster and is not part of the message, so the flag must be
    // set there before the call.
    member->flags |= USER_FLAG_MEMBER;
    std::vector<BYTE> b = Zeros(68);
    PutInt(b, 0, 1);
    PutInt(b, 4, 101);
    PutInt(b, 36, 25);
    PutInt(b, 8, 100);  // not a member
    PutInt(b, 40, 10);
    PutInt(b, 12, 101);  // a member with nothing
    PutInt(b, 44, 0);
    m_chat->OnAmuletUsed(b.data(), b.size());
    EXPECT_EQ(Added(), " 玩家101发动会员积分护身符技能，补回25分\n");
    PutInt(b, 0, 0);
    m_chat->OnAmuletUsed(b.data(), b.size());
    EXPECT_EQ(Added(), "") << "flag bit 0 off";
    // Entries past the body are no entries.
    PutInt(b, 0, 1);
    // The first amount occupies bytes 36 to 39. A length of 38 cuts it in half, so the entry is
    // dropped even though the buffer behind the pointer still holds the 25.
    m_chat->OnAmuletUsed(b.data(), 38);
    EXPECT_EQ(Added(), "");
}

// The round lines are composed from CRoundState, not from the message, which is why they accept a
// null body; the state has to be loaded before they are asked for.
TEST_F(ChatPaneTest, TheGameLines) {
    CRoundState& state = m_app.GetRoundState();
    HAND_START hand = SeedHandStart();
    state.LoadHandStart(hand);
    m_chat->AddRoundStartLine(nullptr, 0);
    EXPECT_EQ(Added(), std::string("【第2局】打") + state.GetLevelName() + " 基础分100分\n");
    std::vector<BYTE> start = Zeros(4);
    PutInt(start, 0, 101);
    m_chat->AddPlayerStartLine(start.data(), start.size());
    EXPECT_EQ(Added(), " 玩家101 已经开始\n");
    // A caller of -1 stands for the system and still gets a line, whereas a banker outside the
    // chairs loses the line altogether.
    state.SetCaller(-1);
    state.SetBanker(1);
    m_chat->AddBankerLines(nullptr, 0);
    EXPECT_EQ(Added(), " 叫主：系统\n 坐庄：玩家101\n");
    state.SetCaller(3);
    state.SetBanker(12);
    m_chat->AddBankerLines(nullptr, 0);
    EXPECT_EQ(Added(), " 叫主：玩家103\n") << "a banker chair outside 0..7 names nobody";
    // The user who answers is at 0, the onlooker's id 500 at 16 and the permission at 20. The line
    // names the first and speaks of onlookers in general.
    std::vector<BYTE> answer = Zeros(24);
    PutInt(answer, 0, 102);
    PutInt(answer, 16, 500);
    PutInt(answer, 20, 1);
    m_chat->AddWatchPermissionLine(answer.data(), answer.size());
    EXPECT_EQ(Added(), " 玩家102允许看客看牌 \n");
    PutInt(answer, 20, 0);
    m_chat->AddWatchPermissionLine(answer.data(), answer.size());
    EXPECT_EQ(Added(), " 玩家102禁止看客看牌 \n");
}

// The input stays hidden until the table is ready, and the message is sent to the frame to prove
// that it is passed on to the pane.
TEST_F(ChatPaneTest, TheWelcomeLineOnTableReadyShowsTheInput) {
    EXPECT_FALSE(m_chat->GetInputBox().IsWindowVisible());
    // The frame's broadcast, as after entering the game.
    m_frame->SendMessage(WM_TABLE_READY);
    EXPECT_TRUE(m_chat->GetInputBox().IsWindowVisible());
    EXPECT_EQ(Added(), " 欢迎来到江南\n 您的位置：新手房 第5桌\n");
}

// While the seating is hidden a player must not learn who sits where, so the table number and the
// enter, leave and move lines disappear; a random seating is still announced, but without its
// number.
TEST_F(ChatPaneTest, HiddenSeatingHasNoTableNumberNoEnterOrLeaveLines) {
    Seat(true, 0);
    m_chat->SendMessage(WM_TABLE_READY);
    EXPECT_EQ(Added(), " 欢迎来到江南\n 您的位置：新手房 \n");
    USER_RECORD player{};
    player.userId = 101;
    m_chat->OnPlayerEnterTable(player);
    m_chat->OnPlayerLeaveTable(player);
    m_chat->OnTableMoved(nullptr, 0);
    EXPECT_EQ(Added(), "");
    m_chat->OnRandomTable(nullptr, 0);
    EXPECT_EQ(Added(), " 随机分桌成功，游戏开始\n");
    // An onlooker sees the seating.
    Seat(true, 1);
    m_chat->OnPlayerEnterTable(player);
    EXPECT_EQ(Added(), " 玩家101进入第5桌 \n");
    m_chat->OnRandomTable(nullptr, 0);
    EXPECT_EQ(Added(), " 您已经被随机分配到第5桌\n");
}

// Text reaches the display by two ways, the application's AppendChatText and the frame's
// ShowNoticeText. In both the markup is consumed, and a link in it is entered in the link map.
TEST_F(ChatPaneTest, AppendClearSetInputAndTheApplicationsChatText) {
    EXPECT_EQ(m_app.AppendChatText("<c=255>一行\r\n"), 1);
    EXPECT_EQ(Added(), "一行\n");
    // A downloaded notice, as the frame hands it on.
    m_frame->ShowNoticeText("<e=l,l=https://a.example/>官网<>的公告\r\n");
    EXPECT_EQ(Added(), "官网的公告\n");
    EXPECT_EQ(m_chat->GetDisplay().LinkCount(), 1u);
    m_chat->SendMessage(WM_CHAT_CLEAR);
    EXPECT_EQ(Text(), "");
    // Added() reads from this position on, and the display has just been emptied, so the mark has
    // to go back to the start.
    m_seen = 0;
    EXPECT_EQ(m_chat->GetDisplay().LinkCount(), 1u) << "clearing keeps the link map";
    EXPECT_EQ(m_chat->GetDisplay().GetMaxSize(), 300);
    EXPECT_FALSE(m_chat->GetDisplay().LinksAllowed());
}

// The lobby's record passes through the frame into the roster and then to the pane.
TEST_F(ChatPaneTest, AnOnlookerTheLobbyAnnouncesIsWelcomedInTheChat) {
    USER_RECORD looker{};
    looker.userId = 501;
    looker.chair = 2;
    looker.onlooker = 1;
    strcpy(looker.userName, "新看客");
    std::vector<BYTE> sealed = EncodeLobbyRecord(CD_WATCHER_JOINED, &looker, sizeof looker);
    // The size is that of the encoded bytes, not of the record. SendMessage returns only after the
    // data has been handled, so local buffers are sufficient.
    COPYDATASTRUCT data{CD_WATCHER_JOINED, static_cast<DWORD>(sealed.size()), sealed.data()};
    m_frame->SendMessage(WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
    EXPECT_NE(m_app.GetRoster().FindUser(501), nullptr) << "the roster has him first";
    EXPECT_EQ(Added(), " 新看客进入旁观 \n");
}

TEST_F(ChatPaneTest, TheLayoutPutsTheInputAndTheFaceButtonUnderTheDisplay) {
    // The display is the template's rich edit 1005: visible child, vertical scroll bar, tab stop,
    // multi-line; the pane made it read-only.
    const DialogTemplate* form = FindDialogTemplate(nullptr, MAKEINTRESOURCE(IDD_CHAT_VIEW));
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(form->itemCount, 1u);
    EXPECT_STREQ(form->items[0].className, "RICHEDIT");
    EXPECT_EQ(form->items[0].id, 1005);
    // The style is compared in full on the template, but on the live window without WS_VSCROLL
    // (0x00200000), because that bit depends on the length of the text.
    EXPECT_EQ(form->items[0].style, 0x50210004u);
    EXPECT_EQ(m_chat->GetDisplay().GetDlgCtrlID(), 1005);
    // The scroll bar shows only once the text is taller than the display.
    EXPECT_EQ(m_chat->GetDisplay().GetStyle() & 0x50010004u, 0x50010004u);
    EXPECT_TRUE(m_chat->GetDisplay().GetStyle() & ES_READONLY);
    m_chat->MoveWindow(0, 0, 282, 302);  // the pane base widens by a pixel on each side
    CRect client;
    m_chat->GetClientRect(&client);
    auto rectOf = [&](CWnd& control) {
        CRect r;
        control.GetWindowRect(&r);
        m_chat->ScreenToClient(&r);
        return r;
    };
    CRect box = rectOf(m_chat->GetInputBox());
    // The layout follows the input's own height e: the display gets the rest of the height, and
    // the face button is a square of e by e in the corner.
    const int e = box.Height();
    ASSERT_GT(e, 0);
    const int w = client.Width(), h = client.Height();
    EXPECT_EQ(rectOf(m_chat->GetDisplay()), CRect(0, 0, w, h - e));
    EXPECT_EQ(box, CRect(0, h - e, w - e, h));
    EXPECT_EQ(rectOf(m_chat->GetFaceButton()), CRect(w - e, h - e, w, h));
    // No resize is sent here, so hiding the button has to redo the layout itself: the input takes
    // over the e pixels, and the button shrinks to an empty rectangle at the bottom right corner.
    m_chat->ShowFaceButton(FALSE);
    EXPECT_EQ(rectOf(m_chat->GetInputBox()), CRect(0, h - e, w, h));
    EXPECT_EQ(rectOf(m_chat->GetFaceButton()), CRect(w, h, w, h));
}

TEST_F(ChatPaneTest, PhrasesFillTheInputsListTrimmed) {
    std::string file = m_folder.Path() + "/phrases.txt";
    // Blanks, a tab and a carriage return surround the phrases. The line of 1500 letters exceeds
    // the read buffer, so its first 1023 bytes become one entry and the remaining 477 are read
    // separately, which is why the count is only checked from below.
    std::ofstream(file) << "  你好  \n\t快点吧\r\n" << std::string(1500, 'x') << "\n";
    m_chat->LoadPhrases(file.c_str());
    CComboBox& box = m_chat->GetInputBox();
    ASSERT_GE(box.GetCount(), 3);
    CString first, second, third;
    box.GetLBText(0, first);
    box.GetLBText(1, second);
    box.GetLBText(2, third);
    EXPECT_STREQ(first, "你好");
    EXPECT_STREQ(second, "快点吧");
    EXPECT_EQ(third.GetLength(), 1023) << "lines are read 1023 bytes at a time";
    int count = box.GetCount();
    // A file that cannot be opened leaves the list as it was; it is not emptied first.
    m_chat->LoadPhrases((m_folder.Path() + "/missing.txt").c_str());
    EXPECT_EQ(box.GetCount(), count);
}

// A click on a link: the display's EN_LINK on the button's press reaches the pane, which opens it.
TEST_F(ChatPaneTest, AClickOnALinkOpensItsTarget) {
    // Three lines are added in turn, and only the middle one comes through AddLinkLine, so the
    // addresses around it show whether detection is limited to that line.
    RecordingSpawner spawner;
    m_chat->SendMessage(WM_CHAT_APPEND, reinterpret_cast<WPARAM>("旧 www.old.example/a\r\n"), 0);
    m_chat->AddLinkLine("看<e=l,l=https://target.example/t>官网<> 和 www.new.example/b\r\n");
    m_chat->SendMessage(WM_CHAT_APPEND, reinterpret_cast<WPARAM>("后 www.later.example/c\r\n"), 0);
    Pump();
    CRichEditCtrl& display = m_chat->GetDisplay();
    // EM_POSFROMCHAR gives the top left corner of a character in the display's client area. The
    // point is converted to the screen and then to the frame, and the few added pixels move it
    // from the edge into the glyph.
    auto click = [&](LONG cp) {
        POINT p{};
        display.SendMessage(EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&p), cp);
        display.ClientToScreen(&p);
        POINT origin{0, 0};
        ::ClientToScreen(m_frame->GetSafeHwnd(), &origin);
        m_clock.Advance(20);
        m_display->Click(m_frame->GetSafeHwnd(), p.x - origin.x + 3, p.y - origin.y + 6);
        Pump();
    };
    std::string all = Text();
    auto cpOf = [&](const char* needle) {
        // Characters before the needle: a GBK character is one, a line end one.
        std::string before = all.substr(0, all.find(needle));
        LONG n = 0;
        for (size_t i = 0; i < before.size(); ++i, ++n)
            if (static_cast<unsigned char>(before[i]) >= 0x81) ++i;
        return n;
    };
    click(cpOf("官网"));
    ASSERT_TRUE(spawner.WaitFor(1));
    EXPECT_EQ(spawner.Calls()[0], (std::vector<std::string>{"xdg-open", "https://target.example/t"}));
    // An address of a link line was detected; those of the lines before and after were not.
    click(cpOf("www.old"));
    click(cpOf("www.later"));
    click(cpOf("www.new") + 4);
    ASSERT_TRUE(spawner.WaitFor(2));
    // Opening a web address is not finished when the click returns, so a wrong third call gets
    // some time to appear before the calls are counted.
    usleep(50 * 1000);
    ASSERT_EQ(spawner.Calls().size(), 2u);
    EXPECT_EQ(spawner.Calls()[1], (std::vector<std::string>{"xdg-open", "http://www.new.example/b"}));
}

// The flag also decides how the test waits: a desktop opening is checked at once, the others after
// a sentinel.
struct LinkCase {
    std::string text;    // what is clicked (WM_CHAT_LINK)
    std::string opened;  // "" : nothing; else the opener's argument
    bool desktop;        // the desktop opener (synchronous) rather than the browser
};

TEST_F(ChatPaneTest, LinkRouting) {
    RecordingSpawner spawner;
    std::string shots = static_cast<LPCSTR>(m_app.GetTempDir());
    // The opener receives the resolved path, so the expectation must be resolved too, or it would
    // differ wherever the temporary folder is reached through a link.
    std::string realShots = std::filesystem::canonical(shots).string();
    std::ofstream(shots + "shot.jpg") << "jpeg";
    // The file really exists, so the link to it is refused because of where it leads and not
    // because the target is missing.
    std::string outside = m_folder.Path() + "/secret.txt";
    std::ofstream(outside) << "secret";
    ::symlink(outside.c_str(), (shots + "escape.jpg").c_str());
    // The script target is entered in the link map like the others, so its refusal shows that the
    // scheme is checked after the label has been looked up, not just on typed addresses.
    m_chat->AddLinkLine("<e=l,l=www.example.org/x>主页<><e=lp,l=https://s.example/p>签名<><e=l,l=javascript:alert(1)>脚本<>\r\n");
    const LinkCase cases[] = {
        {"file:///" + shots, realShots, true},
        {"file:///" + shots + "shot.jpg", realShots + "/shot.jpg", true},
        {"FILE:///" + shots + "shot.jpg", realShots + "/shot.jpg", true},
        {"file:///" + shots + "../secret.txt", "", false},
        {"file:///" + shots + "escape.jpg", "", false},  // a link inside that leads outside
        {"file:///etc/passwd", "", false},
        {"file:///" + shots + "missing.jpg", "", false},
        {"主页", "http://www.example.org/x", false},
        {"签名", "https://s.example/p", false},  // the game's pane never signs
        {"脚本", "", false},
        {"  https://plain.example/a  ", "https://plain.example/a", false},
        {"javascript:alert(1)", "", false},
        {"/etc/passwd", "", false},
        {"www.bare.example", "http://www.bare.example", false},
    };
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.text);
        spawner.Clear();
        m_chat->SendMessage(WM_CHAT_LINK, reinterpret_cast<WPARAM>(c.text.c_str()), 0);
        if (c.desktop) {
            ASSERT_EQ(spawner.Calls().size(), 1u) << "the desktop opener runs at once";
            EXPECT_EQ(spawner.Calls()[0], (std::vector<std::string>{"xdg-open", c.opened}));
            continue;
        }
        // A sentinel after the case: once it came, the case's own opening had its time too.
        m_chat->SendMessage(WM_CHAT_LINK, reinterpret_cast<WPARAM>("https://sentinel.example/"), 0);
        // The sentinel always accounts for one call, so a refused case ends with 1 and an opened
        // one with 2.
        size_t expected = c.opened.empty() ? 1 : 2;
        ASSERT_TRUE(spawner.WaitFor(expected));
        usleep(30 * 1000);
        std::vector<std::vector<std::string>> calls = spawner.Calls();
        ASSERT_EQ(calls.size(), expected);
        if (!c.opened.empty()) {
            bool found = false;
            // The calls are searched rather than indexed, because the case and its sentinel may be
            // recorded in either order.
            for (const auto& call : calls) found |= call == std::vector<std::string>{"xdg-open", c.opened};
            EXPECT_TRUE(found);
        }
    }
}

}  // namespace
