/*
 * Fills a form pane with one HTML control and turns page-address messages into navigation. The
 * control is created in the first initial update, which also sets its URL filter and domain file;
 * until its window exists, size and navigation messages leave it alone.
 */
#include "panes/advert_view.h"

#include <memory>

#include "app/lobby_paths.h"
#include "app/notify_ids.h"
#include "res/frame_dialogs.h"

IMPLEMENT_DYNCREATE(CAdvertView, CGameFormView)

BEGIN_MESSAGE_MAP(CAdvertView, CGameFormView)
ON_WM_CREATE()
ON_WM_SIZE()
ON_MESSAGE(WM_TABLE_READY, OnTableReady)
ON_MESSAGE(WM_NAVIGATE_PAGE, OnNavigatePage)
END_MESSAGE_MAP()

CAdvertView::CAdvertView() : CGameFormView(IDD_SCORE_VIEW) {}

CAdvertView::~CAdvertView() = default;

int CAdvertView::OnCreate(LPCREATESTRUCT cs) {
    return CGameFormView::OnCreate(cs);
}

void CAdvertView::OnInitialUpdate() {
    CGameFormView::OnInitialUpdate();
    if (!m_html.GetSafeHwnd()) m_html.CreateInPlaceOfStatic(IDC_ADVERT_PAGE, this);
    m_html.SetUrlFilter(TRUE);
    m_html.SetDomainFile(GetAdvertDomainFile().c_str());
    CRect client;
    GetClientRect(&client);
    // OnSize skips sizes that arrive before the control exists, so the pane's current size is
    // applied here.
    if (m_html.GetSafeHwnd() && client.Width() > 0 && client.Height() > 0)
        m_html.MoveWindow(0, 0, client.Width(), client.Height());
}

void CAdvertView::OnDraw(CDC*) {}

LRESULT CAdvertView::OnTableReady(WPARAM wParam, LPARAM lParam) {
    return OnNavigatePage(wParam, lParam);
}

LRESULT CAdvertView::OnNavigatePage(WPARAM wParam, LPARAM) {
    // Taking ownership first frees the address even when there is no window; it must come from new
    // char[].
    std::unique_ptr<char[]> address(reinterpret_cast<char*>(wParam));
    if (address && m_html.GetSafeHwnd()) m_html.Navigate(address.get());
    return 0;
}

BOOL CAdvertView::OnSize(UINT type, int cx, int cy) {
    BOOL changed = CGameFormView::OnSize(type, cx, cy);
    if (m_html.GetSafeHwnd() && cx > 0 && cy > 0) m_html.MoveWindow(0, 0, cx, cy);
    return changed;
}
