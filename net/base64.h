#pragma once
// Base64 of RFC 4648, for the proxy credentials. Text is 8-bit; no GBK concerns (ASCII alphabet).

#include <string>

#include "platform/base/collections.h"
#include "platform/base/types.h"

class CBase64 {
public:
    CBase64() = default;
    virtual void InitDecodeTable();
    virtual ~CBase64() = default;
    // Standard decoding: whitespace skipped, stops at '='; an invalid character or a group cut
    // short gives an empty output. 1 on success, 0 when the output was emptied.
    virtual int Decode(const char* text, CByteArray& out);
    virtual int Decode(const BYTE* data, int length, CByteArray& out);
    // With a CR LF after every 72 characters (not after the last).
    virtual int Encode(const CByteArray& in, std::string& out);
    // Without line breaks.
    virtual int Encode(const CByteArray& in, CByteArray& out);

private:
    static std::string EncodeBytes(const BYTE* data, size_t length, bool lineBreaks);
    BYTE m_decode[256] = {};
    bool m_tableReady = false;
};
