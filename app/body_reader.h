// A bounded view of a notification body: integers and texts are read only inside its length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/base/types.h"

class CBodyReader {
public:
    CBodyReader(const BYTE* body, size_t length) : m_body(body), m_length(body ? length : 0) {}

    size_t Length() const { return m_length; }
    // The body holds `bytes` bytes from `offset`.
    bool Has(size_t offset, size_t bytes) const { return offset <= m_length && bytes <= m_length - offset; }
    // The little-endian int at `offset`; 0 outside the body.
    int32_t Int(size_t offset) const {
        if (!Has(offset, 4)) return 0;
        int32_t value;
        memcpy(&value, m_body + offset, 4);
        return value;
    }
    // The text at `offset`, up to its NUL, `maxBytes` or the body's end, whichever comes first.
    std::string Text(size_t offset, size_t maxBytes) const {
        if (offset >= m_length) return std::string();
        size_t room = m_length - offset;
        if (room > maxBytes) room = maxBytes;
        const char* start = reinterpret_cast<const char*>(m_body + offset);
        const void* nul = memchr(start, 0, room);
        return std::string(start, nul ? static_cast<const char*>(nul) - start : room);
    }

private:
    const BYTE* m_body;
    size_t m_length;
};
