/*
 * Turns a list of host names into enciphered fixed-size records and back, in memory or through a
 * file. The key comes first: ReadDomainKeySetting fills it from the ini file, with ParseDomainKey
 * checking the text, and the caller hands it to the other functions. Writing goes through
 * EncodeDomainRecords and reading through DecodeDomainRecords, both of which run one record at a
 * time through Transform. No state is kept between calls, so a list reads back correctly only
 * under the key it was written with.
 */
#include "app/advert_domains.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "net/log.h"
#include "net/packet_codec.h"
#include "platform/base/path.h"
#include "platform/base/profile.h"

namespace {

// Returns -1 for a non-digit because 0 is a valid value; 'c' gives 12.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool Transform(const BYTE* key, const BYTE* input, BYTE* output, int direction) {
    CCipherCodec codec;
    int outLength = 0;
    // The codec reports one block more than it writes: only the record's 64 bytes are written.
    return codec.Transform(key, 128, input, kDomainRecordBytes, output, &outLength, CODEC_AES | direction) != FALSE;
}

}  // namespace

BOOL ParseDomainKey(const char* text, BYTE key[kDomainKeyBytes]) {
    if (!text || strlen(text) != 2 * kDomainKeyBytes) return FALSE;
    // Digits collect here first, so a bad one halfway through leaves the caller's key untouched.
    BYTE parsed[kDomainKeyBytes];
    for (int i = 0; i < kDomainKeyBytes; ++i) {
        int high = HexDigit(text[2 * i]);
        int low = HexDigit(text[2 * i + 1]);
        if (high < 0 || low < 0) {
            memset(parsed, 0, sizeof parsed);
            return FALSE;
        }
        // "a7" gives 10 << 4 | 7 = 167.
        parsed[i] = static_cast<BYTE>(high << 4 | low);
    }
    memcpy(key, parsed, kDomainKeyBytes);
    memset(parsed, 0, sizeof parsed);
    return TRUE;
}

DomainKeySetting ReadDomainKeySetting(const char* iniPath, BYTE key[kDomainKeyBytes]) {
    // Copied before any check, so both early returns below leave a usable key.
    memcpy(key, kDefaultDomainKey, kDomainKeyBytes);
    if (!iniPath || !*iniPath) return DomainKeySetting::Default;
    // Larger than the 32 digits needed, so an overlong value still arrives too long and is
    // rejected instead of being cut to a valid length.
    char text[80] = {};
    GetPrivateProfileString(ADVERT_SECTION, DOMAIN_KEY_NAME, "", text, sizeof text, iniPath);
    if (text[0] == '\0') return DomainKeySetting::Default;
    BOOL ok = ParseDomainKey(text, key);
    memset(text, 0, sizeof text);
    if (ok) return DomainKeySetting::Set;
    // ParseDomainKey left the default key in place; without this a malformed setting would still
    // decode lists written under the default.
    memset(key, 0, kDomainKeyBytes);
    WriteLog("domain key setting [%s] %s is not %d hexadecimal digits; no domain is allowed", ADVERT_SECTION,
             DOMAIN_KEY_NAME, 2 * kDomainKeyBytes);
    return DomainKeySetting::Malformed;
}

std::vector<BYTE> EncodeDomainRecords(const std::vector<std::string>& hosts, const BYTE key[kDomainKeyBytes]) {
    std::vector<BYTE> out;
    for (const std::string& host : hosts) {
        if (host.empty()) continue;
        BYTE plain[kDomainRecordBytes] = {};
        // At most 63 bytes are copied into the zeroed record, so a terminating zero always
        // remains.
        memcpy(plain, host.data(), std::min(host.size(), size_t{kDomainRecordBytes - 1}));
        BYTE cipher[kDomainRecordBytes];
        if (!Transform(key, plain, cipher, CODEC_ENCODE)) return {};
        out.insert(out.end(), cipher, cipher + kDomainRecordBytes);
    }
    return out;
}

std::vector<std::string> DecodeDomainRecords(const BYTE* data, size_t length, const BYTE key[kDomainKeyBytes]) {
    std::vector<std::string> list;
    if (!data) return list;
    // 200 bytes give 3 records; the last 8 are dropped.
    size_t records = std::min(length / kDomainRecordBytes, kMaxDomainRecords);
    for (size_t i = 0; i < records; ++i) {
        BYTE plain[kDomainRecordBytes];
        // A codec failure ends the list but keeps the hosts already decoded.
        if (!Transform(key, data + i * kDomainRecordBytes, plain, CODEC_DECODE)) break;
        // A record without a zero byte ends at its last byte, never past it.
        const void* zero = memchr(plain, 0, sizeof plain);
        size_t n = zero ? static_cast<size_t>(static_cast<const BYTE*>(zero) - plain) : sizeof plain;
        std::string host(reinterpret_cast<const char*>(plain), n);
        // The unsigned char cast matters because tolower is undefined for negative values other
        // than EOF.
        for (char& c : host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        list.push_back(std::move(host));
    }
    return list;
}

BOOL WriteDomainFile(const char* path, const std::vector<std::string>& hosts, const BYTE key[kDomainKeyBytes]) {
    if (!path || !*path) return FALSE;
    std::string native = NativePath(path);
    std::error_code failed;
    std::filesystem::path parent = std::filesystem::path(native).parent_path();
    // The error_code overload reports failure without throwing; if the folder is still missing,
    // fopen fails below.
    if (!parent.empty()) std::filesystem::create_directories(parent, failed);
    std::vector<BYTE> bytes = EncodeDomainRecords(hosts, key);
    FILE* file = fopen(native.c_str(), "wb");
    if (!file) return FALSE;
    bool ok = bytes.empty() || fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose comes first in the expression so the file is closed even after a short write, and its
    // result counts because buffered bytes may fail only at the flush.
    ok = fclose(file) == 0 && ok;
    return ok ? TRUE : FALSE;
}

std::vector<std::string> ReadDomainFile(const char* path, const BYTE key[kDomainKeyBytes]) {
    if (!path || !*path) return {};
    FILE* file = fopen(NativePath(path).c_str(), "rb");
    if (!file) return {};
    std::vector<BYTE> bytes(kMaxDomainRecords * kDomainRecordBytes);
    size_t n = fread(bytes.data(), 1, bytes.size(), file);
    fclose(file);
    // Passes n, not the buffer size, so the unread zero bytes are not deciphered as records.
    return DecodeDomainRecords(bytes.data(), n, key);
}
