// The chat pane's notification lines: one line of chat markup for each room event. Bodies are read
// within their length; texts that players wrote are flattened so they cannot start lines of their own.
#include <cstdarg>
#include <cstdio>

#include "app/body_reader.h"
#include "app/game_app.h"
#include "app/session_records.h"
#include "panes/game_chat_view.h"

namespace {

// Handlers here pick fields out of a notification body at fixed byte offsets through CBodyReader,
// or take a USER_RECORD, then format them with Line. Most results go to AppendLine; lottery wins,
// lottery broadcasts and system messages go to the app's AppendChatText instead. Names come from
// the roster through UserName, and the own user id and table number from the app, so both must be
// up to date before a handler runs. The handlers keep no state between calls.
constexpr int kChatGrey = 8421440;
constexpr int kLookerColour = 2906200;
constexpr int kCallColour = 32768;
constexpr int kAmuletColour = 15114240;
// Far below the 4096 bytes of Line's buffer, so a text of full length still fits together with the
// words and tags around it.
constexpr size_t kBodyTextMax = 1024;
// The amounts start right behind the eight user ids: 4 + 4 * 8 = 36. Another count here needs
// other offsets in OnAmuletUsed.
constexpr int kAmuletEntries = 8;

std::string Line(const char* format, ...) __attribute__((format(printf, 1, 2)));
// vsnprintf returns the length the whole text would need, not what it wrote. A result of 5000 is
// therefore limited to the 4095 bytes that are in the buffer; a formatting error gives an empty
// string.
std::string Line(const char* format, ...) {
    char buffer[4096];
    va_list args;
    va_start(args, format);
    int n = vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n < 0) return std::string();
    return std::string(buffer, static_cast<size_t>(n) < sizeof buffer ? static_cast<size_t>(n) : sizeof buffer - 1);
}

// A text of the body, up to its NUL, the body's end or kBodyTextMax.
std::string BodyText(const CBodyReader& r, size_t offset) {
    return r.Text(offset, kBodyTextMax);
}

// A player's text: control bytes become blanks, markup stays.
std::string PlayerText(const CBodyReader& r, size_t offset) {
    std::string text = BodyText(r, offset);
    return FlattenPlayerText(text.data(), text.size());
}

// For texts read with a limit other than kBodyTextMax, such as the 32-byte sender of a lottery
// broadcast; PlayerText covers the rest.
std::string Flat(const std::string& text) {
    return FlattenPlayerText(text.data(), text.size());
}

// A name that fills the whole array has no terminating zero, so the length is bounded by the
// array's size.
std::string RecordName(const USER_RECORD& record) {
    return std::string(record.userName, strnlen(record.userName, sizeof record.userName));
}

}  // namespace

// The roster's name comes first; the name inside the record stands in while the roster does not
// know the user.
void CGameChatView::OnLookerEnter(const USER_RECORD& record) {
    std::string name = UserName(record.userId);
    if (name.empty()) name = RecordName(record);
    AppendLine(Line(" <c=%d>%s进入旁观 \r\n", kLookerColour, name.c_str()));
}

// The name is taken from the roster alone, so this has to run while the user is still in it, or
// the line has no name.
void CGameChatView::OnLookerLeave(const USER_RECORD& record) {
    AppendLine(Line(" <c=%d>%s退出旁观 \r\n", kLookerColour, UserName(record.userId).c_str()));
}

// The speaker's id is at 0 and the text at 48. A speaker without a name in the roster gets no
// line.
void CGameChatView::OnPlayerSay(const BYTE* body, size_t length) {
    CBodyReader r(body, length);
    std::string name = UserName(r.Int(0));
    if (name.empty()) return;
    std::string text = PlayerText(r, 48);
    std::string colour = Line("<c=%d>", kChatGrey);
    AppendLine(Line(" %s说：%s%s\r\n", name.c_str(), colour.c_str(), text.c_str()));
}

// Both handled kinds carry their text at 36, but only kind 8 is a player's and gets flattened and
// prefixed with a speaker. Other kinds write nothing.
void CGameChatView::OnChatNotice(const BYTE* body, size_t length) {
    CBodyReader r(body, length);
    int kind = r.Int(8);
    if (kind == 2) {
        // The server's own line, as it wrote it.
        AppendLine(BodyText(r, 36));
    } else if (kind == 8) {
        int userId = r.Int(0);
        CGameApp* app = GetGameApp();
        std::string name = app && userId == app->GetUserId() ? std::string("我") : UserName(userId);
        if (name.empty()) return;
        AppendLine(Line(" %s说：%s", name.c_str(), PlayerText(r, 36).c_str()));
    }
}

// Up to two lines come out: one chosen by the kind, then one for the base amount if that is above
// 0. The target at 24 matters for kind 3 alone, where 0 stands for the game and any other value
// for the other store.
void CGameChatView::OnSilverNotice(const BYTE* body, size_t length) {
    CBodyReader r(body, length);
    std::string name = UserName(r.Int(0));
    int kind = r.Int(8), amount = r.Int(12), total = r.Int(16), base = r.Int(20), target = r.Int(24);
    switch (kind) {
        case 1:
            AppendLine(Line("【保险箱】<c=255>%s<>从保险箱中取出<c=255>%d<>两银子, 现有<c=255>%d<>两银子 \r\n",
                            name.c_str(), amount, total));
            break;
        case 2:
            AppendLine(Line("【保险箱】<c=255>%s<>存入<c=255>%d<>两银子到保险箱, 现有<c=255>%d<>两银子 \r\n",
                            name.c_str(), amount, total));
            break;
        case 3:
            AppendLine(Line("<c=255>【系统】<>%s领取了低保到%s, 共<c=255>%d<>两银子 \r\n", name.c_str(),
                            target == 0 ? "游戏" : "后备箱", amount));
            break;
        case 4:
            AppendLine(Line(" <z=kv系统通知> <c=255>%s<>领取了<c=255>%d<>两银子奖励到游戏, 现有<c=255>%d<>两银子 \r\n",
                            name.c_str(), amount, total));
            break;
        default:
            break;
    }
    // This stands outside the switch, so a kind without a line of its own still reports its base:
    // kind 7 with base 100 writes just the second form of the line.
    if (base > 0) {
        if (kind == 3 || kind == 4)
            AppendLine(Line("<c=255>【系统】<>当前基础银为<c=255>%d<>两 \r\n", base));
        else
            AppendLine(Line("【保险箱】当前基础银为<c=255>%d<>两 \r\n", base));
    }
}

// The kind picks the currency and the destination picks the sentence. Two wordings are prepared:
// amountText has the amount alone, gain has the amount and the new total. With amount 500 and
// total 1500, destination 2 shows both numbers, while destinations 0 and 1 show 500 and where to
// collect it.
void CGameChatView::OnGainNotice(const BYTE* body, size_t length) {
    CBodyReader r(body, length);
    int userId = r.Int(0), destination = r.Int(4), kind = r.Int(8), gameId = r.Int(12);
    int total = r.Int(24), amount = r.Int(32), flags = r.Int(40);
    // Bit 0 is tested first, so flags of 3 give the first text; with neither bit set the prefix is
    // empty.
    const char* prefix = (flags & 1) ? "充值成功 " : (flags & 2) ? "充值活动奖励成功 " : "";
    std::string amountText, gain;
    switch (kind) {
        case 0:
            amountText = Line("银子<c=255>%d<>两", amount);
            gain = Line("%s得到了<c=255>%d<>两银子, 现有<c=255>%d<>两银子 \r\n", prefix, amount, total);
            break;
        case 1:
            amountText = Line("积分<c=255>%d<>", amount);
            gain = Line("%s得到了<c=255>%d<>积分, 现有<c=255>%d<>积分 \r\n", prefix, amount, total);
            break;
        case 2:
            amountText = Line("通宝<c=255>%d<>", amount);
            gain = Line("%s得到了<c=255>%d<>通宝, 现有<c=255>%d<>通宝 \r\n", prefix, amount, total);
            break;
        default:
            return;
    }
    CGameApp* app = GetGameApp();
    if (!app) return;
    switch (destination) {
        case 2:
            // A gain in the running game names the player unless it is the own user. For another
            // game id the line addresses the own user without looking at userId.
            if (gameId == app->GetGameId()) {
                if (userId == app->GetUserId())
                    AppendLine(Line(" <z=kv系统通知> 您%s", gain.c_str()));
                else
                    AppendLine(Line(" <z=kv系统通知> 玩家[%s]%s", UserName(userId).c_str(), gain.c_str()));
            } else {
                AppendLine(Line(" <z=kv系统通知> 您在其他游戏%s", gain.c_str()));
            }
            break;
        case 0:
            AppendLine(Line(" <z=kv系统通知> 您%s得到了%s, 请到保险箱领取 \r\n", prefix, amountText.c_str()));
            break;
        case 1:
            AppendLine(Line(" <z=kv系统通知> 您%s得到了%s, 请到后备箱领取 \r\n", prefix, amountText.c_str()));
            break;
        default:
            break;
    }
}

// Table, chair and points are printed as the body holds them, without the + 1 that GetTableNo gets
// in the other lines.
void CGameChatView::OnOtherGameResult(const BYTE* body, size_t length) {
    CBodyReader r(body, length);
    CGameApp* app = GetGameApp();
    std::string title = app ? static_cast<LPCSTR>(app->GetGameTitle()) : "";
    AppendLine(Line("<c=255>【系统】<>您刚刚进行的[%s]游戏桌号[%d]，椅子号[%d],结果为：积分<c=255>%d<>。 \r\n",
                    title.c_str(), r.Int(4), r.Int(8), r.Int(12)));
}

// The body is not read: the app must already hold the new table number. That number counts from 0,
// so 4 is shown as table 5.
void CGameChatView::OnTableMoved(const BYTE*, size_t) {
    CGameApp* app = GetGameApp();
    if (!app || app->GetRoster().IsAnonymousRoom()) return;
    AppendLine(Line(" <c=255>您已经被换到第%d桌\r\n", app->GetTableNo() + 1));
}

void CGameChatView::OnCallPlayer(const BYTE* body, size_t length) {
    CBodyReader r(body, length);
    AppendLine(Line(" %s呼叫 <c=%d>%s\r\n", UserName(r.Int(0)).c_str(), kCallColour, UserName(r.Int(16)).c_str()));
}

// HiddenSeating is false for an onlooker, who therefore sees these lines even in an anonymous
// room; OnTableMoved tests the room alone and stays silent there for onlookers too.
void CGameChatView::OnPlayerEnterTable(const USER_RECORD& record) {
    if (HiddenSeating()) return;
    CGameApp* app = GetGameApp();
    if (!app) return;
    // The roster's records hold no table: a seated user sits at the own table.
    AppendLine(Line(" <c=%d>%s进入第%d桌 \r\n", 255, UserName(record.userId).c_str(), app->GetTableNo() + 1));
}

void CGameChatView::OnPlayerLeaveTable(const USER_RECORD& record) {
    if (HiddenSeating()) return;
    CGameApp* app = GetGameApp();
    if (!app) return;
    std::string name = record.userId == app->GetUserId() ? std::string("您") : UserName(record.userId);
    AppendLine(Line(" <c=%d>%s离开第%d桌 \r\n", 255, name.c_str(), app->GetTableNo() + 1));
}

// With hidden seating the line confirms the draw but gives no table number.
void CGameChatView::OnRandomTable(const BYTE*, size_t) {
    CGameApp* app = GetGameApp();
    if (!app) return;
    if (HiddenSeating())
        AppendLine(" <c=255>随机分桌成功，游戏开始\r\n");
    else
        AppendLine(Line(" <c=255>您已经被随机分配到第%d桌\r\n", app->GetTableNo() + 1));
}

// Bit 0 of the first number must be set, otherwise the whole body is ignored.
void CGameChatView::OnAmuletUsed(const BYTE* body, size_t length) {
    CBodyReader r(body, length);
    if (!(r.Int(0) & 1)) return;
    CGameApp* app = GetGameApp();
    if (!app) return;
    for (int i = 0; i < kAmuletEntries; ++i) {
        // Entry 0 has its user at 4 and its amount at 36, entry 7 at 32 and 64, so a full body has
        // 68 bytes. The amount lies behind the user id, so checking that the amount is present
        // covers both.
        size_t user = 4 + 4 * static_cast<size_t>(i), value = 36 + 4 * static_cast<size_t>(i);
        // An entry the body does not hold is no entry.
        if (!r.Has(value, 4)) break;
        int userId = r.Int(user), amount = r.Int(value);
        // A skipped entry does not end the loop, since valid ones may follow it.
        if (!app->GetRoster().IsMemberUser(userId) || amount <= 0) continue;
        AppendLine(Line(" <c=%d>%s<>发动<c=%d>会员积分护身符<>技能，补回<c=%d>%d<>分\r\n", kAmuletColour,
                        UserName(userId).c_str(), kAmuletColour, 255, amount));
    }
}

void CGameChatView::OnNewClothes(const BYTE* body, size_t length) {
    CBodyReader r(body, length);
    CGameApp* app = GetGameApp();
    if (!app) return;
    int userId = r.Int(0);
    bool own = userId == app->GetUserId();
    // Other onlookers are left out, but the own user gets the line even while looking on.
    if (!own && app->GetRoster().IsOnlookerUser(userId)) return;
    std::string name = own ? std::string("我") : UserName(userId);
    if (name.empty()) return;
    AppendLine(Line(" <c=255>%s穿上了一件新服装! \r\n", name.c_str()));
}

void CGameChatView::OnMembershipChange(const BYTE* body, size_t length) {
    CBodyReader r(body, length);
    CGameApp* app = GetGameApp();
    if (!app) return;
    int userId = r.Int(0);
    bool own = userId == app->GetUserId();
    if (!own && app->GetRoster().IsOnlookerUser(userId)) return;
    std::string name = own ? std::string("我") : UserName(userId);
    if (name.empty()) return;
    // A nonzero number at 8 means membership was gained, zero that it ran out.
    if (r.Int(8))
        AppendLine(Line(" <c=255>%s成为了会员 \r\n", name.c_str()));
    else
        AppendLine(Line(" <c=255>%s的会员身份到期 \r\n", name.c_str()));
}

// A text at 40 replaces the counters altogether; they are written when it is empty.
void CGameChatView::OnLotteryStart(const BYTE* body, size_t length) {
    CBodyReader r(body, length);
    std::string text = BodyText(r, 40);
    if (!text.empty()) {
        AppendLine(text);
        return;
    }
    CGameApp* app = GetGameApp();
    AppendLine(Line("myID=%d, ntfID=%d, \r\n剩余：%d, 已玩：%d, %d局一抽, 最大：%d, 已用：%d\r\n",
                    app ? app->GetUserId() : 0, r.Int(0), r.Int(4), r.Int(8), r.Int(12), r.Int(16), r.Int(20)));
}

void CGameChatView::OnLotteryDraw(const BYTE* body, size_t length) {
    CBodyReader r(body, length);
    std::string text = BodyText(r, 24);
    if (!text.empty()) {
        AppendLine(text);
        return;
    }
    CGameApp* app = GetGameApp();
    // The same sentence as in OnLotteryStart from a different layout: the remaining count is at 12
    // here and at 4 there, and the text at 24 instead of 40. The offsets of one handler cannot be
    // reused in the other.
    AppendLine(Line("myID=%d, ntfID=%d, \r\n剩余：%d, 已玩：%d, %d局一抽, 最大：%d, 已用：%d\r\n",
                    app ? app->GetUserId() : 0, r.Int(0), r.Int(12), r.Int(16), r.Int(8), r.Int(4), r.Int(20)));
}

void CGameChatView::OnLotteryWon(const BYTE* body, size_t length) {
    CBodyReader r(body, length);
    // The first text is limited to 16 bytes because the code starts right behind it, at 32 + 16 =
    // 48.
    std::string text = r.Text(32, 16), code = BodyText(r, 48);
    CGameApp* app = GetGameApp();
    if (!app) return;
    // A negative result, or zero with nothing won, shows the text alone. Result 0 with 50 at
    // offset 8 is a win: without a code the text is followed by 50, with a code the code is shown
    // in place of the number.
    if (r.Int(4) < 0 || (r.Int(4) == 0 && r.Int(8) == 0)) {
        app->AppendChatText(Line("<c=255>【系统】<>%s\r\n", text.c_str()).c_str());
    } else if (code.empty()) {
        app->AppendChatText(Line("抽中%s%d\r\n剩余：%d, 已玩：%d, %d局一抽, 最大：%d, 已用：%d\r\n", text.c_str(),
                                 r.Int(8), r.Int(12), r.Int(20), r.Int(24), r.Int(28), r.Int(16))
                                .c_str());
    } else {
        app->AppendChatText(Line("抽中%s, 代号%s\r\n剩余：%d, 已玩：%d, %d局一抽, 最大：%d, 已用：%d\r\n",
                                 text.c_str(), code.c_str(), r.Int(12), r.Int(20), r.Int(24), r.Int(28), r.Int(16))
                                .c_str());
    }
}

// Bodies with anything but 1 at 16 are dropped. The sender's 32 bytes from 20 end where the
// message begins, at 52, and both are flattened.
void CGameChatView::OnLotteryBroadcast(const BYTE* body, size_t length) {
    CBodyReader r(body, length);
    if (r.Int(16) != 1) return;
    CGameApp* app = GetGameApp();
    if (!app) return;
    app->AppendChatText(Line("<c=255>【系统】<>收到广播[抽奖]\r\n来自:%s, 信息:%s\r\n", Flat(r.Text(20, 32)).c_str(),
                             PlayerText(r, 52).c_str())
                            .c_str());
}

void CGameChatView::OnSystemMessage(const BYTE* body, size_t length) {
    CBodyReader r(body, length);
    CGameApp* app = GetGameApp();
    if (!app) return;
    // BodyText leaves the text as it came, so its own markup and line breaks take effect.
    app->AppendChatText(Line("<c=255>【系统】<>%s\r\n", BodyText(r, 16).c_str()).c_str());
}
