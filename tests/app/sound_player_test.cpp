/*
 * Checks that a resource player finds a WAVE image by id in a registered module and hands its
 * decoded samples to the audio sink. The images are built in memory and registered once for the
 * suite, and each test gets a fresh recording sink. Sounds are requested either through the
 * installed global player or directly on a player object, and the tests then inspect the clips
 * that reached the sink.
 */
#include "app/sound_player.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/sound/audio_sink.h"

namespace {

// Records what starts; nothing ever keeps playing, so no call waits.
class RecordingSink : public AudioSink {
public:
    bool Start(const PcmClip& clip) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_clips.push_back(clip);
        return true;
    }
    void Stop() override {}
    bool IsPlaying() override { return false; }
    // Returns a copy made under the lock, so the caller can inspect it without holding the mutex.
    std::vector<PcmClip> Clips() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_clips;
    }

private:
    std::mutex m_mutex;
    std::vector<PcmClip> m_clips;
};

// Writes the low byte first: 11025 is 0x2B11, so four bytes come out as 11 2B 00 00.
void PutLe(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A RIFF WAVE image of `frames` 16-bit mono samples at `rate`.
std::string Wave(int rate, int frames) {
    std::string out = "RIFF";
    // The size leaves out the first 8 bytes: 40 frames give 36 + 80 = 116 in an image of 124
    // bytes.
    PutLe(out, 36 + frames * 2, 4);
    out += "WAVEfmt ";
    PutLe(out, 16, 4);
    PutLe(out, 1, 2);
    PutLe(out, 1, 2);
    PutLe(out, rate, 4);
    PutLe(out, rate * 2, 4);
    PutLe(out, 2, 2);
    PutLe(out, 16, 2);
    out += "data";
    PutLe(out, frames * 2, 4);
    for (int i = 0; i < frames; ++i) PutLe(out, static_cast<uint16_t>(i * 100), 2);
    return out;
}

// The entries below keep raw pointers into these strings, so the strings must be defined first and
// stay unchanged.
const std::string kResultWave = Wave(11025, 40);
const std::string kClickWave = Wave(8000, 10);
const RESOURCE_ENTRY kEntries[] = {
    {"sound", 0, nullptr, 29014, reinterpret_cast<const BYTE*>(kResultWave.data()),
     static_cast<DWORD>(kResultWave.size())},
    {"sound", 0, nullptr, 29010, reinterpret_cast<const BYTE*>(kClickWave.data()),
     static_cast<DWORD>(kClickWave.size())},
    // The same id under another type is not a sound.
    {"WAVE", 0, nullptr, 2000, reinterpret_cast<const BYTE*>(kClickWave.data()),
     static_cast<DWORD>(kClickWave.size())},
};

class SoundPlayerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterModuleResources("sound_player_test", kEntries, std::size(kEntries)); }
    void SetUp() override {
        m_sink = std::make_shared<RecordingSink>();
        SetAudioSink(m_sink);
    }
    void TearDown() override { SetAudioSink(std::make_shared<RecordingSink>()); }

    std::shared_ptr<RecordingSink> m_sink;
};

TEST_F(SoundPlayerTest, PlaysTheResourceOfTheModuleFromMemory) {
    ResourceSoundPlayer player(GetModuleHandle("sound_player_test"));
    // The player is a local object, so the previous one has to be put back before the test
    // returns.
    ISoundPlayer* previous = SetSoundPlayer(&player);
    PlaySoundRes(29014);
    PlaySoundResEx(29010, kSoundSync);
    SetSoundPlayer(previous);
    std::vector<PcmClip> clips = m_sink->Clips();
    ASSERT_EQ(clips.size(), 2u);
    EXPECT_EQ(clips[0].rate, 11025);
    EXPECT_EQ(clips[0].samples.size(), 80u);
    EXPECT_EQ(clips[1].rate, 8000);
    EXPECT_EQ(clips[1].samples.size(), 20u);
}

TEST_F(SoundPlayerTest, MissingResourcesPlayNothing) {
    ResourceSoundPlayer player(GetModuleHandle("sound_player_test"));
    // 2000 exists only under another type. The last id equals 29014 in its low 16 bits, so it
    // would play if ids were cut to 16 bits.
    for (UINT id : {2000u, 2001u, 0u, 0x10000u + 29014u}) player.PlayResource(id, kSoundAsync);
    // The program's own module has no such resources in this test binary.
    ResourceSoundPlayer own;
    own.PlayResource(29014, kSoundAsync);
    EXPECT_TRUE(m_sink->Clips().empty());
}

}  // namespace
