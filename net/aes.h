// The AES block cipher (FIPS-197) with 128-, 192- and 256-bit keys, and electronic-codebook mode with
// the zero padding of the packet cipher layer. Uses the processor's AES instructions where present and
// portable table-driven code elsewhere.
#pragma once

#include "platform/base/types.h"

class CAes {
public:
    CAes() = default;
    virtual ~CAes() = default;

    // Expands a key of exactly 128, 192 or 256 bits (16, 24 or 32 bytes at `key`). Any other size or a
    // null key is refused and leaves the object without a key. The first call in the process builds the
    // shared tables; concurrent first calls are safe.
    virtual BOOL SetKey(const BYTE* key, int bits);
    // One 16-byte block; FALSE (nothing written) without a key. `in` and `out` may be the same block.
    virtual BOOL EncryptBlock(const BYTE* in, BYTE* out) const;
    virtual BOOL DecryptBlock(const BYTE* in, BYTE* out) const;

    // *outLength = length - length % 16 + 16 (one block more than the data when the length is a multiple
    // of 16). With a null output only that is set. Otherwise the whole blocks are enciphered in order and
    // 1..15 remaining bytes go in one more block padded with zeros: ceil(length / 16) * 16 bytes are
    // written, so for a multiple of 16 the last block of *outLength is left as the caller had it.
    // FALSE for a negative length, a length too large for the int result, or no key (with an output).
    BOOL EncryptEcb(const BYTE* input, int length, BYTE* output, int* outLength) const;
    // The input must be whole blocks: *outLength = length + 16, and the blocks are deciphered in order into
    // the first `length` bytes. A length that is not a multiple of 16 is refused (*outLength 0, FALSE), as
    // is a missing key (with an output).
    BOOL DecryptEcb(const BYTE* input, int length, BYTE* output, int* outLength) const;

    int GetRounds() const { return m_rounds; }

private:
    void EncryptBlocks(const BYTE* in, BYTE* out, size_t blocks) const;
    void DecryptBlocks(const BYTE* in, BYTE* out, size_t blocks) const;

    int m_keyWords = 0;  // 4, 6 or 8; 0 without a key
    int m_rounds = 0;    // 10, 12 or 14
    // Round keys as 32-bit words holding four key bytes each, first byte lowest, so that in memory (on
    // this little-endian machine) they are the key bytes in FIPS order, as the AES instructions take them.
    // The decryption keys are those of the equivalent inverse cipher: reversed, InvMixColumns applied to
    // the inner rounds.
    alignas(16) DWORD m_encKeys[60] = {};
    alignas(16) DWORD m_decKeys[60] = {};
};

// Whether CAes uses the AES instructions. SetAesHardware(false) forces the portable code for the whole
// process (tests check both); true uses the instructions again where the processor has them.
bool AesUsesHardware();
void SetAesHardware(bool allowed);
