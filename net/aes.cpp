/*
 * Implements AES with 128-, 192- and 256-bit keys, for single blocks and for buffers in ECB mode.
 * SetKey has to succeed first: it expands the key into an encryption schedule and a separate
 * decryption schedule. The block and buffer calls check their arguments and end in EncryptBlocks
 * or DecryptBlocks, which choose between the processor's AES instructions and the table code at
 * each call. Both routes read the same schedules and give the same bytes. The lookup tables and
 * the hardware switch are shared by the whole process.
 */
#include "net/aes.h"

#include <atomic>
#include <climits>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define MAVO_AES_NI 1
#endif

namespace {

// GF(2^8) modulo x^8 + x^4 + x^3 + x + 1.
BYTE XTime(BYTE a) {
    // When bit 7 is shifted out, 0x1B folds it back in: 0x57 gives 0xAE, and 0xAE gives 0x47.
    return static_cast<BYTE>((a << 1) ^ ((a & 0x80) ? 0x1B : 0));
}

// XORs together the doublings of a for which b has a bit set: 0x57 times 3 is 0x57 ^ 0xAE = 0xF9.
BYTE Multiply(BYTE a, BYTE b) {
    BYTE product = 0;
    while (b) {
        if (b & 1) product ^= a;
        a = XTime(a);
        b >>= 1;
    }
    return product;
}

// bits has to be 1 to 31: 0 would shift right by 32, which is undefined, so the table builder
// treats k == 0 apart.
inline DWORD Rotl(DWORD value, int bits) {
    return (value << bits) | (value >> (32 - bits));
}

inline BYTE Rotl8(BYTE value, int bits) {
    return static_cast<BYTE>((value << bits) | (value >> (8 - bits)));
}

// A state column or round-key word holds rows 0..3 in bits 0..7, 8..15, 16..23, 24..31. Table k gives a
// byte's contribution from row k to a whole column: te for SubBytes then MixColumns, td for InvSubBytes
// then InvMixColumns.
struct AesTables {
    BYTE sbox[256];
    BYTE inverse[256];
    DWORD te[4][256];
    DWORD td[4][256];
    // Ten are enough: AES-128 needs the most, the last at word 40 with index 40 / 4 - 1 = 9.
    BYTE rcon[10];

    AesTables() {
        // Powers of the generator 3 give every non-zero element, and with them its inverse.
        BYTE exp[255];
        BYTE log[256] = {};
        BYTE x = 1;
        for (int i = 0; i < 255; ++i) {
            exp[i] = x;
            log[x] = static_cast<BYTE>(i);
            x = Multiply(x, 3);
        }
        for (int i = 0; i < 256; ++i) {
            // The inverse of 3^n is 3^(255 - n). For i = 1 the log is 0, and % 255 turns index
            // 255, past the end of exp, into 0. Zero has no inverse and stands for itself.
            BYTE b = i == 0 ? 0 : exp[(255 - log[i]) % 255];
            // The affine step of SubBytes: b = 1 gives 0x1F ^ 0x63 = 0x7C.
            BYTE s = static_cast<BYTE>(b ^ Rotl8(b, 1) ^ Rotl8(b, 2) ^ Rotl8(b, 3) ^ Rotl8(b, 4) ^ 0x63);
            sbox[i] = s;
            inverse[s] = static_cast<BYTE>(i);
        }
        // Needs a loop of its own: inverse is filled in the order of the S-box values, so it is
        // complete only after the loop above.
        for (int i = 0; i < 256; ++i) {
            BYTE s = sbox[i];
            // The MixColumns factors 2, 1, 1, 3 for a byte in row 0. For i = 0, s is 0x63 and e is
            // 0xA56363C6.
            DWORD e = Multiply(s, 2) | DWORD{s} << 8 | DWORD{s} << 16 | DWORD{Multiply(s, 3)} << 24;
            BYTE v = inverse[i];
            DWORD d = Multiply(v, 14) | DWORD{Multiply(v, 9)} << 8 | DWORD{Multiply(v, 13)} << 16 |
                      DWORD{Multiply(v, 11)} << 24;
            for (int k = 0; k < 4; ++k) {
                // Each further row uses the same factors moved down by one row, which is a
                // rotation by 8 bits: te[1][0] is 0x6363C6A5.
                te[k][i] = k == 0 ? e : Rotl(e, 8 * k);
                td[k][i] = k == 0 ? d : Rotl(d, 8 * k);
            }
        }
        BYTE r = 1;
        for (int i = 0; i < 10; ++i) {
            rcon[i] = r;
            r = XTime(r);
        }
    }
};

// Built by the first key setup of the process; the initialisation of a function-local static is
// thread-safe, so threads that set their first keys together all find complete tables.
const AesTables& Tables() {
    static const AesTables tables;
    return tables;
}

inline DWORD Load32(const BYTE* p) {
    return static_cast<DWORD>(p[0]) | static_cast<DWORD>(p[1]) << 8 | static_cast<DWORD>(p[2]) << 16 |
           static_cast<DWORD>(p[3]) << 24;
}

inline void Store32(BYTE* p, DWORD v) {
    p[0] = static_cast<BYTE>(v);
    p[1] = static_cast<BYTE>(v >> 8);
    p[2] = static_cast<BYTE>(v >> 16);
    p[3] = static_cast<BYTE>(v >> 24);
}

inline DWORD SubWord(const AesTables& t, DWORD w) {
    return DWORD{t.sbox[w & 0xFF]} | DWORD{t.sbox[(w >> 8) & 0xFF]} << 8 |
           DWORD{t.sbox[(w >> 16) & 0xFF]} << 16 | DWORD{t.sbox[w >> 24]} << 24;
}

// Each lookup round does SubBytes, ShiftRows and MixColumns at once: the byte for row r of column
// c comes from column c + r, modulo 4. The block is fully loaded before anything is stored, so in
// and out may be the same.
void EncryptPortable(const AesTables& t, const DWORD* rk, int rounds, const BYTE* in, BYTE* out) {
    DWORD s0 = Load32(in) ^ rk[0], s1 = Load32(in + 4) ^ rk[1];
    DWORD s2 = Load32(in + 8) ^ rk[2], s3 = Load32(in + 12) ^ rk[3];
    for (int r = 1; r < rounds; ++r) {
        rk += 4;
        // The new columns wait in t0 to t3 because each of them needs all four old ones.
        DWORD t0 =
            t.te[0][s0 & 0xFF] ^ t.te[1][(s1 >> 8) & 0xFF] ^ t.te[2][(s2 >> 16) & 0xFF] ^ t.te[3][s3 >> 24];
        DWORD t1 =
            t.te[0][s1 & 0xFF] ^ t.te[1][(s2 >> 8) & 0xFF] ^ t.te[2][(s3 >> 16) & 0xFF] ^ t.te[3][s0 >> 24];
        DWORD t2 =
            t.te[0][s2 & 0xFF] ^ t.te[1][(s3 >> 8) & 0xFF] ^ t.te[2][(s0 >> 16) & 0xFF] ^ t.te[3][s1 >> 24];
        DWORD t3 =
            t.te[0][s3 & 0xFF] ^ t.te[1][(s0 >> 8) & 0xFF] ^ t.te[2][(s1 >> 16) & 0xFF] ^ t.te[3][s2 >> 24];
        s0 = t0 ^ rk[0];
        s1 = t1 ^ rk[1];
        s2 = t2 ^ rk[2];
        s3 = t3 ^ rk[3];
    }
    rk += 4;
    const BYTE* S = t.sbox;
    // The last round has no MixColumns, so it takes plain S-box bytes instead of te.
    auto last = [&](DWORD a, DWORD b, DWORD c, DWORD d) {
        return DWORD{S[a & 0xFF]} | DWORD{S[(b >> 8) & 0xFF]} << 8 | DWORD{S[(c >> 16) & 0xFF]} << 16 |
               DWORD{S[d >> 24]} << 24;
    };
    Store32(out, last(s0, s1, s2, s3) ^ rk[0]);
    Store32(out + 4, last(s1, s2, s3, s0) ^ rk[1]);
    Store32(out + 8, last(s2, s3, s0, s1) ^ rk[2]);
    Store32(out + 12, last(s3, s0, s1, s2) ^ rk[3]);
}

// Mirrors EncryptPortable with the rows shifted the other way: row r of column c comes from column
// c - r, modulo 4. dk has to be the decryption schedule; the encryption keys merely reversed would
// not do, because td mixes the state before the round key is added.
void DecryptPortable(const AesTables& t, const DWORD* dk, int rounds, const BYTE* in, BYTE* out) {
    DWORD s0 = Load32(in) ^ dk[0], s1 = Load32(in + 4) ^ dk[1];
    DWORD s2 = Load32(in + 8) ^ dk[2], s3 = Load32(in + 12) ^ dk[3];
    for (int r = 1; r < rounds; ++r) {
        dk += 4;
        DWORD t0 =
            t.td[0][s0 & 0xFF] ^ t.td[1][(s3 >> 8) & 0xFF] ^ t.td[2][(s2 >> 16) & 0xFF] ^ t.td[3][s1 >> 24];
        DWORD t1 =
            t.td[0][s1 & 0xFF] ^ t.td[1][(s0 >> 8) & 0xFF] ^ t.td[2][(s3 >> 16) & 0xFF] ^ t.td[3][s2 >> 24];
        DWORD t2 =
            t.td[0][s2 & 0xFF] ^ t.td[1][(s1 >> 8) & 0xFF] ^ t.td[2][(s0 >> 16) & 0xFF] ^ t.td[3][s3 >> 24];
        DWORD t3 =
            t.td[0][s3 & 0xFF] ^ t.td[1][(s2 >> 8) & 0xFF] ^ t.td[2][(s1 >> 16) & 0xFF] ^ t.td[3][s0 >> 24];
        s0 = t0 ^ dk[0];
        s1 = t1 ^ dk[1];
        s2 = t2 ^ dk[2];
        s3 = t3 ^ dk[3];
    }
    dk += 4;
    const BYTE* I = t.inverse;
    auto last = [&](DWORD a, DWORD b, DWORD c, DWORD d) {
        return DWORD{I[a & 0xFF]} | DWORD{I[(b >> 8) & 0xFF]} << 8 | DWORD{I[(c >> 16) & 0xFF]} << 16 |
               DWORD{I[d >> 24]} << 24;
    };
    Store32(out, last(s0, s3, s2, s1) ^ dk[0]);
    Store32(out + 4, last(s1, s0, s3, s2) ^ dk[1]);
    Store32(out + 8, last(s2, s1, s0, s3) ^ dk[2]);
    Store32(out + 12, last(s3, s2, s1, s0) ^ dk[3]);
}

#ifdef MAVO_AES_NI

// Eight blocks in flight hide the latency of the round instructions; each block lives in a register of
// its own for the whole pass.
#define MAVO_AES_EIGHT(op, key)   \
    do {                          \
        const __m128i k_ = (key); \
        b0 = op(b0, k_);          \
        b1 = op(b1, k_);          \
        b2 = op(b2, k_);          \
        b3 = op(b3, k_);          \
        b4 = op(b4, k_);          \
        b5 = op(b5, k_);          \
        b6 = op(b6, k_);          \
        b7 = op(b7, k_);          \
    } while (0)

// Expects src, dst, blocks, rounds and k in the function that uses it, and advances the first
// three. 19 blocks take two passes of eight and then three single ones. Each group is loaded
// completely before it is stored, so src may equal dst.
#define MAVO_AES_BLOCKS(round, lastRound)                                         \
    do {                                                                          \
        for (; blocks >= 8; blocks -= 8, src += 8, dst += 8) {                    \
            __m128i b0 = _mm_loadu_si128(src + 0), b1 = _mm_loadu_si128(src + 1); \
            __m128i b2 = _mm_loadu_si128(src + 2), b3 = _mm_loadu_si128(src + 3); \
            __m128i b4 = _mm_loadu_si128(src + 4), b5 = _mm_loadu_si128(src + 5); \
            __m128i b6 = _mm_loadu_si128(src + 6), b7 = _mm_loadu_si128(src + 7); \
            MAVO_AES_EIGHT(_mm_xor_si128, k[0]);                                  \
            for (int r = 1; r < rounds; ++r) MAVO_AES_EIGHT(round, k[r]);         \
            MAVO_AES_EIGHT(lastRound, k[rounds]);                                 \
            _mm_storeu_si128(dst + 0, b0);                                        \
            _mm_storeu_si128(dst + 1, b1);                                        \
            _mm_storeu_si128(dst + 2, b2);                                        \
            _mm_storeu_si128(dst + 3, b3);                                        \
            _mm_storeu_si128(dst + 4, b4);                                        \
            _mm_storeu_si128(dst + 5, b5);                                        \
            _mm_storeu_si128(dst + 6, b6);                                        \
            _mm_storeu_si128(dst + 7, b7);                                        \
        }                                                                         \
        for (; blocks > 0; --blocks, ++src, ++dst) {                              \
            __m128i b = _mm_xor_si128(_mm_loadu_si128(src), k[0]);                \
            for (int r = 1; r < rounds; ++r) b = round(b, k[r]);                  \
            _mm_storeu_si128(dst, lastRound(b, k[rounds]));                       \
        }                                                                         \
    } while (0)

// The target attribute enables the AES instructions for this function alone, so it may run only
// after ProcessorHasAes has returned true; AesUsesHardware includes that check.
__attribute__((target("aes,sse4.1"))) void EncryptBlocksNi(const DWORD* keys, int rounds, const BYTE* in,
                                                           BYTE* out, size_t blocks) {
    // Room for the longest schedule: the 14 rounds of AES-256 need 15 round keys.
    __m128i k[15];
    // x86 stores the words low byte first, which is the state's byte order, so they load
    // unchanged. This load requires each round key to lie on a 16-byte boundary.
    for (int r = 0; r <= rounds; ++r) k[r] = _mm_load_si128(reinterpret_cast<const __m128i*>(keys + 4 * r));
    const auto* src = reinterpret_cast<const __m128i*>(in);
    auto* dst = reinterpret_cast<__m128i*>(out);
    MAVO_AES_BLOCKS(_mm_aesenc_si128, _mm_aesenclast_si128);
}

__attribute__((target("aes,sse4.1"))) void DecryptBlocksNi(const DWORD* keys, int rounds, const BYTE* in,
                                                           BYTE* out, size_t blocks) {
    __m128i k[15];
    for (int r = 0; r <= rounds; ++r) k[r] = _mm_load_si128(reinterpret_cast<const __m128i*>(keys + 4 * r));
    const auto* src = reinterpret_cast<const __m128i*>(in);
    auto* dst = reinterpret_cast<__m128i*>(out);
    // aesdec expects the middle round keys to have been through InvMixColumns already, the form
    // SetKey gives m_decKeys.
    MAVO_AES_BLOCKS(_mm_aesdec_si128, _mm_aesdeclast_si128);
}

#undef MAVO_AES_BLOCKS
#undef MAVO_AES_EIGHT

bool ProcessorHasAes() {
    static const bool has = __builtin_cpu_supports("aes") && __builtin_cpu_supports("sse4.1");
    return has;
}

#else

bool ProcessorHasAes() {
    return false;
}

#endif

std::atomic<bool> g_hardwareAllowed{true};

}  // namespace

BOOL CAes::SetKey(const BYTE* key, int bits) {
    // Cleared first, so a rejected key leaves the object with no key instead of the previous one;
    // the block and ECB calls take m_rounds == 0 as "no key".
    m_keyWords = 0;
    m_rounds = 0;
    if (!key || (bits != 128 && bits != 192 && bits != 256)) return FALSE;
    const AesTables& t = Tables();

    int nk = bits / 32;
    // 4, 6 or 8 key words give 10, 12 or 14 rounds. One more round key is added before the first
    // round, which makes 44, 52 or 60 words.
    int rounds = nk + 6;
    int total = 4 * (rounds + 1);
    DWORD* w = m_encKeys;
    for (int i = 0; i < nk; ++i) w[i] = Load32(key + 4 * i);
    for (int i = nk; i < total; ++i) {
        DWORD temp = w[i - 1];
        // The first word of each group of nk is rotated, substituted and given a round constant.
        // With nk = 8 the middle word is substituted too: words 12, 20, 28 and so on.
        if (i % nk == 0) {
            // RotWord moves byte 1 to byte 0: a right rotation of the low-byte-first word.
            temp = SubWord(t, Rotl(temp, 24)) ^ t.rcon[i / nk - 1];
        } else if (nk > 6 && i % nk == 4) {
            temp = SubWord(t, temp);
        }
        w[i] = w[i - nk] ^ temp;
    }

    DWORD* d = m_decKeys;
    // Decryption takes the round keys backwards. The outer two only change places, because they
    // are added outside the mixing rounds.
    for (int j = 0; j < 4; ++j) {
        d[j] = w[4 * rounds + j];
        d[4 * rounds + j] = w[j];
    }
    for (int r = 1; r < rounds; ++r) {
        for (int j = 0; j < 4; ++j) {
            DWORD v = w[4 * (rounds - r) + j];
            // td undoes the S-box, so feeding it S-box outputs leaves InvMixColumns alone.
            d[4 * r + j] = t.td[0][t.sbox[v & 0xFF]] ^ t.td[1][t.sbox[(v >> 8) & 0xFF]] ^
                           t.td[2][t.sbox[(v >> 16) & 0xFF]] ^ t.td[3][t.sbox[v >> 24]];
        }
    }
    m_keyWords = nk;
    m_rounds = rounds;
    return TRUE;
}

// Checks nothing itself: the caller makes sure that a key is set and that both buffers hold 16 *
// blocks bytes. The route is chosen once per call, not per block.
void CAes::EncryptBlocks(const BYTE* in, BYTE* out, size_t blocks) const {
#ifdef MAVO_AES_NI
    if (AesUsesHardware()) {
        EncryptBlocksNi(m_encKeys, m_rounds, in, out, blocks);
        return;
    }
#endif
    const AesTables& t = Tables();
    for (size_t i = 0; i < blocks; ++i) EncryptPortable(t, m_encKeys, m_rounds, in + 16 * i, out + 16 * i);
}

void CAes::DecryptBlocks(const BYTE* in, BYTE* out, size_t blocks) const {
#ifdef MAVO_AES_NI
    if (AesUsesHardware()) {
        DecryptBlocksNi(m_decKeys, m_rounds, in, out, blocks);
        return;
    }
#endif
    const AesTables& t = Tables();
    for (size_t i = 0; i < blocks; ++i) DecryptPortable(t, m_decKeys, m_rounds, in + 16 * i, out + 16 * i);
}

BOOL CAes::EncryptBlock(const BYTE* in, BYTE* out) const {
    if (m_rounds == 0 || !in || !out) return FALSE;
    EncryptBlocks(in, out, 1);
    return TRUE;
}

BOOL CAes::DecryptBlock(const BYTE* in, BYTE* out) const {
    if (m_rounds == 0 || !in || !out) return FALSE;
    DecryptBlocks(in, out, 1);
    return TRUE;
}

// Enciphers the whole blocks directly and fills a remainder with zeros. For length 20, one block
// is taken from the input, the second holds 4 data bytes and 12 zeros, and *outLength is 32. The
// padding does not record the length, so the reader has to learn it elsewhere.
BOOL CAes::EncryptEcb(const BYTE* input, int length, BYTE* output, int* outLength) const {
    if (!outLength) return FALSE;
    *outLength = 0;
    // The upper limit keeps the + 16 below within int.
    if (length < 0 || length > INT_MAX - 16) return FALSE;
    *outLength = length - length % 16 + 16;
    // A null output asks for the size only, which works even before SetKey.
    if (!output) return TRUE;
    if (m_rounds == 0 || (length > 0 && !input)) return FALSE;
    size_t whole = static_cast<size_t>(length / 16);
    EncryptBlocks(input, output, whole);
    int rest = length % 16;
    if (rest > 0) {
        BYTE block[16] = {};
        std::memcpy(block, input + 16 * whole, static_cast<size_t>(rest));
        EncryptBlocks(block, output + 16 * whole, 1);
    }
    return TRUE;
}

BOOL CAes::DecryptEcb(const BYTE* input, int length, BYTE* output, int* outLength) const {
    if (!outLength) return FALSE;
    *outLength = 0;
    // Ciphertext consists of whole blocks, so another length is refused with *outLength left at 0.
    if (length < 0 || length % 16 != 0 || length > INT_MAX - 16) return FALSE;
    *outLength = length + 16;
    if (!output) return TRUE;
    if (m_rounds == 0 || (length > 0 && !input)) return FALSE;
    // Zeros that EncryptEcb added come out as data; nothing is stripped here.
    DecryptBlocks(input, output, static_cast<size_t>(length / 16));
    return TRUE;
}

bool AesUsesHardware() {
    // Relaxed order is enough: the flag guards no other data, and a thread that sees a change late
    // still gets the same bytes.
    return g_hardwareAllowed.load(std::memory_order_relaxed) && ProcessorHasAes();
}

// Keys stay valid across a switch, since both routes read the same schedules. Allowing hardware
// changes nothing on a processor without the instructions.
void SetAesHardware(bool allowed) {
    g_hardwareAllowed.store(allowed, std::memory_order_relaxed);
}
