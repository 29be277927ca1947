// The four seat panels of the table view: name, card count, points, team colour and marks of the
// captured and lost fives per seat, the seat clock, the ready, offline, auto-play and banker marks,
// the bury tips and the calling plate.
#pragma once

#include <string>

#include "app/seat_layout.h"
#include "app/seat_panel_hooks.h"
#include "platform/afx/dc.h"
#include "platform/gdi/geometry.h"
#include "platform/gdi/image.h"

class CRoundState;

inline constexpr UINT IDB_CLOCK_DIGITS = 160;
inline constexpr UINT IDB_MARK_BLACK_HEART = 315;
inline constexpr UINT IDB_MARK_RED_HEART = 316;
inline constexpr UINT IDB_MARK_BLACK_DIAMOND = 317;
inline constexpr UINT IDB_MARK_RED_DIAMOND = 318;

// The bury tips.
inline constexpr int IDT_TIP_BURY = 277;
inline constexpr int IDT_TIP_WAIT_OTHER = 282;
inline constexpr int IDT_TIP_BURY_BANKER = 283;
inline constexpr int IDT_TIP_WAIT_BANKER = 284;

// Kinds of the marks of fives.
inline constexpr int kMarkHeartWon = 1;
inline constexpr int kMarkHeartLost = 2;
inline constexpr int kMarkDiamondWon = 3;
inline constexpr int kMarkDiamondLost = 4;
inline constexpr int kMaxSeatMarks = 32;

struct SEAT_CLOCK {
    int seconds;
    int viewPos;
    int shown;
    int sound;
    int trickComplete;
    int running;
    int autoPlay;
};

struct SEAT_RECORD {
    POINT namePos;
    POINT pointsPos;
    int userId;
    int chair;
    int value;
    char name[32];
    char panelText[48];
    int started;
    int teamMark;
    int points;
    POINT markPos[kMaxSeatMarks];
};

class CSeatPanel : public CSeatLayout, public CSeatPanelHooks {
public:
    CSeatPanel();
    ~CSeatPanel() override;
    CSeatPanel(const CSeatPanel&) = delete;
    CSeatPanel& operator=(const CSeatPanel&) = delete;

    // ---- Seats
    // The roster's chairs 0..3 into their positions.
    void LoadSeats();
    const char* GetSeatName(int pos) const;
    int CountSeated() const;
    void SetPoints(int chair, int points);
    void SetTeamMark(int chair, int on);
    void SetAllStarted(int on);
    void SetSeatStarted(int chair);
    void ResetSeatMarks();
    const SEAT_RECORD& Seat(int pos) const { return m_seats[pos & 3]; }
    // The cards a position holds, as the card board counts them.
    void SetHandCount(int pos, int count);
    int GetHandCount(int pos) const;
    // counts[chair][kind], chairs 0..3, kinds 1..4.
    void SetMarkCount(int chair, int kind, int count);
    int GetMarkCount(int chair, int kind) const;
    // All four kinds of a chair.
    int CountMarks(int chair) const;
    void SetOwnAutoPlay(int on) { m_ownAutoPlay = on; }
    int GetOwnAutoPlay() const { return m_ownAutoPlay; }
    void SetBankerKnown(int on) { m_bankerKnown = on; }
    int GetBankerKnown() const { return m_bankerKnown; }
    int GetReadyMark(int pos) const { return m_ready[pos & 3]; }
    void ClearReadyMark(int pos) { m_ready[pos & 3] = 0; }
    // The chair's offline flag (kept in the round state's wait flags).
    BOOL IsChairOffline(int chair) const;

    // ---- Clock
    void ResetClock();
    void SetClock(int pos, int seconds);
    void StartTurnClock(int pos);
    void StartCallClock();
    void StartBankerClock() override;
    void StartShortClock();
    int GetClockPos() const { return m_clock.viewPos; }
    void SetClockPos(int pos) { m_clock.viewPos = pos; }
    int GetClockSeconds() const { return m_clock.seconds; }
    void SetClockSeconds(int seconds) { m_clock.seconds = seconds; }
    void DecClockSeconds() { --m_clock.seconds; }
    void SetClockSound(int on) { m_clock.sound = on; }
    BOOL IsClockShown() const { return m_clock.shown ? TRUE : FALSE; }
    BOOL IsClockRunning() const { return m_clock.running ? TRUE : FALSE; }
    BOOL IsTrickComplete() const { return m_clock.trickComplete ? TRUE : FALSE; }
    void SetTrickComplete(int on) { m_clock.trickComplete = on; }
    void SetClockAutoPlay(int on) { m_clock.autoPlay = on; }
    BOOL IsClockAutoPlay() const { return m_clock.autoPlay ? TRUE : FALSE; }
    CRect GetClockRect(int pos) const;
    void InvalidateClock(int pos);
    void RedrawClock();

    // ---- Rounds
    void NewRound();
    void SyncFromState();

    // ---- Drawing
    void DrawPanel(CDC* dc, int pos);
    void RedrawPanel(int pos);
    void DrawClock(CDC* dc);
    void DrawReadyMark(CDC* dc, int pos);
    void RedrawStatus(int pos);
    void DrawMarks(CDC* dc, int pos);
    void DrawMark(CDC* dc, UINT bitmapId, int x, int y);
    void DrawAutoPlay(CDC* dc);
    void DrawOffline(CDC* dc, int pos);
    void DrawBankerMark(CDC* dc, int pos);
    void DrawCallPlate(int x, int y, int w, int h, int state, CDC* dc);
    void DrawWaitTip(int id, int x, int y, int w, int h, int state, CDC* dc);
    int GetTipState(int id) const;
    // 0 never drawn, 1 hidden, 2 shown.
    int GetPlateState() const { return m_plateState; }
    CRect GetPanelRect(int pos) const;
    CRect GetStatusRect(int pos) const;
    CRect GetAutoPlayRect() const;
    // Where mark i of a position goes.
    POINT MarkPlace(int pos, int i) const;

    // The fonts of a position (0..3).
    HFONT NameFont(int pos) const { return m_nameFonts[pos & 3]; }
    HFONT PointsFont(int pos) const { return m_pointsFonts[pos & 3]; }

private:
    static CRoundState* State();
    void CreateFonts();
    void LoadPictures();
    void Repaint(const CRect& rect);
    int TipIndex(int id) const;
    COLORREF PanelColor(int pos) const;

    SEAT_CLOCK m_clock{};
    SEAT_RECORD m_seats[4]{};
    int m_ready[4]{};
    int m_handCounts[4]{};
    int m_counts[4][5]{};
    int m_ownAutoPlay = 0;
    HFONT m_nameFonts[4]{};
    HFONT m_pointsFonts[4]{};
    HBITMAP m_clockDigits = nullptr;
    HBITMAP m_marks[5]{};
    HBITMAP m_autoPlayBitmap = nullptr;
    HBITMAP m_offline = nullptr;
    HBITMAP m_banker = nullptr;
    // Skin pictures the library gave are the library's; those read from files are ours.
    bool m_ownSkinBitmaps[3]{};
    HBITMAP m_callPlate = nullptr;
    CxImage m_readyPicture;
    CxImage m_autoPlayPicture;
    CxImage m_tipPictures[4];
    int m_tipStates[5]{};
    CRect m_tipRect;
    int m_plateState = 0;
    int m_bankerKnown = 0;
};
