// The card board's construction, pictures, host, display order and geometry.
#include "table/card_board.h"

#include <cstring>

#include "app/game_app.h"
#include "app/game_table_view.h"
#include "app/lobby_paths.h"
#include "app/mavo_app.h"
#include "app/resource_bitmap.h"
#include "app/round_state.h"
#include "net/log.h"
#include "platform/user/bitmap_resource.h"
#include "res/card_ids.h"
#include "table/card_order.h"

// The main frame's table view, for a board no host attached itself to.
class CCardBoard::DefaultHost : public CCardBoardHost {
public:
    // The view is looked up at each call and not kept, so the board holds no pointer that could
    // outlive it. A view whose window does not exist yet counts as none.
    CWnd* GetBoardWindow() override {
        CGameTableView* view = CSeatLayout::GetTableView();
        return view && view->GetSafeHwnd() ? view : nullptr;
    }
    int GetBoardWidth() override {
        CGameTableView* view = CSeatLayout::GetTableView();
        return view ? view->GetViewWidth() : 0;
    }
    int GetBoardHeight() override {
        CGameTableView* view = CSeatLayout::GetTableView();
        return view ? view->GetViewHeight() : 0;
    }
    void DrawBoardBackground(CDC* dc, const RECT& rect) override {
        if (CGameTableView* view = CSeatLayout::GetTableView()) view->DrawBackground(dc, rect);
    }
};

namespace {

// One log line for each picture that could not be had.
HBITMAP LoadModuleBitmap(HMODULE module, UINT id) {
    // A null module is passed over in silence: OpenCardModule has already logged the cause, and a
    // line for each face would bury it.
    HBITMAP bitmap = module ? LoadBitmap(module, MAKEINTRESOURCE(id)) : nullptr;
    if (!bitmap && module) WriteLog("card board: bitmap %u missing from %s", id, kCardModuleName);
    return bitmap;
}

HBITMAP LoadProgramBitmap(UINT id) {
    HBITMAP bitmap = LoadResourceBitmap(id);
    if (!bitmap) WriteLog("card board: program bitmap %u missing", id);
    return bitmap;
}

// The caller owns the returned reference and releases it with FreeLibrary. Null means the reason
// has been logged.
HMODULE OpenCardModule() {
    std::string folder = GetLobbyFolder();
    if (folder.empty()) {
        WriteLog("card board: no lobby folder, no %s", kCardModuleName);
        return nullptr;
    }
    std::string path = folder + kCardModuleName;
    HMODULE module = LoadLibrary(path.c_str());
    if (!module) WriteLog("card board: cannot load %s", path.c_str());
    return module;
}

// Takes the handle by reference and clears it, so freeing twice is harmless and a getter returns
// null instead of a dead handle.
void FreeBitmap(HBITMAP& bitmap) {
    if (bitmap) DeleteObject(bitmap);
    bitmap = nullptr;
}

}  // namespace

// The arrays are cleared bytewise, so their elements must stay plain data. A step of 0 puts the
// cards of a side hand on one spot until SetHandCompact sets the spacing.
CCardBoard::CCardBoard() : m_defaultHost(std::make_unique<DefaultHost>()) {
    memset(hands, 0, sizeof hands);
    memset(played, 0, sizeof played);
    memset(lastTrick, 0, sizeof lastTrick);
    memset(wonPoints, 0, sizeof wonPoints);
    memset(bottom, 0, sizeof bottom);
    memset(deck, 0, sizeof deck);
    memset(step, 0, sizeof step);
    memset(compact, 0, sizeof compact);
    for (int& card : leadPlay) card = -1;
    LoadPictures();
}

CCardBoard::~CCardBoard() {
    FreePictures();
    if (m_cardModule) FreeLibrary(m_cardModule);
}

// An attached host wins over the default one. The default is made in the constructor, so the
// result is not null and the geometry methods use it unchecked.
CCardBoardHost* CCardBoard::GetHost() {
    return m_host ? m_host : m_defaultHost.get();
}

// Overwrites the handles without freeing them, so it must run on a board that holds no pictures,
// as in the constructor.
void CCardBoard::LoadPictures() {
    m_faceMaskWide = LoadProgramBitmap(IDB_FACE_MASK_WIDE);
    m_faceMask = LoadProgramBitmap(IDB_FACE_MASK);
    m_backMaskWide = LoadProgramBitmap(IDB_BACK_MASK_WIDE);
    m_backMask = LoadProgramBitmap(IDB_BACK_MASK);
    m_marker = LoadProgramBitmap(IDB_BOTTOM_MARKER);
    // Kept loaded for the board's life; the faces are copies and would outlive it anyway.
    m_cardModule = OpenCardModule();
    // Face i has the resource id IDB_CARD_FACE_FIRST + i, and GetFaceBitmap reads the array by the
    // same index, so the resource order must match FaceIndex.
    for (int i = 0; i < kCardFaceCount; ++i) m_faces[i] = LoadModuleBitmap(m_cardModule, IDB_CARD_FACE_FIRST + i);
}

// Can be called again, because the old extras are freed first. If the module cannot be opened, all
// extras end up null.
void CCardBoard::LoadSkinBitmaps() {
    for (HBITMAP& extra : m_extras) FreeBitmap(extra);
    HMODULE module = OpenCardModule();
    for (int i = 0; i < kCardExtraCount; ++i) m_extras[i] = LoadModuleBitmap(module, IDB_CARD_EXTRA_FIRST + i);
    // LoadLibrary counts references, so this drops just the one taken above and leaves
    // m_cardModule loaded. The extras are copies and stay valid.
    if (module) FreeLibrary(module);
}

void CCardBoard::FreePictures() {
    for (HBITMAP& face : m_faces) FreeBitmap(face);
    for (HBITMAP& extra : m_extras) FreeBitmap(extra);
    FreeBitmap(m_faceMaskWide);
    FreeBitmap(m_faceMask);
    FreeBitmap(m_backMaskWide);
    FreeBitmap(m_backMask);
    FreeBitmap(m_marker);
}

int CCardBoard::FaceIndex(int card) {
    return ::FaceIndex(card);
}

HBITMAP CCardBoard::GetFaceBitmap(int card) const {
    int index = ::FaceIndex(card);
    return index < 0 ? nullptr : m_faces[index];
}

HBITMAP CCardBoard::GetExtraBitmap(UINT id) const {
    // The lower bound is tested before the subtraction, because an unsigned id below the first
    // would wrap to a huge index.
    if (id < IDB_CARD_EXTRA_FIRST || id >= IDB_CARD_EXTRA_FIRST + kCardExtraCount) return nullptr;
    return m_extras[id - IDB_CARD_EXTRA_FIRST];
}

// ---- Application and round state

CRoundState* CCardBoard::State() const {
    // The cast gives null both when there is no application and when it is of another class, so
    // callers must check the result as CardSortKey does.
    auto* app = dynamic_cast<CMavoApp*>(GetGameApp());
    return app ? &app->GetRoundState() : nullptr;
}

BOOL CCardBoard::IsOnlooker() const {
    CGameApp* app = GetGameApp();
    return app ? app->IsOnlooker() : FALSE;
}

BOOL CCardBoard::IsSmall() const {
    CGameApp* app = GetGameApp();
    return app ? app->IsSmallScreen() : FALSE;
}

void CCardBoard::PlayBoardSound(UINT id, DWORD flags) {
    if (CGameApp* app = GetGameApp()) app->PlayGameSound(id, flags);
}

// ---- Display order

int CCardBoard::CardSortKey(int card) const {
    // Read at every sort, so a new deal never sorts under the last hand's trump.
    CRoundState* state = State();
    // Without a round state, fixed arguments still give a consistent order.
    if (!state) return ::CardSortKey(card, -1, 3, 0);
    return ::CardSortKey(card, state->GetTrumpOrder(), state->GetTrumpSuit(), state->GetCallCount());
}

int CCardBoard::CompareCardsDesc(int a, int b) const {
    return CompareSortKeysDesc(CardSortKey(a), CardSortKey(b));
}

// ---- Geometry

int CCardBoard::ViewWidth() {
    return GetHost()->GetBoardWidth();
}

int CCardBoard::ViewHeight() {
    return GetHost()->GetBoardHeight();
}

int CCardBoard::HandExtent(int pos) const {
    if (pos < 0 || pos > 3) return 0;
    // Room for all 33 slots, present or not: 32 steps plus one card. A step of 12 adds 384 pixels,
    // 9 adds 288 and the compact 2 adds 64.
    return (pos == kViewPosOwn ? kCardWidth : kSmallBackWidth) + 32 * step[pos];
}

CRect CCardBoard::GetHandRect(int pos) {
    const int w = ViewWidth(), h = ViewHeight(), P = PanelHeight();
    const int small = IsSmall() ? 30 : 0;
    switch (pos) {
        case kViewPosLeft: {
            // Centred on the view and lifted by 20 pixels; the 30 of a small screen turn that into
            // 10 below the centre. The right hand uses the same formula, so the two stay level.
            int e = HandExtent(pos), top = h / 2 - e / 2 - 20 + small;
            return CRect(P + 2, top, P + 70, top + e);
        }
        case kViewPosTop: {
            int e = HandExtent(pos), left = w / 2 - e / 2;
            return CRect(left, P, left + e, P + 68);
        }
        case kViewPosRight: {
            int e = HandExtent(pos), top = h / 2 - e / 2 - 20 + small;
            return CRect(w - P - 68, top, w - P, top + e);
        }
        case kViewPosOwn:
            // 551 pixels wide: 32 steps of 15 take 480 and leave 71 for the last card. The 110 of
            // height include the 14 by which LayoutHand raises a selected card.
            return CRect(w / 2 - 275, h - P - 114, w / 2 + 276, h - P - 4);
        default:
            return CRect();
    }
}

// The four areas have one size, 519 by 96: 32 steps of 14 take 448 and leave 71 for the last card.
// An unknown position gives an empty rectangle.
CRect CCardBoard::GetPlayedRect(int pos) {
    const int w = ViewWidth(), h = ViewHeight(), P = PanelHeight();
    switch (pos) {
        case kViewPosLeft: return CRect(P + 78, h / 2 - 68, P + 597, h / 2 + 28);
        case kViewPosTop: return CRect(w / 2 - 259, P + 78, w / 2 + 260, P + 174);
        case kViewPosRight: return CRect(w - P - 597, h / 2 - 68, w - P - 78, h / 2 + 28);
        case kViewPosOwn: return CRect(w / 2 - 259, h - P - 218, w / 2 + 260, h - P - 122);
        default: return CRect();
    }
}

// This and the two rectangles below lie around the view's centre and overlap, so repainting one
// touches the others' ground.
CRect CCardBoard::GetBottomRect() {
    const int w = ViewWidth(), h = ViewHeight();
    return CRect(w / 2 - 84, h / 2 - 82, w / 2 + 85, h / 2 + 28);
}

CRect CCardBoard::GetDeckRect() {
    const int w = ViewWidth(), h = ViewHeight();
    return CRect(w / 2 - 54, h / 2 - 80, w / 2 + 54, h / 2 + 41);
}

CRect CCardBoard::GetTurnedBottomRect() {
    const int w = ViewWidth(), h = ViewHeight();
    return CRect(w / 2 - 91, h / 2 - 48, w / 2 + 91, h / 2 + 48);
}

// Coordinates are relative to the corner of GetHandRect. They are derived from the selection and
// the step, so this must run again after either changes. Absent slots are placed too, and a gap in
// the hand keeps its room.
void CCardBoard::LayoutHand(int pos) {
    if (pos < 0 || pos > 3) return;
    CARD_SLOT* slots = hands[pos];
    for (int i = 0; i < kHandSlots; ++i) {
        switch (pos) {
            case kViewPosOwn:
                slots[i].x = 15 * i;
                slots[i].y = slots[i].selected ? 0 : 14;
                break;
            case kViewPosLeft:
                slots[i].x = 0;
                slots[i].y = i * step[pos];
                break;
            case kViewPosTop:
                // The partner faces the player: slot 0 at the right end.
                slots[kHandSlots - 1 - i].x = i * step[pos];
                slots[kHandSlots - 1 - i].y = 0;
                break;
            case kViewPosRight:
                // Runs opposite to the left hand: with a step of 12, slot 32 stands at 0 and slot
                // 0 at 384.
                slots[kHandSlots - 1 - i].x = 0;
                slots[kHandSlots - 1 - i].y = i * step[pos];
                break;
        }
    }
}

// Takes positions 0 to 2. The step also feeds HandExtent, so the hand's rectangle changes size and
// is centred anew; a caller that must erase the old cards needs the rectangle from before this
// call.
void CCardBoard::SetHandCompact(int pos, int on) {
    if (pos < 0 || pos > 2) return;
    compact[pos] = on ? 1 : 0;
    step[pos] = on ? 2 : (IsSmall() ? 9 : 12);
    LayoutHand(pos);
}

CRect CCardBoard::GetHandCardsRect(int pos) {
    CRect all;
    if (pos < 0 || pos > 3) return all;
    CRect area = GetHandRect(pos);
    for (const CARD_SLOT& slot : hands[pos]) {
        if (!slot.present) continue;
        CRect card(area.left + slot.x, area.top + slot.y, area.left + slot.x + kCardWidth,
                   area.top + slot.y + kCardHeight);
        // UnionRect ignores an empty rectangle, so the first present card sets the bounds, and a
        // hand without cards returns an empty one.
        all.UnionRect(&all, &card);
    }
    return all;
}

POINT CCardBoard::GetPlayedCardOrigin(int pos, int slot) {
    CRect area = GetPlayedRect(pos);
    POINT origin{area.left, area.top};
    // Checked before the played array is indexed; a bad slot gets the area's corner.
    if (pos < 0 || pos > 3 || slot < 0 || slot >= kHandSlots) return origin;
    if (pos != kViewPosLeft) {
        origin.x += played[pos][slot].x;
        origin.y += played[pos][slot].y;
        return origin;
    }
    // The left area is mirrored: its present cards stand at 14-pixel steps in drawing order (slot 32
    // first), so slot 0 is the rightmost there too.
    int order = 0;
    // Counts the present cards above this slot. With slots 0 to 2 present, slot 2 stands at 0,
    // slot 1 at 14 and slot 0 at 28. Adding a card in a higher slot therefore moves the lower ones
    // right, and the stored x and y are not used here.
    for (int i = kHandSlots - 1; i > slot; --i) order += played[pos][i].present ? 1 : 0;
    origin.x += 14 * order;
    return origin;
}

CRect CCardBoard::GetPlayedCardsRect(int pos) {
    CRect all;
    if (pos < 0 || pos > 3) return all;
    for (int i = 0; i < kHandSlots; ++i) {
        if (!played[pos][i].present) continue;
        // Goes through GetPlayedCardOrigin instead of the stored coordinates, so the bounds also
        // fit the mirrored left area.
        POINT o = GetPlayedCardOrigin(pos, i);
        CRect card(o.x, o.y, o.x + kCardWidth, o.y + kCardHeight);
        all.UnionRect(&all, &card);
    }
    return all;
}
