// An HTML view that refuses navigations. Whatever else is asked, only http and https addresses load
// (and the view's first about:blank); with the URL filter on, only those whose host the allowed-domain
// list accepts. Every address a page asks for, links, redirects, frames and new windows, is decided
// here before it loads.
#pragma once

#include <string>
#include <vector>

#include "platform/afx/html_view.h"

class CFixHtmlView : public CHtmlView {
    DECLARE_DYNCREATE(CFixHtmlView)
public:
    CFixHtmlView() = default;
    ~CFixHtmlView() override = default;

    // Post data of length 0 is taken as a zero-terminated text. An empty address does nothing.
    void Navigate(LPCSTR url, DWORD flags = 0, LPCSTR targetFrameName = nullptr, LPCSTR headers = nullptr,
                  LPVOID postData = nullptr, DWORD postDataLength = 0);
    void SetUrlFilter(BOOL on) { m_filterOn = on; }
    BOOL GetUrlFilter() const { return m_filterOn; }
    void SetDomainFile(LPCSTR path) { m_domainFile = path ? path : ""; }
    const CString& GetDomainFile() const { return m_domainFile; }

    // The host of an http or https address against the domain list (read again at every call).
    virtual BOOL IsUrlAllowed(LPCSTR url);
    // Replaces the list with the domain file's entries (lower case); returns their count.
    virtual int LoadDomainList(std::vector<std::string>& list);

    // Only http, https and the first about:blank can load, whatever the filter.
    static BOOL IsLoadableScheme(LPCSTR url, BOOL firstBlank);

    void OnBeforeNavigate2(LPCSTR url, DWORD flags, LPCSTR targetFrameName, CByteArray& postedData,
                           LPCSTR headers, BOOL* cancel) override;
    // A page asks for a window of its own: its address comes next to OnBeforeNavigate2, which decides
    // it as any navigation; no window is ever made for it.
    void OnNewWindow2(LPDISPATCH* dispatch, BOOL* cancel) override;

protected:
    // TRUE once after OnNewWindow2: the address being decided is a new window's.
    BOOL TakeNewWindowRequest();

    // The game's settings file, which holds the domain key.
    virtual CString GetSettingsPath();

    BOOL m_filterOn = FALSE;
    CString m_domainFile;
    BOOL m_blankUsed = FALSE;
    BOOL m_newWindowRequest = FALSE;
};
