// The lobby cipher: AES-128 in electronic-codebook mode with the lobby key, which the client and the
// lobby share. The key is a secret of the installation: never log it.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/base/types.h"

inline constexpr int kLobbyKeyBytes = 16;
inline constexpr int kLobbyCipherBlock = 16;
// Used until an installation sets its own (ReadLobbyKeySetting).
inline constexpr BYTE kDefaultLobbyKey[kLobbyKeyBytes] = {0x56, 0x6f, 0x72, 0x75, 0x44, 0x69, 0x72, 0x75,
                                                          0x2d, 0x4c, 0x69, 0x6e, 0x6b, 0x2d, 0x30, 0x31};

// Where an installation keeps its own key: 32 hexadecimal digits in this key of this section of the
// lobby's settings file.
inline constexpr char LOBBY_KEY_SECTION[] = "LOBBY";
inline constexpr char LOBBY_KEY_NAME[] = "LinkKey";

// Writes the key the settings file gives, or the default when the setting is missing or malformed (a
// malformed one is logged, without its value). TRUE when the setting was used.
BOOL ReadLobbyKeySetting(const char* iniPath, BYTE key[kLobbyKeyBytes]);
// The key of every later call below (the default until then). Thread-safe.
void SetLobbyKey(const BYTE key[kLobbyKeyBytes]);

// Whole blocks only: `length` must be a positive multiple of 16, and exactly `length` bytes are written
// to `destination`, which must not overlap `source`. FALSE (nothing written) otherwise.
BOOL EncryptLobbyData(int length, const BYTE* source, BYTE* destination);
BOOL DecryptLobbyData(int length, BYTE* destination, const BYTE* source);

// The record padded with zeros to the next whole block, enciphered; empty for an empty or null record.
std::vector<BYTE> EncipherLobbyRecord(const void* plain, size_t length);
// The plain bytes of an enciphered body, as long as the body. FALSE (logged) when it is not whole
// blocks.
BOOL DecipherLobbyRecord(const void* data, size_t length, std::vector<BYTE>* plain);

// The length of a record padded to whole blocks.
inline size_t LobbyCipherLength(size_t length) {
    return (length + kLobbyCipherBlock - 1) / kLobbyCipherBlock * kLobbyCipherBlock;
}
