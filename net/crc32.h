// CRC-32 of packet frames: the reflected CRC-32 of zlib, PNG and IEEE 802.3 (polynomial 0xEDB88320,
// initial value and final inversion 0xFFFFFFFF).
#pragma once

#include <cstddef>

#include "platform/base/types.h"

class CCrc32 {
public:
    // Builds the byte table that Update works with.
    CCrc32();

    // The CRC-32 of `length` bytes; 0 for a null pointer or a length of 0 or less. Uses the processor's
    // carry-less multiply where present.
    DWORD Compute(const void* data, int length) const;

    const DWORD* GetTable() const { return m_table; }

    // One table step per byte on a running value (pre- and post-inversion are the caller's).
    static void Update(const DWORD* table, const BYTE* data, int length, DWORD* crc);
    // The low `bits` bits of `value` in reverse order.
    static DWORD Reflect(DWORD value, int bits);

private:
    DWORD m_table[256];
};

// Whether Compute folds with the carry-less multiply instructions. SetCrc32Hardware(false) forces the
// portable code (slicing by 8) for the whole process, so tests can check both; true uses the instructions
// again where the processor has them.
bool Crc32UsesHardware();
void SetCrc32Hardware(bool allowed);
