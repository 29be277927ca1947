// The framework's 8-bit string. Text is GBK: searching, replacing, reversing and case changes step over
// double-byte characters as wholes (a lead byte 0x81-0xFE takes the next byte with it), so a match never
// starts on a trail byte. Lengths and indexes count bytes.
//
// Indexes out of range are clamped (Mid, Left, Right, Insert, Delete) or ignored (SetAt); GetAt gives 0.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/base/types.h"

class CString;

namespace cstring_detail {

// printf arguments: a CString goes in as its text, anything else as it is.
template <class T>
inline const T& FormatArg(const T& value) {
    return value;
}
const char* FormatArg(const CString& value);

}  // namespace cstring_detail

class CString {
public:
    CString() = default;
    CString(const CString&) = default;
    CString(CString&&) noexcept = default;
    CString(LPCSTR text) : m_s(text ? text : "") {}
    CString(LPCSTR text, int length);
    CString(char ch, int repeat = 1);
    explicit CString(std::string_view text) : m_s(text) {}
    ~CString() = default;

    CString& operator=(const CString&) = default;
    CString& operator=(CString&&) noexcept = default;
    CString& operator=(LPCSTR text);
    CString& operator=(char ch);

    int GetLength() const { return static_cast<int>(m_s.size()); }
    BOOL IsEmpty() const { return m_s.empty() ? TRUE : FALSE; }
    void Empty() { m_s.clear(); }

    LPCSTR GetString() const { return m_s.c_str(); }
    operator LPCSTR() const { return m_s.c_str(); }
    const std::string& str() const { return m_s; }

    char GetAt(int index) const;
    char operator[](int index) const { return GetAt(index); }
    void SetAt(int index, char ch);

    CString& operator+=(const CString& text);
    CString& operator+=(LPCSTR text);
    CString& operator+=(char ch);
    void Append(LPCSTR text, int length);

    friend CString operator+(const CString& a, const CString& b);
    friend CString operator+(const CString& a, LPCSTR b);
    friend CString operator+(LPCSTR a, const CString& b);
    friend CString operator+(const CString& a, char b);
    friend CString operator+(char a, const CString& b);

    // Byte-wise, as strcmp; CompareNoCase folds ASCII letters only, never a GBK character's second byte.
    int Compare(LPCSTR text) const;
    int CompareNoCase(LPCSTR text) const;
    int Collate(LPCSTR text) const { return Compare(text); }

    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString Left(int count) const;
    CString Right(int count) const;
    // The leading run of characters that are (SpanIncluding) or are not (SpanExcluding) in `set`.
    CString SpanIncluding(LPCSTR set) const;
    CString SpanExcluding(LPCSTR set) const;

    // ASCII letters only; double-byte characters are left alone.
    CString& MakeUpper();
    CString& MakeLower();
    // Reverses by character, so double-byte characters stay readable.
    CString& MakeReverse();

    // Returns the number of replacements. An empty `old` replaces nothing.
    int Replace(char oldCh, char newCh);
    int Replace(LPCSTR oldText, LPCSTR newText);
    int Remove(char ch);
    // Returns the new length.
    int Insert(int index, char ch);
    int Insert(int index, LPCSTR text);
    int Delete(int index, int count = 1);

    // -1 when not found. `start` is a byte index; a start inside a character moves to the next one.
    int Find(char ch, int start = 0) const;
    int Find(LPCSTR text, int start = 0) const;
    int ReverseFind(char ch) const;
    int FindOneOf(LPCSTR set) const;

    // Without an argument: spaces, tabs, CR, LF, VT and FF.
    CString& Trim();
    CString& Trim(char ch);
    CString& Trim(LPCSTR set);
    CString& TrimLeft();
    CString& TrimLeft(char ch);
    CString& TrimLeft(LPCSTR set);
    CString& TrimRight();
    CString& TrimRight(char ch);
    CString& TrimRight(LPCSTR set);

    // printf formatting; CString arguments may be passed as they are.
    template <class... Args>
    void Format(LPCSTR format, const Args&... args) {
        FormatRaw(format, cstring_detail::FormatArg(args)...);
    }
    template <class... Args>
    void AppendFormat(LPCSTR format, const Args&... args) {
        AppendFormatRaw(format, cstring_detail::FormatArg(args)...);
    }
    void FormatV(LPCSTR format, va_list args);
    void AppendFormatV(LPCSTR format, va_list args);

    // A writable buffer of at least `minLength` bytes plus a terminator, holding the current text.
    // Valid until the next call on the string; ReleaseBuffer ends it.
    LPSTR GetBuffer(int minLength);
    LPSTR GetBuffer() { return GetBuffer(0); }
    LPSTR GetBufferSetLength(int length);
    // -1: the text ends at the first NUL in the buffer; else the length, clamped to the buffer.
    void ReleaseBuffer(int newLength = -1);
    void ReleaseBufferSetLength(int newLength) { ReleaseBuffer(newLength); }
    void FreeExtra() { m_s.shrink_to_fit(); }
    void Preallocate(int length);

    // The next token after `start` separated by any of `delimiters`, skipping leading delimiters;
    // `start` moves past it, and becomes -1 (with an empty result) when no token is left.
    CString Tokenize(LPCSTR delimiters, int& start) const;

private:
    void FormatRaw(LPCSTR format, ...);
    void AppendFormatRaw(LPCSTR format, ...);
    // Byte index of the character boundary at or after `index`.
    size_t Boundary(size_t index) const;

    std::string m_s;
};

bool operator==(const CString& a, const CString& b);
bool operator==(const CString& a, LPCSTR b);
bool operator==(LPCSTR a, const CString& b);
bool operator!=(const CString& a, const CString& b);
bool operator!=(const CString& a, LPCSTR b);
bool operator!=(LPCSTR a, const CString& b);
bool operator<(const CString& a, const CString& b);
bool operator<(const CString& a, LPCSTR b);
bool operator<(LPCSTR a, const CString& b);
bool operator>(const CString& a, const CString& b);
bool operator>(const CString& a, LPCSTR b);
bool operator>(LPCSTR a, const CString& b);
bool operator<=(const CString& a, const CString& b);
bool operator<=(const CString& a, LPCSTR b);
bool operator<=(LPCSTR a, const CString& b);
bool operator>=(const CString& a, const CString& b);
bool operator>=(const CString& a, LPCSTR b);
bool operator>=(LPCSTR a, const CString& b);

namespace cstring_detail {
inline const char* FormatArg(const CString& value) {
    return value.GetString();
}
}  // namespace cstring_detail
