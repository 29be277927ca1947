// The allowed-domain list of the browser panes ("Share\advert\domain.dat" of the lobby folder): 64-byte
// records, each a zero-terminated host name or domain enciphered with AES-128 in ECB mode under the
// domain key. The key is a setting of the game; it is never written anywhere else, a log included.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/base/types.h"

inline constexpr int kDomainRecordBytes = 64;
inline constexpr int kDomainKeyBytes = 16;
// Used while the game's settings give none.
inline constexpr BYTE kDefaultDomainKey[kDomainKeyBytes] = {0x4b, 0x61, 0x76, 0x6f, 0x72, 0x69, 0x2d, 0x41,
                                                            0x64, 0x76, 0x65, 0x72, 0x74, 0x2d, 0x31, 0x36};
// 32 hexadecimal digits in this key of this section of the game's settings file (mavo.ini).
inline constexpr char ADVERT_SECTION[] = "ADVERT";
inline constexpr char DOMAIN_KEY_NAME[] = "DomainKey";
// More records than this are not read: the list is read again at every navigation.
inline constexpr size_t kMaxDomainRecords = 4096;

enum class DomainKeySetting { Default, Set, Malformed };

// The key of the settings file, or the default when the setting is missing. A malformed one is logged
// by the setting's name (never its value) and leaves `key` cleared.
DomainKeySetting ReadDomainKeySetting(const char* iniPath, BYTE key[kDomainKeyBytes]);
// Parses 32 hexadecimal digits; FALSE for anything else.
BOOL ParseDomainKey(const char* text, BYTE key[kDomainKeyBytes]);

// One record per host, each host cut to 63 bytes; empty hosts are left out.
std::vector<BYTE> EncodeDomainRecords(const std::vector<std::string>& hosts, const BYTE key[kDomainKeyBytes]);
// Whole records only (a short tail is ignored), at most kMaxDomainRecords; each record's text ends at
// its first zero byte or at its 64th byte, and is lower-cased.
std::vector<std::string> DecodeDomainRecords(const BYTE* data, size_t length, const BYTE key[kDomainKeyBytes]);

// Writes the records to the file (system path), creating its folder. FALSE when it cannot be written.
BOOL WriteDomainFile(const char* path, const std::vector<std::string>& hosts, const BYTE key[kDomainKeyBytes]);
// The decoded list of the file; empty when it is missing.
std::vector<std::string> ReadDomainFile(const char* path, const BYTE key[kDomainKeyBytes]);
