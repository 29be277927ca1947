// Placeholder bodies while the board's operations are written.
#include "table/card_board.h"

// Gives the board's methods bodies that do nothing, so callers can link without the real work. No
// body reads its arguments or changes the board. Those with a result return a fixed value: 0 for a
// count, -1 for a slot or card, FALSE for a yes or no. C++ allows a non-inline member function one
// definition in a program, so a line here must leave the build when another source file in it
// defines the same method.
void CCardBoard::ResetHands() {}
void CCardBoard::SetHand(int, int, const int*) {}
void CCardBoard::RefillHandCards(int, const int*) {}
void CCardBoard::SetHandFaceDown(int, BOOL) {}
BOOL CCardBoard::IsHandVisible(int) const { return FALSE; }
void CCardBoard::SetHandPresent(int, BOOL) {}
int CCardBoard::GetHandCount(int) const { return 0; }
// -1 and not 0, because 0 is a valid slot index and would send callers to the first slot.
int CCardBoard::FirstPresentSlot(int) const { return -1; }
int CCardBoard::LastPresentSlot(int) const { return -1; }
int CCardBoard::FindCardSlot(int, int) const { return -1; }
int CCardBoard::CountInHand(int, int) const { return 0; }
// The list is left as the caller passed it, not filled with -1, so only the returned 0 says that
// it holds no cards. The other list queries below behave the same way.
int CCardBoard::GetHandCards(int, int*) const { return 0; }
void CCardBoard::SortHand(int) {}
void CCardBoard::SetSlotSelected(int, int, BOOL) {}
void CCardBoard::SelectAll(int, BOOL) {}
void CCardBoard::SelectCards(int, const int*) {}
void CCardBoard::SelectLastCard(int) {}
int CCardBoard::SelectSameCards(int, int) { return 0; }
BOOL CCardBoard::IsSlotSelected(int, int) const { return FALSE; }
int CCardBoard::CountSelected(int) const { return 0; }
int CCardBoard::GetSelectedCards(int, int*) const { return 0; }
int CCardBoard::GetUnselectedCards(int, int*) const { return 0; }
int CCardBoard::HandMinusList(int, int*, const int*) const { return 0; }
int CCardBoard::PlaceholderList(int, int*, const int*) const { return 0; }
// -1 says that the point hits no card, so a click selects nothing.
int CCardBoard::HitTestHand(int, int) const { return -1; }
int CCardBoard::SlotAtX(int) const { return -1; }
int CCardBoard::HitTestBottom(int, int) { return -1; }
void CCardBoard::ResetPlayedAreas() {}
void CCardBoard::ClearPlayed(int) {}
void CCardBoard::ClearOtherPlayed(int) {}
int CCardBoard::SetPlayed(int, int, const int*) { return 0; }
int CCardBoard::CountPlayed(int) const { return 0; }
BOOL CCardBoard::AllPlayedEqual() const { return FALSE; }
void CCardBoard::SetWonPoints(int, const int*) {}
void CCardBoard::SaveLastTrick() {}
void CCardBoard::ResetBottom() {}
void CCardBoard::SetBottomCards(const int*) {}
void CCardBoard::SetBottomPresent(BOOL) {}
void CCardBoard::SpreadBottom(BOOL) {}
void CCardBoard::SelectBottomCard(int, BOOL) {}
void CCardBoard::SelectAllBottom(BOOL) {}
int CCardBoard::CountSelectedBottom() const { return 0; }
int CCardBoard::GetSelectedBottom(int*) const { return 0; }
BOOL CCardBoard::TakeSelectedToBottom() { return FALSE; }
void CCardBoard::LayoutDeck() {}
void CCardBoard::ShowWholeDeck() {}
void CCardBoard::ShowDeckRest() {}
void CCardBoard::ClearDeck() {}
// Writes nothing: an array the caller has not initialised stays uninitialised after this call.
void CCardBoard::ClearCardList(int*) {}
int CCardBoard::CountCardList(const int*) { return 0; }
// -1 stands for an empty list, the value SuggestPlay tests for to see that there is no lead.
int CCardBoard::FirstListCard(const int*) { return -1; }
BOOL CCardBoard::ListContains(const int*, int) { return FALSE; }
// FALSE refuses any selection, for a lead as well as a follow.
BOOL CCardBoard::CanPlaySelection(int, BOOL) { return FALSE; }
BOOL CCardBoard::SuggestPlay(int*) { return FALSE; }
void CCardBoard::PlayTypeSound(const int*, DWORD) {}
UINT CCardBoard::TypeSoundOf(const int*) { return 0; }
void CCardBoard::KillTimeoutTimer() {}
void CCardBoard::DrawHand(CDC*, int) {}
void CCardBoard::DrawPlayed(CDC*, int) {}
void CCardBoard::DrawBottom(CDC*) {}
void CCardBoard::DrawDeck(CDC*) {}
void CCardBoard::DrawTurnedBottom(CDC*, const int*, int) {}
void CCardBoard::PaintHand(int) {}
void CCardBoard::PaintPlayed(int) {}
void CCardBoard::RepaintPlayed(int) {}
void CCardBoard::PaintBottom() {}
void CCardBoard::RepaintDeckTop(int) {}
void CCardBoard::PaintDealtSlot(int, int) {}
void CCardBoard::ShowTurnedBottom(int, const int*) {}
void CCardBoard::HideTurnedBottom() {}
void CCardBoard::ShowBottom() {}
void CCardBoard::ShowWonPoints() {}
void CCardBoard::ShowLastTrick() {}
void CCardBoard::AddWonPoints(int) {}
void CCardBoard::NewDeal() {}
void CCardBoard::StartDeal() {}
void CCardBoard::OnDealTimer() {}
void CCardBoard::EndDeal() {}
// FALSE is also the normal answer when no point card flew, so a caller needs no special case.
BOOL CCardBoard::CollectTrick(int) { return FALSE; }
BOOL CCardBoard::FlyPointCard(int, int, int) { return FALSE; }
void CCardBoard::BuildFlightPath() {}
void CCardBoard::DrawFlightStep() {}
void CCardBoard::AddPointCardToPanel() {}
