/*
 * Restricts where the embedded browser may go. OnBeforeNavigate2 first checks the scheme and then,
 * while the filter is on, looks the host up in the domain list; a failure of either cancels the
 * navigation. The list is loaded again for each lookup and not cached here.
 */
#include "panes/fix_html_view.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "app/advert_domains.h"
#include "app/game_app.h"
#include "platform/base/path.h"

IMPLEMENT_DYNCREATE(CFixHtmlView, CHtmlView)

namespace {

bool HasPrefix(const char* text, const char* prefix) {
    return strncasecmp(text, prefix, strlen(prefix)) == 0;
}

bool Listed(const std::vector<std::string>& list, const std::string& host) {
    return std::find(list.begin(), list.end(), host) != list.end();
}

}  // namespace

void CFixHtmlView::Navigate(LPCSTR url, DWORD flags, LPCSTR targetFrameName, LPCSTR headers, LPVOID postData,
                            DWORD postDataLength) {
    if (!url || !*url) return;
    // Post data given without a length is taken as a C string, so binary data needs its length
    // passed.
    if (postData && postDataLength == 0) postDataLength = static_cast<DWORD>(strlen(static_cast<const char*>(postData)));
    CHtmlView::Navigate2(url, flags, targetFrameName, headers, postData, postDataLength);
}

BOOL CFixHtmlView::IsLoadableScheme(LPCSTR url, BOOL firstBlank) {
    if (!url) return FALSE;
    if (HasPrefix(url, "http://") || HasPrefix(url, "https://")) return TRUE;
    // Compared as a whole, so about:blank with anything behind it does not pass.
    return firstBlank && strcasecmp(url, "about:blank") == 0;
}

BOOL CFixHtmlView::IsUrlAllowed(LPCSTR url) {
    std::string text = url ? url : "";
    if (HasPrefix(text.c_str(), "http://"))
        text.erase(0, 7);
    else if (HasPrefix(text.c_str(), "https://"))
        text.erase(0, 8);
    // The host ends where a path, a query or a fragment begins, or at a backslash, which browsers read
    // as a slash. A port or a user part stays in it: neither is ever listed.
    std::string host = text.substr(0, text.find_first_of("/?#\\"));
    if (host.empty()) return FALSE;
    if (HasPrefix(host.c_str(), "javascript:")) return TRUE;
    // A user part could make a listed name stand before the real host.
    if (host.find('@') != std::string::npos) return FALSE;
    std::vector<std::string> list;
    // An empty list refuses the host, so a list that cannot be loaded blocks instead of opening
    // up.
    if (LoadDomainList(list) == 0) return FALSE;
    // Listed compares exactly, so the host is brought to lower case first.
    for (char& c : host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (Listed(list, host)) return TRUE;
    size_t first = host.find('.');
    if (first == std::string::npos) return FALSE;
    // Up to three forms are tried: the whole host, the host without its first label, and its last
    // two labels. For a.b.c.d.e these are a.b.c.d.e, b.c.d.e and d.e; c.d.e is not tried.
    if (Listed(list, host.substr(first + 1))) return TRUE;
    size_t last = host.rfind('.');
    // With the last dot at index 0, last - 1 would wrap around to the largest size_t and rfind
    // would find the same dot again.
    size_t secondLast = last == 0 ? std::string::npos : host.rfind('.', last - 1);
    std::string lastTwo = secondLast == std::string::npos ? host : host.substr(secondLast + 1);
    return Listed(list, lastTwo) ? TRUE : FALSE;
}

CString CFixHtmlView::GetSettingsPath() {
    if (CGameApp* app = GetGameApp()) return app->GetIniPath();
    return CString((GetModuleFolder() + "mavo.ini").c_str());
}

int CFixHtmlView::LoadDomainList(std::vector<std::string>& list) {
    list.clear();
    BYTE key[kDomainKeyBytes];
    // A malformed key setting leaves the list empty; with any other result the file is read using
    // `key`.
    if (ReadDomainKeySetting(GetSettingsPath(), key) != DomainKeySetting::Malformed)
        list = ReadDomainFile(m_domainFile, key);
    memset(key, 0, sizeof key);
    return static_cast<int>(list.size());
}

void CFixHtmlView::OnNewWindow2(LPDISPATCH*, BOOL*) {
    m_newWindowRequest = TRUE;
}

// Reads and clears the flag in one step, so each request is reported at most once.
BOOL CFixHtmlView::TakeNewWindowRequest() {
    BOOL request = m_newWindowRequest;
    m_newWindowRequest = FALSE;
    return request;
}

void CFixHtmlView::OnBeforeNavigate2(LPCSTR url, DWORD flags, LPCSTR targetFrameName, CByteArray& postedData,
                                     LPCSTR headers, BOOL* cancel) {
    // Drops a pending new-window request, so it does not outlive the next navigation.
    TakeNewWindowRequest();
    BOOL loadable = IsLoadableScheme(url, !m_blankUsed);
    // Only the first about:blank passes the scheme check; this flag makes later ones fail it.
    if (loadable && url && strcasecmp(url, "about:blank") == 0) m_blankUsed = TRUE;
    if (!loadable || (m_filterOn && !IsUrlAllowed(url))) {
        *cancel = TRUE;
        return;
    }
    // Reached only by navigations that passed the checks above.
    CHtmlView::OnBeforeNavigate2(url, flags, targetFrameName, postedData, headers, cancel);
}
