/*
 * Implements a growable byte buffer, per-thread scratch buffers built on it, and helpers for
 * strings, paths, random ids and system version flags. The buffer keeps its content at the front
 * of one heap block: additions go through Reserve, which may move the block, and removals shift
 * the rest down. Pointers into a buffer therefore hold only until its next change. A scratch
 * object borrows a thread's slot for its own lifetime and hands it back empty. The version flags
 * are worked out on first use and then served from a process-wide cache.
 */
#include "net/util.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/gbk.h"
#include "platform/base/path.h"
#include "platform/base/random.h"

namespace {

// Must stay a power of two, since the rounding below works by masking the low bits.
constexpr int kBlockStep = 1024;
// The largest multiple of 1024 an int can hold, 2147482624.
constexpr int kMaxCapacity = INT_MAX & ~(kBlockStep - 1);

// Rounds up to a multiple of 1024: 1 and 1024 give 1024, 1025 gives 2048. Callers check n against
// kMaxCapacity first; at that limit the sum is exactly INT_MAX, so it cannot overflow.
int RoundUpToBlock(int n) {
    return (n + kBlockStep - 1) & ~(kBlockStep - 1);
}

// Tests against the capacity, not the length, so a pointer into the spare bytes behind the content
// counts as inside too. The comparison uses integers because ordering pointers of unrelated blocks
// is not defined.
bool PointsInto(const void* p, const BYTE* block, int capacity) {
    auto address = reinterpret_cast<uintptr_t>(p);
    auto start = reinterpret_cast<uintptr_t>(block);
    return block && address >= start && address < start + static_cast<uintptr_t>(capacity);
}

// Skips a GBK character's second byte so that it is never taken for ASCII punctuation.
const char* NextChar(const char* p) {
    if (IsGbkLeadByte(static_cast<unsigned char>(*p)) && p[1] != '\0') return p + 2;
    return p + 1;
}

// 0 means not worked out yet. Relaxed order is enough: the word stands alone, and threads that
// race here merely do the same calculation twice.
std::atomic<DWORD> g_osVersionFlags{0};

}  // namespace

CByteBuffer::~CByteBuffer() {
    std::free(m_begin);
}

// Drops the content but keeps the block, growing it to 1024 bytes if it is smaller.
void CByteBuffer::Reset() {
    m_end = m_begin;
    Reserve(kBlockStep);
}

// An offset equal to the length is accepted and gives the end position, where no content byte
// lies.
BYTE* CByteBuffer::GetAt(int offset) {
    if (!m_begin || offset < 0 || offset > GetLength()) return nullptr;
    return m_begin + offset;
}

const BYTE* CByteBuffer::GetAt(int offset) const {
    return const_cast<CByteBuffer*>(this)->GetAt(offset);
}

BOOL CByteBuffer::Reserve(int n) {
    if (n <= m_capacity) return TRUE;
    if (n > kMaxCapacity) return FALSE;
    int capacity = RoundUpToBlock(n);
    // Taken before realloc, because m_end points into the old block and has to be rebuilt from the
    // length. When realloc fails the old block is still valid and the buffer is unchanged.
    int length = GetLength();
    auto* block = static_cast<BYTE*>(std::realloc(m_begin, static_cast<size_t>(capacity)));
    if (!block) return FALSE;
    m_begin = block;
    m_end = block + length;
    m_capacity = capacity;
    return TRUE;
}

BOOL CByteBuffer::EnsureCapacity(int n) {
    if (n > kMaxCapacity) return FALSE;
    if (GetLength() < n && m_capacity < RoundUpToBlock(n)) return Reserve(n);
    return TRUE;
}

// Growing may move the block: bytes that lie in this buffer are copied out first.
const void* CByteBuffer::StableSource(const void* source, int n, std::vector<BYTE>& own) const {
    if (!PointsInto(source, m_begin, m_capacity)) return source;
    own.assign(static_cast<const BYTE*>(source), static_cast<const BYTE*>(source) + n);
    return own.data();
}

// All or nothing: returns n, or 0 with the content unchanged.
int CByteBuffer::Append(const void* source, int n) {
    if (n <= 0 || !source) return 0;
    int length = GetLength();
    // Written as a subtraction so that a huge n cannot overflow length + n.
    if (n > kMaxCapacity - length) return 0;
    std::vector<BYTE> own;
    source = StableSource(source, n, own);
    if (!Reserve(length + n)) return 0;
    std::memcpy(m_end, source, static_cast<size_t>(n));
    m_end += n;
    return n;
}

int CByteBuffer::Prepend(const void* source, int n) {
    if (n <= 0 || !source) return 0;
    int length = GetLength();
    if (n > kMaxCapacity - length) return 0;
    std::vector<BYTE> own;
    source = StableSource(source, n, own);
    if (!Reserve(length + n)) return 0;
    // The old content moves up by n before the new bytes go in front; the two ranges may overlap,
    // hence memmove.
    if (length > 0) std::memmove(m_begin + n, m_begin, static_cast<size_t>(length));
    std::memcpy(m_begin, source, static_cast<size_t>(n));
    m_end += n;
    return n;
}

// Removes bytes from the front and returns how many went. With 10 bytes in a 1024-byte block,
// Consume(4) returns 4 and leaves 6, Consume(500) returns 10 and empties it, and Consume(2000)
// exceeds the capacity, so it returns 0 and removes nothing.
int CByteBuffer::Consume(int n) {
    if (n < 0 || n > m_capacity) return 0;
    int length = GetLength();
    if (n >= length) {
        m_end = m_begin;
        return length;
    }
    std::memmove(m_begin, m_begin + n, static_cast<size_t>(length - n));
    m_end -= n;
    return n;
}

int CByteBuffer::Read(void* destination, int n) {
    if (n < 0 || n > m_capacity) return 0;
    int count = n < GetLength() ? n : GetLength();
    if (count > 0) {
        // Without a destination nothing is consumed, so the bytes are not lost.
        if (!destination) return 0;
        std::memcpy(destination, m_begin, static_cast<size_t>(count));
    }
    return Consume(count);
}

// Adds n bytes to the length and returns where they start. They are not initialised: the caller
// fills them, and can give back an unused tail with Truncate.
BYTE* CByteBuffer::Extend(int n) {
    int length = GetLength();
    // A buffer without a block gets one, so that even 0 bytes have a place.
    if (n < 0 || n > kMaxCapacity - length || !Reserve(std::max(length + n, 1))) return nullptr;
    BYTE* start = m_end;
    m_end += n;
    return start;
}

void CByteBuffer::Truncate(int length) {
    if (length < 0 || length > GetLength()) return;
    m_end = m_begin + length;
}

namespace {

struct ScratchSlot {
    CByteBuffer buffer;
    bool busy = false;
};
// One set of slots per thread, so no lock is needed; the busy flag only guards against nested use
// on the same thread.
thread_local ScratchSlot t_scratch[CScratchBuffer::SLOT_COUNT];

}  // namespace

CScratchBuffer::CScratchBuffer(Slot slot) {
    ScratchSlot& s = t_scratch[slot];
    // The slot is in use further up the call stack; leaving here keeps the outer user's content
    // from being reset.
    if (s.busy) return;
    s.busy = true;
    m_busy = &s.busy;
    m_buffer = &s.buffer;
    m_buffer->Reset();
}

CScratchBuffer::~CScratchBuffer() {
    if (!m_busy) return;
    // An oversized block moves into the local buffer and is freed with it, so one large message
    // does not hold memory for the rest of the thread's life.
    if (m_buffer->GetCapacity() > kScratchKeepBytes) {
        CByteBuffer released;
        m_buffer->Swap(released);
    }
    m_buffer->Truncate(0);
    *m_busy = false;
}

void CByteBuffer::Swap(CByteBuffer& other) {
    std::swap(m_begin, other.m_begin);
    std::swap(m_end, other.m_end);
    std::swap(m_capacity, other.m_capacity);
}

// Rounds down: 1000 gives 9. Values of 1 or less give 0.
int FloorLog2(int n) {
    int halvings = 0;
    while (n > 1) {
        n /= 2;
        ++halvings;
    }
    return halvings;
}

// Shifts an unsigned value so that no step is undefined: 31 gives the sign bit, a negative int; 32
// or more gives 0; a negative n gives 1.
int PowerOfTwo(int n) {
    uint32_t value = 1;
    for (int i = 0; i < n && i < 32; ++i) value <<= 1;
    return static_cast<int>(value);
}

// A count of -1 copies the whole string with its terminator. Otherwise strncpy's rules hold: a
// short source is padded with zeros, and one that fills the count gets no terminator.
void CopyString(char* destination, const char* source, int count) {
    if (!destination || !source) return;
    if (count == -1) {
        std::strcpy(destination, source);
    } else if (count >= 0) {
        std::strncpy(destination, source, static_cast<size_t>(count));
    }
}

// Finds three cut positions in one pass, then copies the requested parts one after another. For
// C:\dir.x\name.tar.gz they are 2, 9 and 17, giving "C:", "\dir.x\", "name.tar" and ".gz". The
// output needs up to MAX_PATH bytes and must not overlap the path, since it is cleared first.
void ExtractPathParts(const char* path, int flags, char* output) {
    if (!output) return;
    output[0] = '\0';
    if (!path) return;
    size_t length = GbkCutLength(path, MAX_PATH - 1);

    size_t driveEnd = length >= 2 && path[1] == ':' ? 2 : 0;
    size_t dirEnd = driveEnd;
    size_t dot = std::string::npos;
    for (const char* p = path + driveEnd; p < path + length; p = NextChar(p)) {
        if (*p == '\\' || *p == '/') {
            dirEnd = static_cast<size_t>(p - path) + 1;
            // A dot seen before this separator belongs to a folder name, not to the extension.
            dot = std::string::npos;
        } else if (*p == '.') {
            dot = static_cast<size_t>(p - path);
        }
    }
    size_t nameEnd = dot == std::string::npos ? length : dot;

    size_t out = 0;
    auto put = [&](size_t from, size_t to) {
        std::memcpy(output + out, path + from, to - from);
        out += to - from;
    };
    if (flags & PATH_PART_DRIVE) put(0, driveEnd);
    if (flags & PATH_PART_DIR) put(driveEnd, dirEnd);
    if (flags & PATH_PART_NAME) put(dirEnd, nameEnd);
    if (flags & PATH_PART_EXT) put(nameEnd, length);
    output[out] = '\0';
}

// With directory FALSE, anything that exists and is not a directory qualifies.
BOOL PathExists(const char* path, BOOL directory) {
    if (!path || !*path) return FALSE;
    NativePathLookup found = LookUpNativePath(path);
    struct stat st;
    if (!found.exists || stat(found.path.c_str(), &st) != 0) return FALSE;
    bool isDirectory = S_ISDIR(st.st_mode);
    return (directory ? isDirectory : !isDirectory) ? TRUE : FALSE;
}

int GetModuleDir(char* output) {
    if (!output) return 0;
    std::string folder = GetModuleFolder();
    // A folder of MAX_PATH characters would leave no room for the terminator; it is refused rather
    // than cut.
    if (folder.size() >= static_cast<size_t>(MAX_PATH)) {
        output[0] = '\0';
        return 0;
    }
    std::memcpy(output, folder.c_str(), folder.size() + 1);
    return 1;
}

void BytesToHex(const BYTE* bytes, int count, char* text) {
    if (!bytes || !text || count <= 0) return;
    static const char kDigits[] = "0123456789abcdef";
    // Appends to the text already there, so the target must be terminated and have room for 2 *
    // count + 1 more bytes.
    char* out = text + std::strlen(text);
    for (int i = 0; i < count; ++i) {
        *out++ = kDigits[bytes[i] >> 4];
        *out++ = kDigits[bytes[i] & 0xF];
    }
    *out = '\0';
}

int FillRandomBytes(void* buffer, int n) {
    if (n <= 0) return 1;
    return FillSystemRandom(buffer, static_cast<size_t>(n)) ? 1 : 0;
}

// Fills only an empty string, so an existing id is kept and 0 returned. The text needs 31 bytes:
// 30 hex digits, taken from the first 15 random bytes, and the terminator.
int FillRandomId(char* text) {
    if (!text || text[0] != '\0') return 0;
    BYTE bytes[32];
    if (!FillRandomBytes(bytes, sizeof(bytes))) return 0;
    char hex[2 * sizeof(bytes) + 1] = "";
    BytesToHex(bytes, sizeof(bytes), hex);
    std::memcpy(text, hex, 30);
    text[30] = '\0';
    return 1;
}

BOOL GetRtlVersion(RTL_OSVERSIONINFOW* info) {
    if (!info) return FALSE;
    // The size field has to be set before the call.
    info->dwOSVersionInfoSize = sizeof(RTL_OSVERSIONINFOW);
    return RtlGetVersion(info) == 0 ? TRUE : FALSE;
}

DWORD GetProductTypeFlags() {
    // There is no registry to read: the product is the workstation that the version records describe.
    return OSV_WORKSTATION;
}

// Adds at most one version bit to the product flags. NT 6.1 adds 0x100 with OSV_WORKSTATION set
// and 0x2000 without it, so empty product flags count as a server. A version not listed adds
// nothing.
DWORD OsVersionFlagsFor(DWORD platformId, DWORD major, DWORD minor, DWORD productFlags, BOOL serverR2) {
    DWORD word = productFlags;
    bool workstation = (productFlags & OSV_WORKSTATION) != 0;
    auto edition = [&](DWORD workstationBit, DWORD serverBit) {
        return workstation ? workstationBit : serverBit;
    };
    switch (platformId) {
        case VER_PLATFORM_WIN32s:
            word |= OSV_WIN32S;
            break;
        case VER_PLATFORM_WIN32_WINDOWS:
            if (major < 4 || (major == 4 && minor == 0)) {
                word |= 0x2;
            } else if (minor == 10) {
                word |= 0x4;
            } else if (minor == 90) {
                word |= 0x8;
            }
            break;
        case VER_PLATFORM_WIN32_NT:
            if (major <= 4) {
                word |= OSV_NT4;
            } else if (major == 5) {
                if (minor == 0) word |= 0x20;
                if (minor == 1) word |= 0x40;
                if (minor == 2) word |= serverR2 ? 0x800 : 0x400;
            } else if (major == 6) {
                if (minor == 0) word |= edition(0x80, 0x1000);
                if (minor == 1) word |= edition(0x100, 0x2000);
                if (minor == 2) word |= edition(0x200, 0x4000);
                if (minor == 3) word |= edition(0x8000, 0x100000);
            } else if (major == 10) {
                if (minor == 0) word |= edition(0x200000, 0x400000);
            } else if (major > 10) {
                word |= 0x10000000;
            }
            break;
        default:
            break;
    }
    return word;
}

// Returns 1 with the flags, or 0 with *flags set to 0. A failure is not cached, so the next call
// tries again.
int GetOsVersionFlags(DWORD* flags) {
    DWORD cached = g_osVersionFlags.load(std::memory_order_relaxed);
    if (cached != 0) {
        if (flags) *flags = cached;
        return 1;
    }

    RTL_OSVERSIONINFOW rtl{};
    bool haveRtl = GetRtlVersion(&rtl) != FALSE;

    OSVERSIONINFOEXA info{};
    info.dwOSVersionInfoSize = sizeof(OSVERSIONINFOEXA);
    bool extended = GetVersionEx(reinterpret_cast<OSVERSIONINFOA*>(&info)) != FALSE;
    // A refused extended structure is cleared and the query repeated with the smaller size, which
    // carries no product type.
    if (!extended) {
        info = OSVERSIONINFOEXA{};
        info.dwOSVersionInfoSize = sizeof(OSVERSIONINFOA);
        if (!GetVersionEx(reinterpret_cast<OSVERSIONINFOA*>(&info))) {
            if (flags) *flags = 0;
            return 0;
        }
    }

    // RtlGetVersion is preferred because GetVersionEx may report a compatibility version instead
    // of the real one.
    DWORD major = haveRtl ? rtl.dwMajorVersion : info.dwMajorVersion;
    DWORD minor = haveRtl ? rtl.dwMinorVersion : info.dwMinorVersion;
    DWORD platform = haveRtl ? rtl.dwPlatformId : info.dwPlatformId;

    DWORD product = 0;
    if (extended) {
        if (info.wProductType == VER_NT_WORKSTATION) product = OSV_WORKSTATION | OSV_WORKSTATION_EX;
        if (info.wProductType == VER_NT_SERVER) product = OSV_SERVER;
        if (info.wProductType == VER_NT_DOMAIN_CONTROLLER) product = OSV_DOMAIN_CONTROLLER;
    } else {
        product = GetProductTypeFlags();
    }

    // Only NT 5.2 asks whether it is the R2 edition, and no such system answers here.
    DWORD word = OsVersionFlagsFor(platform, major, minor, product, FALSE);
    g_osVersionFlags.store(word, std::memory_order_relaxed);
    if (flags) *flags = word;
    return 1;
}
