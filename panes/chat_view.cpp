/*
 * Writes table events into the chat as markup lines, mirrors what players say in the seat bubbles,
 * and decides what a clicked link opens. Handlers read their values from a message body by byte
 * offset or from the round state, format them with Line and pass them to AppendLine. Bubble texts
 * go through PutBubble, which hands them to the table view. The application and the round state
 * are looked up again on each use, and a handler that finds one it needs missing returns without a
 * line or bubble of its own.
 */
#include "panes/chat_view.h"

#include <stdlib.h>
#include <strings.h>

#include <cstdarg>
#include <cstdio>

#include "app/body_reader.h"
#include "app/game_app.h"
#include "app/game_table_view.h"
#include "app/mavo_app.h"
#include "app/seat_layout.h"
#include "app/trace.h"
#include "platform/base/path.h"
#include "platform/base/url.h"

IMPLEMENT_DYNCREATE(CChatView, CGameChatView)

BEGIN_MESSAGE_MAP(CChatView, CGameChatView)
    ON_MESSAGE(WM_CHAT_LINK, OnGameChatLink)
END_MESSAGE_MAP()

namespace {

// Colours are decimal because they are printed into "c=" tags: 8421504 is 0x808080, a mid grey.
constexpr int kStartColour = 8421504;
constexpr int kLookerColour = 2906200;
// One blank and three GBK characters of two bytes each: 1 + 3 * 2 = 7.
constexpr size_t kEchoPrefix = 7;  // " 我说："
constexpr int kMaxChair = 7;

std::string Line(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Line(const char* format, ...) {
    char buffer[2048];
    va_list args;
    va_start(args, format);
    int n = vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n < 0) return std::string();
    // vsnprintf returns the length the whole text would have needed, so a result of 2048 or more
    // is clamped to the 2047 bytes really written.
    return std::string(buffer, static_cast<size_t>(n) < sizeof buffer ? static_cast<size_t>(n) : sizeof buffer - 1);
}

// Null when there is no application or it is not a CMavoApp, so callers test it. The pointer leads
// into the application object and is not theirs to free.
CRoundState* RoundState() {
    auto* app = dynamic_cast<CMavoApp*>(GetGameApp());
    return app ? &app->GetRoundState() : nullptr;
}

// Resolves symbolic links and ".." parts. realpath fails for a path that does not exist, which
// gives an empty string here; its buffer comes from malloc and is released with free.
std::string RealPath(const std::string& path) {
    char* real = realpath(path.c_str(), nullptr);
    if (!real) return std::string();
    std::string out = real;
    free(real);
    return out;
}

}  // namespace

CChatView::CChatView() = default;

CChatView::~CChatView() = default;

void CChatView::OnInitialUpdate() {
    // Taken before the base call, so a change made to the flag in there does not skip the setup
    // below.
    bool first = !m_initialised;
    CGameChatView::OnInitialUpdate();
    if (!first) return;
    SetFaceButtonIcon(kFaceIcon);
    // A COLORREF has red in its low byte, so this is red 240, green 255, blue 255: a very pale
    // cyan.
    if (m_display.GetSafeHwnd()) m_display.SetBackgroundColor(FALSE, 0xFFFFF0);
}

// ---- Bubbles

void CChatView::PutBubble(int viewPos, const std::string& text, bool show) {
    if (viewPos < 0 || viewPos > kViewPosOwn) return;
    CGameTableView* view = CSeatLayout::GetTableView();
    if (!view) return;
    // The present visibility goes in with the new text, so setting a text does not by itself ask
    // for a hidden bubble to appear; only `show` does.
    view->GetSeatBubbles().Set(viewPos, text.c_str(), view->IsSeatBubbleShown(viewPos) != FALSE);
    if (show) view->ShowSeatBubble(viewPos);
}

// Changes the text without showing the bubble; null or fewer than 11 bytes empties it. If the 11th
// byte is the lead byte of a GBK character, ChatCutLength returns 10 and the bubble starts with
// that whole character.
void CChatView::SetSeatBubbleText(int viewPos, const char* text) {
    if (viewPos < 0 || viewPos > kViewPosOwn) return;
    std::string bubble;
    size_t length = text ? strlen(text) : 0;
    // A shorter text leaves nothing to show; the cut never starts inside a character.
    if (length >= kBubbleSkip) bubble.assign(text + ChatCutLength(text, length, kBubbleSkip));
    PutBubble(viewPos, bubble, false);
}

void CChatView::FocusInput() {
    if (m_input.GetSafeHwnd()) m_input.SetFocus();
}

void CChatView::SendInputWithEcho() {
    long before = m_display.GetSafeHwnd() ? m_display.GetTextLength() : 0;
    // Read before the base class sends, since the input box need not hold the text afterwards.
    std::string text = ReadInput();
    CGameChatView::SendInputWithEcho();
    long after = m_display.GetSafeHwnd() ? m_display.GetTextLength() : 0;
    // The display's growth tells whether something was echoed: up to 7 more means no text behind
    // the prefix, and the own bubble keeps its old content.
    if (after - before <= static_cast<long>(kEchoPrefix)) return;
    // The echo's text after " 我说：", with its line break: the own bubble leaves the last two out.
    std::string colour = Line("<c=%d>", 8421440);
    // Flattening has turned line breaks in the typed text into blanks, so the one added here is
    // the only one in the bubble.
    PutBubble(kViewPosOwn, colour + FlattenPlayerText(text.data(), text.size()) + "<>\r\n", true);
    FocusInput();
}

void CChatView::OnPlayerSay(const BYTE* body, size_t length) {
    CGameChatView::OnPlayerSay(body, length);
    CBodyReader r(body, length);
    int chair = r.Int(12);
    // The chair comes from the message, so it is range-checked before it is used for lookups.
    if (chair < 0 || chair > kMaxChair) return;
    CGameApp* app = GetGameApp();
    CRoundState* state = RoundState();
    if (!app || !state) return;
    std::string name = app->GetRoster().GetUserName(r.Int(0));
    // The speaker must be the user seated on the named chair, or no bubble changes. Empty names
    // are refused first because two of them would compare equal.
    if (name.empty() || name != app->GetRoster().GetChairUserName(chair)) return;
    std::string said = r.Text(48, 1024);
    std::string text = FlattenPlayerText(said.data(), said.size());
    // A text that opens with an empty tag and an emoticon tag gets no bubble; the base class has
    // already had the message.
    if (text.compare(0, 5, "<><z=") == 0) return;
    PutBubble(state->ChairToViewPos(chair), text, true);
}

// ---- The game's lines

void CChatView::AddRoundStartLine(const BYTE*, size_t) {
    CRoundState* state = RoundState();
    if (!state) return;
    // "c=255" is pure red, and the empty tag "<>" starts a run with the default colour again.
    AppendLine(Line("【第%d局】打<c=255>%s <>基础分<c=255>%d<>分\r\n", state->GetRound(), state->GetLevelName(),
                    state->GetBaseScore()));
}

void CChatView::AddPlayerStartLine(const BYTE* body, size_t length) {
    CBodyReader r(body, length);
    CGameApp* app = GetGameApp();
    if (!app) return;
    AppendLine(Line("<c=%d> %s 已经开始\r\n", kStartColour, app->GetRoster().GetUserDisplayName(r.Int(0)).c_str()));
}

void CChatView::AddBankerLines(const BYTE*, size_t) {
    CGameApp* app = GetGameApp();
    CRoundState* state = RoundState();
    if (!app || !state) return;
    int caller = state->GetCaller(), banker = state->GetBanker();
    // A caller outside 0 to 7 is no seat, and the line then names the system instead. A banker
    // outside that range drops the second line altogether.
    std::string callerName = caller >= 0 && caller <= kMaxChair ? app->GetRoster().GetChairUserName(caller) : "系统";
    AppendLine(Line(" 叫主：<c=255>%s\r\n", callerName.c_str()));
    if (banker < 0 || banker > kMaxChair) return;
    AppendLine(Line(" 坐庄：<c=255>%s\r\n", app->GetRoster().GetChairUserName(banker).c_str()));
}

void CChatView::AddWatchPermissionLine(const BYTE* body, size_t length) {
    CBodyReader r(body, length);
    CGameApp* app = GetGameApp();
    if (!app) return;
    std::string player = app->GetRoster().GetUserName(r.Int(0)), looker = app->GetRoster().GetUserName(r.Int(16));
    // A non-zero value at offset 20 prints "allowed", zero prints "forbidden".
    AppendLine(Line(" <c=%d>%s%s%s看牌 \r\n", kLookerColour, player.c_str(), r.Int(20) ? "允许" : "禁止",
                    looker.c_str()));
}

// ---- Links

BOOL CChatView::IsOwnScreenshotPath(const char* text, std::string* path) {
    if (!text || strlen(text) <= 8 || strncasecmp(text, "file:///", 8) != 0) return FALSE;
    CGameApp* app = GetGameApp();
    if (!app) return FALSE;
    std::string folder = RealPath(NativePath(static_cast<LPCSTR>(app->GetTempDir())));
    // "file:///" and then the path, which may start with its own separator.
    std::string named = RealPath(NativePath((std::string("/") + (text + 8)).c_str()));
    // Two failed lookups would otherwise compare equal below and count as inside.
    if (folder.empty() || named.empty()) return FALSE;
    // The separator after the folder name matters: with the folder /tmp/shots, /tmp/shots/a.bmp is
    // inside, while /tmp/shots2/a.bmp shares the prefix but has '2' in that place.
    bool inside = named == folder || (named.size() > folder.size() && named.compare(0, folder.size(), folder) == 0 &&
                                      named[folder.size()] == '/');
    if (!inside) return FALSE;
    if (path) *path = named;
    return TRUE;
}

LRESULT CChatView::OnGameChatLink(WPARAM wParam, LPARAM) {
    ReleaseCapture();
    const char* text = reinterpret_cast<const char*>(wParam);
    if (!text) return 0;
    if (strlen(text) > 8 && strncasecmp(text, "file:///", 8) == 0) {
        std::string path;
        if (IsOwnScreenshotPath(text, &path)) {
            CWaitCursor wait;
            if (OpenPathOnDesktop(path.c_str())) return 0;
        } else {
            Trace("a file link outside the screenshot folder was not opened");
        }
    }
    int sign = 0;
    std::string target = static_cast<LPCSTR>(m_display.GetLinkTarget(text, &sign));
    // A text without a target in the link map serves as its own target, as with an address typed
    // in plain text.
    if (target.empty()) target = text;
    OpenLinkTarget(target, FALSE);
    return 0;
}
