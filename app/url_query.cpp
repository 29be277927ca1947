/*
 * Extends an address that may already carry a query: "a?x=1" with "y=2" gives "a?x=1&y=2".
 */
#include "app/url_query.h"

std::string AppendUrlQuery(const std::string& url, const std::string& query) {
    if (query.empty()) return url;
    return url + (url.find('?') == std::string::npos ? '?' : '&') + query;
}
