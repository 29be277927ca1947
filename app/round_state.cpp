#include "app/round_state.h"

#include <cstdint>

#include <cstdio>
#include <cstring>

#include "app/card_picture.h"
#include "app/draw.h"
#include "app/game_table_view.h"
#include "app/mavo_app.h"
#include "app/resource_bitmap.h"
#include "rules/game_helpers.h"
#include "rules/mavo_rules.h"

namespace {

constexpr COLORREF kMagenta = RGB(255, 0, 255);
constexpr int kNoSuit = 4;

// 8-byte GBK entries: a blank, then the full-width faces "2" to "A".
const char kLevelNames[14][8] = {" ",  "２", "３", "４", "５", "６", "７",
                                 "８", "９", "１０", "Ｊ", "Ｑ", "Ｋ", "Ａ"};

// Draws a 13x20 glyph of a digit strip.
void DrawGlyph(HDC dest, HDC source, int glyph, int x, int y) {
    DrawTransparent(dest, x, y, 13, 20, source, 13 * glyph, 0, kMagenta);
}

}  // namespace

CRoundState::CRoundState() {
    memset(&m_snapshot, 0, sizeof m_snapshot);
    m_snapshot.bestCallerChair = -1;
}

CRoundState::~CRoundState() {
    FreeBitmaps();
}

void CRoundState::FreeBitmaps() {
    for (HBITMAP* bitmap : {&m_panel, &m_goldDigits, &m_greenDigits, &m_levelBar}) {
        if (*bitmap) DeleteObject(*bitmap);
        *bitmap = nullptr;
    }
}

void CRoundState::LoadBitmaps() {
    FreeBitmaps();
    m_panel = LoadResourceBitmap(IDB_INFO_PANEL);
    m_goldDigits = LoadResourceBitmap(IDB_DIGITS_GOLD);
    m_greenDigits = LoadResourceBitmap(IDB_DIGITS_GREEN);
    m_levelBar = LoadResourceBitmap(IDB_LEVEL_BAR);
}

void CRoundState::OnTableReady() {
    if (m_snapshot.trumpLevel == 0) m_snapshot.trumpLevel = 1;
    // Joining during the burial with no call recorded: one card shown, and only a real card code
    // stays as the call card (a chair number would read as a standing call).
    if (IsBurying() && m_snapshot.callCount == 0) {
        m_snapshot.callCount = 1;
        if (!IsCardCode(m_snapshot.callCard)) m_snapshot.callCard = -1;
    }
    if (!m_panel) LoadBitmaps();
}

void CRoundState::LoadHandStart(const HAND_START& record) {
    TABLE_SNAPSHOT& s = m_snapshot;
    s.bestCallerChair = -1;
    s.callCard = -1;
    s.callCount = 0;
    s.boutNumber = record.boutNumber;
    s.leastRank = record.leastRank;
    s.stake = record.stake;
    s.baseScore = record.baseScore;
    s.bankerChair = record.bankerChair;
    s.currentChair = record.currentChair;
    s.firstDealChair = record.firstDealChair;
    s.dealBanker = record.dealBanker;
    s.trumpSuit = record.trumpSuit;
    s.trumpLevel = record.trumpLevel;
    s.otherPlaySeconds = record.otherPlaySeconds;
    s.firstPlaySeconds = record.firstPlaySeconds;
    s.recordParamC = record.recordParamC;
    s.recallTurnSeconds = record.recallTurnSeconds;
    s.buryLimitSeconds = record.buryLimitSeconds;
    s.recordParamA = record.recordParamA;
    s.autoPlayClockSeconds = record.autoPlayClockSeconds;
    s.forceQuitDisabled = record.forceQuitDisabled;
    static_assert(sizeof s.hand == sizeof record.hand);
    memcpy(s.hand, record.hand, sizeof s.hand);
    static_assert(sizeof s.callState == sizeof record.callState);
    memcpy(&s.callState, &record.callState, sizeof s.callState);
    s.callCount = 0;
    m_autoPlays = 0;
}

void CRoundState::ResetCall() {
    m_snapshot.callCard = -1;
    m_snapshot.callCount = 0;
    m_snapshot.buryingChair = -1;
    m_snapshot.bestCallerChair = -1;
    m_ownCalls.clear();
}

BOOL CRoundState::IsIdle() const {
    return m_snapshot.statusWord == 0 ? TRUE : FALSE;
}

BOOL CRoundState::IsCalling() const {
    int w = m_snapshot.statusWord;
    return (w & TS_CALLING) && !(w & TS_BURYING) ? TRUE : FALSE;
}

BOOL CRoundState::IsBurying() const {
    int w = m_snapshot.statusWord;
    return (w & TS_BURYING) && !(w & TS_TRICKS) ? TRUE : FALSE;
}

BOOL CRoundState::IsCounterCalling() const {
    return (m_snapshot.statusWord & TS_COUNTER_CALL) ? TRUE : FALSE;
}

BOOL CRoundState::IsPlayingTricks() const {
    return (m_snapshot.statusWord & TS_TRICKS) ? TRUE : FALSE;
}

int CRoundState::AddStatus(int bits) {
    m_snapshot.statusWord |= bits;
    return m_snapshot.statusWord;
}

BOOL CRoundState::IsBanker(int chair) const {
    if (m_snapshot.boutNumber == 0) return FALSE;
    if (m_snapshot.boutNumber == 1 && m_snapshot.statusWord == 0) return FALSE;
    return chair == m_snapshot.bankerChair ? TRUE : FALSE;
}

int CRoundState::GetQuitAskCount(int chair) const {
    if (chair < 0 || chair >= 4) return -1;
    return m_snapshot.quitAskCounts[chair];
}

BOOL CRoundState::AddQuitAsk(int chair) {
    if (chair < 0 || chair >= 4) return FALSE;
    // The server's snapshot sets these; a hostile maximum stays where it is.
    if (m_snapshot.quitAskCounts[chair] < INT32_MAX) ++m_snapshot.quitAskCounts[chair];
    return TRUE;
}

int CRoundState::GetChairLevel(int chair) const {
    if (chair < 0 || chair >= 8) return 0;
    return m_snapshot.callState.chairLevels[chair];
}

void CRoundState::SetBankerLevel(int chair, int level) {
    m_snapshot.trumpLevel = level;
    m_snapshot.callCount = 0;
    m_snapshot.bankerChair = chair;
    if (chair >= 0 && chair < 8) m_snapshot.callState.chairLevels[chair] = level;
}

const char* CRoundState::LevelName(int index) {
    if (index < 0 || index > 13) return "";
    return kLevelNames[index];
}

int CRoundState::GetTrumpOrder() const {
    int suit = m_snapshot.trumpSuit == kNoSuit ? 3 : m_snapshot.trumpSuit;
    int level = m_snapshot.trumpLevel;
    // The level card: MakeCard of the suit and the level's face.
    if (suit < 0 || suit > 3 || level < 1 || level > 13) return -1;
    return suit * 26 + level - 1;
}

int CRoundState::FilterByClass(const int* cards, int* out, int suit) const {
    ClearCardList(out, HAND_LIST_SIZE);
    CMavoRules rules = MakeStandardMavoRules();
    int n = 0;
    for (int i = 0; i < HAND_LIST_SIZE; ++i) {
        int card = cards[i];
        if (card == -1) continue;
        if (rules.GetPlaySuit(card, m_snapshot.trumpSuit, m_snapshot.trumpLevel) == suit) out[n++] = card;
    }
    return n;
}

int CRoundState::PickTrumpCards(const int* cards, int* out) const {
    ClearCardList(out, HAND_LIST_SIZE);
    CMavoRules rules = MakeStandardMavoRules();
    int trumpSuit = m_snapshot.trumpSuit, level = m_snapshot.trumpLevel;
    int n = 0;
    while (n < 3) {
        int pick = -1;
        for (int i = 0; i < HAND_LIST_SIZE && pick < 0; ++i) {
            int card = cards[i];
            if (!IsCardCode(card) || ContainsCard(out, n, card)) continue;
            int suit = CardSuit(card), face = CardFace(card);
            if (suit == trumpSuit || rules.IsFixedTrump(suit, face, 0, trumpSuit, level)) pick = card;
        }
        if (pick < 0) break;
        out[n++] = pick;
    }
    return n;
}

void CRoundState::CountAutoPlay() {
    CGameApp* app = GetGameApp();
    if (!app || app->IsOnlooker()) return;
    int limit = GetAutoPlayLimit();
    if (limit == 0) return;
    ++m_autoPlays;
    if (m_autoPlays == limit - 1) {
        char text[256];
        snprintf(text, sizeof text,
                 "警告！您已经有%d次自动出牌/放弃，再次出现这种情况，系统将接管牌局！！！", m_autoPlays);
        int seconds = 10;
        if (auto* mavo = dynamic_cast<CMavoApp*>(app)) mavo->CountdownOkCancel(text, &seconds, 0);
        return;
    }
    if (m_autoPlays >= limit) {
        CGameTableView* view = GetTableView();
        if (!view) return;
        view->OnAutoPlayOn();
        if (view->GetSafeHwnd()) view->Invalidate(FALSE);
        view->RefreshPane();
    }
}

CRect CRoundState::GetLevelBoxRect() const {
    int width = TableWidth();
    return CRect(width - 45, 0, width, 20);
}

void CRoundState::DrawCallCard(HDC dest, HDC source, int card, int x) {
    int index = CardPictureIndex(card);
    if (index < 0) return;
    char path[64];
    snprintf(path, sizeof path, "skins\\skin1\\card\\%d.bmp", index + 1);
    CGameApp* app = GetGameApp();
    CString full = app ? app->GetExeDir() : CString();
    full += path;
    HBITMAP picture = LoadFileBitmap(full.GetString());
    if (!picture) return;
    HGDIOBJ old = SelectObject(source, picture);
    DrawTransparent(dest, x, 50, 19, 29, source, 0, 0, kMagenta);
    SelectObject(source, old);
    DeleteObject(picture);
}

void CRoundState::DrawInfoPanel(CDC* dc) {
    if (!dc || !dc->GetSafeHdc() || !m_panel) return;
    HDC dest = dc->GetSafeHdc();
    HDC source = CreateCompatibleDC(dest);
    if (!source) return;
    HGDIOBJ old = SelectObject(source, m_panel);
    DrawTransparent(dest, 0, 0, 132, 88, source, 0, 0, kMagenta);

    // The base score: its digits while a value remains or a hand has been played.
    if (m_goldDigits) {
        SelectObject(source, m_goldDigits);
        char digits[16];
        snprintf(digits, sizeof digits, "%d", m_snapshot.baseScore < 0 ? 0 : m_snapshot.baseScore);
        if (m_snapshot.baseScore != 0 || m_snapshot.boutNumber != 0)
            for (int i = 0; digits[i]; ++i) DrawGlyph(dest, source, digits[i] - '0', 80 + 13 * i, 17);
    }

    if (m_levelBar) {
        SelectObject(source, m_levelBar);
        DrawTransparent(dest, 2, 88, 126, 29, source, 0, 0, kMagenta);
    }
    // Both sides' levels; a banker outside 0..3 draws both as "2".
    int banker = m_snapshot.bankerChair;
    bool known = banker >= 0 && banker <= 3;
    int sides[2] = {known ? GetChairLevel(banker) : 1, known ? GetChairLevel((banker + 1) % 4) : 1};
    HBITMAP strips[2] = {m_greenDigits, m_goldDigits};
    const int xs[2] = {40, 100};
    for (int side = 0; side < 2; ++side) {
        int level = sides[side] <= 0 ? 1 : sides[side];
        if (!strips[side] || level > 13) continue;
        SelectObject(source, strips[side]);
        if (level <= 8) {
            DrawGlyph(dest, source, level + 1, xs[side], 93);
        } else if (level == 9) {
            DrawGlyph(dest, source, 1, xs[side], 93);
            DrawGlyph(dest, source, 0, xs[side] + 13, 93);
        } else {
            DrawGlyph(dest, source, level, xs[side], 93);
        }
    }

    int count = m_snapshot.callCount, card = m_snapshot.callCard, extra = m_snapshot.callSecondCard;
    bool onlyTriple = card == 55 && extra != -1 && extra == m_snapshot.trumpLevel;
    if (IsCardCode(card)) {
        if (!onlyTriple && (count == 1 || count == 2)) {
            for (int i = 0; i < count; ++i) DrawCallCard(dest, source, card, 50 + 19 * i);
        } else if (count == 3 && extra != -1) {
            DrawCallCard(dest, source, card, 50);
            DrawCallCard(dest, source, card, 69);
            if (IsCardCode(extra)) DrawCallCard(dest, source, extra, 88);
        }
    }
    SelectObject(source, old);
    DeleteDC(source);
}

void CRoundState::RedrawInfoPanel() {
    CGameTableView* view = GetTableView();
    if (!view || !view->GetSafeHwnd()) return;
    // Through the view's own paint, which draws the background and the panel in both rectangles.
    CRect panel = GetInfoPanelRect();
    CRect level = GetLevelBoxRect();
    view->InvalidateRect(&panel, TRUE);
    view->InvalidateRect(&level, TRUE);
    view->UpdateWindow();
}
