// A static control shown as a link: link, visited and hover colours, the hand cursor, a tooltip with
// the link text, and an optional underlined font and fit to its text. It opens nothing: its notify
// style reports clicks to the parent.
#pragma once

#include <string>

#include "platform/afx/ctrl.h"
#include "platform/afx/dc.h"
#include "platform/afx/tooltip.h"

class CHyperLink : public CStatic {
public:
    CHyperLink();
    ~CHyperLink() override;

    // -1 (as COLORREF) for any of them: the system highlight colour.
    void SetLinkColours(COLORREF link, COLORREF visited, COLORREF hover);
    // Null: the window class's cursor.
    void SetCursorHandle(HCURSOR cursor) { m_cursor = cursor; }
    HCURSOR GetCursorHandle() const { return m_cursor; }
    void SetVisited(BOOL visited) { m_visited = visited; }
    void SetUnderline(BOOL underline) { m_underline = underline; }
    void SetFitToText(BOOL fit) { m_fitToText = fit; }
    void SetLinkText(LPCSTR text) { m_linkText = text ? text : ""; }
    const std::string& GetLinkText() const { return m_linkText; }
    BOOL IsHovered() const { return m_hover; }
    COLORREF GetLinkColour() const { return m_linkColour; }
    COLORREF GetHoverColour() const { return m_hoverColour; }
    CToolTipCtrl& GetToolTip() { return m_tooltip; }
    // Resizes the window to its text (with fit on).
    void FitToText();

    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    void PreSubclassWindow() override;
    HBRUSH CtlColor(CDC* dc, UINT ctlColor);
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message);
    void OnMouseMove(UINT flags, CPoint point);
    void OnCaptureChanged(CWnd* window);
    DECLARE_MESSAGE_MAP()

private:
    void LoadHandCursor();
    void EndHover();

    COLORREF m_linkColour = RGB(0, 0, 238);
    COLORREF m_visitedColour = RGB(85, 26, 139);
    COLORREF m_hoverColour;
    BOOL m_hover = FALSE;
    BOOL m_visited = FALSE;
    BOOL m_underline = FALSE;
    BOOL m_fitToText = FALSE;
    std::string m_linkText;
    CFont m_linkFont;
    HCURSOR m_cursor = nullptr;
    CToolTipCtrl m_tooltip;
};
