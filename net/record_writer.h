// Request records: a bounded writer over a record's bytes, and the offsets of the fields the requests
// share. A field that would not fit is not written at all, so a wrong offset can never reach the
// bytes after the record.
#pragma once

#include <cstddef>
#include <cstring>

#include "net/util.h"
#include "platform/base/gbk.h"

// The head of most requests: who asks, from where.
namespace RequestHead {
inline constexpr size_t kUserId = 0;
inline constexpr size_t kRoomId = 4;
inline constexpr size_t kTableNo = 8;
inline constexpr size_t kChairNo = 12;
inline constexpr size_t kBytes = 16;
}  // namespace RequestHead

// REQ_ENTER_GAME's record (kEnterRecordBytes; the own player entry may follow it).
namespace EnterRecord {
inline constexpr size_t kUserWord1 = 0;
inline constexpr size_t kUserWord2 = 4;
inline constexpr size_t kGameId = 8;
inline constexpr size_t kRoomId = 12;
inline constexpr size_t kTableNo = 16;
inline constexpr size_t kChairNo = 20;
inline constexpr size_t kMachineId = 24;
inline constexpr size_t kOnlooker = 56;
inline constexpr size_t kEnterParam = 72;
inline constexpr size_t kEnterValue = 88;
}  // namespace EnterRecord

class CRecordWriter {
public:
    CRecordWriter(BYTE* bytes, size_t size) : m_bytes(bytes), m_size(bytes ? size : 0) {}
    template <size_t N>
    explicit CRecordWriter(BYTE (&bytes)[N]) : CRecordWriter(bytes, N) {}

    // Does a field of `bytes` bytes at `offset` lie inside the record?
    bool Fits(size_t offset, size_t bytes) const { return offset <= m_size && bytes <= m_size - offset; }

    // A little-endian 32-bit integer.
    bool Int(size_t offset, int value) {
        if (!Fits(offset, 4)) return false;
        WriteLe32(m_bytes + offset, static_cast<DWORD>(value));
        return true;
    }
    bool Word(size_t offset, DWORD value) { return Int(offset, static_cast<int>(value)); }
    // A GBK text in a field of `fieldBytes`, cut to `maxBytes` without splitting a character; the rest
    // of the field is left as it is (zero in a fresh record). A null text writes nothing.
    bool Text(size_t offset, size_t maxBytes, const char* text) {
        if (!Fits(offset, maxBytes)) return false;
        if (!text) return true;
        std::memcpy(m_bytes + offset, text, GbkCutLength(text, maxBytes));
        return true;
    }
    bool Bytes(size_t offset, const void* data, size_t bytes) {
        if (!Fits(offset, bytes) || (!data && bytes)) return false;
        if (bytes) std::memcpy(m_bytes + offset, data, bytes);
        return true;
    }
    // A field to be filled by someone who writes exactly `bytes` bytes; null when it does not fit.
    char* Field(size_t offset, size_t bytes) {
        return Fits(offset, bytes) ? reinterpret_cast<char*>(m_bytes + offset) : nullptr;
    }
    // Clears a field (a secret that has been sent), in a way the compiler keeps.
    void Wipe(size_t offset, size_t bytes) {
        if (Fits(offset, bytes)) explicit_bzero(m_bytes + offset, bytes);
    }
    // A writer for the part of the record from `offset` on (empty when past the end).
    CRecordWriter At(size_t offset) const {
        return offset <= m_size ? CRecordWriter(m_bytes + offset, m_size - offset) : CRecordWriter(nullptr, 0);
    }

    BYTE* Data() const { return m_bytes; }
    size_t Size() const { return m_size; }

private:
    BYTE* m_bytes;
    size_t m_size;
};
