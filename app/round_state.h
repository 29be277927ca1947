// The client's model of the hand being played at its table: the own chair's table snapshot, kept up to
// date from the hand-start, trump-call and banker notifications and the table-state reply, a counter
// of automatic plays, the own two-card calls, and the small info panel in the table view's top-left
// corner (base score, both sides' levels, the best call's cards).
#pragma once

#include <vector>

#include "app/seat_layout.h"
#include "platform/afx/dc.h"
#include "platform/gdi/geometry.h"
#include "rules/records.h"

struct HAND_START;

// Resource ids of the info panel's pictures.
inline constexpr UINT IDB_INFO_PANEL = 275;
inline constexpr UINT IDB_DIGITS_GOLD = 278;
inline constexpr UINT IDB_DIGITS_GREEN = 323;
inline constexpr UINT IDB_LEVEL_BAR = 270;

class CRoundState : public CSeatLayout {
public:
    CRoundState();
    ~CRoundState() override;
    CRoundState(const CRoundState&) = delete;
    CRoundState& operator=(const CRoundState&) = delete;

    // The snapshot block, kRoundStateBlockBytes (TABLE_SNAPSHOT_SIZE) bytes.
    BYTE* GetBlock() { return reinterpret_cast<BYTE*>(&m_snapshot); }
    TABLE_SNAPSHOT& Snapshot() { return m_snapshot; }
    const TABLE_SNAPSHOT& Snapshot() const { return m_snapshot; }

    // WM_TABLE_READY, before the panes hear of it.
    void OnTableReady();
    void LoadHandStart(const HAND_START& record);
    void ResetCall();

    // ---- Phases
    BOOL IsIdle() const;
    BOOL IsCalling() const;
    BOOL IsBurying() const;
    BOOL IsCounterCalling() const;
    BOOL IsPlayingTricks() const;
    int AddStatus(int bits);
    void SetStatus(int word) { m_snapshot.statusWord = word; }
    int GetStatus() const { return m_snapshot.statusWord; }

    BOOL IsBanker(int chair) const;
    void SetBankerLevel(int chair, int level);

    // ---- Fields
    int GetRound() const { return m_snapshot.boutNumber; }
    int GetBaseScore() const { return m_snapshot.baseScore; }
    int GetBanker() const { return m_snapshot.bankerChair; }
    void SetBanker(int chair) { m_snapshot.bankerChair = chair; }
    int GetCurrentChair() const { return m_snapshot.currentChair; }
    int GetFirstDealChair() const { return m_snapshot.firstDealChair; }
    int GetTrumpSuit() const { return m_snapshot.trumpSuit; }
    void SetTrumpSuit(int suit) { m_snapshot.trumpSuit = suit; }
    int GetLevel() const { return m_snapshot.trumpLevel; }
    void SetLevel(int level) { m_snapshot.trumpLevel = level; }
    int GetFirstPlayTime() const { return m_snapshot.firstPlaySeconds; }
    int GetPlayTime() const { return m_snapshot.otherPlaySeconds; }
    int GetCounterCallTime() const { return m_snapshot.recallTurnSeconds; }
    int GetBuryTime() const { return m_snapshot.buryLimitSeconds; }
    int GetAutoPlayTime() const { return m_snapshot.autoPlayClockSeconds; }
    BOOL IsForceQuitDisabled() const { return m_snapshot.forceQuitDisabled != 0 ? TRUE : FALSE; }
    int GetCounterCallChair() const { return m_snapshot.buryingChair; }
    void SetCounterCallChair(int chair) { m_snapshot.buryingChair = chair; }
    int GetCaller() const { return m_snapshot.bestCallerChair; }
    void SetCaller(int chair) { m_snapshot.bestCallerChair = chair; }
    int GetCallCard() const { return m_snapshot.callCard; }
    void SetCallCard(int card) { m_snapshot.callCard = card; }
    int GetCallExtra() const { return m_snapshot.callSecondCard; }
    void SetCallExtra(int card) { m_snapshot.callSecondCard = card; }
    int GetCallCount() const { return m_snapshot.callCount; }
    void SetCallCount(int count) { m_snapshot.callCount = count; }
    BOOL IsTrickLead() const { return m_snapshot.trickPosition == 0 ? TRUE : FALSE; }
    // The level of a chair 0..7 (0 outside).
    int GetChairLevel(int chair) const;
    // The quit requests a chair 0..3 has made this game; -1 outside, where nothing is counted.
    int GetQuitAskCount(int chair) const;
    // One more request for a chair 0..3; FALSE (nothing changed) outside.
    BOOL AddQuitAsk(int chair);

    // ---- Levels and trumps
    // The current level's name, or an index's (0..13; empty outside).
    const char* GetLevelName() const { return LevelName(GetLevel()); }
    static const char* LevelName(int index);
    // The level card of the trump suit (suit 4 counts as spades).
    int GetTrumpOrder() const;
    int GetAutoPlayLimit() const { return 3; }
    // The cards of `cards` (33) whose play suit is `suit`, in order, into `out` (33, -1 padded).
    int FilterByClass(const int* cards, int* out, int suit) const;
    // Up to three different trumps of `cards` (33), in order, into `out` (33, -1 padded).
    int PickTrumpCards(const int* cards, int* out) const;

    // ---- Automatic plays and the own calls
    // The own clock ran out in the play phase and the client played: counts, warns, hands over.
    void CountAutoPlay();
    int GetAutoPlayCount() const { return m_autoPlays; }
    void ResetAutoPlayCount() { m_autoPlays = 0; }
    std::vector<int>& OwnCalls() { return m_ownCalls; }

    // ---- The info panel
    static CRect GetInfoPanelRect() { return CRect(0, 0, 134, 122); }
    CRect GetLevelBoxRect() const;
    void DrawInfoPanel(CDC* dc);
    void RedrawInfoPanel();
    BOOL HasPanelBitmaps() const { return m_panel != nullptr; }

private:
    void LoadBitmaps();
    void FreeBitmaps();
    void DrawCallCard(HDC dest, HDC source, int card, int x);

    TABLE_SNAPSHOT m_snapshot;
    int m_autoPlays = 0;
    std::vector<int> m_ownCalls;
    HBITMAP m_panel = nullptr;
    HBITMAP m_goldDigits = nullptr;
    HBITMAP m_greenDigits = nullptr;
    HBITMAP m_levelBar = nullptr;
};
