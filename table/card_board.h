// The table view's model of every card on the table and the geometry that places them: four hands,
// four played areas, the last trick and the won point cards (kept in the played areas' layout), the
// bottom and the dealing deck; the legality checks and hints on the own hand; the card pictures; the
// drawing, the immediate repaints, the deal and the point-card flights.
//
// The board draws on its host (CCardBoardHost): the table view attaches itself; without a host the
// main frame's table view serves, with nothing but its window, size and background.
#pragma once

#include <functional>
#include <memory>

#include "app/card_board_hooks.h"
#include "app/seat_layout.h"
#include "platform/afx/dc.h"
#include "platform/gdi/geometry.h"
#include "platform/res/module.h"
#include "table/call_button_host.h"
#include "table/card_board_host.h"
#include "table/card_board_timers.h"
#include "table/card_slot.h"

class CRoundState;
class CTableView2;

// The deal's progress (cleared together).
struct DEAL_STATE {
    int dealt;     // cards dealt, 0..100
    int slot;      // hand slot being filled (from 4)
    int pos;       // view position dealt to next
    int timerId;   // IDT_DEAL while the deal runs, else 0
    int firstPos;  // the first dealt chair's view position
};

inline constexpr int kMaxFlightFrames = 64;

// One point card flying to the score panel.
struct FLIGHT_RECORD {
    int sourcePos;
    int panelSlot;
    int card;
    int step;         // frames drawn so far
    int sourceSlot;
    int steps;        // 30, 15, 10 or 20 for source positions 0..3
    int sourceX, sourceY;
    int targetX, targetY;
    RECT frames[kMaxFlightFrames];
};

class CCardBoard : public CSeatLayout, public CCardBoardHooks {
public:
    CCardBoard();
    ~CCardBoard() override;
    CCardBoard(const CCardBoard&) = delete;
    CCardBoard& operator=(const CCardBoard&) = delete;

    // ---- Host and pictures
    // The window the board draws on; null returns to the main frame's table view. The host outlives
    // its attachment.
    void Attach(CCardBoardHost* host) { m_host = host; }
    CCardBoardHost* GetHost();
    // The eight further bitmaps of the card-image module (the view calls it when it loads its skin).
    void LoadSkinBitmaps();
    // A card's face (null for a code without one or a missing picture), the masks and the marker.
    HBITMAP GetFaceBitmap(int card) const;
    HBITMAP GetExtraBitmap(UINT id) const;
    HBITMAP GetFaceMask() const { return m_faceMask; }
    HBITMAP GetBackMask() const { return m_backMask; }
    HBITMAP GetBackMaskWide() const { return m_backMaskWide; }
    HBITMAP GetBottomMarker() const { return m_marker; }
    static int FaceIndex(int card);

    // ---- Display order, under the round state's trump at this moment
    int CardSortKey(int card) const;
    // Equal keys compare equal (0), else the higher key first (-1 when a sorts before b).
    int CompareCardsDesc(int a, int b) const;

    // ---- Geometry (view coordinates)
    int ViewWidth();
    int ViewHeight();
    CRect GetHandRect(int pos);
    CRect GetPlayedRect(int pos);
    CRect GetBottomRect();
    CRect GetDeckRect();
    CRect GetTurnedBottomRect();
    int HandExtent(int pos) const;
    void SetHandCompact(int pos, int compact);
    // The union of the present cards' 71x96 rectangles, moved by the area's origin.
    CRect GetHandCardsRect(int pos);
    CRect GetPlayedCardsRect(int pos);
    // Where a played card is drawn (the left area is placed from its cards' order).
    POINT GetPlayedCardOrigin(int pos, int slot);

    // ---- Hands (33 slots each)
    void ResetHands();
    void SetHand(int pos, int n, const int* list);
    void RefillHandCards(int pos, const int* list);
    void SetHandFaceDown(int pos, BOOL down);
    BOOL IsHandVisible(int pos) const;
    void SetHandPresent(int pos, BOOL present);
    int GetHandCount(int pos) const;
    int FirstPresentSlot(int pos) const;
    int LastPresentSlot(int pos) const;
    int FindCardSlot(int pos, int card) const;
    int CountInHand(int pos, int card) const;
    int GetHandCards(int pos, int* list) const;
    void SortHand(int pos);

    // ---- Selection
    void SetSlotSelected(int pos, int slot, BOOL selected);
    void SelectAll(int pos, BOOL selected);
    void SelectCards(int pos, const int* list);
    void SelectLastCard(int pos);
    int SelectSameCards(int pos, int slot);
    BOOL IsSlotSelected(int pos, int slot) const;
    int CountSelected(int pos) const;
    int GetSelectedCards(int pos, int* list) const;
    int GetUnselectedCards(int pos, int* list) const;
    int HandMinusList(int pos, int* dst, const int* list) const;
    int PlaceholderList(int pos, int* dst, const int* list) const;

    // ---- Hit tests
    // The own slot under (x, y) relative to the own hand's area; -1 if none.
    int HitTestHand(int x, int y) const;
    int SlotAtX(int x) const;
    // The bottom slot under a view point; -1 if none.
    int HitTestBottom(int x, int y);

    // ---- Played areas
    void ResetPlayedAreas();
    void ClearPlayed(int pos);
    void ClearOtherPlayed(int pos);
    int SetPlayed(int pos, int n, const int* list);
    int CountPlayed(int pos) const;
    BOOL AllPlayedEqual() const;
    void SetWonPoints(int pos, const int* list);
    // The played areas as the last trick.
    void SaveLastTrick();

    // ---- Bottom
    void ResetBottom();
    void SetBottomCards(const int* list);
    void SetBottomPresent(BOOL present);
    void SpreadBottom(BOOL spread);
    void SelectBottomCard(int slot, BOOL selected);
    void SelectAllBottom(BOOL selected);
    int CountSelectedBottom() const;
    int GetSelectedBottom(int* list) const;
    BOOL TakeSelectedToBottom();

    // ---- Deck
    void LayoutDeck();
    void ShowWholeDeck();
    void ShowDeckRest();
    void ClearDeck();

    // ---- Card lists (33 entries, -1 none)
    static void ClearCardList(int* list);
    static int CountCardList(const int* list);
    static int FirstListCard(const int* list);
    static BOOL ListContains(const int* list, int card);

    // ---- Legality and hints (short-lived rules engines)
    BOOL CanPlaySelection(int pos, BOOL leading);
    BOOL SuggestPlay(int* list);
    // Plays the sound of a play's type against the lead (flags OR 4).
    void PlayTypeSound(const int* cards, DWORD flags);
    // The sound PlayTypeSound plays.
    UINT TypeSoundOf(const int* cards);
    void KillTimeoutTimer();

    // ---- Drawing (into `dc`, view coordinates)
    void DrawHand(CDC* dc, int pos);
    void DrawPlayed(CDC* dc, int pos);
    void DrawBottom(CDC* dc);
    void DrawDeck(CDC* dc);
    void DrawTurnedBottom(CDC* dc, const int* list, int n);

    // ---- Immediate repaints
    void PaintHand(int pos);
    void PaintPlayed(int pos);
    void RepaintPlayed(int pos);
    void PaintBottom();
    void RepaintDeckTop(int k);
    void PaintDealtSlot(int pos, int slot);
    void ShowTurnedBottom(int n, const int* list);
    void HideTurnedBottom();

    // ---- Reviews
    void ShowBottom();
    void ShowWonPoints();
    void ShowLastTrick();
    void AddWonPoints(int chair);

    // ---- Deal
    void NewDeal();
    void StartDeal();
    void OnDealTimer();
    void EndDeal();
    BOOL IsDealing() const { return m_deal.timerId != 0; }
    const DEAL_STATE& GetDealState() const { return m_deal; }

    // ---- Point-card flights
    BOOL CollectTrick(int winnerPos);
    BOOL FlyPointCard(int pos, int slot, int card);
    void BuildFlightPath();
    void DrawFlightStep();
    void AddPointCardToPanel();
    FLIGHT_RECORD& Flight() { return m_flight; }

    // ---- Plays a board sound through the application (asynchronous ones pass flags 1)
    void PlayBoardSound(UINT id, DWORD flags = 1);

    // ---- The model, read and written by the view
    CARD_SLOT hands[4][kHandSlots];
    CARD_SLOT played[4][kHandSlots];
    CARD_SLOT lastTrick[4][kHandSlots];
    CARD_SLOT wonPoints[4][kHandSlots];
    CARD_SLOT bottom[kBottomSlots];
    CARD_SLOT deck[kDeckSlots];
    int step[4];
    int compact[4];
    int trickLeader = -1;
    int trickPlays = 0;
    int leadPlay[kHandSlots];
    int leadType = 0;
    UINT_PTR reportTimer = 0;
    UINT_PTR noCallTimer = 0;
    int bottomOnTop = 0;
    int wonPointsShown = 0;
    int lastTrickShown = 0;
    int handSeen = 0;
    int watchAllowed = 0;

private:
    class DefaultHost;
    CRoundState* State() const;
    BOOL IsOnlooker() const;
    BOOL IsSmall() const;
    void LayoutHand(int pos);
    void LoadPictures();
    void FreePictures();
    // Draws a picture at (x, y) through a mask of its size; nothing without the picture.
    void DrawMasked(CDC* dc, HBITMAP picture, HBITMAP mask, int x, int y, int w, int h);
    void DrawCardFace(CDC* dc, int card, int x, int y);
    // An off-screen repaint of `rect`: background, then `layers`, copied to the window. With
    // `invalidate` the window's own paint cycle consumes the rectangle.
    void RepaintRect(const CRect& rect, BOOL invalidate, const std::function<void(CDC*)>& layers);
    void PaintPlayedAreas(CARD_SLOT (*areas)[kHandSlots]);
    // A played area's repaint over `rect`: what lies there in the frame's order, the area `skip`
    // (-1: none) left out.
    void RepaintPlayedLayers(const CRect& rect, int skip);
    void EndReview(int* flag, UINT_PTR timer);
    CRect OwnCardRect(int slot);
    void RepaintWholeView();

    CCardBoardHost* m_host = nullptr;
    std::unique_ptr<DefaultHost> m_defaultHost;
    // Where each played area's cards were drawn since the area was last cleared: a new set that
    // covers less must clear the rest.
    CRect m_playedShown[4];
    HMODULE m_cardModule = nullptr;
    HBITMAP m_faces[54]{};
    HBITMAP m_extras[8]{};
    HBITMAP m_faceMaskWide = nullptr;
    HBITMAP m_faceMask = nullptr;
    HBITMAP m_backMaskWide = nullptr;
    HBITMAP m_backMask = nullptr;
    HBITMAP m_marker = nullptr;
    DEAL_STATE m_deal{};
    FLIGHT_RECORD m_flight{};

    // ==== Trump calls, the bottom's moves, burying and the rebuild from the table snapshot
    // (card_board_calls.cpp, card_board_bottom.cpp, card_board_rebuild.cpp)
public:
    // The view's buttons and requests; null returns to the main frame's table view when it is one.
    void AttachCalls(CCallButtonHost* host) { m_callHost = host; }
    CCallButtonHost* GetCallHost();

    // A level card, a joker, or a red five.
    BOOL IsPermanentTrump(int card) const;
    // The own hand may call with n copies of the card now.
    BOOL CanCall(int card, int n);
    void UpdateCallButtons() override;
    void UpdateCallButtonsAlt();
    void UpdateCallButtonsFive();
    BOOL CanCallWithCard(int card);
    void ShowCallCards(int pos, int card, int count, int extra);
    void ShowTrumpCall() override;
    // The bury tip for a chair's bury under the standing call.
    int BuryTipFor(int chair);

    void OnCounterCall(const BYTE* body, size_t length) override;
    void GiveBottomToBanker(const BYTE* body, size_t length);
    void OnBottomBuried(const BYTE* body, size_t length);
    void BuryBottom();
    void AutoBury();
    void ReportCounterCall();
    void HideOtherBuryTip();

    // FALSE (nothing changed, a log line) when the round state's snapshot fails its checks.
    BOOL RebuildFromSnapshot();
    void RebuildTrick();
    void RebuildHandsFromCounts();

private:
    // The bottom's eight cards into the own hand's free outer slots (0..3, 29..32).
    void PutBottomIntoOuterSlots(const int* eight);
    void SetOuterSlotCards(int pos, int card);
    void SetOuterSlotsPresent(int pos, BOOL present);
    void MarkFromBottom(const int* eight);
    void ClearFromBottom();
    void WipePlayedAreas();
    void SelectBottomCardsInHand(const int* eight);
    // The own hand without the eight cards, sorted and repainted.
    void RemoveFromOwnHand(const int* eight);

    CCallButtonHost* m_callHost = nullptr;
};
