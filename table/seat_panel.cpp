/*
 * Keeps what the table shows about its four players, and draws it: name panels, points, won and
 * lost marks, the clock, and the ready, offline, banker and waiting pictures. Seats are stored by
 * view position (0 left, 1 top, 2 right, 3 the own seat below), while most setters take a chair
 * and convert it; mark counts alone are stored by chair. NewRound and SyncFromState bring in the
 * round state, the latter rebuilding the display from a snapshot. The Draw methods then read these
 * fields and compute places from the current table size. Redraw methods draw nothing themselves
 * but invalidate the view and update it at once.
 */
#include "table/seat_panel.h"

#include <cstdio>
#include <cstring>

#include "app/draw.h"
#include "app/game_table_view.h"
#include "app/mavo_app.h"
#include "app/resource_bitmap.h"
#include "app/round_state.h"
#include "app/sounds.h"
#include "platform/base/gbk.h"
#include "platform/skin/skin.h"
#include "table/skin_files.h"

namespace {

// The short side of a seat panel; the long side is 280 pixels.
constexpr int P = CSeatLayout::PanelHeight();
constexpr COLORREF kYellow = 0x00FFFF;
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kMagenta = RGB(255, 0, 255);
constexpr COLORREF kKeyGreen = RGB(0, 255, 0);

// The tips in the order they win: 277, 284, 283, 282.
constexpr int kTipOrder[4] = {IDT_TIP_BURY, IDT_TIP_WAIT_BANKER, IDT_TIP_BURY_BANKER, IDT_TIP_WAIT_OTHER};
// Parallel to kTipOrder: one index serves the id, the file, m_tipPictures and m_tipStates, so both
// arrays must be reordered together.
const char* const kTipFiles[4] = {"wait.png", "koudiwait.png", "wait2.png", "koudiwait2.png"};

SIZE BitmapSize(HBITMAP bitmap) {
    BITMAP info{};
    if (!bitmap || !GetObject(bitmap, sizeof info, &info)) return SIZE{0, 0};
    return SIZE{info.bmWidth, info.bmHeight};
}

// The whole bitmap at (x, y), leaving `key` out.
void DrawKeyed(HDC dest, HBITMAP bitmap, int x, int y, COLORREF key, int sourceX = 0, int width = -1,
               int height = -1) {
    // A negative width or height means the bitmap's own size. sourceX selects one frame of a
    // strip, as the clock digits do.
    if (!dest || !bitmap) return;
    SIZE size = BitmapSize(bitmap);
    HDC source = CreateCompatibleDC(dest);
    HGDIOBJ old = SelectObject(source, bitmap);
    DrawTransparent(dest, x, y, width < 0 ? size.cx : width, height < 0 ? size.cy : height, source, sourceX, 0, key);
    // A bitmap can be selected into only one DC at a time and not deleted while selected, so it is
    // released before the DC goes.
    SelectObject(source, old);
    DeleteDC(source);
}

}  // namespace

CSeatPanel::CSeatPanel() {
    // An empty rectangle keeps DrawWaitTip from drawing until a call has given the tip a place.
    m_tipRect.SetRectEmpty();
    CreateFonts();
    LoadPictures();
}

CSeatPanel::~CSeatPanel() {
    for (int i = 0; i < 4; ++i) {
        if (m_nameFonts[i]) DeleteObject(m_nameFonts[i]);
        if (m_pointsFonts[i]) DeleteObject(m_pointsFonts[i]);
    }
    for (HBITMAP b : m_marks)
        if (b) DeleteObject(b);
    if (m_clockDigits) DeleteObject(m_clockDigits);
    if (m_callPlate) DeleteObject(m_callPlate);
    // Skin bitmaps belong to the skin and are deleted only where LoadPictures loaded a file
    // instead. The order here must match its slots array, which shares the m_ownSkinBitmaps index.
    HBITMAP skin[3] = {m_autoPlayBitmap, m_offline, m_banker};
    for (int i = 0; i < 3; ++i)
        if (skin[i] && m_ownSkinBitmaps[i]) DeleteObject(skin[i]);
}

CRoundState* CSeatPanel::State() {
    // Gives null when there is no application or it is of another class; callers test for that.
    auto* app = dynamic_cast<CMavoApp*>(GetGameApp());
    return app ? &app->GetRoundState() : nullptr;
}

void CSeatPanel::CreateFonts() {
    LOGFONT base{};
    GetObject(GetStockObject(DEFAULT_GUI_FONT), sizeof base, &base);
    // Tenths of a degree, counterclockwise, by view position: 2700 makes the left seat's text run
    // downwards, 900 makes the right seat's run upwards.
    const int turns[4] = {2700, 0, 900, 0};
    for (int pos = 0; pos < 4; ++pos) {
        LOGFONT name = base;
        // A negative height asks for the character height without the font's internal leading.
        name.lfHeight = -16;
        name.lfWeight = FW_NORMAL;
        name.lfEscapement = name.lfOrientation = turns[pos];
        m_nameFonts[pos] = CreateFontIndirect(&name);
        LOGFONT points = base;
        points.lfHeight = -20;
        points.lfWeight = FW_BOLD;
        points.lfEscapement = points.lfOrientation = turns[pos];
        m_pointsFonts[pos] = CreateFontIndirect(&points);
    }
}

void CSeatPanel::LoadPictures() {
    m_clockDigits = LoadResourceBitmap(IDB_CLOCK_DIGITS);
    m_marks[kMarkHeartWon] = LoadResourceBitmap(IDB_MARK_RED_HEART);
    m_marks[kMarkHeartLost] = LoadResourceBitmap(IDB_MARK_BLACK_HEART);
    m_marks[kMarkDiamondWon] = LoadResourceBitmap(IDB_MARK_RED_DIAMOND);
    m_marks[kMarkDiamondLost] = LoadResourceBitmap(IDB_MARK_BLACK_DIAMOND);
    const char* names[3] = {"tuoguanzhong", "offline", "zhuang"};
    HBITMAP* slots[3] = {&m_autoPlayBitmap, &m_offline, &m_banker};
    std::string folder = SkinFolder();
    for (int i = 0; i < 3; ++i) {
        *slots[i] = skinppGetBitmapRes(names[i]);
        // Unskinned, the default skin's file of the same name.
        if (!*slots[i]) {
            *slots[i] = LoadFileBitmap((folder + names[i] + ".png").c_str());
            // Marks the bitmap as this object's own, for the destructor; a failed load stays null
            // and unmarked.
            m_ownSkinBitmaps[i] = *slots[i] != nullptr;
        }
    }
    m_callPlate = LoadFileBitmap((ProgramSkinFolder() + "callPlane.bmp").c_str());
    m_readyPicture.Load((folder + "ready.png").c_str(), CXIMAGE_FORMAT_PNG);
    m_autoPlayPicture.Load((folder + "tuoguanzhong.png").c_str(), CXIMAGE_FORMAT_PNG);
    for (int i = 0; i < 4; ++i) m_tipPictures[i].Load((folder + kTipFiles[i]).c_str(), CXIMAGE_FORMAT_PNG);
}

// ---- Seats

void CSeatPanel::LoadSeats() {
    CGameApp* app = GetGameApp();
    if (!app) return;
    for (int chair = 0; chair < 4; ++chair) {
        int pos = ChairToViewPos(chair);
        // A chair without a place on the table is skipped.
        if (pos < 0) continue;
        SEAT_RECORD& seat = m_seats[pos];
        const USER_RECORD* record = app->GetRoster().GetChairRecord(chair);
        seat.chair = chair;
        // An empty chair clears id, value and name, so an earlier player does not linger; points,
        // marks and the started flag are left alone.
        seat.userId = record ? record->userId : 0;
        seat.value = record ? record->entryValue20 : 0;
        // One zeroed byte more than the record's field, so a name that fills the field is still
        // terminated.
        char name[sizeof record->userName + 1] = {};
        if (record) memcpy(name, record->userName, sizeof record->userName);
        // At most 31 bytes and a terminator, never half a character.
        GbkCopyTruncated(seat.name, sizeof seat.name, name);
    }
}

const char* CSeatPanel::GetSeatName(int pos) const {
    return pos >= 0 && pos < 4 ? m_seats[pos].name : "";
}

void CSeatPanel::SetSeatName(int pos, const char* name) {
    if (pos < 0 || pos > 3) return;
    // A null name empties the seat, which CountSeated then no longer counts.
    GbkCopyTruncated(m_seats[pos].name, sizeof m_seats[pos].name, name ? name : "");
}

int CSeatPanel::CountSeated() const {
    int n = 0;
    // A seat counts as taken when its name is not empty; the comparison adds 0 or 1.
    for (const SEAT_RECORD& seat : m_seats) n += seat.name[0] != 0;
    return n;
}

void CSeatPanel::SetPoints(int chair, int points) {
    int pos = ChairToViewPos(chair);
    if (pos >= 0) m_seats[pos].points = points;
}

void CSeatPanel::SetTeamMark(int chair, int on) {
    int pos = ChairToViewPos(chair);
    if (pos >= 0) m_seats[pos].teamMark = on;
}

void CSeatPanel::SetAllStarted(int on) {
    for (SEAT_RECORD& seat : m_seats) seat.started = on;
}

void CSeatPanel::SetSeatStarted(int chair) {
    int pos = ChairToViewPos(chair);
    if (pos < 0) return;
    // started only turns the name yellow; m_ready also brings up the ready picture once four names
    // are present.
    m_seats[pos].started = 1;
    m_ready[pos] = 1;
    PlaySoundRes(IDSND_CLICK);
    RedrawStatus(pos);
    RedrawPanel(pos);
}

void CSeatPanel::ResetSeatMarks() {
    for (SEAT_RECORD& seat : m_seats) {
        seat.teamMark = 0;
        seat.points = 0;
    }
    // Also clears the call in the round state, so this is more than a reset of the display.
    if (CRoundState* state = State()) state->ResetCall();
}

void CSeatPanel::SetHandCount(int pos, int count) {
    if (pos >= 0 && pos < 4) m_handCounts[pos] = count;
}

int CSeatPanel::GetHandCount(int pos) const {
    return pos >= 0 && pos < 4 ? m_handCounts[pos] : 0;
}

void CSeatPanel::SetMarkCount(int chair, int kind, int count) {
    // Kinds run from 1 to 4 and entry 0 stays unused; a negative count is stored as 0.
    if (chair >= 0 && chair < 4 && kind >= 1 && kind <= 4) m_counts[chair][kind] = count < 0 ? 0 : count;
}

int CSeatPanel::GetMarkCount(int chair, int kind) const {
    return chair >= 0 && chair < 4 && kind >= 1 && kind <= 4 ? m_counts[chair][kind] : 0;
}

int CSeatPanel::CountMarks(int chair) const {
    int n = 0;
    for (int kind = 1; kind <= 4; ++kind) n += GetMarkCount(chair, kind);
    return n;
}

BOOL CSeatPanel::IsChairOffline(int chair) const {
    CRoundState* state = State();
    return state && chair >= 0 && chair < 4 && state->Snapshot().chairWaitFlags[chair] != 0 ? TRUE : FALSE;
}

// ---- Clock

void CSeatPanel::ResetClock() {
    // The place must be remembered before the reset wipes it, or the old digits would stay on the
    // table. At -1, GetClockRect gives an empty rectangle and DrawClock draws nothing.
    const int old = m_clock.viewPos;
    m_clock = SEAT_CLOCK{};
    m_clock.viewPos = -1;
    if (old >= 0 && old <= 3) InvalidateClock(old);
}

// Changes place and time only; running, sound and trickComplete keep their values, and the new
// place is not invalidated here.
void CSeatPanel::SetClock(int pos, int seconds) {
    const int old = m_clock.viewPos;
    m_clock.shown = 1;
    m_clock.viewPos = pos;
    m_clock.seconds = seconds;
    // The clock leaves its old place: the table shows there again.
    if (old >= 0 && old <= 3 && old != pos) InvalidateClock(old);
}

void CSeatPanel::StartTurnClock(int pos) {
    CRoundState* state = State();
    SetClock(pos, state ? state->GetPlayTime() : 0);
}

void CSeatPanel::StartCallClock() {
    CRoundState* state = State();
    int banker = state ? state->GetBanker() : -1;
    SetClock(ChairToViewPos(banker), 10);
    m_clock.running = 1;
    m_clock.sound = 1;
    m_clock.trickComplete = 1;
    // Partners sit opposite, so banker 3 also marks chair (3 + 2) % 4 = 1. An unknown banker marks
    // nobody.
    if (banker >= 0 && banker < 4) {
        SetTeamMark(banker, 1);
        SetTeamMark((banker + 2) % 4, 1);
    }
}

void CSeatPanel::StartBankerClock() {
    StartCallClock();
    CRoundState* state = State();
    // Replaces the 10 seconds StartCallClock has just set, so it has to come second.
    m_clock.seconds = state ? state->GetBuryTime() : 0;
    RedrawClock();
}

// Leaves the position alone: the clock restarts at 5 seconds wherever it stands.
void CSeatPanel::StartShortClock() {
    m_clock.seconds = 5;
    m_clock.shown = 1;
    m_clock.running = 1;
    m_clock.sound = 1;
    m_clock.trickComplete = 1;
}

// Places the clock just outside the panel: below the left one, right of the top one, above the
// right one, and up and left of the own one. The two digits need 27x23 pixels, which fit each
// rectangle.
CRect CSeatPanel::GetClockRect(int pos) const {
    CRect panel = GetPanelRect(pos);
    switch (pos) {
        case 0: return CRect(panel.left + 1, panel.bottom, panel.left + 1 + 31, panel.bottom + 24);
        case 1: return CRect(panel.right, panel.top + 1, panel.right + 30, panel.top + 25);
        case 2: return CRect(panel.right - 30, panel.top - 24, panel.right, panel.top);
        case 3: return CRect(panel.left - 60, panel.top - 149, panel.left - 30, panel.top - 125);
        default: return CRect(0, 0, 0, 0);
    }
}

void CSeatPanel::Repaint(const CRect& rect) {
    CGameTableView* view = GetTableView();
    if (!view || !view->GetSafeHwnd() || rect.IsRectEmpty()) return;
    view->InvalidateRect(&rect, FALSE);
    // Forces the paint now; InvalidateClock omits this step and leaves the area to the next paint.
    view->UpdateWindow();
}

void CSeatPanel::InvalidateClock(int pos) {
    CGameTableView* view = GetTableView();
    CRect rect = GetClockRect(pos);
    if (view && view->GetSafeHwnd()) view->InvalidateRect(&rect, FALSE);
}

void CSeatPanel::RedrawClock() {
    Repaint(GetClockRect(m_clock.viewPos));
}

// ---- Rounds

void CSeatPanel::NewRound() {
    // Comes first because it clears the team marks that the lines below may set again.
    ResetSeatMarks();
    SetAllStarted(1);
    ResetClock();
    CRoundState* state = State();
    // From the second round on the banker is known at the start; in the first, the marks wait for
    // the call.
    if (state && state->GetRound() > 1) {
        int banker = state->GetBanker();
        if (banker >= 0 && banker < 4) {
            SetTeamMark(banker, 1);
            SetTeamMark((banker + 2) % 4, 1);
        }
    }
}

void CSeatPanel::SyncFromState() {
    CRoundState* state = State();
    if (!state) return;
    // Ready pictures do not survive a sync, whatever the state.
    for (int& r : m_ready) r = 0;
    const TABLE_SNAPSHOT& s = state->Snapshot();
    if (!state->IsIdle()) {
        SetAllStarted(1);
        // Stays 0 in phases without a time limit listed here, such as calling, where the clock is
        // also not left running.
        int seconds = 0;
        if (state->IsPlayingTricks())
            seconds = state->GetPlayTime();
        else if (state->IsCounterCalling())
            seconds = state->GetCounterCallTime();
        else if (state->IsBurying())
            seconds = state->GetBuryTime();
        SetClock(ChairToViewPos(state->GetCurrentChair()), seconds);
        m_clock.running = state->IsCalling() ? 0 : 1;
        m_clock.sound = 1;
        m_clock.trickComplete = state->IsTrickLead();
    }
    for (int chair = 0; chair < 4; ++chair) {
        SetPoints(chair, s.trickPoints[chair]);
        // All marks are cleared before the banker's side is set, so a former banker does not keep
        // the colour.
        SetTeamMark(chair, 0);
    }
    int banker = state->GetBanker();
    // In round 1 the banker counts only once the table is neither idle nor calling; later rounds
    // show him throughout.
    if (banker >= 0 && banker < 4 && (state->GetRound() > 1 || (!state->IsIdle() && !state->IsCalling()))) {
        SetTeamMark(banker, 1);
        SetTeamMark((banker + 2) % 4, 1);
    }
    for (int chair = 0; chair < 4; ++chair) {
        // The second index of fivesWon and fivesLost selects the suit: 0 goes to the heart marks,
        // 1 to the diamond ones.
        SetMarkCount(chair, kMarkHeartWon, s.fivesWon[chair][0]);
        SetMarkCount(chair, kMarkHeartLost, s.fivesLost[chair][0]);
        SetMarkCount(chair, kMarkDiamondWon, s.fivesWon[chair][1]);
        SetMarkCount(chair, kMarkDiamondLost, s.fivesLost[chair][1]);
    }
}

// ---- Rectangles

CRect CSeatPanel::GetPanelRect(int pos) const {
    int w = TableWidth(), h = TableHeight();
    switch (pos) {
        case 0: return CRect(2, h / 2 - 160, P + 2, h / 2 + 120);
        case 1: return CRect(w / 2 - 140, 0, w / 2 + 140, P);
        case 2: return CRect(w - P, h / 2 - 160, w, h / 2 + 120);
        case 3: return CRect(w / 2 - 140, h - P - 3, w / 2 + 140, h - 3);
        default: return CRect(0, 0, 0, 0);
    }
}

CRect CSeatPanel::GetStatusRect(int pos) const {
    int w = TableWidth(), h = TableHeight();
    // Centres the 38-pixel picture on the side panels' middle: at height 600, 261..299 around 280.
    int midY = h / 2 - 20 - 19;
    switch (pos) {
        case 0: return CRect(115, midY, 191, midY + 38);
        case 1: return CRect(w / 2 - 38, 115, w / 2 + 38, 153);
        case 2: return CRect(w - 199, midY, w - 123, midY + 38);
        case 3: return CRect(w / 2 - 38, h - 184, w / 2 + 38, h - 146);
        default: return CRect(0, 0, 0, 0);
    }
}

CRect CSeatPanel::GetAutoPlayRect() const {
    int w = TableWidth(), h = TableHeight();
    return CRect((w - 150) / 2, h / 2 + 33, (w - 150) / 2 + 150, h / 2 + 33 + 34);
}

// Marks run along the panel's long side, 16 pixels apart: on the top panel, place 2 is at
// panel.left + 39.
POINT CSeatPanel::MarkPlace(int pos, int i) const {
    CRect panel = GetPanelRect(pos);
    switch (pos) {
        case 0: return POINT{7, panel.top + 7 + 16 * i};
        case 1: return POINT{panel.left + 7 + 16 * i, 5};
        case 2: return POINT{panel.right - P + 5, panel.top + 7 + 16 * i};
        default: return POINT{panel.left + 5 + 16 * i, panel.top + 5};
    }
}

// ---- Drawing

COLORREF CSeatPanel::PanelColor(int pos) const {
    CRoundState* state = State();
    auto* app = dynamic_cast<CMavoApp*>(GetGameApp());
    bool banker = false;
    if (state && m_seats[pos].teamMark) {
        int round = state->GetRound();
        // && binds tighter than ||. A marked seat has the banker colour after round 1, or in round
        // 1 when play is under way and the banker is known, or whenever matchWord is set.
        banker = round > 1 || (round == 1 && !state->IsIdle() && m_bankerKnown) || state->Snapshot().matchWord != 0;
    }
    if (banker && app) return static_cast<COLORREF>(app->GetGameSettings().BankerColor);
    return TableColor();
}

// Draws one seat from the frame outwards: panel, texts, then the pictures on top. It also stores
// the text and its positions in the seat record. The DC's font, colour, pen, brush and background
// mode are put back.
void CSeatPanel::DrawPanel(CDC* dc, int pos) {
    if (!dc || !dc->GetSafeHdc() || pos < 0 || pos > 3) return;
    HDC hdc = dc->GetSafeHdc();
    SEAT_RECORD& seat = m_seats[pos];
    CRect panel = GetPanelRect(pos);
    int w = TableWidth(), h = TableHeight();

    HBRUSH brush = CreateSolidBrush(PanelColor(pos));
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    HGDIOBJ oldBrush = SelectObject(hdc, brush), oldPen = SelectObject(hdc, pen);
    RoundRect(hdc, panel.left, panel.top, panel.right, panel.bottom, 2, 2);
    RoundRect(hdc, panel.left + 2, panel.top + 2, panel.right - 2, panel.bottom - 2, 2, 2);
    // The old objects return to the DC first, since a brush or pen still selected cannot be
    // deleted.
    SelectObject(hdc, oldBrush);
    SelectObject(hdc, oldPen);
    DeleteObject(brush);
    DeleteObject(pen);

    int count = GetHandCount(pos);
    if (count != 0)
        snprintf(seat.panelText, sizeof seat.panelText, "%s(%d)", seat.name, count);
    else
        snprintf(seat.panelText, sizeof seat.panelText, "%s", seat.name);
    char points[16];
    snprintf(points, sizeof points, "%d", seat.points);

    // Each mark shifts the name by 2 pixels along the panel, so 3 marks move it by 6; the cap is
    // the one DrawMarks applies.
    int m = CountMarks(ViewPosToChair(pos));
    if (m > kMaxSeatMarks) m = kMaxSeatMarks;
    // Extents are those of unturned text: on the side seats cx is the length down the panel and cy
    // the thickness across it.
    SIZE name = GetTextExtent(hdc, m_nameFonts[pos], seat.panelText);
    SIZE digits = GetTextExtent(hdc, m_pointsFonts[pos], points);
    switch (pos) {
        case 0:
            // Text running down has its origin at the top right. At height 600, a name 100 long
            // without marks starts at 300 - 20 - 50 = 230 and ends at 330.
            seat.namePos = POINT{(P + name.cy) / 2 + 2, h / 2 - 20 - name.cx / 2 + 2 * m};
            seat.pointsPos = POINT{(P + digits.cy) / 2 + 2, panel.bottom - digits.cx - 4};
            break;
        case 1:
            seat.namePos = POINT{(w - name.cx) / 2 + 2 * m, (P - name.cy) / 2};
            seat.pointsPos = POINT{panel.right - digits.cx - 4, (P - digits.cy) / 2};
            break;
        case 2:
            // Text running up starts at its lower end, hence plus half the length: the same name
            // starts at 330 and ends at 230.
            seat.namePos = POINT{w - (P + name.cy) / 2, h / 2 - 20 + name.cx / 2 + 2 * m};
            // The points start 4 pixels above the panel's end and run upwards; on the left the
            // length is subtracted so that they end there.
            seat.pointsPos = POINT{w - (P + digits.cy) / 2, panel.bottom - 4};
            break;
        default:
            seat.namePos = POINT{(w - name.cx) / 2 + 2 * m, h - 3 - (P + name.cy) / 2};
            seat.pointsPos = POINT{panel.right - digits.cx - 4, h - 3 - (P + digits.cy) / 2};
            break;
    }
    int oldMode = SetBkMode(hdc, TRANSPARENT);
    COLORREF oldColor = SetTextColor(hdc, seat.started || m_ready[pos] ? kYellow : kWhite);
    HGDIOBJ oldFont = SelectObject(hdc, m_nameFonts[pos]);
    TextOut(hdc, seat.namePos.x, seat.namePos.y, seat.panelText, static_cast<int>(strlen(seat.panelText)));
    if (seat.points != 0) {
        SetTextColor(hdc, kYellow);
        SelectObject(hdc, m_pointsFonts[pos]);
        TextOut(hdc, seat.pointsPos.x, seat.pointsPos.y, points, static_cast<int>(strlen(points)));
    }
    SelectObject(hdc, oldFont);
    SetTextColor(hdc, oldColor);
    SetBkMode(hdc, oldMode);

    if (pos == kViewPosOwn) DrawAutoPlay(dc);
    // The ready picture waits until four seats have names, even if this one is ready sooner.
    if (m_ready[pos] && CountSeated() == 4) DrawReadyMark(dc, pos);
    DrawOffline(dc, pos);
    DrawMarks(dc, pos);
}

void CSeatPanel::RedrawPanel(int pos) {
    CRect rect = GetPanelRect(pos);
    CRect status = GetStatusRect(pos);
    // The ready picture lies outside the panel, so its area is repainted along with it.
    rect.UnionRect(&rect, &status);
    Repaint(rect);
}

void CSeatPanel::DrawClock(CDC* dc) {
    if (!m_clock.shown || !dc || !dc->GetSafeHdc() || !m_clockDigits) return;
    CRect rect = GetClockRect(m_clock.viewPos);
    if (rect.IsRectEmpty()) return;
    // Two digits only: 105 shows as 05, and a negative time as 00.
    int seconds = m_clock.seconds < 0 ? 0 : m_clock.seconds % 100;
    // The strip holds one digit every 13 pixels: for 47 the frames start at 52 and 91. The second
    // digit is placed 14 further, leaving a one-pixel gap.
    DrawKeyed(dc->GetSafeHdc(), m_clockDigits, rect.left, rect.top, kKeyGreen, 13 * (seconds / 10), 13, 23);
    DrawKeyed(dc->GetSafeHdc(), m_clockDigits, rect.left + 14, rect.top, kKeyGreen, 13 * (seconds % 10), 13, 23);
}

void CSeatPanel::DrawReadyMark(CDC* dc, int pos) {
    if (!dc || !dc->GetSafeHdc() || !m_readyPicture.IsValid()) return;
    CRect rect = GetStatusRect(pos);
    m_readyPicture.Draw(dc->GetSafeHdc(), rect.left, rect.top);
}

void CSeatPanel::RedrawStatus(int pos) {
    Repaint(GetStatusRect(pos));
}

void CSeatPanel::DrawMark(CDC* dc, UINT bitmapId, int x, int y) {
    HBITMAP bitmap = nullptr;
    for (int kind = 1; kind <= 4; ++kind) {
        // Indexed by mark kind, so the order has to agree with the kMark constants LoadPictures
        // stores under and with the table in DrawMarks. An unknown id draws nothing.
        const UINT ids[5] = {0, IDB_MARK_RED_HEART, IDB_MARK_BLACK_HEART, IDB_MARK_RED_DIAMOND, IDB_MARK_BLACK_DIAMOND};
        if (ids[kind] == bitmapId) bitmap = m_marks[kind];
    }
    if (dc && bitmap) DrawKeyed(dc->GetSafeHdc(), bitmap, x, y, kWhite);
}

void CSeatPanel::DrawMarks(CDC* dc, int pos) {
    int chair = ViewPosToChair(pos);
    if (!dc || chair < 0) return;
    const UINT ids[5] = {0, IDB_MARK_RED_HEART, IDB_MARK_BLACK_HEART, IDB_MARK_RED_DIAMOND, IDB_MARK_BLACK_DIAMOND};
    int placed = 0;
    for (int kind = 1; kind <= 4; ++kind) {
        // placed runs on across the kinds, so there are no gaps: two of kind 1 and one of kind 3
        // take places 0, 1 and 2. At the cap, the higher kinds are the ones left out.
        for (int i = 0; i < GetMarkCount(chair, kind) && placed < kMaxSeatMarks; ++i) {
            POINT at = MarkPlace(pos, placed);
            m_seats[pos].markPos[placed++] = at;
            DrawMark(dc, ids[kind], at.x, at.y);
        }
    }
}

void CSeatPanel::DrawAutoPlay(CDC* dc) {
    CGameApp* app = GetGameApp();
    if (!dc || !dc->GetSafeHdc() || !app || app->IsOnlooker() || !m_ownAutoPlay) return;
    if (!m_autoPlayPicture.IsValid()) return;
    CRect rect = GetAutoPlayRect();
    m_autoPlayPicture.Draw(dc->GetSafeHdc(), rect.left, rect.top);
}

void CSeatPanel::DrawOffline(CDC* dc, int pos) {
    // The own seat never shows the offline picture; position 3 therefore needs no case below.
    if (!dc || !m_offline || pos == kViewPosOwn || !IsChairOffline(ViewPosToChair(pos))) return;
    SIZE size = BitmapSize(m_offline);
    CRect panel = GetPanelRect(pos);
    int w = TableWidth();
    POINT at = pos == 0 ? POINT{P + 2, panel.bottom - 40}
               : pos == 1 ? POINT{panel.right - 40, P + 2}
                          : POINT{w - size.cx - P - 2, panel.bottom - 40};
    DrawKeyed(dc->GetSafeHdc(), m_offline, at.x, at.y, kMagenta);
}

void CSeatPanel::DrawBankerMark(CDC* dc, int pos) {
    CRoundState* state = State();
    if (!dc || !dc->GetSafeHdc() || !m_banker || !state || !state->IsBanker(ViewPosToChair(pos))) return;
    CRect panel = GetPanelRect(pos);
    POINT at = pos == 0 ? POINT{panel.left + 1, panel.top - 25}
               : pos == 2 ? POINT{panel.left + 1, panel.bottom}
                          : POINT{panel.left - 25, panel.top + 1};
    HDC hdc = dc->GetSafeHdc();
    if (pos != 0 && pos != 2) {
        DrawKeyed(hdc, m_banker, at.x, at.y, kMagenta);
        return;
    }
    // The side seats' mark is turned about its own centre: 270 degrees on the left, 90 on the right.
    int oldMode = SetGraphicsMode(hdc, GM_ADVANCED);
    XFORM saved{};
    GetWorldTransform(hdc, &saved);
    // The centre of a 25x25 picture.
    float cx = at.x + 12.5f, cy = at.y + 12.5f;
    XFORM turn{};
    if (pos == 2) {
        // Keeps the centre fixed: x' = cx + cy - y gives cx at y = cy, and y' = x + cy - cx gives
        // cy at x = cx. A point right of the centre lands below it, a clockwise quarter turn; the
        // other branch sends it above.
        turn.eM11 = 0, turn.eM12 = 1, turn.eM21 = -1, turn.eM22 = 0, turn.eDx = cx + cy, turn.eDy = cy - cx;
    } else {
        turn.eM11 = 0, turn.eM12 = -1, turn.eM21 = 1, turn.eM22 = 0, turn.eDx = cx - cy, turn.eDy = cx + cy;
    }
    // Multiplying from the left applies the turn first and the DC's existing transform after it.
    ModifyWorldTransform(hdc, &turn, MWT_LEFTMULTIPLY);
    DrawKeyed(hdc, m_banker, at.x, at.y, kMagenta);
    // The transform is restored before the mode, because GDI refuses to leave advanced mode while
    // a transform other than identity is set.
    SetWorldTransform(hdc, &saved);
    SetGraphicsMode(hdc, oldMode);
}

void CSeatPanel::DrawCallPlate(int x, int y, int, int, int state, CDC* dc) {
    // State 0 means no change, so a repaint can pass 0 and get the last state. State 1 hides the
    // plate, as does having had no state yet.
    if (state != 0) m_plateState = state;
    if (m_plateState == 0 || m_plateState == 1 || !dc || !m_callPlate) return;
    DrawKeyed(dc->GetSafeHdc(), m_callPlate, x, y, kMagenta);
}

int CSeatPanel::TipIndex(int id) const {
    for (int i = 0; i < 4; ++i)
        if (kTipOrder[i] == id) return i;
    // Unknown ids share index 4, so m_tipStates needs a fifth element; drawing looks only at 0..3.
    return 4;
}

int CSeatPanel::GetTipState(int id) const {
    return m_tipStates[TipIndex(id)];
}

void CSeatPanel::DrawWaitTip(int id, int x, int y, int w, int h, int state, CDC* dc) {
    // A zero in any of the four keeps the earlier place. The rectangle only decides whether tips
    // are drawn; the picture's position comes from the table size.
    if (x && y && w && h) m_tipRect.SetRect(x, y, x + w, y + h);
    if (state != 0) m_tipStates[TipIndex(id)] = state;
    if (m_tipRect.IsRectEmpty() || !dc || !dc->GetSafeHdc()) return;
    for (int i = 0; i < 4; ++i) {
        // State 2 asks for display, and the first such tip in kTipOrder wins.
        if (m_tipStates[i] != 2) continue;
        if (m_tipPictures[i].IsValid())
            m_tipPictures[i].Draw(dc->GetSafeHdc(), TableWidth() / 2 - 90, TableHeight() - 260);
        for (int other = 0; other < 4; ++other)
            if (other != i) m_tipStates[other] = 0;
        break;
    }
}
