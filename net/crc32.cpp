/*
 * Computes CRC-32 by two routes that give the same result. For 64 bytes or more, where the
 * processor and the process-wide switch allow it, Compute folds the largest multiple of 16 bytes
 * with carry-less multiplies and hands the running state to the slicing code for the rest; other
 * inputs use slicing alone. The slicing tables are shared by the process, while each object holds
 * its own byte table for use with Update. The state passed between the steps is the inverted
 * value, and Compute alone applies the initial value and the final inversion.
 */
#include "net/crc32.h"

#include <atomic>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define MAVO_CRC_PCLMUL 1
#endif

namespace {

constexpr DWORD kNormalPolynomial = 0x04C11DB7;

void BuildTable(DWORD* table) {
    for (DWORD i = 0; i < 256; ++i) {
        // The division runs in normal bit order, with index and result reflected to suit the
        // right-shifting loops. Index 128 reflects to 1 and starts as 0x01000000; seven shifts
        // bring it to 0x80000000, the eighth leaves 0x04C11DB7, and its reflection 0xEDB88320 is
        // the entry.
        DWORD value = CCrc32::Reflect(i, 8) << 24;
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 0x80000000) ? (value << 1) ^ kNormalPolynomial : value << 1;
        table[i] = CCrc32::Reflect(value, 32);
    }
}

// Slice k advances a byte that lies k bytes before the end of an 8-byte word.
struct SliceTables {
    DWORD t[8][256];
    SliceTables() {
        BuildTable(t[0]);
        // Each entry is the previous table's entry carried through one more zero byte, so the
        // tables must be built in rising order.
        for (int k = 1; k < 8; ++k)
            for (int i = 0; i < 256; ++i) t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
    }
};

const SliceTables& Slices() {
    // Built on first use; the language makes concurrent first callers wait until the construction
    // is complete.
    static const SliceTables tables;
    return tables;
}

inline DWORD Load32(const BYTE* p) {
    return static_cast<DWORD>(p[0]) | static_cast<DWORD>(p[1]) << 8 | static_cast<DWORD>(p[2]) << 16 |
           static_cast<DWORD>(p[3]) << 24;
}

// `state` is the running (inverted) value.
DWORD SliceBy8(const BYTE* p, size_t length, DWORD state) {
    const auto& t = Slices().t;
    while (length >= 8) {
        // The state overlaps only the first four bytes, so it is mixed into `low` alone. The first
        // byte has seven more behind it and takes t[7]; the eighth takes t[0].
        DWORD low = Load32(p) ^ state;
        DWORD high = Load32(p + 4);
        state = t[7][low & 0xFF] ^ t[6][(low >> 8) & 0xFF] ^ t[5][(low >> 16) & 0xFF] ^ t[4][low >> 24] ^
                t[3][high & 0xFF] ^ t[2][(high >> 8) & 0xFF] ^ t[1][(high >> 16) & 0xFF] ^ t[0][high >> 24];
        p += 8;
        length -= 8;
    }
    while (length-- > 0) state = t[0][(state ^ *p++) & 0xFF] ^ (state >> 8);
    return state;
}

#ifdef MAVO_CRC_PCLMUL

// x * k, the two 64-bit halves multiplied separately, folded onto `next`.
__attribute__((target("pclmul,sse4.1"))) inline __m128i Fold(__m128i x, __m128i k, __m128i next) {
    // Selector 0x00 multiplies the two low halves and 0x11 the two high halves, so each half meets
    // its own constant.
    __m128i lo = _mm_clmulepi64_si128(x, k, 0x00);
    __m128i hi = _mm_clmulepi64_si128(x, k, 0x11);
    return _mm_xor_si128(_mm_xor_si128(lo, hi), next);
}

// Folding with carry-less multiplies (Intel, "Fast CRC Computation for Generic Polynomials Using
// PCLMULQDQ"): four 128-bit lanes are folded 64 bytes at a time, then into one lane, then reduced to 32
// bits with Barrett's method. The constants are x^n mod P for the folding distances, bit-reflected, and
// the reflected polynomial and its Barrett quotient. `length` is at least 64 and a multiple of 16.
__attribute__((target("pclmul,sse4.1"))) DWORD FoldPclmul(const BYTE* p, size_t length, DWORD state) {
    const __m128i fold4 = _mm_set_epi64x(0x01c6e41596, 0x0154442bd4);
    const __m128i fold1 = _mm_set_epi64x(0x00ccaa009e, 0x01751997d0);
    const __m128i fold64 = _mm_set_epi64x(0, 0x0163cd6124);
    const __m128i barrett = _mm_set_epi64x(0x01f7011641, 0x01db710641);
    const __m128i low32 = _mm_setr_epi32(~0, 0, ~0, 0);

    __m128i x1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 0x00));
    __m128i x2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 0x10));
    __m128i x3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 0x20));
    __m128i x4 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 0x30));
    // The running state enters by xor with the first four bytes, just as in the slicing loop.
    x1 = _mm_xor_si128(x1, _mm_cvtsi32_si128(static_cast<int>(state)));
    p += 64;
    length -= 64;

    while (length >= 64) {
        x1 = Fold(x1, fold4, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 0x00)));
        x2 = Fold(x2, fold4, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 0x10)));
        x3 = Fold(x3, fold4, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 0x20)));
        x4 = Fold(x4, fold4, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 0x30)));
        p += 64;
        length -= 64;
    }

    // The lanes are merged in memory order, because each fold carries x1 forward by 16 bytes onto
    // the data that follows it.
    x1 = Fold(x1, fold1, x2);
    x1 = Fold(x1, fold1, x3);
    x1 = Fold(x1, fold1, x4);
    while (length >= 16) {
        x1 = Fold(x1, fold1, _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
        p += 16;
        length -= 16;
    }

    // 128 bits to 64.
    __m128i x2r = _mm_clmulepi64_si128(x1, fold1, 0x10);
    x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), x2r);
    __m128i shifted = _mm_srli_si128(x1, 4);
    x1 = _mm_clmulepi64_si128(_mm_and_si128(x1, low32), fold64, 0x00);
    x1 = _mm_xor_si128(x1, shifted);

    // Barrett reduction to 32 bits.
    __m128i t = _mm_clmulepi64_si128(_mm_and_si128(x1, low32), barrett, 0x10);
    t = _mm_clmulepi64_si128(_mm_and_si128(t, low32), barrett, 0x00);
    x1 = _mm_xor_si128(x1, t);
    return static_cast<DWORD>(_mm_extract_epi32(x1, 1));
}

bool ProcessorHasPclmul() {
    // Asked once and kept. Both features are required: the folding uses PCLMUL and the final
    // extraction uses SSE4.1.
    static const bool has = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
    return has;
}

#else

bool ProcessorHasPclmul() {
    return false;
}

#endif

// Relaxed access is enough because the switch guards no other data and both routes give the same
// value.
std::atomic<bool> g_hardwareAllowed{true};

}  // namespace

CCrc32::CCrc32() {
    BuildTable(m_table);
}

DWORD CCrc32::Reflect(DWORD value, int bits) {
    DWORD result = 0;
    // Reflect(1, 8) is 0x80. More than 32 bits are treated as 32, and 0 or fewer give 0.
    for (int i = 0; i < bits && i < 32; ++i) {
        result = (result << 1) | (value & 1);
        value >>= 1;
    }
    return result;
}

void CCrc32::Update(const DWORD* table, const BYTE* data, int length, DWORD* crc) {
    if (!table || !data || !crc) return;
    DWORD value = *crc;
    for (int i = 0; i < length; ++i) value = table[(value ^ data[i]) & 0xFF] ^ (value >> 8);
    *crc = value;
}

DWORD CCrc32::Compute(const void* data, int length) const {
    if (!data || length <= 0) return 0;
    const BYTE* p = static_cast<const BYTE*>(data);
    size_t remaining = static_cast<size_t>(length);
    DWORD state = 0xFFFFFFFF;
#ifdef MAVO_CRC_PCLMUL
    if (remaining >= 64 && Crc32UsesHardware()) {
        // Rounds down to a multiple of 16, as FoldPclmul requires: of 100 bytes, 96 are folded and
        // 4 are left to the tables.
        size_t folded = remaining & ~static_cast<size_t>(15);
        state = FoldPclmul(p, folded, state);
        p += folded;
        remaining -= folded;
    }
#endif
    return ~SliceBy8(p, remaining, state);
}

bool Crc32UsesHardware() {
    return g_hardwareAllowed.load(std::memory_order_relaxed) && ProcessorHasPclmul();
}

void SetCrc32Hardware(bool allowed) {
    g_hardwareAllowed.store(allowed, std::memory_order_relaxed);
}
