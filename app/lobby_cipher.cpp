/*
 * Enciphers and deciphers the records exchanged with the lobby, using one process-wide key. The
 * record functions check and pad lengths, then go through the block functions to TransformBlocks,
 * which runs the codec. Each run takes its own copy of the key under a lock, so SetLobbyKey
 * affects later runs and not one in progress. ReadLobbyKeySetting only parses a key; the caller
 * has to pass it to SetLobbyKey.
 */
#include "app/lobby_cipher.h"

#include <array>
#include <climits>
#include <cstring>
#include <mutex>

#include "net/log.h"
#include "net/packet_codec.h"
#include "platform/base/profile.h"

namespace {

std::mutex g_keyLock;
std::array<BYTE, kLobbyKeyBytes> g_key = std::to_array(kDefaultLobbyKey);

// Copying keeps the lock short: the cipher itself runs without it.
void CurrentKey(BYTE* key) {
    std::lock_guard<std::mutex> lock(g_keyLock);
    memcpy(key, g_key.data(), kLobbyKeyBytes);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

BOOL TransformBlocks(int length, const BYTE* source, BYTE* destination, int direction) {
    if (!source || !destination || length <= 0 || length % kLobbyCipherBlock != 0) return FALSE;
    BYTE key[kLobbyKeyBytes];
    CurrentKey(key);
    CCipherCodec codec;
    int outLength = 0;
    // 128 is the key length in bits, matching the 16 key bytes.
    BOOL ok = codec.Transform(key, 128, source, length, destination, &outLength, CODEC_AES | direction);
    memset(key, 0, sizeof(key));
    return ok;
}

}  // namespace

BOOL ReadLobbyKeySetting(const char* iniPath, BYTE key[kLobbyKeyBytes]) {
    // The default goes in first, so the caller holds a complete key on each FALSE return too.
    memcpy(key, kDefaultLobbyKey, kLobbyKeyBytes);
    if (!iniPath) return FALSE;
    // Larger than the 32 digits needed, so that an overlong setting shows its excess and is
    // refused instead of being cut to a valid length.
    char text[80] = {};
    GetPrivateProfileString(LOBBY_KEY_SECTION, LOBBY_KEY_NAME, "", text, sizeof(text), iniPath);
    if (text[0] == '\0') return FALSE;
    BYTE parsed[kLobbyKeyBytes];
    bool valid = strlen(text) == 2 * kLobbyKeyBytes;
    // Two digits make one byte, high half first: "a7" gives 10 * 16 + 7 = 167. The first bad digit
    // ends the loop.
    for (int i = 0; valid && i < kLobbyKeyBytes; ++i) {
        int high = HexDigit(text[2 * i]);
        int low = HexDigit(text[2 * i + 1]);
        valid = high >= 0 && low >= 0;
        parsed[i] = static_cast<BYTE>(high << 4 | low);
    }
    memset(text, 0, sizeof(text));
    if (!valid) {
        WriteLog("lobby key setting [%s] %s is not %d hexadecimal digits; the default key is used",
                 LOBBY_KEY_SECTION, LOBBY_KEY_NAME, 2 * kLobbyKeyBytes);
        return FALSE;
    }
    memcpy(key, parsed, kLobbyKeyBytes);
    memset(parsed, 0, sizeof(parsed));
    return TRUE;
}

void SetLobbyKey(const BYTE key[kLobbyKeyBytes]) {
    if (!key) return;
    std::lock_guard<std::mutex> lock(g_keyLock);
    memcpy(g_key.data(), key, kLobbyKeyBytes);
}

BOOL EncryptLobbyData(int length, const BYTE* source, BYTE* destination) {
    return TransformBlocks(length, source, destination, CODEC_ENCODE);
}

BOOL DecryptLobbyData(int length, BYTE* destination, const BYTE* source) {
    return TransformBlocks(length, source, destination, CODEC_DECODE);
}

std::vector<BYTE> EncipherLobbyRecord(const void* plain, size_t length) {
    // The margin of one block keeps the padded length within an int.
    if (!plain || length == 0 || length > static_cast<size_t>(INT_MAX) - kLobbyCipherBlock) return {};
    // A 17-byte record becomes 32 bytes, the last 15 of them zero.
    std::vector<BYTE> padded(LobbyCipherLength(length), 0);
    memcpy(padded.data(), plain, length);
    std::vector<BYTE> bytes(padded.size());
    if (!EncryptLobbyData(static_cast<int>(bytes.size()), padded.data(), bytes.data())) return {};
    return bytes;
}

// On failure `plain` is left empty. On success it still includes the sender's padding, so the real
// length must come from the record's layout. `data` must not point into `plain`, which is cleared
// first.
BOOL DecipherLobbyRecord(const void* data, size_t length, std::vector<BYTE>* plain) {
    if (!plain) return FALSE;
    plain->clear();
    if (!data || length == 0 || length % kLobbyCipherBlock != 0 || length > static_cast<size_t>(INT_MAX)) {
        WriteLog("lobby record of %zu bytes ignored: not whole cipher blocks", length);
        return FALSE;
    }
    plain->resize(length);
    if (!DecryptLobbyData(static_cast<int>(length), plain->data(), static_cast<const BYTE*>(data))) {
        plain->clear();
        WriteLog("lobby record of %zu bytes ignored: it cannot be deciphered", length);
        return FALSE;
    }
    return TRUE;
}
