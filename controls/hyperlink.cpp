#include "controls/hyperlink.h"

namespace {

COLORREF OrHighlight(COLORREF colour) {
    return colour == static_cast<COLORREF>(-1) ? GetSysColor(COLOR_HIGHLIGHT) : colour;
}

}  // namespace

BEGIN_MESSAGE_MAP(CHyperLink, CStatic)
    ON_WM_CTLCOLOR_REFLECT()
    ON_WM_SETCURSOR()
    ON_WM_MOUSEMOVE()
    ON_WM_CAPTURECHANGED()
END_MESSAGE_MAP()

CHyperLink::CHyperLink() : m_hoverColour(GetSysColor(COLOR_HIGHLIGHT)) {}

CHyperLink::~CHyperLink() = default;

void CHyperLink::SetLinkColours(COLORREF link, COLORREF visited, COLORREF hover) {
    m_linkColour = OrHighlight(link);
    m_visitedColour = OrHighlight(visited);
    m_hoverColour = OrHighlight(hover);
    if (m_hWnd) Invalidate();
}

void CHyperLink::PreSubclassWindow() {
    ModifyStyle(0, SS_NOTIFY);
    if (m_linkText.empty()) {
        CString text;
        GetWindowText(text);
        m_linkText = text.GetString();
    }
    LOGFONT lf{};
    CFont* font = GetFont();
    HGDIOBJ base = font ? font->m_hObject : GetStockObject(DEFAULT_GUI_FONT);
    ::GetObject(base, sizeof lf, &lf);
    lf.lfUnderline = m_underline ? 1 : 0;
    if (m_linkFont.CreateFontIndirect(&lf)) SetFont(&m_linkFont);
    FitToText();
    LoadHandCursor();
    // One tool over the client area, with the link text.
    if (m_tooltip.Create(this)) {
        RECT client{};
        GetClientRect(&client);
        m_tooltip.AddTool(this, m_linkText.c_str(), &client, 1);
    }
    CStatic::PreSubclassWindow();
}

void CHyperLink::LoadHandCursor() {
    // Any hand-shaped cursor serves: the system's own.
    if (!m_cursor) m_cursor = LoadCursor(nullptr, IDC_HAND);
}

void CHyperLink::FitToText() {
    if (!m_fitToText || !m_hWnd) return;
    CString text;
    GetWindowText(text);
    HDC dc = ::GetDC(m_hWnd);
    HGDIOBJ old = ::SelectObject(dc, m_linkFont.m_hObject ? m_linkFont.m_hObject : GetStockObject(DEFAULT_GUI_FONT));
    SIZE size{};
    GetTextExtentPoint32(dc, text.GetString(), text.GetLength(), &size);
    ::SelectObject(dc, old);
    ::ReleaseDC(m_hWnd, dc);
    RECT r{};
    GetWindowRect(&r);
    if (CWnd* parent = GetParent()) {
        POINT tl{r.left, r.top}, br{r.right, r.bottom};
        ::ScreenToClient(parent->m_hWnd, &tl);
        ::ScreenToClient(parent->m_hWnd, &br);
        r = RECT{tl.x, tl.y, br.x, br.y};
    }
    DWORD style = GetStyle();
    if (style & SS_CENTERIMAGE) {
        int spare = (r.bottom - r.top) - size.cy;
        r.top += spare / 2;
        r.bottom = r.top + size.cy;
    } else {
        r.bottom = r.top + size.cy;
    }
    if ((style & 0x3) == SS_CENTER) {
        int spare = (r.right - r.left) - size.cx;
        r.left += spare / 2;
        r.right = r.left + size.cx;
    } else if ((style & 0x3) == SS_RIGHT) {
        r.left = r.right - size.cx;
    } else {
        r.right = r.left + size.cx;
    }
    SetWindowPos(nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

HBRUSH CHyperLink::CtlColor(CDC* dc, UINT) {
    dc->SetTextColor(m_hover ? m_hoverColour : m_visited ? m_visitedColour : m_linkColour);
    dc->SetBkMode(TRANSPARENT);
    return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
}

BOOL CHyperLink::OnSetCursor(CWnd* window, UINT hitTest, UINT message) {
    if (m_cursor) {
        ::SetCursor(m_cursor);
        return TRUE;
    }
    // No cursor of its own: the window class's.
    return CStatic::OnSetCursor(window, hitTest, message);
}

void CHyperLink::OnMouseMove(UINT flags, CPoint point) {
    CStatic::OnMouseMove(flags, point);
    if (!m_hover) {
        m_hover = TRUE;
        RedrawWindow();
        SetCapture();
        return;
    }
    RECT client{};
    GetClientRect(&client);
    bool inside = point.x >= client.left && point.x < client.right && point.y >= client.top && point.y < client.bottom;
    if (!inside) EndHover();
}

void CHyperLink::EndHover() {
    if (!m_hover) return;
    m_hover = FALSE;
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
    RedrawWindow();
}

void CHyperLink::OnCaptureChanged(CWnd* window) {
    // A menu or a box that takes the capture ends the hover: the colour would stick otherwise.
    if (m_hover) {
        m_hover = FALSE;
        RedrawWindow();
    }
    CStatic::OnCaptureChanged(window);
}

BOOL CHyperLink::PreTranslateMessage(MSG* msg) {
    if (m_tooltip.m_hWnd) m_tooltip.RelayEvent(msg);
    return CStatic::PreTranslateMessage(msg);
}
