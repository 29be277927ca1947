#include "platform/base/cstring.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/base/gbk.h"

namespace {

bool IsLead(char c) {
    return IsGbkLeadByte(static_cast<unsigned char>(c));
}

// The byte length of the character at `i` (2 for a lead byte with its trail, else 1).
size_t CharLen(const std::string& s, size_t i) {
    // A lead byte with nothing after it counts as one byte, so a walk that adds CharLen stops
    // exactly at s.size().
    return (IsLead(s[i]) && i + 1 < s.size()) ? 2 : 1;
}

bool InSet(const std::string& s, size_t i, size_t len, const char* set) {
    if (!set) return false;
    // The set is GBK too: a double-byte character matches only itself.
    for (size_t j = 0; set[j] != '\0';) {
        size_t setLen = (IsGbkLeadByte(static_cast<unsigned char>(set[j])) && set[j + 1] != '\0') ? 2 : 1;
        // Lengths must agree first, so a one-byte member cannot match half of a double-byte
        // character.
        if (setLen == len && std::memcmp(set + j, s.data() + i, len) == 0) return true;
        j += setLen;
    }
    return false;
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// Changes A to Z whatever the locale; bytes from 0x80 up pass through.
char FoldAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

CString::CString(LPCSTR text, int length) {
    // strnlen stops at an earlier terminator, so a length larger than the text does not read past
    // its end.
    if (text && length > 0) m_s.assign(text, strnlen(text, static_cast<size_t>(length)));
}

CString::CString(char ch, int repeat) {
    if (repeat > 0 && ch != '\0') m_s.assign(static_cast<size_t>(repeat), ch);
}

CString& CString::operator=(LPCSTR text) {
    m_s = text ? text : "";
    return *this;
}

CString& CString::operator=(char ch) {
    m_s.clear();
    if (ch != '\0') m_s.push_back(ch);
    return *this;
}

char CString::GetAt(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= m_s.size()) return '\0';
    return m_s[static_cast<size_t>(index)];
}

void CString::SetAt(int index, char ch) {
    // A zero byte is refused because C string readers such as Compare would take it as the end of
    // the text.
    if (index < 0 || static_cast<size_t>(index) >= m_s.size() || ch == '\0') return;
    m_s[static_cast<size_t>(index)] = ch;
}

CString& CString::operator+=(const CString& text) {
    m_s += text.m_s;
    return *this;
}

CString& CString::operator+=(LPCSTR text) {
    if (text) m_s += text;
    return *this;
}

CString& CString::operator+=(char ch) {
    if (ch != '\0') m_s.push_back(ch);
    return *this;
}

void CString::Append(LPCSTR text, int length) {
    if (text && length > 0) m_s.append(text, strnlen(text, static_cast<size_t>(length)));
}

CString operator+(const CString& a, const CString& b) {
    CString r(a);
    r += b;
    return r;
}
CString operator+(const CString& a, LPCSTR b) {
    CString r(a);
    r += b;
    return r;
}
CString operator+(LPCSTR a, const CString& b) {
    CString r(a);
    r += b;
    return r;
}
CString operator+(const CString& a, char b) {
    CString r(a);
    r += b;
    return r;
}
CString operator+(char a, const CString& b) {
    CString r(a);
    r += b;
    return r;
}

int CString::Compare(LPCSTR text) const {
    // A null pointer compares as an empty string.
    return std::strcmp(m_s.c_str(), text ? text : "");
}

int CString::CompareNoCase(LPCSTR text) const {
    const char* a = m_s.c_str();
    const char* b = text ? text : "";
    // A GBK character's second byte is compared as it is: it may look like an ASCII letter.
    bool trail = false;
    for (;; ++a, ++b) {
        unsigned char ra = static_cast<unsigned char>(*a), rb = static_cast<unsigned char>(*b);
        unsigned char ca = trail ? ra : static_cast<unsigned char>(FoldAscii(*a));
        unsigned char cb = trail ? rb : static_cast<unsigned char>(FoldAscii(*b));
        if (ca != cb) return ca < cb ? -1 : 1;
        if (ca == 0) return 0;
        trail = !trail && IsGbkLeadByte(ra);
    }
}

CString CString::Mid(int first) const {
    return Mid(first, GetLength());
}

CString CString::Mid(int first, int count) const {
    if (first < 0) first = 0;
    if (count < 0) count = 0;
    // Both the start and the count are clipped to the text: Mid(3, 10) of "hello" gives f = 3 and
    // n = 2, so "lo". A start past the end gives an empty string.
    size_t f = std::min(static_cast<size_t>(first), m_s.size());
    size_t n = std::min(static_cast<size_t>(count), m_s.size() - f);
    return CString(std::string_view(m_s).substr(f, n));
}

CString CString::Left(int count) const {
    return Mid(0, count);
}

CString CString::Right(int count) const {
    if (count < 0) count = 0;
    size_t n = std::min(static_cast<size_t>(count), m_s.size());
    return CString(std::string_view(m_s).substr(m_s.size() - n));
}

// Returns the leading run of characters found in the set; a null set gives an empty string here,
// but the whole text in SpanExcluding.
CString CString::SpanIncluding(LPCSTR set) const {
    size_t i = 0;
    while (i < m_s.size()) {
        size_t len = CharLen(m_s, i);
        if (!InSet(m_s, i, len, set)) break;
        i += len;
    }
    return Left(static_cast<int>(i));
}

CString CString::SpanExcluding(LPCSTR set) const {
    size_t i = 0;
    while (i < m_s.size()) {
        size_t len = CharLen(m_s, i);
        if (InSet(m_s, i, len, set)) break;
        i += len;
    }
    return Left(static_cast<int>(i));
}

// A trail byte that happens to equal a letter is stepped over and kept. Changing case in place
// leaves the character one byte long, so the CharLen call after the write still gives the right
// step.
CString& CString::MakeUpper() {
    for (size_t i = 0; i < m_s.size(); i += CharLen(m_s, i))
        if (m_s[i] >= 'a' && m_s[i] <= 'z') m_s[i] = static_cast<char>(m_s[i] - 'a' + 'A');
    return *this;
}

CString& CString::MakeLower() {
    for (size_t i = 0; i < m_s.size(); i += CharLen(m_s, i)) m_s[i] = FoldAscii(m_s[i]);
    return *this;
}

CString& CString::MakeReverse() {
    // Walk forward to find the characters, then emit them last first.
    std::vector<std::pair<size_t, size_t>> chars;
    // Records offset and length of each character: 'A', a double-byte character and 'B' give
    // (0,1), (1,2), (3,1), and the double-byte pair keeps its inner order when the list is read
    // backwards.
    for (size_t j = 0; j < m_s.size(); j += CharLen(m_s, j)) chars.emplace_back(j, CharLen(m_s, j));
    std::string r;
    r.reserve(m_s.size());
    for (auto it = chars.rbegin(); it != chars.rend(); ++it) r.append(m_s, it->first, it->second);
    m_s.swap(r);
    return *this;
}

int CString::Replace(char oldCh, char newCh) {
    if (oldCh == '\0') return 0;
    // Storing a zero byte would cut the text short, so replacing by '\0' deletes the character
    // instead.
    if (newCh == '\0') return Remove(oldCh);
    int n = 0;
    for (size_t i = 0; i < m_s.size();) {
        size_t len = CharLen(m_s, i);
        if (len == 1 && m_s[i] == oldCh) {
            m_s[i] = newCh;
            ++n;
        }
        i += len;
    }
    return n;
}

int CString::Replace(LPCSTR oldText, LPCSTR newText) {
    // An empty search text would match everywhere without advancing i, and the loop would not end.
    if (!oldText || !*oldText) return 0;
    const std::string_view from(oldText);
    const std::string_view to(newText ? newText : "");
    std::string r;
    int n = 0;
    for (size_t i = 0; i < m_s.size();) {
        // Matches do not overlap and the inserted text is not scanned again: replacing "aa" by "b"
        // in "aaa" gives "ba" and a count of 1.
        if (m_s.compare(i, from.size(), from) == 0) {
            r.append(to);
            i += from.size();
            ++n;
        } else {
            size_t len = CharLen(m_s, i);
            r.append(m_s, i, len);
            i += len;
        }
    }
    if (n) m_s.swap(r);
    return n;
}

int CString::Remove(char ch) {
    if (ch == '\0') return 0;
    std::string r;
    int n = 0;
    for (size_t i = 0; i < m_s.size();) {
        size_t len = CharLen(m_s, i);
        if (len == 1 && m_s[i] == ch)
            ++n;
        else
            r.append(m_s, i, len);
        i += len;
    }
    m_s.swap(r);
    return n;
}

int CString::Insert(int index, char ch) {
    // A '\0' makes this an empty string, so nothing is inserted and the current length comes back.
    char text[2] = {ch, '\0'};
    return Insert(index, text);
}

int CString::Insert(int index, LPCSTR text) {
    if (index < 0) index = 0;
    size_t at = std::min(static_cast<size_t>(index), m_s.size());
    if (text) m_s.insert(at, text);
    return GetLength();
}

int CString::Delete(int index, int count) {
    if (index < 0) index = 0;
    // A count that reaches past the end needs no check here, since erase stops at the end of the
    // string.
    if (count <= 0 || static_cast<size_t>(index) >= m_s.size()) return GetLength();
    m_s.erase(static_cast<size_t>(index), static_cast<size_t>(count));
    return GetLength();
}

// Rounds a byte offset up to the next character start, at most the string's size. With a
// double-byte character at 0, index 1 gives 2. It has to walk from 0 because a byte alone does not
// show whether it is a lead or a trail, so its cost grows with index.
size_t CString::Boundary(size_t index) const {
    size_t i = 0;
    while (i < index && i < m_s.size()) i += CharLen(m_s, i);
    return i;
}

int CString::Find(char ch, int start) const {
    if (ch == '\0' || start < 0) return -1;
    for (size_t i = Boundary(static_cast<size_t>(start)); i < m_s.size(); i += CharLen(m_s, i))
        if (CharLen(m_s, i) == 1 && m_s[i] == ch) return static_cast<int>(i);
    return -1;
}

int CString::Find(LPCSTR text, int start) const {
    if (!text || start < 0 || static_cast<size_t>(start) > m_s.size()) return -1;
    const std::string_view what(text);
    // Empty text is found at the start position itself, which may be the end of the string, hence
    // the check above lets start equal the size.
    if (what.empty()) return static_cast<int>(Boundary(static_cast<size_t>(start)));
    for (size_t i = Boundary(static_cast<size_t>(start)); i < m_s.size(); i += CharLen(m_s, i))
        if (m_s.compare(i, what.size(), what) == 0) return static_cast<int>(i);
    return -1;
}

// Scans forward and keeps the last hit, because character starts cannot be told reliably when
// walking back from the end.
int CString::ReverseFind(char ch) const {
    int found = -1;
    if (ch == '\0') return -1;
    for (size_t i = 0; i < m_s.size(); i += CharLen(m_s, i))
        if (CharLen(m_s, i) == 1 && m_s[i] == ch) found = static_cast<int>(i);
    return found;
}

int CString::FindOneOf(LPCSTR set) const {
    for (size_t i = 0; i < m_s.size(); i += CharLen(m_s, i))
        if (InSet(m_s, i, CharLen(m_s, i), set)) return static_cast<int>(i);
    return -1;
}

// Cutting the right side first means the erase on the left moves only bytes that stay.
CString& CString::Trim() {
    return TrimRight().TrimLeft();
}
CString& CString::Trim(char ch) {
    return TrimRight(ch).TrimLeft(ch);
}
CString& CString::Trim(LPCSTR set) {
    return TrimRight(set).TrimLeft(set);
}

CString& CString::TrimLeft() {
    // Stepping by single bytes is enough here: a lead byte is not a space, so the walk stops
    // before it could enter a double-byte character.
    size_t i = 0;
    while (i < m_s.size() && IsSpace(m_s[i])) ++i;
    m_s.erase(0, i);
    return *this;
}

CString& CString::TrimLeft(char ch) {
    char set[2] = {ch, '\0'};
    return TrimLeft(set);
}

CString& CString::TrimLeft(LPCSTR set) {
    size_t i = 0;
    while (i < m_s.size()) {
        size_t len = CharLen(m_s, i);
        if (!InSet(m_s, i, len, set)) break;
        i += len;
    }
    m_s.erase(0, i);
    return *this;
}

CString& CString::TrimRight() {
    // Trail bytes are never spaces, so a byte-wise walk from the end is safe here.
    size_t end = m_s.size();
    while (end > 0 && IsSpace(m_s[end - 1])) --end;
    m_s.resize(end);
    return *this;
}

CString& CString::TrimRight(char ch) {
    char set[2] = {ch, '\0'};
    return TrimRight(set);
}

CString& CString::TrimRight(LPCSTR set) {
    // Find where the trailing run of set characters starts, walking forward by character.
    size_t keep = 0;
    // keep ends just after the last character outside the set: for "a; b; " with the set "; " it
    // goes to 1, then 4, which leaves "a; b". If every character is in the set it stays 0 and the
    // string becomes empty.
    for (size_t i = 0; i < m_s.size();) {
        size_t len = CharLen(m_s, i);
        i += len;
        if (!InSet(m_s, i - len, len, set)) keep = i;
    }
    m_s.resize(keep);
    return *this;
}

void CString::FormatV(LPCSTR format, va_list args) {
    // The old text is gone before the arguments are read, so they must not point into this string.
    m_s.clear();
    AppendFormatV(format, args);
}

void CString::AppendFormatV(LPCSTR format, va_list args) {
    if (!format) return;
    // vsnprintf uses up the list it is given, so the measuring pass works on a copy and args stays
    // fresh for the writing pass.
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    // An empty result or a formatting error leaves the string as it was.
    if (n <= 0) return;
    size_t old = m_s.size();
    m_s.resize(old + static_cast<size_t>(n));
    // The extra byte is for the terminator, which lands on the string's own: appending "42" to
    // "abc" resizes to 5 and writes 3 bytes from offset 3.
    std::vsnprintf(m_s.data() + old, static_cast<size_t>(n) + 1, format, args);
}

void CString::FormatRaw(LPCSTR format, ...) {
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

void CString::AppendFormatRaw(LPCSTR format, ...) {
    va_list args;
    va_start(args, format);
    AppendFormatV(format, args);
    va_end(args);
}

// Grows the string to minLength, padded with zero bytes, but does not shrink it. The padding
// counts as text until ReleaseBuffer cuts it, and a later call that resizes the string can make
// the pointer invalid.
LPSTR CString::GetBuffer(int minLength) {
    size_t n = std::max(m_s.size(), static_cast<size_t>(std::max(minLength, 0)));
    m_s.resize(n);
    return m_s.data();
}

// Unlike GetBuffer this also shortens, so text beyond length is lost.
LPSTR CString::GetBufferSetLength(int length) {
    m_s.resize(static_cast<size_t>(std::max(length, 0)));
    return m_s.data();
}

void CString::ReleaseBuffer(int newLength) {
    // A negative length means the text ends at the first zero byte: "abc" after GetBuffer(100)
    // goes back to 3. A given length can shorten the string but not extend it.
    if (newLength < 0)
        m_s.resize(strnlen(m_s.data(), m_s.size()));
    else
        m_s.resize(std::min(static_cast<size_t>(newLength), m_s.size()));
}

void CString::Preallocate(int length) {
    if (length > 0) m_s.reserve(static_cast<size_t>(length));
}

// Returns the next run of characters outside the set and moves start on; -1 in start marks the
// end. Delimiters in a row are skipped together, so no empty token comes from between them. With
// "a,,b" and ",", start goes 0, 2, 4 while "a" and "b" come back, and the third call sets -1.
CString CString::Tokenize(LPCSTR delimiters, int& start) const {
    if (start < 0) return CString();
    size_t i = Boundary(static_cast<size_t>(start));
    while (i < m_s.size() && InSet(m_s, i, CharLen(m_s, i), delimiters)) i += CharLen(m_s, i);
    if (i >= m_s.size()) {
        start = -1;
        return CString();
    }
    size_t end = i;
    while (end < m_s.size() && !InSet(m_s, end, CharLen(m_s, end), delimiters)) end += CharLen(m_s, end);
    // Steps over the one delimiter that ended the token, by its full width if it is double-byte. A
    // token that ends the text leaves start at the size, so only the next call reports the end.
    start = static_cast<int>(end < m_s.size() ? end + CharLen(m_s, end) : end);
    return CString(std::string_view(m_s).substr(i, end - i));
}

bool operator==(const CString& a, const CString& b) {
    return a.str() == b.str();
}
bool operator==(const CString& a, LPCSTR b) {
    return a.Compare(b) == 0;
}
bool operator==(LPCSTR a, const CString& b) {
    return b.Compare(a) == 0;
}
bool operator!=(const CString& a, const CString& b) {
    return !(a == b);
}
bool operator!=(const CString& a, LPCSTR b) {
    return !(a == b);
}
bool operator!=(LPCSTR a, const CString& b) {
    return !(a == b);
}
// The ordering operators follow byte values, not a dictionary or locale order.
bool operator<(const CString& a, const CString& b) {
    return a.Compare(b) < 0;
}
bool operator<(const CString& a, LPCSTR b) {
    return a.Compare(b) < 0;
}
// With the plain pointer on the left the operands swap, so the sign test is mirrored: a < b holds
// when b.Compare(a) > 0.
bool operator<(LPCSTR a, const CString& b) {
    return b.Compare(a) > 0;
}
bool operator>(const CString& a, const CString& b) {
    return a.Compare(b) > 0;
}
bool operator>(const CString& a, LPCSTR b) {
    return a.Compare(b) > 0;
}
bool operator>(LPCSTR a, const CString& b) {
    return b.Compare(a) < 0;
}
bool operator<=(const CString& a, const CString& b) {
    return a.Compare(b) <= 0;
}
bool operator<=(const CString& a, LPCSTR b) {
    return a.Compare(b) <= 0;
}
bool operator<=(LPCSTR a, const CString& b) {
    return b.Compare(a) >= 0;
}
bool operator>=(const CString& a, const CString& b) {
    return a.Compare(b) >= 0;
}
bool operator>=(const CString& a, LPCSTR b) {
    return a.Compare(b) >= 0;
}
bool operator>=(LPCSTR a, const CString& b) {
    return b.Compare(a) <= 0;
}
