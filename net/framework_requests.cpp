// The framework's requests to the game server: each fills its record, sends it and reads the reply.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "net/game_connection.h"
#include "net/record_writer.h"
#include "net/util.h"
#include "platform/base/gbk.h"

namespace {

// Frees a reply block whatever path a method leaves by.
class ReplyData {
public:
    // Use a fresh object for each request: Out gives access to the pointer itself and doesn't
    // release a block already stored there.
    ReplyData() = default;
    // The block is released with free, so it must come from malloc or a relative. Freeing the null
    // of an empty reply does nothing.
    ~ReplyData() { std::free(m_data); }
    ReplyData(const ReplyData&) = delete;
    ReplyData& operator=(const ReplyData&) = delete;
    BYTE** Out() { return &m_data; }
    DWORD* Length() { return &m_length; }
    const BYTE* Data() const { return m_data; }
    // Data word n, when the reply holds it.
    bool Word(int n, int* value) const {
        // Word n needs 4 * (n + 1) bytes: word 1 is refused when the reply has 7 bytes and read
        // when it has 8. On false, *value keeps what the caller put there.
        if (!m_data || m_length < static_cast<DWORD>(4 * (n + 1))) return false;
        *value = static_cast<int>(ReadLe32(m_data + 4 * n));
        return true;
    }
    // Has(1) asks whether there is any data at all; Has(0) is false even for a filled reply.
    bool Has(DWORD bytes) const { return m_data && m_length >= bytes && bytes > 0; }
    DWORD Size() const { return m_data ? m_length : 0; }

private:
    BYTE* m_data = nullptr;
    DWORD m_length = 0;
};

// The low word comes first: 01 00 00 00 02 00 00 00 gives 0x200000001. Both halves are widened to
// 64 bits before the shift, so no bits are lost.
int64_t ReadLe64(const BYTE* p) {
    uint64_t low = ReadLe32(p);
    uint64_t high = ReadLe32(p + 4);
    return static_cast<int64_t>(high << 32 | low);
}

// The result is cut at 511 bytes. The arguments go through C varargs, so strings must be passed as
// char pointers and every type must match its format.
template <typename... Args>
std::string Format(const char* format, Args... args) {
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format, args...);
    return buffer;
}

}  // namespace

// Without an app the fields are left alone. The callers start from zeroed buffers, so the request
// then goes out with zeros in its head.
void CGameConnection::FillRequestHead(CRecordWriter& record) {
    CConnectionApp* app = GetApp();
    if (!app) return;
    record.Int(RequestHead::kUserId, app->GetUserId());
    record.Int(RequestHead::kRoomId, app->GetRoomId());
    record.Int(RequestHead::kTableNo, app->GetTableNo());
    record.Int(RequestHead::kChairNo, app->GetChairNo());
}

// For records that hold nothing but the head. The buffer must have room for RequestHead::kBytes.
void CGameConnection::FillRequestHead(BYTE* head) {
    CRecordWriter record(head, RequestHead::kBytes);
    FillRequestHead(record);
}

// The one way to SendRequest for the methods below. Callers that don't wait pass null for the
// outputs they have no use for.
BOOL CGameConnection::Request(std::string& text, DWORD requestId, const BYTE* record, DWORD size,
                              DWORD* replyCode, BYTE** replyData, DWORD* replyLength, BOOL wait) {
    // SendRequest takes the record's size through this variable and hands the reply's length back
    // in it, so it works on a copy.
    DWORD length = size;
    DWORD code = 0;
    BOOL ok = SendRequest(text, requestId, &length, record, &code, replyData, wait);
    // Stored even when the request failed; the code is then 0 unless SendRequest set it.
    if (replyCode) *replyCode = code;
    // Without a reply block the variable may still hold the size of the request, so 0 is reported
    // instead.
    if (replyLength) *replyLength = (replyData && *replyData) ? length : 0;
    return ok;
}

// TRUE only if the server answers RC_CONFIRM_EXIT. FALSE also covers a request that failed, so it
// doesn't prove that the server agreed to anything.
BOOL CGameConnection::SendQueryExit() {
    BYTE record[32] = {};
    FillRequestHead(record);
    std::string text;
    DWORD code = 0;
    ReplyData reply;
    if (!Request(text, REQ_QUERY_EXIT, record, sizeof record, &code, reply.Out(), reply.Length(), TRUE))
        return FALSE;
    int bits = 0;
    CConnectionApp* app = GetApp();
    // The option bits are taken from the first data word whatever the reply code is, and stay
    // unchanged if the reply is shorter than 4 bytes.
    if (app && reply.Word(0, &bits)) app->SetExitOptionBits(bits);
    return code == RC_CONFIRM_EXIT ? TRUE : FALSE;
}

BOOL CGameConnection::SendGetTableState() {
    BYTE record[32] = {};
    FillRequestHead(record);
    std::string text;
    DWORD code = 0;
    ReplyData reply;
    if (!Request(text, REQ_GET_TABLE_STATE, record, sizeof record, &code, reply.Out(), reply.Length(), TRUE))
        return FALSE;
    // RC_OK without data counts as a failure, since there would be nothing to store.
    if (code != RC_OK || !reply.Has(1)) return FALSE;
    StoreGameState(reply.Data(), reply.Size());
    return TRUE;
}

// Fills kEnterRecordBytes at the pointer. Refuses when the app is missing or its first user word
// is 0, before anything has been written.
BOOL CGameConnection::FillEnterRecord(BYTE* bytes) {
    CConnectionApp* app = GetApp();
    int first = 0;
    int second = 0;
    if (!app || !app->GetOwnUserWords(&first, &second) || first == 0) return FALSE;
    CRecordWriter record(bytes, kEnterRecordBytes);
    record.Int(EnterRecord::kUserWord1, first);
    record.Int(EnterRecord::kUserWord2, second);
    record.Int(EnterRecord::kGameId, app->GetGameId());
    record.Int(EnterRecord::kRoomId, app->GetRoomId());
    record.Int(EnterRecord::kTableNo, app->GetTableNo());
    record.Int(EnterRecord::kChairNo, app->GetChairNo());
    char id[kMachineIdBytes] = {};
    app->GetMachineIdText(id);
    record.Bytes(EnterRecord::kMachineId, id, kMachineIdBytes);
    // The copy in the record is the one to send; this local one is cleared at once. explicit_bzero
    // is used because a plain memset of a buffer that isn't read again may be optimised away.
    explicit_bzero(id, sizeof id);
    record.Int(EnterRecord::kOnlooker, app->IsOnlooker() ? 1 : 0);
    record.Int(EnterRecord::kEnterParam, app->GetEnterGameParam());
    record.Int(EnterRecord::kEnterValue, app->GetEnterValue());
    return TRUE;
}

// Writes the player entry that follows the enter record; the caller provides kPlayerEntryBytes of
// room.
BOOL CGameConnection::FillEnterExtra(BYTE* entry) {
    CConnectionApp* app = GetApp();
    if (!app) return FALSE;
    return app->FillOwnPlayerEntry(entry);
}

void CGameConnection::StoreGameState(const BYTE* data, DWORD length) {
    CConnectionApp* app = GetApp();
    BYTE* block = app ? app->GetRoundStateBlock() : nullptr;
    if (!block || !data || length == 0) return;
    // A longer state is cut to the size of the block. A shorter one replaces only the beginning,
    // and the rest of the block keeps its earlier content.
    std::memcpy(block, data, length < kRoundStateBlockBytes ? length : kRoundStateBlockBytes);
}

// Sends the enter record, fills the round state from the reply, and gives a text for the refusals
// it handles itself.
BOOL CGameConnection::SendEnterGame(std::string& text) {
    BYTE record[kEnterRecordBytes + kPlayerEntryBytes] = {};
    CConnectionApp* app = GetApp();
    // Both fillers return FALSE without an app, so the code after this check can use the pointer.
    // The entry is filled for every room, and failing to fill it stops the request even where it
    // isn't sent.
    if (!FillEnterRecord(record) || !FillEnterExtra(record + kEnterRecordBytes)) {
        text = "对象不存在。";
        return FALSE;
    }
    // The player entry goes along only for random-seat rooms; elsewhere the request ends after the
    // enter record.
    DWORD size = app->IsRandomSeatRoom() ? sizeof record : kEnterRecordBytes;
    DWORD code = 0;
    ReplyData reply;
    BOOL ok = Request(text, REQ_ENTER_GAME, record, size, &code, reply.Out(), reply.Length(), TRUE);
    // Done before the result is looked at, so the id is cleared on the failing path as well.
    explicit_bzero(record + EnterRecord::kMachineId, kMachineIdBytes);
    if (!ok) return FALSE;
    switch (code) {
    case RC_ENTERED:
        app->InitStartTimeout();
        // Data in the reply is the state of a round in progress. A player with such data has
        // rejoined; an onlooker gets the state stored but isn't marked as rejoined.
        if (reply.Has(1)) {
            app->SetRejoined(app->IsOnlooker() ? 0 : 1);
            StoreGameState(reply.Data(), reply.Size());
        } else {
            app->SetRejoined(0);
        }
        return TRUE;
    case RC_ENTERED_WATCHING:
        // The reply may be empty here; the app then gets a null pointer with size 0.
        app->ApplyTableSnapshot(reply.Data(), reply.Size());
        return TRUE;
    case RC_WAIT_RESULT:
        text = "进入游戏失败，请等待本局结果提交。";
        return FALSE;
    default:
        GetErrorText(text, code);
        return FALSE;
    }
}

// A negative value is refused before the text is cleared, so the caller's text survives in that
// case. Every other failure returns FALSE with the text left by Request or set by the reply code.
BOOL CGameConnection::SendClaimSilverReward(std::string& text, int value) {
    CConnectionApp* app = GetApp();
    if (value < 0) return FALSE;
    text.clear();
    // This record has its own layout: the game id sits between user id and room id, so
    // FillRequestHead can't fill it. Bytes 20 to 23 stay zero.
    enum : size_t { kUserId = 0, kGameId = 4, kRoomId = 8, kTableNo = 12, kChairNo = 16, kValue = 24, kMachineId = 28 };
    BYTE bytes[192] = {};
    CRecordWriter record(bytes);
    if (app) {
        record.Int(kUserId, app->GetUserId());
        record.Int(kGameId, app->GetGameId());
        record.Int(kRoomId, app->GetRoomId());
        record.Int(kTableNo, app->GetTableNo());
        record.Int(kChairNo, app->GetChairNo());
        // Written straight into the record, so the single wipe after the request removes it.
        app->GetMachineIdText(record.Field(kMachineId, kMachineIdBytes));
    }
    record.Int(kValue, value);
    DWORD code = 0;
    ReplyData reply;
    BOOL ok = Request(text, REQ_CLAIM_SILVER_REWARD, bytes, sizeof bytes, &code, reply.Out(), reply.Length(),
                      TRUE);
    record.Wipe(kMachineId, kMachineIdBytes);
    if (!ok) return FALSE;
    int word = 0;
    switch (code) {
    case RC_OK:
        return TRUE;
    case RC_REQUEST_FAILED:
        text = "请求处理失败。";
        break;
    case RC_ABOVE_ROOM_MAX:
        // Without the limit in the reply there is no number to show, and the text stays as Request
        // left it.
        if (reply.Word(0, &word)) text = Format("高于房间最高银子限制【%d两】。", word);
        break;
    case RC_SILVER_FORBIDDEN:
        text = Format("系统禁止在【%s】里存放银子。", app ? app->GetGameTitle().GetString() : "");
        break;
    default:
        GetAccountErrorText(text, code);
        break;
    }
    return FALSE;
}

// Doesn't wait for an answer, so the result says nothing about whether the server accepted the
// start.
BOOL CGameConnection::SendStart(std::string& text) {
    text.clear();
    BYTE record[32] = {};
    FillRequestHead(record);
    return Request(text, REQ_START, record, sizeof record, nullptr, nullptr, nullptr, FALSE);
}

// Serves both leave requests. With wait set, TRUE means that the player has to stay and the text
// says why; FALSE means either that no such reason came back or that the request failed. Without
// wait the result is that of Request. The code pointer must not be null when waiting, because the
// switch reads through it.
BOOL CGameConnection::SendLeave(std::string& text, DWORD requestId, int userId, int chair, BOOL wait,
                                DWORD* code) {
    enum : size_t { kOtherUser = 16, kOwnTableNo = 20, kOwnChairNo = 24, kOwnUserId = 28, kMachineId = 32 };
    BYTE record[kLeaveRecordBytes] = {};
    CRecordWriter w(record);
    CConnectionApp* app = GetApp();
    w.Int(RequestHead::kUserId, userId);
    w.Int(RequestHead::kChairNo, chair);
    if (app) {
        w.Int(RequestHead::kRoomId, app->GetRoomId());
        w.Int(RequestHead::kTableNo, app->GetTableNo());
        // Tells the server whether someone else is meant: with own id 777, user 9001 gives 1 and
        // user 777 gives 0.
        w.Int(kOtherUser, userId != app->GetUserId() ? 1 : 0);
        w.Int(kOwnTableNo, app->GetTableNo());
        w.Int(kOwnChairNo, app->GetChairNo());
        w.Int(kOwnUserId, app->GetUserId());
        app->GetMachineIdText(w.Field(kMachineId, kMachineIdBytes));
    } else {
        // There is no own id to compare with, so any user id other than 0 counts as another user.
        w.Int(kOtherUser, userId != 0 ? 1 : 0);
    }
    BOOL ok = FALSE;
    if (wait) {
        ReplyData reply;
        ok = Request(text, requestId, record, sizeof record, code, reply.Out(), reply.Length(), TRUE);
        // Comes before the early return, so the machine id is gone from the stack however the
        // request ended.
        w.Wipe(kMachineId, kMachineIdBytes);
        if (!ok) return FALSE;
        int seconds = 0;
        switch (*code) {
        case RC_KEEP_PLAYING:
            text = "生命不息，战斗不止，请继续游戏。\r\n(如果有玩家长时间不活动，请您等待2分钟后再退出)";
            return TRUE;
        case RC_RANDOM_SEAT_WAIT:
            // Without the seconds the server's wait is still a reason to stay.
            reply.Word(0, &seconds);
            text = Format("系统已经为您分配了随机桌位，\r\n\r\n必须再等 %d 秒钟才能离开。", seconds);
            return TRUE;
        case RC_WAIT_RESULT:
            text = "离开游戏失败，请等待本局结果提交。";
            return TRUE;
        default:
            return FALSE;
        }
    }
    ok = Request(text, requestId, record, sizeof record, code, nullptr, nullptr, FALSE);
    w.Wipe(kMachineId, kMachineIdBytes);
    return ok;
}

// Reports the leave without waiting; the text and the code are local and dropped.
BOOL CGameConnection::SendLeaveTable(int userId, int chair) {
    std::string text;
    DWORD code = 0;
    return SendLeave(text, REQ_LEAVE_TABLE, userId, chair, FALSE, &code);
}

// Waits for the answer, so TRUE here means the player must stay. The caller gets the reason in the
// text but not the reply code.
BOOL CGameConnection::SendLeaveGame(std::string& text, int userId, int chair) {
    DWORD code = 0;
    return SendLeave(text, REQ_LEAVE_GAME, userId, chair, TRUE, &code);
}

// One record for both chat requests, which differ only in their id. The text starts at 48, behind
// the machine id, and is limited to kChatTextMaxBytes.
BOOL CGameConnection::SendChatRecord(DWORD requestId, const char* chatText) {
    enum : size_t { kMachineId = 16, kText = 48 };
    BYTE record[128] = {};
    CRecordWriter w(record);
    FillRequestHead(w);
    if (CConnectionApp* app = GetApp()) app->GetMachineIdText(w.Field(kMachineId, kMachineIdBytes));
    w.Text(kText, kChatTextMaxBytes, chatText);
    std::string text;
    BOOL ok = Request(text, requestId, record, sizeof record, nullptr, nullptr, nullptr, FALSE);
    w.Wipe(kMachineId, kMachineIdBytes);
    return ok;
}

BOOL CGameConnection::SendChat(const char* chatText) {
    return SendChatRecord(REQ_CHAT, chatText);
}

BOOL CGameConnection::SendChatAlt(const char* chatText) {
    return SendChatRecord(REQ_CHAT_ALT, chatText);
}

BOOL CGameConnection::SendCallPlayer(int userId) {
    enum : size_t { kCalledUser = 16, kCalledChair = 20 };
    BYTE record[40] = {};
    CRecordWriter w(record);
    FillRequestHead(w);
    CConnectionApp* app = GetApp();
    w.Int(kCalledUser, userId);
    // The chair is looked up from the user id; -1 is sent when there is no app to ask.
    w.Int(kCalledChair, app ? app->GetUserChairOf(userId) : -1);
    std::string text;
    return Request(text, REQ_CALL_PLAYER, record, sizeof record, nullptr, nullptr, nullptr, FALSE);
}

// The value goes at offset 16, directly after the four head fields.
BOOL CGameConnection::Send201180(int value) {
    enum : size_t { kValue = 16 };
    BYTE record[36] = {};
    CRecordWriter w(record);
    FillRequestHead(w);
    w.Int(kValue, value);
    std::string text;
    return Request(text, REQ_201180, record, sizeof record, nullptr, nullptr, nullptr, FALSE);
}

// Reports the average and the longest round trip since the last report, then starts counting
// afresh.
BOOL CGameConnection::SendNetStats() {
    ROUND_TRIP_STATS stats = GetRoundTripStats();
    // With no samples the average is 0 and the division is skipped. Whole milliseconds only: 1000
    // ms over 3 samples gives 333.
    DWORD average = stats.count ? stats.totalMs / stats.count : 0;
    if (average > kMaxReportedRoundTripMs) average = kMaxReportedRoundTripMs;
    DWORD maximum = stats.maxMs > kMaxReportedRoundTripMs ? kMaxReportedRoundTripMs : stats.maxMs;
    enum : size_t { kUserId = 0, kAverageMs = 4, kMaximumMs = 8 };
    BYTE record[16] = {};
    CRecordWriter w(record);
    CConnectionApp* app = GetApp();
    w.Int(kUserId, app ? app->GetUserId() : 0);
    w.Word(kAverageMs, average);
    w.Word(kMaximumMs, maximum);
    // Cleared before sending, so the samples are gone even if the request below fails, and the
    // next report covers only what comes after this one.
    ResetRoundTripStats();
    std::string text;
    return Request(text, REQ_NET_STATS, record, sizeof record, nullptr, nullptr, nullptr, FALSE);
}

BOOL CGameConnection::SendLottery(DWORD requestId) {
    enum : size_t { kUserName = 28, kMachineId = 60 };
    BYTE record[428] = {};
    CRecordWriter w(record);
    FillRequestHead(w);
    if (CConnectionApp* app = GetApp()) {
        // 31 bytes from offset 28 end at 58, which leaves byte 59 zero as a terminator before the
        // machine id at 60.
        w.Text(kUserName, 31, app->GetOwnUserName().GetString());
        app->GetMachineIdText(w.Field(kMachineId, kMachineIdBytes));
    }
    std::string text;
    Request(text, requestId, record, sizeof record, nullptr, nullptr, nullptr, FALSE);
    w.Wipe(kMachineId, kMachineIdBytes);
    return TRUE;
}

BOOL CGameConnection::SendLotteryA() {
    return SendLottery(REQ_LOTTERY_A);
}

BOOL CGameConnection::SendLotteryB() {
    return SendLottery(REQ_LOTTERY_B);
}

// TRUE only for RC_OK. If the silver is out of range, the app is given the reply data to deal
// with, and the text isn't set here.
BOOL CGameConnection::SendCheckSilver(std::string& text) {
    text.clear();
    BYTE record[32] = {};
    FillRequestHead(record);
    DWORD code = 0;
    ReplyData reply;
    if (!Request(text, REQ_CHECK_SILVER, record, sizeof record, &code, reply.Out(), reply.Length(), TRUE))
        return FALSE;
    CConnectionApp* app = GetApp();
    if (!app) return FALSE;
    switch (code) {
    case RC_SILVER_TOO_LOW:
        app->OnTooLittleSilver(reply.Data(), reply.Size());
        return FALSE;
    case RC_SILVER_TOO_HIGH:
        app->OnTooMuchSilver(reply.Data(), reply.Size());
        return FALSE;
    case RC_OK:
        // The silver check has passed, so the running start timeout is ended; on the other codes
        // it keeps running.
        app->StopStartTimeout();
        return TRUE;
    default:
        return FALSE;
    }
}

// Not for onlookers. These early refusals leave the caller's text as it was.
BOOL CGameConnection::SendChangeTable(std::string& text) {
    CConnectionApp* app = GetApp();
    if (!app || app->IsOnlooker()) return FALSE;
    BYTE record[32] = {};
    FillRequestHead(record);
    DWORD code = 0;
    ReplyData reply;
    if (!Request(text, REQ_CHANGE_TABLE, record, sizeof record, &code, reply.Out(), reply.Length(), TRUE))
        return FALSE;
    if (code == RC_OK) return TRUE;
    if (code == RC_TOO_FREQUENT) {
        text = " <z=kv系统通知> <c=255>您的换桌操作过于频繁，请稍等片刻!\r\n";
        // The notice also goes to the chat pane, which is why the text carries chat markup. The
        // method still returns FALSE afterwards.
        app->AppendChatText(text.c_str());
    }
    return FALSE;
}

BOOL CGameConnection::SendChangeTableAlt(std::string& text) {
    text.clear();
    CConnectionApp* app = GetApp();
    // Needs a player, not an onlooker, in a room that has both system seating and a timed start.
    // Otherwise nothing is sent and the text stays empty.
    if (!app || app->IsOnlooker() || !app->IsSystemSeating() || !app->IsTimedStartRoom()) return FALSE;
    BYTE record[32] = {};
    FillRequestHead(record);
    DWORD code = 0;
    ReplyData reply;
    if (!Request(text, REQ_CHANGE_TABLE_ALT, record, sizeof record, &code, reply.Out(), reply.Length(), TRUE))
        return FALSE;
    switch (code) {
    case RC_OK:
        // The player has left the old table, so the timeout that belonged to it must not fire.
        app->StopStartTimeout();
        return TRUE;
    case RC_SILVER_TOO_LOW:
        app->OnTooLittleSilver(reply.Data(), reply.Size());
        return FALSE;
    case RC_SILVER_TOO_HIGH:
        app->OnTooMuchSilver(reply.Data(), reply.Size());
        return FALSE;
    default:
        return FALSE;
    }
}

namespace {

// The refusals both transfer directions give; false, and the text left alone, for any other code.
bool TransferRefusal(std::string& text, DWORD code) {
    switch (code) {
    case RC_GAME_READY:
        text = "已经准备的游戏不能划帐。";
        return true;
    case RC_GAME_RUNNING:
        text = "正在玩的游戏不能划帐。";
        return true;
    default:
        return false;
    }
}

// The safe-box query record: user id, game id, machine id.
void FillBankQuery(CConnectionApp* app, BYTE (&bytes)[kBankQueryBytes]) {
    enum : size_t { kUserId = 0, kGameId = 4, kMachineId = 12 };
    // Without an app the record stays all zero and is still sent by SendBankQuery; SendBankOpen
    // has ruled that case out beforehand.
    if (!app) return;
    CRecordWriter record(bytes);
    record.Int(kUserId, app->GetUserId());
    record.Int(kGameId, app->GetGameId());
    app->GetMachineIdText(record.Field(kMachineId, kMachineIdBytes));
}

// The bank record; the second value is the caller's protection answer and is never logged.
void FillBankRecord(CConnectionApp* app, BYTE (&bytes)[kBankRecordBytes], int amount, int secondValue,
                    int direction) {
    enum : size_t {
        kUserId = 0, kGameId = 4, kRoomId = 8, kTableNo = 12, kChairNo = 16, kAmount = 20, kSecondValue = 24,
        kMachineId = 48, kChairSilver = 80, kDirection = 84
    };
    CRecordWriter record(bytes);
    if (app) {
        record.Int(kUserId, app->GetUserId());
        record.Int(kGameId, app->GetGameId());
        record.Int(kRoomId, app->GetRoomId());
        record.Int(kTableNo, app->GetTableNo());
        record.Int(kChairNo, app->GetChairNo());
        app->GetMachineIdText(record.Field(kMachineId, kMachineIdBytes));
        record.Int(kChairSilver, app->GetOwnChairSilver());
    }
    record.Int(kAmount, amount);
    record.Int(kSecondValue, secondValue);
    // SendGameToBank passes 1 here and SendBankToGame 2; the layout is the same for both.
    record.Int(kDirection, direction);
}

}  // namespace

// Copies the first 32 bytes of the reply to the result, which needs that much room if it isn't
// null.
BOOL CGameConnection::SendBankOpen(std::string& text, BYTE* result) {
    CConnectionApp* app = GetApp();
    if (!app || app->IsOnlooker()) return FALSE;
    // The message that remains if neither Request nor GetServiceErrorText writes another one. It
    // is set after the check above, so a refusal there leaves the text alone.
    text = "保险箱打开失败。";
    BYTE record[kBankQueryBytes] = {};
    FillBankQuery(app, record);
    DWORD code = 0;
    ReplyData reply;
    BOOL ok = Request(text, REQ_BANK_OPEN, record, sizeof record, &code, reply.Out(), reply.Length(), TRUE);
    explicit_bzero(record, sizeof record);
    if (!ok) return FALSE;
    // RC_OK with fewer than 32 bytes is treated as a failure, which keeps the copy within the
    // reply block.
    if (code == RC_OK && reply.Has(32)) {
        if (result) std::memcpy(result, reply.Data(), 32);
        return TRUE;
    }
    GetServiceErrorText(text, code);
    return FALSE;
}

// The amount is both input and output: it is sent as given (0 for null) and changed only when the
// server names a transfer cap.
BOOL CGameConnection::SendGameToBank(std::string& text, int* amount, DWORD* replyCode) {
    CConnectionApp* app = GetApp();
    if (!app || !app->CanTransferSilver()) return FALSE;
    text.clear();
    BYTE record[kBankRecordBytes] = {};
    FillBankRecord(app, record, amount ? *amount : 0, 0, 1);
    DWORD code = 0;
    ReplyData reply;
    BOOL ok = Request(text, REQ_GAME_TO_BANK, record, sizeof record, &code, reply.Out(), reply.Length(), TRUE);
    explicit_bzero(record, sizeof record);
    // Set before the result is checked, so the caller has a defined code after a failed request
    // too. The refusal at the top of the method doesn't write it.
    if (replyCode) *replyCode = code;
    if (!ok) return FALSE;
    int w0 = 0;
    int w1 = 0;
    switch (code) {
    case RC_OK:
        return TRUE;
    case RC_BANK_SHORT:
        text = "您的划帐数额超过现在拥有的金额。";
        break;
    case RC_SILVER_FORBIDDEN:
        text = Format("系统禁止在【%s】里存放银子。", app->GetGameTitle().GetString());
        break;
    case RC_MIN_ROUNDS:
        if (reply.Word(0, &w0))
            text = Format("很抱歉，由于您在初次进入游戏房间时获赠了银两，\r\n请您至少玩 %d 局才能转出。", w0);
        break;
    case RC_MIN_MINUTES:
        if (reply.Word(0, &w0))
            text = Format("很抱歉，由于您在初次进入游戏房间时获赠了银两，\r\n请您至少玩 %d 分钟才能转出。", w0);
        break;
    case RC_TRANSFER_CAP:
        if (reply.Word(0, &w0) && reply.Word(1, &w1)) {
            // Word 0 less the part that must stay: 5000 and 2000 allow 3000. The subtraction is
            // unsigned because the numbers come from the server and a signed overflow would be
            // undefined.
            int allowed = static_cast<int>(static_cast<unsigned>(w0) - static_cast<unsigned>(w1));
            text = Format("很抱歉，由于您在初次进入游戏房间时获赠了银两,系统只允许你转出%d两。(至少保留%d两)",
                          allowed, w1);
            // Lets the caller offer or retry with the amount the server would accept.
            if (amount) *amount = allowed;
        }
        break;
    case RC_BELOW_ROOM_MIN:
        if (reply.Word(0, &w0)) text = Format("低于房间最低银子限制【%d两】。", w0);
        break;
    default:
        // The refusals shared by both directions are tried first; the general service texts cover
        // whatever is left.
        if (!TransferRefusal(text, code)) GetServiceErrorText(text, code);
        break;
    }
    return FALSE;
}

// Takes silver out of the safe box. Unlike the other direction it sends the caller's second value
// and sets a text on success too.
BOOL CGameConnection::SendBankToGame(std::string& text, int amount, int secondValue) {
    CConnectionApp* app = GetApp();
    if (!app || !app->CanTransferSilver()) return FALSE;
    text.clear();
    BYTE record[kBankRecordBytes] = {};
    FillBankRecord(app, record, amount, secondValue, 2);
    DWORD code = 0;
    ReplyData reply;
    BOOL ok = Request(text, REQ_BANK_TO_GAME, record, sizeof record, &code, reply.Out(), reply.Length(), TRUE);
    explicit_bzero(record, sizeof record);
    if (!ok) return FALSE;
    std::string title = app->GetGameTitle().GetString();
    int w0 = 0;
    int w1 = 0;
    switch (code) {
    case RC_OK:
        text = "银子已经成功划入您指定的游戏。";
        return TRUE;
    case RC_BAD_PARAMETER:
        text = "保护密码计算结果错误。";
        break;
    case RC_BANK_SHORT:
        text = "您的保险箱里的银子不够。";
        break;
    case RC_BANK_LOCKED:
        text = "由于您连续的保护密码计算结果错误,系统禁止您在这段时间内取银子。";
        break;
    case RC_SILVER_FORBIDDEN:
        text = Format("系统禁止在【%s】里存放银子。", title.c_str());
        break;
    case RC_DAILY_LIMIT:
        if (reply.Word(0, &w0) && reply.Word(1, &w1)) {
            // Word 0 is what was already moved today, word 1 the daily limit: 300 and 1000 leave
            // 700. The subtraction is done in 64 bits so it can't overflow, and a limit already
            // reached gives 0 or less.
            long long remaining = static_cast<long long>(w1) - w0;
            if (remaining < 1)
                text = Format("系统限定每日划入【%s】不能超过%d两，\r\n今天您已经超限，到明天才能划银。",
                              title.c_str(), w1);
            else
                text = Format("系统限定每日划入【%s】不能超过%d两，\r\n今天您最多还可以划入%d两。", title.c_str(),
                              w1, static_cast<int>(remaining));
        }
        break;
    case RC_MONTHLY_LIMIT:
        // Two 64-bit numbers, the amount used and then the limit, so the reply must hold 16 bytes.
        if (reply.Has(16)) {
            long long spent = ReadLe64(reply.Data());
            long long cap = ReadLe64(reply.Data() + 8);
            // Subtracted as unsigned, since extreme values from the server could overflow a signed
            // subtraction. With 800 used of 1000, 200 remain.
            long long remaining = static_cast<long long>(static_cast<unsigned long long>(cap) -
                                                         static_cast<unsigned long long>(spent));
            if (remaining <= 0)
                text = Format("系统限定每月划入游戏不能超过%lld两，\r\n本月您已经超限，到下个月才能划银。", cap);
            else
                text = Format("系统限定每月划入游戏总额不能超过%lld两，\r\n本月您最多还可以划入%lld两。", cap,
                              remaining);
        }
        break;
    case RC_ABOVE_ROOM_MAX:
        if (reply.Word(0, &w0)) text = Format("高于房间最高银子限制【%d两】。", w0);
        break;
    default:
        if (!TransferRefusal(text, code)) GetServiceErrorText(text, code);
        break;
    }
    return FALSE;
}

// Unlike the other safe-box requests it has no check for onlookers or for a missing app. On
// success the result receives 24 bytes.
BOOL CGameConnection::SendBankQuery(std::string& text, BYTE* result, DWORD* replyCode) {
    text.clear();
    BYTE record[kBankQueryBytes] = {};
    FillBankQuery(GetApp(), record);
    DWORD code = 0;
    ReplyData reply;
    BOOL ok = Request(text, REQ_BANK_QUERY, record, sizeof record, &code, reply.Out(), reply.Length(), TRUE);
    explicit_bzero(record, sizeof record);
    if (replyCode) *replyCode = code;
    if (!ok) return FALSE;
    if (code == RC_OK && reply.Has(24)) {
        if (result) std::memcpy(result, reply.Data(), 24);
        return TRUE;
    }
    GetServiceErrorText(text, code);
    return FALSE;
}

// On failure the text holds at most what Request wrote; the reply code isn't turned into a
// message. The result needs room for 124 bytes.
BOOL CGameConnection::SendGetSubsidyConfig(std::string& text, int value, BYTE* result) {
    text.clear();
    enum : size_t { kValue = 20 };
    BYTE record[320] = {};
    CRecordWriter w(record);
    FillRequestHead(w);
    w.Int(kValue, value);
    DWORD code = 0;
    ReplyData reply;
    if (!Request(text, REQ_GET_SUBSIDY_CONFIG, record, sizeof record, &code, reply.Out(), reply.Length(), TRUE))
        return FALSE;
    if (code != RC_OK || !reply.Has(124)) return FALSE;
    if (result) {
        std::memset(result, 0, 124);
        std::memcpy(result, reply.Data(), 124);
    }
    return TRUE;
}

// The size must not exceed the 136 bytes of the local record. The amount is set to 0 once the
// checks at the top have passed, so a request that fails later leaves it at 0.
BOOL CGameConnection::SendClaimSubsidyRecord(std::string& text, DWORD requestId, DWORD size, int value,
                                             int choice, int* amount) {
    CConnectionApp* app = GetApp();
    if (!app || app->IsOnlooker() || (choice != 0 && choice != 1)) return FALSE;
    if (amount) *amount = 0;
    enum : size_t { kUserName = 16, kValue = 52, kChoice = 56, kMachineId = 72 };
    BYTE record[136] = {};
    CRecordWriter w(record);
    FillRequestHead(w);
    // 35 bytes from offset 16 end at 50, so byte 51 stays zero before the value at 52.
    w.Text(kUserName, 35, app->GetOwnUserName().GetString());
    w.Int(kValue, value);
    w.Int(kChoice, choice);
    // Only the extended request carries the machine id; in the plain one these bytes go out as
    // zeros.
    if (requestId == REQ_CLAIM_SUBSIDY_EX) app->GetMachineIdText(w.Field(kMachineId, kMachineIdBytes));
    DWORD code = 0;
    ReplyData reply;
    BOOL ok = Request(text, requestId, record, size, &code, reply.Out(), reply.Length(), TRUE);
    w.Wipe(kMachineId, kMachineIdBytes);
    if (!ok || code != RC_OK) return FALSE;
    int granted = 0;
    // An RC_OK without the amount still succeeded; the amount stays 0.
    if (reply.Word(0, &granted) && amount) *amount = granted;
    return TRUE;
}

// Sends only the first 104 bytes of the shared record.
BOOL CGameConnection::SendClaimSubsidy(std::string& text, int value, int choice, int* amount) {
    return SendClaimSubsidyRecord(text, REQ_CLAIM_SUBSIDY, 104, value, choice, amount);
}

BOOL CGameConnection::SendClaimSubsidyEx(std::string& text, int value, int choice, int* amount) {
    return SendClaimSubsidyRecord(text, REQ_CLAIM_SUBSIDY_EX, 136, value, choice, amount);
}
