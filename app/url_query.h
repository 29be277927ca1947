// Joining a query to a web address.
#pragma once

#include <string>

// The address followed by "?" and the query, or by "&" when it already holds a '?'; an empty query
// leaves the address as it is.
std::string AppendUrlQuery(const std::string& url, const std::string& query);
