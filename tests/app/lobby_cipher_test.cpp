/*
 * Holds the lobby cipher to OpenSSL's AES-128-ECB, so ciphertext is compared with an independent
 * result and not only with its own decryption. The data calls take whole 16-byte blocks, while the
 * record calls add zero padding before enciphering and leave it in place after deciphering. The
 * key and the hardware switch outlive a call, so the fixture puts the default key back around each
 * test and turns hardware on again afterwards. The key setting is tested through an ini file and
 * through what reaches the log.
 */
#include "app/lobby_cipher.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstring>
#include <string>
#include <vector>

#include "net/aes.h"
#include "tests/net/net_test_util.h"

namespace {

// OpenSSL's AES-128-ECB without padding: the independent answer.
std::vector<uint8_t> OpenSslEcb(const BYTE* key, const std::vector<uint8_t>& data, bool encrypt) {
    // One spare block, because EVP_CipherUpdate may write more than its input length; the resize
    // below trims to what was written.
    std::vector<uint8_t> out(data.size() + 16);
    int n = 0, tail = 0;
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EXPECT_EQ(EVP_CipherInit_ex(ctx, EVP_aes_128_ecb(), nullptr, key, nullptr, encrypt ? 1 : 0), 1);
    // With padding left on, 16 bytes would encrypt to 32 and no length would match the lobby
    // cipher's.
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    EXPECT_EQ(EVP_CipherUpdate(ctx, out.data(), &n, data.data(), static_cast<int>(data.size())), 1);
    EXPECT_EQ(EVP_CipherFinal_ex(ctx, out.data() + n, &tail), 1);
    EVP_CIPHER_CTX_free(ctx);
    out.resize(static_cast<size_t>(n + tail));
    return out;
}

class LobbyCipherTest : public LogFolderTest {
protected:
    void SetUp() override {
        LogFolderTest::SetUp();
        SetLobbyKey(kDefaultLobbyKey);
    }
    // Neither setting belongs to an object, so a key installed here, or hardware left off by a
    // loop's last pass, would carry over into later tests.
    void TearDown() override {
        SetLobbyKey(kDefaultLobbyKey);
        SetAesHardware(true);
        LogFolderTest::TearDown();
    }
};

TEST_F(LobbyCipherTest, MatchesOpenSslWithTheDefaultAndAnInstalledKey) {
    const std::vector<uint8_t> otherKey = FromHex("000102030405060708090a0b0c0d0e0f");
    for (bool hardware : {true, false}) {
        SetAesHardware(hardware);
        for (const BYTE* key : {kDefaultLobbyKey, otherKey.data()}) {
            SetLobbyKey(key);
            // 1, 10, 17 and 256 blocks.
            for (size_t length : {16u, 160u, 272u, 4096u}) {
                SCOPED_TRACE(testing::Message() << "hardware " << hardware << ", " << length << " bytes");
                std::vector<uint8_t> plain = RandomBytes(length, static_cast<uint32_t>(length));
                std::vector<uint8_t> cipher(length);
                ASSERT_TRUE(EncryptLobbyData(static_cast<int>(length), plain.data(), cipher.data()));
                EXPECT_EQ(cipher, OpenSslEcb(key, plain, true));
                std::vector<uint8_t> back(length);
                // Both calls take the plain buffer second and the cipher buffer third, so here the
                // output comes before the input.
                ASSERT_TRUE(DecryptLobbyData(static_cast<int>(length), back.data(), cipher.data()));
                EXPECT_EQ(back, plain);
            }
        }
    }
    // The FIPS-197 example under the installed key, as OpenSSL also gives it.
    SetLobbyKey(otherKey.data());
    std::vector<uint8_t> block = FromHex("00112233445566778899aabbccddeeff");
    std::vector<uint8_t> cipher(16);
    ASSERT_TRUE(EncryptLobbyData(16, block.data(), cipher.data()));
    EXPECT_EQ(ToHex(cipher.data(), 16), "69c4e0d86a7b0430d8cdb78070b4c55a");
}

TEST_F(LobbyCipherTest, RecordsArePaddedWithZerosToWholeBlocks) {
    for (size_t length : {1u, 15u, 16u, 17u, 188u, 320u}) {
        SCOPED_TRACE(length);
        std::vector<uint8_t> plain = RandomBytes(length, 7);
        std::vector<BYTE> sent = EncipherLobbyRecord(plain.data(), plain.size());
        // Rounds up to a block: 1 gives 16, 17 gives 32 and 188 gives 192, while an exact 16 stays
        // 16 with no extra block.
        ASSERT_EQ(sent.size(), (length + 15) / 16 * 16);
        std::vector<uint8_t> padded = plain;
        padded.resize(sent.size(), 0);
        EXPECT_EQ(sent, OpenSslEcb(kDefaultLobbyKey, padded, true));

        std::vector<BYTE> received;
        ASSERT_TRUE(DecipherLobbyRecord(sent.data(), sent.size(), &received));
        // The padding comes back too, since the record's true length is not sent: 17 bytes return
        // as 32.
        EXPECT_EQ(received, padded);
    }
}

TEST_F(LobbyCipherTest, PartialBlocksAndBadArgumentsAreRefused) {
    std::vector<uint8_t> bytes(64, 0x5a);
    std::vector<uint8_t> out(64, 0xee);
    for (int length : {0, -16, 1, 15, 17, 63}) {
        EXPECT_FALSE(EncryptLobbyData(length, bytes.data(), out.data())) << length;
        EXPECT_FALSE(DecryptLobbyData(length, out.data(), bytes.data())) << length;
    }
    // A refused call writes nothing, not even the whole blocks at the front of 17 or 63 bytes.
    EXPECT_EQ(out, std::vector<uint8_t>(64, 0xee));
    EXPECT_FALSE(EncryptLobbyData(16, nullptr, out.data()));
    EXPECT_FALSE(DecryptLobbyData(16, nullptr, bytes.data()));
    EXPECT_TRUE(EncipherLobbyRecord(nullptr, 16).empty());
    EXPECT_TRUE(EncipherLobbyRecord(bytes.data(), 0).empty());

    // Filled beforehand, so that finding it empty shows that a refusal clears the result.
    std::vector<BYTE> plain{1, 2, 3};
    EXPECT_FALSE(DecipherLobbyRecord(bytes.data(), 33, &plain));
    EXPECT_TRUE(plain.empty());
    EXPECT_FALSE(DecipherLobbyRecord(bytes.data(), 0, &plain));
    EXPECT_NE(AllLogText().find("lobby record of 33 bytes ignored: not whole cipher blocks"),
              std::string::npos);
}

TEST_F(LobbyCipherTest, KeySetting) {
    const std::string ini = m_folder.File("VoruDiru.ini");
    const struct {
        const char* name;
        const char* text;  // the settings file, or nullptr for none
        bool used;
        // Expected key in lower case; nullptr stands for the default key.
        const char* key;
    } cases[] = {
        {"no file", nullptr, false, nullptr},
        {"no key", "[PROXY]\nNeed=0\n", false, nullptr},
        {"a key", "[LOBBY]\nLinkKey=00112233445566778899AaBbCcDdEeFf\n", true,
         "00112233445566778899aabbccddeeff"},
        {"too short", "[LOBBY]\nLinkKey=00112233445566778899aabbccddeef\n", false, nullptr},
        {"too long", "[LOBBY]\nLinkKey=00112233445566778899aabbccddeeff00\n", false, nullptr},
        {"not hexadecimal", "[LOBBY]\nLinkKey=zz112233445566778899aabbccddeeff\n", false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        remove(ini.c_str());
        if (c.text) WriteText(ini, c.text);
        BYTE key[kLobbyKeyBytes];
        // The marker bytes show that the default key is really written when the call returns
        // FALSE.
        memset(key, 0xee, sizeof(key));
        EXPECT_EQ(ReadLobbyKeySetting(ini.c_str(), key) != FALSE, c.used);
        EXPECT_EQ(ToHex(key, sizeof(key)), c.key ? c.key : ToHex(kDefaultLobbyKey, kLobbyKeyBytes));
    }
    std::string log = AllLogText();
    EXPECT_NE(log.find("lobby key setting [LOBBY] LinkKey is not 32 hexadecimal digits"), std::string::npos);
    // Neither a key nor a malformed key's text ever reaches the log.
    for (const char* secret : {"zz1122", "00112233445566778899", "eeff00"})
        EXPECT_EQ(log.find(secret), std::string::npos);
}

}  // namespace
