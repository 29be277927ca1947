// Text put into a page script: always as a string literal, never spliced in raw.
#pragma once

#include <string>

// A double-quoted JavaScript string literal of UTF-8 text: quotes and backslashes escaped, control
// characters (and DEL), U+2028 and U+2029 written as \uXXXX, '<' and '>' too so that the literal can
// never end a script element. Bytes that are not UTF-8 pass unchanged (they can end nothing).
std::string JsStringLiteral(const std::string& utf8);
