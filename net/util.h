// The network library's small shared pieces: the growable byte buffer that packets and layers are built
// in, little-endian wire words, and free helpers for strings, paths, random ids, '|'-separated fields
// and the Windows version.
#pragma once

#include <vector>

#include "platform/base/fields.h"
#include "platform/base/types.h"
#include "platform/base/version.h"

// A growable block of bytes: [begin, end) is used, the capacity is 0 or a multiple of 1024, and the
// block never shrinks, so a buffer kept for a connection stops allocating once it has grown. Counts are
// ints as on the wire; a negative count is refused (0 is returned and nothing changes). Not thread-safe.
class CByteBuffer {
public:
    CByteBuffer() = default;
    virtual ~CByteBuffer();
    CByteBuffer(const CByteBuffer&) = delete;
    CByteBuffer& operator=(const CByteBuffer&) = delete;

    // Empties the buffer and makes sure it has a block of at least 1024 bytes.
    void Reset();
    int GetLength() const { return static_cast<int>(m_end - m_begin); }
    int GetCapacity() const { return m_capacity; }
    // begin + offset for an offset in [0, length] (length gives the end); nullptr otherwise or without a
    // block.
    BYTE* GetAt(int offset);
    const BYTE* GetAt(int offset) const;

    // Both return n, or 0 when the bytes cannot be added (negative n, null source, no memory). The source
    // may lie inside this buffer.
    int Append(const void* source, int n);
    int Prepend(const void* source, int n);
    // Drops n bytes from the front: n above the capacity does nothing, n above the length drops all.
    // Returns the count dropped.
    int Consume(int n);
    // Consume, after copying the dropped bytes to `destination`. Returns the count copied.
    int Read(void* destination, int n);
    // Grows the block to n rounded up to 1024 when the capacity is below n. FALSE when out of memory or
    // n is beyond what an int length can hold.
    BOOL Reserve(int n);
    // Reserve, but only when the length is below n and the capacity below n rounded up to 1024.
    BOOL EnsureCapacity(int n);

    // Lengthens the buffer by n bytes left for the caller to fill and returns where they start; nullptr
    // (nothing changed) for a negative n or when the block cannot grow.
    BYTE* Extend(int n);
    // Shortens the buffer to `length` bytes; a length outside [0, length] changes nothing.
    void Truncate(int length);

    // Exchanges the blocks of two buffers.
    void Swap(CByteBuffer& other);

private:
    // The source itself, or a copy in own when it lies inside this buffer.
    const void* StableSource(const void* source, int n, std::vector<BYTE>& own) const;

    BYTE* m_begin = nullptr;
    BYTE* m_end = nullptr;
    int m_capacity = 0;
};

// A byte buffer of the calling thread that keeps its block from one use to the next, so that a steady
// flow of large messages does not allocate, and fault in, fresh memory for every one. Each place that
// needs one uses its own slot; a slot already in use (a nested call) gives a plain buffer instead. It is
// empty when taken; a block above kScratchKeepBytes is released when the scratch is given back.
class CScratchBuffer {
public:
    enum Slot { SEND_STREAM, SEND_FRAGMENTS, SEND_FRAMES, RECV_MESSAGE, DECODE_STREAM, CODEC_LAYER, SLOT_COUNT };
    static constexpr int kScratchKeepBytes = 256 * 1024;

    explicit CScratchBuffer(Slot slot);
    ~CScratchBuffer();
    CScratchBuffer(const CScratchBuffer&) = delete;
    CScratchBuffer& operator=(const CScratchBuffer&) = delete;

    CByteBuffer& operator*() { return *m_buffer; }
    CByteBuffer* operator->() { return m_buffer; }

private:
    bool* m_busy = nullptr;
    CByteBuffer m_own;
    CByteBuffer* m_buffer = &m_own;
};

inline DWORD ReadLe32(const BYTE* p) {
    return static_cast<DWORD>(p[0]) | static_cast<DWORD>(p[1]) << 8 | static_cast<DWORD>(p[2]) << 16 |
           static_cast<DWORD>(p[3]) << 24;
}
inline void WriteLe32(BYTE* p, DWORD value) {
    p[0] = static_cast<BYTE>(value);
    p[1] = static_cast<BYTE>(value >> 8);
    p[2] = static_cast<BYTE>(value >> 16);
    p[3] = static_cast<BYTE>(value >> 24);
}

// floor(log2 n) for n >= 1, 0 for n <= 1.
int FloorLog2(int n);
// 1 doubled n times in 32-bit arithmetic (1 for n <= 0; 31 gives INT_MIN and 32 or more gives 0, as the
// doubling wraps).
int PowerOfTwo(int n);

// Nothing when either pointer is null. A count of -1 copies the whole string with its NUL; a count of 0
// or more copies like strncpy; other negative counts copy nothing.
void CopyString(char* destination, const char* source, int count);

// Parts of a path for ExtractPathParts, written in this order.
inline constexpr int PATH_PART_DRIVE = 1;
inline constexpr int PATH_PART_DIR = 2;
inline constexpr int PATH_PART_NAME = 4;
inline constexpr int PATH_PART_EXT = 8;

// Splits a path (its first 259 bytes, GBK; '\\' and '/' both separate) into drive ("C:"), directory (up
// to and with the last separator), file name and extension (from the last '.' of the name on) and writes
// the parts chosen by `flags` to `output`, which holds MAX_PATH bytes. No flag gives an empty output.
void ExtractPathParts(const char* path, int flags, char* output);

// FALSE when nothing is found at the system path; otherwise, with `directory` FALSE, TRUE when the match
// is not a directory, and with `directory` TRUE, TRUE when it is one.
BOOL PathExists(const char* path, BOOL directory);

// The executable's folder (GBK, ending in the separator, '/' here) into `output` of MAX_PATH bytes.
// Returns 1; 0 with an empty output when the folder does not fit.
int GetModuleDir(char* output);

// Appends each byte as two lower-case hex digits to the NUL-terminated `text`, which must have room for
// them; a count of 0 or less appends nothing.
void BytesToHex(const BYTE* bytes, int count, char* text);

// Fills n bytes from the system's generator. 1 on success (also for n <= 0), 0 when it fails.
int FillRandomBytes(void* buffer, int n);

// Only when `text` is empty: 30 random lower-case hex digits and a NUL (31 bytes); returns 1. A
// non-empty text is left alone and the result is 0, as is a failing generator (the text stays empty).
int FillRandomId(char* text);

// The system's version without compatibility shims; TRUE when it could be read.
BOOL GetRtlVersion(RTL_OSVERSIONINFOW* info);
// The product type that Windows keeps in its registry: 0x10000 workstation, 0x40000 server, 0 unknown.
DWORD GetProductTypeFlags();

// Operating-system flag bits (see OsVersionFlagsFor). A word below 0x10 is a system outside the NT
// family.
inline constexpr DWORD OSV_WIN32S = 0x1;
inline constexpr DWORD OSV_NT4 = 0x10;
inline constexpr DWORD OSV_WORKSTATION = 0x10000;
inline constexpr DWORD OSV_WORKSTATION_EX = 0x20000;
inline constexpr DWORD OSV_SERVER = 0x40000;
inline constexpr DWORD OSV_DOMAIN_CONTROLLER = 0x80000;

// The flag word: the product bits already found plus the bit of the platform and version (the workstation
// bit chooses between the workstation and server bits of NT 6.0 and later); `serverR2` tells NT 5.2's two
// editions apart. Unknown platforms and versions add no bit.
DWORD OsVersionFlagsFor(DWORD platformId, DWORD major, DWORD minor, DWORD productFlags, BOOL serverR2);

// Computes the flag word once per process and hands it out. Non-zero on success; 0 with *flags 0 when no
// version information could be read.
int GetOsVersionFlags(DWORD* flags);
