// Addresses that web pages ask for, and the allowed-domain file of the lobby folder. The first byte
// picks which: an address through the own-scheme predicates, the http form, the scheme gate and the
// domain filter (against a small list written once); or the bytes as a domain file's records.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "app/advert_domains.h"
#include "panes/fix_html_view.h"
#include "panes/url_command.h"

namespace {

// The view with a domain list of its own; the settings give the default key.
class FilterView : public CFixHtmlView {
public:
    FilterView() {
        char path[] = "/tmp/mavo-fuzz-domains-XXXXXX";
        int fd = mkstemp(path);
        if (fd >= 0) close(fd);
        WriteDomainFile(path, {"allowed.test", "www.listed.test", "127.0.0.1:8080"}, kDefaultDomainKey);
        SetDomainFile(path);
        SetUrlFilter(TRUE);
    }

protected:
    CString GetSettingsPath() override { return "/nonexistent/mavo.ini"; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > 8192) return 0;
    if (data[0] & 1) {
        std::vector<std::string> hosts = DecodeDomainRecords(data + 1, size - 1, kDefaultDomainKey);
        for (const std::string& host : hosts)
            if (host.size() > kDomainRecordBytes) __builtin_trap();
        return 0;
    }
    // Pages hand over zero-terminated addresses.
    std::string url(reinterpret_cast<const char*>(data + 1), size - 1);
    url = url.c_str();
    CUrlCommand command(url.c_str(), nullptr);
    command.IsOldWindow();
    command.IsNewWindow();
    command.IsBlank();
    command.IsHttp();
    command.IsAppCommand();
    command.IsAppCommandNamed("changeclothing");
    CString http = command.GetHttpUrl();
    (void)http;
    CFixHtmlView::IsLoadableScheme(url.c_str(), TRUE);
    CFixHtmlView::IsLoadableScheme(url.c_str(), FALSE);
    static FilterView* view = new FilterView;
    view->IsUrlAllowed(url.c_str());
    return 0;
}
